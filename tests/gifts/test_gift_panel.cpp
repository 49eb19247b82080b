// The gift panel's model against the stand-in: tabs and grid positions from the catalogue, the
// store, the receiver and count lists, quick mode, the free-gift cell and the rose preselection.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "GiftPanelFixture.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageView.h"
#include "platform/ScrollIndicator.h"

namespace {

using namespace giftstest;
using Kind = RecordingUserMessages::Kind;

// Adds nothing to PanelSuite. Each test builds its own panel with makePanel, and makePanel(false)
// gives the guest panel that GuestCannotOpenTheStore uses.
class GiftPanelModel : public PanelSuite {};

TEST_F(GiftPanelModel, CatalogueFillsTheTabsInOrder) {
  // An entry of an unknown tab joins the panel's gifts but no tab.
  makePanel();
  // The extra entry is appended to the stored catalogue under "clientGiftData", and getGiftData is
  // called again so the panel reads it. Its categoryId 7 belongs to none of the five tabs checked
  // below.
  QVariantList stored = platform::UserDefaults::standard().arrayForKey("clientGiftData");
  stored.append(QVariantMap{{"giftSn", 7001}, {"displayType", 1}, {"categoryId", 7}});
  platform::UserDefaults::standard().setObject(stored, "clientGiftData");
  panel->getGiftData();

  // Whole lists are compared, so both which gifts a tab holds and the order it shows them in are
  // checked.
  EXPECT_EQ(ids(*panel->tabList(0)),
            (QList<int>{1921, 1110, 1008, 1106, 1113, 1114, 1312, 1615, 1617, 1888}));
  EXPECT_EQ(ids(*panel->tabList(1)), (QList<int>{1610, 1611, 1612, 1613}));
  EXPECT_EQ(ids(*panel->tabList(2)), (QList<int>{1201, 1202, 1999}));
  EXPECT_EQ(ids(*panel->tabList(3)), (QList<int>{1401, 1402, 1502, 1520, 1521}));
  EXPECT_EQ(ids(*panel->tabList(4)), (QList<int>{1500, 1506, 1524}));
  // 1801 is the only catalogue entry kept out of the panel.
  EXPECT_EQ(ids(panel->arrayGiftOutPanel()), QList<int>{1801});
  EXPECT_TRUE(ids(panel->arrayGiftInPanel()).contains(7001));
  for (int tab = 0; tab < 5; ++tab) EXPECT_FALSE(ids(*panel->tabList(tab)).contains(7001));
  // The pages show the panel's own lists.
  for (int tab = 0; tab < 6; ++tab) EXPECT_EQ(panel->page(tab)->arrayGift, panel->tabList(tab));
}

TEST_F(GiftPanelModel, GridReadsAlongTheTopRowThenTheBottomRow) {
  makePanel();
  GiftPage* hot = panel->page(0);
  // Ten hot gifts at eight cells per page give two sections and two page-control pages. 23 is the
  // line spacing on the default device, which the device test varies.
  EXPECT_EQ(hot->sectionNum(), 2);
  EXPECT_EQ(hot->giftPageControl()->numberOfPages(), 2);
  EXPECT_EQ(hot->lineItemSpace(), 23);
  // Cells run down each column while gifts run along the rows. Cell r shows gift r/2 for even r
  // and gift 4 + r/2 for odd r, so cell 3 shows gift 5, under gift 1.
  const int expected[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  for (int r = 0; r < 8; ++r) {
    GiftCell* cell = hot->cellAt(0, r);
    EXPECT_EQ(cell->lblGiftName->text(), hot->arrayGift->at(expected[r])->name) << r;
  }
  // Row 0 of a page is top left, row 1 under it.
  EXPECT_EQ(hot->cellAt(0, 0)->x(), hot->cellAt(0, 1)->x());
  EXPECT_LT(hot->cellAt(0, 0)->y(), hot->cellAt(0, 1)->y());
  EXPECT_LT(hot->cellAt(0, 0)->x(), hot->cellAt(0, 2)->x());
  // The second screen page: two gifts at the top left, the rest hidden.
  EXPECT_TRUE(hot->cellAt(1, 0)->isVisibleTo(hot));
  EXPECT_TRUE(hot->cellAt(1, 2)->isVisibleTo(hot));
  for (int r : {1, 3, 4, 5, 6, 7}) EXPECT_FALSE(hot->cellAt(1, r)->isVisibleTo(hot)) << r;
  // Page control: a whole offset names its page, a part-page offset the next one.
  hot->setContentOffsetX(2 * hot->width());
  hot->scrollViewDidEndDecelerating();
  EXPECT_EQ(hot->giftPageControl()->currentPage(), 1);  // two pages only: the last one
  hot->setContentOffsetX(hot->width());
  hot->scrollViewDidEndDecelerating();
  EXPECT_EQ(hot->giftPageControl()->currentPage(), 1);
  // A third of a width gives page 1, not 0.
  hot->setContentOffsetX(hot->width() / 3);
  hot->scrollViewDidEndDecelerating();
  EXPECT_EQ(hot->giftPageControl()->currentPage(), 1);
  // A row past the eight of a page maps to place 0.
  EXPECT_EQ(GiftPage::resetRow(9), 0);
}

TEST_F(GiftPanelModel, LargerPhoneGetsLargerCellsAndATallerPanel) {
  makePanel();
  // The default panel's height is the base that each device row adds its extra to. It is read
  // before host is deleted and nulled.
  const int regular = panel->height();
  delete host;
  host = nullptr;
  // Each row gives a screen size and idiom, then the expected cell width, line spacing and extra
  // panel height. The 736x414 phone differs from the 414x736 one only in spacing, 86 against 22.
  // The pad with the same 414x736 size keeps the small 65 cell and no extra height, so the idiom,
  // not only the size, decides.
  const struct {
    QSize screen;
    platform::DeviceIdiom idiom;
    int cellWidth, lineSpace, extra;
  } devices[] = {{{320, 568}, platform::DeviceIdiom::Phone, 65, 12, 0},
                 {{414, 736}, platform::DeviceIdiom::Phone, 76, 22, 30},
                 {{736, 414}, platform::DeviceIdiom::Phone, 76, 86, 30},
                 {{414, 736}, platform::DeviceIdiom::Pad, 65, 30, 0}};
  for (const auto& d : devices) {
    platform::DeviceProfile profile;
    profile.screenSize = d.screen;
    profile.idiom = d.idiom;
    platform::DeviceProfile::setCurrent(profile);
    GiftPanel p;
    p.initInstance();
    EXPECT_EQ(p.page(0)->cellWidth(), d.cellWidth) << d.screen.width();
    EXPECT_EQ(p.page(0)->lineItemSpace(), d.lineSpace) << d.screen.width();
    EXPECT_EQ(p.height(), regular + d.extra) << d.screen.width();
  }
  // Puts the default profile back so later tests do not run on the pad row's device.
  platform::DeviceProfile::resetCurrent();
}

TEST_F(GiftPanelModel, CellTextsByPageKind) {
  makePanel();
  GiftPage* hot = panel->page(0);
  // Cell 0 of the hot tab is the free gift: its price text names the free count and its countdown
  // runs.
  EXPECT_EQ(hot->cellAt(0, 0)->lblGiftPrice->text(), U("免费3个"));
  EXPECT_TRUE(hot->cellAt(0, 0)->countDownView->isCounting());
  EXPECT_EQ(hot->cellAt(0, 2)->lblGiftPrice->text(), U("1金豆"));  // the rose, second gift

  // The store: treasures first, then packages, then stuff items.
  GiftList& store = *panel->tabList(5);
  // The store repeats ids across kinds. 701 is both the treasure box at the start and a stuff item
  // near the end, and 1110 appears as a stuff item too.
  EXPECT_EQ(ids(store), (QList<int>{701, 9001, 9002, 9003, 4001, 5001, 1110, 701, 8001}));
  EXPECT_TRUE(store[0]->isTreasure);
  // A signed-in viewer leaves isReqStore false; the guest test expects it true.
  EXPECT_FALSE(panel->isReqStore);
  GiftPage* page = panel->page(5);
  // Turns a list index into its cell: page index/8, then the row whose resetRow equals index%8.
  // Index 4, for example, is page 0, row 1. "?" comes back when no row matches, so a miss fails
  // the comparison.
  const auto priceOf = [&](int index) {
    for (int r = 0; r < 8; ++r)
      if (GiftPage::resetRow(r) == index % 8)
        return page->cellAt(index / 8, r)->lblGiftPrice->text();
    return QString("?");
  };
  EXPECT_EQ(priceOf(0), "x1");       // the treasure box
  EXPECT_EQ(priceOf(1), QString());  // a package of a picture kind
  EXPECT_EQ(priceOf(2), "x1");       // a package of kind 0 shows its count
  EXPECT_EQ(priceOf(4), "x2");       // two seals
  // A stuff entry without a count reads -1: no "x-1".
  store[4]->storeNum = -1;
  store[5]->storeNum = 0;
  // Changing the records alone does not touch the cells; reloadData redraws them.
  page->reloadData();
  EXPECT_EQ(priceOf(4), QString());
  EXPECT_EQ(priceOf(5), QString());

  // The free-gift clock at its limit: no ring.
  hot->isEndProductFreeGift = true;
  hot->reloadData();
  EXPECT_FALSE(hot->cellAt(0, 0)->countDownView->isCounting());
  EXPECT_FALSE(hot->cellAt(0, 0)->countDownView->isVisibleTo(hot));
}

TEST_F(GiftPanelModel, ReceiverListKeepsTheHostLastAndFourOthers) {
  makePanel();
  // A new panel lists only the host.
  ASSERT_EQ(panel->arrayGiftUser(), (QList<GiftUserInfo>{{10002, U("夏天主播")}}));
  // Five inserts go into room for four others. u1, the oldest, drops out, the host stays last, and
  // the latest insert, 5, becomes the current receiver.
  for (int id = 1; id <= 5; ++id) panel->insertUser({id, QString("u%1").arg(id)});
  EXPECT_EQ(
      panel->arrayGiftUser(),
      (QList<GiftUserInfo>{{2, "u2"}, {3, "u3"}, {4, "u4"}, {5, "u5"}, {10002, U("夏天主播")}}));
  EXPECT_EQ(panel->currentGiftUserInfo()->userId, 5);
  // Inserting a user already listed adds no row, so the size stays 5. That user becomes current
  // and their name goes on the button.
  panel->insertUser({2, "u2"});
  EXPECT_EQ(panel->arrayGiftUser().size(), 5);
  EXPECT_EQ(panel->currentGiftUserInfo()->userId, 2);
  EXPECT_EQ(panel->btnGiftReceiver->text(), "u2");

  panel->onClickGiftUser();
  ASSERT_TRUE(panel->receiverList());
  // 30 per row for five rows plus 40 makes it 190 high; it is 14 wider than the receiver button.
  EXPECT_EQ(panel->receiverList()->height(), 30 * 5 + 40);
  EXPECT_EQ(panel->receiverList()->width(), panel->btnGiftReceiver->width() + 14);
  // Row 4 is the last one, the host.
  panel->receiverList()->tapRow(4);
  EXPECT_EQ(panel->currentGiftUserInfo()->userId, 10002);
  EXPECT_EQ(panel->btnGiftReceiver->text(), U("夏天主播"));
}

TEST_F(GiftPanelModel, CountListChoosesTheCount) {
  makePanel();
  QStringList counts;
  for (const auto& row : panel->arrayGiftNum()) counts.append(row.nickName);
  // The rows are GiftPanel::countTexts in order, and the first one, "1", is chosen by default.
  EXPECT_EQ(counts, GiftPanel::countTexts());
  EXPECT_EQ(panel->currentGiftNumInfo().nickName, "1");
  panel->btnGiftNum->click();
  ASSERT_TRUE(panel->countList());
  EXPECT_EQ(panel->countList()->parentWidget()->size(), QSize(90, 184));  // the visible part
  // Ten counts overflow the pop-over: it scrolls under the thin indicator, no desktop bar.
  auto* area = qobject_cast<QScrollArea*>(panel->countList()->parentWidget()->parentWidget());
  ASSERT_TRUE(area);
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(area->verticalScrollBar()->isVisibleTo(area));
  EXPECT_NE(area->findChild<platform::ScrollIndicator*>(), nullptr);
  // A row past the end of the list gives an empty text.
  EXPECT_EQ(panel->countList()->textForRow(12), QString());
  // Row 3 is "50", and the choice goes to both the current count and the button.
  panel->countList()->tapRow(3);
  EXPECT_EQ(panel->currentGiftNumInfo().nickName, "50");
  EXPECT_EQ(panel->btnGiftNum->text(), "50");
  // Once events run after a choice, the pop-over is gone.
  testsupport::processEvents(20);
  EXPECT_FALSE(panel->countList());
}

TEST_F(GiftPanelModel, ChoosingMarksOneGiftAndQuickModeSendsAtOnce) {
  makePanel();
  // Choosing 1106 after 1008 moves the mark, so only one gift has select 1. Choosing alone sends
  // nothing.
  tapGift(0, 1008);
  tapGift(0, 1106);
  EXPECT_EQ(panel->selectGiftInfo()->id, 1106);
  EXPECT_EQ(find(0, 1008)->select, 0);
  EXPECT_EQ(find(0, 1106)->select, 1);
  EXPECT_EQ(count(1006), 0);

  // Quick mode hides the send button, drops the choice and stores "1" under "quick".
  panel->btnQuickModeBox->click();
  EXPECT_TRUE(panel->quickMode());
  EXPECT_FALSE(panel->btnSend->isVisibleTo(panel));
  EXPECT_EQ(panel->selectGiftInfo(), nullptr);  // switching forgets the choice
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("quick"), "1");
  panel->countList();
  // Row 1 is 5 pieces, so the quick send below carries giftNum 5.
  panel->onClickGiftNum();
  panel->countList()->tapRow(1);  // 5 pieces
  // In quick mode a tap sends at once, to the host as the only receiver.
  tapGift(0, 1008);
  waitFor(1006, 1);
  const QVariantMap sent = lastData(1006);
  EXPECT_EQ(sent.value("giftId"), QVariant(1008));
  EXPECT_EQ(sent.value("giftNum"), QVariant(5));
  EXPECT_EQ(sent.value("receiveUid"), QVariant(10002));
  // After the reply the label reads 8750, which is 50 below the 8800 that the low-balance test
  // shows unchanged.
  EXPECT_EQ(panel->lblMyGoldBean->text(), "8750");

  // Turning quick mode off stores "0".
  panel->btnQuickMode->click();
  EXPECT_FALSE(panel->quickMode());
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("quick"), "0");
}

TEST_F(GiftPanelModel, RosePreselectionMarksAndNeverSends) {
  // Both keys are set before makePanel, so the panel starts in quick mode with the rose, 1110,
  // chosen.
  platform::UserDefaults::standard().setObject(QString("10"), "rose");
  platform::UserDefaults::standard().setObject(QString("1"), "quick");
  makePanel();
  ASSERT_TRUE(panel->quickMode());
  ASSERT_TRUE(panel->selectGiftInfo());
  EXPECT_EQ(panel->selectGiftInfo()->id, 1110);
  EXPECT_EQ(panel->selectGiftInfo()->select, 1);
  // Several accepted sends: each reply reloads the pages; none of them sends the rose.
  for (int i = 1; i <= 3; ++i) {
    // Each pass sends a copy of the lollipop and waits for request i, so the sends go out one at a
    // time.
    GiftInfo lollipop = *find(0, 1008);
    panel->singleTapSendGiftSelectGiftNumber(lollipop, 1);
    waitFor(1006, i);
  }
  // Extra event time lets any send the rose might trigger show up before the count is taken.
  testsupport::processEvents(200);
  EXPECT_EQ(count(1006), 3);
  for (const QVariant& r : standin->requests(1006))
    EXPECT_EQ(coretest::Standin::dataOf(r).value("giftId"), QVariant(1008));
}

TEST_F(GiftPanelModel, GuestCannotOpenTheStore) {
  // A guest panel makes no store request.
  makePanel(false);
  EXPECT_EQ(count(1101), 0);
  panel->btnLucky->click();
  EXPECT_EQ(panel->currentIndex(), 1);
  // The store button is refused: the tab stays at 1, the store page stays hidden, and one alert
  // titled 提示 appears.
  panel->btnStore->click();
  EXPECT_EQ(panel->currentIndex(), 1);
  EXPECT_TRUE(panel->page(1)->isVisibleTo(panel));
  EXPECT_FALSE(panel->page(5)->isVisibleTo(panel));
  EXPECT_EQ(state->messages.alertTitles(), QStringList{U("提示")});
  // A guest's balance reads 0 and isReqStore is true.
  EXPECT_EQ(panel->lblMyGoldBean->text(), "0");
  EXPECT_TRUE(panel->isReqStore);
}

TEST_F(GiftPanelModel, NotificationsRefreshTheStoreAndTheFreeGifts) {
  makePanel();
  // These are the store and free-gift request counts before the posts. Each post is checked by
  // waiting for one more request.
  const int store = count(1101), free = count(2179);
  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.post("NotificationInventory");
  waitFor(1101, store + 1);
  centre.post("NotificationFreeGiftChangeAmount");
  waitFor(2179, free + 1);
  // The update post asks for both again.
  centre.post("NotificationUpdateFreeGift");
  waitFor(1101, store + 2);
  waitFor(2179, free + 2);
  // clear empties the panel's gifts and detaches the hot page's cell delegate.
  panel->clear();
  EXPECT_TRUE(panel->arrayGiftInPanel().isEmpty());
  EXPECT_EQ(panel->page(0)->giftCelldelegate, nullptr);
}

}  // namespace
