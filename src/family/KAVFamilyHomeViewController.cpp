#include "family/KAVFamilyHomeViewController.h"

#include <QDebug>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "account/LoginViewController.h"
#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "family/FamilyDonateController.h"
#include "family/FamilyLists.h"
#include "family/FamilyShopController.h"
#include "family/KAVFamilyDetailsViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/Notifications.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/ScrollIndicator.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "room/ChatroomInfo.h"
#include "room/RoomEntry.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

int frameWidth() { return platform::DeviceProfile::current().screenSize.width(); }

bool isPlus() {
  const platform::DeviceProfile& d = platform::DeviceProfile::current();
  return d.isPhone() && d.longerSide() == 736;
}

QVariant viewerUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }
qint64 viewerUidValue() { return FamilyRules::integer(viewerUid()); }
// The uid the page, sign-in and apply requests carry: -1 for nobody.
QVariant requestUid() {
  const qint64 uid = viewerUidValue();
  return uid < 1 ? QVariant(-1) : QVariant(uid);
}

QLabel* makeLabel(QWidget* parent, const QRect& frame, const QString& style,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new platform::Label(parent);
  l->setGeometry(frame);
  l->setAlignment(align);
  l->setStyleSheet("QLabel { background: transparent; " + style + " }");
  return l;
}

void alert(const QString& message) {
  UserMessages::current().showAlert(U("温馨提示"), message, {U("确定")});
}

const char* kButtonStyle =
    "QPushButton { color: #d31f1e; background: white; border: none; border-radius: 15px;"
    " font-size: 14px; } QPushButton:disabled { color: #999999; background: #eeeeee; }";

}  // namespace

// ---- cells -------------------------------------------------------------------------------------

FamilyTickerView::FamilyTickerView(QWidget* parent) : QWidget(parent) {
  content_ = new QWidget(this);
}

void FamilyTickerView::setContentOffsetY(int y) {
  offset_ = y;
  content_->move(0, -y);
}

void FamilyTickerView::setContentSize(const QSize& size) { content_->resize(size); }

void FamilyTickerView::clear() {
  for (QObject* child : content_->children())
    if (child->isWidgetType()) delete child;
}

KAVFamilyPageHeaderCell::KAVFamilyPageHeaderCell(int w, int h, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVFamilyPageHeaderCell");
  setFixedSize(w, h);
  const bool plus = h > 220;
  familyHeadBgImageView = new QWidget(this);
  familyHeadBgImageView->setObjectName("familyHeadBgImageView");
  familyHeadBgImageView->setGeometry(0, 0, w, h);
  familyHeadBgImageView->setStyleSheet(
      "#familyHeadBgImageView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #e0403a, stop:1 #a8161a); }");
  const int pic = plus ? 86 : 70;
  familyheaderImageView = new platform::ImageView(this);
  familyheaderImageView->setGeometry(20, 20, pic, pic);
  familyheaderImageView->setCornerRadius(pic / 2.0);
  familyheaderImageView->setBorder(2, Qt::white);
  familyNameLabel = makeLabel(this, QRect(pic + 32, 26, w - pic - 130, 24),
                              "color: white; font-size: 17px; font-weight: bold;");
  familyLevelImageView = new platform::ImageView(this);
  familyLevelImageView->setGeometry(pic + 32, 56, 60, 20);
  joinOrSignButton = new QPushButton(this);
  joinOrSignButton->setObjectName("joinOrSignButton");
  joinOrSignButton->setGeometry(w - 92, 36, 78, 30);
  joinOrSignButton->setStyleSheet(kButtonStyle);
  joinOrSignButton->setProperty("tag", 1001);
  joinOrSignButton->setCursor(Qt::PointingHandCursor);

  const int top = plus ? 124 : 100;
  const int badge = plus ? 44 : 36;
  const QStringList captions{U("人气排名"), U("消费排名"), U("战力排名")};
  platform::ImageView** images[] = {&popularRankImageView, &consumeRankImageView,
                                    &fightRankImageView};
  QPushButton** buttons[] = {&popularRankBtn, &consumeRankBtn, &fightRankBtn};
  const char* names[] = {"popularRankBtn", "consumeRankBtn", "fightRankBtn"};
  for (int i = 0; i < 3; ++i) {
    const int x = i * w / 3;
    auto* image = new platform::ImageView(this);
    image->setGeometry(x + (w / 3 - badge) / 2, top, badge, badge);
    *images[i] = image;
    makeLabel(this, QRect(x, top + badge + 2, w / 3, 16), "color: white; font-size: 11px;",
              Qt::AlignCenter)
        ->setText(captions[i]);
    auto* b = new QPushButton(this);
    b->setObjectName(names[i]);
    b->setGeometry(x, top, w / 3, badge + 18);
    b->setFlat(true);
    b->setStyleSheet("QPushButton { background: transparent; border: none; }");
    b->setCursor(Qt::PointingHandCursor);
    *buttons[i] = b;
  }
  const int line = plus ? 43 : 32;
  logScrollView = new FamilyTickerView(this);
  logScrollView->setObjectName("logScrollView");
  logScrollView->setGeometry(0, h - line - 4, w, line);
  logScrollView->setAttribute(Qt::WA_StyledBackground, true);
  logScrollView->setStyleSheet("#logScrollView { background: rgba(0, 0, 0, 60); }");
}

KAVFamilyPageVipsCell::KAVFamilyPageVipsCell(int w, int h, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVFamilyPageVipsCell");
  setFixedSize(w, h);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#KAVFamilyPageVipsCell { background: white; }");
  vipScrollView = new QScrollArea(this);
  vipScrollView->setObjectName("vipScrollView");
  vipScrollView->setGeometry(0, 0, w, h);
  vipScrollView->setFrameShape(QFrame::NoFrame);
  vipScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vipScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vipScrollView->setStyleSheet("QScrollArea { background: white; }");
  platform::ScrollIndicator::attach(vipScrollView);
}

KAVFamilyPageEmceesCell::KAVFamilyPageEmceesCell(int w, int h, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVFamilyPageEmceesCell");
  setFixedSize(w, h);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#KAVFamilyPageEmceesCell { background: white; }");
  const int slotW = w / 2 - 15;
  const int slotH = h - 10;
  auto slot = [&](int x, QWidget*& bg, platform::ImageView*& image, QLabel*& name, QLabel*& num,
                  int tag) {
    bg = new QWidget(this);
    bg->setGeometry(x, 5, slotW, slotH);
    image = new platform::ImageView(bg);
    image->setGeometry(0, 0, slotW, slotH);
    image->setProperty("tag", tag);
    image->setStyleSheet("background: #dddddd;");
    auto* strip = new QWidget(bg);
    strip->setGeometry(0, slotH - 24, slotW, 24);
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    strip->setStyleSheet("background: rgba(0, 0, 0, 110);");
    name = makeLabel(bg, QRect(6, slotH - 24, slotW - 70, 24), "color: white; font-size: 12px;");
    num = makeLabel(bg, QRect(slotW - 70, slotH - 24, 64, 24), "color: white; font-size: 12px;",
                    Qt::AlignRight | Qt::AlignVCenter);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    num->setAttribute(Qt::WA_TransparentForMouseEvents);
  };
  slot(10, oneBgView, oneImageView, oneNameLabel, oneNumLabel, 100);
  slot(w / 2 + 5, twoBgView, twoImageView, twoNameLabel, twoNumLabel, 200);
  noEmceeImageView = new platform::ImageView(this);
  noEmceeImageView->setGeometry(w / 2 - 30, h / 2 - 45, 60, 60);
  noEmceeImageView->setImage(platform::imageNamedIfPresent("kav_famDetail_emptyDeputy"));
  noEmceeLabel = makeLabel(this, QRect(0, h / 2 + 20, w, 20), "color: #999999; font-size: 13px;",
                           Qt::AlignCenter);
  noEmceeLabel->setText(U("暂无入驻主播"));
}

// ---- the screen --------------------------------------------------------------------------------

KAVFamilyHomeViewController::KAVFamilyHomeViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVFamilyHomeViewController");
}

KAVFamilyHomeViewController::~KAVFamilyHomeViewController() {
  stopTicker();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KAVFamilyHomeViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setTitle(U("家族主页"));
  auto* titleLabel = new platform::Label(U("家族主页"));
  titleLabel->setFixedSize(120, 20);
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  navigationItem()->setTitleView(titleLabel);

  auto* left = new QPushButton();
  left->setObjectName(enterType_ == 101 ? "kav_main_back" : "kav_main_drawer");
  left->setFixedSize(30, 30);
  left->setFlat(true);
  left->setIcon(QIcon(QPixmap::fromImage(
      platform::imageNamed(enterType_ == 101 ? "kav_main_back" : "kav_main_drawer"))));
  left->setIconSize(QSize(30, 30));
  left->setStyleSheet("QPushButton { border: none; }");
  connect(left, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(left);

  auto* right = new QWidget();
  right->setFixedSize(48, 20);
  right->setStyleSheet("background: transparent;");
  auto makeIcon = [right](const char* image, int x) {
    auto* b = new QPushButton(right);
    b->setObjectName(image);
    b->setGeometry(x, 0, 20, 20);
    b->setFlat(true);
    b->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(image))));
    b->setIconSize(QSize(20, 20));
    b->setStyleSheet("QPushButton { border: none; }");
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  switchButton_ = makeIcon("kav_family_changeIcon", 0);
  shopButton_ = makeIcon("kav_family_shopCart", 28);
  switchButton_->hide();
  connect(switchButton_, &QPushButton::clicked, this, [this] { changeBtnitemClicked(); });
  connect(shopButton_, &QPushButton::clicked, this, [this] { openShop(); });
  navigationItem()->setRightItem(right);

  loginAlert_.setAlertDelegate(this);

  familyTableView_ = FamilyUi::pageTable(this, "familyTableView");

  const int w = frameWidth();
  const bool plus = isPlus();
  auto* content = new QWidget();
  content->setObjectName("familyTableContent");
  content->setStyleSheet("#familyTableContent { background: #efeff4; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new KAVFamilyPageHeaderCell(w, plus ? 285 : 220);
  vips_ = new KAVFamilyPageVipsCell(w, plus ? 76 : 60);
  hostsHeader_ = new QWidget();
  hostsHeader_->setFixedSize(w, 20);
  hostsHeader_->setAttribute(Qt::WA_StyledBackground, true);
  hostsHeader_->setStyleSheet("background: white;");
  makeLabel(hostsHeader_, QRect(12, 0, 100, 20), "font-size: 12px; color: #333333;")
      ->setText(U("入驻主播"));
  column->addWidget(header_);
  column->addWidget(vips_);
  column->addWidget(hostsHeader_);
  content->setFixedHeight(header_->height() + vips_->height() + hostsHeader_->height());
  familyTableView_->setTableHeaderView(content);
  // The resident hosts, two a row, made only for the rows in view.
  const int hostRowHeight = plus ? 175 : 140;
  familyTableView_->setRowHeight(hostRowHeight);
  familyTableView_->registerCellFactory("KAVFamilyPageEmceesCell", [this, hostRowHeight] {
    auto* cell = new KAVFamilyPageEmceesCell(frameWidth(), hostRowHeight);
    // The row a reused cell shows is read at the tap.
    FamilyTap::onTap(cell->oneImageView, [this, cell] { hostTapped(cell->row, 100); });
    FamilyTap::onTap(cell->twoImageView, [this, cell] { hostTapped(cell->row, 200); });
    return cell;
  });
  familyTableView_->cellForRowAt = [this](int row) { return fillHostRow(row); };

  // Taps that stay wired for the screen's life.
  connect(header_->joinOrSignButton, &QPushButton::clicked, this,
          [this] { joinOrSignButtonClicked(); });
  connect(header_->popularRankBtn, &QPushButton::clicked, this, [this] { openRanking(1); });
  connect(header_->consumeRankBtn, &QPushButton::clicked, this, [this] { openRanking(2); });
  connect(header_->fightRankBtn, &QPushButton::clicked, this, [this] { openRanking(3); });
  FamilyTap::onTap(header_->familyheaderImageView, [this] { openDetails(); });
  FamilyTap::onTap(header_->logScrollView, [this] { openDonations(); });

  popViewDataMAry_.clear();
  shownFamilyId_ = FamilyRules::integer(familyId_);
  reloadData();
  familyPageRequest();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, FamilyNotifications::kNotificationBuyBadge,
      [this](const platform::Notification&) { refreshFamilyBadgeImage(); });
  familyEmcee_ = kFamilyEmceeNo;
}

void KAVFamilyHomeViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, animated);
  // The ticker runs only while the screen is seen.
  if (page_ && !page_->logMAry.isEmpty()) startTicker();
}

void KAVFamilyHomeViewController::viewWillDisappear(bool animated) {
  KAVHttpViewController::viewWillDisappear(animated);
  stopTicker();
}

void KAVFamilyHomeViewController::leftButtonItemClicked() {
  platform::NotificationCenter::defaultCenter().removeObserver(
      this, FamilyNotifications::kNotificationBuyBadge);
  stopTicker();
  if (enterType_ == 101) {
    if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
    return;
  }
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* drawer = qobject_cast<platform::DrawerController*>(w)) {
      drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
      return;
    }
  }
}

// ---- requests ----------------------------------------------------------------------------------

void KAVFamilyHomeViewController::post(int acid, const QByteArray& body, bool hud) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  if (!url) return;
  pendingAcid_ = acid;
  POSTDataWithHUD(*url, body, hud);
}

void KAVFamilyHomeViewController::familyPageRequest() {
  if (shownFamilyId_ < 1)
    shownFamilyId_ = FamilyRules::integer(GlobalData::sharedInstance()->getUserInfo().value("familyId"));
  post(2141, HixProtocolHelper::JSONForPageFamilyUidWithFamilyId(requestUid(), shownFamilyId_),
       true);
}

void KAVFamilyHomeViewController::joinFamilyRequest() {
  post(2142, HixProtocolHelper::JSONForJoinFamily(viewerUidValue()), false);
}

void KAVFamilyHomeViewController::refreshFamilyBadgeImage() {
  if (viewerUidValue() >= 1) joinFamilyRequest();
}

void KAVFamilyHomeViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) return;  // the base has said so
  const int acid = pendingAcid_;
  bool ok = false;
  const QVariant parsed = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> family reply is not a JSON object; action" << acid;
    showToast(U("数据请求失败"));
    return;
  }
  const QVariantMap reply = parsed.toMap();
  const int code = ReplyCodes::replyCode(reply);
  if (code == 401) {
    showToast(U("session超时"));
    return;
  }
  if (code == 501 || code == 701) {
    showToast(U("服务器异常"));
    return;
  }
  if (code != 200) {
    showToast(Value::text(reply.value("message")));
    return;
  }
  const QVariant body = reply.value("data");
  switch (acid) {
    case 2141: {
      if (!Value::isDictionary(body)) {
        qWarning().noquote() << "==> family page reply without a page";
        showToast(U("数据请求失败"));
        return;
      }
      page_ = KAVfamilyPageInfo::initWithDic(body);
      reloadData();
      if (viewerUidValue() >= 1)
        joinFamilyRequest();
      else
        memberType_ = FamilyRoles::kNone;
      const QString name = FamilyRules::text(page_->baseInfo.familyName);
      if (FamilyRules::integer(page_->receiveFamilyEmceeInvite) == 1)
        showInvitation(U("当前家族%1邀请您成为入驻主播").arg(platform::isolated(name)));
      if (FamilyRules::integer(page_->receiveVipEmceeInvite) == 1)
        showInvitation(U("当前家族%1邀请您成为入驻贵宾").arg(platform::isolated(name)));
      break;
    }
    case 2142:
      if (!Value::isDictionary(body)) {
        qWarning().noquote() << "==> family state reply without a record; kept the last one";
        return;
      }
      handleMembership(body);
      break;
    case 2143: {
      auto* view = new KAVPopSignSuccessView();
      view->contentLabel->setText(U("获得%1点家族贡献")
                                      .arg(FamilyRules::signContribution(
                                          page_ ? page_->baseInfo.familyLevel : QVariant())));
      view->closeSignPopView = [this] { closeSignPopView(); };
      showDialog(view);
      setButton(U("已签到"), false);
      signedToday_ = 1;
      break;
    }
    case 2144:
      alert(U("申请加入家族中,请耐心等待"));
      break;
    case 2146:
      showToast(U("退出家族成功"));
      setButton(U("加入家族"), true);
      familyEmcee_ = kFamilyEmceeNo;
      familyPageRequest();
      break;
    case 2151:
      if (answer_ == 2) {
        alert(U("成功入驻%1家族")
                  .arg(platform::isolated(page_ ? FamilyRules::text(page_->baseInfo.familyName)
                                                : QString())));
        familyPageRequest();
      }
      slideInvitation(false);
      if (Value::isDictionary(body))
        handleMembership(body);
      else
        qWarning().noquote() << "==> invitation reply without a record; kept the last one";
      break;
    default:
      break;
  }
}

// ---- membership --------------------------------------------------------------------------------

void KAVFamilyHomeViewController::handleMembership(const QVariant& data) {
  popViewDataMAry_.clear();
  // Only a host resident in the shown family leaves with the button; any other reply (another
  // family after a switch, a record that is no longer a host's) makes it join again.
  familyEmcee_ = kFamilyEmceeNo;
  joinInfo_ = KAVFamilyIsJoinInfo::initWithDictionary(data);
  const KAVFamilyIsJoinInfo& info = *joinInfo_;
  if (switchButton_)
    switchButton_->setVisible(!info.gustFamilyIdsMAry.isEmpty() ||
                              FamilyRules::integer(info.hasFamily) != 0);
  // An absent value removes the key: the viewer then counts as having no family.
  GlobalData::sharedInstance()->setUserHasFamily(info.hasFamily);
  GlobalData::sharedInstance()->setUserJoinedFamilyId(info.familyId);
  for (const KAVFamilyGustFamilyIdsInfo& guest : info.gustFamilyIdsMAry)
    popViewDataMAry_.append(FamilyRoles::makeRow(FamilyRoles::roleText(FamilyRoles::kGuestVip),
                                                 guest.familyId, guest.familyBadgeWord,
                                                 guest.userBadgeType));
  if (info.ownsFamily()) {
    popViewDataMAry_.append(FamilyRoles::makeRow(
        FamilyRoles::roleText(info.isFamilyVip() ? FamilyRoles::kFamilyVip : FamilyRoles::kMember),
        info.familyId, info.familyBadgeWord, info.userBadgeType));
  } else if (info.isHost() && !popViewDataMAry_.isEmpty()) {
    for (const QVariantMap& row : popViewDataMAry_) {
      if (FamilyRules::integer(row.value(FamilyRoles::kFamilyId)) == shownFamilyId_) {
        setButton(U("退出家族"), true);
        familyEmcee_ = kFamilyEmceeYes;
      }
    }
    memberType_ = FamilyRoles::kResidentHost;
    return;
  } else {
    memberType_ = FamilyRoles::kNone;
  }
  for (const QVariantMap& row : popViewDataMAry_) {
    if (FamilyRules::integer(row.value(FamilyRoles::kFamilyId)) != shownFamilyId_) continue;
    const QString role = row.value(FamilyRoles::kRole).toString();
    if (role == FamilyRoles::roleText(FamilyRoles::kFamilyVip))
      memberType_ = FamilyRoles::kFamilyVip;
    else if (role == FamilyRoles::roleText(FamilyRoles::kGuestVip))
      memberType_ = FamilyRoles::kGuestVip;
    else if (role == FamilyRoles::roleText(FamilyRoles::kMember))
      memberType_ = FamilyRoles::kMember;
    break;
  }
}

void KAVFamilyHomeViewController::joinOrSignButtonClicked() {
  if (familyEmcee_ == kFamilyEmceeYes) {
    showExitConfirmation();
    return;
  }
  if (loginAlert_.showLoginAlertViewWithTag(0)) return;
  if (joinInfo_ && joinInfo_->isHost()) {
    alert(U("亲,主播账号只有收到邀请后才可以加入家族哦"));
    return;
  }
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  if (!FamilyRoles::isOne(record.value("hasFamily")) ||
      shownFamilyId_ == FamilyRules::integer(record.value("familyId"))) {
    if (memberFlag_) {
      if (!signedToday_)
        post(2143, HixProtocolHelper::JSONForPageFamilyUidWithFamilyId(requestUid(), shownFamilyId_),
             true);
    } else {
      post(2144, HixProtocolHelper::JSONForPageFamilyUidWithFamilyId(requestUid(), shownFamilyId_),
           true);
    }
    return;
  }
  alert(U("无法同时加入2个家族哦"));
}

void KAVFamilyHomeViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  if (tag != 0 || buttonIndex != 1) return;
  auto* login = new LoginViewController();
  login->setLoginSuccessDelegate(this);
  presentViewController(new platform::NavigationController(login), true);
}

void KAVFamilyHomeViewController::onLoginSuccessWithUidWithAmount(const QVariant&, const QVariant&) {
  familyPageRequest();
}

void KAVFamilyHomeViewController::showExitConfirmation() {
  auto* view = new KAVExitFamilyPopAlertView();
  view->setFamilyName(page_ ? FamilyRules::text(page_->baseInfo.familyName) : QString());
  view->requestExitFamilyAndClosePopView = [this] { requestExitFamilyAndClosePopView(); };
  view->closePopView = [this] { closePopView(); };
  showDialog(view);
  customAlertView_->setDefaultButton(view->confirmButton);
  customAlertView_->setCancelButton(view->cancelButton);
}

void KAVFamilyHomeViewController::requestExitFamilyAndClosePopView() {
  closeDialog();
  post(2146, HixProtocolHelper::JSONForFamilyExitUidWithFamilyId(viewerUidValue(), shownFamilyId_),
       true);
}

void KAVFamilyHomeViewController::closePopView() { closeDialog(); }
void KAVFamilyHomeViewController::closeSignPopView() { closeDialog(); }

void KAVFamilyHomeViewController::showDialog(QWidget* content) {
  auto* dialog = new DialogView(window());
  dialog->setContainerView(content);
  customAlertView_ = dialog;
  dialog->familyShow();
}

void KAVFamilyHomeViewController::closeDialog() {
  if (customAlertView_) customAlertView_->close();
}

void KAVFamilyHomeViewController::setButton(const QString& title, bool enabled) {
  if (!header_) return;
  header_->joinOrSignButton->setText(platform::buttonText(title));
  header_->joinOrSignButton->setEnabled(enabled);
}

// ---- invitations -------------------------------------------------------------------------------

void KAVFamilyHomeViewController::showInvitation(const QString& text) {
  if (inviteMView_) inviteMView_->deleteLater();
  auto* bar = new KAVInviteMemberView(this);
  bar->isInvitedViewShow = false;
  bar->contentLabel->setText(text);
  bar->setStyleSheet("KAVInviteMemberView { background: rgba(108, 108, 108, 128); }");
  // It waits just below the screen's bottom and slides up from there.
  bar->move(invitationX(bar), height() + 20);
  bar->agreeOrRefuseIsInvited = [this](int answer) { agreeOrRefuseIsInvited(answer); };
  bar->show();
  bar->raise();
  inviteMView_ = bar;
  slideInvitation(true);
}

void KAVFamilyHomeViewController::slideInvitation(bool in) {
  KAVInviteMemberView* bar = inviteMView_;
  if (!bar || bar->isInvitedViewShow == in) return;
  const int from = bar->y();
  bar->isInvitedViewShow = in;
  QPointer<KAVInviteMemberView> guard = bar;
  // Its end is read from this screen's size as it is at each step: the window may be resized
  // while the bar moves.
  platform::animate(bar, 500, true,
                    [this, guard, from](double t) {
                      if (!guard) return;
                      const int to = invitationY(guard);
                      guard->move(invitationX(guard), int(from + (to - from) * t));
                    },
                    {});
}

int KAVFamilyHomeViewController::invitationX(const KAVInviteMemberView* bar) const {
  // The bar is laid out for the phone's width, as the page's column above it.
  return qMax(0, (width() - bar->width()) / 2);
}

int KAVFamilyHomeViewController::invitationY(const KAVInviteMemberView* bar) const {
  return bar->isInvitedViewShow ? height() - bar->height() : height() + 20;
}

void KAVFamilyHomeViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (inviteMView_) inviteMView_->move(invitationX(inviteMView_), invitationY(inviteMView_));
}

void KAVFamilyHomeViewController::agreeOrRefuseIsInvited(int answer) {
  answer_ = answer;
  post(2151,
       HixProtocolHelper::JSONForAgreeOrRefuseJoinFamilyUidWithFamilyIdWithUserState(
           requestUid(), shownFamilyId_, answer),
       true);
}

// ---- the switch pop-ups ------------------------------------------------------------------------

void KAVFamilyHomeViewController::changeBtnitemClicked() {
  KAVChangeFamilyPopView* view = nullptr;
  if (joinInfo_ && joinInfo_->isHost())
    view = new KAVEmceeChangeFamilyView();
  else
    view = new KAVChangeVipView();
  view->refreshFamilyDataAndClosePopView = [this](const QVariant& id, int index) {
    refreshFamilyDataAndClosePopView(id, index);
  };
  view->initInstance(popViewDataMAry_);
  showDialog(view);
}

void KAVFamilyHomeViewController::refreshFamilyDataAndClosePopView(const QVariant& familyId, int) {
  if (familyId.isValid() && !familyId.isNull()) {
    shownFamilyId_ = FamilyRules::integer(familyId);
    familyPageRequest();
  }
  closeDialog();
}

// ---- leaving reported by the details -----------------------------------------------------------

void KAVFamilyHomeViewController::removeOwnFamily() {
  GlobalData::sharedInstance()->setUserHasFamily(0);
  GlobalData::sharedInstance()->setUserJoinedFamilyId(0);
  if (!popViewDataMAry_.isEmpty()) popViewDataMAry_.removeLast();
}

void KAVFamilyHomeViewController::exitFamilyId(const QVariant& familyId) {
  const qint64 uid = viewerUidValue();
  switch (memberType_) {
    case FamilyRoles::kMember:
      memberType_ = FamilyRoles::kNone;
      removeOwnFamily();
      break;
    case FamilyRoles::kGuestVip: {
      memberType_ = FamilyRoles::kNone;
      if (page_) {
        page_->vipsMAry.removeIf([uid](const KAVFamilyPageVipsInfo& v) {
          return FamilyRules::integer(v.userId) == uid;
        });
      }
      layoutVips();
      const qint64 left = FamilyRules::integer(familyId);
      popViewDataMAry_.removeIf([left](const QVariantMap& row) {
        return FamilyRules::integer(row.value(FamilyRoles::kFamilyId)) == left;
      });
      break;
    }
    case FamilyRoles::kFamilyVip:
      memberType_ = FamilyRoles::kGuestVip;
      removeOwnFamily();
      break;
    case FamilyRoles::kResidentHost:
      memberType_ = FamilyRoles::kNone;
      removeOwnFamily();
      if (page_) {
        page_->emceesMAry.removeIf([uid](const KAVFamilyPageEmceesInfo& e) {
          return FamilyRules::integer(e.uid) == uid;
        });
      }
      layoutHosts();
      break;
    default:
      break;
  }
  if (switchButton_) switchButton_->setVisible(!popViewDataMAry_.isEmpty());
  memberFlag_ = 0;
  // The button now joins: a host who left must not be offered the leave again.
  familyEmcee_ = kFamilyEmceeNo;
  setButton(U("加入家族"), true);
  // The page's rows as the service has them now: the viewer may be in any of them (a member
  // host among the hosts, a family VIP among the VIPs), not only where the role says.
  familyPageRequest();
}

// ---- screens opened ----------------------------------------------------------------------------

void KAVFamilyHomeViewController::openDetails() {
  platform::NavigationController* nav = navigationController();
  auto* details = qobject_cast<KAVFamilyDetailsViewController*>(
      platform::ScreenFactory::screenFromNib("KAVFamilyDetailsViewController"));
  if (!nav || !details) return;
  QPointer<KAVFamilyHomeViewController> self = this;
  details->setDelegate([self](const QVariant& id) {
    if (self) self->exitFamilyId(id);
  });
  details->setFamilyId(shownFamilyId_);
  details->setFamilyMemberStatus(memberType_);
  nav->pushViewController(details, true);
}

void KAVFamilyHomeViewController::openDonations() {
  platform::NavigationController* nav = navigationController();
  auto* donations = qobject_cast<FamilyDonateController*>(
      platform::ScreenFactory::screenFromNib("FamilyDonateController"));
  if (!nav || !donations) return;
  donations->setIsJoinFamilyInfo(joinInfo_);
  donations->setFamilyId(shownFamilyId_);
  nav->pushViewController(donations, true);
}

void KAVFamilyHomeViewController::openShop() {
  platform::NavigationController* nav = navigationController();
  auto* shop = qobject_cast<FamilyShopController*>(
      platform::ScreenFactory::screenFromNib("FamilyShopController"));
  if (!nav || !shop) return;
  shop->setFamilyId(shownFamilyId_);
  shop->setFamilyLevel(page_ ? page_->baseInfo.familyLevel : QVariant());
  shop->setIsJoinFamilyInfo(joinInfo_);
  nav->pushViewController(shop, true);
}

void KAVFamilyHomeViewController::openRanking(int rankTag) {
  platform::NavigationController* nav = navigationController();
  auto* screen = qobject_cast<KAVFamilyPopularityViewController*>(
      platform::ScreenFactory::screenFromNib("KAVFamilyPopularityViewController"));
  if (!nav || !screen) return;
  screen->setRankTag(rankTag);
  nav->pushViewController(screen, true);
}

void KAVFamilyHomeViewController::vipTapped(int index) {
  if (!page_ || index < 0 || index >= page_->vipsMAry.size()) return;
  if (AppLinks::table().openProfile)
    AppLinks::table().openProfile(this, FamilyRules::integer(page_->vipsMAry[index].userId), false);
}

void KAVFamilyHomeViewController::hostTapped(int row, int tag) {
  if (!page_) return;
  const int index = tag == 100 ? 2 * row : 2 * row + 1;
  if (index < 0 || index >= page_->emceesMAry.size()) return;
  const KAVFamilyPageEmceesInfo host = page_->emceesMAry[index];
  if (ChatroomInfo::sharedInstance()->isInChatroom || FamilyRules::integer(host.isLive) != 1) {
    if (AppLinks::table().openProfile)
      AppLinks::table().openProfile(this, FamilyRules::integer(host.uid), true);
    return;
  }
  // The room is the host's own: its id is the host's uid in decimal. Level and nickname are
  // not known here and are left empty rather than kept from an earlier room.
  RoomEntry::Target target;
  target.roomId = QString::number(FamilyRules::integer(host.uid));
  target.knowsHost = true;
  target.hostId = FamilyRules::integer(host.uid);
  RoomEntry::fillRoomState(target);
  RoomEntry::pushRoomScreen(this);
}

// ---- the table ---------------------------------------------------------------------------------

int KAVFamilyHomeViewController::numberOfRowsInSection(int section) const {
  switch (section) {
    case 0: return 1;
    case 1: return 1;
    case 2: return FamilyRules::hostRows(page_.has_value(), page_ ? int(page_->emceesMAry.size()) : 0);
    default: return 0;
  }
}

void KAVFamilyHomeViewController::reloadData() {
  layoutHeader();
  layoutVips();
  layoutHosts();
}

void KAVFamilyHomeViewController::layoutHeader() {
  if (!header_) return;
  const KAVfamilyPageInfo info = page_.value_or(KAVfamilyPageInfo());
  platform::setOneLineText(header_->familyNameLabel, FamilyRules::text(info.baseInfo.familyName));
  header_->familyLevelImageView->setImage(
      info.baseInfo.familyLevel.isValid()
          ? platform::imageNamedIfPresent(FamilyRules::levelImageName(info.baseInfo.familyLevel))
          : QImage());
  const QString picture = FamilyRules::text(info.baseInfo.familyImgUrl);
  if (picture.isEmpty())
    header_->familyheaderImageView->setImage(platform::imageNamed("kav_profile_header_default"));
  else
    header_->familyheaderImageView->setImageWithURL(QUrl(picture),
                                                    platform::imageNamed("kav_profile_header_default"));
  memberFlag_ = int(FamilyRules::integer(info.isFamilyMember));
  signedToday_ = int(FamilyRules::integer(info.isSignedToday));
  if (memberFlag_ && !signedToday_)
    setButton(U("签到"), true);
  else if (memberFlag_)
    setButton(U("已签到"), false);
  else
    setButton(U("加入家族"), true);
  layoutTicker();
  header_->popularRankImageView->setImage(
      platform::imageNamedIfPresent(FamilyRules::rankImageName(info.rankInfo.popularRank)));
  header_->consumeRankImageView->setImage(
      platform::imageNamedIfPresent(FamilyRules::rankImageName(info.rankInfo.consumeRank)));
  header_->fightRankImageView->setImage(
      platform::imageNamedIfPresent(FamilyRules::rankImageName(info.rankInfo.fightRank)));
}

void KAVFamilyHomeViewController::layoutTicker() {
  FamilyTickerView* ticker = header_->logScrollView;
  ticker->clear();
  const bool plus = isPlus();
  const int line = plus ? 43 : 32;
  const int fontPx = plus ? 16 : 11;
  const int w = frameWidth();
  const QList<KAVFamilyPageDonateLogInfo> lines =
      page_ ? page_->logMAry : QList<KAVFamilyPageDonateLogInfo>();
  if (!lines.isEmpty()) {
    startTicker();
    for (int i = 0; i < lines.size(); ++i) {
      QLabel* l = makeLabel(ticker->content(), QRect(20, i * line, w - 40, line),
                            QStringLiteral("color: white; font-size: %1px;").arg(fontPx));
      l->setWordWrap(true);
      l->setText(FamilyRules::text(lines[i].log));
      l->show();
    }
    ticker->setContentSize(QSize(w, line * int(lines.size())));
  } else {
    stopTicker();
    QLabel* l = makeLabel(ticker->content(), QRect(20, 0, w - 40, line),
                          QStringLiteral("color: white; font-size: %1px;").arg(fontPx),
                          Qt::AlignCenter);
    l->setText(U("查看捐赠记录"));
    l->show();
    ticker->setContentSize(QSize(w, 30));
  }
}

void KAVFamilyHomeViewController::layoutVips() {
  if (!vips_) return;
  const bool plus = isPlus();
  const int s = plus ? 55 : 43;
  const QList<KAVFamilyPageVipsInfo> list = page_ ? page_->vipsMAry : QList<KAVFamilyPageVipsInfo>();
  const int slotCount = list.isEmpty() ? 1 : int(list.size());
  auto* content = new QWidget();
  content->setStyleSheet("background: white;");
  content->setFixedSize(slotCount * (s + 12) + 20, 59);
  vips_->slots_.clear();
  for (int i = 0; i < slotCount; ++i) {
    const int x = 10 + i * (s + 12);
    auto* picture = new platform::ImageView(content);
    picture->setGeometry(x, 2, s, s);
    picture->setCornerRadius(s / 2.0);
    picture->setBorder(1, Qt::white);
    picture->setProperty("tag", i);
    QLabel* name = makeLabel(content, QRect(x, s + 4, s, 12), "color: #555555; font-size: 10px;",
                             Qt::AlignCenter);
    if (list.isEmpty()) {
      picture->setImage(platform::imageNamedIfPresent("kav_famDetail_emptyDeputy"));
      name->setText(U("虚位以待"));
    } else {
      const QString url = FamilyRules::text(list[i].avatarUrl);
      if (!url.isEmpty()) picture->setImageWithURL(QUrl(url));
      platform::setOneLineText(name, FamilyRules::text(list[i].nickName));
      FamilyTap::onTap(picture, [this, i] { vipTapped(i); });
    }
    vips_->slots_.append(picture);
  }
  if (QWidget* old = vips_->vipScrollView->takeWidget()) old->deleteLater();
  vips_->vipScrollView->setWidget(content);
}

void KAVFamilyHomeViewController::layoutHosts() {
  if (familyTableView_) familyTableView_->setRowCount(numberOfRowsInSection(2));
}

QList<KAVFamilyPageEmceesCell*> KAVFamilyHomeViewController::emceeCells() const {
  QList<KAVFamilyPageEmceesCell*> cells;
  if (!familyTableView_) return cells;
  for (const platform::IndexPath& path : familyTableView_->visibleRows())
    if (auto* cell = qobject_cast<KAVFamilyPageEmceesCell*>(familyTableView_->cellForRow(path)))
      cells.append(cell);
  return cells;
}

QWidget* KAVFamilyHomeViewController::fillHostRow(int r) {
  auto* cell = static_cast<KAVFamilyPageEmceesCell*>(
      familyTableView_->dequeue("KAVFamilyPageEmceesCell", r));
  cell->row = r;
  const QList<KAVFamilyPageEmceesInfo> empty;
  const QList<KAVFamilyPageEmceesInfo>& hosts = page_ ? page_->emceesMAry : empty;
  // Every part is set: the cell may have shown another row.
  cell->noEmceeImageView->setVisible(hosts.isEmpty());
  cell->noEmceeLabel->setVisible(hosts.isEmpty());
  struct Slot {
    QWidget* bg;
    platform::ImageView* image;
    QLabel* name;
    QLabel* num;
  };
  const Slot slotViews[2] = {{cell->oneBgView, cell->oneImageView, cell->oneNameLabel, cell->oneNumLabel},
                             {cell->twoBgView, cell->twoImageView, cell->twoNameLabel, cell->twoNumLabel}};
  for (int k = 0; k < 2; ++k) {
    const int index = 2 * r + k;
    const Slot& slot = slotViews[k];
    if (index >= hosts.size()) {
      slot.bg->hide();
      slot.image->setImage(QImage());
      continue;
    }
    const KAVFamilyPageEmceesInfo& host = hosts[index];
    slot.bg->show();
    platform::setOneLineText(slot.name, FamilyRules::text(host.nickName));
    slot.num->setText(FamilyRules::integer(host.isLive) == 1 ? FamilyRules::text(host.roomPeople)
                                                              : U("休息中"));
    const QString url = FamilyRules::text(host.imgUrl);
    if (url.isEmpty())
      slot.image->setImage(QImage());
    else
      slot.image->setImageWithURL(QUrl(url));
  }
  return cell;
}

// ---- the ticker --------------------------------------------------------------------------------

bool KAVFamilyHomeViewController::tickerRunning() const {
  return logTimer_ != 0 && platform::Scheduler::current().isActive(logTimer_);
}

void KAVFamilyHomeViewController::startTicker() {
  if (tickerRunning() || !isOnScreen()) return;
  logTimer_ = platform::Scheduler::current().repeat(this, kTickerIntervalMs, [this] { tick(); });
}

void KAVFamilyHomeViewController::stopTicker() {
  if (logTimer_ != 0) platform::Scheduler::current().cancel(logTimer_);
  logTimer_ = 0;
}

void KAVFamilyHomeViewController::tick() {
  if (!header_ || !page_) return;
  FamilyTickerView* ticker = header_->logScrollView;
  ticker->setContentOffsetY(
      FamilyRules::tickerNextOffset(ticker->contentOffsetY(), int(page_->logMAry.size())));
}
