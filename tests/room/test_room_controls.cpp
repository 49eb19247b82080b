// The room's controls as a user meets them, with the mouse, against the stand-in service (no
// live stream, so the failure alert comes first): the chat bar's gift button coming back after
// editing, a tap on the video once the bars have hidden themselves, and overlays above the chat
// pane's web view.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

#include "RoomTestSupport.h"
#include "core/AppLinks.h"
#include "core/widgets/AlertView.h"
#include "core/AppStrings.h"
#include "core/widgets/DialogView.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/GuardViews.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/SeedDispatcher.h"
#include "room/Notifications.h"
#include "room/extras/RoomExtras.h"
#include "room/input/MyHornView.h"
#include "room/input/RoomChatInput.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace {

using coretest::U;

class RoomControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AppStrings::install();  // the program's string table, as main installs it
    // No live stream: the player finds nothing listening and the room stays without video.
    qputenv("KAVUNO_LIVE_STREAM",
            QString("rtmp://127.0.0.1:%1/live").arg(coretest::Standin::closedPort()).toUtf8());
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() {
    delete standin;
    qunsetenv("KAVUNO_LIVE_STREAM");
  }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    standin->control("room-lively", {{"on", false}});
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(roomtest::kViewer);
    // This installation has seen the one-time guide: taps go to the room.
    platform::UserDefaults::standard().setObject("1.0", "isShowNewGuideDailyNew");
    ChatroomInfo* room = roomtest::enterRoomState();
    room->isInChatroom = false;
    room->roomId = "1234";
  }
  void TearDown() override {
    if (nav) delete nav.data();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
  }
  bool pump(const std::function<bool()>& cond, int boundMs = 20000) {
    return clock.runUntil(cond, boundMs);
  }
  // The room pushed over a first screen; in window when given (as its root), else alone.
  KAVChatRoomViewController* open(platform::MainWindow* window = nullptr) {
    nav = new platform::NavigationController(new platform::ViewController);
    nav->resize(375, 667);
    if (window) {
      window->setRootViewController(nav);
      window->makeKeyAndVisible();
    } else {
      nav->show();
    }
    auto* screen = new KAVChatRoomViewController;
    nav->pushViewController(screen, false);
    EXPECT_TRUE(pump([&] {
      return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
    }));
    // The stream cannot be opened: the user reads why, in Chinese, and closes the alert (it
    // holds the window's input while it is up).
    // The program's own alert, inside the window.
    AlertView* alert = nullptr;
    EXPECT_TRUE(pump([&] {
      const QList<AlertView*> shown = AlertView::alertsIn(nav->window());
      alert = shown.isEmpty() ? nullptr : shown.first();
      return alert != nullptr;
    }));
    if (alert) {
      EXPECT_EQ(alert->title(), U("失败"));
      EXPECT_EQ(alert->message(), U("网络错误，请检查连接！"));
      EXPECT_EQ(alert->buttonTitles(), QStringList{U("关闭")});
      if (alert->button(0)) QTest::mouseClick(alert->button(0), Qt::LeftButton);
      testsupport::processEvents();
    }
    QApplication::setActiveWindow(nav->window());
    testsupport::processEvents();
    return screen;
  }
  // A click where the user clicks: on whatever widget of the window is at that point.
  void clickAt(QWidget* screen, QPoint at) {
    QWidget* window = screen->window();
    const QPoint inWindow = screen->mapTo(window, at);
    QWidget* target = window->childAt(inWindow);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
    testsupport::processEvents();
    clock.advance(1);  // what a tap schedules for the next turn
  }

  static inline coretest::Standin* standin = nullptr;
  coretest::ScreenState state;
  testsupport::ManualClock clock;
  QPointer<platform::NavigationController> nav;
};

TEST_F(RoomControls, TheGiftButtonComesBackOnceEditingEnds) {
  KAVChatRoomViewController* screen = open();
  FacePanel* bar = screen->chatInput()->facePanel();
  QPushButton* gift = bar->ibtnSendGift();
  QLineEdit* field = bar->iTextfieldChat();
  KAVChatPaneBase* pub = screen->panes()->publicPane();
  const QPoint pane = pub->mapTo(screen, pub->rect().center());
  struct Case {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"sending a line",
       [&] {
         field->setText(U("你好"));
         QTest::mouseClick(bar->ibtnSendChat(), Qt::LeftButton);
       }},
      {"a tap on the chat pane", [&] { clickAt(screen, pane); }},
      {"the emotions opened and closed",
       [&] {
         QTest::mouseClick(bar->ibtnFace(), Qt::LeftButton);
         EXPECT_FALSE(gift->isVisible());
         QTest::mouseClick(bar->ibtnFace(), Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(gift->isVisible());
    QTest::mouseClick(field, Qt::LeftButton);
    testsupport::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_FALSE(gift->isVisible());  // editing: the send button in its place
    EXPECT_TRUE(bar->ibtnSendChat()->isVisible());
    c.end();
    testsupport::processEvents();
    EXPECT_TRUE(gift->isVisible());
    EXPECT_FALSE(bar->ibtnSendChat()->isVisible());
    EXPECT_EQ(screen->inputMode(), RoomLayout::InputMode::Rest);
  }
}

// Every web view of the room is drawn under what is laid over it: either it keeps its place
// among the widgets, or (a clear page, which the engine draws above them all) it is hidden.
TEST_F(RoomControls, BarsAndDialogsCoverTheChatPane) {
  KAVChatRoomViewController* screen = open();
  auto webViewsShowingThrough = [&] {
    QStringList through;
    for (platform::WebView* web : screen->window()->findChildren<platform::WebView*>()) {
      if (!web->isVisible() || !web->engineView()->isVisible()) continue;
      for (QWidget* inner : web->engineView()->findChildren<QWidget*>())
        if (inner->testAttribute(Qt::WA_AlwaysStackOnTop))
          through << web->parentWidget()->metaObject()->className();
    }
    return through;
  };
  // The guard bar slides over the chat pane.
  clickAt(screen, QPoint(187, 120));
  ASSERT_TRUE(screen->extras()->guardBar()->isShow);
  EXPECT_EQ(webViewsShowingThrough(), QStringList());
  clock.advance(5100);
  // The fly screen's cost dialog over the whole room.
  FacePanel* bar = screen->chatInput()->facePanel();
  bar->iTextfieldChat()->setText(U("飞屏"));
  QTest::mouseClick(bar->ibtnFlyPing(), Qt::LeftButton);
  testsupport::processEvents();
  ASSERT_TRUE(screen->chatInput()->dialogView());
  EXPECT_EQ(webViewsShowingThrough(), QStringList());
}

TEST_F(RoomControls, OneTapOnTheVideoShowsTheBarsAfterTheyHidThemselves) {
  KAVChatRoomViewController* screen = open();
  const QPoint video(187, 120);
  clickAt(screen, video);
  ASSERT_TRUE(screen->titleBarShown());
  ASSERT_TRUE(screen->extras()->guardBar()->isShow);
  // Five seconds later both bars have hidden themselves.
  clock.advance(5100);
  testsupport::processEvents();
  ASSERT_FALSE(screen->titleBarShown());
  ASSERT_FALSE(screen->extras()->guardBar()->isShow);
  // The next tap on the video brings them back at once.
  clickAt(screen, video);
  EXPECT_TRUE(screen->titleBarShown());
  EXPECT_TRUE(screen->extras()->guardBar()->isShow);
  // And a tap while they are up still closes them (the tap catcher over the video).
  clickAt(screen, video);
  EXPECT_FALSE(screen->titleBarShown());
  EXPECT_FALSE(screen->extras()->guardBar()->isShow);
}

// Esc closes what is open over the room first and leaves the room only when nothing is: the
// guard bar (with the title bar a tap brought), the guards' purchase dialog, the room's menu, the
// horn pane (whose title bar's back button closes it too).
TEST_F(RoomControls, EscClosesWhatIsOpenBeforeLeavingTheRoom) {
  platform::MainWindow window;
  KAVChatRoomViewController* screen = open(&window);
  RoomChatInput* input = screen->chatInput();
  const auto inRoom = [&] { return nav->topViewController() == screen; };
  const auto esc = [&] {
    QTest::keyClick(&window, Qt::Key_Escape);
    testsupport::processEvents();
    clock.advance(600);  // bars slide out, dialogs fade
    testsupport::processEvents();
  };
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
  } cases[] = {
      {"guard bar", [&] { clickAt(screen, QPoint(187, 120)); },
       [&] { return screen->extras()->guardBar()->isShow || screen->titleBarShown(); }},
      {"guards' purchase dialog",
       [&] {
         screen->extras()->showBuyGuard();
         clock.advance(200);
       },
       [&] { return screen->extras()->dialogShown(); }},
      {"room's menu",
       [&] {
         QTest::mouseClick(screen->extras()->shakeButton(), Qt::LeftButton);
         clock.advance(600);
       },
       [&] {
         KAVShakeMoreView* menu = screen->extras()->shakeMoreView();
         return menu && menu->isShakeViewShow();
       }},
      {"horn pane (opened from the room's menu, which it closes)",
       [&] {
         screen->extras()->showShakeFloatView();
         input->ibtnSendLaba();
         clock.advance(600);
         EXPECT_FALSE(screen->extras()->shakeMoreView()->isShakeViewShow());
       },
       [&] { return input->isShowSendLaba() || input->hornBar()->isVisible(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_TRUE(c.isOpen());
    esc();
    // Should Esc have left the room, the room is gone: nothing more to look at in it.
    ASSERT_TRUE(inRoom()) << "Esc left the room";
    EXPECT_FALSE(c.isOpen());
  }
  // The horn pane's back button.
  input->ibtnSendLaba();
  QWidget* back = input->hornBar()->findChild<QPushButton*>("kav_main_back");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isVisible());
  EXPECT_EQ(back->mapTo(screen, QPoint()).y() + back->height() <= 44, true);
  QTest::mouseClick(back, Qt::LeftButton);
  ASSERT_TRUE(inRoom());
  EXPECT_FALSE(input->isShowSendLaba());
  EXPECT_FALSE(input->hornBar()->isVisible());
  esc();
  EXPECT_FALSE(inRoom());
}

// Whatever opened a tap catcher and however it closes (Esc, a tap beside it, its own buttons, its
// timer, the horn composer opened from the menu), the next tap in the room reaches what it hits:
// the 观众 tab turns, and a first tap on ☰ opens the menu.
TEST_F(RoomControls, TheFirstTapAfterAPanelClosesReachesTheRoom) {
  platform::MainWindow window;
  KAVChatRoomViewController* screen = open(&window);
  RoomExtras* extras = screen->extras();
  RoomChatInput* input = screen->chatInput();
  coretest::signInViewer(roomtest::kViewer, {{"vip", 2}});
  GlobalData::sharedInstance()->setUserInfoBeanNum(100000);
  const QPoint video(187, 120);
  const auto esc = [&] {
    QTest::keyClick(&window, Qt::Key_Escape);
    testsupport::processEvents();
  };
  const auto openMenu = [&] {
    QTest::mouseClick(extras->shakeButton(), Qt::LeftButton);
    clock.advance(600);
    ASSERT_TRUE(extras->shakeMoreView()->isShakeViewShow());
  };
  const auto openHorn = [&] {
    openMenu();
    input->ibtnSendLaba();
    clock.advance(600);
    ASSERT_TRUE(input->isShowSendLaba());
  };
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<void()> close;
  } cases[] = {
      {"guard bar, Esc", [&] { clickAt(screen, video); }, esc},
      {"guard bar, a tap beside it", [&] { clickAt(screen, video); },
       [&] { clickAt(screen, video); }},
      {"guard bar, its own timer", [&] { clickAt(screen, video); },
       [&] { clock.advance(5100); }},
      {"menu, Esc", openMenu, esc},
      {"menu, a tap beside it", openMenu, [&] { clickAt(screen, video); }},
      {"menu, ☰ again", openMenu,
       [&] { QTest::mouseClick(extras->shakeButton(), Qt::LeftButton); }},
      {"horn pane, Esc", openHorn, esc},
      {"horn pane, its back button", openHorn,
       [&] {
         QTest::mouseClick(input->hornBar()->findChild<QPushButton*>("kav_main_back"),
                           Qt::LeftButton);
       }},
      {"horn pane, 发送 then Esc on the cost reminder", openHorn,
       [&] {
         input->hornFacelPanel()->hornTextField()->setText(U("大家好"));
         input->hornSendChatBtnClicked();
         clock.advance(200);
         ASSERT_TRUE(input->dialogView());
         esc();
         clock.advance(600);
         ASSERT_FALSE(input->dialogView());
         // 取消 there closes the composer with the reminder.
         ASSERT_FALSE(input->isShowSendLaba());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    c.close();
    clock.advance(600);  // slid away
    testsupport::processEvents();
    ASSERT_EQ(nav->topViewController(), screen);
    ASSERT_FALSE(extras->shakeMoreView()->isShakeViewShow());
    ASSERT_FALSE(input->isShowSendLaba());
    ASSERT_FALSE(extras->guardBar()->isShow && screen->titleBarShown());
    // The catcher went with what it closed, when nothing else is up.
    if (!screen->titleBarShown() && !extras->guardBar()->isShow)
      EXPECT_EQ(extras->placeholdView(), nullptr);
    QPushButton* audience = nullptr;
    for (QPushButton* b : screen->findChildren<QPushButton*>())
      if (b->text().startsWith(U("观众"))) audience = b;
    ASSERT_NE(audience, nullptr);
    clickAt(screen, audience->mapTo(screen, audience->rect().center()));
    EXPECT_EQ(screen->currentTabIndex(), 2);
    QTest::mouseClick(extras->shakeButton(), Qt::LeftButton);
    clock.advance(600);
    EXPECT_TRUE(extras->shakeMoreView()->isShakeViewShow());
    // Back to where the next case starts: menu down, bars down, the public tab.
    extras->removePlaceView();
    clock.advance(5100);
    screen->didRoomClickTabButtonAction(0);
    testsupport::processEvents();
  }
}

// 秀一把 posts the viewer's standing to everyone: the target button says so too.
TEST_F(RoomControls, ShowingTheStandingPutsTheTargetBackToEveryone) {
  KAVChatRoomViewController* screen = open();
  coretest::signInViewer(roomtest::kViewer, {{"vip", 2}});
  RoomChatInput* input = screen->chatInput();
  input->onPrivateChatSelect({555, U("阿狸")});
  ASSERT_EQ(input->facePanel()->btnChat()->text(), U("阿狸"));
  platform::NotificationCenter::defaultCenter().post(RoomNotifications::kShowRanking, {},
                                                     {{"currontTemplate", U("我在本房间排第1名")}});
  testsupport::processEvents();
  EXPECT_EQ(input->facePanel()->btnChat()->text(), U("所有人"));
}

// After a whisper or a private chat to one user, the target set next decides the field's hint
// and the fly-screen button: public chat (the card's 公聊 for another user, the pop-over's 所有人)
// has no hint and may fly.
TEST_F(RoomControls, TheHintAndTheFlyScreenFollowTheTargetNowSet) {
  KAVChatRoomViewController* screen = open();
  coretest::signInViewer(roomtest::kViewer, {{"vip", 2}});
  RoomExtras* extras = screen->extras();
  RoomChatInput* input = screen->chatInput();
  FacePanel* bar = input->facePanel();
  QLineEdit* field = bar->iTextfieldChat();
  const UserInfo first = UserInfo::make(30001, U("星河")), other = UserInfo::make(30002, U("月影"));
  struct Case {
    const char* what;
    int cardTab;  // 15 whisper, 1 private chat
    std::function<void()> then;
    QString target;
  } cases[] = {
      {"whisper, then the card's 公聊 for another user", 15,
       [&] { extras->tabSelectedForUser(other, 0); }, U("月影")},
      {"private chat, then the card's 公聊 for another user", 1,
       [&] { extras->tabSelectedForUser(other, 0); }, U("月影")},
      {"whisper, then 所有人 from the pop-over", 15,
       [&] {
         input->didClickChatUserList();
         input->selectTargetRow(0);
       },
       U("所有人")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    extras->tabSelectedForUser(first, c.cardTab);
    ASSERT_TRUE(field->placeholderText().contains(U("星河")));
    ASSERT_FALSE(bar->ibtnFlyPing()->isEnabled());
    c.then();
    testsupport::processEvents();
    EXPECT_EQ(bar->btnChat()->text(), c.target);
    EXPECT_FALSE(bar->btnPrivateBox()->isChecked());
    EXPECT_EQ(field->placeholderText(), QString());
    EXPECT_TRUE(bar->ibtnFlyPing()->isEnabled());
    EXPECT_EQ(bar->flyPingImage(), "btn_feiping_clicked");
  }
}

// The room's dialogs with buttons of their own answer the keys: Enter goes ahead (the reminder's
// 确定 buys, the guards' 购买 buys), Esc closes them as their 取消 does, but keeps the typed text
// that the reminder's 取消 empties; the room stays either way.
TEST_F(RoomControls, KeysOnTheRoomsDialogs) {
  platform::MainWindow window;
  KAVChatRoomViewController* screen = open(&window);
  RoomChatInput* input = screen->chatInput();
  QLineEdit* chat = input->facePanel()->iTextfieldChat();
  QLineEdit* horn = input->hornFacelPanel()->hornTextField();
  coretest::signInViewer(roomtest::kViewer, {{"vip", 2}});  // may send fly screens
  GlobalData::sharedInstance()->setUserInfoBeanNum(100000);
  const auto reminderUp = [&] { return input->dialogView() != nullptr; };
  const auto guardUp = [&] { return screen->extras()->dialogShown(); };
  const auto typeHorn = [&] {
    horn->setText(U("大家好"));
    input->hornSendChatBtnClicked();
  };
  const auto typeFlyScreen = [&] {
    chat->setText(U("飞起来"));
    input->ibtnFlyPingClicked();
  };
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
    Qt::Key key;
    int acid;            // the purchase the key may send
    int sent;            // how many of them by then
    QLineEdit* kept;  // the typed text the key leaves as it was, if any
  } cases[] = {
      {"horn reminder, Esc", typeHorn, reminderUp, Qt::Key_Escape, 2157, 0, horn},
      {"horn reminder, Enter", typeHorn, reminderUp, Qt::Key_Return, 2157, 1, nullptr},
      {"fly-screen reminder, Esc", typeFlyScreen, reminderUp, Qt::Key_Escape, 1098, 0, chat},
      {"fly-screen reminder, Enter", typeFlyScreen, reminderUp, Qt::Key_Return, 1098, 1, nullptr},
      {"guards' purchase dialog, Esc", [&] { screen->extras()->showBuyGuard(); }, guardUp,
       Qt::Key_Escape, 2109, 0, nullptr},
      {"guards' purchase dialog, Enter", [&] { screen->extras()->showBuyGuard(); }, guardUp,
       Qt::Key_Return, 2109, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    clock.advance(200);  // grown into place
    testsupport::processEvents();
    ASSERT_TRUE(c.isOpen());
    QTest::keyClick(&window, c.key);
    testsupport::processEvents();
    EXPECT_TRUE(pump([&] { return int(standin->requests(c.acid).size()) == c.sent; }));
    // A key that left the room has taken the room with it: the case ends there.
    ASSERT_EQ(nav->topViewController(), screen) << "the key left the room";
    EXPECT_TRUE(pump([&] { return !c.isOpen(); }));
    if (c.kept) EXPECT_FALSE(c.kept->text().isEmpty());
  }
  // The reminder's own 取消 empties what was typed.
  typeFlyScreen();
  clock.advance(200);
  testsupport::processEvents();
  ASSERT_TRUE(reminderUp());
  auto* remind = input->dialogView()->findChild<RemindView*>();
  ASSERT_NE(remind, nullptr);
  QTest::mouseClick(remind->cancelButton(), Qt::LeftButton);
  testsupport::processEvents();
  EXPECT_TRUE(chat->text().isEmpty());
  EXPECT_TRUE(pump([&] { return !reminderUp(); }));
  // Nothing more was bought once the answers were in.
  clock.advance(1000);
  testsupport::processEvents();
  EXPECT_EQ(standin->requests(2157).size(), 1);
  EXPECT_EQ(standin->requests(2109).size(), 1);
  EXPECT_EQ(standin->requests(1098).size(), 1);
}

TEST_F(RoomControls, BannersStayUnderTheUserCardAndTheRoomsButtons) {
  KAVChatRoomViewController* screen = open();
  QPushButton* menu = screen->extras()->shakeButton();
  const auto lotteryPill = [&](const QString& text) -> QWidget* {
    for (QLabel* l : screen->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (l->text() == text) return l;
    return nullptr;
  };
  const auto on = [&](QWidget* expected, QPoint at) {
    QWidget* hit = screen->childAt(at);
    return hit && (hit == expected || expected->isAncestorOf(hit));
  };
  screen->showHorn(U("喇叭一"));
  screen->showSystemLottery(U("恭喜甲中了大奖"));
  clock.advance(2100);  // the pill has moved in
  QWidget* horn = screen->findChild<MyHornView*>();
  QWidget* pill = lotteryPill(U("恭喜甲中了大奖"));
  ASSERT_TRUE(horn && pill);
  ASSERT_TRUE(horn->geometry().intersects(menu->geometry()));
  EXPECT_TRUE(on(menu, menu->geometry().center()));
  // The user card opens over them; banners that come while it shows stay under it too.
  screen->showPopView("", 30002);
  ASSERT_TRUE(pump([&] { return screen->extras()->dialogShown(); }));
  DialogView* card = screen->extras()->dialogView();
  screen->showHorn(U("喇叭二"));
  screen->showSystemLottery(U("恭喜乙中了大奖"));
  clock.advance(2100);
  testsupport::processEvents();  // the first horn banner has gone
  horn = screen->findChild<MyHornView*>();
  pill = lotteryPill(U("恭喜乙中了大奖"));
  ASSERT_TRUE(horn && pill);
  for (QWidget* banner : {horn, pill}) {
    const QRect shown = banner->geometry().intersected(screen->rect());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(on(card, shown.center())) << banner->metaObject()->className();
  }
}

TEST_F(RoomControls, AHornLinkOpensOnlyAWebAddress) {
  KAVChatRoomViewController* screen = open();
  QStringList opened;
  AppLinks::table().openWebPage = [&](platform::ViewController*, const QString& url, const QString&,
                                      const QVariant&) {
    opened << url;
  };
  const struct {
    const char* link;
    bool opens;
  } rows[] = {{"1234", false},
              {"", false},
              {"javascript:alert(1)", false},
              {"file:///etc/passwd", false},
              {"www.example.com", false},
              {"http://127.0.0.1/static/notice.html", true},
              {"https://example.com/a?b=1", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.link);
    opened.clear();
    screen->dispatcher()->mTypeId = "0";
    screen->dispatcher()->mLinkId = row.link;
    screen->myHornViewDidClick();
    EXPECT_EQ(opened, row.opens ? QStringList{row.link} : QStringList());
  }
}

}  // namespace
