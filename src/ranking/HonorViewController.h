#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include "core/screens/KAVMainListViewController.h"
#include "platform/ListView.h"
#include "ranking/RankingLayout.h"
#include "ranking/RankingModels.h"

class DialogView;
class HonourBadgeRow;
class KAVChatRoomViewController;
class ProgressImageView;
class RankRowCell;
class TapImageView;

// The bubble of the honour page: the viewer's standing in the current period's fans ranking,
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
  void placeShowButton(QLabel* written);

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
// (2182) in one list that makes rows for those in view only, with the viewer's standing
// floating below it (the list ends above the bubble, so the bubble hides no row). A tap on a fan
// opens the room's user card.
class HonorViewController : public KAVMainListViewController, private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit HonorViewController(KAVChatRoomViewController* room, QWidget* parent = nullptr);
  ~HonorViewController() override;

  void loadDataWithCurrentpage(qint64 page) override;
  void setSubViews();

  const KAVHonorPageInfo& honorPageInfo() const { return info_; }
  KAVHonorFloatView* honorFloatView() const { return floatView_; }
  platform::ListView* honorTableView() const { return table_; }
  // The badge views in row order, and the fans row of a section (1 .. 4), scrolled into view
  // first (nullptr for a row that does not exist or while the page is hidden).
  QList<ProgressImageView*> badgeViews() const;
  RankRowCell* fansCell(int section, int row);
  // A row's rectangle in the list's content (a viewport point is a content point minus the
  // list's scroll value).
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
  // The list is reloaded as the refreshing ends (after every reply).
  void reloadDataScrollView() override;

 private:
  void replyArrived(const QVariant& reply);
  void pageRead(KAVHonorPageInfo info);
  void replyFailed(const QVariantMap& reply, int code);
  // The list fills the page down to the bubble while it shows.
  void layoutTable();
  const Value::RowList<KAVHonorRankInfo>& section(int s) const;

  int numberOfSections(platform::ListView* view) override;
  int numberOfRows(platform::ListView* view, int section) override;
  double heightForRow(platform::ListView* view, const platform::IndexPath& path) override;
  double heightForHeader(platform::ListView* view, int section) override;
  QWidget* viewForHeader(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  QPointer<KAVChatRoomViewController> room_;
  KAVHonorPageInfo info_;
  int infoGeneration_ = 0;  // counts the replies taken, so the badge row is made once per reply
  int floatPeriod_ = -1;    // the period the bubble shows after a scroll (-1: none yet)
  platform::ListView* table_ = nullptr;
  QPointer<HonourBadgeRow> badgeRow_;
  KAVHonorFloatView* floatView_ = nullptr;
  QPointer<DialogView> badgeDialogView_;
  QPointer<KAVAchieveBadgePopView> badgePopView_;
};
