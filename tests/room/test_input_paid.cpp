// The site-wide horn and the fly screen against the stand-in service: the composer, the cost
// reminder and its switch, balance edges, the replies; the fly-screen layer and the horn banner
// on the manual clock.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "InputTestSupport.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "core/widgets/DialogView.h"
#include "platform/NotificationCenter.h"
#include "room/input/ExtensionLabel.h"
#include "room/input/MyHornView.h"
#include "support/ManualClock.h"
#include "support/core/StandinFixture.h"

namespace {

using coretest::U;
using inputtest::FakeRoom;
using Kind = RecordingUserMessages::Kind;

const char kLow[] = "账户余额不足,现在就去充值吧。";

class Paid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    standin = new coretest::Standin;
    ASSERT_TRUE(standin->start());
  }
  static void TearDownTestSuite() { delete standin; }
  void SetUp() override {
    widgettest::useBuildResources();
    standin->reset();
    ServerConfig::setServiceBase(standin->base());
    coretest::signInViewer(roomtest::kViewer);
    roomtest::enterRoomState()->roomId = "1234";
    input = std::make_unique<RoomChatInput>(&host);
  }
  void record(const char* key, const QVariant& v) {
    if (QLatin1String(key) == "beanNum") GlobalData::sharedInstance()->setUserInfoBeanNum(v);
    if (QLatin1String(key) == "hornMindViewShow")
      GlobalData::sharedInstance()->setUserInfoHornMindViewShow(v);
    if (QLatin1String(key) == "flyPingMindViewShow")
      GlobalData::sharedInstance()->setUserInfoFlyPingMindViewShow(v);
  }
  QVariant recorded(const char* key) {
    return GlobalData::sharedInstance()->getUserInfo().value(key);
  }
  QStringList toasts() {
    QStringList out;
    for (const auto& e : state.messages.events())
      if (e.kind == Kind::Toast || e.kind == Kind::CenterToast) out << e.text;
    return out;
  }
  void serverUser(const QVariantMap& fields) {
    QVariantMap args = fields;
    args["uid"] = roomtest::kViewer;
    standin->control("room-input-user", args);
  }
  // Waits for the pending purchase to be answered.
  void answered() {
    ASSERT_TRUE(testsupport::runUntil([&] { return !input->requestPending(); }, 10000));
  }
  RemindView* reminder() {
    return input->dialogView() ? qobject_cast<RemindView*>(input->dialogView()->containerView())
                               : nullptr;
  }
  QLineEdit* hornField() { return input->hornFacelPanel()->hornTextField(); }
  QLineEdit* chatField() { return input->facePanel()->iTextfieldChat(); }

  static coretest::Standin* standin;
  coretest::ScreenState state;
  FakeRoom host;
  std::unique_ptr<RoomChatInput> input;
};
coretest::Standin* Paid::standin = nullptr;

TEST_F(Paid, HornComposerOpensSwitchesAndCloses) {
  host.root.show();
  input->ibtnSendLaba();
  EXPECT_TRUE(input->isShowSendLaba());
  // Text mode: lifted by the keyboard and 60 points, the horn pane above it under its title bar.
  EXPECT_EQ(input->hornFacelPanel()->y(), 667 + 20 - 216 - 60);
  EXPECT_EQ(input->hornBar()->geometry(), QRect(0, 0, 375, 44));
  EXPECT_TRUE(input->hornBar()->isVisible());
  EXPECT_EQ(host.pane.geometry(), QRect(0, 44, 375, 667 + 20 - 216 - 60 - 44));
  input->hornFaceBtnClicked();
  const int h = input->hornFacelPanel()->height();
  EXPECT_EQ(h, 44 + 112);
  EXPECT_TRUE(input->isShowHornFace());
  EXPECT_EQ(input->hornFacelPanel()->y(), 667 + 20 - h - 35);
  EXPECT_EQ(host.pane.geometry(), QRect(0, 44, 375, 667 + 20 - h - 44 - 44));
  hornField()->setText("keep me");
  input->hornListViewTap();
  EXPECT_FALSE(input->isShowSendLaba() || input->isShowHornFace());
  EXPECT_EQ(input->hornFacelPanel()->y(), 687);
  EXPECT_EQ(input->hornBar()->y(), 687);
  EXPECT_FALSE(input->hornBar()->isVisible());
  EXPECT_FALSE(host.pane.isVisible());
  EXPECT_EQ(hornField()->text(), "keep me");
}

TEST_F(Paid, HornSendFlow) {
  record("beanNum", 100000);
  serverUser({{"virtualCurrency", 100000}});
  // Nothing, or spaces only: refused before anything is bought.
  for (const char* text : {"", "    "}) {
    hornField()->setText(text);
    input->hornSendChatBtnClicked();
  }
  EXPECT_EQ(toasts(), QStringList(2, U("喇叭内容为空，请重新输入文字。")));
  // The switch missing or 0: the reminder; 2: nothing at all.
  hornField()->setText(U("全站的朋友们好`赞"));
  input->hornSendChatBtnClicked();
  ASSERT_TRUE(reminder());
  EXPECT_EQ(reminder()->title(), U("发送全站喇叭将花费4000金豆"));
  EXPECT_EQ(reminder()->switchImage(), "btn_mind_select_no");
  // Ticked and cancelled: stored at once; both fields emptied.
  chatField()->setText("chat");
  reminder()->switchButton()->click();
  EXPECT_EQ(Value::intValue(recorded("hornMindViewShow")), 1);
  reminder()->cancelBtn();
  EXPECT_FALSE(input->dialogView());
  EXPECT_TRUE(hornField()->text().isEmpty());
  EXPECT_TRUE(chatField()->text().isEmpty());
  // So the next horn goes without the reminder.
  hornField()->setText(U("不再提醒"));
  input->hornSendChatBtnClicked();
  EXPECT_FALSE(input->dialogView());
  answered();
  ASSERT_EQ(standin->requests(2157).size(), 1);
  record("hornMindViewShow", 2);
  hornField()->setText("x");
  input->hornSendChatBtnClicked();
  EXPECT_FALSE(input->dialogView());
  EXPECT_FALSE(input->requestPending());

  // Switch 1: sent at once; a second tap while it is answered buys nothing more.
  record("hornMindViewShow", 1);
  record("beanNum", 4000);
  hornField()->setText(U("全站的朋友们好`赞"));
  input->hornSendChatBtnClicked();
  input->hornSendChatBtnClicked();
  answered();
  const QVariantList sent = standin->requests(2157);
  ASSERT_EQ(sent.size(), 2);
  const QVariantMap data = coretest::Standin::dataOf(sent.last());
  EXPECT_EQ(data.value("content").toString(), U("全站的朋友们好`赞"));
  EXPECT_EQ(data.value("roomId").toString(), "1234");
  EXPECT_EQ(data.value("fromType").toString(), "1214");
  EXPECT_EQ(Value::longLongValue(data.value("uid")), roomtest::kViewer);
  EXPECT_EQ(toasts().last(), U("发送成功"));
  EXPECT_TRUE(hornField()->text().isEmpty());
  EXPECT_EQ(Value::doubleValue(recorded("beanNum")), 0);

  // Just below the price: refused here. The server's refusal: its message, balance kept.
  record("beanNum", 3999.5);
  hornField()->setText("again");
  input->hornSendChatBtnClicked();
  EXPECT_EQ(toasts().last(), U(kLow));
  EXPECT_EQ(standin->requests(2157).size(), 2);
  record("beanNum", 5000);
  serverUser({{"virtualCurrency", 10}});
  input->hornSendChatBtnClicked();
  answered();
  EXPECT_EQ(toasts().last(), U("余额不足"));
  EXPECT_EQ(Value::doubleValue(recorded("beanNum")), 5000);
  EXPECT_EQ(hornField()->text(), "again");

  // A guest: the login alert; the field being edited is emptied and the composer closes.
  GlobalData::sharedInstance()->clearUserInfo();
  host.root.show();
  input->ibtnSendLaba();
  hornField()->setFocus();
  input->hornSendChatBtnClicked();
  EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  EXPECT_EQ(standin->requests(2157).size(), 3);
}

TEST_F(Paid, FlyScreenFlow) {
  serverUser({{"virtualCurrency", 100000}, {"vip", 2}});
  coretest::NotificationRecorder inventory({"NotificationInventory"});
  chatField()->setText("   ");
  input->ibtnFlyPingClicked();
  EXPECT_EQ(toasts(), QStringList{U("飞屏内容为空，请输入文字。")});
  // VIP 1 is refused; a missing VIP reads as 0.
  chatField()->setText(U("  飞起来 \n"));
  for (const QVariant& vip : {QVariant(1), QVariant()}) {
    coretest::signInViewer(roomtest::kViewer, {{"vip", vip}});
    input->ibtnFlyPingClicked();
    EXPECT_EQ(toasts().last(), U("VIP2以上才能发送飞屏"));
  }
  coretest::signInViewer(roomtest::kViewer, {{"vip", 2}});
  // The reminder; confirming buys with the bar's text.
  record("beanNum", 1599);
  input->ibtnFlyPingClicked();
  ASSERT_TRUE(reminder());
  EXPECT_EQ(reminder()->title(), U("发送飞屏消息将花费1600金豆,优先使用仓库道具抵扣"));
  reminder()->sureBtn();
  EXPECT_EQ(toasts().last(), U(kLow));
  EXPECT_TRUE(standin->requests(1098).isEmpty());
  record("beanNum", 1600);
  input->ibtnFlyPingClicked();
  ASSERT_TRUE(reminder());
  // On and off again stores 0: the reminder stays.
  reminder()->switchButton()->click();
  reminder()->switchButton()->click();
  EXPECT_EQ(Value::intValue(recorded("flyPingMindViewShow")), 0);
  reminder()->sureBtn();
  input->flyPingRequest(chatField()->text());  // a second tap while pending
  answered();
  const QVariantList sent = standin->requests(1098);
  ASSERT_EQ(sent.size(), 1);
  const QVariantMap data = coretest::Standin::dataOf(sent.first());
  EXPECT_EQ(data.value("msg").toString(), U("飞起来"));
  EXPECT_EQ(data.value("userId"), QVariant(qint64(roomtest::kViewer)));
  EXPECT_EQ(data.value("tid"), QVariant(qint64(0)));
  EXPECT_EQ(data.value("tn").toString(), "");
  EXPECT_EQ(data.value("fn").toString(), U("小鱼儿"));
  EXPECT_EQ(data.value("rid").toString(), "1234");
  EXPECT_EQ(toasts().last(), U("飞屏发送成功"));
  EXPECT_TRUE(chatField()->text().isEmpty());
  EXPECT_EQ(Value::longLongValue(recorded("beanNum")), 100000 - 1600);
  EXPECT_EQ(inventory.posts.size(), 1);
  // Switch 1: straight to the server; its refusal says only "发送失败".
  record("flyPingMindViewShow", 1);
  serverUser({{"virtualCurrency", 0}});
  chatField()->setText("again");
  input->ibtnFlyPingClicked();
  EXPECT_FALSE(input->dialogView());
  answered();
  EXPECT_EQ(toasts().last(), U("发送失败"));
  EXPECT_EQ(chatField()->text(), "again");
  // A guest: the login alert, and the next keyboard is kept down.
  GlobalData::sharedInstance()->clearUserInfo();
  input->ibtnFlyPingClicked();
  EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  EXPECT_TRUE(host.lockAlertAction);
  EXPECT_EQ(standin->requests(1098).size(), 2);
}

TEST(FlyScreenLayer, TenQueuedFlyFourSecondsApart) {
  coretest::ScreenState state;
  platform::setAnimationsInstant(false);
  testsupport::ManualClock clock;
  QWidget video;
  video.resize(375, 281);
  auto* layer = new ExtensionLabel(&video);
  layer->setGeometry(video.rect());
  for (int i = 0; i < 10; ++i) layer->addMsg(QString("line %1").arg(i));
  // Ticks at 4, 8, ... s: the tenth starts at 40 s, 36 s after the first, and is gone at 50 s.
  clock.advance(4000);
  ASSERT_EQ(layer->flyingLabels().size(), 1);
  QLabel* first = layer->flyingLabels().first();
  EXPECT_EQ(first->geometry().topLeft(), QPoint(375, 110));
  EXPECT_EQ(first->width(), 375);
  clock.advance(5000);
  EXPECT_NEAR(first->x(), 0, 2);  // half way after 5 of its 10 s
  clock.advance(3000);            // 12 s: three in flight
  EXPECT_EQ(layer->flyingLabels().size(), 3);
  EXPECT_EQ(layer->queue().size(), 7);
  clock.advance(40000 - 12000 - 1);
  EXPECT_EQ(layer->queue().size(), 1);
  clock.advance(1);
  EXPECT_TRUE(layer->queue().isEmpty());
  QLabel* tenth = layer->flyingLabels().last();
  EXPECT_EQ(tenth->text(), "line 9");
  clock.advance(10000 - 1);
  testsupport::processEvents();
  EXPECT_EQ(layer->flyingLabels().size(), 1);
  clock.advance(1);
  testsupport::processEvents();
  EXPECT_TRUE(layer->flyingLabels().isEmpty());
  // A message queued just after a tick waits for the next one; stopping ends the timer.
  clock.advance(2100);  // 52.1 s: the tick of 52 s found nothing
  layer->addMsg("late");
  clock.advance(3899);
  EXPECT_TRUE(layer->flyingLabels().isEmpty());
  clock.advance(1);
  EXPECT_EQ(layer->flyingLabels().size(), 1);
  layer->stop();
  EXPECT_FALSE(layer->timerRunning());
  testsupport::processEvents();
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(FlyScreenLayer, AFloodKeepsOnlyTheNewestLinesWaiting) {
  coretest::ScreenState state;
  platform::setAnimationsInstant(false);
  testsupport::ManualClock clock;
  QWidget video;
  video.resize(375, 281);
  auto* layer = new ExtensionLabel(&video);
  for (int i = 0; i < 300; ++i) layer->addMsg(QString("line %1").arg(i));
  // The oldest went; the newest wait in their order and fly first to last.
  ASSERT_EQ(layer->queue().size(), ExtensionLabel::kMaxQueued);
  EXPECT_EQ(layer->queue().first(), QString("line %1").arg(300 - ExtensionLabel::kMaxQueued));
  EXPECT_EQ(layer->queue().last(), "line 299");
  clock.advance(4000);
  ASSERT_EQ(layer->flyingLabels().size(), 1);
  EXPECT_EQ(layer->flyingLabels().first()->text(),
            QString("line %1").arg(300 - ExtensionLabel::kMaxQueued));
  // The newest line is crossing within the queue's length of ticks, not minutes later.
  clock.advance(qint64(ExtensionLabel::kMaxQueued - 1) * ExtensionLabel::kTickMs);
  EXPECT_EQ(layer->flyingLabels().last()->text(), "line 299");
  layer->stop();
  testsupport::processEvents();
}

TEST(HornBanner, ScrollsAtSixtyPointsASecond) {
  EXPECT_NEAR(MyHornView::scrollSeconds(250, 320), 620.0 / 60, 1e-9);
  coretest::ScreenState state;
  widgettest::useBuildResources();
  platform::setAnimationsInstant(false);
  testsupport::ManualClock clock;
  MyHornView banner;
  banner.resize(375, 30);
  banner.setSenderName(U("小鱼儿:"));
  banner.setContent(U("今晚八点`赞不见不散"));
  EXPECT_EQ(banner.showTextView()->pieces().size(), 3);
  banner.start();
  const double w = banner.measuredWidth();
  EXPECT_GT(w, 100);
  EXPECT_EQ(banner.showTextViewWidth(), w + 50);
  EXPECT_EQ(banner.showTextView()->x(), 375);
  const double total = (w + 50 + 375) / 60;
  clock.advance(qint64(total * 500));
  EXPECT_NEAR(banner.myRightMargin(), -(w + 50 + 375) / 2, 60 * 0.05);
  clock.advance(qint64(total * 500) + 20);
  EXPECT_NEAR(banner.showTextView()->x() + banner.showTextView()->width(), 0, 2);
}

}  // namespace
