// The fruit room's chat bar, audience list and user card against the stand-in and its room
// message server, with a second participant in the room: the seed the bar sends, whisper
// rules, audience paging and its refresh, and the card's actions each on its own user.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "FruitRoomFixture.h"
#include "core/model/GlobalData.h"
#include "fruit/Notifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WebView.h"
#include "room/KAVChatPanes.h"
#include "core/widgets/RefreshControl.h"
#include "room/RoomTestSupport.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"
#include "room/input/RoomChatInput.h"
#include "support/core/RoomParticipant.h"

using namespace fruittest;

namespace {

constexpr qint64 kViewer = 10001;

QString decoded(const QVariantMap& seed) {
  return QUrl::fromPercentEncoding(seed.value("msg").toString().toUtf8());
}

class FruitSocial : public FruitRoom {
 protected:
  void SetUp() override {
    FruitRoom::SetUp();
    standin->control("room-lively", {{"on", false}});
  }
  void openReady() {
    pin({{"status", 4}, {"remaining", 20}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    ASSERT_TRUE(panesReady());
    settle();
  }
  bool pump(const std::function<bool()>& done) {
    return testsupport::runUntil(
        [&] {
          clock.advance(100);
          other.poll();
          return done();
        },
        15000);
  }
  FacePanel* bar() { return fruit->chatInput()->facePanel(); }
  void typeAndSend(const QString& text) {
    QTest::mouseClick(bar()->iTextfieldChat(), Qt::LeftButton);
    bar()->iTextfieldChat()->setFocus();
    testsupport::processEvents();
    bar()->iTextfieldChat()->insert(text);  // typed (key clicks carry ASCII only)
    QTest::mouseClick(bar()->ibtnSendChat(), Qt::LeftButton);
    testsupport::processEvents();
  }
  QVariantList audienceAsks() { return standin->requests(1007); }
  int beginOf(const QVariant& request) {
    return Value::intValue(coretest::Standin::dataOf(request).value("begin"));
  }
  coretest::RoomParticipant other;
};

TEST_F(FruitSocial, TheBarSendsTheSeedAnotherUserGetsAndWhisperFollowsThePermission) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  ASSERT_TRUE(pump([&] {
    return ChatService::existingInstance() && ChatService::existingInstance()->isChatConnect();
  }));
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  ASSERT_TRUE(other.connect(room->messageFmsUrl + "/" + kRoom, "30005", kRoom, "9002"));
  // Typing opens the bar: the chat covers the game and the send button replaces the gift box.
  QTest::mouseClick(bar()->iTextfieldChat(), Qt::LeftButton);
  bar()->iTextfieldChat()->setFocus();
  testsupport::processEvents();
  EXPECT_TRUE(fruit->barOpen());
  EXPECT_TRUE(bar()->ibtnSendChat()->isVisible());
  EXPECT_FALSE(bar()->ibtnSendGift()->isVisible());
  EXPECT_LT(fruit->tabContent()->y(), fruit->betView()->y());

  typeAndSend(U("第一句"));
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("第一句")).isEmpty(); }));
  const QVariantMap first = other.seedsWith(U("第一句")).first();
  QStringList keys = first.keys();
  keys.sort();
  EXPECT_EQ(keys, QStringList(
                      {"act", "code", "fi", "fn", "info", "msg", "ti", "timestamp", "tn", "type"}));
  EXPECT_EQ(first.value("type").toInt(), 2);
  EXPECT_EQ(first.value("act").toInt(), 0);
  EXPECT_EQ(first.value("code").toInt(), 0);
  EXPECT_EQ(first.value("fi").toLongLong(), kViewer);
  EXPECT_EQ(first.value("fn").toString(), U("小鱼儿"));
  EXPECT_EQ(first.value("ti").toLongLong(), -1);
  EXPECT_EQ(first.value("tn").toString(), U("所有人"));
  EXPECT_EQ(first.value("info").toString(), "");
  // The first message of the visit carries the signature, the second does not.
  EXPECT_TRUE(decoded(first).startsWith(U("第一句 (来自望岚秀场iPhone版：")))
      << qPrintable(decoded(first));
  EXPECT_TRUE(bar()->iTextfieldChat()->text().isEmpty());
  typeAndSend(U("第二句"));
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("第二句")).isEmpty(); }));
  EXPECT_EQ(decoded(other.seedsWith(U("第二句")).first()), U("第二句"));
  // The server's echo is the viewer's own line.
  ASSERT_TRUE(pump([&] {
    clock.runPending();
    return roomtest::paneTexts(fruit->publicPane()).contains(U("你说：第二句"));
  }));

  // A whisper from a card, allowed to a viewer above rich level 7.
  room->richLevel = 9;
  fruit->extras()->tabSelectedForUser(UserInfo::make(30001, U("星河")), 15);
  EXPECT_EQ(fruit->currentTabIndex(), 1);
  typeAndSend(U("悄悄话"));
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("悄悄话")).isEmpty(); }));
  QVariantMap seed = other.seedsWith(U("悄悄话")).first();
  EXPECT_EQ(seed.value("type").toInt(), 3);
  EXPECT_EQ(seed.value("act").toInt(), 0);
  EXPECT_EQ(seed.value("ti").toLongLong(), 30001);

  // Back to everybody; a viewer without the rank is refused the whisper and stays public.
  QTest::mouseClick(bar()->cancelBtn(), Qt::LeftButton);
  room->richLevel = 3;
  room->vip = 1;
  fruit->extras()->tabSelectedForUser(UserInfo::make(30002, U("阿紫")), 15);
  EXPECT_TRUE(
      state.messages.centerToastTexts().contains(U("衙役或VIP2以上才可以发悄悄话，加油升级吧!")));
  typeAndSend(U("没有悄悄"));
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("没有悄悄")).isEmpty(); }));
  seed = other.seedsWith(U("没有悄悄")).first();
  EXPECT_EQ(seed.value("type").toInt(), 2);
  EXPECT_EQ(seed.value("ti").toLongLong(), -1);

  // Public chat to a user: type 2, act 1; to oneself: refused, nothing sent.
  fruit->extras()->tabSelectedForUser(UserInfo::make(30003, U("木木")), 0);
  EXPECT_EQ(fruit->currentTabIndex(), 0);
  typeAndSend(U("对木木"));
  ASSERT_TRUE(pump([&] { return !other.seedsWith(U("对木木")).isEmpty(); }));
  seed = other.seedsWith(U("对木木")).first();
  EXPECT_EQ(seed.value("type").toInt(), 2);
  EXPECT_EQ(seed.value("act").toInt(), 1);
  EXPECT_EQ(seed.value("ti").toLongLong(), 30003);
  fruit->extras()->tabSelectedForUser(UserInfo::make(qint32(kViewer), U("小鱼儿")), 0);
  const int received = other.count();
  typeAndSend(U("自言自语"));
  EXPECT_TRUE(state.messages.centerToastTexts().contains(U("不能对自己说话")));
  settle();
  other.poll();
  EXPECT_TRUE(other.seedsWith(U("自言自语")).isEmpty());
  EXPECT_EQ(other.count(), received);
  // Empty text stays unsent.
  typeAndSend("   ");
  EXPECT_TRUE(state.messages.centerToastTexts().contains(U("聊天消息不能为空")));
}

// The card's private chat: the user becomes the target with its placeholder and the private tab
// shows, whatever the rank; the rank only decides the private box, and a refusal speaks of
// whispering as the bar's own box does.
TEST_F(FruitSocial, TheCardsPrivateChatTargetsTheUserAndChecksTheWhisperRank) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  // The room's host is a chat target from the start.
  ASSERT_GE(fruit->listUser().size(), 3);
  EXPECT_EQ(fruit->listUser()[1].userId, 9002);
  EXPECT_EQ(fruit->listUser()[1].nickName, U("云游商人"));
  struct Case {
    const char* what;
    quint64 richLevel;
    int vip;
    UserInfo user;
    QString toast;  // "" for none
    bool boxChecked;
  };
  const Case cases[] = {
      {"rich", 9, 0, UserInfo::make(30001, U("星河")), "", true},
      {"vip 2", 0, 2, UserInfo::make(30002, U("阿紫")), "", true},
      {"no rank", 3, 1, UserInfo::make(30003, U("木木")),
       U("衙役或VIP2以上才可以发悄悄话，加油升级吧!"), false},
      {"everybody", 9, 0, UserInfo::make(-1, U("所有人")), U("不能对所有人悄悄的说!"), false},
  };
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::mouseClick(bar()->cancelBtn(), Qt::LeftButton);
    fruit->didRoomClickTabButtonAction(0);
    room->richLevel = c.richLevel;
    room->vip = c.vip;
    const int toasts = int(state.messages.centerToastTexts().size());
    fruit->extras()->tabSelectedForUser(c.user, 1);
    EXPECT_EQ(fruit->currentTabIndex(), 1);
    EXPECT_EQ(fruit->currentUserInfo().userId, c.user.userId);
    EXPECT_EQ(bar()->iTextfieldChat()->placeholderText(), U("对%1说").arg(c.user.nickName));
    EXPECT_EQ(bar()->btnPrivateBox()->isChecked(), c.boxChecked);
    const QStringList shown = state.messages.centerToastTexts().mid(toasts);
    EXPECT_EQ(shown, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    bool listed = false;
    for (const RoomChatTarget& t : fruit->listUser()) listed = listed || t.userId == c.user.userId;
    EXPECT_TRUE(listed);
  }
}

TEST_F(FruitSocial, AudiencePagesByBeginAndRefreshesEvery30sOnlyWhileShown) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  ASSERT_TRUE(testsupport::runUntil([&] { return audienceAsks().size() == 1; }, 10000));
  KAVAudienceViewController* list = fruit->audiencePane();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
  // The first tick came at the opening, before the tab showed: it loaded nothing.
  clock.advance(30000);
  settle();
  EXPECT_EQ(audienceAsks().size(), 1);
  QTest::mousePress(fruit->tabButton(2), Qt::LeftButton);
  QTest::mouseRelease(fruit->tabButton(2), Qt::LeftButton);
  EXPECT_EQ(fruit->currentTabIndex(), 2);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(bar()->isVisible());
  // The merchant's header opens the exchange panel.
  auto* box = list->headerView()->findChild<QPushButton*>("btnBox");
  ASSERT_TRUE(box);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(fruit->fruitPanel()->isShow);
  fruit->hideExchangePanel();
  // Later pages by their index, 30 a page of 70.
  list->refreshFooter()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 60; }, 10000));
  list->refreshFooter()->pull();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 70; }, 10000));
  // Under the merchant, cells for the rows in view only; the last row reached by reusing them.
  platform::ListView* table = list->tableViewAudience();
  const int fits = table->viewport()->height() / AudienceCell::kHeight + 2;
  EXPECT_LE(table->findChildren<AudienceCell*>().size(), fits);
  EXPECT_GE(table->y(), list->headerView()->geometry().bottom());
  AudienceCell* last = list->cellAt(69);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->lblNickName->text(), list->rows()[69].nickName);
  EXPECT_LE(table->findChildren<AudienceCell*>().size(), fits);
  EXPECT_TRUE(list->headerView()->isVisible());
  QList<int> begins;
  for (const QVariant& r : audienceAsks()) begins << beginOf(r);
  EXPECT_EQ(begins, QList<int>({0, 1, 2}));
  // While shown, each 30 s reloads page 0 (the rows start again).
  clock.advance(30000);
  ASSERT_TRUE(testsupport::runUntil([&] { return audienceAsks().size() == 4; }, 10000));
  EXPECT_EQ(beginOf(audienceAsks().last()), 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
  // A seal seed updates its row; one for a user not listed changes nothing.
  const qint64 second = list->rows()[2].userId;
  fruit->recvSeed(QString::fromUtf8(Value::toJson(QVariantMap{{"code", 26},
                                                              {"fi", 9002},
                                                              {"fn", U("云游商人")},
                                                              {"ti", second},
                                                              {"tn", "x"},
                                                              {"msg", "4003"}})));
  EXPECT_EQ(list->rows()[2].seal, 4003);
  fruit->recvSeed(QString::fromUtf8(Value::toJson(
      QVariantMap{{"code", 26}, {"fi", 9002}, {"ti", 99999}, {"tn", "x"}, {"msg", "4004"}})));
  for (const UserInfo& u : list->rows()) EXPECT_NE(u.seal, 4004);
  // Back to the public chat: the ticks stop reloading.
  QTest::mousePress(fruit->tabButton(0), Qt::LeftButton);
  QTest::mouseRelease(fruit->tabButton(0), Qt::LeftButton);
  clock.advance(60000);
  settle();
  EXPECT_EQ(audienceAsks().size(), 4);
  // Leaving stops the timer for good.
  QTest::mousePress(fruit->tabButton(2), Qt::LeftButton);
  fruit->didCloseRoom();
  clock.advance(60000);
  settle();
  EXPECT_EQ(audienceAsks().size(), 4);
}

// Each card action on the user the card was opened for, after a card for another user.
TEST_F(FruitSocial, CardActionsEachOnTheirOwnUser) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  KAVAudienceViewController* list = fruit->audiencePane();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
  fruit->didRoomClickTabButtonAction(2);
  struct Row {
    const char* what;
    int tag;  // the card's second-page button; 0 the card's own chat button
    int acid;
    QString toast;
    int tab;
    bool reloads;
  } rows[] = {
      {"gag", 105, 2186, U("禁言成功"), 2, false}, {"kick", 106, 2187, U("踢人成功"), 2, true},
      {"public chat", 0, 0, "", 0, false},         {"private chat", 103, 0, "", 1, false},
      {"whisper", 104, 0, "", 1, false},
  };
  int row = 3;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fruit->didRoomClickTabButtonAction(2);
    const UserInfo decoy = list->rows()[row], target = list->rows()[row + 1];
    list->didSelectRow(row);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
          return fruit->extras()->personCardInfo() &&
                 fruit->extras()->personCardInfo()->userId == decoy.userId;
        },
        10000));
    fruit->extras()->closeNamePOPView();
    // The card from the audience list comes without its gift button.
    list->didSelectRow(row + 1);
    row += 2;
    ASSERT_TRUE(fruit->extras()->personCardView());
    EXPECT_TRUE(
        fruit->extras()->personCardView()->secondPageView()->buttonWithTag(102)->isHidden());
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
          return fruit->extras()->personCardInfo() &&
                 fruit->extras()->personCardInfo()->userId == target.userId;
        },
        10000));
    const int asksBefore = int(audienceAsks().size());
    const int sentBefore = r.acid ? int(standin->requests(r.acid).size()) : 0;
    KAVNamePopView* card = fruit->extras()->personCardView();
    if (r.tag)
      card->secondPageView()->buttonWithTag(r.tag)->click();
    else
      card->findChild<QPushButton*>("btnSendChat")->click();
    EXPECT_FALSE(fruit->extras()->dialogShown());
    EXPECT_EQ(fruit->currentTabIndex(), r.tab);
    if (r.acid) {
      ASSERT_TRUE(testsupport::runUntil(
          [&] { return int(standin->requests(r.acid).size()) == sentBefore + 1; }, 10000));
      const QVariantMap data = coretest::Standin::dataOf(standin->requests(r.acid).last());
      EXPECT_EQ(Value::longLongValue(data.value("toUserId")), target.userId);
      EXPECT_EQ(data.value("roomId").toString(), kRoom);
      ASSERT_TRUE(testsupport::runUntil(
          [&] { return state.messages.toastTexts().contains(r.toast); }, 10000));
    } else {
      EXPECT_EQ(fruit->currentUserInfo().userId, target.userId);
      EXPECT_EQ(bar()->btnPrivateBox()->isChecked(), r.tab == 1);
    }
    settle();
    EXPECT_EQ(int(audienceAsks().size()) > asksBefore, r.reloads);
  }
}

// The public pane's links open cards without the gift button; after the private tab the
// private pane's open it with the button, whose tap only closes the card.
TEST_F(FruitSocial, CardLayoutFollowsWhereItWasOpened) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  auto link = [](const QString& text) {
    return QUrl("file:///pane/" + QString::fromLatin1(QUrl::toPercentEncoding(text)));
  };
  fruit->publicPane()->handleLink(link(U("kavuno_seed:星河|30001")));
  ASSERT_TRUE(fruit->extras()->personCardView());
  EXPECT_EQ(fruit->isLoadSendGift(), 1);
  EXPECT_TRUE(fruit->extras()->personCardView()->secondPageView()->buttonWithTag(102)->isHidden());
  fruit->extras()->closeNamePOPView();
  fruit->didRoomClickTabButtonAction(1);
  EXPECT_EQ(fruit->isLoadSendGift(), 0);
  fruit->privatePane()->handleLink(link(U("kavuno_seed:阿紫|30002")));
  ASSERT_TRUE(fruit->extras()->personCardView());
  KAVPDetailSecondPageView* page = fruit->extras()->personCardView()->secondPageView();
  EXPECT_FALSE(page->buttonWithTag(102)->isHidden());
  page->buttonWithTag(102)->click();
  EXPECT_FALSE(fruit->extras()->dialogShown());
  EXPECT_EQ(fruit->currentTabIndex(), 1);
  // The viewer's own name and links without a user do nothing; the recharge link opens the
  // recharge entry; the login link does nothing in the fruit room.
  fruit->publicPane()->handleLink(link(U("kavuno_seed:小鱼儿|10001")));
  fruit->publicPane()->handleLink(link(U("kavuno_seed:x|0")));
  fruit->publicPane()->handleLink(link(U("kavuno_login:x")));
  EXPECT_FALSE(fruit->extras()->dialogShown());
  EXPECT_EQ(fruit->presentedViewController(), nullptr);
}

// Replies of the audience and the card that are not what they should be: a clear end, no crash.
TEST_F(FruitSocial, BadRepliesOfTheAudienceAndTheCardEndCleanly) {
  struct Case {
    const char* what;
    QVariantMap fault;
  } cases[] = {
      {"not JSON", {{"nonJson", true}}},
      {"wrong types",
       {{"body",
         "{\"code\":200,\"userTotal\":\"x\",\"data\":{\"infoList\":7,"
         "\"userId\":[],\"nickName\":{}}}"}}},
      {"no data", {{"body", "{\"code\":200}"}}},
      {"huge",
       {{"body", "{\"code\":200,\"data\":{\"infoList\":[],\"nickName\":\"" +
                     QString(2 * 1024 * 1024, 'x') + "\"}}"}}},
      {"server error", {{"status", 500}}},
      {"dropped", {{"drop", true}}},
  };
  ASSERT_NO_FATAL_FAILURE(openReady());
  KAVAudienceViewController* list = fruit->audiencePane();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
  fruit->didRoomClickTabButtonAction(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int acid : {1007, 2185}) {
      QVariantMap f = c.fault;
      f["acid"] = acid;
      f["times"] = 1;
      standin->fault(f);
    }
    const int asks = int(audienceAsks().size());
    list->loadDataWithFirstPage();
    ASSERT_TRUE(testsupport::runUntil([&] { return int(audienceAsks().size()) > asks; }, 10000));
    fruit->showPopView("x", 30001);
    settle();
    settle();
    EXPECT_TRUE(fruit.data());
    fruit->extras()->closeDialogView();
    standin->control("clear-faults", {});
  }
  // Still working after all that.
  list->loadDataWithFirstPage();
  ASSERT_TRUE(testsupport::runUntil([&] { return list->rows().size() == 30; }, 10000));
}

// The mount purchase from a card: the session goes in the query, as the mall reads it (the
// stand-in mall, like the real one, looks nowhere else).
TEST_F(FruitSocial, TheMountPurchaseSendsTheSessionInTheQuery) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  standin->control("mount-buy", {{"result", 1}, {"msg", "OK"}});
  fruit->showPopView(U("星河"), 30001);
  ASSERT_TRUE(
      testsupport::runUntil([&] { return bool(fruit->extras()->personCardInfo()); }, 10000));
  const int before = int(standin->requests().size());
  fruit->extras()->requestBuyZuoQi();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return state.messages.toastTexts().contains(U("购买成功")); }, 10000));
  QVariantMap mall;
  const QVariantList all = standin->requests();
  for (int i = before; i < all.size(); ++i)
    if (all[i].toMap().value("acid") == "mall") mall = all[i].toMap();
  ASSERT_FALSE(mall.isEmpty());
  EXPECT_TRUE(mall.value("path").toString().endsWith("&sessionId=SESSION-VIEWER01"))
      << mall.value("path").toString().toStdString();
  EXPECT_TRUE(mall.value("headers").toMap().value("sessionId").toString().isEmpty());
}

// Esc in the chat field with text in it closes the open bar and keeps the text, pressed or held
// down (its repeats do nothing more); the next Esc leaves the room.
TEST_F(FruitSocial, EscInTheChatFieldKeepsTheTextBeforeLeaving) {
  ASSERT_NO_FATAL_FAILURE(openReady());
  QLineEdit* field = bar()->iTextfieldChat();
  QApplication::setActiveWindow(window.get());
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "pressed");
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    testsupport::processEvents();
    if (field->text().isEmpty()) field->insert(U("没发的话"));
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(fruit->barOpen());
    if (held) {
      QTest::keyPress(field, Qt::Key_Escape);
      for (int i = 0; i < 8; ++i) {
        clock.advance(100);
        testsupport::processEvents();
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::simulateEvent(to, false, Qt::Key_Escape, {}, QString(), true);
        QTest::simulateEvent(to, true, Qt::Key_Escape, {}, QString(), true);
      }
      QTest::keyRelease(window.get(), Qt::Key_Escape);
    } else {
      QTest::keyClick(field, Qt::Key_Escape);
    }
    testsupport::processEvents();
    ASSERT_TRUE(fruit && !fruit->isViewFinishing()) << "the room was left";
    EXPECT_EQ(field->text(), U("没发的话"));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(fruit->barOpen());
  }
  QTest::keyClick(window.get(), Qt::Key_Escape);
  testsupport::processEvents();
  EXPECT_TRUE(!fruit || fruit->isViewFinishing());
}

}  // namespace
