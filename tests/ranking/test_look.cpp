// Pictures of the rankings for a person to look at (build/test-output/ranking_*.png): the home,
// the combined ranking, the gift stars of both weeks, a room's fans ranking and the honour page
// with its bubble and a badge pop-up. Each is checked to have drawn something.
#include <gtest/gtest.h>

#include "RankingTestSupport.h"
#include "ranking/ComplexViewController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "ranking/RankingListViewController.h"
#include "ranking/RankingWidgets.h"
#include "room/ChatroomInfo.h"

using namespace rankingtest;

namespace {

// Distinct colours in a picture: a blank or half-drawn screen has few.
int colours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y));
  return int(seen.size());
}

class Look : public RankingSuite {
 protected:
  void shoot(const QString& name) {
    testsupport::processEvents(300);
    const QImage image = testsupport::renderToPng(window.get(), name);
    EXPECT_GT(colours(image), 40) << name.toStdString();
  }
};

TEST_F(Look, RankingScreens) {
  coretest::signInViewer();
  auto* home = new RankingListViewController();
  open(home);
  ASSERT_TRUE(waitFor([&] { return home->tiles().size() == 2; }));
  shoot("ranking_home.png");

  auto* complex = new ComplexViewController();
  complex->setCodeString(1001);
  nav->pushViewController(complex, false);
  ASSERT_TRUE(waitFor([&] { return complex->board(0).rows.size() == 20; }));
  shoot("ranking_combined.png");
  complex->rightButtonItemClicked();
  shoot("ranking_combined_sheet.png");
  complex->choosePeriod(1);

  auto* stars = new KAVGiftStarViewController();
  nav->pushViewController(stars, false);
  ASSERT_TRUE(waitFor([&] { return stars->thisWVC() != nullptr; }));
  shoot("ranking_giftstars_this_week.png");
  stars->choosePeriod(1);
  shoot("ranking_giftstars_last_week.png");

  auto* fans = new KAVFansRankViewController();
  fans->setRoomId("1234");
  nav->pushViewController(fans, false);
  ASSERT_TRUE(waitFor([&] { return fans->periodArray(0).size() == 10; }));
  shoot("ranking_fans.png");
}

TEST_F(Look, HonourPage) {
  coretest::signInViewer();
  ChatroomInfo::sharedInstance()->hostId = 20001;
  open(new platform::ViewController());
  auto* page = new HonorViewController(nullptr, window.get());
  page->hide();
  page->loadViewIfNeeded();
  page->setGeometry(0, 280, 375, 387);
  page->show();
  ASSERT_TRUE(waitFor([&] { return page->honorPageInfo().monthRankModelArr.size() == 15; }));
  shoot("ranking_honour.png");
  page->badgeImgViewTapped(0);
  shoot("ranking_honour_activity_badge.png");
  page->closeAchieveBadgePOPView();
  page->badgeImgViewTapped(4);
  shoot("ranking_honour_beauty_car.png");
  page->closeAchieveBadgePOPView();
}

}  // namespace
