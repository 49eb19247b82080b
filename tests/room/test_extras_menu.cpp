// The room menu: the layout per device, the order of each entry's effects, the red dot of the
// menu button across two rooms, the mall mark, the activity list and toggling.

#include "platform/DeviceProfile.h"
#include "room/Notifications.h"
#include "test_extras_support.h"

namespace {

using namespace extrastest;

class Menu : public ExtrasSuite {
 protected:
  int mark(const char* key) {
    return Value::intValue(GlobalData::sharedInstance()->getUserInfo().value(QLatin1String(key)));
  }
  // A room as the screen makes it on coming into view.
  RoomExtras* room() {
    extras->shakeButton();
    extras->addShakeMoreFloatView();
    extras->justEnterRequest();
    return extras;
  }
};

TEST_F(Menu, LayoutPerDevice) {
  struct Case {
    platform::DeviceIdiom idiom;
    int w, h;
    QString nib;
  } cases[] = {
      {platform::DeviceIdiom::Phone, 375, 667, "KAVShakeMoreSixView"},
      {platform::DeviceIdiom::Phone, 414, 736, "KAVShakeMorePlusView"},
      {platform::DeviceIdiom::Phone, 320, 568, "KAVShakeMoreView"},
      {platform::DeviceIdiom::Pad, 375, 667, "KAVShakeMoreView"},
  };
  for (const Case& c : cases) {
    platform::DeviceProfile profile;
    profile.idiom = c.idiom;
    profile.screenSize = QSize(c.w, c.h);
    platform::DeviceProfile::setCurrent(profile);
    KAVShakeMoreView menu;
    EXPECT_EQ(menu.layoutName(), c.nib);
  }
}

TEST_F(Menu, EachEntrysEffectsInOrder) {
  QStringList order;
  struct Delegate : TabSelectDelegate {
    std::function<void(int)> fn;
    void tabSelectedForUser(const std::optional<UserInfo>&, int index) override { fn(index); }
  } delegate;
  delegate.fn = [&](int index) {
    order << QString("tab %1 mall=%2 act=%3 two=%4")
                 .arg(index)
                 .arg(mark("clickMall"))
                 .arg(mark("clickActivity"))
                 .arg(mark("clickTwoActicity"));
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  QObject observer;
  for (const char* n : {RoomNotifications::kSaveMallVersion, RoomNotifications::kRefreshRedDot})
    center.addObserver(&observer, n, [&](const platform::Notification& note) {
      order << QString("%1 mall=%2 act=%3")
                   .arg(note.name)
                   .arg(mark("clickMall"))
                   .arg(mark("clickActivity"));
    });
  KAVShakeMoreView menu;
  menu.setDelegate(&delegate);
  menu.mallBtnClick();
  menu.activityBtnClick();
  menu.twoActityBtnClick();
  menu.rechargeBtnClick();
  menu.fruitBtnClick();
  menu.totalHornBtnClick();
  menu.personBtnClick();
  EXPECT_EQ(order, (QStringList{"SAVEMALLVERSION mall=0 act=0", "tab 9 mall=0 act=0 two=0",
                                "REFRESHREDDOT mall=1 act=0", "tab 12 mall=1 act=0 two=0",
                                "REFRESHREDDOT mall=1 act=1", "tab 16 mall=1 act=1 two=0",
                                "tab 8 mall=1 act=1 two=1", "tab 14 mall=1 act=1 two=1",
                                "tab 13 mall=1 act=1 two=1", "tab 17 mall=1 act=1 two=1"}));
  center.removeObserver(&observer);
}

TEST_F(Menu, RedDotAcrossTwoRooms) {
  standin->control("room-menu", {{"activities", 1}});
  GlobalData::sharedInstance()->setUserClickMall(1);
  RoomExtras* first = room();
  ASSERT_TRUE(waitFor([&] { return first->currentAct() == 1; }));
  EXPECT_TRUE(first->redDotShown());  // one activity, never opened
  first->setIsShowShakeRedDot(1);     // another tab
  first->showRedDot();
  EXPECT_FALSE(first->redDotShown());
  first->setIsShowShakeRedDot(2);
  first->showRedDot();
  EXPECT_TRUE(first->redDotShown());
  // Opening the activity from the menu: the room's dot already sees the mark.
  first->requestShakeActivity();
  ASSERT_TRUE(waitFor([&] { return first->twoActivityParametersArr().size() == 1; }));
  first->shakeMoreView()->activityBtnClick();
  EXPECT_FALSE(first->redDotShown());
  EXPECT_EQ(log.last(), "activity:1");
  delete roomView.data();

  // The next room: two activities, the second never opened.
  standin->control("room-menu", {{"activities", 3}});
  roomView = new QWidget;
  roomView->resize(375, 667);
  extras = new RoomExtras(roomView, recordingHost(&log));
  RoomExtras* second = room();
  ASSERT_TRUE(waitFor([&] { return second->currentAct() == 2; }));
  EXPECT_TRUE(second->redDotShown());
  second->requestShakeActivity();
  ASSERT_TRUE(waitFor([&] { return second->twoActivityParametersArr().size() == 2; }));
  KAVShakeMoreView* menu = second->shakeMoreView();
  EXPECT_TRUE(menu->moreActivityImg->isHidden());  // opened in the first room
  EXPECT_FALSE(menu->twoActityRedImg->isHidden());
  EXPECT_EQ(menu->twoActityLab->text(), U("春日踏青"));
  menu->twoActityBtnClick();  // no notification: the dot waits for the next refresh
  EXPECT_TRUE(second->redDotShown());
  second->showRedDot();
  EXPECT_FALSE(second->redDotShown());
}

TEST_F(Menu, MallMarkFollowsTheServersVersion) {
  RoomExtras* r = room();
  r->requestShakeActivity();
  KAVShakeMoreView* menu = r->shakeMoreView();
  ASSERT_TRUE(waitFor([&] { return sent(2165).size() == 1; }));
  EXPECT_FALSE(menu->moreMallImg->isHidden());  // no version seen yet
  menu->mallBtnClick();
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("mallVersion"), "7");
  EXPECT_EQ(log.last(), "mall");
  r->hideShakeFloatView();
  r->requestShakeActivity();
  ASSERT_TRUE(waitFor([&] { return sent(2165).size() == 2; }));
  EXPECT_TRUE(menu->moreMallImg->isHidden());
  standin->control("room-menu", {{"mall", "8"}});
  r->hideShakeFloatView();
  r->requestShakeActivity();
  ASSERT_TRUE(waitFor([&] { return sent(2165).size() == 3; }));
  EXPECT_FALSE(menu->moreMallImg->isHidden());
  // The activity list went as a form with the session header.
  const QVariantMap request = standin->requests(2165).last().toMap();
  EXPECT_TRUE(request.value("body").toString().startsWith("requeststamp="));
  EXPECT_EQ(request.value("headers").toMap().value("sessionid"), "SESSION-VIEWER01");
}

TEST_F(Menu, ARefusalChangesNothing) {
  standin->control("room-menu", {{"activities", 2}});
  RoomExtras* r = room();
  ASSERT_TRUE(waitFor([&] { return r->currentAct() == 2; }));
  standin->fault({{"acid", 2181}, {"code", 501}, {"message", "x"}, {"times", 1}});
  standin->control("room-menu", {{"activities", 0}});
  r->justEnterRequest();
  ASSERT_TRUE(waitFor([&] { return sent(2181).size() == 2; }));
  testsupport::processEvents(200);
  EXPECT_EQ(r->currentAct(), 2);
}

TEST_F(Menu, ShakeOpensAndCloses) {
  RoomExtras* r = room();
  ASSERT_TRUE(waitFor([&] { return sent(2181).size() == 1; }));
  r->shakeButton()->click();
  KAVShakeMoreView* menu = r->shakeMoreView();
  EXPECT_TRUE(menu->isShakeViewShow());
  EXPECT_EQ(menu->y(), 667 - menu->height());
  ASSERT_TRUE(waitFor([&] { return sent(2181).size() == 2; }));
  r->shakeButton()->click();
  EXPECT_FALSE(menu->isShakeViewShow());
  EXPECT_EQ(menu->y(), 667);
  testsupport::processEvents(200);
  EXPECT_EQ(sent(2181).size(), 2);  // closing asks nothing
  platform::NotificationCenter::defaultCenter().post(RoomNotifications::kHideShakeFloatView);
  EXPECT_FALSE(menu->isShakeViewShow());
  // A guest may open the menu; it asks with -1.
  GlobalData::sharedInstance()->clearUserInfo();
  r->shakeFloatSlide();
  ASSERT_TRUE(waitFor([&] { return sent(2181).size() == 3; }));
  EXPECT_EQ(Value::longLongValue(sent(2181).last().value("uid")), -1);
}

TEST_F(Menu, AScreenOpenedFromTheMenuTakesTheMenusTapCatcherAlong) {
  // The fruit room opened from the open menu covers the room, which drops the menu; coming
  // back, nothing may lie over the video to swallow its first tap.
  RoomExtras* r = room();
  r->shakeButton()->click();
  ASSERT_TRUE(r->shakeMoreView()->isShakeViewShow());
  ASSERT_TRUE(r->placeholdView());
  r->removeShakeMoreFloatView();  // the room screen going under another screen
  r->addShakeMoreFloatView();     // and coming back
  EXPECT_EQ(r->placeholdView(), nullptr);
  // A closed menu leaves another catcher where it is (the guard bar's).
  r->showGuardBar();
  ASSERT_TRUE(r->placeholdView());
  r->removeShakeMoreFloatView();
  EXPECT_TRUE(r->placeholdView());
}

}  // namespace
