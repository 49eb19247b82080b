/*
 * Shows the gift-star ranking, per gift, for this week and last week. The screen posts request
 * 2048 with the user's uid, or -1. readReplyInBackground splits the reply into per-gift records
 * for both weeks, then replyRead builds this week's period page at once and last week's on a zero
 * timer, or sooner if last week is picked from the sheet. A period page makes one tab and one
 * child per gift: a ranked host list for this week, or a star host with a grid of super fans for
 * last week. Taps post kObserveNextController, and the screen's observer opens the profile.
 */
#include "ranking/KAVGiftStarViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "core/widgets/ZvScrollTabbarView.h"
#include "platform/Html.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "ranking/Notifications.h"
#include "ranking/RankingLayout.h"
#include "ranking/RankingWidgets.h"

namespace {

// Going through the notification centre means child pages need no link to the screen: the observer
// reads "userID" and "userInfo" (the profile title) from this map.
void postNext(const QVariant& userId, const char* title) {
  platform::NotificationCenter::defaultCenter().post(
      RankingNotifications::kObserveNextController, QVariant(),
      {{"userID", userId}, {"userInfo", QString::fromUtf8(title)}});
}

QLabel* whiteLabel(QWidget* parent, int fontSize) {
  auto* label = new platform::Label(parent);
  // Plain text keeps nicknames from the reply from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: %1px; background: "
                                      "transparent; }")
                           .arg(fontSize));
  return label;
}

// A super fan of the star page: round picture, nickname and how many of the gift.
class FanCell : public QWidget {
 public:
  FanCell(const QSize& item) {
    setObjectName("rankGSLastWeekCellID");
    setCursor(Qt::PointingHandCursor);
    // The picture is square, with at least 10 px of margin on each side and 50 px below it for the
    // two labels. For example, an item of 100×140 gives side = min(80, 90) = 80 at x = 10, the
    // name at y = 90 and the count at y = 108.
    const int side = qMin(item.width() - 20, item.height() - 50);
    head = new TapImageView(this);
    head->setObjectName("headImageView");
    head->setGeometry((item.width() - side) / 2, 6, side, side);
    head->setContentMode(platform::ImageView::ContentMode::AspectFill);
    // A radius of half the side makes the picture round.
    head->setCornerRadius(side / 2.0);
    head->setBorder(2, Qt::white);
    name = whiteLabel(this, 12);
    name->setObjectName("nameLabel");
    name->setGeometry(0, side + 10, item.width(), 18);
    count = whiteLabel(this, 12);
    count->setObjectName("countLabel");
    count->setGeometry(0, side + 28, item.width(), 18);
    // The grid takes the clicks, so a drag that starts on a fan scrolls.
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  TapImageView* head;
  QLabel* name;
  QLabel* count;
};

}  // namespace

// ---- this week's list of a gift -----------------------------------------------------------------

KAVGSThisWeekContentVController::KAVGSThisWeekContentVController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVGSThisWeekContentVController");
}

void KAVGSThisWeekContentVController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new RankTable("GSThisWeekCell", 60, this);
  table_->setObjectName("mTableView");
  table_->fillRow = [this](RankRowCell* cell, int row) { fillRow(cell, row); };
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  layout->addWidget(table_);
  // makeChild sets dataAry_ right after creating the page, so the count is known by the time the
  // view loads; true marks the list as the reply's.
  table_->setRowCount(int(dataAry_.size()), true);
}

void KAVGSThisWeekContentVController::fillRow(RankRowCell* cell, int row) const {
  // Rows outside dataAry_ are left unfilled.
  if (row < 0 || row >= dataAry_.size()) return;
  const GiftStarThisWeekTopSixInfo host = dataAry_[row];
  platform::setOneLineText(cell->nameLabel, Value::text(host.nickname));
  cell->setAvatar(Value::text(host.avatar));
  cell->levelImage->hide();
  cell->countLabel->setText(Value::text(host.count));
  cell->setRank(row);
}

void KAVGSThisWeekContentVController::didSelectRow(int row) {
  if (row < 0 || row >= dataAry_.size()) return;
  // A row of this week's list is a host, so it opens a host profile ("主播档案").
  postNext(dataAry_[row].userId, "主播档案");
}

// ---- last week's star of a gift -----------------------------------------------------------------

KAVGSLastWeekVController::KAVGSLastWeekVController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVGSLastWeekVController");
}

KAVGSLastWeekVController::~KAVGSLastWeekVController() {
  // The grid is a child widget and is deleted only after this destructor has run, so it is cut off
  // from this object as its data source first.
  if (grid_) grid_->setDataSource(nullptr);
}

void KAVGSLastWeekVController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor("#c00000"));
  setPalette(p);
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  // Every frame of the page comes from one geometry struct, worked out from the device's longer
  // side, whether it is a phone, and the app frame height.
  const RankingLayout::LastWeekGeometry g = RankingLayout::lastWeekGeometry(
      device.longerSide(), device.isPhone(), RankingUi::appFrameHeight());
  cellNib_ = g.cellNib;

  redBgImageView_ = new TapImageView(this);
  redBgImageView_->setGeometry(g.background);
  redBgImageView_->setNamedImage("rank_gs_lastWeekBgg");
  headImageView_ = new TapImageView(this);
  headImageView_->setObjectName("headImageView");
  headImageView_->setGeometry(g.head);
  headImageView_->setContentMode(platform::ImageView::ContentMode::AspectFill);
  headImageView_->setCornerRadius(g.head.height() / 2.0);
  headImageView_->setBorder(2, Qt::transparent);
  headImageView_->setCursor(Qt::PointingHandCursor);
  headImageView_->onTap = [this] { headTapped(); };
  nameLabel_ = whiteLabel(this, 16);
  nameLabel_->setGeometry(g.name);
  countLabel_ = whiteLabel(this, 16);
  countLabel_->setGeometry(g.count);
  fansLabel_ = whiteLabel(this, g.captionFontSize);
  fansLabel_->setGeometry(g.caption);
  fansLabel_->setText(QString::fromUtf8("超级粉丝"));

  grid_ = new platform::ListView(this);
  grid_->setObjectName("contentCollectionView");
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setGeometry(g.grid);
  grid_->setAttribute(Qt::WA_StyledBackground, true);
  grid_->setStyleSheet("#contentCollectionView { background: #c00000; border: none; }");
  item_ = g.item;
  const QSize item = g.item;
  // The factory captures the item size by value, so cells the grid makes later never read this
  // controller.
  grid_->registerCellFactory("rankGSLastWeekCellID", [item] { return new FanCell(item); });
  platform::GridLayout layout;
  layout.itemSize = g.item;
  layout.insets = {2, 2, 2, 2};
  grid_->setGrid(layout);
  grid_->setDataSource(this);
  grid_->reloadData();

  // setDataInfo runs before the view loads (see makeChild), so the star host is filled once here;
  // the placeholder shows until the picture from the URL arrives.
  headImageView_->setImageWithURL(QUrl(Value::text(dataInfo_.avatar)),
                                  platform::imageNamed("kav_profile_listHead"));
  platform::setOneLineText(nameLabel_, Value::text(dataInfo_.nickname));
  countLabel_->setText(QString::fromUtf8("%1个").arg(platform::isolated(Value::text(dataInfo_.giftCount))));
}

QList<QWidget*> KAVGSLastWeekVController::fanCells() const {
  QList<QWidget*> out;
  if (grid_)
    for (const platform::IndexPath& p : grid_->visibleRows()) out.append(grid_->cellForRow(p));
  return out;
}

int KAVGSLastWeekVController::numberOfRows(platform::ListView*, int) {
  return int(dataInfo_.dataAry.size());
}

QWidget* KAVGSLastWeekVController::cellForRow(platform::ListView* view,
                                              const platform::IndexPath& path) {
  auto* cell = static_cast<FanCell*>(view->dequeueReusableCell("rankGSLastWeekCellID", path));
  // A missing cell is passed back as is, and a row past the fan list is passed back unfilled.
  if (!cell || path.row >= dataInfo_.dataAry.size()) return cell;
  const GiftStarLastWeekTopFansInfo fan = dataInfo_.dataAry[path.row];
  cell->head->setImageWithURL(QUrl(Value::text(fan.avatar)),
                              platform::imageNamed("kav_profile_listHead"));
  platform::setOneLineText(cell->name, Value::text(fan.nickname));
  cell->count->setText(QString::fromUtf8("%1个").arg(platform::isolated(Value::text(fan.count))));
  return cell;
}

void KAVGSLastWeekVController::didSelectRow(platform::ListView* view,
                                            const platform::IndexPath& path) {
  // The selection is cleared at once so the tapped fan does not stay highlighted.
  view->deselectRow();
  didSelectFan(path.row);
}

// The large picture is the star host, so it opens a host profile, while a fan opens a personal
// profile ("个人档案").
void KAVGSLastWeekVController::headTapped() { postNext(dataInfo_.emceeId, "主播档案"); }

void KAVGSLastWeekVController::didSelectFan(int index) {
  if (index < 0 || index >= dataInfo_.dataAry.size()) return;
  postNext(dataInfo_.dataAry[index].userId, "个人档案");
}

// ---- period pages -------------------------------------------------------------------------------

GiftStarPeriodPage::GiftStarPeriodPage(QWidget* parent) : KAVHttpViewController(parent) {}

GiftStarPeriodPage::~GiftStarPeriodPage() { RankingUi::deleteUnshownPages(controllers_); }

void GiftStarPeriodPage::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  const int width = RankingUi::appFrameWidth();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, background());
  setPalette(p);
  const QList<QPair<QString, QString>> list = gifts();
  // The previous children are deleted before rebuilding, so running viewDidLoad again does not
  // keep the old pages; the child at index i belongs to gift i and its tab.
  RankingUi::deleteUnshownPages(controllers_);
  controllers_.clear();
  for (int i = 0; i < list.size(); ++i) controllers_.append(makeChild(i));
  slideView_ = new CustomSlideView(this);
  slideView_->setObjectName("slideView");
  // The cache is sized to hold every gift's page, with at least 1 when there are no gifts;
  // customSlideViewControllerAt remakes any page that was dropped anyway.
  slideView_->setCacheCount(qMax(1, int(list.size())));
  tabbar_ = new ZvScrollTabbarView(QRect(0, 0, width, 38));
  tabbar_->setObjectName("tabbar");
  tabbar_->setTabItemNormalColor(Qt::black);
  tabbar_->setTabItemSelectedColor(Qt::red);
  tabbar_->setTabItemNormalFontSize(14);
  tabbar_->setTrackColor(Qt::transparent);
  QList<ZvScrollTabbarItem> items;
  for (const auto& [name, id] : list)
    items.append(ZvScrollTabbarItem::itemwithTitleWithImageIdWithImageUrlWithWidth(
        name, id, QString(), RankingLayout::giftTabWidth(name)));
  tabbar_->setTabbarItems(items);
  slideView_->setTabbar(tabbar_);
  slideView_->setTabbarBottomSpacing(0);
  slideView_->setBaseViewController(this);
  slideView_->setDelegate(this);
  slideView_->setup();
  slideView_->setGeometry(rect());
  // With no gifts there is no tab to select, and emptyLine_ shows the empty text instead.
  if (!list.isEmpty()) slideView_->setSelectedIndex(0);
  emptyLine_ = new platform::Label(RankTable::emptyText(), this);
  emptyLine_->setObjectName("emptyLine");
  emptyLine_->setAlignment(Qt::AlignCenter);
  emptyLine_->setStyleSheet("QLabel { color: white; font-size: 14px; background: transparent; }");
  // y = 58 places the line below the 38 px tab bar.
  emptyLine_->setGeometry(0, 58, width, 40);
  emptyLine_->setVisible(list.isEmpty());
}

void GiftStarPeriodPage::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (slideView_) slideView_->setGeometry(rect());
}

QList<platform::ViewController*> GiftStarPeriodPage::appearanceChildren() const {
  const QList<platform::ViewController*> list = KAVHttpViewController::appearanceChildren();
  return slideView_ ? slideView_->slideView()->withShownPage(list) : list;
}

QList<platform::ViewController*> GiftStarPeriodPage::controllerAry() const {
  QList<platform::ViewController*> out;
  // An entry is nullptr for a page that was deleted and not yet remade.
  for (const auto& c : controllers_) out.append(c.data());
  return out;
}

qint64 GiftStarPeriodPage::numberOfTabsInCustomSlideView(CustomSlideView*) {
  return controllers_.size();
}

platform::ViewController* GiftStarPeriodPage::customSlideViewControllerAt(CustomSlideView*,
                                                                          qint64 index) {
  // An index outside the gift list gives the slide view nothing.
  if (index < 0 || index >= controllers_.size()) return nullptr;
  // A page dropped from the slide view's cache was deleted with it: make it again.
  if (!controllers_[index]) controllers_[index] = makeChild(int(index));
  return controllers_[index];
}

KAVGiftStarThisWeekVController::KAVGiftStarThisWeekVController(QWidget* parent)
    : GiftStarPeriodPage(parent) {
  setObjectName("KAVGiftStarThisWeekVController");
}

QList<QPair<QString, QString>> KAVGiftStarThisWeekVController::gifts() const {
  QList<QPair<QString, QString>> out;
  // Gifts keep the reply's order, so tab i and makeChild(i) refer to the same gift.
  for (const auto& g : dataAry_) out.append({Value::text(g.giftName), Value::text(g.giftSn)});
  return out;
}

platform::ViewController* KAVGiftStarThisWeekVController::makeChild(int i) {
  auto* list = new KAVGSThisWeekContentVController();
  // The page gets its gift's hosts before its view loads, which its viewDidLoad relies on.
  list->setDataAry(dataAry_[i].dataAry);
  return list;
}

QColor KAVGiftStarThisWeekVController::background() const { return QColor(255, 59, 48); }

KAVGiftStarLastWeekVController::KAVGiftStarLastWeekVController(QWidget* parent)
    : GiftStarPeriodPage(parent) {
  setObjectName("KAVGiftStarLastWeekVController");
}

QList<QPair<QString, QString>> KAVGiftStarLastWeekVController::gifts() const {
  QList<QPair<QString, QString>> out;
  for (const auto& g : dataAry_) out.append({Value::text(g.giftName), Value::text(g.giftSn)});
  return out;
}

platform::ViewController* KAVGiftStarLastWeekVController::makeChild(int i) {
  auto* page = new KAVGSLastWeekVController();
  // Like the this-week child, the star page gets its gift's record before its view loads.
  page->setDataInfo(dataAry_[i]);
  return page;
}

QColor KAVGiftStarLastWeekVController::background() const { return QColor("#c00000"); }

// ---- the screen ---------------------------------------------------------------------------------

KAVGiftStarViewController::KAVGiftStarViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVGiftStarViewController");
}

KAVGiftStarViewController::~KAVGiftStarViewController() {
  // Removing every observation of this object means the centre never calls the lambda, which holds
  // this, after deletion.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KAVGiftStarViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  // observing_ keeps a single observer at a time, even though viewDidLoad may run again after
  // backTapped removed it.
  if (!observing_) {
    observing_ = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, RankingNotifications::kObserveNextController,
        [this](const platform::Notification& n) { observeNextController(n.userInfo); });
  }
  QPushButton* back = RankingUi::barButton("kav_main_back", "leftButton");
  connect(back, &QPushButton::clicked, this, [this] { backTapped(); });
  navigationItem()->setLeftItem(back);
  customNavgationItemTitleWithFont(QString::fromUtf8("礼物之星"), 22);
  RankingUi::fitTitle(this);
  QPushButton* right = RankingUi::barButton("kav_rank_nav_shaixuan", "rightButton");
  connect(right, &QPushButton::clicked, this, [this] { rightButtonItemClicked(); });
  navigationItem()->setRightItem(right);
  // replyRead appends, so both lists are emptied and the sheet's choice is reset to this week
  // before each request.
  thisWeekData_.clear();
  lastWeekData_.clear();
  index_ = 0;
  const auto url = HixProtocolHelper::urlWithACID(2048);
  // Without a URL for ACID 2048, no request is sent and no loading indicator is shown.
  if (!url) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForGiftStar(record.contains("uid") ? record.value("uid")
                                                                            : QVariant(-1)),
                  false);
  if (AppNetwork::hasNetwork()) UserMessages::current().showLoading(this);
}

void KAVGiftStarViewController::backTapped() {
  // The observer goes before the pop so a notification during the pop opens no profile; observing_
  // is reset so a later viewDidLoad adds it again.
  platform::NotificationCenter::defaultCenter().removeObserver(
      this, RankingNotifications::kObserveNextController);
  observing_ = false;
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVGiftStarViewController::observeNextController(const QVariantMap& userInfo) {
  // The id is read as a long long and the title as text; these are the two keys postNext wrote.
  RankingUi::openProfile(this, Value::longLongValue(userInfo.value("userID")),
                         Value::text(userInfo.value("userInfo")));
}

namespace {
// The two periods of a reply, read where it was parsed.
struct GiftStarRows {
  QList<GiftStarThisWeekInfo> thisWeek;
  QList<GiftStarLastWeekInfo> lastWeek;
};
}  // namespace

void KAVGiftStarViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // The loading indicator is hidden before parsing, whatever the reply turns out to be.
  UserMessages::current().hideLoading(this);
  readReplyInBackground(
      data, "gift stars",
      [](const QVariantMap& reply) {
        GiftStarRows rows;
        // A reply without code 200 gives empty rows; replyRead then reports the code from the
        // reply itself.
        if (HixHelper::intForKey(reply, "code") != 200) return QVariant::fromValue(rows);
        const QVariantMap body = reply.value("data").toMap();
        // Entries that are not dictionaries are skipped, so a malformed entry shortens the list
        // instead of adding an empty record.
        for (const QVariant& e : body.value("rankLastWeek").toList())
          if (Value::isDictionary(e))
            rows.lastWeek.append(GiftStarLastWeekInfo::initWithDic(e.toMap()));
        for (const QVariant& e : body.value("rankThisWeek").toList())
          if (Value::isDictionary(e))
            rows.thisWeek.append(GiftStarThisWeekInfo::initWithDic(e.toMap()));
        return QVariant::fromValue(rows);
      },
      [this](const std::optional<QVariantMap>& reply, const QVariant& rows) {
        // A reply that cannot be read as a map leads to nothing further.
        if (reply) replyRead(*reply, rows);
      },
      RankingRows::kRowsFrom);
}

void KAVGiftStarViewController::replyRead(const QVariantMap& reply, const QVariant& prepared) {
  // 200 adds the rows and builds the pages; 401 shows a timeout message; 501 or 701 shows a server
  // error; any other code shows the reply's own message.
  const int code = HixHelper::intForKey(reply, "code");
  if (code == 200) {
    const GiftStarRows rows = prepared.value<GiftStarRows>();
    // Appending is safe because viewDidLoad empties both lists before each request.
    lastWeekData_.append(rows.lastWeek);
    thisWeekData_.append(rows.thisWeek);
    addPages();
  } else if (code == 401) {
    showToast(QString::fromUtf8("服务器超时"));
  } else if (code == 501 || code == 701) {
    showToast(QString::fromUtf8("服务器错误"));
  } else {
    showToast(Value::text(reply.value("message")));
  }
}

void KAVGiftStarViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> gift stars failed:" << error;
  UserMessages::current().hideLoading(this);
}

void KAVGiftStarViewController::addPages() {
  // Deleting through the QPointers also covers pages already gone; lastWVC_ ends up null, which
  // the timer below checks.
  delete thisWVC_.data();
  delete lastWVC_.data();
  thisWVC_ = new KAVGiftStarThisWeekVController();
  thisWVC_->setDataAry(thisWeekData_);
  addChildViewController(thisWVC_);
  thisWVC_->setGeometry(rect());
  thisWVC_->show();
  thisWVC_->loadViewIfNeeded();
  // Building both periods' pages in one turn held the window as long as both together. A timer
  // object, not a queued call: a call queued now runs in this same batch of queued events, before
  // the window draws the shown page or takes input.
  QPointer<KAVGiftStarThisWeekVController> shown(thisWVC_);
  auto* later = new QTimer(this);
  later->setSingleShot(true);
  connect(later, &QTimer::timeout, this, [this, shown, later] {
    later->deleteLater();
    // Last week's page is added only if this same this-week page is still current and no last-week
    // page was made in the meantime, by choosePeriod or by a newer addPages.
    if (shown && shown == thisWVC_ && !lastWVC_) addLastWeekPage();
  });
  later->start(0);
}

void KAVGiftStarViewController::addLastWeekPage() {
  // The page is built, then hidden and raised above this week's page, so choosePeriod only has to
  // switch visibility.
  lastWVC_ = new KAVGiftStarLastWeekVController();
  lastWVC_->setDataAry(lastWeekData_);
  addChildViewController(lastWVC_);
  lastWVC_->setGeometry(rect());
  lastWVC_->loadViewIfNeeded();
  lastWVC_->hide();
  lastWVC_->raise();
}

void KAVGiftStarViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  // Both pages fill the screen, and either one may not exist yet.
  for (QWidget* page : {static_cast<QWidget*>(thisWVC_.data()), static_cast<QWidget*>(lastWVC_.data())})
    if (page) page->setGeometry(rect());
}

QList<platform::ViewController*> KAVGiftStarViewController::appearanceChildren() const {
  return KAVHttpViewController::appearanceChildren();
}

void KAVGiftStarViewController::rightButtonItemClicked() {
  // The callback holds a QPointer, so a choice made after the screen is gone is dropped; index_
  // marks the current period in the sheet.
  QPointer<KAVGiftStarViewController> self(this);
  sheet_ = RankingUi::showPeriodSheet({QString::fromUtf8("本周"), QString::fromUtf8("上周")},
                                      index_, 120, [self](int period) {
                                        if (self) self->choosePeriod(period);
                                      });
}

void KAVGiftStarViewController::choosePeriod(int period) {
  // Only 0 (this week) and 1 (last week) exist.
  if (period < 0 || period > 1) return;
  index_ = period;
  if (sheet_) sheet_->done();
  if (thisWVC_) thisWVC_->setVisible(period == 0);
  // Picking last week before the timer has fired builds the page now, and the timer then finds
  // lastWVC_ set and does nothing; thisWVC_ existing means a reply has arrived.
  if (period == 1 && !lastWVC_ && thisWVC_) addLastWeekPage();
  if (lastWVC_) lastWVC_->setVisible(period == 1);
}
