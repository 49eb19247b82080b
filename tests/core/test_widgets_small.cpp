// The small shared pieces: the minutes-and-seconds countdown, the button that waits out a burst
// of taps, the room tab button, the navigation bar's edge spacers, script alerts of pages and the
// label measure. Timers run on the manual clock.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "support/core/WidgetTestSupport.h"
#include "core/widgets/MyBlockButton.h"
#include "core/model/MyTimerTool.h"
#include "core/widgets/TabBarButton.h"
#include "core/widgets/UILabelStringFrame.h"
#include "core/widgets/UINavigationItemMargin.h"
#include "core/widgets/UIWebViewJavaScriptAlert.h"
#include "core/widgets/UserMessages.h"
#include "platform/NavigationController.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// What a countdown reported, in order: ticks as their text, the stop handler as "stop".
struct Countdown {
  QStringList events;  // outlives the tool, whose going away stops it once more
  MyTimerTool tool;
  Countdown() {
    tool.setMyTimerBlock([this](const QString& t) { events << t; });
    tool.setMyTimerStopBlock([this] { events << "stop"; });
  }
};

TEST(MyTimerTool, CountsDownEachSecondAndStopsAtZero) {
  testsupport::ManualClock clock;
  Countdown c;
  c.tool.startTimerWithTimeString("10:00");
  EXPECT_TRUE(c.events.isEmpty());
  clock.advance(999);
  EXPECT_TRUE(c.events.isEmpty());
  clock.advance(1);
  EXPECT_EQ(c.events, QStringList{"09:59"});
  clock.advance(59 * 1000);
  EXPECT_EQ(c.events.last(), "09:00");
  clock.advance(1000);
  EXPECT_EQ(c.events.last(), "08:59");
  clock.advance(539 * 1000);
  EXPECT_EQ(c.events.size(), 601);  // 600 ticks and the stop
  EXPECT_EQ(c.events.mid(598), (QStringList{"00:01", "stop", "00:00"}));
  EXPECT_FALSE(c.tool.isCounting());
  clock.advance(5000);              // no tick after zero
  EXPECT_EQ(c.events.size(), 601);  // 600 ticks and the stop
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(MyTimerTool, StartTimesAndTexts) {
  struct Case {
    const char* start;
    int ticks;
    QStringList expected;
  } cases[] = {
      {"0:01", 1, {"stop", "00:00"}},
      {"1:00", 1, {"00:59"}},
      {"12:06", 1, {"12:05"}},
      {"10:10", 1, {"10:09"}},
      {"0:12", 3, {"00:11", "00:10", "00:09"}},
      {"100:00", 1, {"99:59"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    testsupport::ManualClock clock;
    Countdown countdown;
    countdown.tool.startTimerWithTimeString(c.start);
    clock.advance(1000LL * c.ticks);
    EXPECT_EQ(countdown.events, c.expected);
  }
  EXPECT_EQ(MyTimerTool::timeText(9, 59), "09:59");
  EXPECT_EQ(MyTimerTool::timeText(12, 5), "12:05");
  EXPECT_EQ(MyTimerTool::timeText(0, 0), "00:00");
}

TEST(MyTimerTool, HandlersAreOptionalRestartReplacesAndGoingAwayStopsAgain) {
  testsupport::ManualClock clock;
  {
    MyTimerTool bare;  // no handlers: still runs down and stops
    bare.startTimerWithTimeString("0:02");
    clock.advance(2000);
    EXPECT_FALSE(bare.isCounting());
    EXPECT_EQ(bare.minute(), 0);
    EXPECT_EQ(bare.second(), 0);
  }
  QStringList events;
  {
    MyTimerTool tool;
    tool.setMyTimerBlock([&events](const QString& t) { events << t; });
    tool.setMyTimerStopBlock([&events] { events << "stop"; });
    tool.startTimerWithTimeString("5:00");
    clock.advance(1000);
    tool.startTimerWithTimeString("0:03");  // one countdown at a time
    clock.advance(3000);
    EXPECT_EQ(events, (QStringList{"04:59", "00:02", "00:01", "stop", "00:00"}));
    // Nothing left to count stops at once instead of counting past zero.
    tool.startTimerWithTimeString("0:00");
    EXPECT_FALSE(tool.isCounting());
    EXPECT_EQ(events.last(), "stop");
    events.clear();
  }
  EXPECT_EQ(events, QStringList{"stop"});  // going away stops once more
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(MyBlockButton, ABurstOfTapsRunsTheHandlerOnceAfterTheLast) {
  testsupport::ManualClock clock;
  QWidget window;
  window.resize(200, 100);
  auto* button = new MyBlockButton(&window);
  button->setText(U("守护"));
  button->setGeometry(10, 10, 80, 30);
  window.show();
  int runs = 0;
  MyBlockButton* seen = nullptr;
  button->setBlock([&](MyBlockButton* b) {
    ++runs;
    seen = b;
  });
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(button, Qt::LeftButton);
    clock.advance(100);
  }
  EXPECT_EQ(runs, 0);
  clock.advance(199);  // 0.3 s after the third tap is 200 ms on
  EXPECT_EQ(runs, 0);
  clock.advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, button);
  clock.advance(1000);
  EXPECT_EQ(runs, 1);

  // Taps farther apart each run it; without a handler nothing fails.
  QTest::mouseClick(button, Qt::LeftButton);
  clock.advance(400);
  QTest::mouseClick(button, Qt::LeftButton);
  clock.advance(400);
  EXPECT_EQ(runs, 3);
  button->setBlock({});
  QTest::mouseClick(button, Qt::LeftButton);
  clock.advance(400);
  EXPECT_EQ(runs, 3);
}

TEST(TabBarButton, LayoutColoursAndLook) {
  widgettest::useBuildResources();
  EXPECT_EQ(TabBarButton::titleRectForContentRect(QRectF(0, 0, 100, 40)), QRectF(40, 0, 60, 40));
  EXPECT_EQ(TabBarButton::imageRectForContentRect(QRectF(0, 0, 100, 40)), QRectF(20, 0, 15, 40));

  QWidget bar;
  bar.resize(375, 40);
  const char* titles[] = {"公聊", "私聊", "观众", "更多"};
  QList<TabBarButton*> tabs;
  for (int i = 0; i < 4; ++i) {
    auto* tab = new TabBarButton(U(titles[i]), &bar);
    tab->setGeometry(i * 94, 0, 94, 40);
    QImage dot(15, 15, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    {
      QPainter p(&dot);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(i == 1 ? TabBarButton::kSelectedTitleColor : QColor(150, 150, 150));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    }
    tab->setImage(dot);
    tabs << tab;
  }
  tabs[1]->setSelected(true);
  EXPECT_EQ(tabs[0]->currentTitleColor(), QColor(88, 88, 88));
  EXPECT_EQ(tabs[1]->currentTitleColor(), QColor(255, 89, 85));
  EXPECT_EQ(tabs[0]->font().pixelSize(), 14);
  const QImage shot = testsupport::renderToPng(&bar, "widgets/tab_buttons.png");
  // The selected tab shows the red bar of "tab_hl_bg.png" at its bottom, the others do not.
  EXPECT_EQ(QColor(shot.pixel(94 + 47, 38)), QColor(255, 89, 85));
  EXPECT_NE(QColor(shot.pixel(47, 38)), QColor(255, 89, 85));
  // Pressing keeps the look.
  const QImage before = tabs[0]->grab().toImage();
  QTest::mousePress(tabs[0], Qt::LeftButton);
  EXPECT_TRUE(tabs[0]->isDown());
  EXPECT_EQ(tabs[0]->grab().toImage(), before);
  EXPECT_EQ(tabs[0]->currentTitleColor(), QColor(88, 88, 88));
  QTest::mouseRelease(tabs[0], Qt::LeftButton);
}

TEST(NavigationItemMargin, SpacersBeforeTheButtonFromVersionSeven) {
  struct Case {
    const char* version;
    bool spacer;
  } cases[] = {{"9.2", true}, {"7.0", true}, {"8.4", true}, {"6.1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    platform::DeviceProfile profile;
    profile.systemVersion = c.version;
    platform::DeviceProfile::setCurrent(profile);
    platform::NavigationItem item;
    auto* back = new QWidget;
    UINavigationItemMargin::setLeftBarButtonItem(&item, back);
    auto left = UINavigationItemMargin::leftBarButtonItems(&item);
    EXPECT_EQ(item.leftItem(), back);
    if (c.spacer) {
      ASSERT_EQ(left.size(), 2);
      EXPECT_TRUE(left[0].isFixedSpace);
      EXPECT_EQ(left[0].width, -10);
      EXPECT_EQ(left[1].button, back);
    } else {
      ASSERT_EQ(left.size(), 1);
      EXPECT_EQ(left[0].button, back);
    }
    auto* more = new QWidget;
    UINavigationItemMargin::setRightBarButtonItem(&item, more);
    auto right = UINavigationItemMargin::rightBarButtonItems(&item);
    EXPECT_EQ(right.size(), c.spacer ? 2 : 1);
    if (c.spacer) {
      EXPECT_EQ(right[0].width, -12);
    }
    // No left button: the spacer alone (or nothing below 7.0).
    UINavigationItemMargin::setLeftBarButtonItem(&item, nullptr);
    left = UINavigationItemMargin::leftBarButtonItems(&item);
    EXPECT_EQ(left.size(), c.spacer ? 1 : 0);
    if (c.spacer) {
      EXPECT_TRUE(left[0].isFixedSpace);
    }
    EXPECT_EQ(item.leftItem(), nullptr);
  }
  platform::DeviceProfile::resetCurrent();
}

// Installed as the process's rule, the spacers move every bar's own left and right items
// towards the edges (the bar's back button stays where the bar puts it).
TEST(NavigationItemMargin, InstalledSpacersMoveTheItemsOnTheBar) {
  struct Case {
    const char* version;
    int leftX;
    int rightGap;
  } cases[] = {
      {"9.2", platform::NavigationBar::kSideMargin - 10, platform::NavigationBar::kSideMargin - 12},
      {"6.1", platform::NavigationBar::kSideMargin, platform::NavigationBar::kSideMargin}};
  UINavigationItemMargin::install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    platform::DeviceProfile profile;
    profile.systemVersion = c.version;
    platform::DeviceProfile::setCurrent(profile);
    auto* screen = new platform::ViewController;
    auto* back = new QPushButton("<");
    back->setFixedSize(30, 30);
    auto* more = new QPushButton("...");
    more->setFixedSize(40, 30);
    screen->navigationItem()->setLeftItem(back);
    screen->navigationItem()->setRightItem(more);
    platform::NavigationController nav(screen);
    nav.resize(375, 667);
    nav.show();
    testsupport::processEvents();
    platform::NavigationBar* bar = nav.navigationBar();
    ASSERT_EQ(back->parentWidget(), bar);
    EXPECT_EQ(back->geometry(), QRect(c.leftX, 7, 30, 30));
    EXPECT_EQ(bar->width() - (more->geometry().right() + 1), c.rightGap);

    // The pushed screen without items of its own gets the bar's back button at the margin.
    nav.pushViewController(new platform::ViewController, false);
    EXPECT_TRUE(bar->backButton()->isVisible());
    EXPECT_EQ(bar->backButton()->x(), platform::NavigationBar::kSideMargin);
  }
  platform::NavigationItem::setFixedSpaceRule({});
  platform::DeviceProfile::resetCurrent();
}

TEST(PageScripts, AlertShowsTheMessageWithOneButtonAndConfirmIsNo) {
  RecordingUserMessages recorder;
  UserMessages::setCurrent(&recorder);
  UIWebViewJavaScriptAlert::runJavaScriptAlertPanelWithMessage(U("领取成功"));
  ASSERT_EQ(recorder.eventsOf(RecordingUserMessages::Kind::Alert).size(), 1);
  const auto alert = recorder.eventsOf(RecordingUserMessages::Kind::Alert).first();
  EXPECT_TRUE(alert.title.isEmpty());
  EXPECT_EQ(alert.text, U("领取成功"));
  EXPECT_EQ(alert.buttons, QStringList{U("确定")});
  EXPECT_FALSE(UIWebViewJavaScriptAlert::runJavaScriptConfirmPanelWithMessage(U("确定要离开吗？")));
  EXPECT_EQ(recorder.eventsOf(RecordingUserMessages::Kind::Alert).size(), 1);
  UserMessages::setCurrent(nullptr);
}

TEST(LabelStringFrame, SizeOfTheTextWithinABound) {
  QLabel label;
  QFont f;
  f.setPixelSize(14);
  label.setFont(f);
  label.setText(U("主播"));
  const QSizeF one = UILabelStringFrame::boundingRectWithSize(&label, QSizeF(200, 100));
  const QFontMetricsF fm(f);
  EXPECT_GT(one.height(), 14);
  EXPECT_LT(one.height(), 28);  // one line
  EXPECT_NEAR(one.width(), fm.horizontalAdvance(U("主播")), 1);
  // A long text wraps within the width, and only whole lines that fit the height count.
  label.setText(QString(60, QChar(0x5B57)));
  const QSizeF wrapped = UILabelStringFrame::boundingRectWithSize(&label, QSizeF(140, 1000));
  EXPECT_LE(wrapped.width(), 140);
  EXPECT_GE(wrapped.width(), 140 - 14);
  EXPECT_NEAR(wrapped.height(), 6 * one.height(), 6);  // 60 characters, 10 a line
  const QSizeF cut = UILabelStringFrame::boundingRectWithSize(&label, QSizeF(140, 50));
  EXPECT_NEAR(cut.height(), 2 * one.height(), 2);
  EXPECT_LE(cut.height(), 50);
  EXPECT_TRUE(UILabelStringFrame::boundingRectWithSize(nullptr, QSizeF(10, 10)).isNull());
}

}  // namespace
