#include "room/KAVChatRoomViewController.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#if defined(__GLIBC__)
#endif

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/ImageLevelUtil.h"
#include "core/widgets/UserMessages.h"
#include "media/QvAudioManager.h"
#include "platform/Animation.h"
#include "platform/Label.h"
#include "platform/MainWindow.h"
#include "platform/DeviceProfile.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/WebView.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/Notifications.h"
#include "room/RoomEntry.h"
#include "room/RoomLayers.h"
#include "room/RoomConfig.h"
#include "room/RoomValues.h"
#include "room/extras/ChatTargets.h"
#include "room/extras/RoomOverlays.h"
#include "room/input/RoomChatInput.h"
#include "room/input/RoomScreenInput.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Taps on a view, as the video's one-tap recogniser.
class TapFilter : public QObject {
 public:
  TapFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  // The tap is taken: the player sits inside the video area, and the area's own recogniser
  // must not see the same tap again (two toggles of the bars would show nothing).
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    fn_();
    return true;
  }

 private:
  std::function<void()> fn_;
};

const char* kTabTitles[] = {"公聊", "私聊", "观众", "荣誉"};

}  // namespace

KAVChatRoomViewController::KAVChatRoomViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVChatRoomViewController");
  setTitle(U("直播间"));
  writer_ = std::make_unique<SeedFormat::ChatSeedWriter>(RoomConfig::webSiteAddress());
}

KAVChatRoomViewController::~KAVChatRoomViewController() {
  platform::Scheduler::current().cancelAll(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (ChatService* service = ChatService::existingInstance())
    if (service->chatRoomViewControler() == this) service->setChatRoomViewControler(nullptr);
}

// ---- construction ------------------------------------------------------------------------------

void KAVChatRoomViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette roomColours = palette();
  roomColours.setColor(QPalette::Window, QColor(0x1f, 0x1b, 0x2e));
  setPalette(roomColours);
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  // An entry path that only knew the login record still enters as the viewer.
  if (room->uid == 0) room->uid = Value::longLongValue(GlobalData::sharedInstance()->userId());
  userId_ = room->uid;
  kavReqACID_ = 1004;
  initVar();
  // Esc leaves the room the way its close button does (panels over it take Esc first), from the
  // moment it is pushed: sliding in, it is already the room the viewer is entering. Covered by a
  // screen pushed over it, Esc is that screen's.
  platform::MainWindow::setEscapeAction(
      this, [this] { didCloseRoom(); },
      [this] {
        const platform::NavigationController* nav = navigationController();
        return !closed_ && (!nav || nav->topViewController() == this);
      });

  viewVideo_ = new QWidget(this);
  viewVideo_->setAutoFillBackground(true);
  QPalette black = viewVideo_->palette();
  black.setColor(QPalette::Window, Qt::black);
  viewVideo_->setPalette(black);
  viewVideo_->installEventFilter(new TapFilter(this, [this] { didTapToHide(); }));
  promptStringLabel_ = new platform::Label(U("正在努力加载，请稍候..."), viewVideo_);
  promptStringLabel_->setStyleSheet("color: #dddddd; font-size: 13px;");
  promptStringLabel_->setAlignment(Qt::AlignCenter);
  promptStringLabel_->hide();
  noVideoTipsLab_ = new platform::Label(viewVideo_);
  noVideoTipsLab_->setStyleSheet("color: #bbbbbb; font-size: 15px;");
  noVideoTipsLab_->setAlignment(Qt::AlignCenter);
  loadingView_ = new platform::Label(U("●"), viewVideo_);
  loadingView_->setStyleSheet("color: #ff5955; font-size: 16px;");
  loadingView_->setAlignment(Qt::AlignCenter);
  loadingView_->hide();

  setTitleBarView();
  setTabViews();
  setFacePanel();
  setGiftPanel();
  setExtras();

  firstPayView_ = new QWidget(this);
  RoomLayers::keepAboveBanners(firstPayView_);
  firstPayView_->setObjectName("firstPayView");
  firstPayView_->resize(70, 70);
  placeFirstPayBanner();

  hornView_ = new platform::Label(this);
  hornView_->setStyleSheet(
      "background: rgba(211, 31, 30, 0.85); color: white; font-size: 13px; padding: 0 8px;");
  hornView_->setTextFormat(Qt::PlainText);
  hornView_->hide();

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, RoomNotifications::kSwitchPublicChat,
                     [this](const platform::Notification&) { didRoomClickTabButtonAction(0); });
  center.addObserver(this, RoomNotifications::kNotificationLongPressChangeBeanAmount,
                     [this](const platform::Notification& n) {
                       if (gifting_)
                         gifting_->longPressChangeBeanAmount(viewTabbarContent_->y() - 36,
                                                             n.object);
                     });
  center.addObserver(this, RoomNotifications::kRefreshAttentionAnchor,
                     [this](const platform::Notification&) {
                       ChatroomInfo::sharedInstance()->isFollow = 1;
                       updateUI();
                     });
  observeCovered(true);
  ChatService::sharedInstance()->setChatRoomViewControler(this);
  layoutRoom();
}

void KAVChatRoomViewController::initVar() {
  listUser_ = {{-1, U("所有人")}, {-2, U("更多...")}};
  currentUserInfo_ = listUser_.first();
  writer_->reset();
  badgeNum_ = 0;
  currentTabIndex_ = 0;
  if (dispatcher_) dispatcher_->resetCounters();
}

void KAVChatRoomViewController::setTitleBarView() {
  titleBar_ = new QWidget(this);
  RoomLayers::keepAboveBanners(titleBar_);
  titleBar_->setObjectName("TitleBarView");
  titleBar_->setStyleSheet(
      "#TitleBarView { background: rgba(0, 0, 0, 0.6); }"
      "QPushButton { color: white; border: none; font-size: 15px; }");
  titleBar_->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QHBoxLayout(titleBar_);
  layout->setContentsMargins(8, 0, 8, 0);
  btnClose_ = new QPushButton(U("✕"), titleBar_);
  btnClose_->setFixedWidth(40);
  btnNickName_ = new QPushButton(titleBar_);
  ivLevel_ = new platform::Label(titleBar_);
  layout->addWidget(btnClose_);
  auto* line = new QWidget(titleBar_);
  line->setFixedSize(1, 30);
  line->setStyleSheet("background: rgb(130, 130, 130);");
  layout->addWidget(line);
  layout->addWidget(btnNickName_);
  layout->addWidget(ivLevel_);
  layout->addStretch();
  connect(btnClose_, &QPushButton::clicked, this, [this] { didCloseRoom(); });
  btnNickName_->setObjectName("btnNickName");
  connect(btnNickName_, &QPushButton::clicked, this, [this] { didProfile(); });
  titleBar_->hide();
  titleBarBack_ = new TitleBarBackWindow(this);
  titleBarBack_->initInstance();
}

void KAVChatRoomViewController::setTabViews() {
  tabBar_ = new QWidget(this);
  tabBar_->setObjectName("RoomTabs");
  tabBar_->setAttribute(Qt::WA_StyledBackground);
  tabBar_->setStyleSheet(
      "#RoomTabs { background: #2a2540; } QPushButton { color: #b8b4c8; border: none; font-size: "
      "14px; } QPushButton:checked { color: #ff5955; border-bottom: 2px solid #ff5955; }");
  auto* layout = new QHBoxLayout(tabBar_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(U(kTabTitles[i]), tabBar_);
    b->setCheckable(true);
    b->setChecked(i == 0);
    connect(b, &QPushButton::clicked, this, [this, i] { didRoomClickTabButtonAction(i); });
    layout->addWidget(b);
    tabButtons_ << b;
  }
  privateChatIconView_ = new platform::Label(tabButtons_[1]);
  privateChatIconView_->setFixedSize(8, 8);
  privateChatIconView_->setStyleSheet("background: #ff3b30; border-radius: 4px;");
  privateChatIconView_->hide();

  viewTabbarContent_ = new QWidget(this);
  viewTabbarContent_->setAutoFillBackground(true);
  QPalette dark = viewTabbarContent_->palette();
  dark.setColor(QPalette::Window, QColor(0x1f, 0x1b, 0x2e));
  viewTabbarContent_->setPalette(dark);
  panes_ = std::make_unique<RoomChatPanes>();
  panes_->setScreen(this);
  dispatcher_ = new SeedDispatcher(this, this);
  for (KAVChatPaneBase* pane : {static_cast<KAVChatPaneBase*>(panes_->publicPane()),
                                static_cast<KAVChatPaneBase*>(panes_->privatePane())}) {
    pane->setParent(viewTabbarContent_);
    pane->setPaneDelegate(this);
    pane->loadViewIfNeeded();
    // A tap on a chat pane lowers the input.
    if (pane->webView()) pane->webView()->setDidTap([this] { didTapPubViewOrPrivateToHidden(); });
  }
  // The horn pane lives without being a child screen: its links reach no one.
  panes_->hornPane()->setParent(this);
  panes_->hornPane()->loadViewIfNeeded();
  panes_->hornPane()->hide();
  // Placeholders until the audience list and the honours exist.
  audiencePane_ = new platform::Label(U("观众"), viewTabbarContent_);
  static_cast<QLabel*>(audiencePane_)->setAlignment(Qt::AlignCenter);
  audiencePane_->setStyleSheet("color: #b8b4c8;");
  if (AppLinks::table().makeHonourPane)
    honorPane_ = AppLinks::table().makeHonourPane(viewTabbarContent_, this);
  if (!honorPane_) {
    honorPane_ = new platform::Label(U("荣誉"), viewTabbarContent_);
    static_cast<QLabel*>(honorPane_)->setAlignment(Qt::AlignCenter);
    honorPane_->setStyleSheet("color: #b8b4c8;");
  }
  addChildViewController(panes_->publicPane());
  showPane(0);
  audienceTimer_ = platform::Scheduler::current().repeat(this, 30000, [this] {
    // Only while the audience tab is current (the list reloads its first page).
    if (extras_ && currentTabIndex_ == 2) extras_->audience()->reloadFirstPageKeepingPlace();
  });
}

void KAVChatRoomViewController::setFacePanel() {
  chatInput_ = RoomScreenInput::install(this);
  FacePanel* bar = chatInput_->facePanel();
  facePanel_ = bar;
  textField_ = bar->iTextfieldChat();
  sendButton_ = bar->ibtnSendChat();
  connect(bar->ibtnFace(), &QPushButton::clicked, this, [this] { didClickFaceButton(); });
  chatInput_->makeFlyScreen(viewVideo_);
  connect(chatInput_, &RoomChatInput::hornTapped, this, [this] { myHornViewDidClick(); });
}

// ---- layout
// --------------------------------------------------------------------------------------

void KAVChatRoomViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutRoom();
}

void KAVChatRoomViewController::layoutRoom() {
  if (!viewVideo_) return;
  const int W = width(), H = height();
  const RoomLayout::VideoPlacement video = RoomLayout::videoPlacement(W, H);
  const QRect picture = video.picture;
  const int V = video.area.height();
  // The video's buttons sit on the picture, not in the letterbox beside it.
  const int pictureRight = picture.x() + picture.width();
  const auto place = RoomLayout::inputPlacement(inputMode_, V, H, keyboardHeight_);
  // The player takes the strip below the status strip and fits the stream into it.
  RoomLayout::placeVideoViews(viewVideo_, videoPlayerView_, video);
  const int middle = picture.y() + picture.height() / 2;
  for (QWidget* w :
       {static_cast<QWidget*>(promptStringLabel_), static_cast<QWidget*>(noVideoTipsLab_)})
    w->setGeometry(0, middle - 12, W, 24);
  loadingView_->setGeometry(0, middle - 40, W, 24);
  titleBar_->setGeometry(picture.x(), titleBarShown_ ? 0 : -44, picture.width(), 44);
  tabBar_->setGeometry(0, V + int(place.contentTop), W, RoomLayout::kTabBarHeight);
  const int contentY = V + RoomLayout::kTabBarHeight + int(place.contentTop);
  const int contentH = qMax(0, H - int(place.contentBottom) - contentY);
  viewTabbarContent_->setGeometry(0, contentY, W, contentH);
  const RoomLayout::TabState tab = RoomLayout::tabState(currentTabIndex_);
  const int paneH =
      tab.paneLeavesInputRoom ? qMax(0, contentH - RoomLayout::kInputBarHeight) : contentH;
  for (QWidget* pane : {static_cast<QWidget*>(panes_->publicPane()),
                        static_cast<QWidget*>(panes_->privatePane()), audiencePane_, honorPane_})
    pane->setGeometry(0, 0, W, paneH);
  // With the emotions open the picker under the bar shows too.
  facePanel_->setGeometry(0, int(place.barY), W,
                          inputMode_ == RoomLayout::InputMode::Emotions
                              ? H - int(place.barY)
                              : RoomLayout::kInputBarHeight);
  if (chatInput_) {
    if (ExtensionLabel* fly = chatInput_->flyScreen()) fly->setGeometry(picture);
    chatInput_->layoutHorn();
  }
  facePanel_->raise();
  hornView_->setGeometry(picture.x(), V - 30, picture.width(), 30);
  hornView_->raise();
  if (firstPayView_) {
    firstPayView_->move(W - 80, int(place.barY) - 80);
    firstPayView_->raise();
  }
  if (extras_) {
    // The room menu's button sits at the picture's bottom right corner.
    extras_->shakeButton()->move(pictureRight - 48, V - 48);
    extras_->shakeButton()->raise();
  }
  if (videoFunctionView_)
    videoFunctionView_->move(pictureRight - videoFunctionView_->width() - 20, 50);
  if (giftView_) {
    giftView_->setGeometry(pictureRight - 70, V - 120, 60, 60);
    for (QWidget* combo : giftView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      combo->setGeometry(giftView_->rect());
    giftView_->raise();
  }
  titleBar_->raise();
  if (titleBarBack_) {
    titleBarBack_->initInstance();
    titleBarBack_->stackUnder(titleBar_);
  }
  if (myNewGuideView_) {
    myNewGuideView_->setGiftButtonFrame(giftButtonFrame());
    myNewGuideView_->followScreen(followButtonFrame());
  }
  privateChatIconView_->move(tabButtons_[1]->width() / 2 + 18, 6);
  if (gifting_) gifting_->layoutPanel();
  // The tap catcher follows the panels: laid while the input bar is raised, and reaching down
  // to whatever is open at the bottom at this size.
  if (extras_) {
    extras_->fitBottomPanels();
    if (inputMode_ != RoomLayout::InputMode::Rest)
      extras_->layTapCatcher();
    else
      extras_->placeTapCatcher();
  }
}

double KAVChatRoomViewController::inputBarY() const { return facePanel_ ? facePanel_->y() : 0; }
bool KAVChatRoomViewController::inputBarVisible() const {
  return facePanel_ && !facePanel_->isHidden();
}
bool KAVChatRoomViewController::hornShown() const {
  return chatInput_ && chatInput_->hornBanner() && !chatInput_->hornBanner()->isHidden();
}
QString KAVChatRoomViewController::noVideoText() const {
  return noVideoTipsLab_ ? noVideoTipsLab_->text() : QString();
}
bool KAVChatRoomViewController::promptShown() const {
  return promptStringLabel_ && !promptStringLabel_->isHidden();
}
QString KAVChatRoomViewController::titleText() const {
  return btnNickName_ ? btnNickName_->text() : QString();
}
bool KAVChatRoomViewController::unreadMarkShown() const {
  return privateChatIconView_ && !privateChatIconView_->isHidden();
}

// ---- appearance
// ------------------------------------------------------------------------------------

void KAVChatRoomViewController::observeCovered(bool observe) {
  auto& center = platform::NotificationCenter::defaultCenter();
  if (!observe) {
    for (const char* name :
         {RoomNotifications::kChatRoomRemoteNotification, RoomNotifications::kShowRanking,
          RoomNotifications::kHiddenGag, RoomNotifications::kShowGag})
      center.removeObserver(this, name);
    coveredObservers_ = false;
    return;
  }
  if (coveredObservers_) return;
  coveredObservers_ = true;
  center.addObserver(
      this, RoomNotifications::kChatRoomRemoteNotification,
      [this](const platform::Notification& n) { receivedRomoteNotification(n.object.toMap()); });
  center.addObserver(this, RoomNotifications::kShowRanking,
                     [this](const platform::Notification& n) {
                       if (Value::longLongValue(GlobalData::sharedInstance()->userId()) < 1) return;
                       currentUserInfo_ = listUser_.first();
                       isQiaoQiaoHua_ = false;
                       if (chatInput_) chatInput_->refreshTargetButton();
                       didRoomClickTabButtonAction(0);
                       sendChatMsg(Value::describe(n.userInfo.value("currontTemplate")));
                     });
  center.addObserver(this, RoomNotifications::kHiddenGag, [](const platform::Notification&) {});
  center.addObserver(this, RoomNotifications::kShowGag, [](const platform::Notification&) {});
}

void KAVChatRoomViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
  // Observers taken away while the screen was covered come back with it.
  observeCovered(true);
  if (extras_) {
    extras_->addShakeMoreFloatView();
    extras_->justEnterRequest();
  }
}

void KAVChatRoomViewController::viewDidAppear(bool animated) {
  KAVHttpViewController::viewDidAppear(animated);
  // Left while it was still sliding in: nothing of the room starts.
  if (closed_) return;
  if (gifting_) gifting_->giftLongPressView(giftView_);
  // The one-time guide marks the follow button where it shows when the title bar is down.
  if (!guideMade_ && extras_) {
    guideMade_ = true;
    myNewGuideView_ = NewGuideView::instanceNewGuideView();
    myNewGuideView_->setGiftButtonFrame(giftButtonFrame());
    myNewGuideView_->addNewGuideWithFocusFrame(this, followButtonFrame());
  }
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  if (room->isInChatroom && room->isLauchFruitVC) {
    room->isLauchFruitVC = false;
    room->roomId = chatRoomId_;
    ChatService* service = ChatService::sharedInstance();
    service->setChatRoomViewControler(this);
    service->close();
    ChatService::sharedInstance()->setChatRoomViewControler(this);
    kavReqACID_ = 1004;
    requestGotoChatroom(room->uid, chatRoomId_);
    clearPanes();
  } else if (!room->isInChatroom) {
    kavReqACID_ = 1004;
    UserMessages::current().showLoading(this);
    requestGotoChatroom(userId_, room->roomId);
  }
}

void KAVChatRoomViewController::viewWillDisappear(bool animated) {
  KAVHttpViewController::viewWillDisappear(animated);
  // Taken off its stack some other way than its own close (a back step, a pop to the hall):
  // the room is left all the same, or its state and message connection would outlive it.
  if (!closed_) {
    const platform::NavigationController* nav = navigationController();
    if (nav && !nav->viewControllers().contains(this)) leaveRoom();
  }
  observeCovered(false);
  if (extras_) extras_->removeShakeMoreFloatView();
}

// ---- entry
// -------------------------------------------------------------------------------------------

void KAVChatRoomViewController::requestGotoChatroom(const QVariant& uid, const QString& roomId) {
  ChatroomInfo::sharedInstance()->roomId = roomId;
  const auto url = HixProtocolHelper::urlWithACID(1004);
  if (!url) return;
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForGotoChatroomWithRoomidWithPubId(uid, roomId, 0),
                  false);
}

void KAVChatRoomViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  UserMessages::current().hideLoading(this);
  // An entry answered after the room was left enters nothing.
  if (closed_) return;
  bool ok = false;
  const QVariant parsed = data ? Value::fromJson(*data, &ok) : QVariant();
  const QVariantMap reply = ok ? parsed.toMap() : QVariantMap();
  const int code = reply.contains("code") ? HixHelper::intForKey(reply, "code") : 0;
  RoomEntry::handleEntryReply(code, reply, this,
                              {[this](const QVariantMap& r) {
                                 if (kavReqACID_ == 1004) processRoomInit(r);
                               },
                               [this] { sessionTimeOut(); }, [this] { kickOut(); }});
}

void KAVChatRoomViewController::failedEntry(const QString& message) {
  UserMessages::current().showToast(message.isEmpty() ? U("进入房间失败") : message, this);
}

void KAVChatRoomViewController::processRoomInit(const QVariantMap& reply) {
  // Without "data" there is nothing to enter: no connect to empty addresses.
  if (!Value::isDictionary(reply.value("data"))) {
    failedEntry(HixHelper::stringForKey(reply, "message") == U("成功")
                    ? QString()
                    : HixHelper::stringForKey(reply, "message"));
    return;
  }
  const QVariantMap data = reply.value("data").toMap();
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->applyEntryData(data);
  if (!room->isInChatroom)
    listUser_.insert(listUser_.size() - 1, {qint64(room->hostId), room->zNickName});
  room->isInChatroom = true;
  chatRoomId_ = room->roomId;
  startFmsConnection();
  startVideoPlay();
  updateUI();
  if (extras_) extras_->didEnterRoom(room->zNickName);
  promptStringLabel_->setText(U("正在努力加载，请稍候..."));
  promptStringLabel_->show();
  noVideoTipsLab_->clear();

  platform::Scheduler& scheduler = platform::Scheduler::current();
  for (platform::TimerId id : entryTimers_) scheduler.cancel(id);
  entryTimers_.clear();
  // Horn backlog: the last record, fields joined by "`#`".
  const QVariantList horns = data.value("broadcastListNew").toList();
  entryTimers_ << scheduler.after(this, 3000, [this, horns] {
    if (chatInput_) chatInput_->getHornListAryData(horns);
  });
  if (!horns.isEmpty() && Value::isString(horns.last()) && !horns.last().toString().isEmpty()) {
    const QStringList f = horns.last().toString().split(QStringLiteral("`#`"));
    qInfo().noquote() << U("广播。。") << f.size();
    const int kind = f.size() > 7 ? Value::intValue(f[7]) : -1;
    if (f.size() > 7 && (kind == 0 || kind == 1 || kind == 3)) {
      dispatcher_->mLinkId = f[3];
      dispatcher_->mTypeId = f[7];
      dispatcher_->webName = f[4];
      dispatcher_->sendHornUserName = f[4] + ":";
      const QString content = HixHelper::urlDecode(f[5]).value_or(QString());
      entryTimers_ << scheduler.after(this, 5000,
                                      [this, content] { addHornViewWithContent(content); });
    }
  }
  entryTimers_ << scheduler.after(this, 2000, [this] {
    const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
    const bool show = Value::intValue(record.value("isTwoWeekUser")) == 1 ||
                      Value::longLongValue(record.value("uid")) < 1;
    panes_->privatePane()->toggleUserWelcome(show ? 1 : 0);
  });
  // Background and foreground, once per screen however often the room is entered.
  if (lifecycleRegistrations_ == 0) {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, RoomNotifications::kApplicationDidEnterBackground,
                       [this](const platform::Notification&) { applicationWillEnterBackground(); });
    center.addObserver(this, RoomNotifications::kApplicationWillEnterForeground,
                       [this](const platform::Notification&) { applicationWillEnterForeground(); });
    ++lifecycleRegistrations_;
  }
}

void KAVChatRoomViewController::startFmsConnection() {
  ChatService* service = ChatService::sharedInstance();
  service->setChatRoomViewControler(this);
  service->goConnect(ChatroomInfo::sharedInstance());
}

void KAVChatRoomViewController::startVideoPlay() {
  loadingView_->show();
  if (!isLoginning_) {
    // The player it replaces is stopped and released: one stream at a time.
    if (videoPlayerView_) {
      videoPlayerView_->pause();
      delete videoPlayerView_.data();
    }
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    const QString path = room->fmsUrl + "/" + room->roomId + "/0";
    videoPlayerView_ = QvMovieView::movieViewControllerWithContentPath(path, {}, this, viewVideo_);
    videoPlayerView_->lower();
    videoPlayerView_->show();
    // Pictures on screen (the first one before playback starts): whatever said there was none
    // is wrong now.
    auto pictureOnScreen = [this] {
      noVideoTipsLab_->clear();
      promptStringLabel_->hide();
      loadingView_->hide();
    };
    connect(videoPlayerView_, &QvMovieView::firstPictureShown, this, pictureOnScreen);
    connect(videoPlayerView_, &QvMovieView::pictureShown, this, pictureOnScreen);
    registerTapRecoginizer(videoPlayerView_->_imageView());
    layoutRoom();
  }
}

void KAVChatRoomViewController::stopVideo() {
  if (viewVideo_) {
    QPalette p = viewVideo_->palette();
    p.setColor(QPalette::Window, Qt::black);
    viewVideo_->setPalette(p);
  }
  if (videoPlayerView_) {
    videoPlayerView_->pause();
    if (!isLoginning_) delete videoPlayerView_.data();
  }
}

void KAVChatRoomViewController::stopBroad() {
  stopVideo();
  loadingView_->hide();
  noVideoTipsLab_->setText(U("本房间暂无直播"));
  viewVideo_->show();
  promptStringLabel_->hide();
}

void KAVChatRoomViewController::showNoLiveStream() {
  promptStringLabel_->hide();
  noVideoTipsLab_->setText(U("本房间暂无直播"));
  loadingView_->hide();
}

void KAVChatRoomViewController::stopLoadingAnimation() { loadingView_->hide(); }

void KAVChatRoomViewController::registerTapRecoginizer(QWidget* view) {
  if (!view) return;
  if (tapView_) {
    for (QObject* child : tapView_->children())
      if (auto* f = dynamic_cast<TapFilter*>(child)) {
        tapView_->removeEventFilter(f);
        f->deleteLater();
      }
  }
  tapView_ = view;
  view->installEventFilter(new TapFilter(view, [this, view] {
    if (tapView_ == view) didTapToHide();
  }));
  platform::Scheduler& scheduler = platform::Scheduler::current();
  if (giftTimer_) scheduler.cancel(giftTimer_);
  if (giftLongPressTimer_) scheduler.cancel(giftLongPressTimer_);
  auto gift = [this] {
    if (giftMessages_) giftMessages_->handleGiftTimer();
  };
  auto combo = [this] {
    if (giftMessages_) giftMessages_->handleGiftLongPressTimer();
  };
  giftTimer_ = scheduler.repeat(this, 100, gift);
  giftLongPressTimer_ = scheduler.repeat(this, 500, combo);
  gift();
  combo();
}

void KAVChatRoomViewController::applicationWillEnterBackground() { stopVideo(); }

void KAVChatRoomViewController::applicationWillEnterForeground() {
  startVideoPlay();
  loadingView_->hide();
}

void KAVChatRoomViewController::sessionTimeOut() {
  UserMessages::current().showToast(U("会话超时，请重新登陆"), this);
  GlobalData::sharedInstance()->clearUserInfo();
}

void KAVChatRoomViewController::kickOut() {
  UserMessages::current().showToast(U("您被踢出房间一小时"), this);
  if (!kickCloseTimer_)
    kickCloseTimer_ = platform::Scheduler::current().after(this, 2000, [this] {
      kickCloseTimer_ = 0;
      didCloseRoom();
    });
}

void KAVChatRoomViewController::quitRoom() {
  stopVideo();
  // Nothing of the room plays any more: the output device is let go until the next entry opens
  // it again (unless something else plays through it).
  QvAudioManager& audio = QvAudioManager::audioManager();
  if (!audio.hasOutputBlock()) audio.closeOutput();
  if (ChatService* service = ChatService::existingInstance()) {
    service->setChatRoomViewControler(nullptr);
    service->close();
  }
  ChatroomInfo::sharedInstance()->clearData();
  if (roseJob_ == 10) {
    platform::UserDefaults::standard().removeObjectForKey("rose");
    platform::UserDefaults::standard().synchronize();
  }
}

void KAVChatRoomViewController::didCloseRoom() {
  // Asked again while it slides out (its close button, Esc, a kick, a login elsewhere): the
  // quit and the release have run.
  if (closed_) return;
  closed_ = true;
  if (auto* nav = navigationController()) {
    if (nav->topViewController() == this && nav->viewControllers().size() > 1)
      nav->popViewController(true);
    else if (nav->presentingViewController())
      nav->dismissViewController(true);
  }
  leaveRoom();
}

void KAVChatRoomViewController::leaveRoom() {
  if (left_) return;
  left_ = true;
  closed_ = true;
  isLoginning_ = false;
  UserMessages::current().hideLoading(this);
  quitRoom();
  releaseMemnory();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  coveredObservers_ = false;
  // No hand-back of freed memory here: the heap gives what the room freed back by itself (see
  // platform::keepOneHeap), and a whole-heap hand-back held the heap, and with it the UI
  // thread, for 30-130 ms after every room left.
}

void KAVChatRoomViewController::releaseMemnory() {
  platform::Scheduler& scheduler = platform::Scheduler::current();
  for (platform::TimerId* t : {&giftTimer_, &giftLongPressTimer_, &audienceTimer_, &titlebarTimer_,
                               &hornHideTimer_, &kickCloseTimer_}) {
    if (*t) scheduler.cancel(*t);
    *t = 0;
  }
  for (platform::TimerId id : entryTimers_) scheduler.cancel(id);
  entryTimers_.clear();
  scheduler.cancelAll(this);
  if (dispatcher_) scheduler.cancelAll(dispatcher_);
  hideHornView();
  if (extras_) extras_->releaseMemnory();
  // The fly screen's timer and a purchase still being answered end with the room.
  if (chatInput_) chatInput_->stop();
  if (gifting_) gifting_->clear();
  if (giftMessages_) giftMessages_->clearAllGiftAnimation();
  delete videoFunctionView_.data();
  if (titleBarBack_) titleBarBack_->hide();
}

QRect KAVChatRoomViewController::followButtonFrame() const {
  if (!extras_) return {};
  QPushButton* follow = extras_->focusBtn();
  // The bar may never have been shown: its layout places the button now.
  if (titleBar_->layout()) titleBar_->layout()->activate();
  const QPoint inBar = follow->mapTo(titleBar_, QPoint(0, 0));
  return QRect(QPoint(titleBar_->x() + inBar.x(), inBar.y()), follow->size());
}

QRect KAVChatRoomViewController::giftButtonFrame() const {
  if (!chatInput_) return {};
  QPushButton* gift = chatInput_->facePanel()->ibtnSendGift();
  return QRect(gift->mapTo(this, QPoint(0, 0)), gift->size());
}

void KAVChatRoomViewController::onLoginSuccess() {
  didTapPubViewOrPrivateToHidden();
  lockAlertAction_ = false;
  stopVideo();
  ChatService* service = ChatService::sharedInstance();
  service->setChatRoomViewControler(nullptr);
  service->close();
  ChatService::sharedInstance()->setChatRoomViewControler(this);
  kavReqACID_ = 1004;
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  requestGotoChatroom(room->uid, room->roomId);
  if (videoPlayerView_) videoPlayerView_->play();
  // The login is over: the entry reply makes the logged-in viewer's player.
  isLoginning_ = false;
  clearPanes();
  if (gifting_) gifting_->reloadGiftStoreIfAsked();
}

void KAVChatRoomViewController::receivedRomoteNotification(const QVariantMap& payload) {
  if (payload.value("type").toString() != QLatin1String("host")) return;
  // A push that names no room leaves the current one alone.
  const QString roomId = payload.value("roomid").toString();
  if (roomId.isEmpty()) return;
  stopVideo();
  if (ChatService* service = ChatService::existingInstance()) {
    service->setChatRoomViewControler(nullptr);
    service->close();
  }
  ChatroomInfo::sharedInstance()->clearData();
  ChatService::sharedInstance()->setChatRoomViewControler(this);
  kavReqACID_ = 1004;
  requestGotoChatroom(userId_, roomId);
  clearPanes();
  if (gifting_) gifting_->reloadGiftStoreIfAsked();
}

void KAVChatRoomViewController::myHornViewDidClick() {
  const QString link = dispatcher_->mLinkId;
  switch (Value::intValue(dispatcher_->mTypeId)) {
    case 0: {
      // Only a web address opens a page: anything else would open a blank one.
      const QUrl url(link.trimmed(), QUrl::StrictMode);
      const QString scheme = url.scheme().toLower();
      if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        qWarning().noquote() << "==> horn link is not a web address; nothing opened:" << link;
        break;
      }
      if (AppLinks::table().openWebPage) AppLinks::table().openWebPage(this, link, QString(), {});
      break;
    }
    case 1:
      resetChatRoom();
      break;
    case 2:
      if (AppLinks::table().openFruit) AppLinks::table().openFruit(this);
      break;
    default:
      break;
  }
}

void KAVChatRoomViewController::resetChatRoom() {
  const QString link = dispatcher_->mLinkId;
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  if (link == room->roomId || link == QString::number(room->hostId)) return;
  stopVideo();
  if (ChatService* service = ChatService::existingInstance()) {
    service->setChatRoomViewControler(nullptr);
    service->close();
  }
  room->clearData();
  initVar();
  ChatService::sharedInstance()->setChatRoomViewControler(this);
  kavReqACID_ = 1004;
  requestGotoChatroom(userId_, link);
  clearPanes();
  if (gifting_) gifting_->reloadGiftStoreIfAsked();
}

void KAVChatRoomViewController::didProfile() {
  if (AppLinks::table().openProfile)
    AppLinks::table().openProfile(this, qint64(ChatroomInfo::sharedInstance()->hostId), true);
}

void KAVChatRoomViewController::clearPanes() {
  panes_->privatePane()->clearSeed();
  panes_->publicPane()->clearSeed();
  panes_->publicPane()->appendWelcomeSeed();
  panes_->hornPane()->clearSeed();
}

// ---- seeds
// -------------------------------------------------------------------------------------------

void KAVChatRoomViewController::recvSeed(const QString& seed) { dispatcher_->recvSeed(seed); }
void KAVChatRoomViewController::appendRoomPriNoticeSeed() {
  dispatcher_->appendRoomPriNoticeSeed();
}
void KAVChatRoomViewController::appendSelfEnterRoomSeed() {
  dispatcher_->appendSelfEnterRoomSeed();
}

void KAVChatRoomViewController::sendChatMsg(const QString& text) {
  sendViewerChat(*writer_, text, currentUserInfo_.userId, currentUserInfo_.nickName,
                 isQiaoQiaoHua_, this);
}

void KAVChatRoomViewController::appendPublicLine(const QString& html) {
  panes_->appendPublicLine(html);
}
void KAVChatRoomViewController::appendPrivateLine(const QString& html) {
  panes_->appendPrivateLine(html);
}
void KAVChatRoomViewController::appendHornLine(const QString& html) {
  panes_->appendHornLine(html);
}
void KAVChatRoomViewController::appendSelfEnterLine(const QString& html) {
  panes_->appendSelfEnterLine(html);
}
void KAVChatRoomViewController::appendRoomPrivateNotice(const QString& html) {
  panes_->appendRoomPrivateNotice(html);
}

void KAVChatRoomViewController::unreadCountChanged(int count) {
  badgeNum_ = count;
  setBadgeViewState();
}

void KAVChatRoomViewController::setBadgeViewState() {
  if (currentTabIndex_ == 1) {
    privateChatIconView_->hide();
    badgeNum_ = 0;
  } else if (badgeNum_ > 0) {
    privateChatIconView_->show();
  }
}

void KAVChatRoomViewController::showHorn(const QString& content) {
  mLinkIdText_ = dispatcher_->mLinkId;
  addHornViewWithContent(content);
}

void KAVChatRoomViewController::showSystemLottery(const QString& text) {
  lastLottery_ = text;
  auto* banner = new platform::Label(this);
  banner->setAlignment(Qt::AlignCenter);
  banner->setStyleSheet(
      "background: rgba(255, 180, 0, 0.9); color: #3a1e00; border-radius: 12px; padding: 4px "
      "12px;");
  banner->setOneLineText(text);
  banner->ensurePolished();
  banner->adjustSize();
  // One line within the room: a longer text ends in an ellipsis.
  if (banner->width() > width() - 20) banner->resize(qMax(0, width() - 20), banner->height());
  const int y = viewTabbarContent_->y() - 80;
  banner->move(-banner->width(), y);
  RoomLayers::placeBanner(banner);
  QPointer<QLabel> guard(banner);
  platform::Scheduler& s = platform::Scheduler::current();
  s.after(this, 2000, [this, guard] {
    if (guard) guard->move((width() - guard->width()) / 2, guard->y());
  });
  s.after(this, 6500, [guard] {
    if (guard) guard->deleteLater();
  });
}

void KAVChatRoomViewController::showMountEntrance(const QString& name, const QString& bannerHtml,
                                                  const QString& carImagePath) {
  RoomGiftBanners* maker = RoomGiftHooks::banners();
  if (!maker) return;
  QWidget* banner = maker->carBanner(this, platform::isolated(name) + U("乘着"), U("进来了..."),
                                     carImagePath, bannerHtml);
  if (!banner) return;
  banner->setObjectName("carBanner");
  auto* fade = new QGraphicsOpacityEffect(banner);
  fade->setOpacity(0);
  banner->setGraphicsEffect(fade);
  const int below = height();
  const int above = height() - 100 - banner->height();
  banner->move((width() - banner->width()) / 2, below);
  RoomLayers::placeBanner(banner);
  // A second later it rises into view, then fades and goes.
  QPointer<QWidget> guard(banner);
  QPointer<QGraphicsOpacityEffect> fx(fade);
  platform::Scheduler::current().after(this, 1000, [this, guard, fx, below, above] {
    if (!guard) return;
    platform::animate(
        guard, 2000, true,
        [guard, fx, below, above](double t) {
          if (guard) guard->move(guard->x(), int(below + (above - below) * t));
          if (fx) fx->setOpacity(t);
        },
        [this, guard, fx] {
          if (!guard) return;
          platform::animate(
              guard, 2000, true,
              [fx](double t) {
                if (fx) fx->setOpacity(1 - t);
              },
              [guard] {
                if (guard) guard->deleteLater();
              });
        });
  });
}

void KAVChatRoomViewController::playLotteryNum(const QString& prize) {
  // An earlier number goes (its release comes first); the effects wait while this one shows.
  delete lotteryView_.data();
  if (RoomGiftEffects* effects = RoomGiftHooks::effects()) effects->setGiftCanPlay(false);
  auto* view = new platform::Label(this);
  lotteryView_ = view;
  view->setObjectName("lotteryNum");
  view->setTextFormat(Qt::PlainText);
  view->setText("+" + prize);
  const bool golden = prize.toLongLong() > 1000;
  view->setStyleSheet(golden ? "color: #ffc21a; font-size: 30px; font-weight: bold;"
                             : "color: white; font-size: 30px; font-weight: bold;");
  view->adjustSize();
  view->move(width() - view->width() - 30, 240);
  auto* fade = new QGraphicsOpacityEffect(view);
  fade->setOpacity(0);
  view->setGraphicsEffect(fade);
  view->show();
  view->raise();
  QPointer<QLabel> guard(view);
  QPointer<QGraphicsOpacityEffect> fx(fade);
  auto release = [] {
    if (RoomGiftEffects* effects = RoomGiftHooks::effects()) effects->setGiftCanPlay(true);
  };
  platform::animate(
      view, 2000, true,
      [guard, fx](double t) {
        if (guard) guard->move(guard->x(), int(240 - 120 * t));
        if (fx) fx->setOpacity(t);
      },
      [guard, fx, release] {
        if (!guard) return release();
        platform::animate(
            guard, 1000, true,
            [guard, fx](double t) {
              if (guard) guard->move(guard->x(), int(120 - 120 * t));
              if (fx) fx->setOpacity(1 - t);
            },
            [release] { release(); });
      });
  // The queue is never held past the animation, even when the view went with the room.
  QPointer<KAVChatRoomViewController> self(this);
  connect(view, &QObject::destroyed, this, [self, release] {
    if (self) release();
  });
}

void KAVChatRoomViewController::updateSeal(qint64 uid, int sealId) {
  if (extras_) extras_->audience()->updateSealWithSealId(uid, sealId);
}

void KAVChatRoomViewController::showPopView(const QString& name, qint64 uid) {
  if (extras_) extras_->showPopView(name, uid);
}

void KAVChatRoomViewController::onClickCharge() {
  // A guest gets the login alert and nothing more.
  if (extras_ && extras_->loginAlert()) return;
  if (Value::longLongValue(GlobalData::sharedInstance()->userId()) < 1) return;
  if (AppLinks::table().openRecharge) AppLinks::table().openRecharge(this);
}

void KAVChatRoomViewController::toLogin() {
  if (!AppLinks::table().openLogin) return;
  isLoginning_ = true;
  QPointer<KAVChatRoomViewController> self(this);
  AppLinks::table().openLogin(
      this,
      [self](const QVariant&, const QVariant&) {
        if (self) self->onLoginSuccess();
      },
      [self] {
        if (self) self->loginScreenGone();
      });
}

void KAVChatRoomViewController::loginScreenGone() {
  if (!isLoginning_) return;
  // Cancelled or backed out: the player kept paused for the login plays on, and the next
  // stream start makes a player again.
  isLoginning_ = false;
  if (videoPlayerView_) videoPlayerView_->play();
}

// ---- panels
// ------------------------------------------------------------------------------------------

void KAVChatRoomViewController::showPane(int tag) {
  panes_->publicPane()->setVisible(tag == 0);
  panes_->privatePane()->setVisible(tag == 1);
  audiencePane_->setVisible(tag == 2);
  honorPane_->setVisible(tag == 3);
}

void KAVChatRoomViewController::didRoomClickTabButtonAction(int tag) {
  hideGiftPanel();
  const RoomLayout::TabState state = RoomLayout::tabState(tag);
  if (!state.known || tag == currentTabIndex_) {
    if (tag >= 0 && tag < tabButtons_.size()) tabButtons_[tag]->setChecked(true);
    return;
  }
  currentTabIndex_ = tag;
  setBadgeViewState();
  if (state.resetsSecondPages) isLoadSecondePages_ = 0;
  isShowShakeRedDot_ = state.isShowShakeRedDot;
  if (extras_) {
    if (state.resetsSecondPages) extras_->setIsLoadSecondePages(0);
    extras_->setIsShowShakeRedDot(isShowShakeRedDot_);
    extras_->showRedDot();
    if (tag == 2) extras_->audience()->loadDataWithFirstPage();
  }
  facePanel_->setVisible(state.inputBarShown);
  // The floats (the menu button with its dot, the combo view) show over the public tab only.
  if (extras_) extras_->shakeButton()->setVisible(state.floatsShown);
  if (giftView_) giftView_->setVisible(state.floatsShown);
  for (int i = 0; i < tabButtons_.size(); ++i) tabButtons_[i]->setChecked(i == tag);
  showPane(tag);
  layoutRoom();
}

void KAVChatRoomViewController::keyboardWillShow(int height) {
  keyboardHeight_ = height;
  if (firstPayView_) firstPayView_->hide();
  if (lockAlertAction_) {
    lockAlertAction_ = false;
    return;
  }
  inputMode_ = RoomLayout::InputMode::Keyboard;
  showSendButton(true);
  layoutRoom();
  if (chatInput_) chatInput_->keyboardWillShow(height);
}

void KAVChatRoomViewController::didClickFaceButton() {
  inputMode_ = inputMode_ == RoomLayout::InputMode::Emotions ? RoomLayout::InputMode::Rest
                                                             : RoomLayout::InputMode::Emotions;
  if (inputMode_ == RoomLayout::InputMode::Rest && textField_) textField_->clearFocus();
  showSendButton(inputMode_ == RoomLayout::InputMode::Emotions);
  layoutRoom();
}

void KAVChatRoomViewController::didTapPubViewOrPrivateToHidden() {
  inputMode_ = RoomLayout::InputMode::Rest;
  if (textField_) textField_->clearFocus();
  showSendButton(false);
  placeFirstPayBanner();
  layoutRoom();
}

void KAVChatRoomViewController::showSendButton(bool sending) {
  if (!chatInput_) return;
  chatInput_->facePanel()->ibtnSendGift()->setVisible(!sending);
  chatInput_->facePanel()->ibtnSendChat()->setVisible(sending);
}

// The banner comes from the recharge entry while the viewer has never recharged; the container
// stays (empty and hidden) otherwise, so a later lowering of the input asks again.
void KAVChatRoomViewController::placeFirstPayBanner() {
  if (!firstPayView_) return;
  qDeleteAll(firstPayView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  QWidget* banner = AppLinks::table().makeFirstPayBanner
                        ? AppLinks::table().makeFirstPayBanner(firstPayView_, this)
                        : nullptr;
  if (banner) banner->move(0, 0);
  firstPayView_->setVisible(banner != nullptr);
}

void KAVChatRoomViewController::addHornViewWithContent(const QString& content) {
  QString text = content;
  text.remove('\n');
  text = text.trimmed();
  if (chatInput_)
    chatInput_->showHorn(this, hornView_->geometry(), dispatcher_->sendHornUserName, text);
}

void KAVChatRoomViewController::hideHornView() {
  if (chatInput_) chatInput_->hideHorn();
}

void KAVChatRoomViewController::showTitleBar() {
  if (titleBarShown_) return;
  platform::Scheduler& s = platform::Scheduler::current();
  if (titlebarTimer_) s.cancel(titlebarTimer_);
  titleBarShown_ = true;
  titleBar_->show();
  layoutRoom();
  titlebarTimer_ = s.after(this, 5000, [this] {
    titlebarTimer_ = 0;
    hideTitleBar();
    hideVideoFunctionView();
  });
}

VideoFunctionView* KAVChatRoomViewController::videoFunctionView() {
  if (!videoFunctionView_) {
    videoFunctionView_ = VideoFunctionView::instanceVideoFunctionView(this);
    if (!videoFunctionView_) return nullptr;
    videoFunctionView_->clickVideoFunction = [this] {
      if (giftMessages_) giftMessages_->clearAllGiftAnimation();
    };
    videoFunctionView_->hide();
    layoutRoom();
  }
  return videoFunctionView_;
}

void KAVChatRoomViewController::showVideoFunctionView() {
  if (VideoFunctionView* v = videoFunctionView()) {
    v->show();
    v->raise();
  }
}

void KAVChatRoomViewController::hideVideoFunctionView() {
  if (VideoFunctionView* v = videoFunctionView()) v->hide();
}

void KAVChatRoomViewController::tapVideoFunctionView() {
  if (VideoFunctionView* v = videoFunctionView()) {
    if (v->isHidden())
      showVideoFunctionView();
    else
      hideVideoFunctionView();
  }
}

void KAVChatRoomViewController::hideTitleBar() {
  if (!titleBarShown_) return;
  titleBarShown_ = false;
  layoutRoom();
}

void KAVChatRoomViewController::didTapToHide() {
  hideGiftPanel();
  if (titleBarShown_)
    hideTitleBar();
  else
    showTitleBar();
  tapVideoFunctionView();
  if (extras_) {
    extras_->guardBarSlide();
    extras_->hideShakeFloatView();
  }
}

void KAVChatRoomViewController::updateUI() {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  if (room->amount.isValid()) GlobalData::sharedInstance()->setUserInfoBeanNum(room->amount);
  const int limit =
      RoomLayout::titleLimitForScreenLongerSide(platform::DeviceProfile::current().longerSide());
  btnNickName_->setText(
      platform::buttonText(RoomLayout::titleName(platform::oneLine(room->zNickName), limit)));
  if (extras_) extras_->setFocusBtn();
  ivLevel_->setPixmap(QPixmap::fromImage(ImageLevelUtil::getHostLevelImage(qint32(room->zLevel))));
  // The host's name moves the follow button along the bar; the guide's mark goes with it.
  if (myNewGuideView_) myNewGuideView_->followScreen(followButtonFrame());
}

// ---- extras ------------------------------------------------------------------------------------

void KAVChatRoomViewController::setExtras() {
  RoomExtrasHost host;
  host.insertUser = [this](const UserInfo& u) {
    if (chatInput_)
      chatInput_->insertUser(RoomChatTarget{u.userId, u.nickName});
    else
      insertChatTarget(listUser_, currentUserInfo_, RoomChatTarget{u.userId, u.nickName});
  };
  // The card's chat actions go to the chat input: public, private, whisper and the horn.
  host.onPublicChatSelect = [this] {
    if (chatInput_) chatInput_->onPublicChatSelect();
  };
  host.onPrivateChatSelect = [this](const UserInfo& u) {
    if (chatInput_) chatInput_->onPrivateChatSelect(RoomChatTarget{u.userId, u.nickName});
  };
  host.didClickPrivateChatBtn = [this](const UserInfo& u) {
    if (chatInput_) chatInput_->didClickPrivateChatBtn(RoomChatTarget{u.userId, u.nickName});
  };
  host.ibtnSendLaba = [this] {
    if (chatInput_) chatInput_->ibtnSendLaba();
  };
  host.selectTab = [this](int tag) { didRoomClickTabButtonAction(tag); };
  host.onClickCharge = [this] { onClickCharge(); };
  host.toLogin = [this] { toLogin(); };
  host.giftPanelShown = [this] { return gifting_ && gifting_->giftPanelShown(); };
  host.hideGiftPanel = [this] { hideGiftPanel(); };
  host.titleBarShown = [this] { return titleBarShown_; };
  host.hideVideoFunctionView = [this] { hideVideoFunctionView(); };
  host.hideTitleBar = [this] { hideTitleBar(); };
  host.titleBarBottom = [this] { return titleBarShown_ ? titleBar_->geometry().bottom() + 1 : 0; };
  host.giftPanelView = [this]() -> QWidget* {
    return gifting_ && gifting_->giftPanel() ? gifting_->giftPanel()->view() : nullptr;
  };
  host.inputBar = [this]() -> QWidget* { return facePanel_; };
  host.inputRaised = [this] { return inputMode_ != RoomLayout::InputMode::Rest; };
  host.lowerInput = [this] { didTapPubViewOrPrivateToHidden(); };
  // Screens of subsystems above the room go through the program's table of links.
  host.didToProfile = [this](const UserInfo& u) {
    if (AppLinks::table().openProfile) AppLinks::table().openProfile(this, u.userId, u.isHost == 1);
  };
  // The viewer's own card.
  host.pushToNewProfile = [this] {
    const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
    showPopView(record.value("nickName").toString(), Value::longLongValue(record.value("uid")));
  };
  host.didToFansRank = [this] {
    if (AppLinks::table().openFansRank)
      AppLinks::table().openFansRank(this, ChatroomInfo::sharedInstance()->roomId);
  };
  host.didToMallController = [this] {
    if (AppLinks::table().openMall) AppLinks::table().openMall(this, 1);
  };
  host.pushActivityController = [this](const QVariantMap& activity) {
    if (AppLinks::table().openActivity) AppLinks::table().openActivity(this, activity);
  };
  host.didToFruitController = [this] {
    if (AppLinks::table().openFruit) AppLinks::table().openFruit(this);
  };
  extras_ = new RoomExtras(this, std::move(host));
  // The audience tab shows the list; its count titles the tab.
  delete audiencePane_;
  KAVAudienceViewController* audience = extras_->audience();
  audience->setParent(viewTabbarContent_);
  audience->refreshAudienceNum = [this](int n) {
    tabButtons_[2]->setText(platform::buttonText(QString::fromUtf8("观众(%1)").arg(n)));
  };
  audience->loadViewIfNeeded();
  audiencePane_ = audience;
  showPane(currentTabIndex_);
  // The follow button rides in the title bar.
  if (auto* bar = qobject_cast<QHBoxLayout*>(titleBar_->layout()))
    bar->insertWidget(bar->count() - 1, extras_->focusBtn());
  // The phone's shake: the menu button and a keyboard shortcut.
  extras_->shakeButton();
  auto* shake = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(shake, &QShortcut::activated, this, [this] { extras_->shakeFloatSlide(); });
}

// ---- gifts -------------------------------------------------------------------------------------

void KAVChatRoomViewController::setGiftPanel() {
  RoomGifting::Host host;
  host.panel.onClickCharge = [this] { onClickCharge(); };
  host.panel.pushToPay = [this] { pushToPay(); };
  host.panel.toLogin = [this] { toLogin(); };
  host.layTapCatcher = [this] {
    if (extras_) extras_->layTapCatcher();
  };
  host.panelHidden = [this] {
    if (extras_) extras_->placeTapCatcher();
  };
  gifting_ = new RoomGifting(this, std::move(host));
  gifting_->setGiftPanel();
  // The combo-send view's container, over the video's right side.
  giftView_ = new QWidget(this);
  RoomLayers::keepAboveBanners(giftView_);
  giftView_->setObjectName("giftView");
  if (chatInput_)
    connect(chatInput_->facePanel()->ibtnSendGift(), &QPushButton::clicked, this,
            [this] { didClickGiftButton(); });

  GiftMessages::Host messages;
  messages.roomView = this;
  messages.isCloseGiftAnimation = [this] {
    return videoFunctionView_ && videoFunctionView_->isCloseGiftAnimation();
  };
  messages.playLotteryNum = [this](const QString& prize, const QString&) { playLotteryNum(prize); };
  messages.tabContent = [this] { return viewTabbarContent_; };
  messages.videoPlayerView = [this]() -> QWidget* {
    return videoPlayerView_ ? static_cast<QWidget*>(videoPlayerView_.data()) : viewVideo_;
  };
  messages.flyScreen = [this](const QString& text) {
    if (chatInput_ && chatInput_->flyScreen()) chatInput_->flyScreen()->addMsg(text);
  };
  giftMessages_ = new GiftMessages(std::move(messages));
  QPointer<GiftMessages> translator(giftMessages_);
  SeedDispatcher::setGiftTranslator([translator](const NewSeedData& seed) {
    return translator ? translator->translateGiftMsg(seed).value_or(platform::Html()) : platform::Html();
  });
}

void KAVChatRoomViewController::didClickGiftButton() { showGiftPanel(); }

void KAVChatRoomViewController::showGiftPanel() {
  if (gifting_) gifting_->showGiftPanel();
}

void KAVChatRoomViewController::hideGiftPanel() {
  if (gifting_) gifting_->hideGiftPanel();
}

void KAVChatRoomViewController::openStoreHourse() {
  if (gifting_) gifting_->openStoreHourse();
}

void KAVChatRoomViewController::pushToPay() {
  if (AppLinks::table().openPayScreen) AppLinks::table().openPayScreen(this);
}
