// The seal panel: the checks in their order (login, balance of the tab's price, VIP), the
// request and the server's answers, the grid's pages, and whose seal an audience row stamps.

#include "test_extras_support.h"

namespace {

using namespace extrastest;

class Seals : public ExtrasSuite {
 protected:
  void SetUp() override {
    ExtrasSuite::SetUp();
    RoomExtrasHooks::updateGiftStore() = [this](QWidget*) { log << "giftStore"; };
  }
  void TearDown() override {
    RoomExtrasHooks::updateGiftStore() = nullptr;
    ExtrasSuite::TearDown();
  }
  SealPanel* openFor(qint32 uid, const QString& nick) {
    extras->tabSelectedForUser(UserInfo::make(uid, nick), 5);
    return extras->sealPanel();
  }
};

TEST_F(Seals, ChecksInOrder) {
  struct Case {
    const char* what;
    bool guest;
    int amount, vip, tab;
    QString toast;  // "" when the request goes out
    bool alert;
  } cases[] = {
      {"guest", true, 5000, 8, 0, "", true},
      {"399 ordinary", false, 399, 8, 0, U("账户余额不足,现在就去充值吧。"), false},
      {"399 premium, before VIP", false, 399, 0, 1, U("账户余额不足,现在就去充值吧。"), false},
      {"1000 premium: the premium price", false, 1000, 8, 1, U("账户余额不足,现在就去充值吧。"),
       false},
      {"VIP 7 premium", false, 2000, 7, 1, U("达到VIP8以上才能盖高级章"), false},
      {"VIP 8 premium", false, 2000, 8, 1, "", false},
      {"400 ordinary", false, 400, 0, 0, "", false},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.guest)
      GlobalData::sharedInstance()->clearUserInfo();
    else
      coretest::signInViewer(10001);
    ChatroomInfo::sharedInstance()->amount = c.amount;
    ChatroomInfo::sharedInstance()->vip = QString::number(c.vip);
    state.messages.clear();
    SealPanel* panel = openFor(30001, U("星河"));
    ASSERT_TRUE(panel);
    panel->didClickButtonAction(c.tab);
    panel->page(c.tab)->tapCell(0, 0);
    const bool sends = c.toast.isEmpty() && !c.alert;
    if (sends) ++requests;
    EXPECT_EQ(state.messages.toastTexts().join("|"), c.toast);
    EXPECT_EQ(state.messages.alertTitles().size(), c.alert ? 1 : 0);
    // A refusal closes the panel; the login alert and a sent request leave it open.
    EXPECT_EQ(extras->dialogView() != nullptr, c.toast.isEmpty());
    ASSERT_TRUE(waitFor([&] { return sent(1099).size() == requests; }));
    testsupport::processEvents(50);
  }
  const QList<QVariantMap> bodies = sent(1099);
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(Value::intValue(bodies[0].value("seal")), 4101);
  EXPECT_EQ(Value::intValue(bodies[1].value("seal")), 4001);
  EXPECT_EQ(Value::intValue(bodies[1].value("tid")), 30001);
  EXPECT_EQ(bodies[1].value("tn"), U("星河"));
  EXPECT_EQ(bodies[1].value("rid"), "1234");
}

TEST_F(Seals, RepliesOfTheServer) {
  // Success: the new balance in the record and in the room; closed; the store reloads.
  SealPanel* panel = openFor(30001, U("星河"));
  panel->page(0)->tapCell(0, 0);
  ASSERT_TRUE(waitFor([&] { return extras->dialogView() == nullptr; }));
  EXPECT_EQ(Value::intValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum")), 8400);
  EXPECT_EQ(Value::intValue(ChatroomInfo::sharedInstance()->amount), 8400);
  EXPECT_EQ(log, QStringList{"giftStore"});

  // The server's balance too low: the recharge prompt, the panel stays.
  standin->fault({{"acid", 1099}, {"code", 10062}, {"message", U("余额不足")}, {"times", 1}});
  panel = openFor(30001, U("星河"));
  panel->page(0)->tapCell(0, 1);
  ASSERT_TRUE(waitFor([&] { return !state.messages.alertTitles().isEmpty(); }));
  EXPECT_EQ(state.messages.alertTitles().last(), U("充值提示"));
  EXPECT_NE(extras->dialogView(), nullptr);
  state.messages.tapAlertButton(0, 1);
  EXPECT_EQ(log.last(), "charge");

  // Another refusal: its message.
  state.messages.clear();
  panel->didClickButtonAction(1);
  ChatroomInfo::sharedInstance()->vip = 8;
  panel->page(1)->tapCell(0, 0);  // the stand-in knows the viewer is VIP 2
  ASSERT_TRUE(waitFor([&] { return !state.messages.toastTexts().isEmpty(); }));
  EXPECT_EQ(state.messages.toastTexts().last(), U("达到VIP8以上才能盖高级章"));

  // The login alert's "现在登录" closes and opens the login screen.
  GlobalData::sharedInstance()->clearUserInfo();
  state.messages.clear();
  panel = openFor(30001, U("星河"));
  panel->page(0)->tapCell(0, 0);
  state.messages.tapAlertButton(0, 1);
  EXPECT_EQ(log.last(), "login");
  EXPECT_EQ(extras->dialogView(), nullptr);
}

TEST_F(Seals, ARowsSealStampsThatRowsUser) {
  extras->showPopView("", 30001);
  ASSERT_TRUE(waitFor([&] { return extras->dialogShown(); }));
  extras->tabSelectedForUser(UserInfo::make(30005, U("小橙子")), 5);  // from an audience row
  EXPECT_EQ(extras->sealPanel()->cardInfo()->userId, 30005);
  EXPECT_EQ(extras->sealPanel()->labelText(), U("对小橙子盖章(400金豆)"));
  extras->tabSelectedForUser(std::nullopt, 5);  // no user: the card opened last
  EXPECT_EQ(extras->sealPanel()->cardInfo()->userId, 30001);
}

TEST_F(Seals, GridAndTabs) {
  SealPanel* panel = openFor(30001, U("星河"));
  EXPECT_EQ(panel->arraySealNormal().size(), 28);
  EXPECT_EQ(panel->arraySealGreat().size(), 12);
  SealPage* normal = panel->page(0);
  EXPECT_EQ(normal->sectionNum(), 2);
  EXPECT_EQ(panel->page(1)->sectionNum(), 1);
  // Reading order: row k / 4, column k % 4; cells flow column by column.
  const int rows[] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(SealPage::resetRow(p), rows[p]);
  EXPECT_EQ(SealPage::resetRow(16), 0);
  QList<int> page1, page2;
  for (int k = 0; k < 16; ++k) {
    const int p = (k % 4) * 4 + k / 4;  // the cell that shows entry k
    page1 << normal->sealAt(0, p).value_or(0);
    page2 << normal->sealAt(1, p).value_or(0);
  }
  EXPECT_EQ(page1, (QList<int>{4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4011, 4012, 4013,
                               4014, 4015, 4016, 4017, 4018}));
  EXPECT_EQ(page2, (QList<int>{4019, 4020, 4021, 4022, 4023, 4024, 4025, 4026, 4027, 4028, 4029,
                               4030, 0, 0, 0, 0}));
  normal->tapCell(1, 3);  // a hidden place: nothing
  EXPECT_TRUE(sent(1099).isEmpty());
  // Tabs and their price texts; the selected tab again changes nothing.
  EXPECT_EQ(panel->labelText(), U("对星河盖章(400金豆)"));
  panel->didClickButtonAction(1);
  EXPECT_EQ(panel->currentIndex(), 1);
  EXPECT_EQ(panel->labelText(), U("对星河盖章(2000金豆)"));
  panel->didClickButtonAction(1);
  EXPECT_EQ(panel->labelText(), U("对星河盖章(2000金豆)"));
  EXPECT_TRUE(panel->page(0)->isHidden());
  panel->setButtonSelectedAtIndex(2);
  EXPECT_EQ(panel->currentIndex(), 1);
}

}  // namespace
