#pragma once

#include <QList>
#include <QPointer>

#include "core/screens/KAVHttpViewController.h"
#include "core/screens/KAVListViewController.h"
#include "core/widgets/CustomSlideView.h"
#include "ranking/RankingModels.h"

#include "core/widgets/XQCustomActionSheet.h"
#include "platform/ListView.h"

class RankRowCell;
class RankTable;
class TapImageView;
class QLabel;
class ZvScrollTabbarView;

// This week's list of one gift: its leading hosts, rows made for the rows in view only; a tap
// asks the gift-star screen (through "observeNextController") to open the host's profile.
class KAVGSThisWeekContentVController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVGSThisWeekContentVController(QWidget* parent = nullptr);
  void setDataAry(const Value::RowList<GiftStarThisWeekTopSixInfo>& rows) { dataAry_ = rows; }
  RankTable* mTableView() const { return table_; }
  void didSelectRow(int row);

 protected:
  void viewDidLoad() override;

 private:
  void fillRow(RankRowCell* cell, int row) const;

  Value::RowList<GiftStarThisWeekTopSixInfo> dataAry_;
  RankTable* table_ = nullptr;
};

// Last week's star of one gift on a red header, and the star's super fans below "超级粉丝" in a
// grid that makes cells for the fans in view only.
class KAVGSLastWeekVController : public KAVHttpViewController,
                                 private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit KAVGSLastWeekVController(QWidget* parent = nullptr);
  ~KAVGSLastWeekVController() override;
  void setDataInfo(const GiftStarLastWeekInfo& info) { dataInfo_ = info; }
  const GiftStarLastWeekInfo& dataInfo() const { return dataInfo_; }

  TapImageView* headImageView() const { return headImageView_; }
  QLabel* nameLabel() const { return nameLabel_; }
  QLabel* countLabel() const { return countLabel_; }
  QLabel* fansLabel() const { return fansLabel_; }
  platform::ListView* contentCollectionView() const { return grid_; }
  // The fan cells in view, in order, and the nib the grid's cells follow on this screen.
  QList<QWidget*> fanCells() const;
  QString cellNib() const { return cellNib_; }
  void didSelectFan(int index);
  void headTapped();

 protected:
  void viewDidLoad() override;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;

  GiftStarLastWeekInfo dataInfo_;
  TapImageView* redBgImageView_ = nullptr;
  TapImageView* headImageView_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QLabel* fansLabel_ = nullptr;
  platform::ListView* grid_ = nullptr;
  QString cellNib_;
  QSize item_;
};

// A period page of the gift stars: a scrolling tab per gift (its name and picture) over the
// gift's page.
class GiftStarPeriodPage : public KAVHttpViewController, public CustomSlideViewDelegate {
  Q_OBJECT
 public:
  explicit GiftStarPeriodPage(QWidget* parent = nullptr);
  ~GiftStarPeriodPage() override;
  CustomSlideView* slideView() const { return slideView_; }
  ZvScrollTabbarView* tabbar() const { return tabbar_; }
  QList<platform::ViewController*> controllerAry() const;
  QLabel* emptyLine() const { return emptyLine_; }

  qint64 numberOfTabsInCustomSlideView(CustomSlideView*) override;
  platform::ViewController* customSlideViewControllerAt(CustomSlideView*, qint64 index) override;

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;
  // The gifts' names and ids, and each gift's page.
  virtual QList<QPair<QString, QString>> gifts() const = 0;
  virtual platform::ViewController* makeChild(int i) = 0;
  virtual QColor background() const = 0;

 private:
  QList<QPointer<platform::ViewController>> controllers_;
  CustomSlideView* slideView_ = nullptr;
  ZvScrollTabbarView* tabbar_ = nullptr;
  QLabel* emptyLine_ = nullptr;  // a period without gifts says so
};

class KAVGiftStarThisWeekVController : public GiftStarPeriodPage {
  Q_OBJECT
 public:
  explicit KAVGiftStarThisWeekVController(QWidget* parent = nullptr);
  void setDataAry(const QList<GiftStarThisWeekInfo>& gifts) { dataAry_ = gifts; }

 protected:
  QList<QPair<QString, QString>> gifts() const override;
  platform::ViewController* makeChild(int i) override;
  QColor background() const override;

 private:
  QList<GiftStarThisWeekInfo> dataAry_;
};

class KAVGiftStarLastWeekVController : public GiftStarPeriodPage {
  Q_OBJECT
 public:
  explicit KAVGiftStarLastWeekVController(QWidget* parent = nullptr);
  void setDataAry(const QList<GiftStarLastWeekInfo>& gifts) { dataAry_ = gifts; }

 protected:
  QList<QPair<QString, QString>> gifts() const override;
  platform::ViewController* makeChild(int i) override;
  QColor background() const override;

 private:
  QList<GiftStarLastWeekInfo> dataAry_;
};

// 礼物之星: this week's leading hosts and last week's stars per gift, from one request (2048).
class KAVGiftStarViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVGiftStarViewController(QWidget* parent = nullptr);
  ~KAVGiftStarViewController() override;

  int index() const { return index_; }
  const QList<GiftStarThisWeekInfo>& thisWeekData() const { return thisWeekData_; }
  const QList<GiftStarLastWeekInfo>& lastWeekData() const { return lastWeekData_; }
  KAVGiftStarThisWeekVController* thisWVC() const { return thisWVC_; }
  KAVGiftStarLastWeekVController* lastWVC() const { return lastWVC_; }

  void rightButtonItemClicked();
  void choosePeriod(int period);
  void observeNextController(const QVariantMap& userInfo);
  void backTapped();

  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void resizeEvent(QResizeEvent* event) override;
  QList<platform::ViewController*> appearanceChildren() const override;

 private:
  void addPages();
  // The hidden period's page: built on the turn after the shown one, or when chosen.
  void addLastWeekPage();
  void replyRead(const QVariantMap& reply, const QVariant& prepared);

  QList<GiftStarThisWeekInfo> thisWeekData_;
  QList<GiftStarLastWeekInfo> lastWeekData_;
  QPointer<KAVGiftStarThisWeekVController> thisWVC_;
  QPointer<KAVGiftStarLastWeekVController> lastWVC_;
  int index_ = 0;
  bool observing_ = false;
  QPointer<XQCustomActionSheet> sheet_;
};
