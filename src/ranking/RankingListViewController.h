#pragma once

#include <QList>
#include <QPointer>

#include "core/screens/KAVHttpViewController.h"
#include "platform/ListView.h"
#include "ranking/RankingModels.h"

class TapImageView;

// 排行榜: the drawer page of ranking tiles (2047). The first tile opens the gift stars, the
// second the combined ranking for its ranking code; later tiles do nothing.
class RankingListViewController : public KAVHttpViewController,
                                  private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit RankingListViewController(QWidget* parent = nullptr);
  ~RankingListViewController() override;

  const QList<RanklistCellinfo>& cellsAry() const { return cellsAry_; }
  // The tile views in view, in order (for the tests and the look).
  QList<TapImageView*> tiles() const;
  platform::ListView* collectionViewList() const { return collectionViewList_; }
  void didSelectItemAtIndex(int index);

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void requestList();
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  QList<RanklistCellinfo> cellsAry_;
  platform::ListView* collectionViewList_ = nullptr;
};
