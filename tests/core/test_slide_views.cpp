// The fixed-tab slide view (tabs only, a page cache of four) and the scrolling gift tab row,
// alone and in a custom slide view that pages by dragging. Gift pictures come from the stand-in
// service's static files over real HTTP.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/core/WidgetTestSupport.h"
#include "core/widgets/CustomSlideView.h"
#include "core/widgets/FixedTabbarView.h"
#include "core/api/ServerConfig.h"
#include "core/widgets/ZvFixTabedSlideView.h"
#include "core/widgets/ZvScrollTabbarView.h"
#include "platform/ImageView.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A page: a coloured screen that says which it is.
class PageScreen : public platform::ViewController {
 public:
  explicit PageScreen(int index) : index_(index) {
    static const QColor colours[] = {
        {255, 236, 236}, {232, 244, 255}, {236, 250, 236}, {255, 248, 228}, {244, 236, 255}};
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours[index % 5]);
    setPalette(pal);
    auto* label = new QLabel(U("第 %1 页").arg(index + 1), this);
    QFont f;
    f.setPixelSize(28);
    label->setFont(f);
    label->setGeometry(20, 40, 300, 40);
  }
  int index() const { return index_; }

 private:
  int index_;
};

// Supplies the pages and records what it was asked and told.
class Pages : public QObject, public ZvFixTabedSlideViewDelegate, public CustomSlideViewDelegate {
 public:
  explicit Pages(int count) : count_(count) {}
  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) override { return count_; }
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView*,
                                                            qint64 i) override {
    return make(i);
  }
  void zvFixTabedSlideViewDidSelectedAt(ZvFixTabedSlideView*, qint64 i) override {
    selected << int(i);
  }
  qint64 numberOfTabsInCustomSlideView(CustomSlideView*) override { return count_; }
  platform::ViewController* customSlideViewControllerAt(CustomSlideView*, qint64 i) override {
    return make(i);
  }
  void customSlideViewDidSelectedAt(CustomSlideView*, qint64 i) override { selected << int(i); }

  PageScreen* make(qint64 i) {
    asked << int(i);
    auto* page = new PageScreen(int(i));
    made << page;
    return page;
  }
  QList<int> asked, selected;
  QList<QPointer<PageScreen>> made;

 private:
  int count_;
};

// A delegate that answers only the required questions.
class PagesWithoutSelection : public QObject, public ZvFixTabedSlideViewDelegate {
 public:
  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView*) override { return 2; }
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView*,
                                                            qint64 i) override {
    return new PageScreen(int(i));
  }
};

int shownPage(SlideView* view) {
  auto* page = dynamic_cast<PageScreen*>(view->currentController());
  return page ? page->index() : -1;
}

void tapTab(FixedTabbarView* bar, int index) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A sideways drag across a view: press, moves, release.
void drag(QWidget* view, int fromX, int toX, bool release = true) {
  const int y = view->height() / 2;
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(fromX, y));
  const int steps = 5;
  for (int i = 1; i <= steps; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(fromX + (toX - fromX) * i / steps, y),
                     view->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
  }
  if (release) QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(toX, y));
}

class FixedSlide : public ::testing::Test {
 protected:
  void build(QObject* delegate) {
    base = new platform::ViewController(fx.window.get());
    base->setGeometry(0, 0, 375, 667);
    base->show();
    view = new ZvFixTabedSlideView(base);
    view->setGeometry(0, 64, 375, 603);
    view->show();
    // The hosts' calling order.
    view->setBaseViewController(base);
    view->setTabItemNormalColor(QColor(88, 88, 88));
    view->setTabItemSelectedColor(QColor(255, 89, 85));
    view->setTabbarTrackColor(QColor(255, 89, 85));
    view->setDelegate(delegate);
    view->setTabbarItems({ZvFixTabedbarItem::itemWithTitleImageSelectedImage(U("热门"), {}, {}),
                          ZvFixTabedbarItem::itemWithTitleImageSelectedImage(U("新秀"), {}, {}),
                          ZvFixTabedbarItem::itemWithTitleImageSelectedImage(U("附近"), {}, {}),
                          ZvFixTabedbarItem::itemWithTitleImageSelectedImage(U("关注"), {}, {})});
    view->buildTabbar();
    view->setSelectedIndex(0);
  }
  widgettest::WindowFixture fx;
  platform::ViewController* base = nullptr;
  ZvFixTabedSlideView* view = nullptr;
};

TEST_F(FixedSlide, LayoutOfTheTabRowAndThePages) {
  Pages pages(4);
  build(&pages);
  EXPECT_EQ(view->tabbarHeight(), 34);
  EXPECT_EQ(view->tabbar()->geometry(), QRect(0, 0, 375, 34));
  EXPECT_EQ(view->slideView()->geometry(), QRect(0, 34, 375, 603 - 34));
  view->setTabbarBottomSpacing(6);
  view->setTabbarHeight(40);
  EXPECT_EQ(view->tabbar()->geometry(), QRect(0, 0, 375, 40));
  EXPECT_EQ(view->slideView()->geometry(), QRect(0, 46, 375, 603 - 46));
  EXPECT_EQ(view->tabbar()->tabbarCount(), 4);
  EXPECT_EQ(pages.made.first()->parentViewController(), base);
}

TEST_F(FixedSlide, TapsChangePagesAndEachControllerIsAskedForOnce) {
  Pages pages(4);
  build(&pages);
  EXPECT_EQ(pages.asked, QList<int>{0});
  EXPECT_EQ(shownPage(view->slideView()), 0);
  EXPECT_EQ(pages.selected, QList<int>{0});
  EXPECT_EQ(view->tabbar()->selectedIndex(), 0);

  for (int tab : {1, 2, 3, 0, 1, 3, 2, 0}) {
    tapTab(view->tabbar(), tab);
    EXPECT_EQ(shownPage(view->slideView()), tab);
    EXPECT_EQ(view->tabbar()->selectedIndex(), tab);
    EXPECT_EQ(view->tabbar()->titleColorAt(tab), QColor(255, 89, 85));
  }
  EXPECT_EQ(pages.asked, (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(pages.selected, (QList<int>{0, 1, 2, 3, 0, 1, 3, 2, 0}));
  // A tap leaves the stored selectedIndex as it was.
  tapTab(view->tabbar(), 2);
  EXPECT_EQ(view->selectedIndex(), 0);
  EXPECT_EQ(view->slideView()->selectedIndex(), 2);
  EXPECT_EQ(view->tabbar()->trackRect().x(), view->tabbar()->tabRect(2).x());
  testsupport::renderToPng(fx.window.get(), "slide/fixed_tabs.png");
}

TEST_F(FixedSlide, AFifthPageDropsTheLeastRecentlyUsedController) {
  Pages pages(5);
  build(&pages);
  for (int i : {1, 2, 3, 4}) view->slideView()->setSelectedIndex(i);
  testsupport::processEvents();
  EXPECT_TRUE(pages.made[0].isNull());  // dropped while off screen: gone
  view->slideView()->setSelectedIndex(0);
  EXPECT_EQ(pages.asked, (QList<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(view->pageCache().count(), 4);
  EXPECT_EQ(view->pageCache().keys(), (QStringList{"2", "3", "4", "0"}));
  EXPECT_EQ(shownPage(view->slideView()), 0);
  // Page 1 went out when 0 came back; page 2 is still cached.
  view->slideView()->setSelectedIndex(2);
  EXPECT_EQ(pages.asked.size(), 6);
}

TEST_F(FixedSlide, SwipingDoesNothing) {
  Pages pages(4);
  build(&pages);
  const QRectF track = view->tabbar()->trackRect();
  drag(view->slideView(), 300, 20);
  EXPECT_EQ(shownPage(view->slideView()), 0);
  EXPECT_EQ(view->tabbar()->trackRect(), track);
  EXPECT_EQ(pages.asked, QList<int>{0});
  EXPECT_EQ(pages.selected, QList<int>{0});
}

TEST_F(FixedSlide, ADelegateWithoutTheSelectionCallIsFine) {
  PagesWithoutSelection pages;
  build(&pages);
  tapTab(view->tabbar(), 1);
  EXPECT_EQ(shownPage(view->slideView()), 1);
}

// ---- the scrolling gift tab row ---------------------------------------------------------------

// The stand-in service with a static folder of gift pictures (drawn by the build).
class GiftStandin {
 public:
  bool start(const QStringList& giftIds) {
    const QString gifts = dir_.path() + "/hix/images/gift_show_mobile/png";
    QDir().mkpath(gifts);
    const QStringList pictures = {"kav_main_game", "kav_main_mall",  "kav_main_activity",
                                  "kav_main_rank", "kav_main_share", "kav_main_livehall"};
    for (int i = 0; i < giftIds.size(); ++i) {
      QImage img = platform::imageNamed(pictures[i % pictures.size()]);
      QImage onColour(img.size(), QImage::Format_ARGB32);
      onColour.fill(QColor(255, 120, 110));
      QPainter(&onColour).drawImage(0, 0, img);
      onColour.save(gifts + "/" + giftIds[i] + ".png");
    }
    const QString address = dir_.path() + "/address";
    process_.setProgram("python3");
    process_.setArguments({qEnvironmentVariable("KAVUNO_SOURCE_DIR") + "/tools/standin/standin.py",
                           "--address-file", address, "--static", dir_.path()});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    if (!testsupport::runUntil([&] { return QFile(address).size() > 0; }, 20000)) return false;
    QFile f(address);
    f.open(QIODevice::ReadOnly);
    ServerConfig::setServiceBase(QString::fromUtf8(f.readAll()).trimmed());
    return true;
  }
  ~GiftStandin() {
    ServerConfig::setServiceBase(QString());
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
};

class TabTaps : public QObject, public SlideTabbarDelegate {
 public:
  void slideTabbarSelectAt(qint64 index) override { taps << int(index); }
  QList<int> taps;
};

QList<ZvScrollTabbarItem> giftItems(int count) {
  static const char* titles[] = {"棒棒糖", "玫瑰", "么么哒", "跑车",
                                 "游艇",   "城堡", "烟花",   "钻戒"};
  QList<ZvScrollTabbarItem> items;
  for (int i = 0; i < count; ++i)
    items << ZvScrollTabbarItem::itemwithTitleWithImageIdWithImageUrlWithWidth(
        U(titles[i % 8]), QString::number(1001 + i), QString(), 90);
  return items;
}

class ScrollRow : public ::testing::Test {
 protected:
  ZvScrollTabbarView* makeRow(int count, int width = 320) {
    auto* row = new ZvScrollTabbarView(QRect(0, 100, width, 38), fx.window.get());
    row->setTabItemNormalColor(QColor(88, 88, 88));
    row->setTabItemSelectedColor(QColor(255, 89, 85));
    row->setTabItemNormalFontSize(13);
    row->setTrackColor(QColor(255, 89, 85));
    row->setTabbarItems(giftItems(count));
    row->show();
    return row;
  }
  widgettest::WindowFixture fx{QSize(320, 568)};
};

TEST_F(ScrollRow, TabsCarryTagsTitlesAndGiftPicturesFromTheStaticHost) {
  GiftStandin standin;
  ASSERT_TRUE(standin.start({"1001", "1002", "1003", "1004", "1005", "1006"}));
  platform::ImageLoader::resetShared();
  ZvScrollTabbarView* row = makeRow(6);
  EXPECT_EQ(row->selectedIndex(), -1);
  EXPECT_EQ(row->tabbarCount(), 6);
  EXPECT_EQ(row->contentWidth(), 540);
  EXPECT_EQ(row->track()->geometry(), QRect(0, 35, 320, 2));
  QList<platform::ImageView*> pictures;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    QWidget* tab = row->viewWithTag(4000 + i);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->geometry(), QRect(90 * i, 0, 90, 38));
    EXPECT_EQ(tab->palette().color(QPalette::Window), QColor(0xF6, 0xF6, 0xF6));
    auto* title = qobject_cast<QLabel*>(row->viewWithTag(1000 + i));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->parentWidget(), tab);
    EXPECT_EQ(title->pos(), QPoint(28, 10));
    EXPECT_LE(title->width(), 90 - 28);
    EXPECT_EQ(ZvScrollTabbarView::titleColor(title), QColor(88, 88, 88));
    auto* picture = tab->findChild<platform::ImageView*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 20, 20));
    EXPECT_EQ(picture->imageURL().toString(), ServerConfig::serviceBase() +
                                                  "/static/hix/images/gift_show_mobile/png/" +
                                                  QString::number(1001 + i) + ".png");
    pictures << picture;
  }
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        for (auto* p : pictures)
          if (p->image().isNull()) return false;
        return true;
      },
      20000));
  row->setSelectedIndex(0);
  testsupport::renderToPng(row, "slide/scroll_tabs.png");
  // Setting the same items again changes nothing.
  QWidget* first = row->viewWithTag(4000);
  row->setTabbarItems(giftItems(6));
  EXPECT_EQ(row->viewWithTag(4000), first);
}

TEST_F(ScrollRow, SelectingColoursTheTitleMovesTheTrackAndScrollsNeighboursIntoView) {
  ZvScrollTabbarView* row = makeRow(6);
  auto title = [row](int i) { return row->viewWithTag(1000 + i); };
  auto titleX = [row, title](int i) { return row->viewWithTag(4000 + i)->x() + title(i)->x(); };

  row->setSelectedIndex(0);  // the first and its right neighbour: nothing to scroll
  fx.clock.advance(300);
  EXPECT_EQ(row->contentOffset(), 0);
  EXPECT_EQ(row->track()->x(), titleX(0));
  EXPECT_EQ(row->track()->width(), title(0)->width());

  row->setSelectedIndex(3);  // tabs 2 to 4 (180 to 450) into view
  EXPECT_EQ(ZvScrollTabbarView::titleColor(title(0)), QColor(88, 88, 88));
  EXPECT_EQ(ZvScrollTabbarView::titleColor(title(3)), QColor(255, 89, 85));
  fx.clock.advance(150);
  EXPECT_GT(row->contentOffset(), 0);
  EXPECT_LT(row->contentOffset(), 130);
  fx.clock.advance(150);
  EXPECT_EQ(row->contentOffset(), 450 - 320);
  EXPECT_EQ(row->track()->x(), titleX(3));

  row->setSelectedIndex(5);  // the last and its left neighbour
  fx.clock.advance(300);
  EXPECT_EQ(row->contentOffset(), 540 - 320);
  row->setSelectedIndex(0);
  fx.clock.advance(300);
  EXPECT_EQ(row->contentOffset(), 0);

  // The same index again changes nothing; one past the end only returns the old title to normal.
  const QRect track = row->track()->geometry();
  row->setSelectedIndex(0);
  EXPECT_EQ(row->track()->geometry(), track);
  row->setSelectedIndex(9);
  EXPECT_EQ(row->selectedIndex(), 9);
  EXPECT_EQ(ZvScrollTabbarView::titleColor(title(0)), QColor(88, 88, 88));
  EXPECT_EQ(row->track()->geometry(), track);
  EXPECT_EQ(row->contentOffset(), 0);
}

TEST_F(ScrollRow, SwitchingBlendsColoursAndMovesTheTrack) {
  ZvScrollTabbarView* row = makeRow(3);
  auto title = [row](int i) { return row->viewWithTag(1000 + i); };
  auto frame = [row, title](int i) {
    return title(i)->geometry().translated(row->viewWithTag(4000 + i)->pos());
  };
  row->setSelectedIndex(0);
  row->switchingFromToPercent(0, 1, 0.5);
  const QColor mid =
      QColor::fromRgbF((88 + 255) / 2.0 / 255, (88 + 89) / 2.0 / 255, (88 + 85) / 2.0 / 255);
  for (int i : {0, 1}) {
    const QColor c = ZvScrollTabbarView::titleColor(title(i));
    EXPECT_NEAR(c.redF(), mid.redF(), 0.01);
    EXPECT_NEAR(c.greenF(), mid.greenF(), 0.01);
    EXPECT_NEAR(c.blueF(), mid.blueF(), 0.01);
  }
  EXPECT_NEAR(row->track()->x(), (frame(0).x() + frame(1).x()) / 2.0, 1);
  EXPECT_NEAR(row->track()->width(), (frame(0).width() + frame(1).width()) / 2.0, 1);
  testsupport::renderToPng(row, "slide/scroll_tabs_switching.png");

  row->switchingFromToPercent(0, 1, 0.0);  // the old tab still shows the selected colour
  EXPECT_EQ(ZvScrollTabbarView::titleColor(title(0)), QColor(255, 89, 85));
  EXPECT_EQ(ZvScrollTabbarView::titleColor(title(1)), QColor(88, 88, 88));
  // From the last tab towards past the end: one title-width to the right.
  row->switchingFromToPercent(2, 3, 1.0);
  EXPECT_EQ(row->track()->x(), frame(2).x() + frame(2).width());
  EXPECT_EQ(row->track()->width(), frame(2).width());
  EXPECT_EQ(row->contentOffset(), 0);  // the row does not scroll during a switch
}

TEST_F(ScrollRow, ATapSelectsAndTellsTheDelegate) {
  ZvScrollTabbarView* row = makeRow(6);
  TabTaps taps;
  row->setTabbarDelegate(&taps);
  QTest::mouseClick(row->viewWithTag(4002), Qt::LeftButton, {}, QPoint(45, 19));
  EXPECT_EQ(row->selectedIndex(), 2);
  EXPECT_EQ(taps.taps, QList<int>{2});
  EXPECT_EQ(ZvScrollTabbarView::titleColor(row->viewWithTag(1002)), QColor(255, 89, 85));
}

// ---- the custom slide view with the scrolling row ---------------------------------------------

TEST_F(ScrollRow, DraggingPagesOfACustomSlideViewDrivesTheRow) {
  auto* base = new platform::ViewController(fx.window.get());
  base->setGeometry(fx.window->rect());
  base->show();
  Pages pages(4);
  auto* slide = new CustomSlideView(base);
  slide->setGeometry(0, 64, 320, 504);
  slide->show();
  auto* row = new ZvScrollTabbarView(QRect(0, 0, 320, 38));
  row->setTabItemNormalColor(QColor(88, 88, 88));
  row->setTabItemSelectedColor(QColor(255, 89, 85));
  row->setTabItemNormalFontSize(13);
  row->setTrackColor(QColor(255, 89, 85));
  row->setTabbarItems(giftItems(4));
  slide->setTabbar(row);
  slide->setDelegate(&pages);
  slide->setBaseViewController(base);
  slide->setCacheCount(4);
  slide->setup();
  slide->setSelectedIndex(0);
  EXPECT_EQ(slide->slideView()->geometry(), QRect(0, 38, 320, 504 - 38));
  EXPECT_EQ(row->selectedIndex(), 0);

  // Part of the way: progress reaches the row; let go before half way and it springs back.
  drag(slide->slideView(), 300, 180, false);
  EXPECT_GT(row->track()->x(), row->viewWithTag(4000)->x() + 28);
  testsupport::renderToPng(fx.window.get(), "slide/custom_slide_dragging.png");
  QTest::mouseRelease(slide->slideView(), Qt::LeftButton, {}, QPoint(180, 200));
  EXPECT_EQ(shownPage(slide->slideView()), 0);
  EXPECT_EQ(ZvScrollTabbarView::titleColor(row->viewWithTag(1000)), QColor(255, 89, 85));
  EXPECT_EQ(ZvScrollTabbarView::titleColor(row->viewWithTag(1001)), QColor(88, 88, 88));
  EXPECT_EQ(row->track()->x(), 28);

  // Past half way: the next page.
  drag(slide->slideView(), 300, 40);
  EXPECT_EQ(shownPage(slide->slideView()), 1);
  EXPECT_EQ(row->selectedIndex(), 1);
  EXPECT_EQ(pages.selected, (QList<int>{0, 1}));
  // Nothing before the first page.
  slide->setSelectedIndex(0);
  drag(slide->slideView(), 20, 300);
  EXPECT_EQ(shownPage(slide->slideView()), 0);
  // A tap on a tab pages too.
  QTest::mouseClick(row->viewWithTag(4003), Qt::LeftButton, {}, QPoint(45, 19));
  EXPECT_EQ(shownPage(slide->slideView()), 3);
  fx.clock.advance(300);
  testsupport::renderToPng(fx.window.get(), "slide/custom_slide.png");
}

}  // namespace
