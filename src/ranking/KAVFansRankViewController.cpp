#include "ranking/KAVFansRankViewController.h"

#include <QVBoxLayout>

#include "core/api/AppNetwork.h"
#include "core/widgets/UserMessages.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/RankingWidgets.h"

// ---- one period ---------------------------------------------------------------------------------

KAVFansRankContentViewController::KAVFansRankContentViewController(QWidget* parent)
    : KAVListViewController(parent) {
  setObjectName("KAVFansRankContentViewController");
}

void KAVFansRankContentViewController::viewDidLoad() {
  KAVListViewController::viewDidLoad();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new RankTable(this);
  table_->setObjectName("tableViewFans");
  table_->setStyleSheet("QListWidget { background: transparent; } QListWidget::item { "
                        "border-bottom: 1px solid #e6e6e6; }");
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  layout->addWidget(table_);
  reloadData();
}

void KAVFansRankContentViewController::reloadData() {
  if (!table_) return;
  QList<QWidget*> cells;
  const QList<FansRankInfo> fans = fansArray_ ? *fansArray_ : QList<FansRankInfo>();
  for (int r = 0; r < fans.size(); ++r) {
    auto* cell = new RankRowCell("KAVFansRankTableViewCell", 60);
    cell->nameLabel->setText(fans[r].nickName);
    cell->countLabel->setText(fans[r].score.isValid() ? Value::text(fans[r].score) : QString());
    cell->setAvatar(fans[r].avatar);
    cell->levelImage->hide();
    cell->setRank(r);
    cells.append(cell);
  }
  table_->setRows(cells, 60);
}

void KAVFansRankContentViewController::didSelectRow(int row) {
  if (!fansArray_ || row < 0 || row >= fansArray_->size()) return;
  RankingUi::openProfile(this, (*fansArray_)[row].userId, QString::fromUtf8("个人档案"));
}

// ---- the screen ---------------------------------------------------------------------------------

KAVFansRankViewController::KAVFansRankViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVFansRankViewController");
}

void KAVFansRankViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  customNavgationItemTitleWithFont(QString::fromUtf8("粉丝榜"), 22);
  RankingUi::fitTitle(this);
  customNavgationLeftItem();
  for (int i = 0; i < 3; ++i) {
    arrays_[i].clear();
    lists_[i] = new KAVFansRankContentViewController();
    lists_[i]->setFansArray(&arrays_[i]);
  }
  tabSlideView_ = new ZvFixTabedSlideView(this);
  tabSlideView_->setObjectName("tabSlideView");
  tabSlideView_->setBaseViewController(this);
  tabSlideView_->setDelegate(this);
  tabSlideView_->setTabItemNormalColor(QColor(88, 88, 88));
  tabSlideView_->setTabItemSelectedColor(QColor(255, 89, 85));
  QList<ZvFixTabedbarItem> items;
  for (const char* title : {"日榜", "周榜", "月榜"})
    items.append(ZvFixTabedbarItem::itemWithTitleImageSelectedImage(QString::fromUtf8(title), {}, {}));
  tabSlideView_->setTabbarItems(items);
  tabSlideView_->setTabbarHeight(34);
  tabSlideView_->buildTabbar();
  tabSlideView_->setSelectedIndex(0);
  tabSlideView_->setGeometry(rect());
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1087, {"roomId"}, {roomId_}, 1087);
  if (AppNetwork::hasNetwork()) UserMessages::current().showLoading(this);
}

void KAVFansRankViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  // The live room keeps the bar hidden.
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
}

void KAVFansRankViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (tabSlideView_) tabSlideView_->setGeometry(rect());
}

QList<platform::ViewController*> KAVFansRankViewController::appearanceChildren() const {
  const QList<platform::ViewController*> list = KAVHttpViewController::appearanceChildren();
  return tabSlideView_ ? tabSlideView_->slideView()->withShownPage(list) : list;
}

KAVFansRankContentViewController* KAVFansRankViewController::listController(int period) const {
  return period >= 0 && period < 3 ? lists_[period].data() : nullptr;
}

platform::ViewController* KAVFansRankViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  if (index < 0 || index >= 3 || !lists_[index]) return nullptr;
  // The week page grey, the day and month pages light grey.
  KAVFansRankContentViewController* list = lists_[index];
  list->setAutoFillBackground(true);
  QPalette p = list->palette();
  p.setColor(QPalette::Window, index == 1 ? QColor(128, 128, 128) : QColor(170, 170, 170));
  list->setPalette(p);
  return list;
}

void KAVFansRankViewController::requestOkAndTag(const QVariantMap& reply, int tag) {
  if (tag != 1087) return;
  const QVariantMap data = reply.value("data").toMap();
  const char* keys[] = {"dayRankList", "weekRankList", "monthRankList"};
  for (int i = 0; i < 3; ++i) {
    arrays_[i].clear();
    for (const QVariant& e : data.value(keys[i]).toList())
      if (Value::isDictionary(e)) arrays_[i].append(FansRankInfo::initWithDic(e.toMap()));
    if (lists_[i]) lists_[i]->reloadData();
  }
}
