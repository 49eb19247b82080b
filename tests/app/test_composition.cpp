// The program's own composition root, run as main() runs it (offscreen): every link of the
// table is installed, every screen name the code asks the screen factory for is registered,
// the menus' rows open what they name, and the main road reaches the stand-in service:
// hall -> gift and mount catalogues -> room -> gift panel -> send -> effect.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <functional>

#include "core/AppLinks.h"
#include "gifts/GiftDownload.h"
#include "gifts/GiftEffectQueue.h"
#include "gifts/GiftLongPressView.h"
#include "gifts/GiftPage.h"
#include "gifts/GiftPanel.h"
#include "gifts/MountDownload.h"
#include "hall/HallCollectionView.h"
#include "hall/HallTabs.h"
#include "hall/LiveHallViewController.h"
#include "platform/Animation.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ViewController.h"
#include "CompositionFixture.h"
#include "account/LoginViewController.h"
#include "room/extras/KAVNamePopView.h"
#include "room/extras/KAVShakeMoreView.h"
#include "room/extras/RoomExtras.h"
#include "room/extras/RoomOverlays.h"
#include "room/input/FacePanel.h"
#include "room/input/RoomChatInput.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

TEST(Composition, InstallsEveryLinkOfTheTable) {
  coretest::ScreenState state;
  AppLinks::reset();
  ASSERT_FALSE(AppLinks::unset().isEmpty());  // the check sees an empty table
  Composition::install();
  EXPECT_EQ(AppLinks::unset(), QStringList());
}

// The screen names the sources ask the factory for: nib names and storyboard screens.
struct AskedNames {
  QSet<QString> nibs;
  QSet<QPair<QString, QString>> screens;
};

AskedNames namesAskedInSources() {
  AskedNames out;
  static const QRegularExpression nib(R"((?:screenFromNib|pushFromNib)\(\s*"([A-Za-z0-9_]+)\")");
  static const QRegularExpression board(
      R"(instantiate\(\s*"([A-Za-z0-9_]+)\"\s*,\s*"([A-Za-z0-9_]+)\")");
  QDirIterator files(QStringLiteral(KAVUNO_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (path.contains("/src/platform/")) continue;  // the factory itself
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = nib.globalMatch(text); it.hasNext();) out.nibs.insert(it.next().captured(1));
    for (auto it = board.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      out.screens.insert({m.captured(1), m.captured(2)});
    }
  }
  return out;
}

// The program as main() starts it, against the stand-in service, on the manual clock.
class Program : public apptest::ProgramSuite {
 protected:
  ViewController* drawer() const {
    return qobject_cast<ViewController*>(app->window()->rootViewController());
  }
  int count(int acid) { return static_cast<int>(standin->requests(acid).size()); }
  // The top screen over the drawer: a presented one, else the centre's top.
  platform::ViewController* topScreen() const {
    platform::ViewController* top = drawer();
    while (top->presentedViewController()) top = top->presentedViewController();
    if (auto* nav = qobject_cast<platform::NavigationController*>(top))
      return nav->topViewController();
    if (top == drawer()) {
      if (auto* nav =
              qobject_cast<platform::NavigationController*>(drawer()->centerViewController()))
        return nav->topViewController();
    }
    return top;
  }

  // Back to the room: whatever was pushed over it or presented goes.
  void backTo(KAVChatRoomViewController* room) {
    platform::ViewController* top = drawer();
    while (top->presentedViewController()) top = top->presentedViewController();
    if (top != drawer()) drawer()->dismissViewController(false);
    hallNav()->popToViewController(room, false);
    testsupport::processEvents();
  }
};

TEST_F(Program, EveryScreenNameTheCodeAsksForIsRegistered) {
  coretest::signInViewer();
  launch();
  ASSERT_NE(hall(), nullptr);
  const AskedNames asked = namesAskedInSources();
  ASSERT_FALSE(asked.nibs.isEmpty());
  ASSERT_FALSE(asked.screens.isEmpty());
  for (const QString& name : asked.nibs)
    EXPECT_TRUE(platform::ScreenFactory::hasNib(name)) << "nib " << name.toStdString();
  for (const auto& s : asked.screens)
    EXPECT_TRUE(platform::ScreenFactory::hasScreen(s.first, s.second))
        << "storyboard " << s.first.toStdString() << " / " << s.second.toStdString();
}

// Each row of the left menu, chosen with the mouse, opens the screen it names.
TEST_F(Program, LeftMenuRowsOpenTheirScreens) {
  coretest::signInViewer();
  launch();
  const struct {
    int row;
    const char* screen;
  } rows[] = {{1, "RankingListViewController"},    {2, "KAVMallViewController"},
              {3, "ActivityCenterViewController"}, {4, "KAVFruitViewController"},
              {5, "KAVShareViewController"},       {0, "LiveHallViewController"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.screen);
    drawer()->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    QListWidget* list = app->leftVC()->leftTabView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(r.row)).center());
    testsupport::processEvents();
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->objectName(), r.screen);
    if (drawer()->presentedViewController()) {
      drawer()->dismissViewController(false);
      testsupport::processEvents();
    }
  }
}

// Each row of the hall's more menu, chosen with the mouse, pushes its screen.
TEST_F(Program, HallMenuRowsOpenTheirScreens) {
  coretest::signInViewer();
  launch();
  const char* screens[] = {"KAVDailyAttendanceViewController", "KAVNewMissonViewController",
                           "KAVSettingViewController"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(screens[row]);
    QTest::mouseClick(hall()->moreBtn(), Qt::LeftButton);
    QWidget* menu = hall()->menuView();
    ASSERT_TRUE(pump([&] { return hall()->moreBtn()->isEnabled() && menu->height() > 150; }));
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      QPoint(menu->width() / 2, menu->height() * (2 * row + 1) / 6));
    testsupport::processEvents();
    ASSERT_EQ(hallNav()->viewControllers().size(), 2);
    EXPECT_EQ(hallNav()->topViewController()->objectName(), screens[row]);
    hallNav()->popViewController(false);
    testsupport::processEvents();
  }
}

// The main road: the hall asks for the gift catalogue a second after it shows and for the
// mount catalogue three seconds after it loads; the room's gift panel then shows gifts, and a
// gift sent from it plays its effect over the video.
TEST_F(Program, HallCataloguesRoomPanelSendAndEffect) {
  coretest::signInViewer();
  launch();
  ASSERT_NE(hall(), nullptr);
  testsupport::processEvents(50);
  EXPECT_EQ(count(1066), 0);
  clock.advance(990);
  testsupport::processEvents(50);
  EXPECT_EQ(count(1066), 0);
  clock.advance(20);
  ASSERT_TRUE(testsupport::runUntil([&] { return count(1066) == 1; }));
  EXPECT_EQ(count(2184), 0);
  clock.advance(2000);
  ASSERT_TRUE(testsupport::runUntil([&] { return count(2184) == 1; }));
  ASSERT_TRUE(pump(
      [] { return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty(); }));

  // The first card of the hall is 主播甜甜's room.
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(ChatroomInfo::sharedInstance()->roomId, "1234");

  // 礼物: the panel comes up on its 热门 tab, full of gifts.
  auto* giftButton = room->findChild<QPushButton*>("ibtnSendGift");
  ASSERT_NE(giftButton, nullptr);
  QTest::mouseClick(giftButton, Qt::LeftButton);
  auto* panel = room->findChild<GiftPanel*>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isShow);
  EXPECT_TRUE(panel->btnHot->isChecked());
  ASSERT_TRUE(panel->tabList(0));
  ASSERT_FALSE(panel->tabList(0)->isEmpty());
  testsupport::processEvents(100);

  // The first gift of the tab, tapped and sent.
  GiftPage* page = panel->page(0);
  ASSERT_NE(page, nullptr);
  const int first = page->arrayGift->at(0)->id;
  GiftCell* cell = nullptr;
  for (int r = 0; r < 8 && !cell; ++r)
    if (GiftPage::resetRow(r) == 0) cell = page->cellAt(0, r);
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
  const quint64 tokensBefore = GiftEffectQueue::sharedInstance()->lastToken();
  QTest::mouseClick(panel->btnSend, Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return count(1006) == 1; }));
  EXPECT_EQ(Value::longLongValue(
                coretest::Standin::dataOf(standin->requests(1006).last()).value("giftId")),
            first);

  // The gift comes back as a seed; its effect file is fetched and the effect plays over the
  // video.
  GiftEffectQueue* queue = GiftEffectQueue::sharedInstance();
  ASSERT_TRUE(pump(
      [&] { return queue->lastToken() > tokensBefore && !queue->lastGifTag().isEmpty(); }, 30000));
  EXPECT_TRUE(QFile::exists(GiftEffectQueue::effectFilePath(first)));
  platform::WebView* layer = queue->giftWebView();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(room->isAncestorOf(layer));
  // It shows once its page has loaded and drawn (the effect's time starts then).
  EXPECT_TRUE(pump([&] { return layer->isVisible(); }));
  testsupport::renderToPng(app->window(), "app/gift_effect_in_room.png");
}

// Each entry of the room menu, pressed with the mouse, opens its screen or acts.
TEST_F(Program, RoomMenuEntriesOpenOrAct) {
  coretest::signInViewer();
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  const struct {
    const char* caption;
    std::function<bool()> done;
  } entries[] = {
      {"充值", [&] { return topScreen()->objectName() == "KAVNewPayViewController"; }},
      {"水果机", [&] { return topScreen()->objectName() == "KAVFruitViewController"; }},
      {"商城", [&] { return topScreen()->objectName() == "KAVMallViewController"; }},
      {"全站喇叭", [&] { return room->chatInput()->hornFacelPanel()->isVisible(); }},
      {"我的资料",
       [&] {
         KAVNamePopView* card = room->extras()->personCardView();
         return card && card->isVisible() && card->nameLabel->text() == U("小鱼儿");
       }},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.caption);
    QTest::mouseClick(room->extras()->shakeButton(), Qt::LeftButton);
    KAVShakeMoreView* menu = nullptr;
    ASSERT_TRUE(pump([&] {
      menu = room->findChild<KAVShakeMoreView*>();
      return menu && menu->isShakeViewShow() && menu->y() + menu->height() <= room->height();
    }));
    QPushButton* entry = nullptr;
    for (QLabel* caption : menu->findChildren<QLabel*>("caption"))
      if (caption->text() == U(e.caption))
        for (QPushButton* b : menu->findChildren<QPushButton*>("entry"))
          if (b->geometry().center().x() == caption->geometry().center().x() &&
              b->geometry().bottom() < caption->geometry().top())
            entry = b;
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(pump(e.done, 10000));
    backTo(room);
    room->extras()->hideShakeFloatView();
    room->extras()->closeDialogView();
  }
}

// Each action of a user's card, pressed with the mouse, acts on that user; the host's name in
// the title bar opens the host's profile.
TEST_F(Program, UserCardActionsAndTheHostsName) {
  coretest::signInViewer();
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  const struct {
    int tag;
    const char* what;
    std::function<bool()> done;
  } actions[] = {
      {101, "盖章",
       [&] {
         QWidget* seal = room->findChild<QWidget*>("SealPanel");
         return seal && seal->isVisible();
       }},
      {102, "送礼",
       [&] {
         auto* panel = room->findChild<GiftPanel*>();
         return panel && panel->isShow && panel->currentGiftUserInfo() &&
                panel->currentGiftUserInfo()->userId == 20001;
       }},
      {103, "公聊", [&] { return room->currentUserInfo().userId == 20001; }},
      {104, "悄悄话",
       [&] {
         return room->currentUserInfo().userId == 20001 && room->chatInput()->isQiaoQiaoHua();
       }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.what);
    room->showPopView(U("主播甜甜"), 20001);
    KAVNamePopView* card = nullptr;
    ASSERT_TRUE(pump([&] {
      card = room->extras()->personCardView();
      return card && card->isVisible() && card->nameLabel->text() == U("主播甜甜");
    }));
    QPushButton* next = nullptr;
    for (QPushButton* b : card->findChildren<QPushButton*>())
      if (b->text() == U("›")) next = b;
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    QPushButton* action = nullptr;
    for (QPushButton* b : card->findChildren<QPushButton*>("action"))
      if (b->property("tag").toInt() == a.tag) action = b;
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isVisible());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_TRUE(pump(a.done, 10000));
    room->extras()->closeDialogView();
    room->hideGiftPanel();
    backTo(room);
  }

  // The host's name in the title bar.
  room->showTitleBar();
  auto* name = room->findChild<QPushButton*>("btnNickName");
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton);
  EXPECT_EQ(topScreen()->objectName(), "KAVHostProfileViewController");
}

// A guest in the room: 充值 asks for a login; 现在登录 opens the login screen with the room
// waiting for it; going back gives the room its player again, and a login made there enters
// the room again as the viewer.
TEST_F(Program, LoginFromTheRoom) {
  // A record whose uid is 0 and that keeps no password: a guest on the drawer, not logged in
  // again at start-up.
  coretest::signInViewer(0);
  QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  stored.remove("sessionId");
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  launch();
  ASSERT_NE(drawer(), nullptr);
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  const int entries = count(1004);

  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "back" : "login");
    QTest::mouseClick(room->extras()->shakeButton(), Qt::LeftButton);
    KAVShakeMoreView* menu = nullptr;
    ASSERT_TRUE(pump([&] {
      menu = room->findChild<KAVShakeMoreView*>();
      return menu && menu->isShakeViewShow();
    }));
    menu->rechargeBtnClick();
    ASSERT_EQ(state->messages.alertTitles().size(), way + 1);
    EXPECT_EQ(state->messages.alertTitles().last(), U("提示"));
    EXPECT_EQ(topScreen(), room);            // no recharge for a guest
    state->messages.tapAlertButton(way, 1);  // 现在登录
    testsupport::processEvents();
    auto* login = dynamic_cast<LoginViewController*>(topScreen());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(room->isLoginning());
    ASSERT_NE(login->loginSuccessDelegate(), nullptr);
    if (way == 0) {
      login->goBack();
      ASSERT_TRUE(pump([&] { return !room->isLoginning(); }));
      EXPECT_EQ(topScreen(), room);
      continue;
    }
    login->loginSuccessDelegate()->onLoginSuccessWithUidWithAmount(10001, 8800);
    EXPECT_FALSE(room->isLoginning());
    ASSERT_TRUE(pump([&] { return count(1004) == entries + 1; }));
  }
}

// A seed as the room's message server sends it (msg percent-encoded).
QString roomSeed(int type, int act, const QString& msg, qint64 fi, const QString& fn) {
  return QString::fromUtf8(
      Value::toJson(QVariantMap{{"code", 0},
                                {"type", type},
                                {"act", act},
                                {"msg", QString::fromUtf8(QUrl::toPercentEncoding(msg))},
                                {"fi", fi},
                                {"fn", fn},
                                {"ti", 20001},
                                {"tn", U("主播甜甜")},
                                {"roomId", "1234"}}));
}

// The floats follow the tabs; a user riding in gets the mount entrance banner, and the
// viewer's lottery win rises over the room while the gift effects wait.
TEST_F(Program, RoomFloatsMountEntranceAndLotteryNumber) {
  coretest::signInViewer();
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  // A viewer of VIP 2 has no gift-effect switch.
  EXPECT_EQ(room->videoFunctionView(), nullptr);

  QWidget* giftView = room->findChild<QWidget*>("giftView");
  ASSERT_NE(giftView, nullptr);
  ASSERT_NE(giftView->findChild<GiftLongPressView*>(), nullptr);  // the combo view
  auto tab = [&](const char* title) {
    for (QPushButton* b : room->findChildren<QPushButton*>())
      if (b->text().startsWith(U(title))) return b;
    return static_cast<QPushButton*>(nullptr);
  };
  const struct {
    const char* tab;
    bool floats;
  } tabs[] = {{"私聊", false}, {"观众", false}, {"荣誉", false}, {"公聊", true}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    QPushButton* button = tab(t.tab);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(room->extras()->shakeButton()->isVisible(), t.floats);
    EXPECT_EQ(giftView->isVisible(), t.floats);
  }

  // 黄蓉 (VIP 2) rides in on mount 1.
  standin->control(
      "room-seeds",
      {{"roomId", "1234"},
       {"seeds", QVariantList{roomSeed(1, 1, "0|3|0|0|0|0|2|0|0|0|0|0|0|0|1", 30004, U("黄蓉"))}}});
  QPointer<QWidget> banner;
  ASSERT_TRUE(pump([&] { return (banner = room->findChild<QWidget*>("carBanner")) != nullptr; }));
  EXPECT_EQ(banner->parentWidget(), room);
  ASSERT_TRUE(pump([&] { return banner.isNull(); }));  // risen, faded and gone

  // The viewer wins 5000 beans: the number shows, and the queue plays again once it is done.
  GiftEffectQueue* queue = GiftEffectQueue::sharedInstance();
  platform::setAnimationsInstant(false);  // the hold lasts as long as the animation runs
  standin->control("room-seeds",
                   {{"roomId", "1234"},
                    {"seeds", QVariantList{roomSeed(4, 2, "5000|1008|3", 10001, U("小鱼儿"))}}});
  QLabel* number = nullptr;
  ASSERT_TRUE(pump([&] { return (number = room->findChild<QLabel*>("lotteryNum")) != nullptr; }));
  EXPECT_EQ(number->text(), "+5000");
  EXPECT_FALSE(queue->giftCanPlay());
  EXPECT_TRUE(testsupport::runUntil([&] { return queue->giftCanPlay(); }, 15000));
  platform::setAnimationsInstant(true);
}

// A viewer of VIP 7 switches the gift effects off (the playing one stops, received gifts play
// none) and on again.
TEST_F(Program, GiftEffectSwitchForVipSeven) {
  // The record keeps no password, so no login at start-up replaces its VIP level.
  coretest::signInViewer(10001, {{"vip", 7}});
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(pump([] {  // the catalogue the gift lines need
    return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty();
  }));
  VideoFunctionView* effectSwitch = room->videoFunctionView();
  ASSERT_NE(effectSwitch, nullptr);
  EXPECT_EQ(effectSwitch->geometry().right() + 1, room->width() - 20);
  EXPECT_EQ(effectSwitch->y(), 50);
  room->showVideoFunctionView();
  GiftEffectQueue* queue = GiftEffectQueue::sharedInstance();
  const QVariantList gift{roomSeed(4, 0, U("1008|50|棒棒糖||30002"), 30002, U("阿紫"))};

  QTest::mouseClick(effectSwitch->giftAnimationBtn(), Qt::LeftButton);
  EXPECT_TRUE(effectSwitch->isCloseGiftAnimation());
  EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Toast).last().text,
            U("亲,你已屏蔽送礼效果"));
  const quint64 before = queue->lastToken();
  standin->control("room-seeds", {{"roomId", "1234"}, {"seeds", gift}});
  int ticks = 0;
  pump([&] { return ++ticks > 100; });  // two seconds of the room's clock
  EXPECT_EQ(queue->lastToken(), before);
  EXPECT_TRUE(queue->getGiftPlayList().isEmpty());

  QTest::mouseClick(effectSwitch->giftAnimationBtn(), Qt::LeftButton);
  EXPECT_FALSE(effectSwitch->isCloseGiftAnimation());
  EXPECT_EQ(state->messages.eventsOf(RecordingUserMessages::Kind::Toast).last().text,
            U("亲,你已开启送礼效果"));
  standin->control("room-seeds", {{"roomId", "1234"}, {"seeds", gift}});
  EXPECT_TRUE(pump([&] { return queue->lastToken() > before; }));
}

}  // namespace
