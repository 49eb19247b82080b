#pragma once

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include "core/screens/KAVMainListViewController.h"
#include "platform/ListView.h"
#include "platform/ValueRows.h"

class QLabel;
namespace platform {
class ImageView;
}

// One activity of the centre's list.
struct ActivityCenterContent {
  QString imgUrl;  // "imgUrl": the row's picture
  QString tips;    // "tips": the title of the page the row opens
  QString url;     // "url": the activity's page
  static ActivityCenterContent initWithDictionary(const QVariantMap& dict);
};

// 活动中心: the service's current activities as full-width pictures; a tap opens the activity's
// page. The list is asked for once (action 2001); a page that has never loaded asks again when it
// appears. A long reply is read on a worker and its activities kept as lazy rows: an activity is
// read from the reply only when its row is filled or chosen. Rows are made only for the
// activities in view and reused as the list scrolls; a row's picture is asked for when the row
// comes into view.
class ActivityCenterViewController : public KAVMainListViewController,
                                     private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit ActivityCenterViewController(QWidget* parent = nullptr);
  ~ActivityCenterViewController() override;

  void loadActivity();
  void leftDrawerButtonPress();
  void didSelectRow(int row);

  // The activities of the last 200 reply, in reply order, each read when asked.
  const Value::RowList<ActivityCenterContent>& avtivityContentArr() const {
    return avtivityContentArr_;
  }
  QVariantMap avtivityData() const { return avtivityData_; }
  platform::ListView* activityTableView() const { return list_; }
  // The picture of row, scrolled into view first; nullptr for a row that does not exist or
  // while the list is hidden.
  platform::ImageView* rowImage(int row);
  QWidget* emptyImg() const;
  QLabel* emptyLab() const { return emptyLab_; }
  // Row and header heights by the phone (167 and 10 on a 736-point phone, else 136 and 3).
  static int rowHeight();
  static int headerHeight();
  // The row height in a list of this width.
  static int rowHeightForWidth(int width);

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initWithTitle();
  void reloadData();
  // The reply parsed (value absent when it is not JSON) and the dictionaries of its activities.
  void applyReply(const QVariant& reply, bool ok, const Value::Rows& activities);
  void setDrawerGestures(bool on);

  // platform::ListViewDataSource
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  double heightForHeader(platform::ListView* view, int section) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  QVariantMap avtivityData_;
  Value::RowList<ActivityCenterContent> avtivityContentArr_;
  platform::ListView* list_ = nullptr;
  platform::ImageView* emptyImg_ = nullptr;
  QLabel* emptyLab_ = nullptr;
  bool loaded_ = false;
  quint64 replies_ = 0;  // replies received; a parse finishing after a newer reply is dropped
};
