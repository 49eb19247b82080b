#pragma once

#include <QList>
#include <QPointer>

#include "core/screens/KAVHttpViewController.h"
#include "ranking/RankingModels.h"

class QScrollArea;
class TapImageView;

// 排行榜: the drawer page of ranking tiles (2047). The first tile opens the gift stars, the
// second the combined ranking for its ranking code; later tiles do nothing.
class RankingListViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit RankingListViewController(QWidget* parent = nullptr);

  const QList<RanklistCellinfo>& cellsAry() const { return cellsAry_; }
  // The tile views in order (for the tests and the look).
  QList<TapImageView*> tiles() const;
  void didSelectItemAtIndex(int index);

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void requestList();
  void reloadGrid();
  void layoutGrid();

  QList<RanklistCellinfo> cellsAry_;
  QScrollArea* collectionViewList_ = nullptr;
  QWidget* grid_ = nullptr;
  QList<QPointer<TapImageView>> tiles_;
};
