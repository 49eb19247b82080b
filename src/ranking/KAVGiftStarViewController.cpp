#include "ranking/KAVGiftStarViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "core/widgets/ZvScrollTabbarView.h"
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

void postNext(const QVariant& userId, const char* title) {
  platform::NotificationCenter::defaultCenter().post(
      RankingNotifications::kObserveNextController, QVariant(),
      {{"userID", userId}, {"userInfo", QString::fromUtf8(title)}});
}

QLabel* whiteLabel(QWidget* parent, int fontSize) {
  auto* label = new platform::Label(parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: %1px; background: "
                                      "transparent; }")
                           .arg(fontSize));
  return label;
}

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
  table_ = new RankTable(this);
  table_->setObjectName("mTableView");
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  layout->addWidget(table_);
  QList<QWidget*> cells;
  for (int r = 0; r < dataAry_.size(); ++r) {
    const GiftStarThisWeekTopSixInfo& host = dataAry_[r];
    auto* cell = new RankRowCell("GSThisWeekCell", 60);
    cell->nameLabel->setText(Value::text(host.nickname));
    cell->setAvatar(Value::describe(host.avatar));
    cell->levelImage->hide();
    cell->countLabel->setText(Value::text(host.count));
    cell->setRank(r);
    cells.append(cell);
  }
  table_->setRows(cells, 60);
}

void KAVGSThisWeekContentVController::didSelectRow(int row) {
  if (row < 0 || row >= dataAry_.size()) return;
  postNext(dataAry_[row].userId, "主播档案");
}

// ---- last week's star of a gift -----------------------------------------------------------------

KAVGSLastWeekVController::KAVGSLastWeekVController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVGSLastWeekVController");
}

void KAVGSLastWeekVController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor("#c00000"));
  setPalette(p);
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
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

  grid_ = new QScrollArea(this);
  grid_->setObjectName("contentCollectionView");
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setGeometry(g.grid);
  grid_->setStyleSheet("QScrollArea, QWidget#fansGrid { background: #c00000; }");
  gridContent_ = new QWidget();
  gridContent_->setObjectName("fansGrid");
  grid_->setWidget(gridContent_);
  // A flow of items with 2-point insets; as many per line as fit.
  const int perLine = qMax(1, (g.grid.width() - 4) / g.item.width());
  const int spacing = perLine > 1 ? (g.grid.width() - 4 - perLine * g.item.width()) / (perLine - 1) : 0;
  const int avatar = qMin(g.item.width() - 20, g.item.height() - 50);
  for (int i = 0; i < dataInfo_.dataAry.size(); ++i) {
    const GiftStarLastWeekTopFansInfo& fan = dataInfo_.dataAry[i];
    auto* cell = new TapImageView(gridContent_);
    cell->setObjectName("rankGSLastWeekCellID");
    cell->setGeometry(2 + (i % perLine) * (g.item.width() + spacing),
                      2 + (i / perLine) * (g.item.height() + 10), g.item.width(), g.item.height());
    cell->setCursor(Qt::PointingHandCursor);
    cell->onTap = [this, i] { didSelectFan(i); };
    auto* head = new TapImageView(cell);
    head->setObjectName("headImageView");
    head->setGeometry((g.item.width() - avatar) / 2, 6, avatar, avatar);
    head->setContentMode(platform::ImageView::ContentMode::AspectFill);
    head->setCornerRadius(avatar / 2.0);
    head->setBorder(2, Qt::white);
    head->setImageWithURL(QUrl(Value::describe(fan.avatar)),
                          platform::imageNamed("kav_profile_listHead"));
    auto* name = whiteLabel(cell, 12);
    name->setObjectName("nameLabel");
    name->setGeometry(0, avatar + 10, g.item.width(), 18);
    name->setText(Value::text(fan.nickname));
    auto* count = whiteLabel(cell, 12);
    count->setObjectName("countLabel");
    count->setGeometry(0, avatar + 28, g.item.width(), 18);
    count->setText(QString::fromUtf8("%1个").arg(Value::text(fan.count)));
    for (QWidget* w : cell->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const int lines = int((dataInfo_.dataAry.size() + perLine - 1) / perLine);
  gridContent_->resize(g.grid.width(), 4 + lines * (g.item.height() + 10));

  headImageView_->setImageWithURL(QUrl(Value::describe(dataInfo_.avatar)),
                                  platform::imageNamed("kav_profile_listHead"));
  nameLabel_->setText(Value::text(dataInfo_.nickname));
  countLabel_->setText(QString::fromUtf8("%1个").arg(Value::text(dataInfo_.giftCount)));
}

QList<QWidget*> KAVGSLastWeekVController::fanCells() const {
  QList<QWidget*> out;
  if (gridContent_)
    for (QWidget* w : gridContent_->findChildren<QWidget*>("rankGSLastWeekCellID",
                                                           Qt::FindDirectChildrenOnly))
      out.append(w);
  return out;
}

void KAVGSLastWeekVController::headTapped() { postNext(dataInfo_.emceeId, "主播档案"); }

void KAVGSLastWeekVController::didSelectFan(int index) {
  if (index < 0 || index >= dataInfo_.dataAry.size()) return;
  postNext(dataInfo_.dataAry[index].userId, "个人档案");
}

// ---- period pages -------------------------------------------------------------------------------

GiftStarPeriodPage::GiftStarPeriodPage(QWidget* parent) : KAVHttpViewController(parent) {}

void GiftStarPeriodPage::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  const int width = RankingUi::appFrameWidth();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, background());
  setPalette(p);
  const QList<QPair<QString, QString>> list = gifts();
  controllers_.clear();
  for (int i = 0; i < list.size(); ++i) controllers_.append(makeChild(i));
  slideView_ = new CustomSlideView(this);
  slideView_->setObjectName("slideView");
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
  if (!list.isEmpty()) slideView_->setSelectedIndex(0);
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
  for (const auto& c : controllers_) out.append(c.data());
  return out;
}

qint64 GiftStarPeriodPage::numberOfTabsInCustomSlideView(CustomSlideView*) {
  return controllers_.size();
}

platform::ViewController* GiftStarPeriodPage::customSlideViewControllerAt(CustomSlideView*,
                                                                          qint64 index) {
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
  for (const auto& g : dataAry_) out.append({Value::text(g.giftName), Value::text(g.giftSn)});
  return out;
}

platform::ViewController* KAVGiftStarThisWeekVController::makeChild(int i) {
  auto* list = new KAVGSThisWeekContentVController();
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
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KAVGiftStarViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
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
  thisWeekData_.clear();
  lastWeekData_.clear();
  index_ = 0;
  const auto url = HixProtocolHelper::urlWithACID(2048);
  if (!url) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForGiftStar(record.contains("uid") ? record.value("uid")
                                                                            : QVariant(-1)),
                  false);
  if (AppNetwork::hasNetwork()) UserMessages::current().showLoading(this);
}

void KAVGiftStarViewController::backTapped() {
  platform::NotificationCenter::defaultCenter().removeObserver(
      this, RankingNotifications::kObserveNextController);
  observing_ = false;
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVGiftStarViewController::observeNextController(const QVariantMap& userInfo) {
  RankingUi::openProfile(this, Value::longLongValue(userInfo.value("userID")),
                         Value::text(userInfo.value("userInfo")));
}

void KAVGiftStarViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  UserMessages::current().hideLoading(this);
  KAVHttpViewController::didFinishLoadingData(data);
  const QVariantMap reply = data ? Value::fromJson(*data).toMap() : QVariantMap();
  const int code = HixHelper::intForKey(reply, "code");
  if (code == 200) {
    const QVariantMap body = reply.value("data").toMap();
    for (const QVariant& e : body.value("rankLastWeek").toList())
      if (Value::isDictionary(e)) lastWeekData_.append(GiftStarLastWeekInfo::initWithDic(e.toMap()));
    for (const QVariant& e : body.value("rankThisWeek").toList())
      if (Value::isDictionary(e)) thisWeekData_.append(GiftStarThisWeekInfo::initWithDic(e.toMap()));
    addPages();
  } else if (code == 401) {
    showToast(QString::fromUtf8("服务器超时"));
  } else if (code == 501 || code == 701) {
    showToast(QString::fromUtf8("服务器错误"));
  } else if (data && !data->isEmpty()) {
    showToast(Value::text(reply.value("message")));
  }
}

void KAVGiftStarViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> gift stars failed:" << error;
  UserMessages::current().hideLoading(this);
}

void KAVGiftStarViewController::addPages() {
  delete thisWVC_.data();
  delete lastWVC_.data();
  thisWVC_ = new KAVGiftStarThisWeekVController();
  thisWVC_->setDataAry(thisWeekData_);
  addChildViewController(thisWVC_);
  thisWVC_->setGeometry(rect());
  thisWVC_->show();
  lastWVC_ = new KAVGiftStarLastWeekVController();
  lastWVC_->setDataAry(lastWeekData_);
  addChildViewController(lastWVC_);
  lastWVC_->setGeometry(rect());
  lastWVC_->loadViewIfNeeded();
  lastWVC_->hide();
  lastWVC_->raise();
  thisWVC_->loadViewIfNeeded();
}

void KAVGiftStarViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  for (QWidget* page : {static_cast<QWidget*>(thisWVC_.data()), static_cast<QWidget*>(lastWVC_.data())})
    if (page) page->setGeometry(rect());
}

QList<platform::ViewController*> KAVGiftStarViewController::appearanceChildren() const {
  return KAVHttpViewController::appearanceChildren();
}

void KAVGiftStarViewController::rightButtonItemClicked() {
  QPointer<KAVGiftStarViewController> self(this);
  sheet_ = RankingUi::showPeriodSheet({QString::fromUtf8("本周"), QString::fromUtf8("上周")},
                                      index_, 120, [self](int period) {
                                        if (self) self->choosePeriod(period);
                                      });
}

void KAVGiftStarViewController::choosePeriod(int period) {
  if (period < 0 || period > 1) return;
  index_ = period;
  if (sheet_) sheet_->done();
  if (thisWVC_) thisWVC_->setVisible(period == 0);
  if (lastWVC_) lastWVC_->setVisible(period == 1);
}
