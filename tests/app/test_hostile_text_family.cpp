// Hostile texts from the service in the family screens: a family's home (its name, notice,
// people and donation ticker), its donations and the family boards show each text as the
// characters it is (see HostileText.h for the checks).
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "HostileText.h"
#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "family/FamilyDonateController.h"
#include "family/KAVFamilyHomeViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatroomInfo.h"
#include "shell/Composition.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using hostiletest::Hostile;

// Each pass opens its screens on a window of its own. SetUp records viewer 10001 as a plain member
// of family 301 and then signs in once. show() builds the window, and TearDown drops any window
// still open before the suite's own teardown runs.
class HostileFamily : public hostiletest::HostileSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    platform::ImageLoader::resetShared();
    ChatroomInfo::sharedInstance()->clearData();
    Composition::install();
    // A plain member of 301, who sees its donations.
    standin->control("family-membership", {{"uid", 10001},
                                           {"record", QVariantMap{{"hasFamily", 1},
                                                                  {"familyId", 301},
                                                                  {"isFamilyGuest", 0},
                                                                  {"isEmcee", 0},
                                                                  {"userBadgeType", 1},
                                                                  {"guest", QVariantList()}}}});
    coretest::signInViewer();
  }
  void TearDown() override {
    window.reset();
    HostileSuite::TearDown();
    state.reset();
  }
  // Assigning the unique_ptr deletes the previous window, if one is left. root and nav are handed
  // to the new window and are not deleted here, so they hold only until the next window reset.
  void show() {
    window = std::make_unique<platform::MainWindow>();
    root = new platform::ViewController();
    nav = new platform::NavigationController(root);
    window->setRootViewController(nav);
    window->resize(375, 667);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  // True once the standin has recorded at least count requests under acid and the screen has no
  // request running; false if pump gives up first. For example, with 3 such requests recorded
  // before a screen opens, a count of 4 waits for the screen's own request.
  bool idle(KAVHttpViewController* screen, int acid, int count) {
    return pump([&] {
      return int(standin->requests(acid).size()) >= count &&
             screen->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
  }
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  platform::NavigationController* nav = nullptr;
  platform::ViewController* root = nullptr;
};

TEST_F(HostileFamily, HomeDonationsAndBoardsShowTextsAsTyped) {
  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    useText(k);
    show();
    // Counted before the home opens, so the wait below is for this pass's request and not one left
    // over from an earlier text.
    int asked = int(standin->requests(2141).size());
    AppLinks::table().openFamilyHome(root, 301);
    auto* home = qobject_cast<KAVFamilyHomeViewController*>(nav->topViewController());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(idle(home, 2141, asked + 1));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(home, h, "family home");
    if (k == 0) testsupport::renderToPng(window.get(), "app/hostile_family_home.png");

    asked = int(standin->requests(2148).size());
    // The donations open from the home's log strip. The home stays under them on the stack, so
    // home and its header cell are still used after the pop.
    click(home->headerCell()->logScrollView);
    auto* donations = qobject_cast<FamilyDonateController*>(nav->topViewController());
    ASSERT_NE(donations, nullptr);
    ASSERT_TRUE(idle(donations, 2148, asked + 1));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(donations, h, "donations");
    // Popping back puts the home on top again before its rank button is clicked.
    nav->popViewController(false);
    testsupport::processEvents();

    asked = int(standin->requests(2140).size());
    click(home->headerCell()->consumeRankBtn);
    auto* boards = qobject_cast<KAVFamilyPopularityViewController*>(nav->topViewController());
    ASSERT_NE(boards, nullptr);
    ASSERT_TRUE(idle(boards, 2140, asked + 1));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(boards, h, "family boards");
    // Dropping the window takes this pass's screens with it, so the next text opens a fresh home.
    window.reset();
    testsupport::processEvents();
  }
}

}  // namespace
