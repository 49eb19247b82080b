// The plain widget messages that stand until the common widgets replace them: what they put on
// screen, and that overlays and alerts answer as the request layer expects.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "core/widgets/AlertView.h"
#include "core/widgets/UserMessages.h"
#include "platform/ManualScheduler.h"
#include "support/TestSupport.h"

TEST(WidgetMessages, ToastOverlayAndAlert) {
  platform::ManualScheduler clock;
  platform::Scheduler::setCurrent(&clock);
  QWidget screen;
  screen.resize(375, 667);
  screen.setStyleSheet("background: #f4f4f4");
  screen.show();
  WidgetUserMessages messages;

  messages.showLoading(&screen);
  messages.showToast(QString::fromUtf8("您还未登录，请登录再试"), &screen);
  messages.showToast(QString::fromUtf8("第二个提示"), &screen);  // dropped: one toast at a time
  testsupport::renderToPng(&screen, "core/user_messages_toast_and_loading.png");
  QStringList texts;
  for (QLabel* label : screen.findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("正在加载...")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("您还未登录，请登录再试")));
  EXPECT_FALSE(texts.contains(QString::fromUtf8("第二个提示")));
  EXPECT_TRUE(messages.networkIndicatorOn());

  EXPECT_TRUE(messages.hideLoading(&screen));
  EXPECT_FALSE(messages.hideLoading(&screen));
  EXPECT_FALSE(messages.networkIndicatorOn());

  clock.advance(2000);  // the toast goes; the next one shows
  testsupport::processEvents(50);
  messages.showCenterToast(QString::fromUtf8("与服务器连接失败"), &screen, 1.0);
  testsupport::renderToPng(&screen, "core/user_messages_center_toast.png");

  int tapped = -1;
  messages.showAlert(QString::fromUtf8("网络不稳定"),
                     QString::fromUtf8("连接服务器超时，请检查您的网络是否可用"),
                     {QString::fromUtf8("确定")}, [&](int index) { tapped = index; });
  // The program's own alert, inside the window it belongs to.
  const QList<AlertView*> alerts = AlertView::alertsIn(screen.window());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_TRUE(alerts.first()->isVisible());
  testsupport::renderToPng(screen.window(), "core/user_messages_alert.png");
  alerts.first()->button(0)->click();
  EXPECT_EQ(tapped, 0);
  platform::Scheduler::setCurrent(nullptr);
}
