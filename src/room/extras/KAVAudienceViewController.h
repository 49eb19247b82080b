#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QHash>
#include <functional>
#include <iterator>
#include <vector>

#include "core/screens/KAVListViewController.h"
#include "platform/ListView.h"
#include "platform/ValueRows.h"
#include "room/extras/RoomUsers.h"
#include "room/extras/TabSelectDelegate.h"

namespace platform {
class ImageView;
}

// One audience row: round avatar, nickname, level picture, VIP picture, seal picture. The list
// reuses rows: fill sets every field, the avatar included.
class AudienceCell : public platform::ListViewCell {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit AudienceCell(QWidget* parent = nullptr);

  // Fills the row from the member (the row's contract).
  void fill(const UserInfo& user);
  void setSelected(bool selected) override;

  platform::ImageView* ivHeadPortrait = nullptr;
  QLabel* lblNickName = nullptr;
  QLabel* ivLevel = nullptr;
  QLabel* ivVipLevel = nullptr;
  QLabel* ivSeal = nullptr;

  // What the row shows, by image name (for tests and logs).
  QString levelImageName() const { return levelImage_; }
  QString vipImageName() const { return ivVipLevel->isHidden() ? QString() : vipImage_; }
  QString sealImageName() const { return ivSeal->isHidden() ? QString() : sealImage_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString levelImage_, vipImage_, sealImage_;
};

// The room's audience as the replies listed it, kept as their rows: a member is made when its
// row shows or is acted on; only each member's uid is kept apart, to find a user's row.
class AudienceRows {
 public:
  // Every dictionary of a reply's member list (rows or an ordinary list), with each one's uid.
  static AudienceRows fromList(const QVariant& list);

  qsizetype size() const { return rows_.size(); }
  bool isEmpty() const { return rows_.isEmpty(); }
  UserInfo at(qsizetype row) const;
  UserInfo operator[](qsizetype row) const { return at(row); }
  qint64 userIdAt(qsizetype row) const { return userIds_[size_t(row)]; }
  // The first row of the user, -1 when the list has none.
  qsizetype rowOfUser(qint64 uid) const;
  void setSeal(qsizetype row, qint32 seal) { seals_.insert(row, seal); }
  void append(const AudienceRows& more);
  // Takes a newer first page into the list: every row stays where it is, a user the page lists
  // showing the page's record; the page's users not listed yet go on top, in the page's order
  // (a member without a uid cannot be matched and is left out). Returns how many went on top.
  qsizetype takeInFirstPage(const AudienceRows& page);
  void clear() { *this = AudienceRows(); }

  using const_iterator = Value::IndexIterator<AudienceRows>;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  Value::Rows rows_;                // dictionaries only
  std::vector<qint64> userIds_;     // each row's "uid"
  QHash<qsizetype, qint32> seals_;  // seals changed since the reply, by row
};

// The room's audience pane: the users in the room 30 a page (ACID 1007). A tap on a row opens
// that user's card; the row's menu (right button) offers chat, private chat, gift, seal and
// profile. A room may hold thousands: only the rows in view have a cell.
//
// The room's timed refresh asks page 0 as every first-page load does, but a viewer who scrolled
// down keeps the rows and the place: see reloadFirstPageKeepingPlace.
class KAVAudienceViewController : public KAVListViewController,
                                  private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit KAVAudienceViewController(QWidget* parent = nullptr);
  ~KAVAudienceViewController() override;

  void loadDataWithFirstPage();
  // The timed refresh: page 0 again. When its reply finds the list scrolled down, the rows stay
  // (those of the users it lists show its records, its other users go on top), the row at the
  // top of the view stays where it is and paging goes on from where it was; otherwise it
  // replaces the list as loadDataWithFirstPage does.
  void reloadFirstPageKeepingPlace();
  void loadDataWithCurrentpage(qint64 page) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  bool parsesLongRepliesItself() const override { return true; }
  void updateSealWithSealId(qint64 uid, int sealId);
  void clear();

  // Told the room's audience count after a load (not for a count of 0).
  std::function<void(int)> refreshAudienceNum;
  // The room: a tapped row opens the card; row menu actions go to the tab delegate.
  std::function<void(const QString& nickName, qint64 uid)> showPopView;
  void setTabDelegate(TabSelectDelegate* d) { tabDelegate_ = d; }
  // A fixed view above the rows (the fruit room's merchant); the list takes it over.
  void setHeaderView(QWidget* header);
  QWidget* headerView() const { return header_; }

  const AudienceRows& rows() const { return rows_; }
  platform::ListView* tableViewAudience() const { return table_; }
  // The cell of row, scrolled into view first; nullptr for a row that does not exist or while
  // the pane is hidden.
  AudienceCell* cellAt(int row);
  // A tap on the row, as the table reports it.
  void didSelectRow(int row);
  // A row menu action (0, 1, 4, 5, 6).
  void didSelectAttachment(int row, int index);
  // The row menu's entries: title and action index.
  static QList<QPair<QString, int>> rowMenuEntries();

 protected:
  void viewDidLoad() override;
  void reloadDataScrollView() override;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;
  void showRowMenu(const QPoint& viewportPoint);

  platform::ListView* table_ = nullptr;
  QPointer<QWidget> header_;
  void applyReply(const QVariantMap& reply, const AudienceRows& members, bool keepPlace);
  // Where the table's next reload puts the viewer back (an invalid path: nowhere).
  platform::ListPlace keptPlace_;

  AudienceRows rows_;
  TabSelectDelegate* tabDelegate_ = nullptr;
  quint64 generation_ = 0;  // of the latest request: a reply read after a newer one is dropped
  quint64 keepPlaceGeneration_ = 0;  // the request that is a timed refresh
  qint64 pendingPage_ = -1;          // the page asked last, until its reply is taken
};
