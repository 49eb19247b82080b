// The profile screens and the person lists with long replies from the stand-in (its inflate
// control): garages of 20,000 and 2,000 cars, pages of 10,000 fans. Only the rows in view get a
// cell, a reused cell shows its own row, a car chosen far down keeps its mark when its row is
// drawn again, paging still appends, the end of the list says so, and an empty follow list says
// it is empty.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "ProfileTestSupport.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/KAVUserProfileViewController.h"
#include "profile/ProfileScreens.h"

using namespace profiletest;

namespace {

template <typename Cell>
int cellsOf(QWidget* list) {
  return int(list->findChildren<Cell*>().size());
}

// The rows of one height a list shows at once, a partly shown one at each end included.
int fits(platform::ListView* list, int rowHeight) {
  return int(std::ceil(double(list->viewport()->height()) / rowHeight)) + 1;
}

class ProfileLongLists : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<ProfileState>();
    ServerConfig::setServiceBase(standin->base());
  }
  void TearDown() override { state.reset(); }

  void inflate(int acid, int rows, const QString& field) {
    standin->control("inflate", {{"acid", acid}, {"rows", rows}, {"fields", QVariantList{field}}});
  }
  KAVPersonListViewController* push(platform::ViewController* screen) {
    auto* list = qobject_cast<KAVPersonListViewController*>(screen);
    if (!list) return nullptr;
    state->nav->pushViewController(list, false);
    testsupport::processEvents();
    return list;
  }
  bool loaded(KAVPersonListViewController* list, int rows) {
    return waitFor([&] {
      return list->rowCount() == rows &&
             list->NetRequestState() != KAVHttpViewController::kRequestRunning;
    });
  }
  QList<qint64> begins() {
    QList<qint64> out;
    for (const QVariant& r : standin->requests(1017))
      out << Standin::dataOf(r).value("begin").toLongLong();
    return out;
  }

  std::unique_ptr<ProfileState> state;
};

// The garage's rows: the cars of row r are 2r and 2r + 1, names as the reply has them.
void expectGarageRow(KAVProfileTableViewController* screen, int row) {
  SCOPED_TRACE(row);
  auto* garage = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, row);
  ASSERT_NE(garage, nullptr);
  const Value::RowList<UserProfileCarList>& cars = screen->carListArr();
  EXPECT_EQ(garage->carName->text(), ProfileRules::text(cars[2 * row].carName));
  EXPECT_EQ(garage->carName1->text(), ProfileRules::text(cars[2 * row + 1].carName));
  EXPECT_EQ(garage->carImageView->imageURL().fileName(),
            Value::describe(cars[2 * row].carSn) + ".png");
}

TEST_F(ProfileLongLists, OwnGarageOfTwentyThousandCarsDrawsAScreenfulOfRows) {
  signInViewer();
  inflate(1020, 20000, "car");
  auto* screen = qobject_cast<KAVUserProfileViewController*>(
      platform::ScreenFactory::screenFromNib("KAVUserProfileViewController"));
  ASSERT_NE(screen, nullptr);
  state->nav->presentViewController(new platform::NavigationController(screen), false);
  ASSERT_TRUE(waitForReply(standin, screen, 1020, 1));
  testsupport::processEvents();
  ASSERT_EQ(screen->carListArr().size(), 20000);
  ASSERT_EQ(screen->numberOfRowsInSection(4), 10000);
  platform::ListView* table = screen->mTableView();
  const int shown = fits(table, KAVUserProfileParkingLotTableViewCell::kHeight);

  // Far down: a few garage cells, each showing its own cars.
  for (int row : {0, 4999, 9999, 7000}) expectGarageRow(screen, row);
  EXPECT_GT(cellsOf<KAVUserProfileParkingLotTableViewCell>(table), 0);
  EXPECT_LE(cellsOf<KAVUserProfileParkingLotTableViewCell>(table), shown);
  EXPECT_EQ(cellsOf<KAVUserProfileHeaderTableViewCell>(table), 1);

  // The right car of row 7000: car 14001 goes out, its mark moves at once.
  auto* garage = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 7000);
  ASSERT_TRUE(garage && garage->carTapsEnabled());
  QTest::mouseClick(garage->carImgaeView1, Qt::LeftButton);
  ASSERT_TRUE(waitForReply(standin, screen, 1097, 1));
  EXPECT_EQ(Standin::dataOf(standin->requests(1097)[0]).value("carSn").toString(),
            Value::describe(screen->carListArr()[14001].carSn));
  const QImage click = platform::imageNamed("kav_login_click");
  const QImage normal = platform::imageNamed("kav_login_normal");
  EXPECT_EQ(garage->selectOtherCarImg->image(), click);
  // Back at the top and down again: the rows drawn afresh keep the choice, and the cars that
  // were in use before it show as not chosen.
  ASSERT_NE(screen->cellAt(0, 0), nullptr);
  for (int row : {6990, 7000}) {
    auto* again = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, row);
    ASSERT_NE(again, nullptr);
    const int left = 2 * row;
    EXPECT_EQ(again->selectCarImg->image(), normal) << left;
    EXPECT_EQ(again->selectOtherCarImg->image(), row == 7000 ? click : normal) << left + 1;
  }
  EXPECT_LE(cellsOf<KAVUserProfileParkingLotTableViewCell>(table), shown + 1);

  // The header, drawn again at the top, still shows the viewer.
  auto* header = cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->userNameLabel->text(), U("小鱼儿"));
  EXPECT_TRUE(header->changeUserInfoButton->isVisible());
}

TEST_F(ProfileLongLists, HostGarageOfTwoThousandCarsAndAReplyThatReplacesIt) {
  signInViewer();
  inflate(1005, 2000, "car");
  KAVHostProfileViewController* screen = state->open(20001, true);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitForReply(standin, screen, 1005, 1));
  testsupport::processEvents();
  ASSERT_EQ(screen->numberOfRowsInSection(4), 1000);
  platform::ListView* table = screen->mTableView();
  const int shown = fits(table, KAVUserProfileParkingLotTableViewCell::kHeight);
  expectGarageRow(screen, 999);
  auto* last = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 999);
  EXPECT_FALSE(last->carTapsEnabled());  // another's garage
  EXPECT_LE(cellsOf<KAVUserProfileParkingLotTableViewCell>(table), shown);

  // The next appearance's reply, back to three cars: the rows in view are drawn again from it
  // and the list ends where the garage does.
  standin->control("inflate", {{"acid", 1005}});
  state->nav->pushViewController(new platform::ViewController(), false);
  state->nav->popViewController(false);
  ASSERT_TRUE(waitForReply(standin, screen, 1005, 2));
  testsupport::processEvents();
  ASSERT_EQ(screen->numberOfRowsInSection(4), 2);
  EXPECT_EQ(table->numberOfRows(4), 2);
  expectGarageRow(screen, 0);
  auto* second = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->carImageView->isVisible());
  EXPECT_FALSE(second->carImgaeView1->isVisible());  // three cars: the last half empty
  EXPECT_LE(cellsOf<KAVUserProfileParkingLotTableViewCell>(table), shown);
  // The care button is the header's one, with one action.
  ASSERT_NE(screen->careButton(), nullptr);
  QTest::mouseClick(screen->careButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForReply(standin, screen, 1025, 1));
  testsupport::processEvents(100);
  EXPECT_EQ(standin->requests(1025).size(), 1);
}

TEST_F(ProfileLongLists, FourThousandAttachedFamiliesInReplyOrderThenTheOwnFamily) {
  signInViewer();
  inflate(1005, 4000, "gustFamilyIds");
  KAVHostProfileViewController* screen = state->open(20001, true);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitForReply(standin, screen, 1005, 1));
  ASSERT_TRUE(waitFor([&] { return screen->numberOfRowsInSection(3) == 4001; }));
  EXPECT_EQ(screen->numberOfRowsInSection(4), 2);  // the garage is not one of them
  // The host's two residences repeated (ids moved a million per copy), the own family last.
  for (int row : {0, 1, 2001, 3999, 4000}) {
    SCOPED_TRACE(row);
    auto* family = cell<KAvProfileFamilysCell>(screen, 3, row);
    ASSERT_NE(family, nullptr);
    const bool own = row == 4000;
    EXPECT_EQ(family->shenFenLabel->text(), own ? U("家族成员") : U("入驻主播"));
    const QString word = own ? U("星河") : row % 2 ? U("晨风") : U("月光");
    EXPECT_EQ(family->badgeNameLabel->text(), word);
    const qint64 id = own ? 301 : 302 + row % 2 + qint64(row / 2) * 1000000;
    EXPECT_EQ(ProfileRules::integer(screen->familyMAry().at(row).value(FamilyRoles::kFamilyId)),
              id);
  }
  platform::ListView* table = screen->mTableView();
  EXPECT_LE(cellsOf<KAvProfileFamilysCell>(table), fits(table, KAvProfileFamilysCell::kHeight) + 1);
}

// Long replies made by hand: read off the main thread, they show the same rows a short one
// would, and fail the way a short one does.
TEST_F(ProfileLongLists, LongProfileRepliesShowTheirCarsOrFailAsShortOnes) {
  signInViewer();
  const QString cars = jsonList(4000, [](int i) {
    return QString(R"({"carName":"车%1","carSn":%2,"expireTime":"2027-01-01","isUse":0})")
        .arg(i)
        .arg(100 + i % 7);
  });
  struct Case {
    const char* name;
    QString body;
    QStringList toasts;
    int garageRows;
  };
  const QList<Case> cases = {
      {"whole", R"({"code":200,"data":{"userNickname":"长","car":)" + cars + "}}", {}, 2000},
      {"cut short",
       R"({"code":200,"data":{"userNickname":"长","car":)" + cars,
       {U("数据请求失败")},
       0},
      {"data a list", R"({"code":200,"data":)" + cars + "}", {U("数据请求失败")}, 0},
      {"server error", R"({"data":{"car":)" + cars + R"(},"code":501})", {U("服务器异常")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    standin->fault({{"acid", 1005}, {"times", 1}, {"body", c.body}});
    KAVHostProfileViewController* screen = state->open(20001, true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReply(standin, screen, 1005, 1));
    ASSERT_TRUE(waitFor([&] {
      return state->messages.toastTexts().size() >= c.toasts.size() &&
             screen->numberOfRowsInSection(4) == c.garageRows;
    }));
    testsupport::processEvents();
    EXPECT_EQ(state->messages.toastTexts(), c.toasts);
    auto* header = cell<KAVUserProfileHeaderTableViewCell>(screen, 0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->userNameLabel->text(), c.garageRows ? U("长") : QString());
    if (c.garageRows) {
      auto* garage = cell<KAVUserProfileParkingLotTableViewCell>(screen, 4, 1234);
      ASSERT_NE(garage, nullptr);
      EXPECT_EQ(garage->carName->text(), U("车2468"));
      EXPECT_EQ(garage->carName1->text(), U("车2469"));
      EXPECT_EQ(garage->carImageView->imageURL().fileName(), QString("%1.png").arg(100 + 2468 % 7));
    }
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(ProfileLongLists, TenThousandFansGetAScreenfulOfCellsAndTheEndSaysSo) {
  signInViewer();
  inflate(1017, 10000, "fansList");
  KAVPersonListViewController* fans = push(ProfileScreens::ownList(0, 10000));
  ASSERT_NE(fans, nullptr);
  ASSERT_TRUE(loaded(fans, 10000));
  platform::ListView* table = fans->mTableView();
  const int shown = fits(table, KAVCareListTableViewCell::kHeight);
  EXPECT_GT(cellsOf<KAVCareListTableViewCell>(table), 0);
  EXPECT_LE(cellsOf<KAVCareListTableViewCell>(table), shown);
  EXPECT_FALSE(fans->emptyLine()->isVisible());

  const auto nickname = [&](int row) {
    return ProfileRules::text(fans->rowAt(row).value("UserCarelistInfo").toMap().value("nickName"));
  };
  for (int row : {9000, 1234, 9999}) {
    SCOPED_TRACE(row);
    KAVCareListTableViewCell* cell = fans->cellAt(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nickNameLabel->text(), nickname(row));
    EXPECT_EQ(cell->actionButton->text(), fans->actionTitleForRow(row));
  }
  EXPECT_LE(cellsOf<KAVCareListTableViewCell>(table), shown + 1);

  // Following back a fan far down changes that row alone.
  int row = 9000;
  while (fans->actionTitleForRow(row) != U("关注")) ++row;
  KAVCareListTableViewCell* cell = fans->cellAt(row);
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell->actionButton, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return fans->rowAt(row).value("isFollowed") == U("已关注"); }));
  testsupport::processEvents();
  EXPECT_EQ(fans->cellAt(row)->careLabel->text(), U("已关注"));
  EXPECT_FALSE(fans->cellAt(row)->actionButton->isVisible());
  EXPECT_EQ(fans->cellAt(row)->nickNameLabel->text(), nickname(row));

  // All 10,000 held: a pull-up only says so.
  fans->refreshViewBeginRefreshing(fans->refreshFooter());
  testsupport::processEvents();
  EXPECT_EQ(state->messages.centerToastTexts(), QStringList{U("没有更多数据")});
  EXPECT_EQ(begins(), QList<qint64>{0});
  EXPECT_FALSE(fans->refreshFooter()->isRefreshing());
}

TEST_F(ProfileLongLists, PullUpAppendsTheNextTenThousandFromTheRowsHeld) {
  signInViewer();
  // The viewer follows more than 10,000 people, so the page from row 10,000 has somebody.
  QVariantList more;
  for (qint64 uid = 40000; uid < 40000 + 10000; ++uid) more << uid;
  standin->control("follow-graph", {{"uid", 10001}, {"follow", more}});
  inflate(1017, 10000, "fansList");
  KAVPersonListViewController* follows = push(ProfileScreens::ownList(1, 20000));
  ASSERT_NE(follows, nullptr);
  ASSERT_TRUE(loaded(follows, 10000));
  platform::ListView* table = follows->mTableView();
  const int shown = fits(table, KAVCareListTableViewCell::kHeight);
  ASSERT_NE(follows->cellAt(9999), nullptr);
  const QString lastOfFirst = follows->cellAt(9999)->nickNameLabel->text();

  follows->refreshViewBeginRefreshing(follows->refreshFooter());
  ASSERT_TRUE(loaded(follows, 20000));
  EXPECT_EQ(begins(), (QList<qint64>{0, 10000}));
  // The rows in view were drawn again and the list goes on below them.
  EXPECT_EQ(follows->cellAt(9999)->nickNameLabel->text(), lastOfFirst);
  for (int row : {10000, 19999}) {
    SCOPED_TRACE(row);
    ASSERT_NE(follows->cellAt(row), nullptr);
    EXPECT_EQ(follows->cellAt(row)->nickNameLabel->text(),
              ProfileRules::text(
                  follows->rowAt(row).value("UserCarelistInfo").toMap().value("nickName")));
    EXPECT_EQ(follows->cellAt(row)->actionButton->text(), U("删除"));
  }
  EXPECT_LE(cellsOf<KAVCareListTableViewCell>(table), shown + 1);
  follows->refreshViewBeginRefreshing(follows->refreshFooter());
  testsupport::processEvents();
  EXPECT_EQ(state->messages.centerToastTexts(), QStringList{U("没有更多数据")});
  EXPECT_EQ(begins().size(), 2);
}

TEST_F(ProfileLongLists, AnEmptyFollowListSaysSo) {
  // A viewer who follows nobody (the count the list was opened with is stale).
  signInViewer(10003, {{"sessionId", "SESSION-NEWBIE"}});
  standin->fault({{"acid", 1017}, {"delay", 0.3}, {"times", 1}});
  KAVPersonListViewController* follows = push(ProfileScreens::ownList(1, 3));
  ASSERT_NE(follows, nullptr);
  // Nothing is said before the page has come back.
  EXPECT_FALSE(follows->emptyLine()->isVisible());
  ASSERT_TRUE(waitForReply(standin, follows, 1017, 1));
  testsupport::processEvents();
  EXPECT_EQ(follows->rowCount(), 0);
  ASSERT_TRUE(follows->emptyLine()->isVisible());
  EXPECT_EQ(follows->emptyLine()->text(), U("关注人数为空"));
  EXPECT_GT(follows->emptyLine()->height(), follows->emptyLine()->fontMetrics().height());
  testsupport::renderToPng(state->window.get(), "profile/empty_follow_list.png");
  state->nav->popToRootViewController(false);
  testsupport::processEvents();

  // Unfollowing the only person followed leaves the list empty: it says so too, and a pull
  // that brings somebody back hides the line.
  standin->control("follow-graph", {{"uid", 10003}, {"follow", QVariantList{20001}}});
  follows = push(ProfileScreens::ownList(1, 1));
  ASSERT_TRUE(loaded(follows, 1));
  EXPECT_FALSE(follows->emptyLine()->isVisible());
  follows->commitActionForRow(0);
  ASSERT_TRUE(waitFor([&] { return follows->rowCount() == 0; }));
  testsupport::processEvents();
  EXPECT_TRUE(follows->emptyLine()->isVisible());
  standin->control("follow-graph", {{"uid", 10003}, {"follow", QVariantList{20001}}});
  follows->refreshViewBeginRefreshing(follows->refreshHeader());
  ASSERT_TRUE(loaded(follows, 1));
  testsupport::processEvents();
  EXPECT_FALSE(follows->emptyLine()->isVisible());
  ASSERT_NE(follows->cellAt(0), nullptr);
  EXPECT_TRUE(follows->cellAt(0)->isVisible());
}

}  // namespace
