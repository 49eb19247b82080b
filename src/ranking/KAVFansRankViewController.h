#pragma once

#include <QList>
#include <QPointer>

#include "core/screens/KAVHttpViewController.h"
#include "core/screens/KAVListViewController.h"
#include "core/widgets/ZvFixTabedSlideView.h"
#include "ranking/RankingModels.h"

class RankRowCell;
class RankTable;

// A period's fans as the reply's rows, each read when shown.
using FansRankList = Value::RowList<FansRankInfo>;

// One period of the fans ranking, rows made for the rows in view only; a tap opens the fan's
// profile ("个人档案").
class KAVFansRankContentViewController : public KAVListViewController {
  Q_OBJECT
 public:
  explicit KAVFansRankContentViewController(QWidget* parent = nullptr);
  // The period list is the fans ranking's; reloadData shows what it holds now.
  void setFansArray(const FansRankList* fans) { fansArray_ = fans; }
  // loaded: the list is a reply's (none at all is an empty ranking, said so).
  void reloadData(bool loaded = false);
  RankTable* tableViewFans() const { return table_; }
  void didSelectRow(int row);

 protected:
  void viewDidLoad() override;
  void loadDataWithCurrentpage(qint64) override {}

 private:
  void fillRow(RankRowCell* cell, int row) const;

  const FansRankList* fansArray_ = nullptr;
  RankTable* table_ = nullptr;
  bool loaded_ = false;
};

// 粉丝榜 of one room: its fans by score for the day, week and month (1087).
class KAVFansRankViewController : public KAVHttpViewController, public ZvFixTabedSlideViewDelegate {
  Q_OBJECT
 public:
  explicit KAVFansRankViewController(QWidget* parent = nullptr);
  ~KAVFansRankViewController() override;

  void setRoomId(const QString& roomId) { roomId_ = roomId; }
  QString roomId() const { return roomId_; }
  ZvFixTabedSlideView* tabSlideView() const { return tabSlideView_; }
  KAVFansRankContentViewController* listController(int period) const;
  const FansRankList& periodArray(int period) const { return arrays_[period]; }

  void requestOkAndTag(const QVariantMap& reply, int tag) override;

  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) override { return 3; }
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView*,
                                                            qint64 index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;

 private:
  QString roomId_;
  FansRankList arrays_[3];  // day, week, month
  QPointer<KAVFansRankContentViewController> lists_[3];
  ZvFixTabedSlideView* tabSlideView_ = nullptr;
};
