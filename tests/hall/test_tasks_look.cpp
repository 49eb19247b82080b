// Pictures of the hall's task button and pop-ups, the sign-in, the missions, the activity centre,
// a web page and the mall (build/test-output/hall/), and what each must show.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "HallTestSupport.h"
#include "core/widgets/DialogView.h"
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVDailyAttendanceViewController.h"
#include "hall/KAVMallViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/KAVWebViewController.h"
#include "platform/WebView.h"

using namespace halltest;

namespace {

class TasksLook : public HallSuite {
 protected:
  // Pumps 100 ms of events so layout and animations settle, then renders the window to
  // hall/<name>.png and returns the image for the colour checks.
  QImage shot(const char* name) {
    testsupport::processEvents(100);
    return testsupport::renderToPng(window.get(), QString("hall/%1.png").arg(name));
  }
  // Whether the picture holds a pixel near the colour inside the rectangle.
  static bool hasColour(const QImage& image, const QRect& r, const QColor& c) {
    for (int y = r.top(); y <= r.bottom(); y += 2)
      for (int x = r.left(); x <= r.right(); x += 2) {
        const QColor p = image.pixelColor(x, y);
        if (qAbs(p.red() - c.red()) < 24 && qAbs(p.green() - c.green()) < 24 &&
            qAbs(p.blue() - c.blue()) < 24)
          return true;
      }
    return false;
  }
};

// The summary has a festival and the daily freshmanTask is 0. The button is unfolded before its
// picture so that the red face shows, and then the daily pop-up, the festival pop-up and the
// festival reward are captured in turn.
TEST_F(TasksLook, HallTaskButtonAndPopUps) {
  signInViewer();
  standin->control("tasks", {{"uid", 10001},
                             {"set", QVariantMap{{"summary", QVariantMap{{"hasFestivalTask", 1}}},
                                                 {"daily", QVariantMap{{"freshmanTask", 0}}}}}});
  open();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return hall->allTaskView() && hall->allTaskView()->hasSummary(); }, 10000));
  hall->allTaskView()->openTaskAnimation();
  const QImage button = shot("task_button");
  // Takes the button's geometry as hall coordinates and shifts it by the hall's offset in the
  // window, to match the rendered image.
  const QRect at = hall->allTaskView()->geometry().translated(hall->mapTo(window.get(), QPoint()));
  EXPECT_TRUE(hasColour(button, at, QColor(211, 31, 30)));  // the red face shows
  hall->showTaskView(1);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->dailyTaskV() != nullptr; }, 10000));
  const QImage daily = shot("daily_popup");
  const QRect card =
      QRect(hall->dailyTaskV()->mapTo(window.get(), QPoint()), hall->dailyTaskV()->size());
  EXPECT_TRUE(hasColour(daily, card, QColor(160, 30, 30)));
  // The daily pop-up is closed before the festival one is shown, so each picture holds a single
  // pop-up.
  hall->closeDailyTaskView(1001);
  hall->showTaskView(2);
  ASSERT_TRUE(testsupport::runUntil([&] { return hall->festivalTaskV() != nullptr; }, 10000));
  shot("festival_popup");
  hall->popFestivalAlertView(0);
  shot("festival_reward");
}

TEST_F(TasksLook, SignInMissionsActivitiesAndPages) {
  signInViewer();
  // Pins the calendar to a fixed day so that the signed days and the today cell are stable. The
  // real date is restored before the screen is popped.
  KAVDailyAttendanceViewController::calendarToday() = [] { return QDate(2026, 3, 10); };
  QVariantList days{1, 3, 4, 5, 6, 7};
  standin->control(
      "tasks",
      {{"uid", 10001},
       {"set", QVariantMap{{"signIn", QVariantMap{{"today", "2026-03-10"}, {"signed", days}}}}}});
  open();
  auto* signIn = new KAVDailyAttendanceViewController();
  nav->pushViewController(signIn, false);
  ASSERT_TRUE(testsupport::runUntil([&] { return !signIn->arrList().isEmpty(); }, 10000));
  const QImage calendar = shot("sign_in");
  // The test treats cell 9 as today, the tenth, and expects the light blue colour there.
  const QRect today(signIn->cell(9)->mapTo(window.get(), QPoint()), signIn->cell(9)->size());
  EXPECT_TRUE(hasColour(calendar, today, QColor(0x7d, 0xc7, 0xfe)));
  KAVDailyAttendanceViewController::calendarToday() = [] { return QDate::currentDate(); };
  nav->popViewController(false);

  auto* missions = new KAVNewMissonViewController();
  nav->pushViewController(missions, false);
  // A fifth cell existing is taken as the sign that the missions list has loaded.
  ASSERT_TRUE(testsupport::runUntil([&] { return missions->cell(4) != nullptr; }, 10000));
  shot("missions");
  nav->popViewController(false);

  auto* centre = new ActivityCenterViewController();
  nav->pushViewController(centre, false);
  ASSERT_TRUE(
      testsupport::runUntil([&] { return centre->avtivityContentArr().size() == 2; }, 10000));
  // The image wait is not asserted, so the picture is taken even if the row image never loads
  // within 5 s.
  testsupport::runUntil([&] { return !centre->rowImage(0)->image().isNull(); }, 5000);
  shot("activity_centre");
  nav->popViewController(false);

  auto* web = new KAVWebViewController();
  web->setWebUrl(standin->base() + "/static/mall/activity/festival.html");
  nav->pushViewController(web, false);
  // The title wait is not asserted either; the extra 300 ms lets the page paint before the shot.
  testsupport::runUntil([&] { return web->titleLabel()->text() == U("元宵灯会"); }, 20000);
  testsupport::processEvents(300);
  shot("web_page");
  nav->popViewController(false);

  auto* mall = new KAVMallViewController();
  mall->setFrom(1);
  nav->pushViewController(mall, false);
  // The mall picture waits only until no loading overlay remains, with no check on its content.
  testsupport::runUntil([&] { return state.messages.visibleLoadingCount() == 0; }, 20000);
  testsupport::processEvents(300);
  shot("mall");
}

}  // namespace
