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
#include "core/widgets/AlertView.h"
#include "core/AppStrings.h"
#include "core/api/ServerConfig.h"
#include "platform/NavigationController.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/GuardViews.h"
#include "room/extras/RoomExtras.h"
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
  KAVChatRoomViewController* open() {
    nav = new platform::NavigationController(new platform::ViewController);
    nav->resize(375, 667);
    nav->show();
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
      const QList<AlertView*> shown = AlertView::alertsIn(nav);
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
    QApplication::setActiveWindow(nav);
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

}  // namespace
