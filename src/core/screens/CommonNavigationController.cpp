/*
 * Gives the older screens a home-made red title bar and one connection for envelope requests.
 * CommonNavigationBar lays out an image, a centred title and two hidden buttons, and passes their
 * clicks to its delegate when one is set. The controller is that delegate: it hides the platform
 * bar in viewDidLoad and puts its own bar across the top. POSTDataWithHUD starts a request and
 * shows the indicators. The connection's delegate calls (didFinishLoadingData, didFailWithError,
 * connectionDidCancel) hide the indicators again and set netRequestState_.
 */
#include "core/screens/CommonNavigationController.h"

#include "core/api/ReplyCodes.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"

namespace {

// Makes a bar button whose normal and pressed looks are the two named images, stretched as a
// border image, with small white text. It starts hidden, so a screen must show it before it can be
// tapped.
QPushButton* barButton(const QString& normal, const QString& clicked, QWidget* parent) {
  auto* b = new QPushButton(parent);
  QFont f = b->font();
  f.setPixelSize(10);
  b->setFont(f);
  b->setStyleSheet(QString("QPushButton { border-image: url(%1); color: white; }"
                           "QPushButton:pressed { border-image: url(%2); }")
                       .arg(platform::imagePathNamed(normal), platform::imagePathNamed(clicked)));
  b->hide();
  return b;
}

}  // namespace

CommonNavigationBar::CommonNavigationBar(QWidget* parent) : QWidget(parent) {
  navigationBar_ = new platform::ImageView(this);
  navigationBar_->setImage(platform::imageNamed("CommonNavigationBar.bundle/title_bar"));
  // Without the title-bar image the bar still gets a solid fill, so the white title stays
  // readable.
  if (navigationBar_->image().isNull()) {
    navigationBar_->setAutoFillBackground(true);
    QPalette p = navigationBar_->palette();
    p.setColor(QPalette::Window, QColor(0xd3, 0x1f, 0x1e));
    navigationBar_->setPalette(p);
  }
  title_ = new platform::Label(navigationBar_);
  title_->setFont(platform::NavigationBar::standardTitleFont());
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet("QLabel { color: white; background: transparent; }");
  leftItem_ = barButton("CommonNavigationBar.bundle/back", "CommonNavigationBar.bundle/back_click",
                        navigationBar_);
  rightItem_ = barButton("CommonNavigationBar.bundle/item", "CommonNavigationBar.bundle/item_click",
                         navigationBar_);
  rightItem_->setText("Default");
  connect(leftItem_, &QPushButton::clicked, this, [this] {
    if (delegate_) delegate_->commonNavigationBarLeftItemClicked();
  });
  connect(rightItem_, &QPushButton::clicked, this, [this] {
    if (delegate_) delegate_->commonNavigationBarRightItemClicked();
  });
}

// The title keeps 60 px clear on each side for the 50×30 buttons, which are centred vertically.
// For a 320×44 bar the title spans x 60 to 260, the left button sits at (8, 7) and the right one
// at (262, 7).
void CommonNavigationBar::resizeEvent(QResizeEvent*) {
  navigationBar_->setGeometry(rect());
  title_->setGeometry(60, 0, width() - 120, height());
  leftItem_->setGeometry(8, (height() - 30) / 2, 50, 30);
  rightItem_->setGeometry(width() - 58, (height() - 30) / 2, 50, 30);
}

CommonNavigationController::CommonNavigationController(QWidget* parent)
    : platform::ViewController(parent) {
  connection_ = new CommonURLConnection(this);
  connection_->setDelegate(this);
}

// The connection is a child of this screen, so its delegate is detached first; it cannot then call
// back into a screen that is being destroyed.
CommonNavigationController::~CommonNavigationController() { connection_->setDelegate(nullptr); }

void CommonNavigationController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(true);
  // The bar is made only once the view loads, not in the constructor, which is why resizeEvent
  // checks it for null.
  navigationBar_ = new CommonNavigationBar(this);
  navigationBar_->setDelegate(this);
  navigationBar_->setGeometry(0, 0, width(), CommonNavigationBar::kHeight);
  navigationBar_->show();
}

void CommonNavigationController::resizeEvent(QResizeEvent* event) {
  platform::ViewController::resizeEvent(event);
  if (navigationBar_) navigationBar_->setGeometry(0, 0, width(), CommonNavigationBar::kHeight);
}

void CommonNavigationController::POSTDataWithHUD(const QString& url, const QByteArray& body,
                                                 bool hud) {
  // One request at a time: a running one is cancelled before the new one goes out. A user record
  // whose sessionId is missing or not a string sends the session as "default".
  if (connection_->isRunning()) connection_->cancel();
  const QVariant session = GlobalData::sharedInstance()->getUserInfo().value("sessionId");
  const QString sessionId = Value::isString(session) ? session.toString() : QString("default");
  connection_->POSTDataWithSessionId(url, body, sessionId);
  showIndicator(hud);
  netRequestState_ = kRequestRunning;
}

// Records whether an overlay was asked for, so hideIndicator removes one only when this screen
// showed it. The network activity indicator goes on either way.
void CommonNavigationController::showIndicator(bool flag) {
  hudFlag_ = flag;
  // The overlay sits on the screen's own view, loaded now if it never was.
  if (flag) UserMessages::current().showLoading(view());
  UserMessages::current().setNetworkActivityIndicatorVisible(true);
}

void CommonNavigationController::hideIndicator(bool animated) {
  Q_UNUSED(animated);
  if (hudFlag_) {
    UserMessages::current().hideLoading(this);
    hudFlag_ = false;  // the overlay is gone once hidden
  }
  UserMessages::current().setNetworkActivityIndicatorVisible(false);
}

void CommonNavigationController::showToast(const QString& text) {
  UserMessages::current().showToast(text, this);
}

// Any finished reply hides the indicators and counts as loaded, even an empty one, which only gets
// a toast. Otherwise only the not-logged-in and session-expired kinds react, with a two-button
// alert; every other code returns without a message.
void CommonNavigationController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  hideIndicator(true);
  netRequestState_ = kRequestLoaded;
  if (!data || data->isEmpty()) {
    showToast(QString::fromUtf8("数据请求失败"));
    return;
  }
  const ReplyCodes::Kind kind = ReplyCodes::classify(ReplyCodes::replyCode(Value::fromJson(*data)));
  QString message;
  if (kind == ReplyCodes::Kind::NotLoggedIn)
    message = QString::fromUtf8("您还未登录，请登录再试");
  else if (kind == ReplyCodes::Kind::SessionExpired)
    message = QString::fromUtf8("您还未登录,或登录信息已失效，请登录再试");
  if (message.isEmpty()) return;
  // The alert can outlive the screen, and the guarded pointer drops a button tap that comes after
  // the screen is gone.
  QPointer<CommonNavigationController> self(this);
  UserMessages::current().showAlert(QString::fromUtf8("登录提示"), message,
                                    {QString::fromUtf8("取消"), QString::fromUtf8("确定")},
                                    [self](int index) {
                                      if (self) self->alertViewClickedButtonAtIndex(index);
                                    });
}

void CommonNavigationController::didFailWithError(const QString& error) {
  qInfo().noquote() << "==> request failed:" << error;
  hideIndicator(false);
  netRequestState_ = kRequestFailed;
}

void CommonNavigationController::connectionDidCancel() { hideIndicator(false); }
