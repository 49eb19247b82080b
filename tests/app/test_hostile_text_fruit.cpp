// Hostile texts in the fruit room: its chat lines (seeds with each text in their names and
// texts), its audience and the gift exchange panel show each text as the characters it is (page
// text for the panes, plain-text labels elsewhere; see HostileText.h).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "HostileText.h"
#include "core/api/ServerConfig.h"
#include "fruit/FruitPanel.h"
#include "fruit/KAVFruitViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "room/RoomTestSupport.h"
#include "room/extras/KAVAudienceViewController.h"
#include "support/core/PageReady.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;
using hostiletest::Hostile;

// The fruit room's id as a QString; every seed below is addressed to it.
const QString kRoom = QString::fromLatin1(KAVFruitViewController::kRoomId);

// One room serves all the texts. SetUp signs in after setting the standin's room and fruit
// controls. TearDown drops the window, closes any chat connection and clears the message delegate
// before the suite's own teardown.
class HostileFruit : public hostiletest::HostileSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    ChatroomInfo::sharedInstance()->clearData();
    standin->control("room-lively", {{"on", false}});
    standin->control("fruit", {{"status", 4}, {"remaining", 20}});
    coretest::signInViewer();
  }
  void TearDown() override {
    window.reset();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    ChatService::setMsgDelegate(nullptr);
    HostileSuite::TearDown();
    state.reset();
  }
  // Runs whatever the test clock has pending before reading the pane, so work waiting on the clock
  // is done before the pane's texts are read.
  QStringList lines(KAVChatPaneBase* pane) {
    clock.runPending();
    return roomtest::paneTexts(pane);
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
};

TEST_F(HostileFruit, ChatLinesAudienceAndExchangePanelShowTextsAsTyped) {
  window = std::make_unique<platform::MainWindow>();
  auto* root = new platform::ViewController();
  window->setRootViewController(root);
  window->resize(375, 667);
  window->makeKeyAndVisible();
  auto* fruit = new KAVFruitViewController();
  root->presentViewController(new platform::NavigationController(fruit), false);
  testsupport::processEvents();
  KAVChatPaneBase* pub = fruit->publicPane();
  KAVChatPaneBase* pri = fruit->privatePane();
  // Both panes' pages must load before any seed is sent; each round of this wait moves the clock
  // on by 20.
  ASSERT_TRUE(coretest::pagesReady(
      {coretest::paneToLoad("the public pane", pub), coretest::paneToLoad("the private pane", pri)},
      [&] { clock.advance(20); }));
  ASSERT_TRUE(pump([] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));

  // The room stays open through every pass, so the panes keep the lines of earlier texts as well
  // as this one's.
  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    useText(k);
    // One seed a call: the client takes a call's text up to 64 KB.
    for (const char* kind : {"public chat", "chat to the viewer", "whisper", "gift", "enter",
                             "system text", "system lottery"})
      standin->control("room-seeds", {{"roomId", kRoom}, {"kinds", QStringList{U(kind)}}});
    // The marker seed goes last, and its mark in the public pane is what the wait below looks for.
    standin->control("room-seeds",
                     {{"roomId", kRoom}, {"seeds", QStringList{hostiletest::markerSeed(k)}}});
    const QString mark = QString("mark%1").arg(k);
    ASSERT_TRUE(pump([&] { return lines(pub).join('\n').contains(mark); }));
    // The condition never holds, so this just keeps events running for the whole 300 given to
    // pump, letting the other seeds land.
    pump([] { return false; }, 300);
    const QString text = lines(pub).join('\n') + '\n' + lines(pri).join('\n');
    // An empty shown text is skipped, since every string contains it.
    if (!h.shown.isEmpty()) {
      EXPECT_TRUE(platform::oneLine(text).contains(h.shown)) << text.right(300).toStdString();
    }
    EXPECT_FALSE(text.contains(U("(null)")));
    EXPECT_FALSE(text.contains(U("<null>")));
    for (KAVChatPaneBase* pane : {pub, pri}) {
      // The page is asked for three counts: pictures whose src is exactly x, links starting with
      // javascript, and b or strong elements whose text is exactly x. All three must be zero.
      const QVariantList made =
          roomtest::eval(pane,
                         "(function(){var p=0;document.querySelectorAll('img').forEach(function(i){"
                         "if(i.getAttribute('src')==='x')p++;});var b=0;"
                         "document.querySelectorAll('b,strong').forEach(function(e){"
                         "if(e.textContent==='x')b++;});return [p,"
                         "document.querySelectorAll('a[href^=\"javascript\"]').length,b];})()")
              .toList();
      EXPECT_EQ(made, (QVariantList{0, 0, 0}));
    }
    hostiletest::expectLabelsShowItAsTyped(fruit, h);
    if (k == 0) testsupport::renderToPng(window.get(), "app/hostile_fruit.png");

    // The audience tab: a fresh page of names from the service.
    const int asked = int(standin->requests(1007).size());
    // Tab 2 brings up the audience, and a refresh is started so that a new list request is made
    // and counted against asked.
    QTest::mousePress(fruit->tabButton(2), Qt::LeftButton);
    QTest::mouseRelease(fruit->tabButton(2), Qt::LeftButton);
    KAVAudienceViewController* audience = fruit->audiencePane();
    audience->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(pump([&] {
      return int(standin->requests(1007).size()) > asked && !audience->rows().isEmpty();
    }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(audience, h, "audience");

    // The merchant's exchange panel.
    auto* box = audience->headerView()->findChild<QPushButton*>("btnBox");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    // Checked right after the click, with no wait, so the panel must show at once.
    ASSERT_TRUE(fruit->fruitPanel()->isShow);
    pump([] { return false; }, 300);
    hostiletest::expectLabelsShowItAsTyped(fruit->fruitPanel(), h);
    // The panel is hidden and tab 0 pressed, so the next text starts on the first tab with no
    // panel over it.
    fruit->hideExchangePanel();
    QTest::mousePress(fruit->tabButton(0), Qt::LeftButton);
    QTest::mouseRelease(fruit->tabButton(0), Qt::LeftButton);
  }
}

}  // namespace
