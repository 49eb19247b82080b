// Renders the gift panel (each tab, the store, the count and receiver lists), the package
// pop-up and the mount card with the stand-in's pictures, for a person to look at; checks that
// the pictures arrived and that the texts are where they belong.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "platform/Html.h"
#include "GiftPanelFixture.h"
#include "gifts/GiftPackageView.h"
#include "gifts/MountDownload.h"
#include "platform/ImageView.h"

namespace {

using namespace giftstest;

class GiftLook : public PanelSuite {
 protected:
  // Waits until every shown cell of a tab has its icon.
  bool iconsLoaded(int tab) {
    GiftPage* page = panel->page(tab);
    return testsupport::runUntil([&] {
      for (int r = 0; r < 8; ++r) {
        GiftCell* cell = page->cellAt(0, r);
        if (cell->isVisibleTo(page) && cell->ivGiftIcon->image().isNull()) return false;
      }
      return true;
    });
  }
};

TEST_F(GiftLook, PanelTabsAndLists) {
  makePanel();
  const char* names[] = {"hot", "lucky", "interest", "love", "luxury", "store"};
  for (int tab = 0; tab < 6; ++tab) {
    panel->setButtonSelectedAtIndex(tab);
    // Gift 1999 has no picture on the service: its cell stays without one.
    if (tab != 2) {
      EXPECT_TRUE(iconsLoaded(tab)) << names[tab];
    }
    testsupport::processEvents(50);
    const QImage shot =
        testsupport::renderToPng(host, QString("gifts/panel_%1.png").arg(names[tab]));
    EXPECT_FALSE(shot.isNull());
  }
  panel->setButtonSelectedAtIndex(0);
  tapGift(0, 1106);
  panel->onClickGiftNum();
  testsupport::renderToPng(host, "gifts/panel_count_list.png");
  panel->countList()->tapRow(6);
  panel->insertUser({10003, U("新来的")});
  panel->insertUser({10004, U("一个名字很长很长的观众朋友")});
  panel->onClickGiftUser();
  testsupport::renderToPng(host, "gifts/panel_receiver_list.png");
  EXPECT_EQ(panel->btnGiftNum->text(), "520");
}

TEST_F(GiftLook, PackagePopUp) {
  makePanel();
  panel->setButtonSelectedAtIndex(5);
  GiftInfoPtr package;
  for (const auto& g : *panel->tabList(5))
    if (g->id == 9001) package = g;
  ASSERT_TRUE(package);
  panel->didGiftCellSelectWithGiftInfo(nullptr, package);
  panel->sendGift();
  ASSERT_TRUE(panel->giftPackageView());
  const QList<ListItem*>& items = *panel->giftPackageView()->giftList();
  ASSERT_EQ(items.size(), 5);
  // Resource pictures at once, the others from the service.
  EXPECT_FALSE(items[0]->button()->icon().isNull());
  EXPECT_TRUE(testsupport::runUntil([&] {
    for (ListItem* item : items)
      if (item->button()->icon().isNull()) return false;
    return true;
  }));
  EXPECT_EQ(items[1]->label()->text(), U("玫瑰\nx10"));
  // Five items fit the strip; it has no desktop bar either way.
  auto* strip = panel->giftPackageView()->findChild<QScrollArea*>("packageItems");
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->horizontalScrollBar()->isVisibleTo(strip));
  EXPECT_FALSE(strip->verticalScrollBar()->isVisibleTo(strip));
  testsupport::processEvents(50);
  testsupport::renderToPng(host, "gifts/package_popup.png");
  // Building twice builds once.
  panel->giftPackageView()->initData();
  EXPECT_EQ(panel->giftPackageView()->giftList()->size(), 5);
}

class CardProbe : public KAVZuoQiBadgeViewDelegate {
 public:
  void closeZuoQiBadgeViewV(int action) override { actions.append(action); }
  QList<int> actions;
};

TEST_F(GiftLook, MountCards) {
  coretest::signInViewer();
  MountDownload::resetSharedInstance();
  MountDownload::sharedInstance()->requestMountPlist();
  ASSERT_TRUE(testsupport::runUntil(
      [] { return !MountDownload::sharedInstance()->mountWithId(1).isEmpty(); }));
  const struct {
    int id;
    QString name, method;
    bool buy;
  } cards[] = {
      {1, U("自行车"), U("价值：30000金豆/30天"), true},
      {2, U("宝马"), U("活动获得"), false},
      {3, U("未知"), U("未知"), false},
      {4, U("火箭"), U("价值：88000金豆"), true},  // no "days": no "(null)"
  };
  QWidget board;
  board.resize(2 * KAVZuoQiBadgeView::kWidth + 30, 2 * KAVZuoQiBadgeView::kHeight + 30);
  board.setAutoFillBackground(true);
  QPalette dark = board.palette();
  dark.setColor(QPalette::Window, QColor(60, 60, 60));
  board.setPalette(dark);
  QList<KAVZuoQiBadgeView*> views;
  CardProbe probe;
  for (int i = 0; i < 4; ++i) {
    auto* card = new KAVZuoQiBadgeView(&board);
    card->move(10 + (i % 2) * (KAVZuoQiBadgeView::kWidth + 10),
               10 + (i / 2) * (KAVZuoQiBadgeView::kHeight + 10));
    card->initZuoQiDataWithCarId(MountDownload::sharedInstance()->mountWithId(cards[i].id),
                                 cards[i].id);
    EXPECT_EQ(card->nameLabel->text(), cards[i].name);
    EXPECT_EQ(card->getMethodLabel->text(), cards[i].method);
    EXPECT_EQ(card->buyBtn->isVisibleTo(card), cards[i].buy);
    views.append(card);
  }
  views[0]->delegate = &probe;
  views[0]->buyBtn->click();
  views[0]->closeBtn->click();
  views[1]->closeBtn->click();  // no delegate: nothing
  EXPECT_EQ(probe.actions, (QList<int>{2, 1}));
  board.show();
  EXPECT_TRUE(testsupport::runUntil([&] {
    for (auto* v : views)
      if (v->touImageView->image().isNull()) return false;
    return true;
  }));
  testsupport::renderToPng(&board, "gifts/mount_cards.png");
  MountDownload::resetSharedInstance();
}

// A period from the service that turns the direction of text (an override left open) stays
// inside its own place: the card's words around it keep their order.
TEST_F(GiftLook, AMountCardsPeriodCannotTurnItsWordsAround) {
  const QString days = QString::fromUtf16(u"\u202e30");
  ASSERT_NE(platform::isolated(days), days);
  KAVZuoQiBadgeView card;
  card.initZuoQiDataWithCarId(
      {{"name", U("自行车")},
       {"getMethod", QVariantMap{{"canBuy", 1}, {"gold", 30000}, {"days", days}}}},
      1);
  EXPECT_EQ(card.getMethodLabel->text(),
            U("价值：30000金豆/") + platform::isolated(days) + U("天"));
}

}  // namespace
