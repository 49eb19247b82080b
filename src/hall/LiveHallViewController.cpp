#include "hall/LiveHallViewController.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <utility>

#include "account/KAVQQLoginViewController.h"
#include "account/KAVRegisterFloatView.h"
#include "account/KAVSettingViewController.h"
#include "account/LoginViewController.h"
#include "core/AppLinks.h"
#include "core/api/AppNetwork.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "hall/HallTabs.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/KAVSearchAnchorViewController.h"
#include "hall/Notifications.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "core/widgets/SlideView.h"

namespace {

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

QSize screenSize() { return platform::DeviceProfile::current().screenSize; }

QPushButton* barButton(const QString& imageName, const QString& objectName) {
  auto* button = new QPushButton();
  button->setObjectName(objectName);
  button->setFixedSize(30, 30);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(imageName))));
  button->setIconSize(QSize(26, 26));
  button->setStyleSheet(
      "QPushButton { border: none; background: transparent; }"
      " QPushButton:pressed { background: rgba(255, 255, 255, 40); border-radius: 4px; }");
  return button;
}

QPointer<LiveHallViewController>& currentHall() {
  static QPointer<LiveHallViewController> hall;
  return hall;
}

platform::DrawerController* drawerOf(platform::ViewController* screen) {
  for (platform::ViewController* vc = screen; vc; vc = vc->parentViewController())
    if (auto* drawer = qobject_cast<platform::DrawerController*>(vc)) return drawer;
  return nullptr;
}

}  // namespace

// The "more" menu: three rows of an icon and a title on a dark, translucent panel.
class HallMoreMenu : public QWidget {
 public:
  static constexpr int kRowHeight = 60;

  HallMoreMenu(LiveHallViewController* hall, const QStringList& titles, const QStringList& images,
               QWidget* parent)
      : QWidget(parent), hall_(hall), titles_(titles) {
    setObjectName("tableView");
    setProperty("tag", 100);
    setCursor(Qt::PointingHandCursor);
    for (const QString& name : images) images_.append(platform::imageNamed(name));
  }
  int rowAt(const QPoint& p) const { return p.y() / kRowHeight; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 204));
    // The rows keep their size while the panel grows out of the corner.
    const double scale = width() / 175.0;
    p.scale(scale, scale);
    QFont f = p.font();
    f.setPixelSize(18);
    p.setFont(f);
    for (int row = 0; row < titles_.size(); ++row) {
      const int y = row * kRowHeight;
      if (row < images_.size() && !images_[row].isNull())
        p.drawImage(QRectF(20, y + 15, 30, 30), images_[row]);
      p.setPen(Qt::white);
      p.drawText(QRectF(65, y + 15, 220, 30), Qt::AlignLeft | Qt::AlignVCenter, titles_[row]);
    }
  }
  // The press is the menu's: left to the backdrop behind it, it would close the menu before the
  // release could choose a row.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int row = rowAt(event->position().toPoint() * 175.0 / qMax(1, width()));
    if (row >= 0 && row < titles_.size()) hall_->didSelectMenuRow(row);
  }

 private:
  LiveHallViewController* hall_;
  QStringList titles_;
  QList<QImage> images_;
};

namespace {

// The clear backdrop under the menu: every tap on it closes the menu.
class LayerView : public QWidget {
 public:
  LayerView(LiveHallViewController* hall, QWidget* parent) : QWidget(parent), hall_(hall) {
    setObjectName("layerView");
    setProperty("tag", 200);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { hall_->layerViewTapClicked(); }

 private:
  LiveHallViewController* hall_;
};

}  // namespace

void LiveHallViewController::registerHallScreens() {
  using platform::ScreenFactory;
  auto page = [](const char* identifier, ScreenFactory::ScreenCreator make) {
    if (!ScreenFactory::hasScreen("LiveHall", identifier))
      ScreenFactory::registerScreen("LiveHall", identifier, std::move(make));
  };
  page("All", [] { return new AllViewController(); });
  page("Popularity", [] { return new PopularityViewController(); });
  page("Star", [] { return new NewStarViewController(); });
  page("Attention", [] { return new AttentionViewController(); });
  if (!ScreenFactory::hasNib("KAVSearchAnchorViewController"))
    ScreenFactory::registerNibScreen("KAVSearchAnchorViewController",
                                     [] { return new KAVSearchAnchorViewController(); });
  // The hall's own screens replace whatever stood in for them.
  auto real = [](const char* nib, ScreenFactory::ScreenCreator make) {
    ScreenFactory::registerNibScreen(nib, std::move(make));
  };
  real("KAVDailyAttendanceViewController", [] { return new KAVDailyAttendanceViewController(); });
  real("KAVNewMissonViewController", [] { return new KAVNewMissonViewController(); });
}

LiveHallViewController* LiveHallViewController::liveHall() { return currentHall(); }

LiveHallViewController::LiveHallViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("LiveHallViewController");
  setTitle(QString::fromUtf8("直播大厅"));
  registerHallScreens();
  currentHall() = this;
  automaticLogin_ = new AutomaticLogin(this);
  // Observed from the start: the launch push may be posted before the hall's view has loaded.
  center().addObserver(
      this, HallNotifications::kRemoteNotificationFirst,
      [this](const platform::Notification& n) { receivedRomoteNotification(n.object.toMap()); });
}

LiveHallViewController::~LiveHallViewController() {
  center().removeObserver(this);
  if (refreshAnchorTime_) platform::Scheduler::current().cancel(refreshAnchorTime_);
  delete loginVC_.data();
  // Pages never shown were never adopted by the tab view.
  for (platform::ViewController* page :
       {static_cast<platform::ViewController*>(allVC_.data()),
        static_cast<platform::ViewController*>(popularityVC_.data()),
        static_cast<platform::ViewController*>(starVC_.data()),
        static_cast<platform::ViewController*>(attentionVC_.data())})
    if (page && !page->parent()) delete page;
}

void LiveHallViewController::viewDidLoad() {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  // Instantiated now, loaded when their tab first shows.
  using platform::ScreenFactory;
  allVC_ = qobject_cast<AllViewController*>(ScreenFactory::instantiate("LiveHall", "All"));
  popularityVC_ =
      qobject_cast<PopularityViewController*>(ScreenFactory::instantiate("LiveHall", "Popularity"));
  starVC_ = qobject_cast<NewStarViewController*>(ScreenFactory::instantiate("LiveHall", "Star"));
  attentionVC_ =
      qobject_cast<AttentionViewController*>(ScreenFactory::instantiate("LiveHall", "Attention"));

  contentView_ = new ZvFixTabedSlideView(this);
  contentView_->setObjectName("contentView");
  contentView_->setDelegate(this);

  initTitle();
  initTableView();
  initSlideViews();
  addRegisterFloatView();
  customAlertView_.setAlertDelegate(this);
  KAVMainListViewController::viewDidLoad();
  QResizeEvent laidOut(size(), size());
  resizeEvent(&laidOut);

  // The account's start-up: the automatic login and the version check, whose answer hands the
  // launch push on. The mount and badge catalogues and the task state belong to subsystems the
  // hall reaches through the table of links.
  automaticLogin_->senderRemote = [this] { senderRemote(); };
  automaticLogin_->checkAndDownloadMount = [] {
    if (AppLinks::table().checkAndDownloadMount) AppLinks::table().checkAndDownloadMount();
  };
  automaticLogin_->checkAndDownloadUserBadge = [] {
    if (AppLinks::table().checkAndDownloadUserBadge) AppLinks::table().checkAndDownloadUserBadge();
  };
  automaticLogin_->requestAllTaskState = [] {
    if (AppLinks::table().requestAllTaskState) AppLinks::table().requestAllTaskState();
  };
  addAllTaskView();
  automaticLogin_->startUp();
  // The hall's older path carries the automatic login alone: while it is out, an ask refused
  // for the stored session may yet be answered by it.
  if (NetRequestState() == kRequestRunning) automaticLoginStarted();
  center().addObserver(this, HallNotifications::kAutomaticLoginRefresh,
                       [this](const platform::Notification&) { automaticLoginSucceeded(); });
  requestAllTaskState();

  center().addObserver(this, HallNotifications::kGoLogin,
                       [this](const platform::Notification&) { loadOrdinaryLogin(); });
  center().addObserver(this, HallNotifications::kGoQQLogin,
                       [this](const platform::Notification&) { loadQQLogin(); });
  center().addObserver(this, HallNotifications::kGoWeChatLogin,
                       [this](const platform::Notification&) { loadWeChatLogin(); });
  center().addObserver(this, HallNotifications::kShowRegisterBottom,
                       [this](const platform::Notification&) { showRegisterFloatView(); });
  center().addObserver(this, HallNotifications::kInitLiveHall,
                       [this](const platform::Notification&) { initLiveHall(); });
  // A login or registration gives a new task button for the new user.
  center().addObserver(
      this, HallNotifications::kLoginRefreshDailyTaskState,
      [this](const platform::Notification&) { loginRefreshDailyTaskStateNotification(); });
  center().addObserver(
      this, HallNotifications::kRefreshAllTaskStateFromRegisterVC,
      [this](const platform::Notification&) { loginRefreshDailyTaskStateNotification(); });
}

void LiveHallViewController::initTitle() {
  auto* title = new platform::Label(QString::fromUtf8("直播大厅"));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  // Wide enough for the whole title at 20 points.
  title->setFixedSize(qMax(60, title->sizeHint().width() + 4),
                      qMax(20, title->sizeHint().height()));
  navigationItem()->setTitleView(title);
  customNavgationRightItem();
  leftButton_ = barButton("kav_main_drawer", "leftButton");
  connect(leftButton_, &QPushButton::clicked, this, [this] { leftDrawerButtonPress(); });
  navigationItem()->setLeftItem(leftButton_);
  QPointer<LiveHallViewController> self(this);
  refreshAnchorTime_ = platform::Scheduler::current().repeat(this, kRefreshIntervalMs, [self] {
    if (self) self->refreshAnchorVideo();
  });
}

void LiveHallViewController::customNavgationRightItem() {
  auto* items = new QWidget();
  items->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(items);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  searchButton_ = barButton("kav_main_search", "searchButton");
  moreBtn_ = barButton("kav_main_more", "moreBtn");
  row->addWidget(searchButton_);
  row->addWidget(moreBtn_);  // "more" outermost
  items->setFixedSize(68, 30);
  connect(searchButton_, &QPushButton::clicked, this, [this] { gotoSearch(); });
  connect(moreBtn_, &QPushButton::clicked, this, [this] { gotoMore(); });
  navigationItem()->setRightItem(items);
}

void LiveHallViewController::initTableView() {
  array_ = {QString::fromUtf8("每日签到"), QString::fromUtf8("新手任务"),
            QString::fromUtf8("设置")};
  imgArray_ = {"kav_main_sign in", "kav_main_new misson", "kav_main_setting"};
  layerView_ = new LayerView(this, this);
  tableView_ = new HallMoreMenu(this, array_, imgArray_, layerView_);
  tableView_->setGeometry(menuRectCorner(0.05));
  layerView_->hide();
  tableView_->hide();
}

void LiveHallViewController::initSlideViews() {
  contentView_->setBaseViewController(this);
  contentView_->setAutoFillBackground(true);
  QPalette pal = contentView_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  contentView_->setPalette(pal);
  contentView_->setTabItemNormalColor(QColor(88, 88, 88));
  contentView_->setTabItemSelectedColor(QColor(255, 89, 85));
  contentView_->setTabbarTrackColor(QColor(255, 89, 85));
  QList<ZvFixTabedbarItem> items;
  for (const char* t : {"全部", "人气", "新秀", "关注"})
    items.append(ZvFixTabedbarItem::itemWithTitleImageSelectedImage(QString::fromUtf8(t), QImage(),
                                                                    QImage()));
  contentView_->setTabbarItems(items);
  contentView_->buildTabbar();
  contentView_->setSelectedIndex(0);
}

void LiveHallViewController::addRegisterFloatView() {
  if (platform::ScreenFactory::hasNib("KAVRegisterFloatView")) {
    registerFloatView_ = platform::ScreenFactory::viewFromNib("KAVRegisterFloatView");
    if (registerFloatView_) registerFloatView_->setParent(this);
  } else {
    auto* bar = new KAVRegisterFloatView(this);
    bar->initInstance();
    registerFloatView_ = bar;
  }
}

void LiveHallViewController::showRegisterFloatView() {
  if (registerFloatView_) {
    registerFloatView_->show();
    registerFloatView_->raise();
  }
  placeTaskView();
}

void LiveHallViewController::hideRegisterFloatView() {
  if (registerFloatView_) registerFloatView_->hide();
  placeTaskView();
}

void LiveHallViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (contentView_) contentView_->setGeometry(rect());
  if (layerView_) layerView_->setGeometry(0, 0, width(), height() + 20);
  // An open menu stays under the more button (one still growing reads its place as it goes).
  if (tableView_ && menuVisible() && moreBtn_ && moreBtn_->isEnabled())
    tableView_->setGeometry(menuRectShown());
  if (registerFloatView_)
    registerFloatView_->setGeometry(0, height() - registerFloatView_->height(), width(),
                                    registerFloatView_->height());
  placeTaskView();
}

void LiveHallViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
  userInfo_ = GlobalData::sharedInstance()->getUserInfo();
  userid_ = userInfo_.value("uid");
  if (userid_.isValid())
    hideRegisterFloatView();
  else
    showRegisterFloatView();
  requestYearFestivalTaskData();
  if (!AppNetwork::hasNetwork())
    UserMessages::current().showAlert(QString::fromUtf8("网络不稳定"),
                                      QString::fromUtf8("连接服务器超时，请检查您的网络是否可用"),
                                      {QString::fromUtf8("确定")});
  // The gift catalogue is checked a second after each appearance.
  platform::Scheduler::current().after(this, 1000, [this] { checkGiftCatalogue(); });
}

void LiveHallViewController::checkGiftCatalogue() {
  // Asked with a stored session the service has forgotten, the check's refusal would ask the
  // viewer to log in while the automatic login is mending it: it waits for the login.
  if (automaticLoginOut_) {
    giftCheckAfterLogin_ = true;
    return;
  }
  if (AppLinks::table().checkAndDownloadGift) AppLinks::table().checkAndDownloadGift();
}

QList<platform::ViewController*> LiveHallViewController::appearanceChildren() const {
  const QList<platform::ViewController*> list = KAVMainListViewController::appearanceChildren();
  return contentView_ ? contentView_->slideView()->withShownPage(list) : list;
}

// ---- the tabs -----------------------------------------------------------------------------------

qint64 LiveHallViewController::numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) { return 4; }

platform::ViewController* LiveHallViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  switch (index) {
    case 0:
      return allVC_;
    case 1:
      return popularityVC_;
    case 2:
      return starVC_;
    case 3:
      return attentionVC_;
    default:
      return nullptr;
  }
}

void LiveHallViewController::refreshAnchorVideo() {
  center().post(HallNotifications::kRefreshAnchorRanking);
}

void LiveHallViewController::receivedRomoteNotification(const QVariantMap& payload) {
  remoteNotificationDict_ = payload;
}

void LiveHallViewController::senderRemote() {
  if (remoteNotificationDict_.isEmpty() || !allVC_) return;
  const QVariantMap payload = remoteNotificationDict_;
  remoteNotificationDict_.clear();  // acted on once
  allVC_->receivedRomoteNotification(payload);
}

// ---- navigation items and the menu
// ---------------------------------------------------------------

void LiveHallViewController::gotoSearch() {
  tableViewDisappear();
  platform::ViewController* search =
      platform::ScreenFactory::screenFromNib("KAVSearchAnchorViewController");
  if (!search) return;
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(search, true);
  else
    delete search;
}

bool LiveHallViewController::menuVisible() const { return tableView_ && !tableView_->isHidden(); }

QWidget* LiveHallViewController::menuView() const { return tableView_; }

QRect LiveHallViewController::menuRectShown() const {
  const int longer = platform::DeviceProfile::current().longerSide();
  const bool phone = platform::DeviceProfile::current().isPhone();
  int centreX = 223;
  if (phone && longer == 736)
    centreX = 313;
  else if (phone && longer == 667)
    centreX = 278;
  // Under the more button, which keeps to the window's right edge as the window grows.
  return QRect(centreX - 175 / 2 + widthPastPhone(), 90 - 90, 175, 180);
}

int LiveHallViewController::widthPastPhone() const {
  return qMax(0, width() - screenSize().width());
}

QRect LiveHallViewController::menuRectCorner(double scale) const {
  const int w = qMax(1, int(175 * scale));
  const int h = qMax(1, int(180 * scale));
  const QPoint centre(screenSize().width() - 10 + widthPastPhone(), 0);
  return QRect(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

void LiveHallViewController::gotoMore() {
  const bool show = tableView_->isHidden();
  tableView_->setVisible(show);
  layerView_->setVisible(show);
  moreBtn_->setEnabled(false);
  if (show)
    tableViewAppear();
  else
    tableViewDisappear();
}

void LiveHallViewController::tableViewAppear() {
  layerView_->show();
  layerView_->raise();
  tableView_->show();
  const QRect from = menuRectCorner(0.05);
  QPointer<LiveHallViewController> self(this);
  platform::animate(
      tableView_, 1500, true,
      [self, from](double t) {
        if (!self) return;
        const QRect to = self->menuRectShown();  // the window may be resized meanwhile
        auto lerp = [t](int a, int b) { return int(a + (b - a) * t); };
        self->tableView_->setGeometry(lerp(from.x(), to.x()), lerp(from.y(), to.y()),
                                      lerp(from.width(), to.width()),
                                      lerp(from.height(), to.height()));
      },
      [self] {
        if (self) self->moreBtn_->setEnabled(true);
      });
}

void LiveHallViewController::tableViewDisappear() {
  if (tableView_->isHidden() && layerView_->isHidden()) {
    moreBtn_->setEnabled(true);
    return;
  }
  // The menu shrinks to half towards the corner while it fades; it is gone at once.
  tableView_->setGeometry(menuRectCorner(0.5));
  tableView_->hide();
  layerView_->hide();
  moreBtn_->setEnabled(true);
}

void LiveHallViewController::layerViewTapClicked() { tableViewDisappear(); }

void LiveHallViewController::leftDrawerButtonPress() {
  if (menuVisible()) {
    tableViewDisappear();
    return;
  }
  if (platform::DrawerController* drawer = drawerOf(this))
    drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
}

void LiveHallViewController::didSelectMenuRow(int row) {
  tableViewDisappear();
  if (row == 0) {
    if (customAlertView_.showLoginAlertViewWithTag(0)) return;
    pushFromNib("KAVDailyAttendanceViewController");
  } else if (row == 1) {
    if (customAlertView_.showLoginAlertViewWithTag(0)) return;
    // The missions screen tells the hall when a reward was claimed (its delegate).
    platform::ViewController* screen =
        platform::ScreenFactory::screenFromNib("KAVNewMissonViewController");
    if (auto* missions = qobject_cast<KAVNewMissonViewController*>(screen))
      missions->setDelegate(this);
    if (!screen) return;
    if (platform::NavigationController* nav = navigationController())
      nav->pushViewController(screen, true);
    else
      delete screen;
  } else {
    if (platform::ScreenFactory::hasNib("KAVSettingViewController"))
      pushFromNib("KAVSettingViewController");
    else if (platform::NavigationController* nav = navigationController())
      nav->pushViewController(new KAVSettingViewController(), true);
  }
}

void LiveHallViewController::pushFromNib(const QString& nibName) {
  platform::ViewController* screen = platform::ScreenFactory::screenFromNib(nibName);
  if (!screen) return;
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(screen, true);
  else
    delete screen;
}

void LiveHallViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag != 0) return;
  if (buttonIndex == 1)
    loadLogin();
  else
    GlobalData::sharedInstance()->clearUserInfo();
}

// ---- login entries ------------------------------------------------------------------------------

void LiveHallViewController::presentLogin(platform::ViewController* screen) {
  if (!screen) return;
  presentViewController(new platform::NavigationController(screen), true);
}

void LiveHallViewController::loadLogin() {
  QPointer<LiveHallViewController> self(this);
  platform::Scheduler::current().nextTurn(this, [self] {
    if (!self) return;
    platform::ViewController* screen =
        platform::ScreenFactory::screenFromNib("LoginViewController");
    if (auto* login = dynamic_cast<LoginViewController*>(screen))
      login->setIsChooseSVREnabled(false);
    self->presentLogin(screen);
  });
}

void LiveHallViewController::loadOrdinaryLogin() {
  platform::ViewController* screen = platform::ScreenFactory::screenFromNib("LoginViewController");
  if (auto* login = dynamic_cast<LoginViewController*>(screen)) login->setIsChooseSVREnabled(true);
  presentLogin(screen);
}

void LiveHallViewController::loadQQLogin() {
  auto* qq = new KAVQQLoginViewController();
  qq->setFloatQQtype(1);
  presentLogin(qq);
}

void LiveHallViewController::loadWeChatLogin() {
  // The WeChat login tool finishes the login with this hidden screen as its delegate; the
  // result reaches the hall through the login notifications.
  delete loginVC_.data();
  loginVC_ = new LoginViewController();
  loginVC_->weixinBtnClick();
}

void LiveHallViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  automaticLogin_->didFinishLoadingData(data);
  automaticLoginEnded();
}

void LiveHallViewController::didFailWithError(const QString& error) {
  KAVMainListViewController::didFailWithError(error);
  automaticLoginEnded();
}

void LiveHallViewController::automaticLoginStarted() {
  automaticLoginOut_ = true;
  forEachTab([](HallListViewController* tab) { tab->automaticLoginStarted(); });
}

void LiveHallViewController::automaticLoginSucceeded() {
  ++automaticLogins_;
  // Asked again with the new session; what becomes of those asks is told by their replies.
  for (auto& [acid, held] : std::exchange(heldRefusals_, {})) held.askAgain();
}

void LiveHallViewController::automaticLoginEnded() {
  automaticLoginOut_ = false;
  // Not answered by a login: the refusals stand and the viewer is told of them now.
  for (const auto& [acid, held] : std::exchange(heldRefusals_, {})) showToast(held.message);
  forEachTab([](HallListViewController* tab) { tab->automaticLoginEnded(); });
  if (std::exchange(giftCheckAfterLogin_, false)) checkGiftCatalogue();
}

void LiveHallViewController::forEachTab(
    const std::function<void(HallListViewController*)>& f) const {
  for (HallListViewController* tab : {static_cast<HallListViewController*>(allVC_.data()),
                                      static_cast<HallListViewController*>(popularityVC_.data()),
                                      static_cast<HallListViewController*>(starVC_.data()),
                                      static_cast<HallListViewController*>(attentionVC_.data())})
    if (tab) f(tab);
}
