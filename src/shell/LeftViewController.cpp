/*
 * Runs the left drawer menu. At the top sits a user card: avatar, nickname, VIP badge, bean count
 * and a recharge button when signed in, login and register buttons otherwise. Below it, six rows:
 * the first four switch the drawer's centre page, and the last two present the fruit room and the
 * share screen over the menu. Each opening reads the stored user record, fills the card and asks
 * the balance service for fresh data. didFinishLoadingData writes that reply into GlobalData and
 * the card. While open, the menu observes notifications that refresh or reset the card, and drops
 * most of them on closing.
 */
#include "shell/LeftViewController.h"

#include "core/AppLinks.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

#include "core/Notifications.h"
#include "core/api/Acid.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/LocalAvatarPath.h"
#include "core/api/HixProtocolHelper.h"
#include "shell/KAVShareViewController.h"
#include "shell/Notifications.h"
#include "shell/ShellLinks.h"
#include "core/widgets/UserMessages.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollIndicator.h"
#include "platform/ValueText.h"

#include "hall/ActivityCenterViewController.h"
#include "hall/KAVMallViewController.h"
#include "ranking/RankingListViewController.h"

namespace {

// The notifications observed only while the drawer is open.
const char* const kWhileOpen[] = {
    ShellNotifications::kRecharged,          ShellNotifications::kRecover,
    ShellNotifications::kRefreshHeaderImage, ShellNotifications::kRefreshNickName,
    ShellNotifications::kRefreshServer,      ShellNotifications::kAutomaticLoginRefresh};

// One row of the menu: icon, white title and, when chosen, the selection background.
class MenuRow : public QWidget {
 public:
  MenuRow(QListWidget* list, int row, const QString& icon, const QString& title, int height)
      : QWidget(nullptr),
        list_(list),
        row_(row),
        icon_(platform::imageNamed(icon)),
        height_(height) {
    // The row has no parent until setItemWidget takes it. Because it ignores the mouse, clicks
    // fall through to the list item, which is what selects it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* label = new platform::Label(title, this);
    // The title is centred vertically: at row height 49 it sits at y 9, at 44 at y 7.
    label->setGeometry(68, (height - 30) / 2, 220, 30);
    label->setStyleSheet("QLabel { color: white; background: transparent; font-size: 18px; }");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Selection is read from the list on every paint, which is why a selection change must repaint
    // each row widget.
    QListWidgetItem* item = list_ ? list_->item(row_) : nullptr;
    if (item && item->isSelected()) {
      const QImage bg = platform::imageNamed("kav_main_cellselectbg");
      if (!bg.isNull())
        p.drawImage(rect(), bg);
      else
        p.fillRect(rect(), QColor(255, 255, 255, 40));
    }
    // The 30-pixel icon's top is 11 on screens at least 568 tall and 7 otherwise, capped at
    // height_ - 30 so it stays inside the row.
    const int top = platform::DeviceProfile::current().screenSize.height() >= 568 ? 11 : 7;
    const QRect iconRect(23, qMin(top, height_ - 30), 30, 30);
    if (!icon_.isNull())
      p.drawImage(iconRect, icon_);
    else
      p.fillRect(iconRect.adjusted(4, 4, -4, -4), QColor(255, 255, 255, 90));
  }

 private:
  // A QPointer, so a row that outlives its list reads null and paints no selection.
  QPointer<QListWidget> list_;
  int row_;
  QImage icon_;
  int height_;
};

QPushButton* menuButton(const QString& title, QWidget* parent) {
  auto* b = new QPushButton(title, parent);
  b->setCursor(Qt::PointingHandCursor);
  // The pill's round ends keep their shape (15 pixels each side); only the middle stretches.
  b->setStyleSheet(
      QString("QPushButton { color: white; font-size: 16px; border-width: 0 15px;"
              " border-image: url(%1) 0 15 0 15 stretch stretch; }"
              " QPushButton:pressed { border-image: url(%2) 0 15 0 15 stretch stretch; }")
          .arg(platform::imagePathNamed("kav_main_normalbtn"),
               platform::imagePathNamed("kav_main_clickbtn")));
  return b;
}

// The default avatar, drawn when the picture is not among the resources.
QImage defaultAvatar() {
  // A resource picture wins. Otherwise a grey 128 by 128 head-and-shoulders placeholder is drawn
  // fresh on each call.
  QImage image = platform::imageNamed("kav_profile_header_default");
  if (!image.isNull()) return image;
  image = QImage(128, 128, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xd8, 0xd8, 0xd8));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xa8, 0xa8, 0xa8));
  p.drawEllipse(QRectF(40, 22, 48, 48));
  p.drawEllipse(QRectF(18, 78, 92, 80));
  return image;
}

// The VIP badge of a level, drawn when the picture is not among the resources.
QImage vipBadge(const QString& level) {
  // An empty level means no badge at all, returned as a null image.
  if (level.isEmpty()) return QImage();
  // Level "3" looks for kav_user_Vip3.png. When that file is missing, an orange rounded badge
  // reading VIP3 is drawn instead.
  QImage image = platform::imageNamedIfPresent(QString("kav_user_Vip%1.png").arg(level));
  if (!image.isNull()) return image;
  image = QImage(80, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf5, 0xa6, 0x23));
  p.drawRoundedRect(QRectF(0, 0, 80, 32), 8, 8);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(22);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 0, 80, 32), Qt::AlignCenter, "VIP" + level);
  return image;
}

}  // namespace

LeftViewController::LeftViewController(QWidget* parent) : KAVMainListViewController(parent) {
  setObjectName("LeftViewController");
  // Unlike the other three pages, which viewDidLoad makes, the live hall page is built with the
  // menu itself.
  platform::ViewController* hall = platform::ScreenFactory::instantiate("LiveHall", "LiveVC");
  navLiveHallVC_ = new platform::NavigationController(hall);
}

LeftViewController::~LeftViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The page controllers are the menu's; the one shown as centre belongs to the drawer.
  for (auto* nav : {navLiveHallVC_.data(), navRankingListVC_.data(), navMallVC_.data(),
                    navActivityCenterVC_.data(), selectedController_.data()}) {
    if (nav && !nav->parent()) delete nav;
  }
}

QString LeftViewController::siteHost() { return QStringLiteral("www.kavuno.tv"); }

int LeftViewController::heightForRow() const {
  // Screens at least 568 tall get 49-pixel rows, others 44. MenuRow and layoutCard use the same
  // value.
  return platform::DeviceProfile::current().screenSize.height() >= 568 ? 49 : 44;
}

QString LeftViewController::asText(const QVariant& value) {
  // Invalid and null values become empty text, so a missing field clears a label rather than
  // showing a placeholder word.
  if (!value.isValid() || Value::isNull(value)) return QString();
  return Value::text(value);
}

void LeftViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  // The request type is recorded before any request, and a reply is accepted only while it matches
  // the balance request.
  requestType_ = Acid::kUserBalance;
  array_ = {QString::fromUtf8("直播大厅"),   QString::fromUtf8("排行榜"),
            QString::fromUtf8("商城"),       QString::fromUtf8("活动中心"),
            QString::fromUtf8("水果总动员"), QString::fromUtf8("分享")};
  imgArray_ = {"kav_main_livehall", "kav_main_rank", "kav_main_mall",
               "kav_main_activity", "kav_main_game", "kav_main_share"};

  // Only a longer side of exactly 736 picks the @3x background; every other size uses @2x.
  const bool bigPhone = platform::DeviceProfile::current().longerSide() == 736;
  leftBg_ = new platform::ImageView(this);
  leftBg_->setImage(
      platform::imageNamed(bigPhone ? "kav_main_leftbg@3x.png" : "kav_main_leftbg@2x.png"));

  userHead_ = new platform::ImageView(this);
  userHead_->setContentMode(platform::ImageView::ContentMode::AspectFill);
  // Round and clipped, with a white border of 1 point.
  userHead_->setCornerRadius(64 / 2.0);
  userHead_->setBorder(1, Qt::white);
  userHead_->setCursor(Qt::PointingHandCursor);
  // The avatar is an image view, not a button, so taps are caught in eventFilter.
  userHead_->installEventFilter(this);
  userVIP_ = new platform::ImageView(this);
  userVIP_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  userNickName_ = new platform::Label(this);
  userNickName_->setStyleSheet(
      "QLabel { color: white; font-size: 17px; background: transparent; }");
  userGlobenBean_ = new platform::ImageView(this);
  userGlobenBean_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  userGlobenBean_->setImage(platform::imageNamed("kav_main_goldbean"));
  userBean_ = new platform::Label(this);
  userBean_->setStyleSheet("QLabel { color: #ffd34d; font-size: 15px; background: transparent; }");
  userInfoButton_ = new QPushButton(this);
  userInfoButton_->setFlat(true);
  userInfoButton_->setStyleSheet("QPushButton { background: transparent; border: none; }");
  // This flat button covers the name, badge and bean area (layoutCard puts it at 96,46, 76 high)
  // and makes that whole area one tap target.
  connect(userInfoButton_, &QPushButton::clicked, this, [this] { userProfileButton(); });

  loginBtn_ = menuButton(QString::fromUtf8("登录"), this);
  registerBtn_ = menuButton(QString::fromUtf8("注册"), this);
  rechargeBtn_ = menuButton(QString::fromUtf8("充值"), this);
  connect(loginBtn_, &QPushButton::clicked, this, [this] { loginBtnClcik(); });
  connect(registerBtn_, &QPushButton::clicked, this, [this] { registerBtnClick(); });
  connect(rechargeBtn_, &QPushButton::clicked, this, [this] { rechargeBtnClick(); });

  leftTabView_ = new QListWidget(this);
  leftTabView_->setFrameShape(QFrame::NoFrame);
  leftTabView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  leftTabView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The six rows fit the list, which does not scroll; never a desktop bar beside them.
  platform::ScrollIndicator::attach(leftTabView_);
  leftTabView_->setSelectionMode(QAbstractItemView::SingleSelection);
  leftTabView_->setFocusPolicy(Qt::NoFocus);
  leftTabView_->setStyleSheet(
      "QListWidget { background: transparent; border: none; outline: none; }"
      "QListWidget::item, QListWidget::item:selected, QListWidget::item:hover { background: "
      "transparent; }");
  // array_ and imgArray_ are indexed by row, so both must hold at least kRowCount entries.
  for (int row = 0; row < kRowCount; ++row) {
    auto* item = new QListWidgetItem(leftTabView_);
    item->setSizeHint(QSize(0, heightForRow()));
    leftTabView_->setItemWidget(
        item, new MenuRow(leftTabView_, row, imgArray_[row], array_[row], heightForRow()));
  }
  // Rows paint their own selection, so each row widget is repainted, not only the list viewport.
  connect(leftTabView_, &QListWidget::itemSelectionChanged, leftTabView_->viewport(), [this] {
    leftTabView_->viewport()->update();
    for (int i = 0; i < kRowCount; ++i)
      if (QWidget* w = leftTabView_->itemWidget(leftTabView_->item(i))) w->update();
  });
  connect(leftTabView_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { didSelectRowAtIndexPath(leftTabView_->row(item)); });
  // Whenever the rows are made, the first is the chosen one.
  markRowSelected(0);
  // lastIndexPath_ remembers the last page row. Rows 4 and 5 open screens over the menu and then
  // hand the highlight back to it.
  lastIndexPath_ = 0;

  addressLab_ = new platform::Label(QString::fromUtf8("网址%1,电脑上可同步玩哦!").arg(siteHost()), this);
  addressLab_->setAlignment(Qt::AlignCenter);
  addressLab_->setStyleSheet(
      "QLabel { color: #868686; font-size: 13px; background: transparent; }");

  navRankingListVC_ = new platform::NavigationController(new RankingListViewController());
  navMallVC_ = new platform::NavigationController(new KAVMallViewController());
  navActivityCenterVC_ = new platform::NavigationController(new ActivityCenterViewController());
  // selectedController_ starts as an empty navigation controller that matches no page. The first
  // choice of any page, the live hall included, therefore sets the drawer's centre instead of
  // toggling the drawer.
  selectedController_ = new platform::NavigationController();

  // The card starts in the signed-out state until viewWillAppear reads the record.
  showCard(false, true);
  layoutCard();
}

void LeftViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (isViewLoaded()) layoutCard();
}

void LeftViewController::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x2b, 0x2b, 0x2e));
}

void LeftViewController::layoutCard() {
  // leftTabView_ is null until viewDidLoad has built the card, and there is nothing to place
  // before that.
  if (!leftTabView_) return;
  // Card positions are fixed for a 275-wide drawer, except the background and the list, which span
  // the view. The list is tall enough for every row plus 2: for six rows of 49 that is 296 at y
  // 190.
  const int w = 275;
  leftBg_->setGeometry(0, 0, width(), 190);
  userHead_->setGeometry(20, 50, 64, 64);
  userNickName_->setGeometry(96, 52, w - 106, 24);
  userVIP_->setGeometry(96, 80, 40, 16);
  userGlobenBean_->setGeometry(96, 100, 16, 16);
  userBean_->setGeometry(116, 97, w - 126, 22);
  userInfoButton_->setGeometry(96, 46, w - 106, 76);
  loginBtn_->setGeometry(30, 80, 100, 36);
  registerBtn_->setGeometry(145, 80, 100, 36);
  rechargeBtn_->setGeometry(20, 134, w - 40, 36);
  leftTabView_->setGeometry(0, 190, width(), heightForRow() * kRowCount + 2);
  addressLab_->setGeometry(0, height() - 30, w, 20);
}

bool LeftViewController::eventFilter(QObject* watched, QEvent* event) {
  // When signed out the avatar is hidden, so a release there passes on to the base filter.
  if (watched == userHead_ && event->type() == QEvent::MouseButtonRelease &&
      userHead_->isVisible()) {
    userInfoTapClicked();
    return true;
  }
  return KAVMainListViewController::eventFilter(watched, event);
}

// With includingVip false the badge keeps its current visibility. returnRefreshData relies on this
// so a badge shown after a reply is not touched.
void LeftViewController::showCard(bool signedIn, bool includingVip) {
  signedIn_ = signedIn;
  for (QWidget* w : {static_cast<QWidget*>(userHead_), static_cast<QWidget*>(userNickName_),
                     static_cast<QWidget*>(userGlobenBean_), static_cast<QWidget*>(userBean_),
                     static_cast<QWidget*>(rechargeBtn_), static_cast<QWidget*>(userInfoButton_)})
    w->setVisible(signedIn);
  if (includingVip) userVIP_->setVisible(signedIn);
  loginBtn_->setVisible(!signedIn);
  registerBtn_->setVisible(!signedIn);
  // The background picture shows only in the signed-out state, behind the login and register
  // buttons.
  leftBg_->setVisible(!signedIn);
}

void LeftViewController::markRowSelected(int row) {
  // Out-of-range rows are ignored, as is any call made before the list exists.
  if (!leftTabView_ || row < 0 || row >= kRowCount) return;
  leftTabView_->setCurrentRow(row);
  leftTabView_->item(row)->setSelected(true);
}

int LeftViewController::selectedRow() const {
  if (!leftTabView_) return -1;
  const auto items = leftTabView_->selectedItems();
  return items.isEmpty() ? -1 : leftTabView_->row(items.first());
}

void LeftViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = HixHelper::numberForKey(record, "uid");
  // Signed in or not is decided on the numeric uid. A signed-out opening still sends the balance
  // request, with uid -1 and a different flag.
  if (!GlobalData::isSignedInUid(uid)) {
    qInfo().noquote() << QString::fromUtf8("没有登录，传负值");
    requestUserDataWithUidFlag(-1, "00000000");
    qInfo().noquote() << QString::fromUtf8("没有登录，不显示用户信息");
    showCard(false, true);
  } else {
    requestUserDataWithUidFlag(uid, "00001000");
    showCard(true, true);
    platform::setOneLineText(userNickName_, asText(record.value("nickName")));
    showRecordAvatar(record);
    userBean_->setText(asText(record.value("beanNum")));
    // The badge uses the VIP level from the last balance reply. The reply to this opening's
    // request updates it again.
    userVIP_->setImage(vipBadge(accountVIP_));
  }
  // returnRefreshData drops the kRegisterRefresh observer, so observeWhileOpen must come after it
  // to add that observer back.
  returnRefreshData();
  observeWhileOpen();
}

void LeftViewController::observeWhileOpen() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this);  // one registration per name, however often the drawer opens
  center.addObserver(this, ShellNotifications::kRecharged,
                     [this](const platform::Notification&) { kChongZhiShuaXin(); });
  center.addObserver(this, ShellNotifications::kRefreshHeaderImage,
                     [this](const platform::Notification&) { kRefreshHeaderImage(); });
  center.addObserver(this, ShellNotifications::kRefreshNickName,
                     [this](const platform::Notification&) { kRefreshNickName(); });
  center.addObserver(this, ShellNotifications::kRegisterRefresh,
                     [this](const platform::Notification&) { refreshLeft(); });
  center.addObserver(this, ShellNotifications::kRefreshServer,
                     [this](const platform::Notification&) { refreshLeft(); });
  center.addObserver(this, ShellNotifications::kAutomaticLoginRefresh,
                     [this](const platform::Notification&) { refreshLeft(); });
  center.addObserver(this, ShellNotifications::kRecover,
                     [this](const platform::Notification&) { recoverLeft(); });
  center.addObserver(this, CoreNotifications::kZoneChanged,
                     [this](const platform::Notification&) { setNeedRefreshFlag(); });
}

void LeftViewController::viewWillDisappear(bool animated) {
  KAVMainListViewController::viewWillDisappear(animated);
  // The fruit screen handle is kept only while the drawer is open.
  fruitVC_ = nullptr;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Only the six kWhileOpen names are dropped. kRegisterRefresh and the zone change stay observed
  // while closed, until the next opening registers everything again or the destructor removes
  // them.
  for (const char* name : kWhileOpen) center.removeObserver(this, QString::fromUtf8(name));
}

void LeftViewController::didSelectRowAtIndexPath(int row) {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  auto* drawer = qobject_cast<platform::DrawerController*>(parentViewController());
  // Rows 0 to 3 map in order to the live hall, ranking, mall and activity pages.
  if (row >= 0 && row <= 3) {
    platform::NavigationController* pages[] = {navLiveHallVC_, navRankingListVC_, navMallVC_,
                                               navActivityCenterVC_};
    platform::NavigationController* page = pages[row];
    // Choosing the page already shown toggles the drawer instead of setting the same centre again.
    if (page && page == selectedController_) {
      if (drawer) drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
    } else if (page) {
      // When the parent is not a DrawerController, the selection still moves but nothing is shown.
      if (drawer) drawer->setCenterViewController(page, true);
      platform::NavigationController* old = selectedController_;
      selectedController_ = page;
      // The first empty controller stands for "nothing chosen yet"; nobody else keeps it.
      if (old && old != navLiveHallVC_ && old != navRankingListVC_ && old != navMallVC_ &&
          old != navActivityCenterVC_ && !old->parent())
        old->deleteLater();
    }
  } else if (row == 4) {
    // The fruit room and share both need a "uid" in the record. Otherwise login opens with no
    // delegate and with server choice off.
    if (!record.contains("uid")) {
      presentLogin(false);
    } else {
      isAuthenticated_ = record.value("isAuthenticated");
      // Accounts with isAuthenticated 1 are refused. The early return skips the highlight restore
      // below, so row 4 stays highlighted.
      if (Value::intValue(isAuthenticated_) == 1) {
        UserMessages::current().showAlert(QString::fromUtf8("温馨提示"),
                                          QString::fromUtf8("主播账号不可以进入水果房哦~"),
                                          {QString::fromUtf8("确定")});
        return;
      }
      platform::ViewController* fruit = platform::ScreenFactory::instantiate("Fruit", "Fruit");
      if (fruit) {
        fruitVC_ = fruit;
        // The fruit screen becomes the message receiver before it is presented, as openFruit does
        // in Composition.
        ShellLinks::setMsgDelegate(fruit);
        presentInNavigation(fruit);
      }
    }
  } else if (row == 5) {
    if (!record.contains("uid")) {
      presentLogin(false);
    } else if (platform::ViewController* share =
                   platform::ScreenFactory::screenFromNib("KAVShareViewController")) {
      presentInNavigation(share, &navShareVC_);
    }
  } else {
    // Any other row, such as -1 from an item outside the list, does nothing.
    return;
  }
  // Only page rows become lastIndexPath_. For example, mall (2) then share (5) sends the highlight
  // back to row 2.
  if (row < 4) lastIndexPath_ = row;
  qInfo().noquote() << QString::number(lastIndexPath_);
  if (row == 4 || row == 5) markRowSelected(lastIndexPath_);
}

void LeftViewController::presentInNavigation(platform::ViewController* screen,
                                             QPointer<platform::NavigationController>* keep) {
  auto* nav = new platform::NavigationController(screen);
  // keep is a QPointer, so it goes null once the presented navigation controller is destroyed.
  if (keep) *keep = nav;
  presentViewController(nav, true);
}

void LeftViewController::presentLogin(bool withDelegate) {
  // With a delegate, the factory's login screen reports back to this menu. Without one, a plain
  // screen opens with server choice disabled.
  LoginViewController* loginScreen = nullptr;
  if (withDelegate) {
    loginScreen = dynamic_cast<LoginViewController*>(
        platform::ScreenFactory::screenFromNib("LoginViewController"));
    if (!loginScreen) loginScreen = new LoginViewController();
    loginScreen->setDelegate(this);
  } else {
    loginScreen = new LoginViewController();
    loginScreen->setIsChooseSVREnabled(false);
  }
  presentInNavigation(loginScreen);
}

void LeftViewController::loginBtnClcik() { presentLogin(true); }

void LeftViewController::registerBtnClick() {
  auto* screen = dynamic_cast<RegisterViewController*>(
      platform::ScreenFactory::screenFromNib("RegisterViewController"));
  if (!screen) screen = new RegisterViewController();
  screen->setDelegate(this);
  presentInNavigation(screen);
}

void LeftViewController::rechargeBtnClick() {
  // The one recharge entry: the first-recharge offer or the recharge screen.
  if (AppLinks::table().openRecharge) AppLinks::table().openRecharge(this);
}

void LeftViewController::pushToPay() {
  if (platform::ViewController* pay =
          platform::ScreenFactory::screenFromNib("KAVNewPayViewController"))
    presentInNavigation(pay, &navPayVC_);
}

void LeftViewController::userInfoTapClicked() {
  if (platform::ViewController* profile =
          platform::ScreenFactory::screenFromNib("KAVUserProfileViewController"))
    presentInNavigation(profile, &navUserProfileVC_);
}

// The card is switched on (badge untouched) only when signed in. Nickname, address, avatar and
// beans are rewritten either way, so a signed-out record clears them to empty text.
void LeftViewController::returnRefreshData() {
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = HixHelper::numberForKey(record, "uid");
  if (GlobalData::isSignedInUid(uid)) {
    showCard(true, false);
    requestUserDataWithUidFlag(uid, "00001000");
  }
  platform::setOneLineText(userNickName_, asText(record.value("nickName")));
  addressLab_->setText(QString::fromUtf8("网址%1,电脑上可同步玩哦!").arg(siteHost()));
  // The same picture as on appearing: the uploaded one when there is one (else the menu
  // would fall back to the address the login handed out before the upload).
  showRecordAvatar(record);
  userBean_->setText(asText(record.value("beanNum")));
  // kRegisterRefresh fires at most once per opening. After a refresh it is dropped until
  // observeWhileOpen adds it again.
  platform::NotificationCenter::defaultCenter().removeObserver(
      this, ShellNotifications::kRegisterRefresh);
}

// An uploaded local picture wins. When the record names none, or it does not load, the avatar URL
// is loaded with the default avatar as its fallback.
void LeftViewController::showRecordAvatar(const QVariantMap& record) {
  const QString local = LocalAvatarPath::toFile(record.value("localAvatarUrl"));
  const QImage uploaded = local.isEmpty() ? QImage() : platform::imageWithContentsOfFile(local);
  if (uploaded.isNull())
    userHead_->setImageWithURL(QUrl(asText(record.value("avatarUrl"))), defaultAvatar());
  else
    userHead_->setImage(uploaded);
}

void LeftViewController::kChongZhiShuaXin() {
  qInfo().noquote() << QString::fromUtf8("充值刷新");
  requestUserDataWithUidFlag(
      HixHelper::numberForKey(GlobalData::sharedInstance()->getUserInfo(), "uid"), "00001000");
}

void LeftViewController::kRefreshHeaderImage() {
  // Unlike showRecordAvatar this reads only the local file, with no URL fallback, so a missing
  // file leaves a null image.
  userHead_->setImage(platform::imageWithContentsOfFile(LocalAvatarPath::toFile(
      GlobalData::sharedInstance()->getUserInfo().value("localAvatarUrl"))));
}

void LeftViewController::kRefreshNickName() {
  platform::setOneLineText(userNickName_,
                           asText(GlobalData::sharedInstance()->getUserInfo().value("nickName")));
}

void LeftViewController::refreshLeft() {
  qInfo().noquote() << QString::fromUtf8("登陆刷新");
  returnRefreshData();
  // After refreshing, whatever the menu presented (login, register) is dismissed.
  dismissViewController(true);
}

void LeftViewController::recoverLeft() {
  // Resets to the signed-out state: the uid -1 request, then the card with the badge hidden.
  requestUserDataWithUidFlag(-1, "00000000");
  qInfo().noquote() << QString::fromUtf8("没有登录，不显示用户信息");
  showCard(false, true);
}

void LeftViewController::requestUserDataWithUidFlag(const QVariant& uid, const QString& flag) {
  // The type is set again on each request, so the reply check below holds even if some other
  // request changed it.
  requestType_ = Acid::kUserBalance;
  const QByteArray body =
      HixProtocolHelper::JSONForMainPageWithUIdFlagPageNum(uid, flag, QVariant());
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kUserBalance);
  if (!url) return;
  POSTDataWithHUD(*url, body, false);
}

void LeftViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // The base class handles the reply first. The checks below only decide whether this menu uses
  // it.
  KAVMainListViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) {
    qInfo().noquote() << "data is nil.";
    return;
  }
  const QVariant reply = Value::fromJson(*data);
  if (!Value::isDictionary(reply)) return;
  const QVariantMap map = reply.toMap();
  // Replies with another code, or while another request type is recorded, leave the record and the
  // card as they are.
  if (HixHelper::intForKey(map, "code") != 200 || requestType_ != Acid::kUserBalance) return;
  const QVariant body = map.value("data");
  if (!Value::isDictionary(body)) return;
  const QVariantMap d = body.toMap();
  // The upload URL, WeChat URL and emcee flag go only into GlobalData. Only the account part below
  // touches the card.
  GlobalData* record = GlobalData::sharedInstance();
  record->setUserInfoUploadHeadImage(HixHelper::stringForKey(d, "uploadUrl"));
  qInfo().noquote() << "url..." + asText(record->getUserInfo().value("uploadHeadImageUrl"));
  record->setUserInfoWxUrl(HixHelper::stringForKey(d, "wxUrl"));
  record->setUserInfoIsEmcee(d.value("isEmcee"));
  const QVariant account = d.value("account");
  // Without an "account" dictionary, the beans and badge keep their previous values.
  if (Value::isDictionary(account)) {
    const QVariantMap a = account.toMap();
    record->setUserInfoBeanNum(a.value("amount"));
    accountAmount_ = asText(a.value("amount"));
    userBean_->setText(accountAmount_);
    // accountVIP_ is kept so the next viewWillAppear draws the badge before the new reply arrives.
    accountVIP_ = asText(a.value("vipLevel"));
    userVIP_->setImage(vipBadge(accountVIP_));
  }
}
