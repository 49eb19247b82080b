// The bean tip of combo holds on the manual clock: it slides in at the right edge, each new
// balance pushes its fade further out, and it parks again after fading.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "gifts/MyGoldenBeansView.h"
#include "platform/Animation.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace {

TEST(GiftBeanTip, ShowsAtTheRightEdgeAndFadesTwoSecondsAfterTheLastBalance) {
  coretest::ScreenState state;
  widgettest::useBuildResources();
  platform::setAnimationsInstant(true);
  testsupport::ManualClock clock;
  QWidget room;
  room.resize(375, 667);
  MyGoldenBeansView* tip = MyGoldenBeansView::instanceGiftLongPressView();
  tip->parkIn(&room, 600);
  EXPECT_TRUE(tip->isParked());
  EXPECT_EQ(tip->y(), 520);

  tip->longPressChangeBeanAmount(QVariant());  // no balance: nothing
  EXPECT_TRUE(tip->isParked());
  tip->longPressChangeBeanAmount("8700");
  const int w = QFontMetrics(tip->goldenBeansLabel->font()).horizontalAdvance("8700");
  EXPECT_EQ(tip->geometry(), QRect(375 - w - 25, 520, w + 25, 20));
  EXPECT_EQ(tip->goldenBeansLabel->text(), "8700");
  testsupport::renderToPng(&room, "gifts/bean_tip.png");
  clock.advance(1000);
  tip->longPressChangeBeanAmount("8600");
  clock.advance(1000);
  tip->longPressChangeBeanAmount("8500");
  clock.advance(1999);
  EXPECT_FALSE(tip->isParked());
  EXPECT_EQ(tip->goldenBeansLabel->text(), "8500");
  clock.advance(1);
  EXPECT_TRUE(tip->isParked());
  EXPECT_EQ(tip->alpha(), 1.0);
  platform::setAnimationsInstant(false);
}

}  // namespace
