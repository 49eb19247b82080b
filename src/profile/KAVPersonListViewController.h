#pragma once

#include <QHash>
#include <QPointer>
#include <QList>
#include <QVariantMap>
#include <optional>

#include "account/LoginDelegates.h"
#include "core/screens/KAVProfileListViewController.h"
#include "core/widgets/CustomAlertView.h"
#include "platform/ListView.h"
#include "platform/ValueRows.h"

class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// One listed person of the follow and fans lists (an entry of the 1017 reply's "fansList"),
// every field kept as received.
struct UserCarelistInfo {
  QVariant uid;
  QVariant nickName;
  QVariant imageUrl;
  QVariant richLevel;
  QVariant vip;
  QVariant level;
  QVariant isAuthentication;
  QVariant isFollowed;

  static UserCarelistInfo initWithDictionary(const QVariantMap& dict);
  QVariantMap toMap() const;
};

// A row of the lists: avatar, nickname, level, VIP, the follow text and the row's action button
// (the desktop's stand-in for a swipe; the same action sits in the row's context menu).
class KAVCareListTableViewCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit KAVCareListTableViewCell(int width, QWidget* parent = nullptr);

  platform::ImageView* headImageView;
  QLabel* nickNameLabel;
  platform::ImageView* richLevelImageView;
  platform::ImageView* hostLevelImageView;
  platform::ImageView* vipImageView;
  QLabel* careLabel;
  QPushButton* actionButton;  // "删除" or "关注"; hidden when the row offers nothing
  // The person the row shows now: the button acts for them wherever their row is by then.
  qint64 rowUid = 0;
};

// The three person lists: the viewer's follows (KAVCareListViewController), the viewer's fans
// (KAVFansListViewController) and another user's follows or fans
// (KAVHostOrVisitorProfileViewController). Pages of 20 by row offset (1017); a row's action
// unfollows (1026) or follows (1025); a tap opens the person's profile.
//
// Every request goes through the base screen's request path. A follow or unfollow waits for the
// request running before it and is never cancelled by a later one; its reply is applied to the
// row of the same "uid" wherever that row is by then; an unfollow that removes a row lowers the
// paging offset and the total by one, so the next page starts at the first person not yet shown.
//
// The rows are a platform::ListView: cells are made only for the rows in view and reused as they
// scroll; a page reply reloads the rows in view, a follow or unfollow the one row it changes.
// The people loaded are kept as the records of the replies (a long page read on a worker, its
// list kept as rows of the reply) and read when their row is drawn or asked for.
// A list that comes back empty says so in a line at its top.
class KAVPersonListViewController : public KAVProfileListViewController,
                                    public CustomAlertViewDelegate,
                                    public LoginSuccessDelegate,
                                    private platform::ListViewDataSource {
  Q_OBJECT
 public:
  enum class Kind { Follows, Fans, OfUser };
  static constexpr int kLimit = 20;
  static inline const QString kRecordKey = QStringLiteral("UserCarelistInfo");
  static inline const QString kFollowedKey = QStringLiteral("isFollowed");

  void setTotalNum(qint64 total) { totalNum_ = total; }
  qint64 totalNum() const { return totalNum_; }
  void setListtype(qint64 type) { listtype_ = type; }
  qint64 listtype() const { return listtype_; }
  void setKavTargetId(qint64 id) { kavTargetId_ = id; }
  qint64 kavTargetId() const { return kavTargetId_; }

  void loadDataWithFirstPage();
  void loadDataWithCurrentpage(qint64 begin) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

  // The action a row offers now: "删除", "关注" or nothing (empty).
  QString actionTitleForRow(int row) const;
  // Runs the row's action (the swipe's confirmation).
  void commitActionForRow(int row);
  void didSelectRow(int row);
  // Follow (1025) and unfollow (1026) of one person.
  void requestCare(qint64 uid);
  void requestCancelCare(const QVariant& uid);

  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  using KAVHttpViewController::alertViewClickedButtonAtIndex;
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override;
  bool parsesLongRepliesItself() const override { return true; }

  int rowCount() const { return int(people_.size()); }
  // The row's person under kRecordKey and its follow text under kFollowedKey; {} outside.
  QVariantMap rowAt(int row) const;
  platform::ListView* mTableView() const { return mTableView_; }
  // The cell of row, scrolled into view first; nullptr for a row that does not exist or while
  // the list is hidden.
  KAVCareListTableViewCell* cellAt(int row);
  // The line an empty list shows ("关注人数为空" or "粉丝人数为空"); hidden while there are rows
  // or before the first page has come back.
  QLabel* emptyLine() const { return emptyLine_; }

 protected:
  KAVPersonListViewController(Kind kind, QWidget* parent);
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void reloadDataScrollView() override;

 private:
  // A request of the screen: a page (1017, arg the offset) or a follow (1025) or unfollow
  // (1026) of uid (arg the id as it is sent).
  struct Request {
    int acid = 0;
    qint64 uid = 0;
    QVariant arg;
  };
  int rowOfUid(qint64 uid) const;
  void send(const Request& request);
  void sendNext();
  // Reads a page's reply (on a worker when it is long), then applies it and sends the next
  // request.
  void pageReply(const std::optional<QByteArray>& data);
  // object: the reply was a JSON object; rows: its records when code is 200.
  void applyPage(bool object, int code, const Value::Rows& rows);
  UserCarelistInfo personAt(int row) const;
  // "已关注" or nothing: as the reply said, or as a follow or unfollow since changed it.
  QString followedTextAt(int row, const UserCarelistInfo& person) const;
  QString actionTitle(const UserCarelistInfo& person, const QString& followedText) const;
  // Forgets a page still being read: a newer page or the screen's leaving replaces it.
  void dropPreparedPage();
  void followReply(int acid, qint64 uid, const QVariant& reply);
  void toastForCode(int code);
  void toLogin();
  void fillCell(KAVCareListTableViewCell* cell, int row);
  void reloadRow(int row);
  void showEmptyLine(bool shown);

  // The list's data source.
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  Kind kind_;
  qint64 totalNum_ = 0;
  qint64 listtype_ = 1;
  qint64 kavTargetId_ = 0;
  qint64 followingId_ = 0;  // the person a follow waits for while the viewer logs in
  std::optional<Request> inFlight_;  // the request whose reply the connection brings
  QList<Request> waiting_;
  CustomAlertView customAlertView_;
  Value::Rows people_;                 // the records loaded, in order
  QHash<int, QString> followedTexts_;  // follow texts changed since, by row
  platform::ListView* mTableView_ = nullptr;
  QLabel* emptyLine_ = nullptr;
  bool pageAnswered_ = false;   // a page has come back with code 200
  bool pagePreparing_ = false;  // a page's reply is being read on a worker
  quint64 pageGeneration_ = 0;  // counts page replies read and pages dropped
};

class KAVCareListViewController : public KAVPersonListViewController {
  Q_OBJECT
 public:
  explicit KAVCareListViewController(QWidget* parent = nullptr);
};

class KAVFansListViewController : public KAVPersonListViewController {
  Q_OBJECT
 public:
  explicit KAVFansListViewController(QWidget* parent = nullptr);
};

class KAVHostOrVisitorProfileViewController : public KAVPersonListViewController {
  Q_OBJECT
 public:
  explicit KAVHostOrVisitorProfileViewController(QWidget* parent = nullptr);
};
