// Each channel page against the stand-in service and the outside payment stand-ins: the order
// it asks for, success (the record, "充值", the flow closed, the balance credited), failure and
// cancel.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTextDocument>
#include <QUrlQuery>

#include "RechargeTestSupport.h"
#include "core/services/OutsideServices.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVPayPluginViewController.h"
#include "recharge/KAVPhoneCardViewController.h"
#include "recharge/KAVWXPayViewController.h"
#include "recharge/KAVYeepayViewController.h"

using namespace rechargetest;

namespace {

// Parses the rich text and returns only what the user sees, without markup.
QString plain(const QString& rich) {
  QTextDocument doc;
  doc.setHtml(rich);
  return doc.toPlainText();
}

class Channels : public RechargeSuite {
 protected:
  void SetUp() override {
    RechargeSuite::SetUp();
    // The newbie starts with no recharge flag and no balance. Cancel and failure cases therefore
    // expect a balance of 0, and success expects exactly the credit.
    signInNewbie();
  }
  // A channel page pushed on a presented recharge flow, as "下一步" does.
  template <typename T>
  T* openChannel(const QString& amount, const QString& bonus = "10",
                 const QString& limit = "50000") {
    // The flow is presented first, so that a success has something to dismiss. The amount, the
    // bonus per yuan and the daily limit are given as text, as the previous screen passes them.
    RechargeEntry::presentPayScreen(root);
    testsupport::processEvents();
    auto* page = new T();
    page->setKavMoneyNumString(amount);
    page->setAmountAdditionalString(bonus);
    page->setAmountAdditionalLimitString(limit);
    presentedNav()->pushViewController(page, false);
    testsupport::processEvents();
    return page;
  }
  int hasRecharged() {
    return Value::intValue(GlobalData::sharedInstance()->getUserInfo().value("hasRecharged"));
  }
  static constexpr qint64 kNewbie = 10003;
};

TEST_F(Channels, OrderSummaryTexts) {
  // A 30-yuan order shows 30,000 beans, at 1000 per yuan, and the price 30.00.
  auto* page = openChannel<KAVAlipayViewController>("30", "100", "30000");
  EXPECT_EQ(plain(page->row(0)->rightLabel->text()), U("望岚秀场30,000金豆"));
  EXPECT_TRUE(page->row(0)->rightLabel->text().contains("30,000</span>"));
  EXPECT_EQ(plain(page->row(1)->rightLabel->text()), U("30.00元"));
  EXPECT_EQ(page->bonusLabel()->text(),
            U("1. 庆祝iOS版本发布,每充值1元额外奖励100金豆,每天最多可奖励30000金豆!"));
  // Pins the confirm button's vertical position in pixels; any change to the layout above it moves
  // this value.
  EXPECT_EQ(page->confirmButton()->y() - (60 + 135), 310);
}

TEST_F(Channels, AlipayOutcomes) {
  struct Case {
    StandinPayOutcome outcome;
    bool closes;
    const char* alert;
    qint64 credited;
  } cases[] = {
      {StandinPayOutcome::Cancel, false, nullptr, 0},
      {StandinPayOutcome::Fail, false, "充值失败", 0},
      {StandinPayOutcome::Success, true, nullptr, 30000 + 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.outcome));
    OutsideServices::standinAlipay().outcome = c.outcome;
    coretest::NotificationRecorder recharged({U("充值")});
    // What the record says when "充值" is heard: the menu that hears it may read it.
    QList<int> recordWhenPosted;
    // The listener is the observer's key. It is removed at the end of each case because the
    // callback captures this iteration's locals.
    QObject listener;
    platform::NotificationCenter::defaultCenter().addObserver(
        &listener, U("充值"), [&](const platform::Notification&) {
          recordWhenPosted.append(hasRecharged());
        });
    messages().clear();
    auto* page = openChannel<KAVAlipayViewController>("30");
    click(page->confirmButton());
    ASSERT_TRUE(testsupport::runUntil(
        [] { return !OutsideServiceLog::shared().callsOf("alipay.payOrder").isEmpty(); }));
    const QString call = OutsideServiceLog::shared().callsOf("alipay.payOrder").last();
    EXPECT_TRUE(call.contains("&sign=\"")) << call.toStdString();
    EXPECT_TRUE(call.endsWith("&sign_type=\"RSA\", zudodideda)")) << call.toStdString();
    const QVariantMap sent = Standin::dataOf(standin->requests(2127).last());
    EXPECT_EQ(sent.value("subject").toString(), U("望岚秀场30000金豆"));
    // Alipay's order request (2127) sends the amount as text in yuan, and the subject without a
    // thousands separator.
    EXPECT_EQ(sent.value("totalFee"), QVariant("30"));
    if (c.closes) {
      EXPECT_TRUE(waitDismissed());
      EXPECT_EQ(hasRecharged(), 1);
      EXPECT_EQ(recharged.names(), QStringList{U("充值")});
      EXPECT_EQ(recordWhenPosted, QList<int>{1});
    } else {
      testsupport::processEvents(50);
      EXPECT_NE(root->presentedViewController(), nullptr);
      EXPECT_EQ(hasRecharged(), 0);
      EXPECT_TRUE(recharged.names().isEmpty());
      root->dismissViewController(false);
      testsupport::processEvents();
    }
    EXPECT_EQ(messages().alertTitles(), c.alert ? QStringList{U(c.alert)} : QStringList());
    EXPECT_EQ(balanceOf(kNewbie, "SESSION-NEWBIE"), c.credited);
    // Without this, the wait for a payOrder call in the next case would succeed at once on this
    // case's call.
    OutsideServiceLog::shared().clear();
    platform::NotificationCenter::defaultCenter().removeObserver(&listener);
  }
}

// The paid-order notice is the stand-in service's business: a run that did not ask for it sends
// no request that the service does not know (the flow still closes as the provider said).
TEST_F(Channels, ThePaidOrderNoticeGoesOnlyWhereTheRunAskedForIt) {
  qunsetenv("KAVUNO_STANDIN_PAY_NOTIFY");
  OutsideServices::standinAlipay().outcome = StandinPayOutcome::Success;
  auto* page = openChannel<KAVAlipayViewController>("30");
  click(page->confirmButton());
  EXPECT_TRUE(waitDismissed(20000));
  EXPECT_EQ(hasRecharged(), 1);
  // Gives any late notice time to arrive before the balance is checked.
  testsupport::processEvents(200);
  EXPECT_EQ(balanceOf(kNewbie, "SESSION-NEWBIE"), 0) << "no notice reached the service";
  OutsideServiceLog::shared().clear();
  qputenv("KAVUNO_STANDIN_PAY_NOTIFY", "1");
}

TEST_F(Channels, AlipayOrderFailures) {
  struct Case {
    const char* name;
    const char* body;
    const char* toast;
    const char* alert;
  } cases[] = {
      {"success without data", R"({"code":200})", "获取订单失败", nullptr},
      {"refused", R"({"code":10500,"message":"x"})", nullptr, "获取订单失败， 请稍后再试。"},
      {"not JSON", "<html>", nullptr, "获取订单失败， 请稍后再试。"},
      {"order info not encoded text", R"({"code":200,"data":{"orderInfo":"%E4%"}})", nullptr,
       "获取订单失败， 请稍后再试。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->fault({{"acid", 2127}, {"body", c.body}, {"times", 1}});
    messages().clear();
    auto* page = openChannel<KAVAlipayViewController>("6");
    click(page->confirmButton());
    // Depending on the case, a toast or an alert appears; either one ends the wait.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !messages().toastTexts().isEmpty() || !messages().alertTitles().isEmpty(); }));
    if (c.toast) {
      EXPECT_EQ(messages().toastTexts(), QStringList{U(c.toast)});
    }
    if (c.alert) {
      ASSERT_EQ(messages().eventsOf(RecordingUserMessages::Kind::Alert).size(), 1);
      EXPECT_EQ(messages().eventsOf(RecordingUserMessages::Kind::Alert)[0].text, U(c.alert));
    }
    EXPECT_TRUE(OutsideServiceLog::shared().callsOf("alipay.payOrder").isEmpty());
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(Channels, AlipayBothRoadsCloseTheFlowOnce) {
  // The flow over a screen that is itself presented (a room over the drawer): a second
  // dismissal would take that screen away too.
  auto* room = new platform::ViewController();
  root->presentViewController(room, false);
  testsupport::processEvents();
  RechargeEntry::presentPayScreen(room);
  testsupport::processEvents();
  auto* nav = qobject_cast<platform::NavigationController*>(room->presentedViewController());
  ASSERT_NE(nav, nullptr);
  auto* page = new KAVAlipayViewController();
  page->setKavMoneyNumString("6");
  nav->pushViewController(page, false);
  testsupport::processEvents();
  // Both success callbacks run back to back. Only one of them may dismiss, or the room would be
  // taken off the root as well.
  page->afterAliPayCallBackSuccess();
  page->_afterAliPayCallBackSuccess();
  ASSERT_TRUE(testsupport::runUntil([&] { return room->presentedViewController() == nullptr; }));
  // Leaves time for a second dismissal, should one be queued, before checking the root.
  testsupport::processEvents(50);
  EXPECT_EQ(root->presentedViewController(), room);
}

TEST_F(Channels, WeChatPrepayAndPayRequest) {
  auto* page = openChannel<KAVWXPayViewController>("30");
  click(page->confirmButton());
  ASSERT_TRUE(testsupport::runUntil(
      [] { return !OutsideServices::standinWeChat().payRequests.isEmpty(); }));
  const QVariantMap sent = Standin::dataOf(standin->requests(2166).last());
  // WeChat's prepay request (2166) sends 30 yuan as the number 3000, in hundredths of a yuan. The
  // key "vendorld" is checked as it is spelled.
  EXPECT_EQ(sent.value("totalFee"), QVariant(3000));
  EXPECT_EQ(sent.value("vendorld"), QVariant("1000"));
  const WeChatPayRequest req = OutsideServices::standinWeChat().payRequests.last();
  // The service's reply gives the timestamp as text; the pay request holds it as an unsigned
  // number.
  EXPECT_EQ(req.timeStamp, 1433296800u) << "a timestamp sent as text";
  EXPECT_FALSE(req.prepayId.isEmpty());
  // The page registers itself to receive the outside service's callback.
  EXPECT_EQ(OutsideServices::_delegate(), page);

  // No prepay id: no pay request.
  EXPECT_FALSE(KAVWXPayViewController::payRequestFrom({{"appId", "wx"}, {"prepayId", QVariant()}}));
  // The next prepay reply has no prepayId, so pressing confirm only shows a toast.
  standin->fault({{"acid", 2166}, {"body", R"({"code":200,"data":{"appId":"wx"}})"}, {"times", 1}});
  OutsideServices::standinWeChat().payRequests.clear();
  click(page->confirmButton());
  ASSERT_TRUE(testsupport::runUntil([&] { return !messages().toastTexts().isEmpty(); }));
  EXPECT_TRUE(OutsideServices::standinWeChat().payRequests.isEmpty());
}

TEST_F(Channels, UnionPayOutcomes) {
  struct Case {
    StandinPayOutcome outcome;
    const char* toast;
    qint64 credited;
  } cases[] = {{StandinPayOutcome::Cancel, "取消支付", 0},
               {StandinPayOutcome::Fail, "支付失败", 0},
               {StandinPayOutcome::Success, nullptr, 128000 + 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.outcome));
    OutsideServices::standinUnionPay().outcome = c.outcome;
    coretest::NotificationRecorder recharged({U("充值")});
    messages().clear();
    auto* page = openChannel<KAVPayPluginViewController>("128");
    click(page->confirmButton());
    if (c.toast) {
      ASSERT_TRUE(testsupport::runUntil([&] { return !messages().toastTexts().isEmpty(); }));
      EXPECT_EQ(messages().toastTexts(), QStringList{U(c.toast)});
      EXPECT_NE(root->presentedViewController(), nullptr);
      root->dismissViewController(false);
      testsupport::processEvents();
    } else {
      EXPECT_TRUE(waitDismissed());
      EXPECT_EQ(hasRecharged(), 1);
      EXPECT_EQ(recharged.names(), QStringList{U("充值")});
    }
    // UnionPay's order (2119) is requested in every case, for 12800 hundredths of a yuan.
    EXPECT_EQ(Standin::dataOf(standin->requests(2119).last()).value("totalFee"), QVariant(12800));
    EXPECT_EQ(balanceOf(kNewbie, "SESSION-NEWBIE"), c.credited);
  }
}

TEST_F(Channels, UnionPayWithoutTradeNumberStartsNothing) {
  // A null, a missing and a numeric trade number are all refused with the same toast.
  for (const char* body : {R"({"code":200,"data":{"tn":null}})", R"({"code":200,"data":{}})",
                           R"({"code":200,"data":{"tn":12}})"}) {
    SCOPED_TRACE(body);
    standin->fault({{"acid", 2119}, {"body", body}, {"times", 1}});
    messages().clear();
    OutsideServiceLog::shared().clear();
    auto* page = openChannel<KAVPayPluginViewController>("6");
    click(page->confirmButton());
    ASSERT_TRUE(testsupport::runUntil([&] { return !messages().toastTexts().isEmpty(); }));
    EXPECT_EQ(messages().toastTexts(), QStringList{U("返回数据异常")});
    EXPECT_TRUE(OutsideServiceLog::shared().callsOf("unionpay.").isEmpty());
    root->dismissViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(Channels, PhoneCardFormAndOutcomes) {
  struct Case {
    const char* name;
    const char* number;
    const char* password;
    int cardType;  // -1: the sheet is never opened
    const char* alert;
    const char* toast;
    bool closes;
  } cases[] = {
      {"no number", "", "111", -1, "请输入卡号", nullptr, false},
      {"no password", "123", "", -1, "请输入密码", nullptr, false},
      {"refused card", "00000000", "111", 1, nullptr, "卡号或密码错误", false},
      {"good card", "123456789012", "654321", 2, nullptr, "充值成功", true},
  };
  QStringList logged;
  // A message handler without captures converts to QtMessageHandler, so the log list is reached
  // through this static pointer.
  static QStringList* sink = nullptr;
  sink = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& msg) { sink->append(msg); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    coretest::NotificationRecorder recharged({U("充值")});
    auto* page = openChannel<KAVPhoneCardViewController>("6");
    // A case with cardType -1 skips the sheet and leaves the default card type in place.
    if (c.cardType >= 0) {
      click(page->phonePayCell()->cardTypeButton);
      ASSERT_NE(page->sheet(), nullptr);
      click(page->sheet()->button(c.cardType));
      EXPECT_EQ(page->phonePayCell()->cardNameLabel->text(),
                KAVPhoneCardViewController::cardName(c.cardType));
    }
    QTest::keyClicks(page->phonePayCell()->cardNumTextField, c.number);
    QTest::keyClicks(page->phonePayCell()->cardPWTextField, c.password);
    // Counting phone-card requests (1029) first shows that a form failing validation sends
    // nothing.
    const int sentBefore = int(standin->requests(1029).size());
    click(page->payButton());
    if (c.alert) {
      EXPECT_EQ(messages().eventsOf(RecordingUserMessages::Kind::Alert).value(0).text, U(c.alert));
      EXPECT_EQ(standin->requests(1029).size(), sentBefore);
    } else {
      ASSERT_TRUE(
          testsupport::runUntil([&] { return messages().toastTexts().contains(U(c.toast)); }));
      const QVariantMap sent = Standin::dataOf(standin->requests(1029).last());
      // The chosen sheet index is sent as cardTypeCombine, with a card value of 6, a pay amount of
      // 0 and an empty room.
      EXPECT_EQ(sent.value("cardTypeCombine"), QVariant(c.cardType));
      EXPECT_EQ(sent.value("cardMoney"), QVariant(6));
      EXPECT_EQ(sent.value("payMoney"), QVariant(0));
      EXPECT_EQ(sent.value("roomId"), QVariant(""));
    }
    if (c.closes) {
      EXPECT_TRUE(waitDismissed());
      EXPECT_EQ(hasRecharged(), 1);
      EXPECT_EQ(recharged.names(), QStringList{U("充值")});
      EXPECT_EQ(balanceOf(kNewbie, "SESSION-NEWBIE"), 6000 + 60);
    } else {
      testsupport::processEvents(20);
      EXPECT_NE(root->presentedViewController(), nullptr);
      root->dismissViewController(false);
      testsupport::processEvents();
    }
  }
  // The previous handler is put back before the captured lines are checked. The good card's number
  // and password must never appear in the log.
  qInstallMessageHandler(previous);
  for (const QString& line : logged) {
    EXPECT_FALSE(line.contains("123456789012")) << line.toStdString();
    EXPECT_FALSE(line.contains("654321")) << line.toStdString();
  }
}

TEST_F(Channels, MalformedRepliesEndInTheFailurePath) {
  // A 3,000,000-character trade number followed by malformed JSON, so the parser has to reject a
  // very large reply.
  const QString huge = "{\"code\":200,\"data\":{\"tn\":\"" + QString(3'000'000, '7') + "\"x}";
  // Replies no channel can act on. (A phone card's 200 needs no "data": it is a success.)
  const QStringList bodies{"<html>502 Bad Gateway</html>", "[1,2]", "null", R"({"code":[200]})",
                           huge};
  // Well-formed replies without a usable order. They are not used for the phone card, where a 200
  // alone counts as success.
  const QStringList withoutOrder{R"({"code":200,"data":{"prepayId":null,"tn":null}})",
                                 R"({"code":200,"data":[1]})"};
  struct Channel {
    int acid;
    std::function<KAVRechargeChannelPage*()> open;
  };
  const QList<Channel> channels{
      {2166, [&] { return openChannel<KAVWXPayViewController>("6"); }},
      {2119, [&] { return openChannel<KAVPayPluginViewController>("6"); }},
      {1029,
       [&] {
         auto* page = openChannel<KAVPhoneCardViewController>("6");
         QTest::keyClicks(page->phonePayCell()->cardNumTextField, "1234");
         QTest::keyClicks(page->phonePayCell()->cardPWTextField, "5678");
         return page;
       }},
  };
  for (const Channel& ch : channels) {
    for (const QString& body : bodies + (ch.acid == 1029 ? QStringList() : withoutOrder)) {
      // Only the first 40 characters of the body go into the trace, so the huge body does not
      // flood the output.
      SCOPED_TRACE(QString("%1 %2").arg(ch.acid).arg(body.left(40)).toStdString());
      standin->fault({{"acid", ch.acid}, {"body", body}, {"times", 1}});
      OutsideServiceLog::shared().clear();
      KAVRechargeChannelPage* page = ch.open();
      const int before = int(standin->requests(ch.acid).size());
      // The button is found by object name, because the page is only known through its base class.
      click(page->findChild<QPushButton*>("confirmButton"));
      ASSERT_TRUE(
          testsupport::runUntil([&] { return standin->requests(ch.acid).size() > before; }));
      testsupport::processEvents(100);
      EXPECT_TRUE(OutsideServiceLog::shared().callsOf("wechat.sendPayReq").isEmpty());
      EXPECT_TRUE(OutsideServiceLog::shared().callsOf("unionpay.").isEmpty());
      ASSERT_NE(presentedNav(), nullptr) << "the flow stays";
      EXPECT_EQ(presentedNav()->topViewController(), page) << "the page stays";
      EXPECT_EQ(hasRecharged(), 0);
      root->dismissViewController(false);
      testsupport::processEvents();
    }
  }
}

TEST_F(Channels, YeepayAddressEncodesEveryValue) {
  // The session id holds &, = and #, which the address must encode.
  signInNewbie({{"sessionId", "S&x=1#y"}});
  auto* page = openChannel<KAVYeepayViewController>("30");
  const QUrl url(page->yeepayAddress());
  EXPECT_TRUE(url.path().endsWith("/app/yeepay")) << url.toString().toStdString();
  const QUrlQuery query(url);
  // Both the keys and their order are checked.
  const QStringList keys{"VERS",     "requeststamp", "uid",    "totalFee", "fromType",
                         "vendorId", "gameActivity", "roomId", "imei",     "sessionId"};
  QStringList seen;
  for (const auto& item : query.queryItems()) seen.append(item.first);
  EXPECT_EQ(seen, keys);
  // Fully decoded, the value matches the original session id, so nothing was cut at the & or the
  // #.
  EXPECT_EQ(query.queryItemValue("sessionId", QUrl::FullyDecoded), "S&x=1#y");
  EXPECT_EQ(query.queryItemValue("uid"), "10003");
  EXPECT_EQ(query.queryItemValue("totalFee"), "30");
  EXPECT_EQ(query.queryItemValue("roomId"), "");
}

TEST_F(Channels, YeepayReturnHomeRule) {
  auto* page = openChannel<KAVYeepayViewController>("30");
  // A returnHome.html file and a returnHome in the query do not stop the load.
  EXPECT_TRUE(page->shouldStartLoadWithRequest(QUrl("http://h/app/returnHome.html")));
  EXPECT_TRUE(page->shouldStartLoadWithRequest(QUrl("http://h/app/yeepay/pay?x=returnHome")));
  coretest::NotificationRecorder recharged({U("充值")});
  // A trailing "/" names the same last component.
  EXPECT_FALSE(page->shouldStartLoadWithRequest(QUrl("http://h/app/returnHome/")));
  EXPECT_TRUE(waitDismissed());
  EXPECT_EQ(hasRecharged(), 1);
  // The flag is reset, so the next case shows that it is set again.
  GlobalData::sharedInstance()->setUserinfoHasRecharged(0);
  page = openChannel<KAVYeepayViewController>("30");
  // %48 is an encoded H, so the decoded path ends in returnHome; the query does not count.
  EXPECT_FALSE(page->shouldStartLoadWithRequest(QUrl("http://h/app/return%48ome?order=1")));
  EXPECT_TRUE(waitDismissed());
  EXPECT_EQ(hasRecharged(), 1);
  // Neither Yeepay close posted the recharge notification.
  EXPECT_TRUE(recharged.names().isEmpty()) << "this channel posts nothing";
}

TEST_F(Channels, YeepayPaysInItsWebPages) {
  auto* page = openChannel<KAVYeepayViewController>("6");
  click(page->confirmButton());
  ASSERT_NE(page->mWebView(), nullptr);
  ASSERT_TRUE(testsupport::runUntil([&] { return messages().visibleLoadingCount() == 0; }, 20000))
      << "the overlay goes once the page loaded";
  // The user confirms on the payment page; it then goes to returnHome.
  page->mWebView()->evaluateScript("document.getElementById('pay').click();");
  EXPECT_TRUE(waitDismissed(20000));
  EXPECT_EQ(hasRecharged(), 1);
  EXPECT_EQ(balanceOf(kNewbie, "SESSION-NEWBIE"), 6000 + 60);
}

// Leaving while the payment page still loads takes the main window's overlay along.
TEST_F(Channels, YeepayLeftWhileLoadingHidesTheOverlay) {
  QTcpServer silent;  // accepts and never answers: the page stays loading
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  auto* page = openChannel<KAVYeepayViewController>("6");
  // Loads the payment page from a server that never answers, so it keeps loading.
  page->doPay(QString("http://127.0.0.1:%1/app/yeepay").arg(silent.serverPort()));
  testsupport::processEvents(200);
  ASSERT_TRUE(page->mWebView()->isLoading());
  EXPECT_EQ(messages().visibleLoadingCount(), 1);
  // Popping the page while it loads must also take the main window's overlay away.
  presentedNav()->popViewController(false);
  testsupport::processEvents(200);
  EXPECT_EQ(messages().visibleLoadingCount(), 0);
  root->dismissViewController(false);
  testsupport::processEvents();
}

TEST_F(Channels, YeepayFailedLoadHidesTheOverlay) {
  auto* page = openChannel<KAVYeepayViewController>("6");
  // Loading from a closed port fails, which ends the loading and shows the toast.
  page->doPay(QString("http://127.0.0.1:%1/app/yeepay").arg(Standin::closedPort()));
  EXPECT_EQ(messages().visibleLoadingCount(), 1);
  ASSERT_TRUE(testsupport::runUntil([&] { return messages().visibleLoadingCount() == 0; }, 20000));
  EXPECT_TRUE(messages().toastTexts().contains(U("页面加载失败，请稍后再试")));
  // Our own short message stands in the page area, never the engine's page.
  QString shown;
  // Polls the page text until the failure message shows where the web page would be.
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        page->mWebView()->evaluateScript("document.body ? document.body.innerText : ''",
                                         [&](const QVariant& v) { shown = v.toString(); });
        testsupport::processEvents(50);
        return shown.trimmed() == U("页面加载失败，请稍后再试");
      },
      20000))
      << shown.toStdString();
}

}  // namespace
