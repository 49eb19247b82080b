#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <optional>

#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "core/widgets/ZvFixTabedSlideView.h"
#include "family/FamilyLists.h"
#include "family/FamilyTradeModels.h"
#include "platform/ImageView.h"

// One ranked family: rank badge, picture, name, level and the board's score.
class FamilyRankTableViewCell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 133;
  explicit FamilyRankTableViewCell(QWidget* parent = nullptr);
  platform::ImageView* familyLeftIconImg;
  platform::ImageView* familyImg;
  QLabel* familyNameLab;
  platform::ImageView* familyLevelImg;
  QLabel* scoreLab;
  QString badgeName;  // the rank badge's picture name

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// One period page of a board: the ranked families; a tap opens that family's home.
class KAVFamilyRankContentViewController : public KAVMainListViewController {
  Q_OBJECT
 public:
  explicit KAVFamilyRankContentViewController(QWidget* parent = nullptr);
  // The line of a period without families.
  static QString emptyText() { return QString::fromUtf8("暂无家族上榜"); }
  // answered: the families come from the service's reply (an empty page then says so), not
  // from a board that has not arrived yet.
  void setFamilyRankArr(const FamilyRankList& families, bool answered = true);
  const FamilyRankList& familyRankArr() const { return families_; }
  FamilyRowTable* mTableView() const { return table_; }
  int numberOfRows() const { return int(families_.size()); }
  // The cell of row, scrolled into view first (cells exist only for rows in view).
  FamilyRankTableViewCell* cellAt(int row) const;
  void didSelectRow(int row);

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* fillCell(int row);
  FamilyRowTable* table_ = nullptr;
  FamilyRankList families_;
};

// The family boards: consumption, fighting power and popularity, each in day, week and month
// pages, from one 2140 reply. The board menu switches the board, the search button opens the
// family search. Opened from a family home with the board to show.
class KAVFamilyPopularityViewController : public KAVMainListViewController,
                                          public ZvFixTabedSlideViewDelegate {
  Q_OBJECT
 public:
  enum Board { kConsume = 0, kFight = 1, kPopular = 2 };

  explicit KAVFamilyPopularityViewController(QWidget* parent = nullptr);
  ~KAVFamilyPopularityViewController() override;

  // 1 popularity, 2 consumption, 3 fighting power; set before the view loads.
  void setRankTag(const QVariant& tag) { rankTag_ = tag; }
  QVariant rankTag() const { return rankTag_; }
  int index() const { return index_; }
  QString titleName() const { return titleName_; }
  const QList<FamilyRankBoard>& boards() const { return boards_; }  // consume, fight, popular
  const FamilyRankBoard& mutableAry() const { return mutableAry_; }
  KAVFamilyRankContentViewController* pageAt(int period) const;
  ZvFixTabedSlideView* tabSlideView() const { return tabSlideView_; }
  QPushButton* menuButton() const { return menuButton_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* leftButton() const { return leftButton_; }
  XQCustomActionSheet* sheet() const { return sheet_; }
  QList<QPushButton*> sheetButtons() const { return {consumeBtn_, fightBtn_, popularBtn_}; }

  void loadFamilyRank();
  void screenBtnItemClicked();
  void switchBoard(int board);  // loadConsumeClick / loadFightClick / loadPopularClick
  void openSearch();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  // The boards' lists are read a row at a time from the reply's bytes.
  bool parsesLongRepliesItself() const override { return true; }

  // ZvFixTabedSlideViewDelegate
  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView* view) override;
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView* view,
                                                            qint64 index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;
  void leftButtonItemClicked() override;

 private:
  void initWithTitle();
  void reloadTableViews();
  // Shows the boards of a reply on the board chosen or opened with.
  void applyBoards();

  QVariant rankTag_;
  int index_ = 0;
  bool boardChosen_ = false;  // a board was picked from the menu: the reply keeps it
  QString titleName_;
  QList<FamilyRankBoard> boards_;  // consumeArr, fightArr, popularArr
  FamilyRankBoard mutableAry_;
  QPointer<KAVFamilyRankContentViewController> pages_[3];
  ZvFixTabedSlideView* tabSlideView_ = nullptr;
  QPointer<XQCustomActionSheet> sheet_;
  QPointer<QPushButton> consumeBtn_, fightBtn_, popularBtn_;
  QPushButton* menuButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPointer<QPushButton> leftButton_;
};
