#pragma once

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <functional>

#include "core/screens/KAVListViewController.h"
#include "room/extras/RoomUsers.h"
#include "room/extras/TabSelectDelegate.h"

// One audience row: round avatar, nickname, level picture, VIP picture, seal picture.
class AudienceCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  explicit AudienceCell(QWidget* parent = nullptr);

  // Fills the row from the member (the row's contract).
  void fill(const UserInfo& user);

  QLabel* ivHeadPortrait = nullptr;
  QLabel* lblNickName = nullptr;
  QLabel* ivLevel = nullptr;
  QLabel* ivVipLevel = nullptr;
  QLabel* ivSeal = nullptr;

  // What the row shows, by image name (for tests and logs).
  QString levelImageName() const { return levelImage_; }
  QString vipImageName() const { return ivVipLevel->isHidden() ? QString() : vipImage_; }
  QString sealImageName() const { return ivSeal->isHidden() ? QString() : sealImage_; }

 private:
  QString levelImage_, vipImage_, sealImage_;
};

// The room's audience pane: the users in the room 30 a page (ACID 1007). A tap on a row opens
// that user's card; the row's menu (right button) offers chat, private chat, gift, seal and
// profile.
class KAVAudienceViewController : public KAVListViewController {
  Q_OBJECT
 public:
  explicit KAVAudienceViewController(QWidget* parent = nullptr);

  void loadDataWithFirstPage();
  void loadDataWithCurrentpage(qint64 page) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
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

  QList<UserInfo> rows() const { return rows_; }
  QListWidget* tableViewAudience() const { return table_; }
  AudienceCell* cellAt(int row) const;
  // A tap on the row, as the table reports it.
  void didSelectRow(int row);
  // A row menu action (0, 1, 4, 5, 6).
  void didSelectAttachment(int row, int index);

 protected:
  void viewDidLoad() override;
  void reloadDataScrollView() override;

 private:
  QListWidget* table_ = nullptr;
  QPointer<QWidget> header_;
  QList<UserInfo> rows_;
  TabSelectDelegate* tabDelegate_ = nullptr;
};
