// The follow and fans lists against the stand-in: paging by row offset, an unfollow that keeps
// the next page from skipping anyone, follow-back on the fans list, replies that come back out of
// order, another user's list with the login alert, and malformed or refused list replies.
#include <gtest/gtest.h>

#include <QTest>

#include "ProfileTestSupport.h"
#include "account/LoginViewController.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/ProfileScreens.h"
#include "platform/Reachability.h"

#include <QLineEdit>

using namespace profiletest;

namespace {

class PersonLists : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<ProfileState>();
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  KAVPersonListViewController* push(platform::ViewController* screen) {
    auto* list = qobject_cast<KAVPersonListViewController*>(screen);
    if (!list) return nullptr;
    state->nav->pushViewController(list, false);
    testsupport::processEvents();
    return list;
  }
  // Waits for the list to hold rows (its pending page answered).
  bool loaded(KAVPersonListViewController* list, int rows) {
    return waitFor([&] {
      return list->rowCount() == rows &&
             list->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
  }
  QList<qint64> uids(KAVPersonListViewController* list) {
    QList<qint64> out;
    for (int row = 0; row < list->rowCount(); ++row)
      out << Value::longLongValue(list->rowAt(row).value("UserCarelistInfo").toMap().value("uid"));
    return out;
  }
  QList<qint64> begins() {
    QList<qint64> out;
    for (const QVariant& r : standin->requests(1017))
      out << Standin::dataOf(r).value("begin").toLongLong();
    return out;
  }
  void pullUp(KAVPersonListViewController* list) {
    list->refreshViewBeginRefreshing(list->refreshFooter());
  }
  void pullDown(KAVPersonListViewController* list) {
    list->refreshViewBeginRefreshing(list->refreshHeader());
  }

  std::unique_ptr<ProfileState> state;
};

TEST_F(PersonLists, PagesByOffsetUntilTheTotal) {
  signInViewer();
  KAVPersonListViewController* list = push(ProfileScreens::userList(20001, 0, 45));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->title(), U("粉丝"));
  ASSERT_TRUE(loaded(list, 20));
  const QVariantMap first = Standin::dataOf(standin->requests(1017)[0]);
  EXPECT_EQ(first.value("targetUid").toLongLong(), 20001);
  EXPECT_EQ(first.value("uid").toLongLong(), 10001);
  EXPECT_EQ(first.value("type").toLongLong(), 0);
  EXPECT_EQ(first.value("limit").toLongLong(), 20);
  pullUp(list);
  ASSERT_TRUE(loaded(list, 40));
  pullUp(list);
  ASSERT_TRUE(loaded(list, 45));
  pullUp(list);  // all 45 held: no request, only the toast
  testsupport::processEvents();
  EXPECT_EQ(begins(), (QList<qint64>{0, 20, 40}));
  EXPECT_EQ(state->messages.centerToastTexts(), QStringList{U("没有更多数据")});
  pullDown(list);
  ASSERT_TRUE(loaded(list, 20));
  EXPECT_EQ(begins().last(), 0);
  EXPECT_EQ(uids(list).first(), 30001);
  // The rows: nickname, follow text; a fan the viewer does not follow offers "关注".
  KAVCareListTableViewCell* cell = list->cellAt(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->nickNameLabel->text().isEmpty());
  EXPECT_EQ(list->actionTitleForRow(0), U("关注"));
  testsupport::renderToPng(list, "profile/user_fans_list.png");
}

TEST_F(PersonLists, UnfollowThenNextPageSkipsNobody) {
  signInViewer();
  QVariantList more;
  for (qint64 uid = 30101; uid < 30131; ++uid) more << uid;
  standin->control("follow-graph", {{"uid", 10001}, {"follow", more}});  // 6 + 30 follows
  KAVPersonListViewController* list = push(ProfileScreens::ownList(1, 36));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->title(), U("关注"));
  ASSERT_TRUE(loaded(list, 20));
  const QList<qint64> firstPage = uids(list);
  EXPECT_EQ(list->actionTitleForRow(3), U("删除"));
  // "删除" on the fourth row, by its button.
  KAVCareListTableViewCell* cell = list->cellAt(3);
  ASSERT_TRUE(cell && cell->actionButton->isVisible());
  QTest::mouseClick(cell->actionButton, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return list->rowCount() == 19; }));
  EXPECT_EQ(Standin::dataOf(standin->requests(1026)[0]).value("followingUid").toLongLong(),
            firstPage[3]);
  EXPECT_TRUE(state->messages.toastTexts().contains(U("取消关注成功")));
  EXPECT_EQ(list->currentPage(), 19);
  EXPECT_EQ(list->totalNum(), 35);
  pullUp(list);
  ASSERT_TRUE(loaded(list, 35));
  EXPECT_EQ(begins().last(), 19);
  QList<qint64> expected;
  for (const QVariant& uid : standin->control("follow-graph", {{"uid", 10001}})
                                 .value("following")
                                 .toList())
    expected << uid.toLongLong();
  EXPECT_EQ(uids(list), expected);  // everyone once, in order, nobody skipped
  pullUp(list);
  testsupport::processEvents();
  EXPECT_EQ(state->messages.centerToastTexts(), QStringList{U("没有更多数据")});
}

TEST_F(PersonLists, FollowBackAndRepliesOutOfOrder) {
  signInViewer();
  KAVPersonListViewController* fans = push(ProfileScreens::ownList(0, 25));
  ASSERT_NE(fans, nullptr);
  ASSERT_TRUE(loaded(fans, 20));
  // The first follow's reply is held back; the second's comes first. Each lands on its own row.
  standin->fault({{"acid", 1025}, {"delay", 0.6}, {"times", 1}});
  fans->commitActionForRow(2);
  testsupport::processEvents(100);
  fans->commitActionForRow(5);
  ASSERT_TRUE(waitFor([&] {
    return fans->rowAt(2).value("isFollowed") == U("已关注") &&
           fans->rowAt(5).value("isFollowed") == U("已关注");
  }));
  QStringList texts;
  for (int row = 0; row < fans->rowCount(); ++row)
    texts << fans->rowAt(row).value("isFollowed").toString();
  EXPECT_EQ(texts.count(U("已关注")), 2);
  EXPECT_EQ(fans->actionTitleForRow(2), QString());  // followed: nothing more to offer
  EXPECT_EQ(fans->cellAt(2)->careLabel->text(), U("已关注"));
  EXPECT_FALSE(fans->cellAt(2)->actionButton->isVisible());
  EXPECT_EQ(state->messages.toastTexts().count(U("关注成功")), 2);
  QList<qint64> followed;
  for (const QVariant& r : standin->requests(1025))
    followed << Standin::dataOf(r).value("followingUid").toLongLong();
  EXPECT_EQ(followed, (QList<qint64>{30003, 30006}));
}

// Follows and unfollows take the screens' request path: the no-network alert, and the shared
// toasts of the login codes.
TEST_F(PersonLists, FollowAndUnfollowTellWhatTheOtherRequestsTell) {
  signInViewer();
  struct Case {
    const char* name;
    int kind;  // 1 the follow list (unfollow), 0 the fans list (follow back)
    QVariantMap fault;
    QStringList toasts;
  };
  const QList<Case> cases = {
      {"unfollow, not logged in", 1, {{"code", 10254}}, {U("您还未登录，请登录再试")}},
      {"follow, not logged in (old code)", 0, {{"code", 10032}}, {U("您还未登录，请登录再试")}},
      {"follow, session expired", 0, {{"code", 401}}, {U("登录信息已失效，请重新登录")}},
      {"unfollow, server error", 1, {{"code", 501}}, {U("服务器异常")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    KAVPersonListViewController* list = push(ProfileScreens::ownList(c.kind, 25));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return list->rowCount() > 3; }));
    const int rows = list->rowCount();
    const QVariant before = list->rowAt(3).value("isFollowed");
    const int acid = c.kind == 1 ? 1026 : 1025;
    QVariantMap fault = c.fault;
    fault.insert("acid", acid);
    fault.insert("times", 1);
    standin->fault(fault);
    list->commitActionForRow(3);
    ASSERT_TRUE(waitForReply(standin, list, acid, 1));
    testsupport::processEvents();
    EXPECT_EQ(state->messages.toastTexts(), c.toasts);
    EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
    EXPECT_EQ(list->rowCount(), rows);
    EXPECT_EQ(list->rowAt(3).value("isFollowed"), before);
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }

  // Without a network: the alert, once, and nothing sent.
  standin->reset();
  state->messages.clear();
  KAVPersonListViewController* list = push(ProfileScreens::ownList(1, 6));
  ASSERT_TRUE(loaded(list, 6));
  platform::Reachability::setFakeStatus(platform::NotReachable);
  list->commitActionForRow(0);
  list->commitActionForRow(1);
  testsupport::processEvents(200);
  EXPECT_EQ(state->messages.alertTitles(), QStringList{U("网络不稳定")});
  EXPECT_TRUE(standin->requests(1026).isEmpty());
  EXPECT_EQ(list->rowCount(), 6);
  EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
}

// A follow asked for while a page loads waits for it: neither is lost.
TEST_F(PersonLists, FollowWhileAPageLoadsKeepsBoth) {
  signInViewer();
  KAVPersonListViewController* fans = push(ProfileScreens::ownList(0, 25));
  ASSERT_TRUE(loaded(fans, 20));
  standin->fault({{"acid", 1017}, {"delay", 0.5}, {"times", 1}});
  pullUp(fans);
  fans->commitActionForRow(2);
  ASSERT_TRUE(waitFor([&] {
    return fans->rowCount() == 25 && fans->rowAt(2).value("isFollowed") == U("已关注");
  }));
  EXPECT_FALSE(fans->refreshFooter()->isRefreshing());
  EXPECT_EQ(standin->requests(1025).size(), 1);
  EXPECT_EQ(begins(), (QList<qint64>{0, 20}));
}

// Ids above 2^31 - 1 go out whole: truncated, this viewer would be user 10001.
TEST_F(PersonLists, BigViewerIdIsSentWhole) {
  const qint64 big = (qint64(1) << 32) + 10001;
  signInViewer(big);
  KAVPersonListViewController* fans = push(ProfileScreens::ownList(0, 25));
  ASSERT_NE(fans, nullptr);
  ASSERT_TRUE(waitFor([&] {
    return !standin->requests(1017).isEmpty() &&
           fans->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  const QVariantMap page = Standin::dataOf(standin->requests(1017)[0]);
  EXPECT_EQ(page.value("uid").toLongLong(), big);
  EXPECT_EQ(page.value("targetUid").toLongLong(), big);
  fans->requestCare(30003);
  fans->requestCancelCare(qint64(1) << 33);
  ASSERT_TRUE(waitFor([&] {
    return standin->requests(1025).size() == 1 && standin->requests(1026).size() == 1;
  }));
  EXPECT_EQ(Standin::dataOf(standin->requests(1025)[0]).value("uid").toLongLong(), big);
  EXPECT_EQ(Standin::dataOf(standin->requests(1026)[0]).value("uid").toLongLong(), big);
  EXPECT_EQ(Standin::dataOf(standin->requests(1026)[0]).value("followingUid").toLongLong(),
            qint64(1) << 33);
}

TEST_F(PersonLists, AnotherUsersListFollowsAfterLoggingIn) {
  // Logged out: the alert, the login screen, then the follow and the row's new text.
  KAVPersonListViewController* list = push(ProfileScreens::userList(10001, 1, 6));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(loaded(list, 6));
  EXPECT_EQ(list->actionTitleForRow(0), U("关注"));
  list->commitActionForRow(0);
  ASSERT_EQ(state->messages.alertTitles(), QStringList{U("提示")});
  state->messages.tapAlertButton(0, 1);
  testsupport::processEvents();
  auto* loginNav = qobject_cast<platform::NavigationController*>(state->nav->presentedViewController());
  ASSERT_NE(loginNav, nullptr);
  auto* login = qobject_cast<LoginViewController*>(loginNav->topViewController());
  ASSERT_NE(login, nullptr);
  login->mailTextField()->setText("host01");  // user 10002
  login->psdTextField()->setText("kavuno123");
  login->LoginBtnClick();
  ASSERT_TRUE(waitFor([&] { return list->rowAt(0).value("isFollowed") == U("已关注"); }))
      << standin->requests(1025).size() << " " << standin->requests(1002).size() << " "
      << state->messages.toastTexts().join(",").toStdString();
  EXPECT_EQ(Standin::dataOf(standin->requests(1025)[0]).value("uid").toLongLong(), 10002);
  EXPECT_EQ(list->actionTitleForRow(0), U("删除"));  // the same row now offers the unfollow
  list->commitActionForRow(0);
  ASSERT_TRUE(waitFor([&] { return list->rowAt(0).value("isFollowed") == QString(); }));
  EXPECT_EQ(list->rowCount(), 6);  // another user's list keeps the row
}

TEST_F(PersonLists, TheViewersOwnRowOffersNothing) {
  signInViewer();
  standin->control("follow-graph", {{"uid", 10001}, {"follow", QVariantList{20001}}});
  KAVPersonListViewController* list = push(ProfileScreens::userList(20001, 0, 46));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(loaded(list, 20));
  const int own = uids(list).indexOf(10001);
  ASSERT_GE(own, 0);
  EXPECT_EQ(list->actionTitleForRow(own), QString());
  EXPECT_FALSE(list->cellAt(own)->actionButton->isVisible());
}

TEST_F(PersonLists, MalformedAndRefusedListReplies) {
  signInViewer();
  struct Case {
    const char* name;
    QVariantMap fault;
    bool ofUser;
    QStringList toasts;
  };
  const QString fans = jsonList(3000, [](int i) {
    return QString(R"({"uid":%1,"nickName":"粉丝%1","isFollowed":0})").arg(30000 + i);
  });
  const QList<Case> cases = {
      {"own list, server error", {{"code", 501}}, false, {U("服务器异常")}},
      {"own list, parameter error", {{"code", 701}}, false, {U("服务器异常")}},
      {"own list, another code", {{"code", 10030}, {"message", "x"}}, false, {}},
      {"user list, session",
       {{"code", 401}},
       true,
       {U("登录信息已失效，请重新登录"), U("session超时")}},
      {"user list, server error", {{"code", 501}}, true, {U("系统无响应")}},
      {"user list, parameter error", {{"code", 701}}, true, {U("请求参数错误")}},
      {"not JSON", {{"nonJson", true}}, false, {U("数据请求失败")}},
      {"list of the wrong kind",
       {{"body", R"({"code":200,"data":{"fansList":{"uid":1}}})"}},
       false,
       {}},
      {"entries of the wrong kind",
       {{"body", R"({"code":200,"data":{"fansList":[1,"x",null,{"uid":"30001","vip":"abc"}]}})"}},
       false,
       {}},
      // Long replies, read off the main thread, fail as short ones do.
      {"long reply cut short",
       {{"body", R"({"code":200,"data":{"fansList":)" + fans.chopped(1)}},
       false,
       {U("数据请求失败")}},
      {"user list, session, long reply",
       {{"body", R"({"data":{"fansList":)" + fans + R"(},"code":401})"}},
       true,
       {U("登录信息已失效，请重新登录"), U("session超时")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    QVariantMap fault = c.fault;
    fault.insert("acid", 1017);
    fault.insert("times", 1);
    standin->fault(fault);
    KAVPersonListViewController* list =
        push(c.ofUser ? ProfileScreens::userList(20001, 0, 45) : ProfileScreens::ownList(0, 25));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] {
      return !standin->requests(1017).isEmpty() &&
             list->NetRequestState() != KAVHttpViewController::kRequestRunning;
    }));
    testsupport::processEvents();
    waitFor([&] { return state->messages.toastTexts().size() >= c.toasts.size(); });
    EXPECT_EQ(state->messages.toastTexts(), c.toasts);
    EXPECT_EQ(state->messages.visibleLoadingCount(), 0);
    EXPECT_FALSE(list->refreshHeader()->isRefreshing());
    EXPECT_LE(list->rowCount(), 1);
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

}  // namespace
