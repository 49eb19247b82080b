// Hostile texts in the live room: with the stand-in putting each text into the names and texts
// of its seeds (chat lines, whispers, gifts, fly screens, horns, the lottery banner, notices,
// entries) and of its replies (the audience, the user card), the chat panes show it as page
// text (no bold, no picture, no script link made of it) and every label shows it as typed
// (see HostileText.h for the label checks).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "HostileText.h"
#include "core/model/GlobalData.h"
#include "room/KAVChatPanes.h"
#include "room/RoomChatPanes.h"
#include "room/RoomTestSupport.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/KAVNamePopView.h"
#include "room/extras/RoomExtras.h"
#include "support/core/PageReady.h"

namespace {

using coretest::U;
using hostiletest::Hostile;

class HostileRoom : public apptest::ProgramSuite {
 protected:
  void TearDown() override {
    standin->control("hostile", {{"off", true}});
    ProgramSuite::TearDown();
  }
  // What the page made of the lines: pictures whose address is "x", script links, bold "x".
  static QVariantList madeOfMarkup(KAVChatPaneBase* pane) {
    return roomtest::eval(pane,
                          "(function(){"
                          "var pics=0;document.querySelectorAll('img').forEach(function(i){"
                          "if(i.getAttribute('src')==='x')pics++;});"
                          "var links=document.querySelectorAll('a[href^=\"javascript\"]').length;"
                          "var bold=0;document.querySelectorAll('b,strong').forEach(function(b){"
                          "if(b.textContent==='x')bold++;});"
                          "return [pics,links,bold];})()")
        .toList();
  }
};

TEST_F(HostileRoom, ChatLinesBannersAudienceAndCardShowTextsAsTyped) {
  coretest::signInViewer();
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  launch();
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  KAVChatPaneBase* pub = room->panes()->publicPane();
  KAVChatPaneBase* pri = room->panes()->privatePane();
  ASSERT_TRUE(coretest::pagesReady(
      {coretest::paneToLoad("the public pane", pub), coretest::paneToLoad("the private pane", pri)},
      [&] { clock.advance(20); }));
  QPushButton* audienceTab = nullptr;
  QPushButton* publicTab = nullptr;
  for (QPushButton* b : room->findChildren<QPushButton*>()) {
    if (b->text().startsWith(U("观众"))) audienceTab = b;
    if (b->text() == U("公聊")) publicTab = b;
  }
  ASSERT_NE(audienceTab, nullptr);
  ASSERT_NE(publicTab, nullptr);

  const QList<Hostile> all = hostiletest::texts();
  for (int k = 0; k < all.size(); ++k) {
    const Hostile& h = all[k];
    SCOPED_TRACE(h.what);
    standin->control("hostile", {{"index", k}});
    // One seed a call: the client takes a call's text up to 64 KB.
    for (const char* kind :
         {"public chat", "chat to the viewer", "whisper", "gift", "fly screen", "lottery win",
          "enter", "system text", "room notice", "site horn", "system lottery", "private message"})
      standin->control("room-seeds", {{"roomId", "1234"}, {"kinds", QStringList{U(kind)}}});
    standin->control("room-seeds",
                     {{"roomId", "1234"}, {"seeds", QStringList{hostiletest::markerSeed(k)}}});
    const QString mark = QString("mark%1").arg(k);
    ASSERT_TRUE(pump([&] { return roomtest::paneTexts(pub).join('\n').contains(mark); }));
    pump([] { return false; }, 500);
    const QString lines =
        roomtest::paneTexts(pub).join('\n') + '\n' + roomtest::paneTexts(pri).join('\n');
    if (!h.shown.isEmpty()) {
      EXPECT_TRUE(platform::oneLine(lines).contains(h.shown)) << lines.right(300).toStdString();
    }
    EXPECT_FALSE(lines.contains(U("(null)")));
    EXPECT_FALSE(lines.contains(U("<null>")));
    for (KAVChatPaneBase* pane : {pub, pri}) {
      EXPECT_EQ(madeOfMarkup(pane), (QVariantList{0, 0, 0}));
    }
    // The banners over the room (fly screen, horn, lottery, gifts) and the rest of its labels.
    hostiletest::expectLabelsShowItAsTyped(room, h);
    if (k == 0) testsupport::renderToPng(app->window(), "app/hostile_room.png");

    // The audience: names from the service's list.
    const int asked = int(standin->requests(1007).size());
    QTest::mouseClick(audienceTab, Qt::LeftButton);
    KAVAudienceViewController* audience = room->extras()->audience();
    ASSERT_TRUE(pump([&] {
      return int(standin->requests(1007).size()) > asked && !audience->rows().isEmpty();
    }));
    // The rows of the last text may still stand until this reply is in.
    pump([&] {
      return h.shown.isEmpty() || Value::isNumber(h.value) ||
             !hostiletest::labelsShowing(audience, h.shown).isEmpty();
    });
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(audience, h, "audience");
    QTest::mouseClick(publicTab, Qt::LeftButton);

    // The user card of a viewer.
    room->extras()->showPopView(QString(), 30001);
    ASSERT_TRUE(
        pump([&] { return room->extras()->dialogShown() && room->extras()->personCardView(); }));
    testsupport::processEvents(50);
    hostiletest::expectScreenShowsItAsTyped(room->extras()->personCardView(), h, "user card");
    room->extras()->closeDialogView();
    testsupport::processEvents();
  }
}

}  // namespace
