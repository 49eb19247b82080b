// What the extras look like, with the stand-in's data (build/test-output/room/extras_*.png):
// the audience list, the user card's two pages, the seal panel, the guard bar and its buy
// dialog, and the room menu.

#include <QPainter>

#include "test_extras_support.h"

namespace {

using namespace extrastest;

class Look : public ExtrasSuite {
 protected:
  // Lets the pictures the views asked for arrive.
  void settle() {
    testsupport::runUntil([] { return false; }, 700);
  }
  // The dialog's content on a dark room background, as the viewer sees it.
  void renderDialog(QWidget* content, const QString& file) {
    QImage shot(375, 667, QImage::Format_ARGB32);
    shot.fill(QColor(0x1f, 0x1b, 0x2e));
    QPainter p(&shot);
    p.fillRect(shot.rect(), QColor(0, 0, 0, 100));
    const QImage c = content->grab().toImage();
    p.drawImage((375 - c.width()) / 2, (667 - c.height()) / 2, c);
    p.end();
    shot.save(testsupport::outputPath(file), "PNG");
  }
};

TEST_F(Look, AudienceList) {
  KAVAudienceViewController* a = extras->audience();
  a->setGeometry(0, 0, 375, 667);
  a->show();
  a->loadViewIfNeeded();
  ASSERT_TRUE(waitFor([&] { return a->rows().size() == 30; }));
  settle();
  const QImage shot = testsupport::renderToPng(a, "room/extras_audience.png");
  EXPECT_EQ(shot.size(), QSize(375, 667));
}

TEST_F(Look, CardBothPages) {
  extras->showPopView("", 30009);
  ASSERT_TRUE(waitFor([&] { return extras->dialogShown(); }));
  settle();
  KAVNamePopView* card = extras->personCardView();
  renderDialog(card, "room/extras_card_badges.png");
  card->showPage(1);
  renderDialog(card, "room/extras_card_actions.png");
  extras->tabSelectedForUser(UserInfo::make(30001, U("星河")), 5);
  settle();
  renderDialog(extras->sealPanel(), "room/extras_seal_panel.png");
  extras->sealPanel()->didClickButtonAction(1);
  renderDialog(extras->sealPanel(), "room/extras_seal_panel_premium.png");
}

TEST_F(Look, GuardBarAndBuyDialogAndMenu) {
  standin->fault({{"acid", 2110},
                  {"times", 1},
                  {"body", [&] {
                     QVariantList list;
                     for (int i = 0; i < 7; ++i)
                       list << QVariantMap{{"uid", 30001 + 3 * i},
                                           {"nickname", QString::fromUtf8("守护%1号").arg(i + 1)},
                                           {"avatar", standin->base() + "/static/avatar/1000" +
                                                          QString::number(1 + i % 2) + ".png"}};
                     return QString::fromUtf8(Value::toJson(QVariantMap{
                         {"code", 200}, {"message", ""}, {"data", QVariantMap{{"list", list}}}}));
                   }()}});
  extras->didEnterRoom(U("主播甜甜"));
  GuardBarView* bar = extras->guardBar();
  ASSERT_TRUE(
      waitFor([&] { return bar->content()->findChildren<QLabel*>("guardAvatar").size() == 7; }));
  extras->showGuardBar();
  settle();
  testsupport::renderToPng(bar, "room/extras_guard_bar.png");
  extras->showBuyGuard();
  renderDialog(extras->guardPopView(), "room/extras_guard_buy.png");
  extras->cancelBuyGuard();

  extras->shakeButton()->move(375 - 52, 667 - 120);
  extras->shakeButton()->show();
  extras->addShakeMoreFloatView();
  extras->justEnterRequest();
  extras->requestShakeActivity();
  ASSERT_TRUE(waitFor([&] { return extras->twoActivityParametersArr().size() == 2; }));
  settle();
  testsupport::renderToPng(roomView, "room/extras_room_menu.png");
}

}  // namespace
