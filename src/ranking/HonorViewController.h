#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include "core/screens/KAVMainListViewController.h"
#include "ranking/RankingLayout.h"
#include "ranking/RankingModels.h"

class DialogView;
class KAVChatRoomViewController;
class ProgressImageView;
class QScrollArea;
class RankRowCell;
class TapImageView;

// The bubble over the honour page: the viewer's standing in the current period's fans ranking,
// and "秀一把", which hands the line to the room as public chat.
class KAVHonorFloatView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVHonorFloatView(QWidget* parent = nullptr);

  void initSelf();
  void setTemplates(const KAVHonorPageInfo& info);
  void initializationRankLab();
  void addUserHourRanking() { fill(RankingLayout::Period::Hour, false); }
  void addUserDayRanking() { fill(RankingLayout::Period::Day, false); }
  void addUserWeekRanking() { fill(RankingLayout::Period::Week, false); }
  void addUserMonthRanking() { fill(RankingLayout::Period::Month, false); }
  void showBtnClick();

  QString currontTemplate() const { return currontTemplate_; }
  QLabel* InitializationRankLab() const { return initLab_; }
  QLabel* userCurrentRankLab() const { return userLab_; }
  QPushButton* showBtn() const { return showBtn_; }
  RankingLayout::FloatLine lastLine() const { return lastLine_; }

 private:
  void fill(RankingLayout::Period period, bool initial);

  KAVHonorPageInfo info_;
  QString currontTemplate_;
  QWidget* honorFLoatImgView_;
  QLabel* initLab_;
  QLabel* userLab_;
  QPushButton* showBtn_;
  RankingLayout::FloatLine lastLine_;
};

// The pop-up of one badge: its large picture, name, description and counters.
class KAVAchieveBadgePopView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVAchieveBadgePopView(QWidget* parent = nullptr);
  struct Row {
    TapImageView* bg;
    TapImageView* gift;
    QLabel* current;
    QLabel* line;
    QLabel* target;
    void setVisible(bool visible) const;
    bool isVisible() const;
  };
  TapImageView* badgeIconImg;
  QLabel* badgeNameLab;
  QLabel* badgeDescriptionLab;
  QLabel* guardLab;
  QLabel* guardLeftLab;
  QLabel* fourLineLab;
  QLabel* guardRirhtLab;
  Row rows[4];
  QPushButton* closeAchieveBadgeView;
  QPushButton* knowClosePopView;
  std::function<void()> closeAchieveBadgePOPView;
  void setSingleCounterVisible(bool visible);
};

// The room's honour tab: the host's badges and the fans rankings of the hour, day, week and month
// (2182), with the viewer's standing floating on top. A tap on a fan opens the room's user card.
class HonorViewController : public KAVMainListViewController {
  Q_OBJECT
 public:
  explicit HonorViewController(KAVChatRoomViewController* room, QWidget* parent = nullptr);
  ~HonorViewController() override;

  void loadDataWithCurrentpage(qint64 page) override;
  void setSubViews();

  const KAVHonorPageInfo& honorPageInfo() const { return info_; }
  KAVHonorFloatView* honorFloatView() const { return floatView_; }
  QScrollArea* honorTableView() const { return table_; }
  // The badge views in row order, and the fans row of a section (1 .. 4).
  QList<ProgressImageView*> badgeViews() const;
  RankRowCell* fansCell(int section, int row) const;
  QRect rowRect(int section, int row) const;
  KAVAchieveBadgePopView* badgePopView() const { return badgePopView_; }

  void badgeImgViewTapped(int tag);
  void closeAchieveBadgePOPView();
  void didSelectRow(int section, int row);
  void scrollViewDidEndDecelerating();

 protected:
  void viewDidLoad() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void replyArrived(const QVariant& reply);
  void reloadTable();
  void layoutFloat();
  const QList<KAVHonorRankInfo>& section(int s) const;

  QPointer<KAVChatRoomViewController> room_;
  KAVHonorPageInfo info_;
  QScrollArea* table_ = nullptr;
  QWidget* content_ = nullptr;
  QList<QPointer<ProgressImageView>> badges_;
  QList<QList<QPointer<RankRowCell>>> cells_;
  KAVHonorFloatView* floatView_ = nullptr;
  QPointer<DialogView> badgeDialogView_;
  QPointer<KAVAchieveBadgePopView> badgePopView_;
};
