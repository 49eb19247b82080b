#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "core/screens/KAVHttpViewController.h"
#include "platform/ListView.h"
#include "platform/ValueRows.h"

class QLabel;

// One mission row.
struct NewMissonContent {
  QVariant missonId;        // "id"
  QVariant missionName;     // "missionName"
  QVariant rewardCurrency;  // "rewardCurrency"
  QVariant status;          // "status": 0 open, 1 claimable, 2 claimed
  static NewMissonContent initWithDictionary(const QVariantMap& dict);
};

// Told when the user leaves the missions having seen only claimed rows.
class KAVNewMissonViewControllerDelegate {
 public:
  virtual ~KAVNewMissonViewControllerDelegate() = default;
  virtual void nnewUserTaskState() = 0;
};

// A mission's row: its name, its reward and its state text. A press on it reaches the list,
// which scrolls on a drag and chooses the row on a click.
class KAVNewMissonTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVNewMissonTableViewCell(QWidget* parent = nullptr);
  QLabel* missonName() const { return missonName_; }
  QLabel* missonGlod() const { return missonGlod_; }
  QLabel* statusLab() const { return statusLab_; }
  void setStatusText(const QString& text, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* missonName_;
  QLabel* missonGlod_;
  QLabel* statusLab_;
};

// 做任务赢金豆: the new-user missions (action 1037), a claim of a finished one (1038), and the way
// to the place where an open one is done (sign-in, a host's room, the rose job, phone binding).
// A long list is read on a worker and kept as lazy rows, a mission read when its row is filled or
// chosen. Rows are made only for the missions in view and reused as the list scrolls.
class KAVNewMissonViewController : public KAVHttpViewController,
                                   private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit KAVNewMissonViewController(QWidget* parent = nullptr);
  ~KAVNewMissonViewController() override;

  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }

  void loadNewMisson();
  void didSelectRow(int row);
  void leftDrawerButtonPress();

  const Value::RowList<NewMissonContent>& missonContentArray() const { return missonContentArray_; }
  // The row's cell, scrolled into view first; nullptr for a row the list does not have or
  // while it is hidden.
  KAVNewMissonTableViewCell* cell(int row);
  platform::ListView* missonTabView() const { return missonTabView_; }
  QString emceeId() const { return emceeId_; }
  QString roomId() const { return roomId_; }
  int notReceiving() const { return notReceiving_; }
  int received() const { return received_; }

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void reloadData();
  // The reply to the request of acid, parsed (absent when it is not JSON), and its missions.
  void applyReply(int acid, const QVariant& reply, bool ok, const Value::Rows& missions);
  void send(int acid, const QByteArray& body);
  void enterRoom(bool roseJob);

  // platform::ListViewDataSource
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  QPointer<QObject> delegate_;
  Value::RowList<NewMissonContent> missonContentArray_;
  QVariantMap missonData_;
  Value::Rows missionList_;
  QString emceeId_;
  QString roomId_;
  int indexPath_ = -1;
  int pendingAcid_ = 0;
  quint64 requests_ = 0;  // requests sent; a parse finishing after a newer one was sent is dropped
  int notReceiving_ = 0;
  int received_ = 0;
  bool claimedThisVisit_ = false;
  platform::ListView* missonTabView_ = nullptr;
};
