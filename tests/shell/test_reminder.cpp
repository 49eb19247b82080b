// The live-start reminder poll on the manual clock against the stand-in service.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "shell/HixPushNotification.h"
#include "core/api/ServerConfig.h"
#include "platform/UserDefaults.h"
#include "support/ManualClock.h"

using namespace shelltest;

namespace {

// Records, besides the alert, how its labels were asked to be aligned.
class AlignedMessages : public RecordingUserMessages {
 public:
  // Records the alignment first, then hands everything to the base class so the alert is still
  // stored as an event that alerts() can find.
  void showAlertAligned(const QString& title, const QString& message, const QStringList& buttons,
                        Qt::Alignment labels, std::function<void(int)> onButton) override {
    alignments.append(labels);
    RecordingUserMessages::showAlertAligned(title, message, buttons, labels, std::move(onButton));
  }
  QList<Qt::Alignment> alignments;
};

// The constructor body runs after the members are built, so messages is the current target for
// user messages when each test starts.
class Reminder : public StandinSuite {
 protected:
  Reminder() { UserMessages::setCurrent(&messages); }
  // Waits for the replies of the requests sent so far.
  void settle() { testsupport::processEvents(300); }
  // Only Alert events count here; any toasts recorded alongside them are ignored.
  QList<RecordingUserMessages::Event> alerts() {
    return messages.eventsOf(RecordingUserMessages::Kind::Alert);
  }

  ShellState state;
  AlignedMessages messages;
  testsupport::ManualClock clock;
};

// The poll starts a 600000 ms period: at 599999 ms nothing is sent and AllowNotification is still
// unset, and the extra 1 ms triggers the first request. That request carries the viewer's uid and
// session and sets AllowNotification to 1.
TEST_F(Reminder, PollsEvery600SecondsAndShowsTheReminders) {
  signInViewer();
  ServerConfig::setServiceBase(standin->base());
  HixPushNotification poll;
  poll.askKavuno();
  clock.advance(599999);
  settle();
  EXPECT_TRUE(standin->requests(1010).isEmpty());  // not at once
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("AllowNotification").isValid());
  clock.advance(1);
  // Waits for the alert rather than the request, because the alert appears only after the reply
  // has been handled.
  ASSERT_TRUE(testsupport::runUntil([&] { return alerts().size() == 1; }, 10000));
  const QVariantList sent = standin->requests(1010);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Standin::dataOf(sent[0]), (QVariantMap{{"uid", 10001}, {"type", "0"}}));
  EXPECT_EQ(sent[0].toMap().value("headers").toMap().value("sessionid"), "SESSION-VIEWER01");
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("AllowNotification"), 1);
  EXPECT_EQ(alerts()[0].title, U("开播提醒"));
  EXPECT_EQ(alerts()[0].text,
            U("夏天主播开始啦～ 赶快进入房间！\n月亮姐姐开始直播了！ 快去看看吧！\n"));
  EXPECT_EQ(alerts()[0].buttons, QStringList({U("确定")}));
  EXPECT_EQ(messages.alignments, QList<Qt::Alignment>{Qt::AlignLeft});  // the reminders read left
  // Next tick: nothing pending, nothing shown.
  clock.advance(600000);
  // A second request proves the poll keeps running after a reply that showed something.
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1010).size() == 2; }, 10000));
  settle();
  EXPECT_EQ(alerts().size(), 1);
}

// The ticks are skipped while signed out and while AllowNotification is 2. Setting it back to 1
// brings the request on the next tick without calling askKavuno again, so the timer kept running
// through the skipped ticks.
TEST_F(Reminder, NoRequestWhenDisabledOrSignedOut) {
  HixPushNotification poll;
  poll.askKavuno();
  clock.advance(600000);  // signed out
  platform::UserDefaults::standard().setInteger(2, "AllowNotification");
  signInViewer();
  clock.advance(600000);  // switched off
  settle();
  EXPECT_TRUE(standin->requests(1010).isEmpty());
  platform::UserDefaults::standard().setInteger(1, "AllowNotification");
  clock.advance(600000);  // on again, without restarting the poll
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1010).size() == 1; }, 10000));
}

// In the background the request is still sent, but its reply shows nothing; once the state is
// Active again, the next reply is shown.
TEST_F(Reminder, ReplyInTheBackgroundIsDropped) {
  signInViewer();
  AppDelegate app;  // posts the background and foreground notifications
  HixPushNotification poll;
  poll.askKavuno();
  app.setApplicationState(AppDelegate::ApplicationState::Background);
  EXPECT_FALSE(poll.isForeground());
  clock.advance(600000);
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1010).size() == 1; }, 10000));
  settle();
  EXPECT_TRUE(alerts().isEmpty());
  app.setApplicationState(AppDelegate::ApplicationState::Active);
  EXPECT_TRUE(poll.isForeground());
  standin->reset();  // the service hands the same reminders out again
  clock.advance(600000);
  ASSERT_TRUE(testsupport::runUntil([&] { return alerts().size() == 1; }, 10000));
}

TEST_F(Reminder, RepliesThatShowNothing) {
  signInViewer();
  HixPushNotification poll;
  poll.askKavuno();
  const QStringList bodies = {"<html>not json</html>",
                              "{\"code\": 501, \"message\": \"x\"}",
                              "{\"code\": 200}",
                              "{\"code\": \"200\", \"data\": {}}",
                              "{\"code\": 200, \"data\": {\"messageList\": []}}",
                              ""};
  for (const QString& body : bodies) {
    SCOPED_TRACE(body.toStdString());
    // A fault with times 1 replaces only the next reply to acid 1010, so each round tests exactly
    // one body.
    standin->control("fault", {{"acid", 1010}, {"times", 1}, {"body", body}});
    // The count from before the tick lets the wait below detect the one new request.
    const int before = standin->requests(1010).size();
    clock.advance(600000);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return standin->requests(1010).size() == before + 1; }, 10000));
    settle();
    EXPECT_TRUE(alerts().isEmpty());
  }
}

// A type of 0 selects one closing sentence, whether it is given as a number or as the text "0".
// Any other type, or no type, selects the other. A missing message leaves only the closing
// sentence, and an empty list gives an empty text.
TEST(ReminderText, ClosingSentencePerType) {
  struct Case {
    QVariantList list;
    const char* text;
  } cases[] = {
      {{QVariantMap{{"type", 0}, {"message", "A"}}}, "A开始啦～ 赶快进入房间！\n"},
      {{QVariantMap{{"type", "0"}, {"message", "A"}}}, "A开始啦～ 赶快进入房间！\n"},
      {{QVariantMap{{"type", 2}, {"message", "B"}}}, "B开始直播了！ 快去看看吧！\n"},
      {{QVariantMap{{"message", "C"}}}, "C开始直播了！ 快去看看吧！\n"},
      {{QVariantMap{{"type", 0}}}, "开始啦～ 赶快进入房间！\n"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HixPushNotification::reminderText(c.list), U(c.text));
}

}  // namespace
