/*
 * Two screens for the mall: a web page for each mall section, and a tabbed container that holds
 * two of them. The container builds its pages and the tab slide view on viewWillAppear whenever
 * tabSlideView_ is null, and drops them on viewWillDisappear, so each appearance starts from newly
 * loaded pages. The slide view asks the container, as its delegate, for the tab count and for the
 * page at each index. Each page loads its address in viewDidLoad under a loading overlay. It
 * vetoes recharge and login links and handles them in the app instead.
 */
#include "hall/KAVMallViewController.h"

#include <QDebug>
#include <QPushButton>

#include "core/AppLinks.h"
#include "core/widgets/SlideView.h"
#include "core/widgets/UserMessages.h"
#include "hall/HallUi.h"
#include "hall/WebPageLinks.h"
#include "platform/DrawerController.h"
#include "platform/NavigationController.h"
#include "platform/WebView.h"

// ---- KAVMallWebViewController -------------------------------------------------------------------

KAVMallWebViewController::KAVMallWebViewController(QWidget* parent) : BaseViewController(parent) {
  setObjectName("KAVMallWebViewController");
}

KAVMallWebViewController::~KAVMallWebViewController() { hideOverlay(); }

void KAVMallWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  customAlertView_.setAlertDelegate(this);
  mallWebView_ = new platform::WebView(this);
  mallWebView_->setObjectName("mallWebView");
  mallWebView_->setGeometry(rect());
  // The web view callbacks hold a QPointer, so a callback that arrives after the controller is
  // gone does nothing, and the navigation veto then refuses the load.
  QPointer<KAVMallWebViewController> self(this);
  mallWebView_->setNavigationVeto([self](const QUrl& url, platform::WebView::NavigationKind) {
    return self ? self->shouldStartLoad(url) : false;
  });
  mallWebView_->setDidFinishLoad([self] {
    if (self) self->hideOverlay();
  });
  mallWebView_->setDidFailLoad([self](const QString& error) {
    qWarning().noquote() << "==> mall page failed:" << error;
    // The toast and failure page appear only while the overlay is still up, so a failure reported
    // after the page already finished stays silent.
    if (self && self->overlayUp_) {
      self->hideOverlay();
      UserMessages::current().showToast(QString::fromUtf8("网页加载失败"), self);
      WebPageLinks::showLoadFailure(self->mallWebView_, QString::fromUtf8("网页加载失败"));
    }
  });
  loadedAddress_ = WebPageLinks::mallAddress(type_);
  // An unknown type gives an empty address: it only logs a warning, shows no overlay, and leaves
  // the web view blank.
  if (loadedAddress_.isEmpty()) {
    qWarning().noquote() << "!!! error type of mall";
    return;
  }
  UserMessages::current().showLoading(mallWebView_);
  // Set right after showLoading so that hideOverlay pairs exactly one hideLoading with it.
  overlayUp_ = true;
  mallWebView_->loadURL(QUrl(loadedAddress_));
}

void KAVMallWebViewController::resizeEvent(QResizeEvent* event) {
  BaseViewController::resizeEvent(event);
  if (mallWebView_) mallWebView_->setGeometry(rect());
}

void KAVMallWebViewController::hideOverlay() {
  // Guarded, so the finish, failure and destructor paths can all call it and only the first one
  // hides the indicator.
  if (!overlayUp_) return;
  overlayUp_ = false;
  if (mallWebView_) UserMessages::current().hideLoading(mallWebView_);
}

// Walks up the parent chain to the nearest mall container; a page not inside one presents from
// itself.
platform::ViewController* KAVMallWebViewController::presenter() {
  // The mall lets go of its pages when a screen covers it: what covers it is the mall's own.
  for (platform::ViewController* vc = parentViewController(); vc; vc = vc->parentViewController())
    if (auto* mall = qobject_cast<KAVMallViewController*>(vc)) return mall;
  return this;
}

// Returning false cancels the navigation. Both special links are always cancelled, and every other
// link loads.
bool KAVMallWebViewController::shouldStartLoad(const QUrl& url) {
  const QString last = WebPageLinks::lastComponent(url);
  if (last == WebPageLinks::kOnRecharge) {
    // When the login alert is shown (true), the recharge screen is not opened; otherwise it opens
    // only if the app set an openRecharge handler.
    if (customAlertView_.showLoginAlertViewWithTag(0)) return false;
    if (AppLinks::table().openRecharge) AppLinks::table().openRecharge(presenter());
    return false;
  }
  if (last == WebPageLinks::kOnLogin) {
    customAlertView_.showLoginAlertViewWithTag(0);  // a signed-in user sees nothing
    return false;
  }
  return true;
}

void KAVMallWebViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Only button 1 of the tag 0 alert opens login; any other button just dismisses it.
  if (tag == 0 && buttonIndex == 1) loadLogin();
}

void KAVMallWebViewController::loadLogin() { HallUi::presentLogin(presenter()); }

// ---- KAVMallViewController ----------------------------------------------------------------------

KAVMallViewController::KAVMallViewController(QWidget* parent) : BaseViewController(parent) {
  setObjectName("KAVMallViewController");
  setTitle(QString::fromUtf8("商城"));
}

// Also frees pages that were created but never shown, since no parent owns them.
KAVMallViewController::~KAVMallViewController() { drop(); }

void KAVMallViewController::viewDidLoad() { BaseViewController::viewDidLoad(); }

void KAVMallViewController::build() {
  navigationItem()->setTitleView(HallUi::titleLabel(QString::fromUtf8("商城"), 100, 34, 22, true));
  // A from_ of 1 gets a back button that pops; any other value gets the drawer button.
  if (from_ == 1) {
    QPushButton* back = HallUi::barButton("kav_main_back", "leftButton");
    connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
    navigationItem()->setLeftItem(back);
  } else {
    QPushButton* drawer = HallUi::barButton("kav_main_drawer", "leftButton");
    connect(drawer, &QPushButton::clicked, this, [this] { leftDrawerButtonPress(); });
    navigationItem()->setLeftItem(drawer);
  }
  initWebViewController();
  initTabSlideView();
}

void KAVMallViewController::drop() {
  // Pages the tab view never showed are not its children.
  for (KAVMallWebViewController* page :
       {vipWebViewController_.data(), carWebViewController_.data()})
    if (page && !page->parent()) delete page;
  // Hidden at once so it leaves the screen now, while deleteLater defers the actual deletion to
  // the event loop.
  if (tabSlideView_) {
    tabSlideView_->hide();
    tabSlideView_->deleteLater();
  }
  // Cleared by hand because deleteLater has not yet run: the QPointer would still be set, and the
  // next viewWillAppear would skip build.
  tabSlideView_ = nullptr;
  vipWebViewController_ = nullptr;
  carWebViewController_ = nullptr;
}

// Created without a parent. Type 0 is the VIP page and type 1 the mounts page, matching tab
// indices 0 and 1.
void KAVMallViewController::initWebViewController() {
  vipWebViewController_ = new KAVMallWebViewController();
  vipWebViewController_->setType(0);
  carWebViewController_ = new KAVMallWebViewController();
  carWebViewController_->setType(1);
}

void KAVMallViewController::initTabSlideView() {
  tabSlideView_ = new ZvFixTabedSlideView(this);
  tabSlideView_->setObjectName("tabSlideView");
  tabSlideView_->setDelegate(this);
  tabSlideView_->setBaseViewController(this);
  tabSlideView_->setTabItemNormalColor(QColor(88, 88, 88));
  tabSlideView_->setTabItemSelectedColor(QColor(255, 89, 85));
  tabSlideView_->setTabbarTrackColor(QColor(255, 89, 85));
  QList<ZvFixTabedbarItem> items;
  for (const char* t : {"VIP", "座驾"})
    items.append(ZvFixTabedbarItem::itemWithTitleImageSelectedImage(QString::fromUtf8(t), QImage(),
                                                                    QImage()));
  tabSlideView_->setTabbarItems(items);
  tabSlideView_->setGeometry(rect());
  // Items and geometry are set before buildTabbar, and index 0 is then selected so the VIP page
  // shows first.
  tabSlideView_->buildTabbar();
  tabSlideView_->setSelectedIndex(0);
  tabSlideView_->show();
}

void KAVMallViewController::resizeEvent(QResizeEvent* event) {
  BaseViewController::resizeEvent(event);
  if (tabSlideView_) tabSlideView_->setGeometry(rect());
}

void KAVMallViewController::viewWillAppear(bool animated) {
  // Built before the base call so that appearanceChildren already has a tab view to ask during it.
  if (!tabSlideView_) build();
  BaseViewController::viewWillAppear(animated);
  HallUi::tintBar(this);
}

void KAVMallViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // The mall lets go of its pages whenever it leaves the screen; the next appearance reloads.
  drop();
}

QList<platform::ViewController*> KAVMallViewController::appearanceChildren() const {
  const QList<platform::ViewController*> list = BaseViewController::appearanceChildren();
  // Adds the slide view's shown page to the base list; before build or after drop the base list is
  // returned unchanged.
  return tabSlideView_ ? tabSlideView_->slideView()->withShownPage(list) : list;
}

void KAVMallViewController::leftButtonItemClicked() {
  // Does nothing when the screen is not in a navigation stack.
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVMallViewController::leftDrawerButtonPress() {
  // Searches from this screen upward and toggles the first drawer found; with no drawer ancestor,
  // the press does nothing.
  for (platform::ViewController* vc = this; vc; vc = vc->parentViewController())
    if (auto* drawer = qobject_cast<platform::DrawerController*>(vc)) {
      drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
      return;
    }
}

// Fixed at two, matching the two tab items built in initTabSlideView.
qint64 KAVMallViewController::numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) { return 2; }

platform::ViewController* KAVMallViewController::zvFixTabedSlideViewControllerAt(
    ZvFixTabedSlideView*, qint64 index) {
  // Any index other than 0 or 1 yields null, which also happens after drop has cleared both
  // pointers.
  KAVMallWebViewController* page = index == 0   ? vipWebViewController_.data()
                                   : index == 1 ? carWebViewController_.data()
                                                : nullptr;
  if (page) {
    // Gives the page an opaque light grey background behind its web view.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, QColor(211, 211, 211));
    page->setPalette(pal);
  }
  return page;
}
