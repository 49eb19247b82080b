// Chat targets, private chat and whisper permissions, and sending typed lines.

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QUrl>

#include "InputTestSupport.h"
#include "core/model/GlobalData.h"
#include "platform/Label.h"
#include "platform/ListView.h"

namespace {

using coretest::U;
using inputtest::FakeRoom;
using Kind = RecordingUserMessages::Kind;

TEST(ChatTargets, TheListKeepsEverybodyTheHostAndMore) {
  const RoomChatTarget all{-1, U("所有人")}, host{20001, U("主播甜甜")}, more{-2, U("更多...")};
  const RoomChatTarget a{1, "a"}, b{2, "b"}, c{3, "c"};
  struct Case {
    QList<RoomChatTarget> before;
    RoomChatTarget added;
    QList<qint64> after;
  };
  const Case cases[] = {
      {{all, more}, a, {-1, 1, -2}},
      {{all, host, more}, a, {-1, 20001, 1, -2}},
      {{all, host, a, more}, b, {-1, 20001, 1, 2, -2}},
      {{all, host, a, b, more}, c, {-1, 20001, 2, 3, -2}},  // the first chosen leaves
      {{all, host, a, b, more}, a, {-1, 20001, 1, 2, -2}},  // already there: unchanged
      {{all, host, more}, host, {-1, 20001, -2}},
  };
  for (const Case& k : cases) {
    QList<qint64> ids;
    for (const RoomChatTarget& t : RoomChatInput::insertedInto(k.before, k.added)) ids << t.userId;
    EXPECT_EQ(ids, k.after) << k.added.userId;
  }
}

TEST(ChatTargets, WhoMayAddressOneUser) {
  struct Case {
    quint64 rich;
    int vip;
    bool may;
  };
  for (const Case& c : {Case{7, 1, false}, Case{8, 0, true}, Case{0, 2, true}, Case{0, 0, false},
                        Case{34, 9, true}, Case{7, 2, true}})
    EXPECT_EQ(RoomChatInput::mayAddressPrivately(c.rich, c.vip), c.may) << c.rich << "/" << c.vip;
}

TEST(HornPane, TheLatestFiveHornsOfTheEntryReply) {
  auto record = [](const char* name, const char* content, const char* kind, int fields = 8) {
    QStringList f{"0", "1", "2", "3", U(name), QUrl::toPercentEncoding(U(content)), "6", U(kind)};
    return QVariant(f.mid(0, fields).join("`#`"));
  };
  const QVariantList records{
      record("r0", "old", "0"),      record("r1", "old", "0"),         record("r2", "two", "2"),
      record("r3", "three`赞", "1"), record("r4", "<b>four</b>", "3"), record("r5", "five", "x"),
      record("r6", "six", "0", 7),
  };
  const QStringList lines = RoomChatInput::hornPaneLines(records);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].contains(U("r3")));
  EXPECT_TRUE(lines[0].contains(U("说：three")));
  EXPECT_TRUE(lines[0].contains("rodov_016_embarassed.png"));
  EXPECT_TRUE(lines[1].contains("&lt;b&gt;four"));
  EXPECT_FALSE(lines[1].contains("<b>"));
  EXPECT_TRUE(lines[2].contains(U("说：five")));
  EXPECT_TRUE(RoomChatInput::hornPaneLines({}).isEmpty());
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    widgettest::useBuildResources();
    coretest::signInViewer(roomtest::kViewer);
    room = roomtest::enterRoomState();
    room->richLevel = 8;
    input = std::make_unique<RoomChatInput>(&host);
  }
  QStringList toasts() {
    QStringList out;
    for (const auto& e : state.messages.events())
      if (e.kind == Kind::Toast || e.kind == Kind::CenterToast) out << e.text;
    return out;
  }
  QPushButton* box() { return input->facePanel()->btnPrivateBox(); }

  coretest::ScreenState state;
  ChatroomInfo* room = nullptr;
  FakeRoom host;
  std::unique_ptr<RoomChatInput> input;
};

TEST_F(Input, PrivateChatAndWhisperRefusals) {
  struct Case {
    bool whisper;
    qint64 user;
    quint64 rich;
    const char* toast;
  };
  const Case cases[] = {
      {false, roomtest::kViewer, 8, "不能对自己私聊"},
      {false, -1, 8, "不能对所有人私聊!"},
      {false, 555, 7, "衙役或VIP2以上才可以发私聊，加油升级吧!"},
      {true, roomtest::kViewer, 8, "不能对自己说悄悄话"},
      {true, -1, 8, "不能对所有人悄悄的说!"},
      {true, 555, 7, "衙役或VIP2以上才可以发悄悄话，加油升级吧!"},
  };
  for (const Case& c : cases) {
    state.messages.clear();
    room->richLevel = c.rich;
    room->vip = 1;
    const RoomChatTarget u{c.user, "u"};
    c.whisper ? input->didClickPrivateChatBtn(u) : input->onPrivateChatSelect(u);
    EXPECT_EQ(toasts(), QStringList{U(c.toast)}) << c.toast;
    EXPECT_EQ(host.current.userId, -1);
    EXPECT_TRUE(host.tabsOpened.isEmpty());
    EXPECT_FALSE(box()->isChecked());
  }
  // A guest is asked to log in, and "现在登录" opens the login screen.
  GlobalData::sharedInstance()->clearUserInfo();
  state.messages.clear();
  input->onPrivateChatSelect({555, "u"});
  ASSERT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  state.messages.tapAlertButton(0, 1);
  EXPECT_EQ(host.logins, 1);
}

TEST_F(Input, WhisperFollowsTheBoxTheViewerSees) {
  FacePanel* bar = input->facePanel();
  input->onPrivateChatSelect({555, U("阿狸")});
  EXPECT_EQ(host.current.userId, 555);
  EXPECT_EQ(host.tabsOpened, QList<int>{1});
  EXPECT_TRUE(box()->isChecked());
  EXPECT_EQ(bar->iTextfieldChat()->placeholderText(), U("对阿狸说"));
  EXPECT_FALSE(bar->ibtnFlyPing()->isEnabled());
  EXPECT_EQ(bar->flyPingImage(), "btn_hui_flyPing");
  EXPECT_FALSE(bar->cancelBtn()->isHidden());
  EXPECT_EQ(host.list.size(), 4);
  // Sending: the seed is a whisper exactly while the box is ticked.
  bar->iTextfieldChat()->setText("one");
  input->didClickSendChatText();
  box()->click();  // the box's own tap: the whisper check turns it off
  EXPECT_FALSE(box()->isChecked());
  bar->iTextfieldChat()->setText("two");
  input->didClickSendChatText();
  input->didClickPrivateChatBtn({556, U("小白")});
  EXPECT_EQ(bar->iTextfieldChat()->placeholderText(), U("悄悄对小白说"));
  bar->iTextfieldChat()->setText("three");
  input->didClickSendChatText();
  ASSERT_EQ(host.sent.size(), 3);
  EXPECT_TRUE(host.sent[0].whisper);
  EXPECT_FALSE(host.sent[1].whisper);
  EXPECT_TRUE(host.sent[2].whisper);
  EXPECT_EQ(host.sent[2].target, 556);
  EXPECT_TRUE(bar->iTextfieldChat()->text().isEmpty());

  // Cancel: everybody, public tab, box off, fly screen usable again.
  input->facePanelCancelBtnClicked();
  EXPECT_EQ(host.current.userId, -1);
  EXPECT_EQ(host.tab, 0);
  EXPECT_FALSE(box()->isChecked());
  EXPECT_TRUE(bar->cancelBtn()->isHidden());
  EXPECT_TRUE(bar->iTextfieldChat()->placeholderText().isEmpty());
  EXPECT_TRUE(bar->ibtnFlyPing()->isEnabled());
  EXPECT_EQ(bar->flyPingImage(), "btn_feiping_clicked");
  // The box refuses everybody, and a viewer without the level.
  state.messages.clear();
  box()->click();
  host.current = {555, U("阿狸")};
  room->richLevel = 0;
  room->vip = 1;
  input->privateBoxTapped();
  EXPECT_EQ(toasts(), QStringList({U("不能对所有人悄悄的说!"),
                                   U("衙役或VIP2以上才可以发悄悄话，加油升级吧!")}));
  EXPECT_FALSE(box()->isChecked());
}

TEST_F(Input, TargetPopover) {
  host.root.resize(375, 667);
  host.root.show();
  input->facePanel()->resize(375, 44);
  input->facePanel()->show();
  input->didClickChatUserList();
  ASSERT_TRUE(input->popover());
  EXPECT_EQ(input->popoverContentSize().height(), 30 * 3 + 40);
  EXPECT_EQ(input->popover()->height(), 130);
  EXPECT_EQ(input->popoverContentSize().width(), input->facePanel()->btnChat()->width() + 14);
  // A row per target with its name, no desktop scroll bar; a click on a row picks it.
  auto* list = input->popover()->findChild<platform::ListView*>("targetList");
  ASSERT_NE(list, nullptr);
  testsupport::processEvents();
  QStringList names;
  for (const platform::IndexPath& p : list->visibleRows())
    if (auto* name = list->cellForRow(p)->findChild<QLabel*>()) names << name->text();
  EXPECT_EQ(names, QStringList({U("所有人"), U("主播甜甜"), U("更多...")}));
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rectForRow({0, 1}).center());
  EXPECT_EQ(host.current.userId, roomtest::kHost);
  testsupport::processEvents();
  EXPECT_FALSE(input->popover());
  host.current = {-1, U("所有人")};
  input->didClickChatUserList();
  // "更多..." opens the audience and leaves the target.
  input->selectTargetRow(2);
  EXPECT_EQ(host.tabsOpened, QList<int>{2});
  EXPECT_EQ(host.current.userId, -1);
  testsupport::processEvents();
  EXPECT_FALSE(input->popover());
  input->didClickChatUserList();
  input->selectTargetRow(1);
  EXPECT_EQ(host.current.userId, roomtest::kHost);
  EXPECT_EQ(input->facePanel()->btnChat()->text(), U("主播甜甜"));
  box()->setChecked(true);
  input->didClickChatUserList();
  input->selectTargetRow(0);
  EXPECT_FALSE(box()->isChecked());
  // A row shows its name on one line.
  host.list[1].nickName = QString::fromUtf8("主播\n甜甜");
  input->didClickChatUserList();
  testsupport::processEvents();
  list = input->popover()->findChild<platform::ListView*>("targetList");
  EXPECT_EQ(list->cellForRow({0, 1})->findChild<QLabel*>()->text(), U("主播 甜甜"));
}


// The target button shows the name as typed, on one line, and cut with "…" to the button's
// width, whichever way the target was set: a user's private chat or a row of the pop-over.
TEST_F(Input, TheTargetButtonShowsTheNameOnOneLineWithinTheButton) {
  QPushButton* button = input->facePanel()->btnChat();
  const QChar ellipsis(0x2026);
  enum Fit { Whole, Cut, Either };  // Either: whether it fits depends on the font
  struct Case {
    const char* name;
    const char* drawn;  // the whole text drawn, or how the cut one begins
    Fit fit;
  };
  const Case cases[] = {
      {"阿狸", "阿狸", Whole},
      {"A&B", "A&B", Whole},
      {"A\nB", "A B", Whole},
      {"A\r\nB\u2028C", "A B C", Whole},
      {"名&字&A", "名&字", Either},
      {"用户30103", "用户", Cut},
      {"一个名字很长很长很长的用户", "一个", Cut},
  };
  for (const bool fromPopover : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromPopover ? " (pop-over)" : " (private chat)"));
      const RoomChatTarget user{555, U(c.name)};
      if (fromPopover) {
        host.list = {{-1, U("所有人")}, user, {-2, U("更多...")}};
        input->selectTargetRow(1);
      } else {
        input->facePanelCancelBtnClicked();
        input->onPrivateChatSelect(user);
      }
      ASSERT_EQ(host.current.userId, 555);
      // No "&" of the name marks a shortcut; the button draws the name on one line, whole or
      // its beginning and "…".
      EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
      const QString drawn = widgettest::drawnText(button);
      const QString line = platform::oneLine(U(c.name));
      if (c.fit == Whole) {
        EXPECT_EQ(drawn, U(c.drawn));
      } else if (c.fit == Cut) {
        EXPECT_TRUE(drawn.endsWith(ellipsis)) << drawn.toStdString();
      }
      EXPECT_TRUE(drawn.startsWith(U(c.drawn))) << drawn.toStdString();
      EXPECT_TRUE(drawn == line || (drawn.endsWith(ellipsis) && line.startsWith(drawn.chopped(1))))
          << drawn.toStdString();
      // Within the space the style draws the label in, in the font the style sheet gives.
      button->ensurePolished();
      QStyleOptionButton option;
      option.initFrom(button);
      const int room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
      EXPECT_GT(room, 0);
      EXPECT_LE(room, button->width());
      EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(drawn), room);
    }
  }
  // Back to everybody.
  input->facePanelCancelBtnClicked();
  EXPECT_EQ(button->text(), U("所有人"));
}

TEST_F(Input, SendingTypedLines) {
  QLineEdit* field = input->facePanel()->iTextfieldChat();
  for (const char* empty : {"", "   ", " \n "}) {
    field->setText(U(empty));
    input->didClickSendChatText();
  }
  EXPECT_EQ(toasts(), QStringList(3, U("聊天消息不能为空")));
  EXPECT_TRUE(host.sent.isEmpty());
  // To everybody from the private tab: back to the public tab.
  host.tab = 1;
  host.raised = true;
  field->setText(U("大家好`赞"));
  input->didClickSendChatText();
  ASSERT_EQ(host.sent.size(), 1);
  EXPECT_EQ(host.sent[0].text, U("大家好`赞"));
  EXPECT_EQ(host.sent[0].target, -1);
  EXPECT_EQ(host.tab, 0);
  EXPECT_EQ(host.lowered, 1);
  // A gagged viewer is refused before anything goes out.
  state.messages.clear();
  room->isShutup = true;
  field->setText("hello");
  input->didClickSendChatText();
  EXPECT_EQ(host.sent.size(), 1);
  EXPECT_EQ(toasts(), QStringList{U("您已被禁言")});
  EXPECT_TRUE(field->text().isEmpty());
  room->isShutup = false;
  // A guest: the login alert, the input lowered, the next keyboard kept down.
  GlobalData::sharedInstance()->clearUserInfo();
  host.raised = true;
  field->setText("hello");
  input->didClickSendChatText();
  EXPECT_EQ(state.messages.alertTitles(), QStringList{U("提示")});
  EXPECT_TRUE(host.lockAlertAction);
  EXPECT_FALSE(host.raised);
  EXPECT_EQ(host.sent.size(), 1);
  // Editing begins: the send button takes the gift button's place.
  input->setChatSomeControls(111);
  EXPECT_TRUE(input->facePanel()->ibtnSendGift()->isHidden());
  EXPECT_FALSE(input->facePanel()->ibtnSendChat()->isHidden());
}

}  // namespace
