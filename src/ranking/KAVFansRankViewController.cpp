/*
 * Shows one room's fans ranking for the day, the week and the month, each on its own tab page. The
 * screen sends a single request (1087) with the room id. On the reply, requestOkAndTag reads each
 * period's rows into arrays_ and reloads the pages. Each content page reads through a pointer set
 * by setFansArray, and its RankTable fills a row only when the table asks for it. loaded_ can only
 * go from false to true, so a page keeps treating its list as a reply's once any reply has been
 * taken.
 */
#include "ranking/KAVFansRankViewController.h"

#include <QVBoxLayout>

#include "core/api/AppNetwork.h"
#include "core/widgets/UserMessages.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/RankingWidgets.h"
#include "platform/Label.h"

namespace {
// The keys follow the order of arrays_ and lists_ (0 day, 1 week, 2 month); requestOkAndTag reads
// key i into arrays_[i].
const char* const kPeriodKeys[] = {"dayRankList", "weekRankList", "monthRankList"};
}  // namespace

// ---- one period ---------------------------------------------------------------------------------

KAVFansRankContentViewController::KAVFansRankContentViewController(QWidget* parent)
    : KAVListViewController(parent) {
  setObjectName("KAVFansRankContentViewController");
}

void KAVFansRankContentViewController::viewDidLoad() {
  KAVListViewController::viewDidLoad();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new RankTable("KAVFansRankTableViewCell", 60, this);
  table_->setObjectName("tableViewFans");
  // The page's grey shows through the list below its rows; the rows are white, as a table's
  // cells are, so the light grey score can be read.
  table_->setStyleSheet("RankTable { background: transparent; border: none; }");
  table_->fillRow = [this](RankRowCell* cell, int row) { fillRow(cell, row); };
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  layout->addWidget(table_);
  // Passing loaded_ covers a reply that came before this view loaded: reloadData then set loaded_
  // but found no table, so the count is applied here.
  reloadData(loaded_);
}

void KAVFansRankContentViewController::reloadData(bool loaded) {
  // A later call with the default false cannot undo a reply already taken.
  loaded_ = loaded_ || loaded;
  // Before viewDidLoad there is no table; viewDidLoad calls reloadData again and applies the count
  // then.
  if (!table_) return;
  table_->setRowCount(fansArray_ ? int(fansArray_->size()) : 0, loaded_);
}

void KAVFansRankContentViewController::fillRow(RankRowCell* cell, int row) const {
  // Any row outside the current list, or any row while no list is set, is left unfilled.
  if (!fansArray_ || row < 0 || row >= fansArray_->size()) return;
  const FansRankInfo fan = (*fansArray_)[row];
  cell->setColours(Qt::white, QColor(0xe6, 0xe6, 0xe6));
  platform::setOneLineText(cell->nameLabel, fan.nickName);
  // A missing score leaves the count blank instead of printing an invalid value.
  cell->countLabel->setText(fan.score.isValid() ? Value::text(fan.score) : QString());
  cell->setAvatar(fan.avatar);
  cell->levelImage->hide();
  cell->setRank(row);
}

void KAVFansRankContentViewController::didSelectRow(int row) {
  // This is the same guard as in fillRow, so a tap on a row past the list opens nothing.
  if (!fansArray_ || row < 0 || row >= fansArray_->size()) return;
  RankingUi::openProfile(this, (*fansArray_)[row].userId, QString::fromUtf8("个人档案"));
}

// ---- the screen ---------------------------------------------------------------------------------

KAVFansRankViewController::KAVFansRankViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVFansRankViewController");
}

KAVFansRankViewController::~KAVFansRankViewController() { RankingUi::deleteUnshownPages(lists_); }

void KAVFansRankViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  customNavgationItemTitleWithFont(QString::fromUtf8("粉丝榜"), 22);
  RankingUi::fitTitle(this);
  customNavgationLeftItem();
  // The pages are made before the tab view exists because zvFixTabedSlideViewControllerAt hands
  // out lists_[index]; each page keeps a pointer into arrays_, a fixed member array that never
  // moves while the screen lives.
  for (int i = 0; i < 3; ++i) {
    arrays_[i] = {};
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
  // A long ranking comes as the reply's rows, each read when shown.
  loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1087, {"roomId"}, {roomId_}, 1087,
                                                               RankingRows::kRowsFrom);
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
  // The tab view's shown page is added to the appearance children so that it gets appear calls;
  // before the tab view is built, the base list is returned unchanged.
  return tabSlideView_ ? tabSlideView_->slideView()->withShownPage(list) : list;
}

KAVFansRankContentViewController* KAVFansRankViewController::listController(int period) const {
  // A period outside 0..2 gives nullptr, and so does a page already deleted, through the QPointer.
  return period >= 0 && period < 3 ? lists_[period].data() : nullptr;
}

platform::ViewController* KAVFansRankViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  // An index outside 0..2, or a page that is gone, gives the tab view nothing to show.
  if (index < 0 || index >= 3 || !lists_[index]) return nullptr;
  // The week page grey, the day and month pages light grey.
  KAVFansRankContentViewController* list = lists_[index];
  list->setAutoFillBackground(true);
  QPalette p = list->palette();
  // Index 1 is the week.
  p.setColor(QPalette::Window, index == 1 ? QColor(128, 128, 128) : QColor(170, 170, 170));
  list->setPalette(p);
  return list;
}

void KAVFansRankViewController::requestOkAndTag(const QVariantMap& reply, int tag) {
  if (tag != 1087) return;
  const QVariantMap data = reply.value("data").toMap();
  for (int i = 0; i < 3; ++i) {
    // Every reply replaces all three lists; reloadData(true) marks each page loaded, and a page
    // whose view is not built yet applies its count when viewDidLoad runs.
    arrays_[i] =
        RankingRows::records(data.value(QLatin1String(kPeriodKeys[i])), &FansRankInfo::initWithDic);
    if (lists_[i]) lists_[i]->reloadData(true);
  }
}
