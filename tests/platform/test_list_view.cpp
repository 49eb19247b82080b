// The list view: rows asked only when they come into view, cells reused as they leave it,
// sections, grids, selection, reloads, and the pictures of reused rows.
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/ListView.h"
#include "platform/ScrollIndicator.h"
#include "HeldHttpServer.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using platform::GridLayout;
using platform::IndexPath;
using platform::ListView;
using platform::ListViewCell;

namespace {

class RowCell : public ListViewCell {
 public:
  RowCell() { picture = new platform::ImageView(this); }
  IndexPath shows;
  int reused = 0;
  platform::ImageView* picture;
  void prepareForReuse() override { ++reused; }
};

// A screen's data: sections of rows, optional per-row heights and headers.
class Source : public platform::ListViewDataSource {
 public:
  QList<int> rows = {0};
  std::function<double(const IndexPath&)> height;  // with variable heights
  double headerHeight = 0;
  std::function<QUrl(const IndexPath&)> picture;
  platform::ImageLoader* loader = nullptr;
  QList<IndexPath> asked;
  int heightsAsked = 0;
  QList<int> headersAsked;
  QList<IndexPath> selected;
  int cellsMade = 0;

  void attach(ListView* view) {
    view->registerCellFactory("Row", [this] {
      ++cellsMade;
      return new RowCell();
    });
    view->setDataSource(this);
  }
  int numberOfSections(ListView*) override { return rows.size(); }
  int numberOfRows(ListView*, int section) override { return rows[section]; }
  QWidget* cellForRow(ListView* view, const IndexPath& path) override {
    asked << path;
    auto* cell = static_cast<RowCell*>(view->dequeueReusableCell("Row", path));
    cell->shows = path;
    if (picture) cell->picture->setImageWithURL(picture(path), {}, {}, loader);
    return cell;
  }
  double heightForRow(ListView* view, const IndexPath& path) override {
    ++heightsAsked;
    return height ? height(path) : view->rowHeight();
  }
  double heightForHeader(ListView*, int) override { return headerHeight; }
  QWidget* viewForHeader(ListView*, int section) override {
    headersAsked << section;
    auto* header = new QWidget();
    header->setObjectName(QString("header%1").arg(section));
    return header;
  }
  void didSelectRow(ListView*, const IndexPath& path) override { selected << path; }
};

// The rows whose rectangles meet the viewport, by brute force over every row.
QList<IndexPath> rowsInView(const ListView& view) {
  QList<IndexPath> out;
  const QRect visible(0, view.verticalScrollBar()->value(), view.viewport()->width(),
                      view.viewport()->height());
  for (int s = 0; s < view.numberOfSections(); ++s)
    for (int r = 0; r < view.numberOfRows(s); ++r)
      if (view.rectForRow({s, r}).intersects(visible)) out << IndexPath{s, r};
  return out;
}

std::string str(const IndexPath& p) {
  return "{" + std::to_string(p.section) + "," + std::to_string(p.row) + "}";
}

}  // namespace

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(320, 400);
    source.attach(&view);
  }
  RowCell* cell(const IndexPath& p) { return static_cast<RowCell*>(view.cellForRow(p)); }
  // Every shown cell shows its own row, and the shown rows are exactly those in view.
  void expectCellsMatchView() {
    for (const IndexPath& p : view.visibleRows()) {
      ASSERT_NE(cell(p), nullptr);
      EXPECT_EQ(cell(p)->shows, p) << str(p);
      EXPECT_TRUE(cell(p)->isVisible() || !view.isVisible());
      EXPECT_EQ(cell(p)->geometry(), view.rectForRow(p).translated(0, -view.verticalScrollBar()->value()));
    }
  }

  testsupport::ManualClock clock;
  ListView view;
  Source source;
};

TEST_F(ListViewTest, LongListsAskOnlyForShownRowsAndReuseAFewCells) {
  struct Case {
    const char* what;
    QList<int> rows;
    bool variable;
    bool grid;
    double header;
  };
  const QList<Case> cases = {
      {"10,000 rows of one height", {10000}, false, false, 0},
      {"10,000 rows of three heights", {10000}, true, false, 0},
      {"a grid of 10,000 cells", {10000}, false, true, 0},
      {"100 sections of 100 with headers", QList<int>(100, 100), true, false, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListView list;
    list.resize(320, 400);
    Source s;
    s.attach(&list);
    s.rows = c.rows;
    s.headerHeight = c.header;
    s.height = [](const IndexPath& p) { return 30.0 + 20 * (p.row % 3); };
    list.setRowHeight(40);
    list.setVariableRowHeights(c.variable);
    if (c.grid) list.setGrid({QSizeF(90, 90), 10, 10, {10, 10, 10, 10}});
    list.show();
    s.asked.clear();
    const int heightsBefore = s.heightsAsked;
    list.reloadData();
    const int heightsAtReload = s.heightsAsked;
    // A reload asks each row's height once, and only with variable heights.
    EXPECT_EQ(heightsAtReload - heightsBefore, c.variable ? 10000 : 0);
    // The first screen: only the rows in view were asked for.
    EXPECT_EQ(s.asked, rowsInView(list));
    // How many cells fit: the view's height over the smallest row, per column, plus partial
    // rows at either edge.
    const int fit = c.grid ? 3 * (400 / 100 + 2) : 400 / 30 + 2;
    QSet<QWidget*> cells;
    int step = 0;
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100000);
    for (int y = 0; y <= bar->maximum(); y += 997) {
      s.asked.clear();
      const QList<IndexPath> before = list.visibleRows();
      bar->setValue(y);
      for (const IndexPath& p : list.visibleRows()) cells.insert(list.cellForRow(p));
      // Only rows newly in view are asked for.
      for (const IndexPath& p : s.asked) EXPECT_FALSE(before.contains(p)) << str(p);
      if (++step % 40 == 0) EXPECT_EQ(list.visibleRows(), rowsInView(list));
    }
    bar->setValue(bar->maximum());
    EXPECT_EQ(list.visibleRows(), rowsInView(list));
    EXPECT_LE(s.cellsMade, fit);
    EXPECT_LE(cells.size(), fit);
    EXPECT_EQ(s.heightsAsked, heightsAtReload);  // scrolling asks no heights
  }
}

TEST_F(ListViewTest, RowsAndHeadersSitWhereTheLayoutSays) {
  source.rows = {2, 0, 3};
  source.headerHeight = 30;
  view.setRowHeight(50);
  auto* top = new QWidget();
  top->resize(10, 100);
  view.setTableHeaderView(top);
  auto* bottom = new QWidget();
  bottom->resize(10, 20);
  view.setTableFooterView(bottom);
  view.show();
  view.reloadData();
  struct Row {
    IndexPath path;
    QRect rect;
  };
  const QList<Row> rowsAt = {
      {{0, 0}, QRect(0, 130, 320, 50)},
      {{0, 1}, QRect(0, 180, 320, 50)},
      {{2, 0}, QRect(0, 290, 320, 50)},  // after the empty section's header (230..260)
      {{2, 2}, QRect(0, 390, 320, 50)},
      {{1, 0}, QRect()},
      {{3, 0}, QRect()},
  };
  for (const Row& r : rowsAt) EXPECT_EQ(view.rectForRow(r.path), r.rect) << str(r.path);
  EXPECT_EQ(view.rectForHeader(1), QRect(0, 230, 320, 30));
  EXPECT_EQ(view.rectForHeader(2), QRect(0, 260, 320, 30));
  EXPECT_EQ(view.contentHeight(), 440 + 20);
  EXPECT_EQ(top->geometry(), QRect(0, 0, 320, 100));
  // Headers in view were asked for and are shown where they belong.
  EXPECT_EQ(source.headersAsked, QList<int>({0, 1, 2}));
  auto* header2 = view.viewport()->findChild<QWidget*>("header2");
  ASSERT_NE(header2, nullptr);
  EXPECT_EQ(header2->geometry(), QRect(0, 260, 320, 30));
  // Hit testing: rows, a header and the table header are told apart.
  EXPECT_EQ(view.indexPathAt(QPoint(5, 135)), (IndexPath{0, 0}));
  EXPECT_EQ(view.indexPathAt(QPoint(5, 300)), (IndexPath{2, 0}));
  EXPECT_FALSE(view.indexPathAt(QPoint(5, 240)).isValid());
  EXPECT_FALSE(view.indexPathAt(QPoint(5, 50)).isValid());
  // At the bottom the footer sits under the last row.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  EXPECT_EQ(view.verticalScrollBar()->value(), 60);
  EXPECT_EQ(bottom->geometry(), QRect(0, 440 - 60, 320, 20));
  expectCellsMatchView();
}

TEST_F(ListViewTest, GridCellsSpreadOverTheRow) {
  source.rows = {7};
  // 300 points between the insets: three 90-point cells, 15 points apart.
  view.setGrid({QSizeF(90, 80), 12, 10, {5, 10, 8, 10}});
  view.show();
  view.reloadData();
  EXPECT_EQ(view.columns(), 3);
  const QList<QPair<int, QRect>> cells = {
      {0, QRect(10, 5, 90, 80)},
      {2, QRect(220, 5, 90, 80)},
      {4, QRect(115, 97, 90, 80)},
      {6, QRect(10, 189, 90, 80)},
  };
  for (const auto& [row, rect] : cells) EXPECT_EQ(view.rectForRow({0, row}), rect) << row;
  EXPECT_EQ(view.contentHeight(), 5 + 3 * 80 + 2 * 12 + 8);
  EXPECT_FALSE(view.indexPathAt(QPoint(105, 40)).isValid());  // between two cells
  EXPECT_EQ(view.indexPathAt(QPoint(120, 100)), (IndexPath{0, 4}));
  // A narrower view: two columns.
  view.resize(220, 400);
  EXPECT_EQ(view.columns(), 2);
  EXPECT_EQ(view.rectForRow({0, 1}), QRect(120, 5, 90, 80));  // 20 apart
  expectCellsMatchView();
}

TEST_F(ListViewTest, ReloadsClampTheScrollAndAskOnlyTheRowsInView) {
  source.rows = {1000};
  view.setRowHeight(40);
  view.show();
  view.reloadData();
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  EXPECT_EQ(view.verticalScrollBar()->value(), 1000 * 40 - 400);

  struct Case {
    const char* what;
    int rows;
    int scrollAfter;
    QList<int> shown;
  };
  const QList<Case> cases = {
      {"fewer rows: clamped to the new end", 20, 400, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"fewer than a screen: at the top", 3, 0, {0, 1, 2}},
      {"none", 0, 0, {}},
      {"more again: stays at the top", 50, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source.rows = {c.rows};
    source.asked.clear();
    view.reloadData();
    EXPECT_EQ(view.verticalScrollBar()->value(), c.scrollAfter);
    QList<IndexPath> shown;
    for (int r : c.shown) shown << IndexPath{0, r};
    EXPECT_EQ(view.visibleRows(), shown);
    EXPECT_EQ(source.asked, shown);  // each visible row asked once, no other
    expectCellsMatchView();
  }

  // reloadRows asks only those rows (the shown ones) and takes their new heights.
  view.setVariableRowHeights(true);
  source.height = [](const IndexPath& p) { return p.row == 2 ? 100.0 : 40.0; };
  source.asked.clear();
  source.heightsAsked = 0;
  view.reloadRows({{0, 2}, {0, 30}});
  EXPECT_EQ(source.heightsAsked, 2);
  EXPECT_EQ(source.asked, QList<IndexPath>({{0, 2}}));
  EXPECT_EQ(view.rectForRow({0, 3}), QRect(0, 180, 320, 40));
  EXPECT_EQ(view.contentHeight(), 50 * 40 + 60);
  expectCellsMatchView();
}

TEST_F(ListViewTest, SelectionBelongsToTheRowNotTheReusedCell) {
  source.rows = {500};
  view.setRowHeight(40);
  view.show();
  view.reloadData();
  // A click without a drag selects; a drag scrolls and selects nothing.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, 2 * 40 + 10));
  EXPECT_EQ(source.selected, QList<IndexPath>({{0, 2}}));
  EXPECT_EQ(view.selectedRow(), (IndexPath{0, 2}));
  RowCell* selectedCell = cell({0, 2});
  EXPECT_TRUE(selectedCell->isSelected());

  // A quick drag (on the manual clock) scrolls with the pointer, then glides on and stops.
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(100, 300));
  clock.advance(10);
  QTest::mouseMove(view.viewport(), QPoint(100, 200));
  clock.advance(10);
  QTest::mouseMove(view.viewport(), QPoint(100, 100));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(source.selected.size(), 1);
  EXPECT_EQ(view.verticalScrollBar()->value(), 200);
  EXPECT_TRUE(view.isGliding());
  clock.advance(300);
  const int midway = view.verticalScrollBar()->value();
  EXPECT_GT(midway, 200);
  clock.advance(400);
  EXPECT_FALSE(view.isGliding());
  EXPECT_GT(view.verticalScrollBar()->value(), midway);
  expectCellsMatchView();

  // Far away: the selected row's cell now shows another row, not selected.
  view.verticalScrollBar()->setValue(4000);
  ASSERT_TRUE(selectedCell->isVisible());
  EXPECT_NE(selectedCell->shows, (IndexPath{0, 2}));
  EXPECT_GT(selectedCell->reused, 0);
  for (const IndexPath& p : view.visibleRows()) EXPECT_FALSE(cell(p)->isSelected()) << str(p);
  // Back: whichever cell shows row 2 is told it is selected, and only that one.
  view.scrollToRow({0, 2});
  ASSERT_NE(cell({0, 2}), nullptr);
  for (const IndexPath& p : view.visibleRows())
    EXPECT_EQ(cell(p)->isSelected(), p == IndexPath({0, 2})) << str(p);
  // Plain widgets get the property.
  view.deselectRow();
  EXPECT_FALSE(cell({0, 2})->isSelected());
  // A reload replaces the rows: no selection.
  view.selectRow({0, 3});
  view.reloadData();
  EXPECT_FALSE(view.selectedRow().isValid());
}

TEST_F(ListViewTest, AReusedRowShowsItsOwnPictureNeverTheOldRowsLateOne) {
  HeldHttpServer server;
  platform::ImageLoader loader(testsupport::tempDir() + "/cache");
  source.loader = &loader;
  source.picture = [&](const IndexPath& p) { return server.url(QString("row%1.png").arg(p.row)); };
  source.rows = {100};
  view.setRowHeight(100);  // four rows in view
  view.show();
  view.reloadData();
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 4; }, 10000));
  // Another view shows row 0's picture too, so its download goes on after the row leaves.
  QImage elsewhere;
  loader.load(server.url("row0.png"), nullptr,
              [&](const QImage& image, const QString&) { elsewhere = image; });
  RowCell* first = cell({0, 0});
  // Row 0 leaves the view; its cell comes back for row 4 or later.
  view.verticalScrollBar()->setValue(450);
  clock.runPending();
  ASSERT_TRUE(first->isVisible());
  const IndexPath now = first->shows;
  ASSERT_GE(now.row, 4);
  // The old row's picture arrives first, then the new row's.
  const QString mine = QString("row%1.png").arg(now.row);
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().contains(mine); }, 10000));
  ASSERT_TRUE(server.release("row0.png", HeldHttpServer::png(Qt::red)));
  ASSERT_TRUE(testsupport::runUntil([&] { return !elsewhere.isNull(); }, 10000));
  testsupport::processEvents(50);
  EXPECT_TRUE(first->picture->image().isNull());
  ASSERT_TRUE(server.release(mine, HeldHttpServer::png(Qt::green)));
  ASSERT_TRUE(testsupport::runUntil([&] { return !first->picture->image().isNull(); }, 10000));
  EXPECT_EQ(QColor(first->picture->image().pixel(1, 1)), QColor(Qt::green));
  EXPECT_EQ(first->picture->imageURL(), server.url(mine));
}

// A new page of rows reloads the list while the rows in view still wait for their pictures:
// those downloads go on (whichever cell now shows the row) and each row gets its own picture.
TEST_F(ListViewTest, AReloadKeepsThePicturesOnTheirWay) {
  HeldHttpServer server;
  platform::ImageLoader loader(testsupport::tempDir() + "/cache");
  source.loader = &loader;
  source.picture = [&](const IndexPath& p) { return server.url(QString("row%1.png").arg(p.row)); };
  source.rows = {20};
  view.setRowHeight(100);  // four rows in view
  view.show();
  view.reloadData();
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 4; }, 10000));
  for (int page = 0; page < 3; ++page) {
    source.rows = {20 * (page + 2)};
    view.reloadData();
    clock.runPending();
  }
  testsupport::processEvents(100);
  EXPECT_EQ(server.received(), 4);
  EXPECT_EQ(loader.downloadsStarted(), 4);
  const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int row = 0; row < 4; ++row)
    ASSERT_TRUE(server.release(QString("row%1.png").arg(row), HeldHttpServer::png(colours[row])));
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const platform::ImageView* picture = cell({0, row})->picture;
    ASSERT_TRUE(testsupport::runUntil([&] { return !picture->image().isNull(); }, 10000));
    EXPECT_EQ(QColor(picture->image().pixel(1, 1)), colours[row]);
  }
}

TEST_F(ListViewTest, TheIndicatorShowsWhileScrollingThenFades) {
  source.rows = {100};
  view.show();
  view.reloadData();
  EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  platform::ScrollIndicator* indicator = view.scrollIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_FALSE(indicator->isVisible());
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  EXPECT_TRUE(indicator->isVisible());
  EXPECT_EQ(indicator->opacity(), 1.0);
  // A slim bar at the right edge, at the bottom of its track.
  const QRect bar = indicator->barRect();
  EXPECT_EQ(bar.width(), platform::ScrollIndicator::kWidth);
  EXPECT_EQ(bar.right(), 320 - 1 - platform::ScrollIndicator::kMargin);
  EXPECT_EQ(bar.bottom(), 400 - 1 - platform::ScrollIndicator::kMargin);
  clock.advance(platform::ScrollIndicator::kShowMs + platform::ScrollIndicator::kFadeMs / 2);
  EXPECT_GT(indicator->opacity(), 0.0);
  EXPECT_LT(indicator->opacity(), 1.0);
  clock.advance(platform::ScrollIndicator::kFadeMs);
  EXPECT_EQ(indicator->opacity(), 0.0);
  EXPECT_FALSE(indicator->isVisible());
  // Any scroll area can have one.
  QAbstractScrollArea plain;
  auto* other = platform::ScrollIndicator::attach(&plain);
  EXPECT_EQ(platform::ScrollIndicator::attach(&plain), other);
  EXPECT_EQ(plain.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
