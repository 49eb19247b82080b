/*
 * Builds the settings screen as a scrolling column of hand-made rows rather than a table,
 * rebuilding the whole column in reloadData whenever the view loads or reappears. Rows are
 * addressed by section and row: section 0 is the live-notice switch backed by the
 * "AllowNotification" default, section 1 changes the password, and section 2 holds feedback,
 * version check, about and, only when logged in, logout. Taps and alert answers meet in
 * alertViewClickedButtonAtIndex, keyed by a tag, which acts only on the second button. The version
 * check may offer or require an update, whose URL is opened through a replaceable handler.
 */
#include "account/KAVSettingViewController.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/AccountLinks.h"
#include "account/KAVAboutViewController.h"
#include "account/KAVChangePassWordViewController.h"
#include "account/KAVFeedBackViewController.h"
#include "account/LoginViewController.h"
#include "core/api/Acid.h"
#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/ScrollIndicator.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Switch.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A function-local static, so one handler is shared by every settings screen and stays empty until
// setOpenURLHandler sets it.
std::function<bool(const QUrl&)>& openHandler() {
  static std::function<bool(const QUrl&)> handler;
  return handler;
}

bool loggedIn() {
  return GlobalData::isSignedInUid(GlobalData::sharedInstance()->getUserInfo().value("uid"));
}

// With empty text the header is only a blank spacer of the given height.
QWidget* header(const QString& text, int height, int labelY) {
  auto* box = new QWidget();
  box->setFixedHeight(height);
  if (!text.isEmpty()) {
    auto* label = new platform::Label(text, box);
    label->setGeometry(15, labelY, 150, 30);
    label->setStyleSheet("QLabel { color: #6d6d72; background: transparent; font-size: 14px; }");
  }
  return box;
}

}  // namespace

// ---- cells
// ---------------------------------------------------------------------------------------

KAVSettingLockTableViewCell::KAVSettingLockTableViewCell(QWidget* parent) : QWidget(parent) {
  setFixedHeight(44);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setGeometry(15, 0, 200, 44);
  titleLabel_->setStyleSheet("QLabel { color: #585858; font-size: 15px; }");
  lockStyle_ = new platform::Switch(this);
  lockStyle_->setProperty("tag", 100);
  // The switch is placed at x 0 here; reloadData moves it to the right edge of the screen.
  lockStyle_->setGeometry(0, 7, platform::Switch::kWidth, platform::Switch::kHeight);
}

KAVCheckVersionTableViewCell::KAVCheckVersionTableViewCell(QWidget* parent) : QWidget(parent) {
  setFixedHeight(44);
  setCursor(Qt::PointingHandCursor);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setGeometry(15, 0, 200, 44);
  titleLabel_->setStyleSheet(
      "QLabel { color: #585858; font-size: 15px; background: transparent; }");
  rightLabel_ = new platform::Label(this);
  rightLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rightLabel_->setStyleSheet(
      "QLabel { color: #8e8e93; font-size: 14px; background: transparent; }");
}

void KAVCheckVersionTableViewCell::mouseReleaseEvent(QMouseEvent* event) {
  // Emits only when the release lands inside the cell, so pressing and dragging out cancels the
  // tap.
  if (rect().contains(event->pos())) emit tapped();
}

void KAVCheckVersionTableViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(QColor(0xe0, 0xe0, 0xe0));
  p.drawLine(15, height() - 1, width(), height() - 1);
  // The right label is placed on every paint so it follows the current width, narrower when a
  // chevron is drawn; at width 375 it spans 175 to 340 and the chevron runs from x 353 to 359.
  rightLabel_->setGeometry(width() - 200, 0, disclosure_ ? 165 : 185, 44);
  if (disclosure_) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc7, 0xc7, 0xcc), 2));
    const int x = width() - 22, y = height() / 2;
    p.drawLine(x, y - 6, x + 6, y);
    p.drawLine(x + 6, y, x, y + 6);
  }
}

// ---- screen
// --------------------------------------------------------------------------------------

KAVSettingViewController::KAVSettingViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVSettingViewController");
}

void KAVSettingViewController::setOpenURLHandler(std::function<bool(const QUrl&)> handler) {
  // Replaces the handler for all settings screens, not just this one.
  openHandler() = std::move(handler);
}

void KAVSettingViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
  setPalette(palette);
  auto* title = new platform::Label(U("设置"));
  title->setFixedSize(120, 20);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  navigationItem()->setTitleView(title);
  customAlertView_.setAlertDelegate(this);
  customNavgationLeftItem();
  versionString_ = AppInfo::bundleVersion();

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("mTableView");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea { background: transparent; }");
  platform::ScrollIndicator::attach(scroll);
  mTableView_ = new QWidget();
  mTableView_->setStyleSheet("background: transparent;");
  rows_ = new QVBoxLayout(mTableView_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  scroll->setWidget(mTableView_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  reloadData();
}

void KAVSettingViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false);
  // Rebuilding here picks up a login or logout that happened while another screen was on top,
  // which decides whether the logout row exists.
  reloadData();
}

int KAVSettingViewController::numberOfRowsInSection(int section) const {
  // The fourth row of section 2 is logout, so it exists only for a signed-in uid.
  if (section == 2) return loggedIn() ? 4 : 3;
  return 1;
}

QString KAVSettingViewController::titleAt(int section, int row) const {
  static const char* section2[] = {"意见反馈", "检查更新", "关于我们", "退出登录"};
  if (section == 0) return U("开播消息");
  if (section == 1) return U("修改密码");
  // Rows outside 0 to 3 get an empty title.
  return row >= 0 && row < 4 ? U(section2[row]) : QString();
}

void KAVSettingViewController::reloadData() {
  if (!rows_) return;
  // Clears every old row before rebuilding so repeated reloads never stack copies; widgets go
  // through deleteLater while the layout items are deleted at once.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  rows_->addWidget(header(U("提醒通知"), 50, 20));
  auto* lock = new KAVSettingLockTableViewCell();
  lock->titleLabel()->setText(titleAt(0, 0));
  lock->lockStyle()->move(width() - 66, 7);
  // switch_ is repointed at the new row's switch on each rebuild, since the old one is being
  // deleted.
  switch_ = lock->lockStyle();
  initSwitch(switch_);
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) { kaiBoSwitchClicked(on); });
  rows_->addWidget(lock);
  rows_->addWidget(header(U("其它设置"), 40, 10));
  for (int section = 1; section <= 2; ++section) {
    if (section == 2) rows_->addWidget(header(QString(), 40, 10));
    for (int row = 0; row < numberOfRowsInSection(section); ++row) {
      auto* cell = new KAVCheckVersionTableViewCell();
      cell->titleLabel()->setText(titleAt(section, row));
      if (section == 2 && row == 1) cell->rightLabel()->setText(U("版本 %1").arg(versionString_));
      // Every row except logout shows a disclosure chevron.
      cell->setDisclosure(!(section == 2 && row == 3));
      connect(cell, &KAVCheckVersionTableViewCell::tapped, this,
              [this, section, row] { didSelectRowAtIndexPath(section, row); });
      rows_->addWidget(cell);
    }
  }
  rows_->addStretch(1);
}

void KAVSettingViewController::initSwitch(QCheckBox* control) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const qint64 allow = defaults.integerForKey("AllowNotification");
  // The blocker keeps the initial setChecked from firing toggled, which would otherwise call
  // kaiBoSwitchClicked and rewrite the stored value.
  QSignalBlocker quiet(control);
  // A stored 0 means no value yet, so the switch defaults to on and 1 is stored; after that 1
  // means on and any other value means off.
  if (allow == 0) {
    defaults.setInteger(1, "AllowNotification");
    control->setChecked(true);
  } else {
    control->setChecked(allow == 1);
  }
}

void KAVSettingViewController::kaiBoSwitchClicked(bool on) {
  // Off is stored as 2, not 0, so initSwitch never mistakes a chosen off for an unset value.
  platform::UserDefaults::standard().setInteger(on ? 1 : 2, "AllowNotification");
}

void KAVSettingViewController::didSelectRowAtIndexPath(int section, int row) {
  platform::NavigationController* nav = navigationController();
  if (section == 1) {
    // When showLoginAlertViewWithTag returns true the password screen is not pushed; the prompt's
    // answer comes back with kLoginPromptTag.
    if (customAlertView_.showLoginAlertViewWithTag(kLoginPromptTag)) return;
    if (nav) nav->pushViewController(new KAVChangePassWordViewController(), true);
    return;
  }
  if (section != 2) return;
  switch (row) {
    case 0:
      if (nav) nav->pushViewController(new KAVFeedBackViewController(), true);
      break;
    case 1:
      requestCheckNewVersion();
      break;
    case 2:
      if (nav) nav->pushViewController(new KAVAboutViewController(), true);
      break;
    case 3: {
      // The guarded pointer lets the alert outlive this screen without calling into it after it is
      // gone.
      QPointer<KAVSettingViewController> self(this);
      UserMessages::current().showAlert(U("温馨提示"), U("您确定要退出当前登录吗?"),
                                        {U("取消"), U("确定")}, [self](int index) {
                                          if (self)
                                            self->alertViewClickedButtonAtIndex(kLogoutTag, index);
                                        });
      break;
    }
  }
}

void KAVSettingViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Button 1 is the second button of every alert here, "确定" or "下载"; button 0 does nothing in this
  // method, including "退出" on a required update.
  if (buttonIndex != 1) return;
  switch (tag) {
    case kLoginPromptTag:
      toLogin();
      break;
    case kLogoutTag:
      logout();
      break;
    case kOfferedUpdateTag:
    case kRequiredUpdateTag:
      openUpdateUrl();
      break;
  }
}

void KAVSettingViewController::toLogin() {
  auto* login = new LoginViewController();
  // Server choosing is turned off, and this screen is told about a successful login.
  login->setIsChooseSVREnabled(false);
  login->setLoginSuccessDelegate(this);
  presentViewController(new platform::NavigationController(login), true);
}

void KAVSettingViewController::openUpdateUrl() {
  // Nothing is stored here until a version check reply has set a file path.
  if (updateUrl_.isEmpty()) return;
  const QUrl url(updateUrl_);
  if (openHandler())
    openHandler()(url);
  else
    QDesktopServices::openUrl(url);
}

void KAVSettingViewController::requestCheckNewVersion() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kVersionCheck);
  // Without a URL for the version-check ACID nothing is sent.
  if (!url) return;
  QPointer<KAVSettingViewController> self(this);
  (new JsonClient())
      ->POST(
          *url, HixProtocolHelper::JSONForUpdate(),
          [self](const QVariant& answer) {
            if (!self) return;
            const QVariantMap reply = answer.toMap();
            const int code = HixHelper::intForKey(reply, "code");
            // Code 10092 shows its own fixed toast; any other code besides 200 shows the server's
            // message.
            if (code == 10092) return self->showToast(U("暂无版本信息"));
            if (code != 200) return self->showToast(Value::text(reply.value("message")));
            const QString message = HixHelper::stringForKey(reply, "message");
            // The file path is stored before the message is checked, so even a "failed" reply
            // replaces the update URL.
            self->updateUrl_ = HixHelper::stringForKey(reply, "file_path");
            if (message == "failed") {
              qInfo().noquote() << U("已经是最新版本");
              return;
            }
            if (message != "success") return;
            // Only an "is_update" that says so makes the update required.
            const QVariant isUpdate = reply.value("is_update");
            const int flag = HixHelper::intForKey(reply, "is_update");
            // For example is_update 1 makes the update required with "退出"/"下载", while 0, -1, null
            // or a missing key only offers it with "取消"/"下载".
            const bool required =
                isUpdate.isValid() && !Value::isNull(isUpdate) && flag != 0 && flag != -1;
            // The tag travels in the callback so the chosen button reaches the same dispatcher as
            // the other alerts.
            const int tag = required ? kRequiredUpdateTag : kOfferedUpdateTag;
            UserMessages::current().showAlert(
                U("更新提示"), HixHelper::stringForKey(reply, "version_message"),
                required ? QStringList{U("退出"), U("下载")} : QStringList{U("取消"), U("下载")},
                [self, tag](int index) {
                  if (self) self->alertViewClickedButtonAtIndex(tag, index);
                });
          },
          [](const QString& error) {
            // A failed request is only logged; the user sees nothing.
            qWarning().noquote() << "==> version check failed:" << error;
          });
}

void KAVSettingViewController::logout() {
  // The uid is read before clearUserInfo, since afterwards it would no longer be there for
  // removing the push alias.
  const QString uid = Value::describe(GlobalData::sharedInstance()->getUserInfo().value("uid"));
  OutsideServices::push().removeAlias(uid, "SINA_WEIBO", {});
  GlobalData::sharedInstance()->clearUserInfo();
  // No old uid or balance may stay behind in the room state.
  AccountLinks::setRoomLogin(AccountLinks::RoomLogin{});
  // After clearing, the rebuild drops the logout row; then the screen pops and SHOWREGISTERBOTTOM
  // is posted for its observers.
  reloadData();
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
  platform::NotificationCenter::defaultCenter().post("SHOWREGISTERBOTTOM");
}
