/*
 * Carries the request machinery shared by the service screens. The older path posts bytes through
 * a KAVURLConnection, whose delegate callbacks update netRequestState_ and the indicators.
 * readReplyInBackground lets a subclass have that reply parsed away from its own code while the
 * reply still passes through the base's reactions. The newer path posts envelopes through a fresh
 * JsonClient and ends in the requestOkAndTag or requestFailedTag hooks. One process-wide flag
 * keeps a single no-network alert up across all screens, and the rest sets up the red bar, its
 * title, its back item and focus handling on touch.
 */
#include "core/screens/KAVHttpViewController.h"

#include "core/api/ReplyCodes.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/api/AppNetwork.h"
#include "core/api/HandledReply.h"
#include "core/model/GlobalData.h"
#include "core/model/HexColor.h"
#include "core/api/HixProtocolHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/Background.h"
#include "platform/Value.h"
#include "platform/ValueRows.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/ValueText.h"

namespace {

// A function-local static gives every screen one shared flag, made on first use. It is true from
// the moment the alert is shown until the alert's only button (index 0) is tapped.
bool& noNetworkFlag() {
  static bool showing = false;
  return showing;
}

}  // namespace

KAVHttpViewController::KAVHttpViewController(QWidget* parent) : platform::ViewController(parent) {
  commonUrlConnection_ = new KAVURLConnection(this);
  commonUrlConnection_->setDelegate(this);
}

KAVHttpViewController::~KAVHttpViewController() {
  // The connection is a child and goes with the screen; it must not report to a half-destroyed one.
  commonUrlConnection_->setDelegate(nullptr);
}

bool KAVHttpViewController::noNetworkAlertShowing() { return noNetworkFlag(); }

void KAVHttpViewController::setNoNetworkAlertShowing(bool showing) { noNetworkFlag() = showing; }

// ---- older transport
// -----------------------------------------------------------------------------

void KAVHttpViewController::POSTDataWithHUD(const QString& url, const QByteArray& body, bool hud) {
  // An empty address sends nothing and leaves the state and the indicators as they were.
  if (url.isEmpty()) {
    qWarning().noquote() << "==> no server address for this request; nothing sent";
    return;
  }
  // With no network nothing is sent and the state stays as it was. A second call while the alert
  // is up adds no further alert.
  if (!AppNetwork::hasNetwork()) {
    if (!noNetworkFlag()) {
      noNetworkFlag() = true;
      QPointer<KAVHttpViewController> self(this);
      UserMessages::current().showAlert(QString::fromUtf8("网络不稳定"),
                                        QString::fromUtf8("连接服务器超时，请检查您的网络是否可用"),
                                        {QString::fromUtf8("确定")}, [self](int index) {
                                          // When the screen is gone the tap resets the flag
                                          // itself; otherwise no later screen could ever show the
                                          // alert again.
                                          if (self)
                                            self->alertViewClickedButtonAtIndex(index);
                                          else if (index == 0)
                                            noNetworkFlag() =
                                                false;  // re-armed even when the screen has gone
                                        });
    }
    return;
  }
  // A running request is cancelled so that the one connection carries one request. A sessionId
  // that is missing or not a string is sent as "default".
  if (commonUrlConnection_->isRunning()) commonUrlConnection_->cancel();
  const QVariant session = GlobalData::sharedInstance()->getUserInfo().value("sessionId");
  const QString sessionId = Value::isString(session) ? session.toString() : QString("default");
  commonUrlConnection_->POSTDataWithSessionId(url, body, sessionId);
  showIndicator(hud);
  netRequestState_ = kRequestRunning;
}

// Unlike POSTDataWithHUD, this neither checks for network nor reads the session; it always sends
// "default".
void KAVHttpViewController::GETWithHUD(const QString& url, bool hud) {
  if (url.isEmpty()) {
    qWarning().noquote() << "==> no server address for this request; nothing sent";
    return;
  }
  if (commonUrlConnection_->isRunning()) commonUrlConnection_->cancel();
  commonUrlConnection_->GETWithSessionId(url, QString("default"));
  showIndicator(hud);
  netRequestState_ = kRequestRunning;
}

void KAVHttpViewController::alertViewClickedButtonAtIndex(int buttonIndex) {
  if (buttonIndex == 0) noNetworkFlag() = false;
}

// Every finished reply hides both indicators and marks the state loaded, and a missing or empty
// one only gets a toast. Among the codes, only not-logged-in and session-expired react here, each
// with its own toast; subclasses handle the rest after calling this.
void KAVHttpViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  hideIndicator(true);
  netRequestState_ = kRequestLoaded;
  if (!data || data->isEmpty()) {
    showToast(QString::fromUtf8("数据请求失败"));
    return;
  }
  // A screen that reads its long replies itself has them handed over unparsed: its code is read
  // here without building the reply's lists of records (a check of the bytes, not a parse).
  const bool itsOwn =
      parsesLongRepliesItself() && data->size() > platform::kBackgroundParseThreshold;
  // The lighter read applies only when both conditions hold. A reply at or below
  // kBackgroundParseThreshold, or any reply for a screen that does not parse long replies itself,
  // is parsed in full.
  const QVariant reply =
      itsOwn ? Value::fromJsonWithRows(*data, nullptr, 1) : Value::fromJson(*data);
  const ReplyCodes::Kind kind = ReplyCodes::classify(ReplyCodes::replyCode(reply));
  if (kind == ReplyCodes::Kind::NotLoggedIn) {
    UserMessages::current().showToast(QString::fromUtf8("您还未登录，请登录再试"));
  } else if (kind == ReplyCodes::Kind::SessionExpired) {
    UserMessages::current().showToast(QString::fromUtf8("登录信息已失效，请重新登录"));
  }
}

namespace {
struct BackgroundReply {
  bool object = false;
  QVariantMap reply;  // without its "data"
  QVariant prepared;
};
}  // namespace

void KAVHttpViewController::readReplyInBackground(const std::optional<QByteArray>& data,
                                                  const char* what, ReplyPrepare prepare,
                                                  ReplyDone done, qsizetype rowsFrom) {
  const QByteArray whatText(what);
  // A missing or empty reply goes straight to the base's handling, which shows its toast, and done
  // gets nullopt with no parsing at all. The qualified call runs this class's didFinishLoadingData
  // rather than a subclass override, so a subclass calling this method from its override does not
  // recurse.
  if (!data || data->isEmpty()) {
    KAVHttpViewController::didFinishLoadingData(data);
    if (done) done(std::nullopt, QVariant());
    return;
  }
  if (data->size() > HandledReply::kGiveBackAfterBytes) HandledReply::giveBackWhenGone(this);
  QPointer<KAVHttpViewController> guard(this);
  const QByteArray bytes = *data;
  platform::parseJsonReply(
      this, bytes,
      [guard, bytes, whatText, done](const QVariant& value, bool ok) {
        // Posted for the next turn: by then the screen has made its rows and this reply's bytes
        // and tree are gone, unless the screen kept them.
        HandledReply::release(QVariant(), bytes.size());
        if (!guard) return;
        // A failed parse is read as a non-object, because read.object stays false. For an object
        // reply the base is given only a rebuilt document holding "code", so its own fromJson
        // stays cheap while still producing the session toasts.
        const BackgroundReply read = ok ? value.value<BackgroundReply>() : BackgroundReply();
        // The base reads the code alone: it gets just that, not the whole reply to parse again
        // on this thread. Bytes that are no object it reads itself (a long reply with a check,
        // not a parse: these screens parse their long replies themselves).
        if (read.object)
          guard->KAVHttpViewController::didFinishLoadingData(
              Value::toJson(QVariantMap{{"code", read.reply.value("code")}}, false));
        else
          guard->KAVHttpViewController::didFinishLoadingData(bytes);
        // The screen is checked again because the base's reaction runs before done, and done
        // should only run while the screen still exists.
        if (!guard) return;
        if (!read.object) {
          qWarning().noquote() << "==>" << whatText << "reply is not a JSON object";
          if (done) done(std::nullopt, QVariant());
          return;
        }
        if (done) done(read.reply, read.prepared);
      },
      [prepare](const QVariant& parsed) {
        // Runs in the parse step, which is off the main thread for a long reply. prepare sees the
        // whole object, "data" included, before "data" is removed.
        BackgroundReply read;
        read.object = Value::isDictionary(parsed);
        if (!read.object) return QVariant::fromValue(read);
        read.reply = parsed.toMap();
        if (prepare) read.prepared = prepare(read.reply);
        // The body stays behind: prepare took what the screen needs, and a long reply's tree is
        // freed on this thread rather than on the main one.
        read.reply.remove("data");
        return QVariant::fromValue(read);
      },
      rowsFrom);
}

// hideIndicator(false) removes only the overlay, so the network activity indicator is left as it
// was.
void KAVHttpViewController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> request failed:" << error;
  hideIndicator(false);
  netRequestState_ = kRequestFailed;
}

void KAVHttpViewController::connectionDidCancel() { hideIndicator(false); }

// ---- newer transport
// -----------------------------------------------------------------------------

JsonClient* KAVHttpViewController::getAfManager() { return new JsonClient(); }

void KAVHttpViewController::loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
    int acid, const QStringList& keys, const QVariantList& values, int tag,
    JsonClient::RowsFrom rowsFrom) {
  if (auto request = HixProtocolHelper::envelopeForAcidKeysValues(acid, keys, values))
    requestWithUrlParamsTag(request->url, request->envelope, tag, rowsFrom);
}

void KAVHttpViewController::requestWithUrlParamsTag(const QString& url, const QVariantMap& params,
                                                    int tag, JsonClient::RowsFrom rowsFrom) {
  if (url.isEmpty()) {
    qWarning().noquote() << "==> no server address for this request; nothing sent";
    return;
  }
  // The reply may come after the screen has gone: then there is nothing left to tell.
  QPointer<KAVHttpViewController> self(this);
  // Each request gets its own client. Through the guarded pointer, a late reply for a destroyed
  // screen does nothing beyond the log in the failure path.
  getAfManager()->POST(
      url, params,
      [self, tag](const QVariant& reply) {
        if (!self) return;
        UserMessages::current().hideLoading(self);
        const QVariantMap map = reply.toMap();
        // Only the ok kind reaches requestOkAndTag with the reply map; every other code calls
        // requestFailedTag before any toast.
        if (ReplyCodes::classify(ReplyCodes::replyCode(reply)) == ReplyCodes::Kind::Ok) {
          self->requestOkAndTag(map, tag);
          return;
        }
        self->requestFailedTag(tag);
        const QVariant message = map.value("message");
        // self is checked again because requestFailedTag runs screen code before the toast. A
        // missing or JSON-null message shows nothing.
        if (self && message.isValid() && !Value::isNull(message))
          UserMessages::current().showCenterToast(Value::text(message), self, 1.0);
      },
      [self](const QString& error) {
        qWarning().noquote() << "==> request failed:" << error;
        if (!self) return;
        UserMessages::current().hideLoading(self);
        UserMessages::current().showCenterToast(QString::fromUtf8("与服务器连接失败"), self, 1.0);
      },
      nullptr, rowsFrom);
}

void KAVHttpViewController::requestOkAndTag(const QVariantMap&, int) {}

void KAVHttpViewController::requestFailedTag(int) {}

QString KAVHttpViewController::timeStamp() const { return HixProtocolHelper::timeStamp(); }

// ---- conveniences -------------------------------------------------------------------------------

void KAVHttpViewController::showToast(const QString& text) {
  UserMessages::current().showToast(text, this);
}

void KAVHttpViewController::showIndicator(bool show) {
  if (show) {
    UserMessages::current().showLoading(nullptr);
    UserMessages::current().setNetworkActivityIndicatorVisible(true);
  } else {
    UserMessages::current().setNetworkActivityIndicatorVisible(false);
  }
}

// The overlay is always hidden. The argument decides only whether the network activity indicator
// goes off too: true after a finished reply, false after a failure or a cancel.
void KAVHttpViewController::hideIndicator(bool networkIndicatorOff) {
  UserMessages::current().hideLoading(nullptr);
  if (networkIndicatorOff) UserMessages::current().setNetworkActivityIndicatorVisible(false);
}

QColor KAVHttpViewController::hexStringToColor(const QString& text) {
  return HexColor::colorWithHexStringAlpha(text, 1.0);
}

// The title becomes a 100×34 label, centred, white and bold at fontSize pixels, and it replaces
// the item's title view.
void KAVHttpViewController::customNavgationItemTitleWithFont(const QString& title, int fontSize) {
  auto* label = new platform::Label(title);
  label->setFixedSize(100, 34);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet("QLabel { color: white; background: transparent; }");
  QFont font("Helvetica");
  font.setBold(true);
  font.setPixelSize(fontSize);
  label->setFont(font);
  navigationItem()->setTitleView(label);
}

void KAVHttpViewController::customNavgationLeftItem() {
  auto* button = new QPushButton();
  button->setFixedSize(30, 30);
  button->setFlat(true);
  button->setObjectName("kav_main_back");
  button->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_main_back"))));
  button->setIconSize(QSize(30, 30));
  button->setStyleSheet("QPushButton { border: none; }");
  connect(button, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(button);
}

// Back pops when this screen has another beneath it on the stack, closes a presented stack at its
// root, and otherwise does nothing.
void KAVHttpViewController::leftButtonItemClicked() {
  platform::NavigationController* nav = navigationController();
  if (nav && nav->viewControllers().size() > 1)
    nav->popViewController(true);
  else if (presentingViewController())
    dismissViewController(true);  // the root of a presented stack: back closes it
}

void KAVHttpViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // The colours are set on every appearance rather than once, because the bar belongs to the
  // navigation controller, not to this screen.
  if (platform::NavigationController* nav = navigationController()) {
    nav->navigationBar()->setBackgroundColor(hexStringToColor("#d31f1e"));
    // A plain title (and the close item) must stay readable on the red bar.
    nav->navigationBar()->setTitleColor(Qt::white);
  }
}

void KAVHttpViewController::viewDidDisappear(bool animated) {
  platform::ViewController::viewDidDisappear(animated);
  // The state becomes cancelled before the connection is cancelled. A subclass returns false from
  // cancelsRequestOffScreen to keep its request running while unseen.
  if (netRequestState_ == kRequestRunning && cancelsRequestOffScreen()) {
    netRequestState_ = kRequestCancelled;
    commonUrlConnection_->cancel();
  }
}

// Only a focused widget inside this screen is cleared; focus anywhere else is left alone.
void KAVHttpViewController::mousePressEvent(QMouseEvent* event) {
  // A touch outside any control ends editing: the focused field inside this screen lets go.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
    focused->clearFocus();
  // The press reaches the base class whether or not a field was cleared.
  platform::ViewController::mousePressEvent(event);
}
