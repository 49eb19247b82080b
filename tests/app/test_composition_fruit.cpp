// The fruit room as the running program reaches it through its own composition: from the
// drawer's 水果总动员 row (presented) and from a live room's menu (pushed: the room pauses and
// enters its own room again when the fruit room pops).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include "CompositionFixture.h"
#include "core/model/GlobalData.h"
#include "core/widgets/AlertView.h"
#include "platform/Animation.h"
#include "fruit/FruitPanel.h"
#include "fruit/KAVFruitViewController.h"
#include "fruit/Notifications.h"
#include "platform/NotificationCenter.h"
#include "platform/DrawerController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "platform/WebView.h"
#include "room/KAVChatPanes.h"
#include "room/RoomTestSupport.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"
#include "room/input/FacePanel.h"
#include "room/input/RoomChatInput.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ShellLinks.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class FruitComposition : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    // ShellLinks is reset before the base suite sets up.
    ShellLinks::reset();
    coretest::StandinSuite::SetUp();
    widgettest::useBuildResources();
    // The room state from earlier tests is cleared; the room tests below fill in roomId and hostId
    // themselves.
    ChatroomInfo::sharedInstance()->clearData();
  }
  void TearDown() override {
    // nav is set only by the room tests. In the drawer tests it is null, and deleting null does
    // nothing.
    delete nav.data();
    // The app is dropped after the separate stack, taking its window and drawer with it.
    app.reset();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    ChatService::setMsgDelegate(nullptr);
    testsupport::processEvents();
  }
  // Runs events until cond holds or the 10000 limit passes, and reports whether cond held.
  bool waitFor(const std::function<bool()>& cond) { return testsupport::runUntil(cond, 10000); }
  // Checks existingInstance first, so asking never creates a chat service.
  static bool chatConnected() {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }
  // Counts op-300 entries in the standin's fruit log. Tests wait for exactly one, so a second init
  // from the same opening fails them.
  int fruitInits() {
    QNetworkAccessManager nam;
    QNetworkReply* r = nam.get(QNetworkRequest(QUrl(standin->base() + "/__standin/fruit-log")));
    // The wait's result is not checked; whatever the reply holds when the wait ends is parsed.
    testsupport::runUntil([r] { return r->isFinished(); }, 10000);
    int n = 0;
    for (const QVariant& v : Value::fromJson(r->readAll()).toMap().value("requests").toList())
      if (v.toMap().value("op").toInt() == 300) ++n;
    // The reply is parented to nam, which is destroyed when the method returns.
    r->deleteLater();
    return n;
  }

  // Starts the program with the stored viewer, kept without its password so no automatic login
  // runs beside the test, and taps the drawer's 水果总动员 row: the fruit room it shows, or null.
  KAVFruitViewController* openFruitFromDrawer() {
    const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
    // Passing QVariant() as the password keeps the stored email and zone but no password.
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        stored, stored.value("email"), QVariant(), stored.value("zoneId"));
    app = std::make_unique<AppDelegate>();
    // No launch options are passed.
    app->didFinishLaunchingWithOptions({});
    // The root must be a DrawerController, or the drawer row cannot be reached.
    if (!drawer()) return nullptr;
    // The drawer opens without animation, so the list's item rects are final when the click is
    // placed.
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    QListWidget* list = app->leftVC()->leftTabView();
    QListWidgetItem* row = list->item(4);  // 水果总动员
    if (!row) return nullptr;
    // visualItemRect gives viewport coordinates, so the click goes to the viewport, not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    testsupport::processEvents(100);
    // From the drawer, the fruit room is presented inside its own navigation controller; it is
    // that controller's top screen.
    auto* presented =
        qobject_cast<platform::NavigationController*>(drawer()->presentedViewController());
    return presented ? qobject_cast<KAVFruitViewController*>(presented->topViewController())
                     : nullptr;
  }
  platform::DrawerController* drawer() const {
    // Null before an app exists or when the window's root is some other controller.
    return app ? qobject_cast<platform::DrawerController*>(app->window()->rootViewController())
               : nullptr;
  }

  coretest::ScreenState state;
  std::unique_ptr<AppDelegate> app;
  QPointer<platform::NavigationController> nav;
};

// The viewer is signed in before the drawer opens.
TEST_F(FruitComposition, TheDrawersFruitRowPresentsTheFruitRoomWhichPlays) {
  coretest::signInViewer();
  QPointer<KAVFruitViewController> fruit = openFruitFromDrawer();
  ASSERT_NE(fruit, nullptr);
  // 0 marks the drawer path; the room-menu path below reads 1.
  EXPECT_EQ(fruit->fromChatRoom(), 0);
  ASSERT_TRUE(waitFor([&] { return fruitInits() == 1; }));
  // A countdown text shows that the game state reached the screen.
  ASSERT_TRUE(waitFor([&] { return !fruit->countDownText().isEmpty(); }));
  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  testsupport::processEvents(100);
  // Quitting dismisses the presented fruit room, leaving nothing presented over the drawer.
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
}

TEST_F(FruitComposition, TheRoomsMenuPushesTheFruitRoomAndTheRoomReentersOnReturn) {
  coretest::signInViewer();
  Composition::install();
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  // The room id and host are set before the room screen exists, so it enters room 1234.
  info->roomId = "1234";
  info->hostId = 20001;
  auto* root = new platform::ViewController;
  nav = new platform::NavigationController(root);
  nav->resize(375, 667);
  nav->show();
  auto* room = new KAVChatRoomViewController;
  nav->pushViewController(room, false);
  ChatService::sharedInstance()->setChatRoomViewControler(room);
  ASSERT_TRUE(waitFor([&] { return info->isInChatroom; }));
  // The room's own entries so far are recorded; the fruit room and the re-entry each add one more.
  const int roomEntries = standin->requests(1004).size();

  // Menu tab 14 with no user opens the fruit room.
  room->extras()->tabSelectedForUser(std::nullopt, 14);
  testsupport::processEvents(100);
  QPointer<KAVFruitViewController> fruit =
      qobject_cast<KAVFruitViewController*>(nav->topViewController());
  ASSERT_NE(fruit, nullptr);
  EXPECT_EQ(fruit->fromChatRoom(), 1);
  EXPECT_TRUE(info->isLauchFruitVC);
  ASSERT_TRUE(waitFor([&] { return fruitInits() == 1; }));
  // While the fruit room is up, the shared room id is the fruit room's kRoomId, which is why the
  // live room has to enter 1234 again.
  EXPECT_EQ(info->roomId, QString::fromLatin1(KAVFruitViewController::kRoomId));

  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  testsupport::processEvents(100);
  EXPECT_EQ(nav->topViewController(), room);
  // Back in the live room: it enters its own room again (after the fruit room's own entry).
  ASSERT_TRUE(waitFor([&] { return standin->requests(1004).size() == roomEntries + 2; }));
  EXPECT_EQ(coretest::Standin::dataOf(standin->requests(1004).last()).value("roomId"), "1234");
  EXPECT_FALSE(info->isLauchFruitVC);
}

// No viewer is signed in here, so the room sees a guest.
TEST_F(FruitComposition, AGuestInTheRoomGetsTheLoginAlertInsteadOfTheFruitRoom) {
  Composition::install();
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  info->roomId = "1234";
  info->hostId = 20001;
  auto* root = new platform::ViewController;
  nav = new platform::NavigationController(root);
  nav->resize(375, 667);
  nav->show();
  auto* room = new KAVChatRoomViewController;
  nav->pushViewController(room, false);
  testsupport::processEvents(100);
  room->extras()->tabSelectedForUser(std::nullopt, 14);
  testsupport::processEvents(100);
  // The room stays on top and isLauchFruitVC stays false: no fruit room was pushed.
  EXPECT_EQ(nav->topViewController(), room);
  EXPECT_FALSE(info->isLauchFruitVC);
  EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
}

TEST_F(FruitComposition, ABetAndAnExchangeMoveTheBalanceOfTheRoomAndTheDrawer) {
  // A viewer who has recharged before: the recharge entry opens the recharge screen itself.
  coretest::signInViewer(10001, {{"hasRecharged", 1}});
  // The server-side user starts with 8800 beans and two of gift 1110 in stock.
  standin->control("fruit-user",
                   {{"uid", 10001}, {"beans", 8800}, {"stock", QVariantMap{{"1110", 2}}}});
  standin->control("fruit", {{"status", 1}, {"remaining", 15}, {"cells", QVariantList{10}}});
  QPointer<KAVFruitViewController> fruit = openFruitFromDrawer();
  ASSERT_NE(fruit, nullptr);
  ASSERT_TRUE(waitFor([&] { return fruit->betView()->isVisible(); }));
  // A bet of 1000 on the apple.
  QTest::mouseClick(fruit->fruitButton(1), Qt::LeftButton);
  // The apple bet of 1000 takes the 8800 beans to 7800.
  QTest::mouseClick(fruit->stakeButton(0), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return fruit->balanceLabel()->text() == U("金豆: 7800"); }));
  // The exchange of one gift 1110 (1000 beans).
  platform::NotificationCenter::defaultCenter().post(FruitNotifications::kOpenExchange);
  FruitPanel* panel = fruit->fruitPanel();
  ASSERT_TRUE(panel && panel->isVisible());
  ASSERT_TRUE(waitFor([&] { return panel->arrayGiftStore().size() == 1; }));
  EXPECT_EQ(panel->lblMyGoldBean->text(), "7800");
  // The click at (10, 10) lands inside the first cell of the store page.
  QTest::mouseClick(panel->pageStore()->cellAt(0, 0), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClicks(panel->tfFruitNum, "1");
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  // Exchanging the one gift of 1000 beans takes 7800 back to 8800, on the room's label and the
  // panel's label alike.
  ASSERT_TRUE(waitFor([&] { return fruit->balanceLabel()->text() == U("金豆: 8800"); }));
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");
  // The insufficient-balance alert's recharge leads to the recharge entry.
  standin->control("fruit-user", {{"uid", 10001}, {"beans", 0}});
  QTest::mouseClick(fruit->fruitButton(2), Qt::LeftButton);
  QTest::mouseClick(fruit->stakeButton(0), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !state.messages.alertTitles().isEmpty(); }));
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("你的余额不足，是否现在充值？"));
  // Button 1 of the first alert is the recharge choice; it presents the recharge screen in a
  // navigation controller.
  state.messages.tapAlertButton(0, 1);
  testsupport::processEvents(100);
  auto* pay = qobject_cast<platform::NavigationController*>(fruit->presentedViewController());
  ASSERT_NE(pay, nullptr);
  EXPECT_EQ(pay->topViewController()->objectName(), "KAVNewPayViewController");
  fruit->dismissViewController(false);
  testsupport::processEvents(100);
  // Back in the drawer, the menu shows the server's balance.
  standin->control("fruit-user", {{"uid", 10001}, {"beans", 8800}});
  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  testsupport::processEvents(100);
  drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
  // On failure, the label's text is printed.
  EXPECT_TRUE(waitFor([&] { return app->leftVC()->userBean()->text() == "8800"; }))
      << qPrintable(app->leftVC()->userBean()->text());
}

TEST_F(FruitComposition, ALineTypedInTheFruitRoomReachesTheRoomAndANameOpensTheCard) {
  coretest::signInViewer();
  standin->control("room-lively", {{"on", false}});
  standin->control("fruit", {{"status", 4}, {"remaining", 20}});
  QPointer<KAVFruitViewController> fruit = openFruitFromDrawer();
  ASSERT_NE(fruit, nullptr);
  // The public pane must finish loading before the chat lines checked below can appear in it.
  ASSERT_TRUE(coretest::pagesReady({coretest::paneToLoad("the public pane", fruit->publicPane())}));
  ASSERT_TRUE(waitFor([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  FacePanel* bar = fruit->chatInput()->facePanel();
  ASSERT_TRUE(bar->isVisible());
  // The bar's gift box opens the exchange panel; a tap on the game closes it.
  QTest::mouseClick(bar->ibtnSendGift(), Qt::LeftButton);
  EXPECT_TRUE(fruit->fruitPanel()->isShow);
  // A tap on game cell 3 closes the open exchange panel.
  QTest::mouseClick(fruit->cell(3), Qt::LeftButton);
  EXPECT_FALSE(fruit->fruitPanel()->isShow);
  // A typed line goes to the room's message server and comes back as the viewer's line.
  QTest::mouseClick(bar->iTextfieldChat(), Qt::LeftButton);
  bar->iTextfieldChat()->setFocus();
  testsupport::processEvents();
  QTest::keyClicks(bar->iTextfieldChat(), "hello fruit");
  QTest::mouseClick(bar->ibtnSendChat(), Qt::LeftButton);
  // Searches the standin's room-event calls for a sendMsg call. Its arguments are described as
  // text and percent-decoded before the typed line is looked for.
  auto sent = [&] {
    for (const QVariant& e :
         standin->control("room-events", {{"kind", "call"}}).value("events").toList()) {
      const QVariantMap call = e.toMap();
      if (call.value("method") == "sendMsg" &&
          QUrl::fromPercentEncoding(Value::describe(call.value("args")).toUtf8())
              .contains("hello fruit"))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(waitFor(sent));
  ASSERT_TRUE(waitFor([&] {
    // The line comes back into the public pane with the viewer's prefix.
    return roomtest::paneTexts(fruit->publicPane()).join("\n").contains(U("你说：hello fruit"));
  }));
  // The audience tab lists the room; a tap on a name opens that user's card.
  QTest::mousePress(fruit->tabButton(2), Qt::LeftButton);
  QTest::mouseRelease(fruit->tabButton(2), Qt::LeftButton);
  KAVAudienceViewController* audience = fruit->audiencePane();
  // The audience list must reach 30 rows before a row is tapped.
  ASSERT_TRUE(waitFor([&] { return audience->rows().size() == 30; }));
  platform::ListView* rows = audience->tableViewAudience();
  testsupport::processEvents(100);
  // rectForRow is in content coordinates; subtracting the vertical scroll value turns it into
  // viewport coordinates.
  QTest::mouseClick(
      rows->viewport(), Qt::LeftButton, {},
      rows->rectForRow({0, 3}).center() - QPoint(0, rows->verticalScrollBar()->value()));
  // The uid is read from the same row index, 3, that was tapped.
  const qint64 uid = audience->rows()[3].userId;
  ASSERT_TRUE(waitFor([&] {
    return fruit->extras()->dialogShown() && fruit->extras()->personCardInfo() &&
           fruit->extras()->personCardInfo()->userId == uid;
  }));
  // The user card is closed before quitting.
  fruit->extras()->closeNamePOPView();
  QTest::mouseClick(fruit->quitButton(), Qt::LeftButton);
  testsupport::processEvents(100);
  EXPECT_EQ(drawer()->presentedViewController(), nullptr);
}

// Esc closes the fruit room's topmost layer and nothing more, as a tap beside it or its own
// close would, however it comes: pressed once the layer is up, held down (its repeats, as the
// system sends them, do nothing more), pressed right after the layer was asked to show. The
// room stays, and so does what was typed; a layer over another closes first and the next Esc
// closes the one under it. With nothing open Esc leaves the room, also while it still comes in.
TEST_F(FruitComposition, EscClosesTheTopmostLayerOnlyThenLeavesTheRoom) {
  coretest::signInViewer();
  standin->control("room-lively", {{"on", false}});
  standin->control("fruit", {{"status", 4}, {"remaining", 600}});
  QPointer<KAVFruitViewController> fruit = openFruitFromDrawer();
  ASSERT_NE(fruit, nullptr);
  // Esc leaving the room must disconnect chat; waiting for the connection first makes that check
  // meaningful.
  ASSERT_TRUE(waitFor(chatConnected));
  QWidget* window = app->window();
  // The window is made active so that key events reach it.
  QApplication::setActiveWindow(window);
  FacePanel* bar = fruit->chatInput()->facePanel();
  QLineEdit* field = bar->iTextfieldChat();
  QLineEdit* count = fruit->fruitPanel()->tfFruitNum;
  const QString typed = U("还没发出去的话");
  // This text must still be in the field after every Esc below.
  field->setText(typed);
  // Keys go to the focused widget if it is in the app window, otherwise to the window itself.
  const auto keyTarget = [&]() -> QWidget* {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
  };
  // The same eventTime variable is handed to every held press.
  ulong eventTime = 1000;
  // Text is filled in only when the field is empty, so the chat field keeps the text it already
  // holds.
  const auto typeIn = [](QLineEdit* into, const QString& text) {
    QTest::mouseClick(into, Qt::LeftButton);
    into->setFocus();
    if (into->text().isEmpty()) into->setText(text);
    testsupport::processEvents();
  };
  // The QPointer reads null once the alert is destroyed, and the alert's isOpen check then returns
  // false.
  QPointer<QWidget> alert;
  struct Layer {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
    std::function<bool()> under = {};  // a layer under it, which the next Esc closes
  } layers[] = {
      {"options menu", [&] { QTest::mouseClick(fruit->moreButton(), Qt::LeftButton); },
       [&] { return fruit->optionsMenu()->isVisible(); }},
      {"gift exchange panel", [&] { QTest::mouseClick(bar->ibtnSendGift(), Qt::LeftButton); },
       [&] { return fruit->fruitPanel()->isShow; }},
      {"兑换数量 with a number typed in it",
       [&] {
         QTest::mouseClick(bar->ibtnSendGift(), Qt::LeftButton);
         typeIn(count, "12");
       },
       [&] { return count->hasFocus(); }, [&] { return fruit->fruitPanel()->isShow; }},
      {"emoji panel", [&] { QTest::mouseClick(bar->ibtnFace(), Qt::LeftButton); },
       [&] { return fruit->barOpen(); }},
      {"chat field with text in it", [&] { typeIn(field, typed); },
       [&] { return field->hasFocus(); }},
      {"user card",
       [&] {
         fruit->showPopView("", 30002);
         ASSERT_TRUE(waitFor([&] { return fruit->extras()->dialogShown(); }));
       },
       [&] { return fruit->extras()->dialogShown(); }},
      {"alert",
       [&] {
         auto* a = new AlertView(U("提示"), U("网速不给力"), {U("取消"), U("重新连接")}, {});
         a->showIn(window);
         alert = a;
       },
       [&] { return alert && alert->isVisible(); }},
  };
  // Once presses after the layer has settled; Held repeats the key as if held down; Early presses
  // before any events run, with animations still real.
  enum class Press { Once, Held, Early };
  // Waits until no QVariantAnimation in the window is running, then switches animations to instant
  // and runs pending events.
  const auto settle = [&] {
    waitFor([&] {
      for (auto* a : window->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running) return false;
      return true;
    });
    platform::setAnimationsInstant(true);
    testsupport::processEvents();
  };
  for (const Layer& layer : layers) {
    SCOPED_TRACE(layer.what);
    for (Press press : {Press::Once, Press::Held, Press::Early}) {
      SCOPED_TRACE(press == Press::Once ? "pressed" : press == Press::Held ? "held" : "early");
      // Only the Early press keeps real animations, so its Esc arrives while the layer is still
      // coming in.
      platform::setAnimationsInstant(press != Press::Early);
      layer.open();
      if (press != Press::Early) testsupport::processEvents(20);
      ASSERT_TRUE(layer.isOpen());
      if (press == Press::Held)
        apptest::holdEscape(keyTarget, eventTime, [] { testsupport::processEvents(); });
      else
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
      settle();
      ASSERT_TRUE(fruit && !fruit->isViewFinishing()) << "the room was left";
      // A dialog fades away on the program's clock.
      EXPECT_TRUE(waitFor([&] { return !layer.isOpen(); }));
      ASSERT_TRUE(fruit && !fruit->isViewFinishing()) << "the room was left";
      EXPECT_EQ(field->text(), typed);
      if (layer.under) {
        EXPECT_EQ(count->text(), "12");
        // The first Esc must close only the count field's focus and leave the panel it sits in
        // open for the next Esc.
        EXPECT_TRUE(layer.under()) << "the layer under it closed with it";
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        settle();
        ASSERT_TRUE(fruit && !fruit->isViewFinishing()) << "the room was left";
        EXPECT_FALSE(layer.under());
      }
    }
  }
  // Nothing open: Esc leaves the room, whose close runs.
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  settle();
  EXPECT_TRUE(!fruit || fruit->isViewFinishing());
  ASSERT_TRUE(waitFor([&] { return drawer()->presentedViewController() == nullptr; }));
  // Leaving the room also drops the chat connection.
  EXPECT_FALSE(chatConnected());

  // Esc the moment the room is opened, while it still comes in: the room is left whole.
  platform::setAnimationsInstant(false);
  drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
  testsupport::processEvents();
  QListWidget* list = app->leftVC()->leftTabView();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(4)).center());
  auto* presented =
      qobject_cast<platform::NavigationController*>(drawer()->presentedViewController());
  ASSERT_NE(presented, nullptr);
  fruit = qobject_cast<KAVFruitViewController*>(presented->topViewController());
  ASSERT_NE(fruit, nullptr);
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  // The room is already finishing right after the key, before any events are processed.
  EXPECT_TRUE(fruit->isViewFinishing());
  settle();
  ASSERT_TRUE(waitFor([&] { return drawer()->presentedViewController() == nullptr; }));
  EXPECT_FALSE(chatConnected());
}

}  // namespace
