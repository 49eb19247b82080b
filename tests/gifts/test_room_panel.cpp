// The gift panel inside the room screen, end to end against the stand-in service and its room
// message server: the panel slides up from the gift button and the user card, sends a gift that
// lowers the balance and comes back into the chat as a gift seed; the seal panel's store reload,
// the mount card and the panel's recharge and login prompts reach the room.

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include "core/AppLinks.h"
#include "GiftPanelFixture.h"
#include "gifts/GiftEffectQueue.h"
#include "gifts/GiftHorizontalView.h"
#include "gifts/GiftLongPressView.h"
#include "gifts/room/GiftsInRoom.h"
#include "platform/Alerts.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/NewSeedUtil.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/RoomExtras.h"
#include "room/gifting/RoomGiftHooks.h"
#include "room/input/FacePanel.h"
#include "room/input/RoomChatInput.h"
#include "support/ManualClock.h"
#include "support/core/PageReady.h"

namespace {

using giftstest::U;

class GiftPanelInTheRoom : public giftstest::PanelSuite {
 protected:
  void SetUp() override {
    PanelSuite::SetUp();
    GiftsInRoom::install();
    standin->control("room-lively", {{"on", false}});
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->roomId = "1234";
    room->hostId = 20001;
    room->zNickName = U("主播甜甜");
    room->nickName = U("小鱼儿");
    room->isInChatroom = false;
  }
  void TearDown() override {
    panel = nullptr;
    if (nav) delete nav.data();
    testsupport::processEvents();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    GiftEffectQueue::resetSharedInstance();
    PanelSuite::TearDown();
  }
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return clock.runUntil(cond, boundMs);
  }
  // The room pushed over a first screen; in window when given (as its root), else alone.
  KAVChatRoomViewController* open(bool signedIn = true, platform::MainWindow* window = nullptr) {
    if (signedIn) {
      coretest::signInViewer(10001, {{"richLevel", 5}});
      GlobalData::sharedInstance()->setUserInfoBeanNum(8800);
    }
    fetchCatalogue();
    auto* root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    if (window) {
      window->setRootViewController(nav);
      window->makeKeyAndVisible();
    } else {
      nav->show();
    }
    auto* screen = new KAVChatRoomViewController;
    nav->pushViewController(screen, false);
    panel = screen->findChild<GiftPanel*>();
    return screen;
  }
  QStringList publicLines(KAVChatRoomViewController* screen) {
    QVariant result;
    bool done = false;
    screen->panes()->publicPane()->webView()->evaluateScript("seedTexts()", [&](const QVariant& v) {
      result = v;
      done = true;
    });
    testsupport::runUntil([&] { return done; }, 20000);
    return result.toStringList();
  }

  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
};

TEST_F(GiftPanelInTheRoom, SendingAGiftLowersTheBalanceAndBringsItsSeedIntoTheChat) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ASSERT_TRUE(
      coretest::pagesReady({coretest::paneToLoad("the public pane", screen->panes()->publicPane())},
                           [&] { clock.advance(20); }));
  // Waiting below the screen until the gift button slides it up.
  EXPECT_FALSE(panel->isShow);
  EXPECT_GE(panel->y(), screen->height());
  const int storesBefore = count(1101);
  screen->findChild<QPushButton*>("ibtnSendGift")->click();
  EXPECT_TRUE(panel->isShow);
  EXPECT_EQ(panel->geometry().bottom() + 1, screen->height());
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");
  waitFor(1101, storesBefore + 1);
  EXPECT_EQ(panel->currentGiftUserInfo()->userId, 20001);
  QWidget* catcher = screen->findChild<QWidget*>("placeholdView");
  ASSERT_TRUE(catcher);
  EXPECT_EQ(catcher->geometry(), QRect(0, 0, 375, panel->y()));

  tapGift(0, 1008);  // 棒棒糖, 10 beans
  panel->sendGift();
  waitFor(1006, 1);
  const QVariantMap sent = lastData(1006);
  EXPECT_EQ(Value::longLongValue(sent.value("receiveUid")), 20001);
  EXPECT_EQ(Value::describe(sent.value("roomId")), "1234");
  ASSERT_TRUE(pump([&] { return panel->lblMyGoldBean->text() == "8790"; }));
  EXPECT_EQ(Value::longLongValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")),
            8790);
  ASSERT_TRUE(pump([&] {
    // The stand-in names no receiver it does not keep as a user: the host's name is empty.
    return publicLines(screen).contains(U("小鱼儿送给棒棒糖1个"));
  })) << publicLines(screen).join("\n").toStdString();
  testsupport::runUntil([] { return false; }, 300);  // the cells' pictures arrive
  testsupport::renderToPng(nav, "gifts/room_with_gift_panel.png");

  // A tap over the video hides it.
  catcher = screen->findChild<QWidget*>("placeholdView");
  ASSERT_TRUE(catcher);
  screen->extras()->removePlaceView();
  EXPECT_FALSE(panel->isShow);
  EXPECT_GE(panel->y(), screen->height());
  testsupport::renderToPng(nav, "gifts/room_gift_line.png");
  // A tab switch and a tap on the video hide it too.
  screen->showGiftPanel();
  screen->didRoomClickTabButtonAction(1);
  EXPECT_FALSE(panel->isShow);
  screen->showGiftPanel();
  screen->didTapToHide();
  EXPECT_FALSE(panel->isShow);
  EXPECT_GE(panel->y(), screen->height());
}

// No stream plays in these rooms: its failure alert, which would take the keys, stays unshown
// while one lives. This installation has seen the one-time guide: taps go to the room.
struct QuietRoom {
  QuietRoom()
      : previous(platform::setAlertPresenter([](QWidget*, const QString&, const QString&,
                                                 const QStringList&, std::function<void(int)>) {})) {
    platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");
  }
  ~QuietRoom() { platform::setAlertPresenter(previous); }
  platform::AlertPresenter previous;
};

// Esc with the panel up (a panel filled by its pages) closes the panel and the room stays, with
// no tap catcher left to swallow the next tap: a click on the 观众 tab turns it. The next Esc
// leaves the room.
TEST_F(GiftPanelInTheRoom, EscClosesThePanelBeforeLeavingTheRoom) {
  const QuietRoom quiet;
  {
    platform::MainWindow window;
    KAVChatRoomViewController* screen = open(true, &window);
    ASSERT_TRUE(panel);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(pump([&] { return window.isActiveWindow() && screen->isVisible(); }));
    screen->findChild<QPushButton*>("ibtnSendGift")->click();
    ASSERT_TRUE(panel->isShow);
    ASSERT_TRUE(screen->findChild<QWidget*>("placeholdView"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(panel->isShow);
    EXPECT_GE(panel->y(), screen->height());
    EXPECT_EQ(nav->topViewController(), screen);
    testsupport::processEvents();
    QPushButton* audience = nullptr;
    for (QPushButton* b : screen->findChildren<QPushButton*>())
      if (b->text().startsWith(U("观众"))) audience = b;
    ASSERT_NE(audience, nullptr);
    // Clicked where the user clicks: on whatever the window shows at the tab's centre.
    const QPoint at = audience->mapTo(&window, audience->rect().center());
    QWidget* hit = window.childAt(at);
    ASSERT_NE(hit, nullptr);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, at));
    testsupport::processEvents();
    EXPECT_EQ(screen->currentTabIndex(), 2);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_NE(nav->topViewController(), screen);
    clock.advance(400);
    testsupport::processEvents();
  }
}

// A tap anywhere above an open bottom panel closes it and reaches nothing under it (a name in
// the chat would open a user card): the gift panel, the room's menu, the emotions; at the
// window's size, and at another one the window takes while the panel is open.
TEST_F(GiftPanelInTheRoom, ATapAnywhereAboveAnOpenBottomPanelClosesIt) {
  const QuietRoom quiet;
  {
    platform::MainWindow window;
    KAVChatRoomViewController* screen = open(true, &window);
    ASSERT_TRUE(panel);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(pump([&] { return window.isActiveWindow() && screen->isVisible(); }));
    RoomExtras* extras = screen->extras();
    FacePanel* bar = screen->chatInput()->facePanel();
    struct Case {
      const char* what;
      std::function<void()> open;
      std::function<QWidget*()> view;
      std::function<bool()> isOpen;
      bool coversRoomButtons;  // the room's floating buttons (☰) too, which the panel covers
    };
    const Case cases[] = {
        {"gift panel", [&] { bar->ibtnSendGift()->click(); },
         [&] { return static_cast<QWidget*>(panel); }, [&] { return panel->isShow; }, true},
        {"room's menu", [&] { extras->shakeButton()->click(); },
         [&] { return static_cast<QWidget*>(extras->shakeMoreView()); },
         [&] { return extras->shakeMoreView() && extras->shakeMoreView()->isShakeViewShow(); },
         false},
        {"emotions", [&] { bar->ibtnFace()->click(); }, [&] { return static_cast<QWidget*>(bar); },
         [&] { return screen->inputMode() == RoomLayout::InputMode::Emotions; }, false},
    };
    const QSize real = window.size();
    for (const QSize size : {real, QSize(414, 736)}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << size.width() << "x" << size.height());
        c.open();
        clock.advance(600);  // slid in
        testsupport::processEvents();
        ASSERT_TRUE(c.isOpen());
        window.setFixedSize(size);
        testsupport::processEvents();
        ASSERT_EQ(screen->size(), size);
        const int top = c.view()->y();
        ASSERT_GT(top, 200);
        QWidget* catcher = extras->placeholdView();
        ASSERT_TRUE(catcher);
        // From the top of the room down to the panel's edge, the chat lines just above it too.
        for (const int y : {0, top / 2, top - 44, top - 1}) {
          for (const int x : {1, size.width() / 2}) {
            QWidget* hit = window.childAt(screen->mapTo(&window, QPoint(x, y)));
            EXPECT_EQ(hit, catcher) << "at " << x << "," << y << ": "
                                    << (hit ? hit->metaObject()->className() : "nothing");
          }
        }
        if (c.coversRoomButtons) {
          QPushButton* menu = extras->shakeButton();
          const QPoint on = menu->mapTo(&window, menu->rect().center());
          EXPECT_EQ(window.childAt(on), catcher) << "on ☰";
        }
        // The panel itself still takes its own taps.
        QWidget* inside = window.childAt(screen->mapTo(&window, QPoint(size.width() / 2, top + 1)));
        EXPECT_TRUE(inside == c.view() || c.view()->isAncestorOf(inside));
        // A tap just above the panel closes it, and opens nothing.
        const QPoint at = screen->mapTo(&window, QPoint(size.width() / 2, top - 1));
        QWidget* hit = window.childAt(at);
        ASSERT_TRUE(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, at));
        testsupport::processEvents();
        clock.advance(600);
        testsupport::processEvents();
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(extras->dialogShown());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(extras->placeholdView(), nullptr);
        window.setFixedSize(real);
        testsupport::processEvents();
      }
    }
  }
}

// Where w lies in its window.
QRect inWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

std::string show(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST_F(GiftPanelInTheRoom, TheOpenPanelSpansTheRoomAtEveryWindowSize) {
  const QuietRoom quiet;
  {
    platform::MainWindow window;
    KAVChatRoomViewController* screen = open(true, &window);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(pump([&] { return screen->isVisible(); }));
    screen->chatInput()->facePanel()->ibtnSendGift()->click();
    clock.advance(600);
    testsupport::processEvents();
    ASSERT_TRUE(panel->isShow);
    GiftPage* hot = panel->page(0);
    ASSERT_TRUE(pump([&] { return hot->arrayGift && hot->arrayGift->size() >= 2; }));
    // A receiver whose name the phone's width cuts.
    const QString longName = U("一个名字很长很长很长很长很长很长的观众");
    panel->insertUser({30001, longName});

    const QSize minimum = window.minimumSize();
    for (const QSize size :
         {minimum, QSize(800, 1000), QSize(1920, 1080), QSize(1200, 667), minimum}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      window.resize(size);
      testsupport::processEvents();
      ASSERT_EQ(screen->size(), size);
      const QRect windowRect(QPoint(0, 0), size);
      // Across the room at its foot, as the chat and input bar under it.
      const QRect whole = inWindow(panel);
      EXPECT_EQ(whole, QRect(0, size.height() - panel->height(), size.width(), panel->height()));

      // Its tabs, balance, recharge, quick mode, count, receiver and send inside it, apart (the
      // balance's word "余额:" inside it too).
      const QRect tip = inWindow(panel->lblMyGoldBeanTip);
      EXPECT_TRUE(whole.contains(tip)) << show(tip);
      QList<QWidget*> controls{panel->lblMyGoldBean, panel->btnCharge,  panel->btnQuickModeBox,
                               panel->btnQuickMode,  panel->btnGiftNum, panel->btnGiftReceiver,
                               panel->btnSend};
      for (QPushButton* tab : {panel->btnHot, panel->btnLucky, panel->btnInterest, panel->btnLove,
                               panel->btnLuxury, panel->btnStore})
        controls.append(tab);
      for (int i = 0; i < controls.size(); ++i) {
        const QRect r = inWindow(controls[i]);
        EXPECT_TRUE(whole.contains(r) && windowRect.contains(r)) << i << " at " << show(r);
        for (int j = 0; j < i; ++j)
          EXPECT_FALSE(r.intersects(inWindow(controls[j]))) << i << " over " << j;
      }

      // The grid's columns follow the width: no room for another at the right, every cell in
      // the page, the gifts read along the top row.
      const int columns = hot->columns();
      const QRect page = inWindow(hot);
      EXPECT_EQ(page.width(), size.width());
      QRect lastColumn;
      for (int r = 0; r < hot->giftsPerPage(); ++r) {
        GiftCell* cell = hot->cellAt(0, r);
        ASSERT_TRUE(cell) << r;
        const QRect at = inWindow(cell);
        EXPECT_TRUE(page.contains(at)) << r << " at " << show(at);
        if (r == 2 * (columns - 1)) lastColumn = at;
      }
      EXPECT_LT(size.width() - lastColumn.right() - 1,
                lastColumn.width() + 2 * hot->lineItemSpace())
          << columns << " columns, the last at " << show(lastColumn);
      EXPECT_EQ(hot->cellAt(0, 2)->lblGiftName->text(), hot->arrayGift->at(1)->name);

      // The receiver's name: whole where the button has room for it, else cut to fit it.
      QPushButton* receiver = panel->btnGiftReceiver;
      const QFontMetrics metrics(receiver->font());
      const QString shown = receiver->text();
      EXPECT_LE(metrics.horizontalAdvance(shown), receiver->width() - 8) << shown.toStdString();
      if (metrics.horizontalAdvance(longName) <= receiver->width() - 8)
        EXPECT_EQ(shown, longName);
      else
        EXPECT_NE(shown, longName);
    }
  }
}

TEST_F(GiftPanelInTheRoom, AnEntryAsksForTheFreeGiftStockOnceForThePanelAndTheClock) {
  standin->control("gift-store", {{"uid", 10001}, {"free", 2}, {"freeLimit", 5}});
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  auto* combo = screen->findChild<GiftLongPressView*>();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->giftPanel, panel);
  ASSERT_TRUE(pump([&] { return combo->isClockRunning(); }));
  waitFor(2179, 1);
  testsupport::runUntil([] { return false; }, 500);  // a second request would be here by now
  EXPECT_EQ(count(2179), 1);
  EXPECT_EQ(panel->page(0)->freeGiftNumber, 2);

  // A free gift produced: the stock is asked for again, once.
  const int produced = count(2178);
  clock.advance(180 * 1000);
  waitFor(2178, produced + 1);
  ASSERT_TRUE(pump([&] { return panel->page(0)->freeGiftNumber == 3; }));
  testsupport::runUntil([] { return false; }, 500);
  EXPECT_EQ(count(2179), 2);

  // The combo's hold sends through the room's panel, whose low-balance stop reaches it.
  standin->fault({{"acid", 1006}, {"code", 10431}, {"message", U("余额不足")}});
  combo->longPressView(Qt::GestureStarted);
  clock.advance(1000);
  ASSERT_TRUE(pump([&] { return !combo->isRepeating(); }));
  EXPECT_GE(count(1006), 1);
}

TEST_F(GiftPanelInTheRoom, CardSealAndMountReachTheGiftsSide) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(panel);
  // Card action 4: the user becomes the receiver and the panel comes up.
  screen->extras()->tabSelectedForUser(UserInfo::make(30002, U("阿紫")), 4);
  EXPECT_TRUE(panel->isShow);
  EXPECT_EQ(panel->currentGiftUserInfo(), (GiftUserInfo{30002, U("阿紫")}));
  EXPECT_EQ(panel->btnGiftReceiver->text(), U("阿紫"));
  EXPECT_EQ(panel->arrayGiftUser().last().userId, 20001);  // the host stays last
  // Not to oneself.
  screen->hideGiftPanel();
  screen->extras()->tabSelectedForUser(UserInfo::make(10001, U("小鱼儿")), 4);
  EXPECT_FALSE(panel->isShow);

  // A stamp used from the seal panel reloads the store.
  const int stores = count(1101);
  screen->extras()->updateGiftStore();
  waitFor(1101, stores + 1);

  // The private pane's store link: the panel on its store tab.
  screen->openStoreHourse();
  EXPECT_TRUE(panel->isShow);
  EXPECT_EQ(panel->currentIndex(), 5);

  // The mount card of the user card (action 1002) with its two buttons.
  QList<int> buttons;
  QWidget* card = RoomExtrasHooks::mountDetailView()(
      QVariantMap{{"id", 1}, {"name", U("自行车")}, {"getMethod", QVariantMap{{"gold", 30000}}}}, 1,
      [&](int type) { buttons << type; });
  ASSERT_TRUE(card);
  auto* zuoqi = qobject_cast<KAVZuoQiBadgeView*>(card);
  ASSERT_TRUE(zuoqi);
  EXPECT_EQ(zuoqi->nameLabel->text(), U("自行车"));
  ASSERT_TRUE(zuoqi->buyBtn);
  zuoqi->buyBtn->click();
  zuoqi->closeBtn->click();
  EXPECT_EQ(buttons, (QList<int>{2, 1}));
  delete card;
}

TEST_F(GiftPanelInTheRoom, RechargeAndLoginPromptsGoToTheRoom) {
  QStringList opened;
  AppLinks::table().openRecharge = [&opened](AppLinks::Screen*) { opened << "pay"; };
  AppLinks::table().openPayScreen = [&opened](AppLinks::Screen*) { opened << "pay screen"; };
  AppLinks::table().openLogin = [&opened](AppLinks::Screen*, auto, auto) { opened << "login"; };
  KAVChatRoomViewController* screen = open(false);
  ASSERT_TRUE(panel);
  // A guest's store tab: the login alert, whose "现在登录" opens the room's login screen.
  screen->showGiftPanel();
  panel->setButtonSelectedAtIndex(5);
  ASSERT_EQ(state->messages.alertTitles().size(), 1);
  EXPECT_FALSE(screen->isLoginning());
  state->messages.tapAlertButton(0, 1);
  EXPECT_TRUE(screen->isLoginning());
  EXPECT_EQ(opened, QStringList{"login"});

  // Signed in: the charge button runs the recharge entry; the low-balance alert's "马上充值"
  // opens the recharge screen itself, without the first-recharge check.
  coretest::signInViewer(10001, {{"richLevel", 5}});
  panel->btnCharge->click();
  EXPECT_EQ(opened, (QStringList{"login", "pay"}));
  panel->alertViewClickedButtonAtIndex(GiftPanel::kLowBalanceAlertTag, 1);
  EXPECT_EQ(opened, (QStringList{"login", "pay", "pay screen"}));
}

// A gift seed as the room's message server sends it.
QString giftSeed(int act, const QString& msg, qint64 fi, const QString& fn, qint64 combo = -1) {
  return QString::fromUtf8(
      Value::toJson(QVariantMap{{"type", 4},
                                {"act", act},
                                {"code", 0},
                                {"msg", QString::fromUtf8(QUrl::toPercentEncoding(msg))},
                                {"fi", fi},
                                {"fn", fn},
                                {"ti", 20001},
                                {"tn", U("主播甜甜")},
                                {"roomId", "1234"},
                                {"lianSongTime", combo}}));
}

TEST_F(GiftPanelInTheRoom, GiftSeedsReachTheEffectQueueAndTheBanners) {
  KAVChatRoomViewController* screen = open();
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  auto banners = [&](GiftHorizontalView::Kind kind) {
    int n = 0;
    for (auto* b : screen->findChildren<GiftHorizontalView*>(Qt::FindDirectChildrenOnly))
      if (b->kind() == kind) ++n;
    return n;
  };
  GiftEffectQueue* queue = GiftEffectQueue::sharedInstance();
  // Gift seeds show as gifts once the room has its gift catalogue, which loads beside the
  // message connection: seeds that came first would be plain lines.
  ASSERT_TRUE(pump([&] {
    NewSeedUtil* util = NewSeedUtil::sharedInstance();
    return util->giftExists(1008) && util->giftExists(1612) && util->giftExists(1106);
  }));
  // The room's gift tick would start the queued effect as soon as manual time passes, and on a
  // loaded machine the seeds arrive over many pump rounds: hold the queue so what was queued stays.
  queue->setGiftCanPlay(false);
  const QVariantList seeds{
      giftSeed(0, U("1008|50|棒棒糖||30002"), 30002, U("阿紫")),       // 500 beans, 50 pieces
      giftSeed(0, U("1612|50|招财猫||30002"), 30002, U("阿紫")),       // 50 000 beans
      giftSeed(2, U("5000|1008|3"), 30003, U("小龙女")),               // a lottery win
      giftSeed(0, U("1106|1|么么哒||30004"), 30004, U("黄蓉"), 800)};  // a combo of 40 000
  standin->control("room-seeds", {{"roomId", "1234"}, {"seeds", seeds}});
  ASSERT_TRUE(pump([&] { return banners(GiftHorizontalView::Kind::Lottery) == 1; }));
  EXPECT_EQ(banners(GiftHorizontalView::Kind::Gift), 1);
  ASSERT_EQ(queue->getGiftPlayList().size(), 1);
  EXPECT_EQ(queue->getGiftPlayList().first().value("giftNum"), "50");
  EXPECT_EQ(screen->giftMessages()->longPressSenderId(), 30004);
  EXPECT_EQ(banners(GiftHorizontalView::Kind::LongPress), 1);
  // Leaving the room empties the queue.
  screen->releaseMemnory();
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());
}

}  // namespace
