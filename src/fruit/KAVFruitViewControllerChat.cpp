// The fruit room's social side: seeds into the chat panes, the chat bar, the tab area with the
// audience list, and the user card with its actions. All on the live room's classes.
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/widgets/UserMessages.h"
#include "fruit/KAVFruitViewController.h"
#include "fruit/Notifications.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"
#include "platform/Scheduler.h"
#include "platform/TapBeside.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "room/NewSeedUtil.h"
#include "room/RoomConfig.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const char* const kTabTitles[3] = {"公聊", "私聊", "观众"};
constexpr int kTabBarHeight = 36;
constexpr int kAudienceRefreshMs = 30000;

}  // namespace

void KAVFruitViewController::registerScreens() {
  using platform::ScreenFactory;
  if (!ScreenFactory::hasScreen("Fruit", "PublicChat"))
    ScreenFactory::registerScreen("Fruit", "PublicChat", [] {
      auto* pane = new KAVPublicChatViewController();
      pane->setShowsWelcome(false);
      return pane;
    });
  if (!ScreenFactory::hasScreen("Fruit", "PrivateChat"))
    ScreenFactory::registerScreen("Fruit", "PrivateChat", [] {
      auto* pane = new KAVPrivateChatViewController();
      pane->setShowsGiftInfo(false);  // its links lead nowhere in the fruit room
      return pane;
    });
}

namespace {

// Runs an action on one kind of event of the watched widget (the event goes on).
class EventWatch : public QObject {
 public:
  EventWatch(QObject* parent, QEvent::Type type, std::function<void()> action)
      : QObject(parent), type_(type), action_(std::move(action)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == type_) action_();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type type_;
  std::function<void()> action_;
};

}  // namespace

// What a chat pane's links do in the fruit room: a name opens the card (the public pane says
// first that the card comes without the gift button), a recharge link the recharge entry.
// Login and the live room's house links do nothing here.
class FruitPaneLinks : public QObject, public ChatPaneDelegate {
 public:
  FruitPaneLinks(KAVFruitViewController* room, bool isPublic, std::function<void()> charge)
      : QObject(room), room_(room), public_(isPublic), charge_(std::move(charge)) {}
  void showPopView(const QString& name, qint64 uid) override {
    if (public_)
      platform::NotificationCenter::defaultCenter().post(FruitNotifications::kSendPersonalGift);
    room_->showPopView(name, uid);
  }
  void onClickCharge() override { charge_(); }

 private:
  KAVFruitViewController* room_;
  bool public_;
  std::function<void()> charge_;
};

// ---- seeds -------------------------------------------------------------------------------------

void KAVFruitViewController::recvSeed(const QString& seed) {
  if (dispatcher_) dispatcher_->recvSeed(seed, false);
}

void KAVFruitViewController::recvUserSeed(const QString& seed) {
  if (dispatcher_) dispatcher_->recvSeed(seed, true);
}

void KAVFruitViewController::appendRoomPriNoticeSeed() {
  if (dispatcher_) dispatcher_->appendRoomPriNoticeSeed();
}

void KAVFruitViewController::appendPublicLine(const QString& html) {
  if (vcPublicChat_) vcPublicChat_->appendSeed(html);
}

void KAVFruitViewController::appendPrivateLine(const QString& html) {
  if (vcPrivateChat_) vcPrivateChat_->appendSeed(html);
}

void KAVFruitViewController::appendHornLine(const QString&) {}

void KAVFruitViewController::appendSelfEnterLine(const QString&) {}

void KAVFruitViewController::appendRoomPrivateNotice(const QString& html) {
  if (vcPrivateChat_) vcPrivateChat_->appendRoomPriNoticeSeed(html);
}

void KAVFruitViewController::unreadCountChanged(int) { setBadgeViewState(); }

void KAVFruitViewController::kickOut() {
  UserMessages::current().showToast(U("您被踢出房间一小时"), this);
  platform::Scheduler::current().after(this, 2000, [this] { didCloseRoom(); });
}

void KAVFruitViewController::updateSeal(qint64 uid, int sealId) {
  if (vcAudience_) vcAudience_->updateSealWithSealId(uid, sealId);
}

void KAVFruitViewController::autoExchangeGift(int giftId, int count) {
  if (fruitPanel_) fruitPanel_->autoExchangeGift(giftId, count);
}

void KAVFruitViewController::autoUpdateGift(int giftId, int count) {
  if (fruitPanel_) fruitPanel_->autoUpdateGift(giftId, count);
}

// ---- tabs --------------------------------------------------------------------------------------

void KAVFruitViewController::setTabViews() {
  registerScreens();
  tabBar_ = new QWidget(this);
  tabBar_->setObjectName("FruitTabs");
  tabBar_->setAttribute(Qt::WA_StyledBackground);
  tabBar_->setStyleSheet(
      "#FruitTabs { background: #ffffff; } QPushButton { color: #585858; border: none; "
      "background: #ffffff; font-size: 14px; } QPushButton:checked { background: #f0f0f0; "
      "color: #ff5955; }");
  auto* row = new QHBoxLayout(tabBar_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(U(kTabTitles[i]), tabBar_);
    b->setObjectName(QStringLiteral("tab%1").arg(i));
    b->setCheckable(true);
    // On press, as the tabs of a phone.
    connect(b, &QPushButton::pressed, this, [this, i] { didRoomClickTabButtonAction(i); });
    connect(b, &QPushButton::clicked, this,
            [this] { setTabButtonSelectedAtIndex(currentTabIndex_); });
    row->addWidget(b);
    arrayTabButtons_ << b;
  }
  // The unread marker at the private tab's top right corner.
  badgeView_ = new platform::Label(QString(), arrayTabButtons_[1]);
  badgeView_->setObjectName("badgeView");
  badgeView_->setFixedSize(10, 10);
  badgeView_->setStyleSheet("background: #ff3b30; border-radius: 5px;");
  badgeView_->hide();

  viewTabbarContent_ = new QWidget(this);
  viewTabbarContent_->setObjectName("viewTabbarContent");
  viewTabbarContent_->setAutoFillBackground(true);
  vcPublicChat_ = qobject_cast<KAVPublicChatViewController*>(
      platform::ScreenFactory::instantiate("Fruit", "PublicChat"));
  vcPrivateChat_ = qobject_cast<KAVPrivateChatViewController*>(
      platform::ScreenFactory::instantiate("Fruit", "PrivateChat"));
  publicLinks_ = new FruitPaneLinks(this, true, [this] { onClickCharge(); });
  privateLinks_ = new FruitPaneLinks(this, false, [this] { onClickCharge(); });
  const std::pair<KAVChatPaneBase*, FruitPaneLinks*> panes[2] = {{vcPublicChat_, publicLinks_},
                                                                 {vcPrivateChat_, privateLinks_}};
  for (const auto& [pane, links] : panes) {
    if (!pane) continue;
    pane->setParent(viewTabbarContent_);
    pane->setPaneDelegate(links);
    pane->loadViewIfNeeded();
    // A tap on a chat pane lowers the bar, beside the page's own handling of the tap.
    if (pane->webView()) pane->webView()->setDidTap([this] { didTapWebViewToHide(); });
    pane->hide();
  }
  dispatcher_ = new SeedDispatcher(this, this, SeedDispatcher::Flavour::FruitRoom);
  setTabButtonSelectedAtIndex(0);
  replaceController(vcPublicChat_);
  // Every 30 s, and once at once; only the audience tab reloads.
  audienceTimer_ =
      platform::Scheduler::current().repeat(this, kAudienceRefreshMs, [this] { handleAudienceTimer(); });
  handleAudienceTimer();
}

void KAVFruitViewController::handleAudienceTimer() {
  if (currentTabIndex_ == 2 && vcAudience_) vcAudience_->loadDataWithFirstPage();
}

void KAVFruitViewController::setTabButtonSelectedAtIndex(int index) {
  if (index < 0 || index >= arrayTabButtons_.size()) return;
  for (int i = 0; i < arrayTabButtons_.size(); ++i) arrayTabButtons_[i]->setChecked(i == index);
}

void KAVFruitViewController::replaceController(QWidget* to) {
  if (!to) return;
  if (vcCurrent_ && vcCurrent_ != to) vcCurrent_->hide();
  vcCurrent_ = to;
  to->setGeometry(0, 0, viewTabbarContent_->width(), viewTabbarContent_->height());
  to->show();
  to->raise();
}

void KAVFruitViewController::didRoomClickTabButtonAction(int tag) {
  hideFacePanel();
  hideExchangePanel();
  const QWidget* shownFor[3] = {vcPublicChat_, vcPrivateChat_, vcAudience_};
  if (tag >= 0 && tag < 3 && vcCurrent_ && vcCurrent_ == shownFor[tag]) {
    setTabButtonSelectedAtIndex(tag);
    return;
  }
  currentTabIndex_ = tag;
  setBadgeViewState();
  if (tag == 2) {
    if (chatInput_) chatInput_->facePanel()->hide();
    replaceController(vcAudience_);
  } else if (tag == 1) {
    isLoadSendGift_ = 0;
    if (chatInput_) chatInput_->facePanel()->show();
    replaceController(vcPrivateChat_);
  } else if (tag == 0) {
    if (chatInput_) chatInput_->facePanel()->show();
    replaceController(vcPublicChat_);
  }
  setTabButtonSelectedAtIndex(tag);
  layoutTabArea();
}

void KAVFruitViewController::setBadgeViewState() {
  if (!badgeView_) return;
  if (currentTabIndex_ == 1) {
    badgeView_->hide();
    if (dispatcher_ && dispatcher_->badgeNum() != 0) dispatcher_->resetCounters();
    return;
  }
  if (badgeNum() > 0) {
    badgeView_->setText(" ");
    badgeView_->show();
    badgeView_->raise();
  }
}

void KAVFruitViewController::hideAll() {
  hideFacePanel();
  hideExchangePanel();
}

// ---- chat bar ----------------------------------------------------------------------------------

void KAVFruitViewController::setFacePanel() {
  writer_ = std::make_unique<SeedFormat::ChatSeedWriter>(RoomConfig::webSiteAddress());
  currentUserInfo_ = {-1, U("所有人")};
  listUser_ = {{-1, U("所有人")}, {kHostId, U("云游商人")}, {-2, U("更多...")}};
  chatInput_ = new RoomChatInput(this, this);
  FacePanel* bar = chatInput_->facePanel();
  bar->setObjectName("fruitFacePanel");
  // No fly screen and no horn in the fruit room.
  bar->ibtnFlyPing()->hide();
  bar->cancelBtn()->hide();
  bar->ibtnSendChat()->hide();
  if (KAVHornFacePanel* horn = chatInput_->hornFacelPanel()) horn->hide();
  connect(bar->ibtnFace(), &QPushButton::clicked, this, [this] { didClickFaceButton(); });
  connect(bar->ibtnSendGift(), &QPushButton::clicked, this, [this] { showExChangePanel(); });
  // A desktop keyboard is always there: the bar opens when the field takes the focus.
  bar->iTextfieldChat()->installEventFilter(new EventWatch(this, QEvent::FocusIn, [this] {
    if (barMode_ != BarMode::Typing) {
      barMode_ = BarMode::Typing;
      FacePanel* b = chatInput_->facePanel();
      if (b->facePage()) b->facePage()->setIsShow(false);
      layoutTabArea();
    }
  }));
  // A tap on the game closes the emotions and the exchange panel (the game still takes the
  // tap), and so does Esc while either is open: their one Esc. The emotions' own, which the
  // live room's input gives them, goes.
  if (bar->facePage()) platform::MainWindow::setEscapeAction(bar->facePage(), {});
  platform::closeOnTapBeside(
      viewFruit_,
      [self = QPointer<KAVFruitViewController>(this)] {
        if (self) self->hideAll();
      },
      [self = QPointer<KAVFruitViewController>(this)] {
        return self && (self->barMode_ == BarMode::Emotions ||
                        (self->fruitPanel_ && self->fruitPanel_->isShow));
      },
      true);
}

void KAVFruitViewController::didClickFaceButton() {
  if (!chatInput_) return;
  FacePanel* bar = chatInput_->facePanel();
  if (barMode_ == BarMode::Emotions) {
    barMode_ = BarMode::Collapsed;
    if (bar->facePage()) bar->facePage()->setIsShow(false);
    bar->ibtnSendGift()->show();
    bar->ibtnSendChat()->hide();
  } else {
    barMode_ = BarMode::Emotions;
    if (bar->facePage()) bar->facePage()->setIsShow(true);
    bar->iTextfieldChat()->clearFocus();
    bar->ibtnSendGift()->hide();
    bar->ibtnSendChat()->show();
  }
  layoutTabArea();
}

void KAVFruitViewController::didTapWebViewToHide() {
  if (!chatInput_) return;
  FacePanel* bar = chatInput_->facePanel();
  barMode_ = BarMode::Collapsed;
  if (bar->facePage()) bar->facePage()->setIsShow(false);
  bar->ibtnSendGift()->show();
  bar->ibtnSendChat()->hide();
  bar->iTextfieldChat()->clearFocus();
  layoutTabArea();
}

void KAVFruitViewController::hideFacePanel() {
  if (!chatInput_) return;
  if (barMode_ != BarMode::Collapsed) didTapWebViewToHide();
}

bool KAVFruitViewController::inputRaised() const {
  return barMode_ != BarMode::Collapsed ||
         (chatInput_ && chatInput_->facePanel()->iTextfieldChat()->hasFocus());
}

void KAVFruitViewController::sendChatMsg(const QString& text) {
  sendViewerChat(*writer_, text, currentUserInfo_.userId, currentUserInfo_.nickName,
                 isQiaoQiaoHua_, this);
}

// ---- layout ------------------------------------------------------------------------------------

void KAVFruitViewController::layoutTabArea() {
  if (!tabBar_ || !viewBet_) return;
  const int W = width(), H = height();
  FacePanel* bar = chatInput_ ? chatInput_->facePanel() : nullptr;
  const bool barShown = bar && currentTabIndex_ != 2;
  int barY = H - FacePanel::kBarHeight;
  if (bar && barMode_ == BarMode::Emotions) barY = H - bar->height();
  // Collapsed the tab area sits under the bets; open it covers the game.
  const int top = barMode_ == BarMode::Collapsed ? viewBet_->geometry().bottom() + 4 : 44;
  tabBar_->setGeometry(0, top, W, kTabBarHeight);
  const int contentY = top + kTabBarHeight;
  const int contentBottom = barShown ? barY : H;
  viewTabbarContent_->setGeometry(0, contentY, W, qMax(0, contentBottom - contentY));
  if (vcCurrent_) vcCurrent_->setGeometry(0, 0, W, viewTabbarContent_->height());
  if (badgeView_ && !arrayTabButtons_.isEmpty())
    badgeView_->move(arrayTabButtons_[1]->width() / 2 + 22, 4);
  // Stacking stays as made (game, tab area, bar); dialogs and panels raise themselves.
  if (bar) {
    bar->setGeometry(0, barY, W, bar->height());
    bar->setVisible(barShown);
  }
  keepRaisedChatOverGame();
}

void KAVFruitViewController::keepRaisedChatOverGame() {
  if (barMode_ == BarMode::Collapsed || !tabBar_ || !viewTabbarContent_) return;
  // The game's views go just under the lowest of the chat's: what was opened over the chat (a
  // dialog, a pop-over, a panel) stays where it is.
  QWidget* lowest = nullptr;
  const QObjectList& stacking = children();
  for (QWidget* w : {tabBar_, viewTabbarContent_,
                     chatInput_ ? static_cast<QWidget*>(chatInput_->facePanel()) : nullptr}) {
    if (w && (!lowest || stacking.indexOf(w) < stacking.indexOf(lowest))) lowest = w;
  }
  for (QWidget* game : {static_cast<QWidget*>(viewBet_), static_cast<QWidget*>(viewCongrate_)})
    if (game && stacking.indexOf(game) > stacking.indexOf(lowest)) game->stackUnder(lowest);
}

// ---- audience and card -------------------------------------------------------------------------

QWidget* KAVFruitViewController::makeMerchantHeader() {
  auto* header = new QWidget();
  header->setObjectName("merchantHeader");
  header->setFixedHeight(60);
  header->setAttribute(Qt::WA_StyledBackground);
  header->setStyleSheet("#merchantHeader { background: #ffffff; }");
  auto* line = new QWidget(header);
  line->setObjectName("merchantLine");
  line->setAttribute(Qt::WA_StyledBackground);
  line->setStyleSheet("background: #c8c7cc;");
  auto* head = new platform::Label(header);
  head->setObjectName("merchantHead");
  head->setGeometry(10, 10, 40, 40);
  head->setPixmap(QPixmap::fromImage(platform::imageNamed("kav_fruit_PawnHead.png"))
                      .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  head->setStyleSheet("border: 2px solid white; border-radius: 20px;");
  auto* name = new platform::Label(U("云游商人"), header);
  name->setGeometry(60, 15, 100, 14);
  name->setStyleSheet("color: #585858; font-size: 12px;");
  auto* hawker = new platform::Label(header);
  hawker->setGeometry(60, 35, 34, 12);
  hawker->setPixmap(QPixmap::fromImage(platform::imageNamed("kav_fruit_hawker.png"))
                        .scaled(34, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* exchange = new platform::Label(U("兑换"), header);
  exchange->setObjectName("merchantExchangeLabel");
  exchange->setStyleSheet("color: #585858; font-size: 12px; background: transparent;");
  exchange->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* box = new QPushButton(header);
  box->setObjectName("btnBox");
  box->setFlat(true);
  box->setCursor(Qt::PointingHandCursor);
  box->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("hix_game_giftbox_closed.png"))));
  box->setIconSize(QSize(24, 22));
  // One button under the box and its label: a tap on either opens the exchange.
  box->setStyleSheet("border: none; text-align: left; padding-left: 8px;");
  // The lid lifts while the box is pressed.
  connect(box, &QPushButton::pressed, box, [box] {
    box->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("hix_game_giftbox_open.png"))));
  });
  connect(box, &QPushButton::released, box, [box] {
    box->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("hix_game_giftbox_closed.png"))));
  });
  connect(box, &QPushButton::clicked, this, [] {
    platform::NotificationCenter::defaultCenter().post(FruitNotifications::kOpenExchange);
  });
  // Placed from the right edge whenever the list's width changes.
  class Placer : public QObject {
   public:
    Placer(QWidget* h, QWidget* l, QWidget* e, QWidget* b) : QObject(h), h_(h), l_(l), e_(e), b_(b) {}
    bool eventFilter(QObject*, QEvent* ev) override {
      if (ev->type() == QEvent::Resize) {
        const int w = h_->width();
        l_->setGeometry(0, 59, w, 1);
        e_->setGeometry(w - 40, 18, 50, 22);
        b_->setGeometry(w - 85, 18, 85, 22);
        e_->raise();  // drawn over the button, taps go through to it
      }
      return false;
    }

   private:
    QWidget *h_, *l_, *e_, *b_;
  };
  header->installEventFilter(new Placer(header, line, exchange, box));
  return header;
}

void KAVFruitViewController::setRoomExtras() {
  RoomExtrasHost host;
  host.insertUser = [this](const UserInfo& u) {
    if (chatInput_) chatInput_->insertUser(RoomChatTarget{u.userId, u.nickName});
  };
  host.onPublicChatSelect = [this] {
    if (chatInput_) chatInput_->onPublicChatSelect();
  };
  host.onPrivateChatSelect = [this](const UserInfo& u) {
    cardPrivateChat(RoomChatTarget{u.userId, u.nickName});
  };
  host.didClickPrivateChatBtn = [this](const UserInfo& u) {
    if (chatInput_) chatInput_->didClickPrivateChatBtn(RoomChatTarget{u.userId, u.nickName});
  };
  host.selectTab = [this](int tag) { didRoomClickTabButtonAction(tag); };
  host.onClickCharge = [this] { onClickCharge(); };
  host.toLogin = [this] { toLogin(); };
  host.cardWithoutGift = [this] { return isLoadSendGift_ == 1; };
  host.giftsFromCard = false;
  extras_ = new RoomExtras(this, std::move(host));
  vcAudience_ = extras_->audience();
  vcAudience_->setParent(viewTabbarContent_);
  vcAudience_->setHeaderView(makeMerchantHeader());
  vcAudience_->refreshAudienceNum = [](int) {};  // the tab shows no count
  vcAudience_->showPopView = [this](const QString& name, qint64 uid) {
    platform::NotificationCenter::defaultCenter().post(FruitNotifications::kSendPersonalGift);
    showPopView(name, uid);
  };
  vcAudience_->loadViewIfNeeded();
  vcAudience_->hide();
}

// The card's private chat: the user becomes the target and the private tab shows; the bar's
// private box is ticked only for a viewer allowed to whisper.
void KAVFruitViewController::cardPrivateChat(const RoomChatTarget& user) {
  if (!chatInput_) return;
  FacePanel* bar = chatInput_->facePanel();
  bar->iTextfieldChat()->setPlaceholderText(U("对%1说").arg(platform::isolated(user.nickName)));
  chatInput_->insertUser(user);
  didRoomClickTabButtonAction(1);
  if (currentUserInfo_.userId == -1) {
    UserMessages::current().showCenterToast(U("不能对所有人悄悄的说!"), this, 1.5);
  } else if (RoomChatInput::viewerMayAddressPrivately()) {
    bar->btnPrivateBox()->setChecked(true);
  } else {
    UserMessages::current().showCenterToast(U("衙役或VIP2以上才可以发悄悄话，加油升级吧!"), this, 1.5);
  }
}

void KAVFruitViewController::showPopView(const QString& nickName, qint64 uid) {
  if (extras_) extras_->showPopView(nickName, uid);
}

void KAVFruitViewController::stopSocial() {
  if (audienceTimer_) platform::Scheduler::current().cancel(audienceTimer_);
  audienceTimer_ = 0;
  if (extras_) extras_->releaseMemnory();
  if (chatInput_) chatInput_->stop();
}
