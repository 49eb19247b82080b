// Family donations against the stand-in: the history in the server's order page by page, a plain
// member's donation of five pieces with its pop-up and the reload from page 1, the refusals, one
// donation at a time, failures, and the history row's text and picture.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "FamilyTestSupport.h"
#include "family/FamilyDonateController.h"

using namespace familytest;

namespace {

const QVariantMap kPlainMember{{"hasFamily", 1}, {"familyId", 301}, {"isFamilyGuest", 0},
                               {"isEmcee", 0}, {"userBadgeType", 1}, {"guest", QVariantList()}};

class FamilyDonations : public FamilySuite {
 protected:
  // Viewer 10001 with the record given opens 301's home and taps its donation ticker.
  FamilyDonateController* openDonations(const QVariantMap& record) {
    setMembership(10001, record);
    signInViewer();
    KAVFamilyHomeViewController* home = openLoaded(301);
    if (!home) return nullptr;
    click(home->headerCell()->logScrollView);
    auto* screen = qobject_cast<FamilyDonateController*>(state->nav->topViewController());
    if (screen) EXPECT_TRUE(waitForReply(standin, screen, 2148, 1));
    return screen;
  }
  QStringList times(FamilyDonateController* screen) {
    QStringList out;
    const HistoryDonateList& rows = screen->donationArray();
    for (qsizetype i = 0; i < rows.size(); ++i) out << FamilyRules::text(rows[i].donationTime);
    return out;
  }
  void pullUp(FamilyDonateController* screen, int pages) {
    screen->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitForReply(standin, screen, 2148, pages));
  }
};

TEST_F(FamilyDonations, HistoryPagesComeInTheServersOrder) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(screen->navigationItem()->titleView())->text(), U("家族捐赠"));
  const QVariantMap sent = Standin::dataOf(standin->requests(2148)[0]);
  EXPECT_EQ(sent.value("uid").toLongLong(), 10001);
  EXPECT_EQ(sent.value("familyId").toLongLong(), 301);
  EXPECT_EQ(sent.value("pageNo").toInt(), 1);
  EXPECT_EQ(sent.value("pageSize").toInt(), 20);
  ASSERT_EQ(screen->donationArray().size(), 20);
  ASSERT_EQ(screen->tableView()->rowCount(), 20);
  EXPECT_EQ(screen->currentPage(), 2);
  const QStringList first = times(screen);

  pullUp(screen, 2);
  EXPECT_EQ(Standin::dataOf(standin->requests(2148)[1]).value("pageNo").toInt(), 2);
  ASSERT_EQ(screen->donationArray().size(), 25);
  EXPECT_EQ(times(screen).mid(0, 20), first);  // appended after the first page
  // An empty page still moves the counter on.
  pullUp(screen, 3);
  EXPECT_EQ(screen->donationArray().size(), 25);
  EXPECT_EQ(screen->currentPage(), 4);
  pullUp(screen, 4);
  EXPECT_EQ(Standin::dataOf(standin->requests(2148)[3]).value("pageNo").toInt(), 4);

  // A pull-down starts again from page 1.
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 5));
  EXPECT_EQ(Standin::dataOf(standin->requests(2148)[4]).value("pageNo").toInt(), 1);
  EXPECT_EQ(screen->donationArray().size(), 20);

  HistoryDonateCell* cell = screen->cellAt(0);
  EXPECT_EQ(cell->donationLabel->text(), U("小鱼儿捐赠了       5个，获得25贡献点,可喜可贺!"));
  EXPECT_EQ(cell->giftImageName, "goutoujin");
  EXPECT_EQ(screen->cellAt(1)->giftImageName, "diqi");
  testsupport::processEvents(100);
  testsupport::renderToPng(state->window.get(), "family/donations.png");
}

TEST_F(FamilyDonations, APlainMembersDonationSendsFivePiecesAndReloadsPageOne) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  pullUp(screen, 2);
  ASSERT_EQ(screen->donationArray().size(), 25);

  click(screen->leftDonateBtn());
  ASSERT_TRUE(waitForReply(standin, screen, 2147, 1));
  const QVariantMap sent = Standin::dataOf(standin->requests(2147)[0]);
  EXPECT_EQ(sent.value("uid").toLongLong(), 10001);
  EXPECT_EQ(sent.value("giftSn").toInt(), 1810);
  EXPECT_EQ(sent.value("giftNum").toInt(), 5);
  EXPECT_FALSE(sent.contains("familyId"));
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 3));
  EXPECT_EQ(Standin::dataOf(standin->requests(2148)[2]).value("pageNo").toInt(), 1);
  ASSERT_TRUE(waitFor([&] { return screen->alertView() != nullptr; }));
  EXPECT_EQ(screen->alertView()->imageName, "diqi_pop.png");
  EXPECT_FALSE(screen->alertView()->donationImageView->image().isNull());
  EXPECT_EQ(screen->donationArray().size(), 20);  // page 1 again, the new donation first
  EXPECT_EQ(FamilyRules::integer(screen->donationArray()[0].uid), 10001);
  EXPECT_EQ(FamilyRules::integer(screen->donationArray()[0].giftSn), 1810);
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("beanNum").toInt(), 8750);
  testsupport::processEvents(50);
  testsupport::renderToPng(state->window.get(), "family/donations_popup.png");
  click(screen->alertView()->confirmBtn);
  testsupport::processEvents(50);
  EXPECT_EQ(screen->customAlertView(), nullptr);

  // A failed donation after a good one: the failure picture, the history kept.
  standin->fault({{"acid", 2147}, {"times", 1}, {"code", 10172}, {"message", U("当前金豆不足")}});
  click(screen->rightDonateBtn());
  ASSERT_TRUE(waitForReply(standin, screen, 2147, 2));
  ASSERT_TRUE(waitFor([&] { return screen->alertView() != nullptr; }));
  EXPECT_EQ(screen->alertView()->imageName, "familyDonate_fail");
  EXPECT_FALSE(screen->alertView()->donationImageView->image().isNull());
  EXPECT_EQ(standin->requests(2148).size(), 3);
  EXPECT_FALSE(state->messages.toastTexts().contains(U("当前金豆不足")));
  testsupport::renderToPng(state->window.get(), "family/donations_failed.png");
}

// A donation tapped while a pull-down loads replaces its request; a failed donation reloads
// nothing, and the pull ends all the same.
TEST_F(FamilyDonations, AFailedDonationEndsThePullItReplaced) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  standin->fault({{"acid", 2148}, {"delay", 0.5}, {"times", 1}});
  standin->fault({{"acid", 2147}, {"times", 1}, {"code", 10172}, {"message", U("当前金豆不足")}});
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(screen->refreshHeader()->isRefreshing());
  click(screen->leftDonateBtn());
  ASSERT_TRUE(waitForReply(standin, screen, 2147, 1));
  ASSERT_TRUE(waitFor([&] { return screen->alertView() != nullptr; }));
  EXPECT_EQ(screen->alertView()->imageName, "familyDonate_fail");
  EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
  EXPECT_FALSE(screen->refreshFooter()->isRefreshing());
  EXPECT_EQ(screen->donationArray().size(), 20);  // the history kept
}

TEST_F(FamilyDonations, OnlyAPlainMemberOfThisFamilyDonates) {
  const struct {
    const char* name;
    QVariantMap record;
  } cases[] = {
      {"host of the family", {{"hasFamily", 1}, {"familyId", 301}, {"isEmcee", 1}, {"isFamilyGuest", 0}}},
      {"VIP of the family", {{"hasFamily", 1}, {"familyId", 301}, {"isEmcee", 0}, {"isFamilyGuest", 1}}},
      {"member of another family", {{"hasFamily", 1}, {"familyId", 302}, {"isEmcee", 0}, {"isFamilyGuest", 0}}},
      {"guest of the family", {{"hasFamily", 0}, {"isEmcee", 0}, {"guest", QVariantList{QVariant(QVariantList{301, 1})}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    FamilyDonateController* screen = openDonations(c.record);
    ASSERT_NE(screen, nullptr);
    click(screen->leftDonateBtn());
    click(screen->rightDonateBtn());
    testsupport::processEvents(50);
    EXPECT_EQ(state->messages.toastTexts().count(
                  U("很抱歉,非家族成员/家族主播/家族贵宾无法在家族捐赠物品哦.")),
              2);
    EXPECT_TRUE(standin->requests(2147).isEmpty());
  }
}

TEST_F(FamilyDonations, OneDonationAtATime) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  standin->fault({{"acid", 2147}, {"delay", 0.5}, {"times", 1}});
  click(screen->leftDonateBtn());
  click(screen->leftDonateBtn());
  click(screen->rightDonateBtn());
  screen->refreshHeader()->beginRefreshing();  // a pull must not cancel it either
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 2));
  EXPECT_EQ(standin->requests(2147).size(), 1);
  ASSERT_TRUE(waitFor([&] { return screen->alertView() != nullptr; }));
  EXPECT_EQ(screen->alertView()->imageName, "diqi_pop.png");
}

TEST_F(FamilyDonations, HistoryFailuresAndOddEntries) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  const QStringList before = times(screen);
  const struct {
    QVariantMap fault;
    const char* toast;
  } cases[] = {
      {{{"code", 10999}, {"message", U("记录暂不可用")}}, "记录暂不可用"},
      {{{"nonJson", true}}, "数据请求失败"},
  };
  int sent = 1;
  for (const auto& c : cases) {
    QVariantMap fault = c.fault;
    fault.insert("acid", 2148);
    fault.insert("times", 1);
    standin->fault(fault);
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitForReply(standin, screen, 2148, ++sent));
    EXPECT_TRUE(state->messages.toastTexts().contains(QString::fromUtf8(c.toast)));
    EXPECT_EQ(times(screen), before);
    EXPECT_EQ(screen->currentPage(), 1);
  }
  // A nickname with "了" moves the picture to the first "了"; an unknown gift has no picture;
  // entries of the wrong kind are skipped.
  standin->fault({{"acid", 2148}, {"times", 1},
                  {"body", U(R"({"code":200,"data":{"donateHistory":[)"
                             R"({"userNickname":"好了吗","giftNum":5,"point":10,"giftSn":1811,"addTime":"t1"},)"
                             R"(7,{"userNickname":"甲","giftSn":999,"giftNum":"","point":null,"addTime":"t2"}]}})")}});
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, ++sent));
  ASSERT_EQ(screen->donationArray().size(), 2);
  HistoryDonateCell* cell = screen->cellAt(0);
  const QFontMetrics metrics(cell->donationLabel->font());
  EXPECT_EQ(cell->leftContraint, metrics.horizontalAdvance(U("好了")) + 3);
  EXPECT_EQ(cell->giftImageName, "goutoujin");
  EXPECT_EQ(screen->cellAt(1)->giftImageName, QString());
  EXPECT_EQ(screen->cellAt(1)->donationLabel->text(), U("甲捐赠了       个，获得贡献点,可喜可贺!"));
  // A history that is not a list reads as an empty page.
  standin->fault({{"acid", 2148}, {"times", 1}, {"body", R"({"code":200,"data":{"donateHistory":{"a":1}}})"}});
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, ++sent));
  EXPECT_EQ(screen->tableView()->rowCount(), 0);
}

// A pull-down asks again for the pictures that failed before; a pull-up does not.
TEST_F(FamilyDonations, APullDownForgetsFailedPictures) {
  FamilyDonateController* screen = openDonations(kPlainMember);
  ASSERT_NE(screen, nullptr);
  const QUrl failed = rememberAFailedPicture(standin);
  pullUp(screen, 2);
  EXPECT_TRUE(platform::ImageLoader::shared().isRememberedFailure(failed));
  screen->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReply(standin, screen, 2148, 3));
  EXPECT_FALSE(platform::ImageLoader::shared().isRememberedFailure(failed));
}

}  // namespace
