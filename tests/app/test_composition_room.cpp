// The room's own overlays as the program composes them: the red strip along the top, the
// one-time guide over the whole room, and the first gift effect of a fresh start, which must
// stay on screen for its whole time although its page is still loading when it starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <functional>
#include <memory>

#include "CompositionFixture.h"
#include "core/widgets/AlertView.h"
#include "gifts/GiftDownload.h"
#include "gifts/GiftEffectQueue.h"
#include "gifts/GiftLongPressView.h"
#include "gifts/GiftPage.h"
#include "gifts/GiftPanel.h"
#include "gifts/MountDownload.h"
#include "hall/HallCollectionView.h"
#include "hall/HallTabs.h"
#include "hall/LiveHallViewController.h"
#include "platform/Alerts.h"
#include "platform/Animation.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/GuardViews.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/RoomExtras.h"
#include "room/extras/RoomOverlays.h"
#include "room/gifting/RoomGifting.h"
#include "room/input/RoomChatInput.h"
#include "shell/AppDelegate.h"
#include "shell/LeftViewController.h"
#include "support/ManualClock.h"
#include "support/core/PageReady.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

// The program as main() starts it for a signed-in viewer.
class RoomOverlays : public apptest::ProgramSuite {
 protected:
  void launch() {
    coretest::signInViewer();
    ProgramSuite::launch();
    // No stream plays here: the movie view's failure alert would cover the room these tests tap.
    previousPresenter = platform::setAlertPresenter(
        [this](QWidget*, const QString&, const QString& message, const QStringList&,
               std::function<void(int)>) { streamAlerts.append(message); });
  }
  void TearDown() override {
    if (previousPresenter) platform::setAlertPresenter(previousPresenter);
    ProgramSuite::TearDown();
  }
  platform::AlertPresenter previousPresenter;
  QStringList streamAlerts;
  // A tap where the user would tap: the widget of the window under the room's point.
  void tapRoomAt(KAVChatRoomViewController* room, const QPoint& at) {
    QWidget* window = room->window();
    const QPoint inWindow = room->mapTo(window, at);
    QWidget* target = window->childAt(inWindow);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
    testsupport::processEvents();
  }
  QWidget* widgetAt(KAVChatRoomViewController* room, const QPoint& at) {
    QWidget* window = room->window();
    return window->childAt(room->mapTo(window, at));
  }

  // How a room is opened: pushed on the hall's stack (a card of the hall), or presented over
  // the drawer in a navigation controller of its own (a push notification the user opened).
  enum class Opened { Pushed, Presented };
  static const char* nameOf(Opened how) { return how == Opened::Pushed ? "pushed" : "presented"; }
  platform::NavigationController* presentedNav() const {
    return qobject_cast<platform::NavigationController*>(
        app->window()->rootViewController()->presentedViewController());
  }
  // The screen the viewer sees: the top of what is presented, else of the hall's stack.
  platform::ViewController* seenScreen() const {
    if (platform::NavigationController* nav = presentedNav()) return nav->topViewController();
    return hallNav()->topViewController();
  }
  // Opens room 1234 as a push notification the user tapped does (the program not active): the
  // room screen, presented (and still sliding in, unless animations are instant).
  KAVChatRoomViewController* presentRoom() {
    const AppDelegate::ApplicationState was = app->applicationState();
    app->setApplicationState(AppDelegate::ApplicationState::Inactive);
    app->didReceiveRemoteNotification({{"type", "host"}, {"roomid", "1234"}});
    app->setApplicationState(was);
    platform::NavigationController* nav = presentedNav();
    auto* room = nav ? dynamic_cast<KAVChatRoomViewController*>(nav->topViewController()) : nullptr;
    if (!room) ADD_FAILURE() << "no room screen presented";
    return room;
  }
  // Opens room 1234 the way asked and waits for the room's connection.
  KAVChatRoomViewController* openRoom(Opened how) {
    if (how == Opened::Pushed) return enterRoom();
    if (!pump([&] { return hall() && hallNav()->topViewController() == hall(); })) {
      ADD_FAILURE() << "not in the hall";
      return nullptr;
    }
    KAVChatRoomViewController* room = presentRoom();
    if (room && !pump([] { return chatConnected(); })) {
      ADD_FAILURE() << "the room did not connect";
      return nullptr;
    }
    return room;
  }
  static bool chatConnected() {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }
  static bool animationsRunning(QWidget* in) {
    for (auto* a : in->findChildren<QVariantAnimation*>())
      if (a->state() == QAbstractAnimation::Running) return true;
    return false;
  }
};

// Average brightness of a block of the window's picture.
int brightness(const QImage& image, const QRect& block) {
  qint64 sum = 0, n = 0;
  for (int y = block.top(); y <= block.bottom(); ++y)
    for (int x = block.left(); x <= block.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      sum += c.red() + c.green() + c.blue();
      ++n;
    }
  return n ? int(sum / (3 * n)) : 0;
}

// A fresh installation: the guide darkens the whole room and marks the follow button; it takes
// the taps meant for the room, leaves after three of them without hiding anything, and never
// comes back. The strip stays red along the top, under the title bar, until the room is left.
TEST_F(RoomOverlays, GuideOnceOverTheRoomAndTheStripAlongTheTop) {
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  testsupport::processEvents(50);

  // The strip: the room's width by the status bar's height, at the top, red, under the bar.
  TitleBarBackWindow* strip = room->titleBarBack();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->geometry(), QRect(0, 0, room->width(), TitleBarBackWindow::kStatusBarHeight));
  QWidget* bar = room->closeButton()->parentWidget();
  const QObjectList& stack = room->children();
  EXPECT_LT(stack.indexOf(strip), stack.indexOf(bar));

  // The guide covers the room, above everything in it, its mark where the follow button shows
  // when the title bar is down.
  NewGuideView* guide = room->myNewGuideView();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->isVisible());
  EXPECT_EQ(guide->geometry(), room->rect());
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("isShowNewGuideDailyNew").isValid());
  const QRect follow = room->followButtonFrame();
  EXPECT_TRUE(room->rect().contains(follow)) << "the follow button lies outside the room";
  EXPECT_TRUE(guide->stepIcon(0)->geometry().contains(follow));
  EXPECT_EQ(guide->stepShown(), 0);

  // Everything under it is darkened, the strip too (the rest is compared once it has gone).
  const QImage dark = app->window()->grab().toImage();
  testsupport::renderToPng(app->window(), "app/room_guide.png");
  EXPECT_LT(QColor(dark.pixel(4, 10)).red(), 150) << "the strip is not under the guide";

  // A tap on the 礼物 button goes to the guide, not to the room.
  auto* giftButton = room->findChild<QPushButton*>("ibtnSendGift");
  ASSERT_NE(giftButton, nullptr);
  const QPoint giftAt = giftButton->mapTo(room, giftButton->rect().center());
  tapRoomAt(room, giftAt);
  auto* panel = room->findChild<GiftPanel*>();
  EXPECT_TRUE(!panel || !panel->isShow);
  EXPECT_EQ(guide->tapTime(), 1);
  EXPECT_EQ(guide->stepShown(), 1);
  QPointer<NewGuideView> gone(guide);
  tapRoomAt(room, QPoint(room->width() / 2, room->height() / 2));
  EXPECT_EQ(guide->stepShown(), 2);
  tapRoomAt(room, QPoint(room->width() / 2, room->height() / 2));
  ASSERT_TRUE(pump([&] { return gone.isNull(); }));

  // Gone, it hides nothing: the room is as bright as before, and the combo view and the 礼物
  // button answer taps again.
  const QImage light = app->window()->grab().toImage();
  const QRect content(20, room->height() - 200, room->width() - 40, 100);
  EXPECT_GT(brightness(light, content), brightness(dark, content) + 10);
  const QRect block(room->width() / 2 - 40, 140, 80, 60);
  EXPECT_GT(brightness(light, block), brightness(dark, block));
  QWidget* combo = room->findChild<GiftLongPressView*>();
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->isVisible());
  QWidget* top = widgetAt(room, combo->mapTo(room, combo->rect().center()));
  EXPECT_TRUE(top == combo || combo->isAncestorOf(top));
  EXPECT_EQ(widgetAt(room, giftAt), giftButton);
  tapRoomAt(room, giftAt);
  panel = room->findChild<GiftPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isShow);
  testsupport::renderToPng(app->window(), "app/room_after_guide.png");

  // Leaving hides the strip; the next room has no guide.
  QPointer<TitleBarBackWindow> stripAfter(strip);
  room->didCloseRoom();
  testsupport::processEvents();
  EXPECT_TRUE(stripAfter.isNull() || !stripAfter->isVisible());
  room = enterRoom();
  ASSERT_NE(room, nullptr);
  testsupport::processEvents(50);
  for (NewGuideView* made : room->findChildren<NewGuideView*>()) EXPECT_FALSE(made->isVisible());
  EXPECT_TRUE(room->titleBarBack()->isVisible());
}

// The first effect after start: its layer's page is still loading when it starts, and its two
// seconds on screen start only once its copies are on the page.
TEST_F(RoomOverlays, FirstGifEffectKeepsItsTimeWhileItsPageLoads) {
  launch();
  ASSERT_TRUE(pump(
      [] { return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty(); }));
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  // The guide out of the way, as a user taps it away.
  for (int i = 0; i < 3 && room->myNewGuideView(); ++i)
    tapRoomAt(room, QPoint(room->width() / 2, room->height() / 2));
  ASSERT_TRUE(pump([&] { return room->myNewGuideView() == nullptr; }));

  GiftEffectQueue* queue = GiftEffectQueue::sharedInstance();
  QList<quint64> ended;
  QObject::connect(queue, &GiftEffectQueue::effectEnded,
                   [&](quint64 token, bool) { ended.append(token); });
  // The rose (1 bean), sent from the panel with the mouse.
  QTest::mouseClick(room->findChild<QPushButton*>("ibtnSendGift"), Qt::LeftButton);
  auto* panel = room->findChild<GiftPanel*>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->tabList(0));
  GiftPage* page = panel->page(0);
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->arrayGift->size(), 1);
  ASSERT_EQ(page->arrayGift->at(1)->id, 1110);
  GiftCell* rose = nullptr;
  for (int r = 0; r < 8 && !rose; ++r)
    if (GiftPage::resetRow(r) == 1) rose = page->cellAt(0, r);
  ASSERT_NE(rose, nullptr);
  QTest::mouseClick(rose, Qt::LeftButton, {}, rose->rect().center());
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return !queue->lastGifTag().isEmpty(); }, 30000));
  const quint64 token = queue->lastToken();
  const QString tag = queue->lastGifTag();

  // Loading the page takes its time: longer than the effect's own.
  if (!queue->giftPageLoaded()) {
    clock.advance(GiftEffectQueue::kGifLifeMs + 500);
    testsupport::processEvents(20);
    EXPECT_FALSE(ended.contains(token)) << "the effect ended before its page could show it";
  }
  // Its copies come on the page once it has loaded, and stay there for the effect's whole time.
  platform::WebView* layer = queue->giftWebView();
  ASSERT_TRUE(
      coretest::pagesReady({{"the gift layer", layer, [&] { return queue->giftPageLoaded(); }}}));
  // It shares one renderer with the room's other pages (its chat panes).
  const qint64 renderer = layer->engineView()->page()->renderProcessPid();
  for (platform::WebView* page : room->findChildren<platform::WebView*>())
    EXPECT_EQ(page->engineView()->page()->renderProcessPid(), renderer);
  int copies = 0;
  auto countCopies = [&] {
    auto answer = std::make_shared<QVariant>();
    layer->evaluateScript(
        "document.getElementsByClassName('" + tag + "').length",
        [answer](const QVariant& v) { *answer = v.isValid() ? v : QVariant(-1); });
    EXPECT_TRUE(
        testsupport::runUntil([&] { return answer->isValid(); }, coretest::kPageLoadBoundMs));
    copies = answer->toInt();
    return copies;
  };
  ASSERT_TRUE(testsupport::runUntil([&] { return countCopies() > 0; }, 20000));
  EXPECT_FALSE(ended.contains(token));
  EXPECT_TRUE(room->isAncestorOf(layer));
  // Over the video once its page has drawn.
  EXPECT_TRUE(testsupport::runUntil([&] { return layer->isVisible(); }, coretest::kPageLoadBoundMs));
  EXPECT_FALSE(layer->isCovered());
  testsupport::renderToPng(app->window(), "app/first_gift_effect.png");
  clock.advance(GiftEffectQueue::kGifLifeMs - 100);
  testsupport::processEvents(20);
  EXPECT_FALSE(ended.contains(token));
  clock.advance(200);
  ASSERT_TRUE(testsupport::runUntil([&] { return ended.contains(token); }, 5000));
  EXPECT_TRUE(testsupport::runUntil([&] { return countCopies() == 0; }, 10000));
}

// Esc closes the room's topmost layer and nothing more, however it comes: a press once the
// layer is up, a press held down (the key's repeats, as the system sends them, close nothing
// further, even after a sliding panel has gone), a press right after the layer was asked to show
// (a sliding panel still below the room, a dialog still growing). The room stays and so does the
// text typed in the chat field; a layer that lies over another closes first, and the next Esc
// closes the one under it. Then Esc, with nothing open, leaves the room whole at once (no room
// state, no message connection), and its close runs once however often it is asked while it
// slides away. All of it in a room pushed from the hall and in one presented by a push.
TEST_F(RoomOverlays, EscClosesTheTopmostLayerOnlyThenLeavesTheRoom) {
  using coretest::U;
  // This installation has seen the one-time guide: the keys and taps go to the room.
  platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");
  launch();
  QWidget* window = app->window();
  using Room = KAVChatRoomViewController;
  const QString typed = U("还没发出去的话");
  const auto field = [](Room* r) { return r->chatInput()->facePanel()->iTextfieldChat(); };
  // A key goes where the system sends it: to the focused widget, else the window.
  const auto keyTarget = [&]() -> QWidget* {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
  };
  const auto pressEsc = [&] {
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    testsupport::processEvents();
  };
  ulong eventTime = 1000;
  const auto holdEsc = [&] {
    apptest::holdEscape(keyTarget, eventTime, [&] {
      clock.advance(100);
      testsupport::processEvents();
    });
  };
  const QPoint video(187, 120);
  const auto giftPanel = [](Room* r) { return r->findChild<GiftPanel*>(); };
  const auto openGiftPanel = [](Room* r) {
    if (!r->gifting()->giftPanelShown())
      QTest::mouseClick(r->findChild<QPushButton*>("ibtnSendGift"), Qt::LeftButton);
  };
  const auto listOpen = [&](Room* r) {
    GiftPanel* panel = giftPanel(r);
    for (QWidget* list : panel ? panel->findChildren<QWidget*>("giftPopover") : QList<QWidget*>())
      if (list->isVisible()) return true;
    return false;
  };
  const auto dialogUp = [](Room* r) {
    return r->extras()->dialogShown() ||
           (r->chatInput()->dialogView() && r->chatInput()->dialogView()->dialogView());
  };
  const auto openCard = [](Room* r) {
    r->showPopView("", 30002);
    ASSERT_TRUE(testsupport::runUntil([&] { return r->extras()->dialogShown(); }, 20000));
  };
  QPointer<QWidget> alert;
  struct Layer {
    const char* what;
    std::function<void(Room*)> open;
    std::function<bool(Room*)> isOpen;
    std::function<QWidget*(Room*)> slides;  // the panel that slides in, if it does
    std::function<bool(Room*)> under = {};  // a layer under it, which the next Esc closes
  } layers[] = {
      {"gift panel's count list",
       [&](Room* r) {
         openGiftPanel(r);
         giftPanel(r)->btnGiftNum->click();
       },
       listOpen, nullptr, [](Room* r) { return r->gifting()->giftPanelShown(); }},
      {"gift panel's receiver list",
       [&](Room* r) {
         openGiftPanel(r);
         giftPanel(r)->btnGiftReceiver->click();
       },
       listOpen, nullptr, [](Room* r) { return r->gifting()->giftPanelShown(); }},
      {"one-time guide",
       [](Room* r) {
         platform::UserDefaults::standard().removeObjectForKey("isShowNewGuideDailyNew");
         NewGuideView::instanceNewGuideView()->addNewGuideWithFocusFrame(r, r->followButtonFrame());
       },
       [](Room* r) {
         for (NewGuideView* g : r->findChildren<NewGuideView*>())
           if (g->isVisible() && g->tapTime() < 3) return true;
         return false;
       },
       nullptr},
      {"guard purchase", [](Room* r) { r->extras()->showBuyGuard(); }, dialogUp, nullptr},
      {"badge details", [](Room* r) { r->extras()->postBadgeIdToBadgeView(7); }, dialogUp, nullptr},
      {"mount details",
       [&](Room* r) {
         openCard(r);
         r->extras()->popZuoQiBadgeView();
       },
       dialogUp, nullptr},
      {"horn's cost reminder",
       [](Room* r) {
         r->chatInput()->ibtnSendLaba();
         r->chatInput()->hornFacelPanel()->hornTextField()->setText(U("大家好"));
         r->chatInput()->hornSendChatBtnClicked();
       },
       dialogUp, nullptr},
      {"alert",
       [&](Room*) {
         auto* a = new AlertView(U("提示"), U("一条提示"), {U("取消"), U("确定")}, {});
         a->showIn(window);
         alert = a;
       },
       [&](Room*) { return alert && alert->isVisible(); }, nullptr},
      {"emoji panel", [](Room* r) { r->chatInput()->facePanel()->ibtnFace()->click(); },
       [](Room* r) { return r->inputMode() == RoomLayout::InputMode::Emotions; }, nullptr},
      {"chat target pop-over",
       [](Room* r) { QTest::mouseClick(r->chatInput()->facePanel()->btnChat(), Qt::LeftButton); },
       [](Room* r) { return r->chatInput()->popover() != nullptr; }, nullptr},
      {"gift panel",
       [](Room* r) {
         QTest::mouseClick(r->findChild<QPushButton*>("ibtnSendGift"), Qt::LeftButton);
       },
       [](Room* r) { return r->gifting()->giftPanelShown(); }, nullptr},
      {"room's menu",
       [](Room* r) { QTest::mouseClick(r->extras()->shakeButton(), Qt::LeftButton); },
       [](Room* r) {
         KAVShakeMoreView* menu = r->extras()->shakeMoreView();
         return menu && menu->isShakeViewShow();
       },
       [](Room* r) -> QWidget* { return r->extras()->shakeMoreView(); }},
      {"guard bar",
       [&](Room* r) {
         QWidget* hit = window->childAt(r->mapTo(window, video));
         QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(r, video));
       },
       [](Room* r) { return r->extras()->guardBar()->isShow || r->titleBarShown(); },
       [](Room* r) -> QWidget* { return r->extras()->guardBar(); }},
      {"horn pane", [](Room* r) { r->chatInput()->ibtnSendLaba(); },
       [](Room* r) { return r->chatInput()->isShowSendLaba(); }, nullptr},
      {"user card", openCard, [](Room* r) { return r->extras()->dialogShown(); }, nullptr},
      {"seal panel",
       [](Room* r) { r->extras()->tabSelectedForUser(UserInfo::make(30002, U("月影")), 5); },
       [](Room* r) { return r->extras()->dialogShown(); }, nullptr},
      {"chat field with text in it",
       [&](Room* r) {
         QTest::mouseClick(field(r), Qt::LeftButton);
         field(r)->setFocus();
       },
       [&](Room* r) { return field(r)->hasFocus(); }, nullptr},
  };
  enum class Press { Once, Held, Early };
  const auto noSlideRunning = [](QWidget* in) { return !animationsRunning(in); };
  const auto tryLayer = [&](const Layer& layer, Room* room) {
    for (Press press : {Press::Once, Press::Held, Press::Early}) {
      SCOPED_TRACE(press == Press::Once ? "pressed" : press == Press::Held ? "held" : "early");
      // Early: the panels slide as on screen (in real time), and Esc comes before the first
      // frame of the slide.
      platform::setAnimationsInstant(press != Press::Early);
      layer.open(room);
      if (press == Press::Early) {
        if (layer.slides) ASSERT_GE(layer.slides(room)->y(), room->height()) << "already in";
      } else {
        testsupport::processEvents();
        clock.advance(600);  // grown into place
        testsupport::processEvents();
      }
      ASSERT_TRUE(layer.isOpen(room));
      press == Press::Held ? holdEsc() : pressEsc();
      clock.advance(600);  // faded away
      EXPECT_TRUE(testsupport::runUntil([&] { return noSlideRunning(window); }, 10000));
      platform::setAnimationsInstant(true);
      testsupport::processEvents();
      ASSERT_EQ(seenScreen(), room) << "the room was left";
      EXPECT_FALSE(layer.isOpen(room));
      if (layer.slides) EXPECT_GE(layer.slides(room)->y(), room->height()) << "still in view";
      EXPECT_EQ(field(room)->text(), typed);
      if (layer.under) {
        EXPECT_TRUE(layer.under(room)) << "the layer under it closed with it";
        pressEsc();
        clock.advance(600);
        testsupport::processEvents();
        ASSERT_EQ(seenScreen(), room) << "the room was left";
        EXPECT_FALSE(layer.under(room));
        EXPECT_FALSE(layer.isOpen(room)) << "found open again under the layer closed";
      }
      // The bars a tap brought hide by themselves; nothing is left open for the next press.
      clock.advance(5100);
      testsupport::processEvents();
    }
    // Nothing open: Esc leaves the room (sliding away as on screen), whole at once; asked again
    // while it slides (another press, its close button), its close does not run again: the
    // state of the room entered next stays.
    // No turn of the event loop between the asks: the room is still on screen, sliding.
    platform::setAnimationsInstant(false);
    ASSERT_TRUE(ChatroomInfo::sharedInstance()->isInChatroom);
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    EXPECT_NE(seenScreen(), room);
    EXPECT_FALSE(ChatroomInfo::sharedInstance()->isInChatroom) << "still in the room";
    EXPECT_TRUE(ChatroomInfo::sharedInstance()->roomId.isEmpty()) << "still in the room";
    EXPECT_FALSE(chatConnected()) << "its message connection is still open";
    ChatroomInfo::sharedInstance()->roomId = "5678";
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    room->closeButton()->click();
    testsupport::processEvents();
    EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "5678");
    ChatroomInfo::sharedInstance()->roomId.clear();  // no room open for the next one
  };
  for (Opened how : {Opened::Pushed, Opened::Presented}) {
    for (const Layer& layer : layers) {
      SCOPED_TRACE(nameOf(how));
      SCOPED_TRACE(layer.what);
      Room* room = openRoom(how);
      ASSERT_NE(room, nullptr);
      QApplication::setActiveWindow(window);
      testsupport::processEvents();
      field(room)->setText(typed);
      tryLayer(layer, room);
      // Back in the hall for the next layer, whatever happened.
      EXPECT_TRUE(testsupport::runUntil([&] { return noSlideRunning(window); }, 10000));
      platform::setAnimationsInstant(true);
      if (seenScreen() == room) room->didCloseRoom();
      ASSERT_TRUE(pump([&] { return seenScreen() == hall(); }));
      testsupport::processEvents();
    }
  }
}

// Esc the moment a room is opened, while it still slides in: the room is left whole (its close
// runs: no room state or message connection stays behind, and an entry answered late enters
// nothing), and the next room opens whole: its entry request, its title and its player. A room
// pushed from the hall and one presented by a push alike; a pushed one also when its stack pops
// under it.
TEST_F(RoomOverlays, EscWhileTheRoomSlidesInLeavesItWholeAndTheNextRoomOpens) {
  platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");
  launch();
  QWidget* window = app->window();
  AllViewController* all = hall()->allVC();
  ASSERT_TRUE(pump([&] { return !all->cards().isEmpty() && !all->isRequestRunning(); }));
  const struct {
    const char* what;
    Opened how;
    bool byKey;
  } ways[] = {
      {"pushed, Esc", Opened::Pushed, true},
      {"pushed, the window's back step", Opened::Pushed, false},
      {"presented, Esc", Opened::Presented, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    standin->reset();
    platform::setAnimationsInstant(false);
    KAVChatRoomViewController* room = nullptr;
    if (way.how == Opened::Pushed) {
      HallCollectionView* grid = all->collectionView();
      QTest::mouseClick(
          grid->viewport(), Qt::LeftButton, {},
          grid->rectForItem(0).translated(0, -grid->verticalScrollBar()->value()).center());
      room = dynamic_cast<KAVChatRoomViewController*>(hallNav()->topViewController());
      ASSERT_NE(room, nullptr);
      ASSERT_GT(room->x(), 0) << "no longer sliding in";
    } else {
      room = presentRoom();
      ASSERT_NE(room, nullptr);
      ASSERT_GT(presentedNav()->y(), 0) << "no longer sliding in";
    }
    QPointer<KAVChatRoomViewController> left(room);
    if (way.byKey) {
      QTest::keyClick(window, Qt::Key_Escape);
    } else {
      // A way out that is not the room's own: the stack pops under it.
      hallNav()->popToRootViewController(true);
    }
    EXPECT_TRUE(testsupport::runUntil([&] { return !animationsRunning(window); }, 10000));
    platform::setAnimationsInstant(true);
    ASSERT_TRUE(pump([&] { return seenScreen() == hall(); }));
    // Whatever entry went out is answered into a room that is gone.
    clock.advance(1000);
    testsupport::processEvents(20);
    EXPECT_FALSE(ChatroomInfo::sharedInstance()->isInChatroom);
    EXPECT_TRUE(ChatroomInfo::sharedInstance()->roomId.isEmpty());
    EXPECT_FALSE(chatConnected());
    EXPECT_TRUE(pump([&] { return left.isNull(); }));

    standin->reset();
    KAVChatRoomViewController* next = openRoom(way.how);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(standin->requests(1004).size(), 1);
    EXPECT_TRUE(pump([&] { return !next->titleText().isEmpty(); }));
    EXPECT_TRUE(pump([&] { return next->videoPlayerView() != nullptr; }));
    next->didCloseRoom();
    ASSERT_TRUE(pump([&] { return seenScreen() == hall(); }));
  }
}

}  // namespace
