// The gift pages with catalogues of real size: cells only for the screen page in view and its
// neighbours, reused as the viewer swipes, a reply that replaces the gifts refilling only those;
// a reused cell's picture; the chosen gift across page changes; the panel over a catalogue of
// 2,000 gifts from the stand-in.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "GiftPanelFixture.h"
#include "platform/ImageView.h"
#include "support/ManualClock.h"

namespace {

using namespace giftstest;

std::shared_ptr<GiftList> numberedGifts(int count, int firstId, const QString& iconBase = {}) {
  auto list = std::make_shared<GiftList>();
  for (int i = 0; i < count; ++i) {
    auto g = std::make_shared<GiftInfo>();
    g->id = firstId + i;
    g->name = QString("g%1").arg(firstId + i);
    g->price = 1 + i;
    g->iconUrl = iconBase.isEmpty() ? QString() : iconBase + QString("%1.png").arg(g->id);
    list->append(g);
  }
  return list;
}

// The cell at gift position index of a page, when it has one.
GiftCell* cellOfIndex(GiftPage* page, int index) {
  const int perPage = page->giftsPerPage();
  for (int r = 0; r < perPage; ++r)
    if (GiftPage::resetRow(r, page->columns()) == index % perPage)
      return page->cellAt(index / perPage, r);
  return nullptr;
}

class GiftPages : public ::testing::Test {
 protected:
  GiftPages() {
    page.resize(375, page.height());
    page.show();
  }
  void swipeTo(int section) {
    page.setContentOffsetX(section * page.width());
    page.scrollViewDidEndDecelerating();
  }
  coretest::ScreenState state;
  GiftPage page;
};

TEST_F(GiftPages, CellsOnlyForThePageInViewAndItsNeighbours) {
  page.arrayGift = numberedGifts(100, 3000);  // 13 screen pages
  const struct Step {
    const char* what;
    std::function<void()> act;
    QList<int> sections;
    int made;  // cells made so far
    int firstId;  // the id the gifts of this step start from
  } steps[] = {
      {"page 0", [&] { page.resetWithData(); }, {0, 1}, 16, 3000},
      {"swipe to 5", [&] { swipeTo(5); }, {4, 5, 6}, 24, 3000},
      {"a reply replaces the gifts",
       [&] {
         *page.arrayGift = *numberedGifts(100, 7000);
         page.resetWithData();
       },
       {4, 5, 6},
       24,
       7000},
      {"back to the first page", [&] { swipeTo(0); }, {0, 1}, 24, 7000},
      {"the last page", [&] { swipeTo(12); }, {11, 12}, 24, 7000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(page.builtSections(), step.sections);
    EXPECT_EQ(page.cellsMade(), step.made);
    EXPECT_EQ(page.findChildren<GiftCell*>().size(), step.made);
    EXPECT_EQ(page.giftPageControl()->currentPage(), step.sections.size() == 3
                                                         ? step.sections[1]
                                                         : step.sections.first() == 0 ? 0 : 12);
    // Every built cell shows the gift of its position, out of the current gifts.
    for (int s : step.sections)
      for (int r = 0; r < 8; ++r) {
        const int index = s * 8 + GiftPage::resetRow(r);
        GiftCell* cell = page.cellAt(s, r);
        ASSERT_TRUE(cell);
        if (index < 100) {
          EXPECT_TRUE(cell->isVisibleTo(&page));
          EXPECT_EQ(cell->lblGiftName->text(), QString("g%1").arg(step.firstId + index));
        } else {
          EXPECT_FALSE(cell->isVisibleTo(&page));
        }
      }
    // Pages far from the view have no cells.
    EXPECT_EQ(page.cellAt(8, 0), nullptr);
  }
  // The last page holds four gifts: 96 to 99, the rest of its cells hidden.
  EXPECT_EQ(cellOfIndex(&page, 99)->lblGiftName->text(), "g7099");
}

TEST_F(GiftPages, AHiddenPageWaitsForItsReloadUntilItShows) {
  page.arrayGift = numberedGifts(20, 3000);
  page.resetWithData();
  page.hide();  // another tab chosen
  *page.arrayGift = *numberedGifts(20, 8000);
  page.resetWithData();
  const int made = page.cellsMade();
  page.show();
  EXPECT_EQ(page.cellsMade(), made);
  EXPECT_EQ(cellOfIndex(&page, 0)->lblGiftName->text(), "g8000");
  // Asked for while hidden, a cell is filled first.
  page.hide();
  *page.arrayGift = *numberedGifts(20, 9000);
  page.resetWithData();
  EXPECT_EQ(cellOfIndex(&page, 9)->lblGiftName->text(), "g9009");
}

TEST_F(GiftPages, AWiderPageFitsMoreColumnsAndKeepsTheFirstGiftInView) {
  page.arrayGift = numberedGifts(100, 3000);
  page.resetWithData();
  swipeTo(3);  // gifts 24 to 31
  const struct Step {
    int width;
    int columns;
    int pageInView;  // the page holding the first gift in view before the step
  } steps[] = {
      {1000, 11, 1},  // 22 to a page: gift 24 is on the second (22 to 43)
      {375, 4, 2},    // back to 8 to a page: gift 22 is on the third
      {1920, 21, 0},  // 42 to a page: gift 16 is on the first
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.width);
    page.resize(step.width, page.height());
    testsupport::processEvents();
    ASSERT_EQ(page.columns(), step.columns);
    const int perPage = 2 * step.columns;
    EXPECT_EQ(page.sectionNum(), (100 + perPage - 1) / perPage);
    EXPECT_EQ(page.giftPageControl()->numberOfPages(), page.sectionNum());
    EXPECT_EQ(page.giftPageControl()->currentPage(), step.pageInView);
    EXPECT_EQ(page.contentOffsetX(), step.pageInView * step.width);
    // The page in view: its gifts read along the top row, then the bottom one, spread across
    // the page's width with even gaps and no cell over another.
    QList<QRect> placed;
    for (int r = 0; r < perPage; ++r) {
      GiftCell* cell = page.cellAt(step.pageInView, r);
      ASSERT_TRUE(cell) << r;
      const int index = step.pageInView * perPage + GiftPage::resetRow(r, step.columns);
      if (index >= 100) continue;
      EXPECT_EQ(cell->lblGiftName->text(), QString("g%1").arg(3000 + index)) << r;
      const QRect at(cell->mapTo(&page, QPoint(0, 0)), cell->size());
      for (const QRect& other : placed) EXPECT_FALSE(at.intersects(other)) << r;
      placed.append(at);
      EXPECT_GE(at.left(), page.lineItemSpace()) << r;
      EXPECT_LE(at.right() + 1, step.width - page.lineItemSpace()) << r;
    }
    const int rightmost = step.pageInView * perPage + step.columns - 1;
    if (rightmost < 100) {
      GiftCell* last = cellOfIndex(&page, rightmost);
      ASSERT_TRUE(last);
      // No room for one more column at the right.
      const int right = step.width - (last->mapTo(&page, QPoint(0, 0)).x() + last->width());
      EXPECT_LT(right, last->width() + page.lineItemSpace() + step.columns);
    }
  }
}

// A loopback picture host: a green picture at once, or, holding, a red one once released.
class PictureHost : public QTcpServer {
 public:
  explicit PictureHost(bool holds) : holds_(holds) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
          paths_.append(QString::fromLatin1(s->readAll().split(' ').value(1)));
          if (holds_)
            held_.append(s);
          else
            answer(s, Qt::green);
        });
      }
    });
  }
  QString base() const { return QString("http://127.0.0.1:%1/").arg(serverPort()); }
  int held() const { return static_cast<int>(held_.size()); }
  // The paths asked of this host, in order.
  const QStringList& paths() const { return paths_; }
  void release() {
    holds_ = false;
    for (QTcpSocket* s : held_) answer(s, Qt::red);
    held_.clear();
  }

 private:
  static void answer(QTcpSocket* s, const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: no-store\r\n"
             "Content-Length: " +
             QByteArray::number(png.size()) + "\r\n\r\n" + png);
  }
  bool holds_;
  QList<QTcpSocket*> held_;
  QStringList paths_;
};

TEST_F(GiftPages, AReusedCellShowsItsNewGiftsPictureNeverTheOldOnesLatePicture) {
  PictureHost slow(true), fast(false);
  const int downloads = platform::ImageLoader::shared().downloadsStarted();
  auto gifts = numberedGifts(16, 3000, slow.base());  // pages 0 and 1: pictures that come late
  *gifts += *numberedGifts(84, 3016, fast.base());
  page.arrayGift = gifts;
  page.resetWithData();
  GiftCell* first = page.cellAt(0, 0);
  ASSERT_TRUE(testsupport::runUntil([&] { return slow.held() > 0; }));
  swipeTo(5);
  // The cell of gift 0 now shows another gift, whose picture comes at once.
  int reusedAt = -1;
  for (int s = 4; s <= 6; ++s)
    for (int r = 0; r < 8; ++r)
      if (page.cellAt(s, r) == first) reusedAt = s * 8 + GiftPage::resetRow(r);
  ASSERT_GE(reusedAt, 32);
  ASSERT_TRUE(testsupport::runUntil([&] { return !first->ivGiftIcon->image().isNull(); }));
  EXPECT_EQ(first->ivGiftIcon->image().pixelColor(4, 4), QColor(Qt::green));
  slow.release();  // the pictures of the gifts the cell showed before come now
  testsupport::runUntil([] { return false; }, 500);
  EXPECT_EQ(first->ivGiftIcon->imageURL().toString(),
            fast.base() + QString("%1.png").arg(3000 + reusedAt));
  EXPECT_EQ(first->ivGiftIcon->image().pixelColor(4, 4), QColor(Qt::green));
  // Only cells near the view asked for pictures: pages 0 and 1, then 4 to 6 (gifts 32 to 55).
  EXPECT_LE(slow.paths().size(), 16);
  ASSERT_TRUE(testsupport::runUntil([&] { return fast.paths().size() >= 24; }));
  testsupport::runUntil([] { return false; }, 200);
  QStringList expected;
  for (int i = 32; i < 56; ++i) expected.append(QString("/%1.png").arg(3000 + i));
  QStringList asked = fast.paths();
  asked.sort();
  EXPECT_EQ(asked, expected);
  EXPECT_LE(platform::ImageLoader::shared().downloadsStarted() - downloads, 16 + 24);
}

class GiftPanelPages : public PanelSuite {
 protected:
  // Every built cell of the tab: its mark shows exactly when it shows the chosen gift.
  void expectMarkOnlyOnTheChoice(int tab) {
    GiftPage* page = panel->page(tab);
    for (int s : page->builtSections())
      for (int r = 0; r < 8; ++r) {
        const int index = s * 8 + GiftPage::resetRow(r);
        if (index >= page->arrayGift->size()) continue;
        const bool chosen = panel->selectGiftInfo() == page->arrayGift->at(index);
        EXPECT_EQ(page->cellAt(s, r)->ivGIftSelect->isVisibleTo(page), chosen)
            << "tab " << tab << " gift " << page->arrayGift->at(index)->id;
      }
  }
  void swipe(int tab, int section) {
    GiftPage* page = panel->page(tab);
    page->setContentOffsetX(section * page->width());
    page->scrollViewDidEndDecelerating();
  }
};

TEST_F(GiftPanelPages, TheChoiceAndThePreselectedRoseSurvivePageChanges) {
  platform::UserDefaults::standard().setObject(QString("10"), "rose");
  standin->control("gift-catalogue", {{"count", 200}});
  makePanel();
  GiftPage* hot = panel->page(0);
  ASSERT_GE(hot->sectionNum(), 6);
  ASSERT_TRUE(panel->selectGiftInfo());
  EXPECT_EQ(panel->selectGiftInfo()->id, GiftInfo::kRoseId);
  expectMarkOnlyOnTheChoice(0);
  swipe(0, 5);
  swipe(0, 0);
  EXPECT_EQ(panel->selectGiftInfo()->id, GiftInfo::kRoseId);
  expectMarkOnlyOnTheChoice(0);
  // A gift chosen on page 5 stays the choice, and the only mark, on the way back and forth.
  swipe(0, 5);
  const GiftInfoPtr far = hot->arrayGift->at(5 * 8 + 3);
  tapGift(0, far->id);
  EXPECT_EQ(panel->selectGiftInfo(), far);
  expectMarkOnlyOnTheChoice(0);
  swipe(0, 0);
  expectMarkOnlyOnTheChoice(0);
  swipe(0, 5);
  EXPECT_EQ(panel->selectGiftInfo(), far);
  expectMarkOnlyOnTheChoice(0);
}

TEST_F(GiftPanelPages, TheFreeGiftLooksChosenOnlyWhenChosen) {
  makePanel();
  GiftPage* hot = panel->page(0);
  GiftCell* free = hot->cellAt(0, 0);
  ASSERT_EQ(hot->arrayGift->at(0)->id, GiftInfo::kFreeGiftId);
  // Its countdown is a small dial in the corner, off the middle of the picture.
  EXPECT_TRUE(free->countDownView->isVisibleTo(hot));
  EXPECT_LE(free->countDownView->width(), GiftProgressView::kSize);
  EXPECT_FALSE(free->countDownView->geometry().contains(free->ivGiftIcon->geometry().center()));
  EXPECT_EQ(panel->selectGiftInfo(), nullptr);
  expectMarkOnlyOnTheChoice(0);
  panel->btnSend->click();
  testsupport::processEvents(50);
  QStringList alerts;
  for (const auto& e : state->messages.eventsOf(RecordingUserMessages::Kind::Alert))
    alerts.append(e.text);
  EXPECT_EQ(alerts, QStringList{U("请点击礼物选中后，再赠送.")});
  tapGift(0, GiftInfo::kFreeGiftId);
  expectMarkOnlyOnTheChoice(0);
  EXPECT_TRUE(free->ivGIftSelect->isVisibleTo(hot));
}

TEST_F(GiftPanelPages, TheFreeGiftDialFillsOncePerThreeMinutes) {
  testsupport::ManualClock clock;
  GiftProgressView dial;
  dial.startCountTimer();
  dial.startCountTimer();  // a running dial keeps its one timer
  clock.advance(45 * 1000);
  EXPECT_NEAR(dial.progress(), 0.25, 0.001);
  clock.advance(135 * 1000);
  EXPECT_NEAR(dial.progress(), 0.0, 0.001);  // full on the 180th second, then from zero
  dial.removeProgressTimer();
  clock.advance(10 * 1000);
  EXPECT_NEAR(dial.progress(), 0.0, 0.001);
}

TEST_F(GiftPanelPages, APanelOverTwoThousandGiftsBuildsTheVisiblePageOnly) {
  standin->control("gift-catalogue", {{"count", 2000}});
  makePanel();
  ASSERT_GE(panel->arrayGiftInPanel().size(), 2000);
  // The hot tab in view: its first page and the next; the hidden tabs wait.
  EXPECT_EQ(panel->page(0)->builtSections(), (QList<int>{0, 1}));
  for (int tab = 1; tab < 5; ++tab) EXPECT_EQ(panel->page(tab)->cellsMade(), 0) << tab;
  EXPECT_LE(panel->findChildren<GiftCell*>().size(), 16);
  // What the UI thread spends on the catalogue and on the free-gift reply's reload (printed for
  // the report, not asserted: real time on a shared machine).
  QElapsedTimer t;
  t.start();
  panel->getGiftData();  // parsed here, as the background read does on its worker
  const qint64 catalogue = t.nsecsElapsed() / 1000;
  t.restart();
  panel->getGiftDataInBackground();
  const qint64 started = t.nsecsElapsed() / 1000;
  t.restart();
  for (int tab = 0; tab < 5; ++tab) panel->page(tab)->resetWithData();
  const qint64 reload = t.nsecsElapsed() / 1000;
  t.restart();
  GiftDownload::sharedInstance()->saveGiftInfo(GiftDownload::sharedInstance()->result());
  const qint64 kept = t.nsecsElapsed() / 1000;
  t.restart();
  panel->btnQuickMode->click();  // stores "quick": the defaults file holds the catalogue too
  const qint64 quick = t.nsecsElapsed() / 1000;
  std::printf(
      "[ measure  ] 2000 gifts: catalogue parsed %lld us (on a worker at room entry; UI part "
      "%lld us), pages reloaded %lld us, catalogue kept (file and defaults) %lld us, quick "
      "mode stored %lld us\n",
      static_cast<long long>(catalogue), static_cast<long long>(started),
      static_cast<long long>(reload),
      static_cast<long long>(kept), static_cast<long long>(quick));
  panel->btnQuickMode->click();
  // The background read fills the tabs when it is done.
  const QList<int> before = ids(*panel->tabList(2));
  panel->tabList(2)->clear();
  ASSERT_TRUE(testsupport::runUntil([&] { return !panel->tabList(2)->isEmpty(); }));
  EXPECT_EQ(ids(*panel->tabList(2)), before);
  // Another tab shows: its page is built then.
  panel->setButtonSelectedAtIndex(3);
  EXPECT_EQ(panel->page(3)->builtSections(), (QList<int>{0, 1}));
  EXPECT_EQ(panel->page(3)->cellAt(0, 0)->lblGiftName->text(), panel->tabList(3)->at(0)->name);
}

}  // namespace
