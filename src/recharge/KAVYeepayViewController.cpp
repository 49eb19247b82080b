#include "recharge/KAVYeepayViewController.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

KAVYeepayViewController::KAVYeepayViewController(QWidget* parent)
    : KAVOrderSummaryViewController(U("易宝充值"), parent) {
  setObjectName("KAVYeepayViewController");
}

QString KAVYeepayViewController::yeepayAddress() const {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const qint64 uid = Value::longLongValue(record.value("uid"));
  const QVariant session = record.value("sessionId");
  const QString sessionId =
      Value::isString(session) ? session.toString() : Value::describe(session);
  const QString fee = QString::number(RechargeUi::yuanOf(kavMoneyNumString_));
  // The parameters as the builder joins them, then each value percent-encoded so that a session
  // id (or anything else) carrying "&", "=" or "#" cannot add or cut a parameter.
  const QString raw = HixProtocolHelper::ParamForYeepayWithUidTotalFeeRoomIdSessionId(
      uid, fee, QString(), QString());
  QStringList parts;
  for (const QString& pair : raw.split('&')) {
    const int eq = pair.indexOf('=');
    const QString key = pair.left(eq);
    QString value = pair.mid(eq + 1);
    if (key == "sessionId") value = sessionId;
    parts.append(key + "=" + QString::fromLatin1(QUrl::toPercentEncoding(value)));
  }
  return HixProtocolHelper::getYeepayUrl() + "&" + parts.join('&');
}

void KAVYeepayViewController::payButtonClicked() { doPay(yeepayAddress()); }

void KAVYeepayViewController::doPay(const QString& address) {
  if (!mWebView_) {
    mWebView_ = new platform::WebView(this);
    mWebView_->setObjectName("mWebView");
    QPointer<KAVYeepayViewController> self(this);
    mWebView_->setNavigationVeto([self](const QUrl& url, auto) {
      return self ? self->shouldStartLoadWithRequest(url) : false;
    });
    auto hideOverlay = [self] {
      if (self) self->hideOverlay();
    };
    mWebView_->setDidFinishLoad(hideOverlay);
    mWebView_->setDidFailLoad([self, hideOverlay](const QString& error) {
      qWarning().noquote() << "==> the Yeepay page did not load:" << error;
      const bool wasShown = self && self->overlayShown_;
      hideOverlay();
      if (!wasShown) return;
      self->showToast(U("页面加载失败，请稍后再试"));
      // Our own short message in the page area, never the engine's error page; on the next
      // turn, not from inside the engine's own report of the failure.
      QPointer<platform::WebView> view = self->mWebView_;
      QTimer::singleShot(0, self, [view] {
        if (view)
          view->loadHTMLString(RechargeUi::loadFailurePage(U("页面加载失败，请稍后再试")),
                               QDir::tempPath());
      });
    });
  }
  mWebView_->setGeometry(rect());
  mWebView_->show();
  mWebView_->raise();
  mWebView_->loadURL(QUrl(address));
  if (!overlayShown_) {
    overlayShown_ = true;
    UserMessages::current().showLoading(nullptr);
  }
}

KAVYeepayViewController::~KAVYeepayViewController() { hideOverlay(); }

void KAVYeepayViewController::hideOverlay() {
  if (!overlayShown_) return;
  overlayShown_ = false;
  UserMessages::current().hideLoading(nullptr);
}

void KAVYeepayViewController::viewWillDisappear(bool animated) {
  // The overlay lives on the main window: leaving mid-load must not leave it there.
  hideOverlay();
  KAVOrderSummaryViewController::viewWillDisappear(animated);
}

bool KAVYeepayViewController::shouldStartLoadWithRequest(const QUrl& url) {
  // The last path component, a trailing "/" not counting (".../returnHome/" is that page too).
  const QStringList parts = url.path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts);
  const QString last = parts.isEmpty() ? QString() : QUrl::fromPercentEncoding(parts.last().toUtf8());
  if (last != "returnHome") return true;
  GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
  hideOverlay();
  dismissViewController(true);
  return false;
}
