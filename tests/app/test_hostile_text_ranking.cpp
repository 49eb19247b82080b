// Hostile texts from the service in the rankings: the combined ranking, the gift stars, a room's
// fans ranking and the room's honour page (its fans, badges and floating line) show each text as
// the characters it is (see HostileText.h for the checks).
#include <gtest/gtest.h>

#include <memory>

#include "HostileText.h"
#include "core/api/ServerConfig.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "ranking/ComplexViewController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "room/ChatroomInfo.h"
#include "shell/Composition.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using hostiletest::Hostile;

// Each ranking screen gets a window of its own through show(). The room data is cleared and given
// host 20001 before the composition is installed, and it is cleared again on teardown.
class HostileRanking : public hostiletest::HostileSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    platform::ImageLoader::resetShared();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::sharedInstance()->hostId = 20001;
    Composition::install();
    coretest::signInViewer();
  }
  void TearDown() override {
    window.reset();
    ChatroomInfo::sharedInstance()->clearData();
    HostileSuite::TearDown();
    state.reset();
  }
  // Assigning the unique_ptr deletes the window shown before, together with the screen in it, so
  // only one ranking screen is open at a time.
  void show(platform::ViewController* root) {
    window = std::make_unique<platform::MainWindow>();
    nav = new platform::NavigationController(root);
    window->setRootViewController(nav);
    window->resize(375, 667);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
};

TEST_F(HostileRanking, RankingsAndTheHonourPageShowTextsAsTyped) {
  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    useText(k);

    auto* complex = new ComplexViewController();
    complex->setCodeString(1001);
    show(complex);
    // Board 0 must hold 20 rows. The always-false wait after it just lets events run for 300 so
    // the rows are drawn.
    ASSERT_TRUE(pump([&] { return complex->board(0).rows.size() == 20; }));
    pump([] { return false; }, 300);  // the rows drawn
    hostiletest::expectScreenShowsItAsTyped(complex, h, "combined ranking");
    if (k == 0) testsupport::renderToPng(window.get(), "app/hostile_ranking.png");

    auto* stars = new KAVGiftStarViewController();
    show(stars);
    ASSERT_TRUE(pump([&] { return stars->thisWVC() != nullptr; }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(stars, h, "gift stars");

    auto* fans = new KAVFansRankViewController();
    fans->setRoomId("1235");
    show(fans);
    // The fans screen is checked once its first period holds 10 entries.
    ASSERT_TRUE(pump([&] { return fans->periodArray(0).size() == 10; }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(fans, h, "fans ranking");

    // The honour page as the room holds it: hidden in the tab area, then shown.
    show(new platform::ViewController());
    auto* holder = new QWidget(window.get());
    holder->setGeometry(0, 300, 375, 360);
    holder->show();
    // The page is loaded and sized while hidden, and the request count is taken before show(). The
    // wait then needs a newer request and 15 monthly rank entries.
    auto* page = new HonorViewController(nullptr, holder);
    page->hide();
    page->loadViewIfNeeded();
    page->setGeometry(0, 0, 375, 360);
    const int before = int(standin->requests(2182).size());
    page->show();
    ASSERT_TRUE(pump([&] {
      return int(standin->requests(2182).size()) > before &&
             page->honorPageInfo().monthRankModelArr.size() == 15;
    }));
    testsupport::processEvents(100);
    hostiletest::expectScreenShowsItAsTyped(page, h, "honour page");
    // Dropping the window takes the holder and the page with it before the next text.
    window.reset();
    testsupport::processEvents();
  }
}

}  // namespace
