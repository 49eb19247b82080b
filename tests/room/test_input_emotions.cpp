// Emotion codes in horn text, the emotion picker's geometry and hit testing.

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "InputTestSupport.h"
#include "platform/DeviceProfile.h"
#include "room/input/EmotionText.h"
#include "room/input/FacePanel.h"

namespace {

using coretest::U;
using EmotionText::Piece;

// A plain-text piece: the given text with an empty emotion part.
Piece text(const char* s) { return {U(s), {}}; }
// An emotion piece: the name is stored with its leading backtick next to the icon file, and `rest`
// is the text that follows the name up to the next backtick.
Piece emo(const char* name, const char* icon, const char* rest) {
  return {U(rest), {QString('`') + U(name), U(icon)}};
}

// Every backtick starts a new piece. A known name right after it becomes an emotion, and whatever
// follows is kept as its rest. An unknown name stays as plain text with its backtick. Matching is
// case sensitive ("V5" matches, "v5" does not), and a partial name such as "肿么" does not match
// "肿么了".
TEST(EmotionText, ConvertContentCutsAtEveryBacktick) {
  struct Case {
    const char* content;
    QList<Piece> after;  // the pieces after the sender's label
  };
  const Case cases[] = {
      {"hello there", {text("hello there")}},
      {"`汗", {text(""), emo("汗", "rodov_010_cry.png", "")}},
      {"a``b", {text("a"), text("`"), text("`b")}},
      {"`汗汗", {text(""), emo("汗", "rodov_010_cry.png", "汗")}},
      {"`V5!", {text(""), emo("V5", "rodov_029_hamburger.png", "!")}},
      {"`v5!", {text(""), text("`v5!")}},
      {"`肿么了吗", {text(""), emo("肿么了", "rodov_046_applause.png", "吗")}},
      {"`肿么", {text(""), text("`肿么")}},
      {"hi`赞ok`foo", {text("hi"), emo("赞", "rodov_016_embarassed.png", "ok"), text("`foo")}},
      {"`困惑`愁人",
       {text(""), emo("困惑", "rodov_032_applause.png", ""),
        emo("愁人", "rodov_045_applause.png", "")}},
      {"end`", {text("end"), text("`")}},
  };
  // convertContent always puts the sender's label first as a plain piece, so each expectation
  // starts with it.
  for (const Case& c : cases) {
    QList<Piece> expected{text("小鱼儿:")};
    expected += c.after;
    EXPECT_EQ(EmotionText::convertContent(U("小鱼儿:"), U(c.content)), expected) << c.content;
  }
}

// The three tables hold 46 names between them, and each table has exactly one picture per name.
TEST(EmotionText, TheRoomsOneTable) {
  EXPECT_EQ(
      EmotionText::names(1).size() + EmotionText::names(2).size() + EmotionText::names(3).size(),
      46);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(EmotionText::names(n).size(), EmotionText::pictures(n).size());
  // The same lists as the chat lines use, index for index.
  EXPECT_EQ(EmotionText::names(2), NewSeedUtil::sharedInstance()->doubleEmotionNames());
  EXPECT_EQ(EmotionText::pictures(2).value(27), U("rodov_032_applause.png"));  // no 031
  // faceList flattens the tables into backtick-prefixed name and icon pairs, from "`汗" to "`肿么了".
  const auto faces = EmotionText::faceList();
  ASSERT_EQ(faces.size(), 46);
  EXPECT_EQ(faces.first(), qMakePair(U("`汗"), U("rodov_010_cry.png")));
  EXPECT_EQ(faces.last(), qMakePair(U("`肿么了"), U("rodov_046_applause.png")));
  // findObject returns the name's index in the list, or -1 when the name is absent; "赞" sits at
  // index 1.
  EXPECT_EQ(EmotionText::findObject(U("赞"), EmotionText::names(1)), 1);
  EXPECT_EQ(EmotionText::findObject(U("x"), EmotionText::names(1)), -1);
}

// A list of n entries named "e0", "e1", ...
QList<FaceView::Entry> entries(int n) {
  QList<FaceView::Entry> out;
  for (int i = 0; i < n; ++i) out.append({QString("e%1").arg(i), "rodov_010_cry.png"});
  return out;
}

// Each test installs its own screen through DeviceProfile, and TearDown resets it so no profile
// leaks into later tests.
class Picker : public ::testing::Test {
 protected:
  void SetUp() override { widgettest::useBuildResources(); }
  void screen(int w, int h) {
    platform::DeviceProfile p;
    p.screenSize = QSize(w, h);
    platform::DeviceProfile::setCurrent(p);
  }
  void TearDown() override { platform::DeviceProfile::resetCurrent(); }
  // Press and move report the left button as held. A release reports no buttons, because the
  // button has just gone up.
  static void press(QWidget* w, QEvent::Type type, QPointF at) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
};

// cellRect takes page, row and column. On a 375-wide phone, cellRect(2, 1, 5) is at x = 14 + 5·62
// + 2·375 = 1074, y = 50. Rows sit 45 apart and cells are 40 square. The view is as wide as three
// screens, one per page.
TEST_F(Picker, GeometryOfThePhones) {
  struct Case {
    int w, h;
    bool pad;
    int faceWidth, firstX;
  };
  for (const Case& c : {Case{375, 667, false, 62, 14}, Case{320, 568, false, 53, 8},
                        Case{414, 736, false, 69, 14}, Case{768, 1024, true, 128, 8}}) {
    platform::DeviceProfile p;
    p.screenSize = QSize(c.w, c.h);
    p.idiom = c.pad ? platform::DeviceIdiom::Pad : platform::DeviceIdiom::Phone;
    platform::DeviceProfile::setCurrent(p);
    FaceView view(entries(25));
    EXPECT_EQ(view.faceWidth(), c.faceWidth) << c.w;
    EXPECT_EQ(view.cellRect(0, 0, 0), QRect(c.firstX, 5, 40, 40)) << c.w;
    EXPECT_EQ(view.cellRect(2, 1, 5), QRect(c.firstX + 5 * c.faceWidth + 2 * c.w, 50, 40, 40));
    EXPECT_EQ(view.size(), QSize(3 * c.w, 90));
  }
}

// 25 entries at 12 a page fill pages of 12, 12 and 1.
TEST_F(Picker, PagesAndHits) {
  screen(375, 667);
  QStringList chosen;
  FacePage page(entries(25), [&](const QString& name) { chosen << name; });
  FaceView* view = page.faceView();
  ASSERT_EQ(view->pageNumber(), 3);
  EXPECT_EQ(view->items()[0].size(), 12);
  EXPECT_EQ(view->items()[1].size(), 12);
  EXPECT_EQ(view->items()[2].size(), 1);
  EXPECT_EQ(page.size(), QSize(375, 112));
  struct Hit {
    double x, y;
    const char* name;
  };
  // The hit areas are wider than the 40-point cells: y 55 is already row 1 while 54.9 is still row
  // 0, and (5, 5) still hits e0. Points past the entries of the last page hit nothing and return
  // "".
  const Hit hits[] = {
      {20, 20, "e0"},        {10 + 62 * 5 + 1, 20, "e5"},
      {20, 55, "e6"},        {20, 54.9, "e0"},
      {20, 89, "e6"},        {375 + 20, 60, "e18"},
      {750 + 20, 20, "e24"}, {750 + 100, 20, ""},
      {750 + 20, 60, ""},    {5, 5, "e0"},
  };
  for (const Hit& h : hits) EXPECT_EQ(view->faceTouch({h.x, h.y}), U(h.name)) << h.x << "," << h.y;

  // The choice follows the finger and is handed over when it lifts.
  press(view, QEvent::MouseButtonPress, {20, 20});
  // Moving to column 2 of row 1 selects e8, but nothing is handed over until the release.
  press(view, QEvent::MouseMove, {20 + 62 * 2, 60});
  EXPECT_TRUE(chosen.isEmpty());
  press(view, QEvent::MouseButtonRelease, {20 + 62 * 2, 60});
  press(view, QEvent::MouseButtonPress, {750 + 300, 60});
  press(view, QEvent::MouseButtonRelease, {750 + 300, 60});
  // A release over an empty cell still hands over a choice, the empty name.
  EXPECT_EQ(chosen, QStringList({"e8", ""}));
  // An offset of 760 divided by the width of 375 gives page 2.
  page.scrollViewDidScroll(375 * 2 + 10);
  EXPECT_EQ(page.currentPage(), 2);
}

// The real input lists all 46 emotions. Column 1 of page 0 is "赞", the second entry.
TEST_F(Picker, ChosenNamesAppendToTheField) {
  screen(375, 667);
  coretest::ScreenState state;
  inputtest::FakeRoom room;
  RoomChatInput input(&room);
  FaceView* view = input.facePanel()->facePage()->faceView();
  EXPECT_EQ(view->pageNumber(), 4);  // 46 emotions, 12 a page
  input.facePanel()->iTextfieldChat()->setText(U("你好"));
  press(view, QEvent::MouseButtonPress, {20 + 62, 20});
  press(view, QEvent::MouseButtonRelease, {20 + 62, 20});
  // A miss hands over "", which adds nothing.
  press(view, QEvent::MouseButtonPress, {375 * 3 + 300, 60});
  press(view, QEvent::MouseButtonRelease, {375 * 3 + 300, 60});
  EXPECT_EQ(input.facePanel()->iTextfieldChat()->text(), U("你好`赞"));
  // The horn composer's own picker feeds the horn field.
  FaceView* hornView = input.hornFacelPanel()->facePage()->faceView();
  // Row 1, column 0 is the seventh emotion, "惊讶".
  press(hornView, QEvent::MouseButtonPress, {20, 60});
  press(hornView, QEvent::MouseButtonRelease, {20, 60});
  EXPECT_EQ(input.hornFacelPanel()->hornTextField()->text(), U("`惊讶"));
}

}  // namespace
