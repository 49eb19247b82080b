#pragma once

#include <QList>
#include <optional>

#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/SearchBarField.h"
#include "hall/AnchorInfo.h"
#include "hall/HallCollectionView.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Host search: a keyword field over a grid of the hall's host cells. Return on a non-empty
// keyword sends one search (action 2000) whose hosts replace the grid (at most 24 shown); a tap
// on a card enters that host's room.
class KAVSearchAnchorViewController : public KAVMainListViewController,
                                      public HallCollectionViewDataSource {
  Q_OBJECT
 public:
  static constexpr int kMaxShown = 24;

  explicit KAVSearchAnchorViewController(QWidget* parent = nullptr);
  ~KAVSearchAnchorViewController() override;

  QLineEdit* searchText() const { return searchBar_ ? searchBar_->field() : nullptr; }
  QPushButton* clearBtn() const { return searchBar_ ? searchBar_->clearButton() : nullptr; }
  HallCollectionView* searchCollectionView() const { return grid_; }
  const AnchorCards& cards() const { return cards_; }

  void searchBack();
  void clearBtnClick();
  bool textFieldShouldReturn();
  void loadDataWithCurrentpage(qint64 page) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  bool parsesLongRepliesItself() const override { return true; }

  // HallCollectionViewDataSource
  int numberOfItems(HallCollectionView* view) override;
  QSizeF sizeForItem(HallCollectionView* view) override;
  HallInsets insetForSection(HallCollectionView* view) override;
  QWidget* cellForItem(HallCollectionView* view, int index) override;
  void didSelectItem(HallCollectionView* view, int index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void reloadDataScrollView() override;

 private:
  void layoutViews();
  void showCards(AnchorCards cards);

  SearchBarField* searchBar_ = nullptr;
  HallCollectionView* grid_ = nullptr;
  QLabel* noResultLabel_ = nullptr;  // shown over the grid after a search without hits
  AnchorCards cards_;
  quint64 generation_ = 0;  // of the latest search: an older reply read meanwhile is dropped

 public:
  QLabel* noResultLabel() const { return noResultLabel_; }
};
