#include "hall/KAVWebViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

#include "core/AppLinks.h"
#include "core/model/StringCommon.h"
#include "core/widgets/UserMessages.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "hall/WebPageLinks.h"
#include "platform/WebView.h"
#include "room/RoomEntry.h"

KAVWebViewController::KAVWebViewController(QWidget* parent) : BaseViewController(parent) {
  setObjectName("KAVWebViewController");
}

KAVWebViewController::~KAVWebViewController() { hideOverlay(); }

void KAVWebViewController::setWebTitle(const QString& title) {
  webTitle_ = title;
  if (titleLabel_) titleLabel_->setText(title);
}

void KAVWebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  wvContainer_ = new platform::WebView(this);
  wvContainer_->setObjectName("wvContainer");
  wvContainer_->setGeometry(rect());
  initTitle();
  loadUrl();
}

void KAVWebViewController::resizeEvent(QResizeEvent* event) {
  BaseViewController::resizeEvent(event);
  if (wvContainer_) wvContainer_->setGeometry(rect());
}

void KAVWebViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  HallUi::tintBar(this);
}

void KAVWebViewController::initTitle() {
  titleLabel_ = HallUi::titleLabel(webTitle_, 120, 20, 20);
  navigationItem()->setTitleView(titleLabel_);
  QPushButton* back = HallUi::barButton("kav_main_back", "backButton");
  connect(back, &QPushButton::clicked, this, [this] { goBack(); });
  navigationItem()->setLeftItem(back);
}

void KAVWebViewController::loadUrl() {
  ++loadCount_;
  if (!wvContainer_) return;  // the view loads the page when it loads
  QPointer<KAVWebViewController> self(this);
  wvContainer_->setNavigationVeto([self](const QUrl& url, platform::WebView::NavigationKind) {
    return self ? self->shouldStartLoad(url) : false;
  });
  wvContainer_->setDidFinishLoad([self] {
    if (self) self->webViewDidFinishLoad();
  });
  wvContainer_->setDidFailLoad([self](const QString& error) {
    if (self) self->webViewDidFailLoad(error);
  });
  failureShown_ = false;
  loadedAddress_ = WebPageLinks::pageAddress(webUrl_);
  qInfo().noquote() << "==> web page" << loadedAddress_;
  if (!overlayUp_) {
    UserMessages::current().showLoading(this);
    overlayUp_ = true;
  }
  wvContainer_->loadURL(QUrl(loadedAddress_));
}

void KAVWebViewController::hideOverlay() {
  if (!overlayUp_) return;
  overlayUp_ = false;
  UserMessages::current().hideLoading(this);
}

void KAVWebViewController::webViewDidFinishLoad() {
  pageShown_ = true;
  hideOverlay();
  if (failureShown_ || !webTitle_.isEmpty() || !wvContainer_) return;
  QPointer<KAVWebViewController> self(this);
  wvContainer_->evaluateScript("document.title", [self](const QVariant& title) {
    if (self && self->titleLabel_ && self->webTitle_.isEmpty())
      self->titleLabel_->setText(title.toString());
  });
}

void KAVWebViewController::webViewDidFailLoad(const QString& error) {
  qWarning().noquote() << "==> web page failed:" << error;
  if (!overlayUp_) return;
  // The overlay would cover the page area for good.
  hideOverlay();
  UserMessages::current().showToast(QString::fromUtf8("网页加载失败"), this);
  failureShown_ = true;
  WebPageLinks::showLoadFailure(wvContainer_, QString::fromUtf8("网页加载失败"));
}

bool KAVWebViewController::shouldStartLoad(const QUrl& url) {
  const QString last = WebPageLinks::lastComponent(url);
  bool loads = true;
  if (last == WebPageLinks::kOnRecharge) {
    loads = false;
    if (HallUi::viewerIsGuest())
      HallUi::presentLogin(this);
    else if (AppLinks::table().openRecharge)
      AppLinks::table().openRecharge(this);
  } else if (last == WebPageLinks::kOnLogin) {
    loads = false;
    HallUi::presentLogin(this);
  } else if (StringCommon::isPureInt(last)) {
    loads = false;
    if (HallValues::integer(isEmcee_) == 1) {
      RoomEntry::showRefusal(QString::fromUtf8(HallValues::kHallRefusal));
    } else if (WebPageLinks::componentBeforeLast(url) == WebPageLinks::kOnEnterRoom) {
      RoomEntry::Target target;
      target.roomId = last.trimmed();
      RoomEntry::fillRoomState(target);
      RoomEntry::pushRoomScreen(this);
    }
  }
  // A refused first load would leave the overlay over the page for good.
  if (!loads && !pageShown_ && url.path() == QUrl(loadedAddress_).path()) hideOverlay();
  return loads;
}

void KAVWebViewController::goBack() { HallUi::closeScreen(this); }
