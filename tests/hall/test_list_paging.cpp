// A paged list on the platform list view with the pull-to-refresh controls: a pull at the top
// asks page 1 again, a pull past the bottom asks the next page; rows are asked only as shown.
// And the static picture host setting the screens build picture addresses on.
#include "core/api/ServerConfig.h"
#include "core/widgets/RefreshControl.h"
#include "platform/ListView.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using platform::IndexPath;
using platform::ListView;

namespace {

void wheel(QWidget* viewport, int dy) {
  const QPointF at(100, 100);
  QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
  testsupport::processEvents();
}

// A screen's paged list: pages of 20 rows; the header pull reloads page 1, the footer pull
// appends the next page.
class PagedList : public platform::ListViewDataSource, public RefreshControlDelegate {
 public:
  PagedList() {
    list.resize(320, 400);
    list.setRowHeight(50);
    list.registerCellFactory("Row", [] { return new QLabel(); });
    list.setDataSource(this);
    header.setDelegate(this);
    footer.setDelegate(this);
    header.attachTo(&list);
    footer.attachTo(&list);
  }
  int numberOfRows(ListView*, int) override { return rows; }
  QWidget* cellForRow(ListView* view, const IndexPath& path) override {
    asked << path.row;
    auto* cell = static_cast<QLabel*>(view->dequeueReusableCell("Row", path));
    cell->setText(QString("row %1").arg(path.row));
    return cell;
  }
  void refreshViewBeginRefreshing(RefreshControl* control) override {
    pagesAsked << (control->isHeader() ? 1 : rows / 20 + 1);
    rows = control->isHeader() ? 20 : rows + 20;
    list.reloadData();
    control->endRefreshing();
  }
  void refreshViewEndRefreshing(RefreshControl*) override {}

  ListView list;
  RefreshControl header{RefreshControl::Kind::Header};
  RefreshControl footer{RefreshControl::Kind::Footer};
  int rows = 20;
  QList<int> asked;
  QList<int> pagesAsked;
};

}  // namespace

TEST(ListPaging, PullsAtEitherEndOfTheListViewRefreshAndPage) {
  testsupport::ManualClock clock;  // each turn below is a wheel gesture of its own
  PagedList screen;
  screen.list.show();
  screen.list.reloadData();
  QList<int> firstScreen;
  for (int row = 0; row * 50 < screen.list.viewport()->height(); ++row) firstScreen << row;
  EXPECT_EQ(screen.asked, firstScreen);
  QScrollBar* bar = screen.list.verticalScrollBar();

  // Past the bottom: page 2 is appended and the list stays where it was (the turn that pulled
  // then scrolls one notch into the new rows).
  bar->setValue(bar->maximum());
  const int bottom = bar->value();
  const int page = screen.list.viewport()->height();
  EXPECT_EQ(bottom, 20 * 50 - page);
  wheel(screen.list.viewport(), -120);
  EXPECT_EQ(screen.pagesAsked, QList<int>({2}));
  EXPECT_EQ(screen.list.numberOfRows(0), 40);
  EXPECT_GE(bar->value(), bottom);
  EXPECT_LE(bar->value(), bottom + 3 * bar->singleStep());
  EXPECT_EQ(bar->maximum(), 40 * 50 - page);
  screen.asked.clear();
  bar->setValue(bar->maximum());
  clock.advance(RefreshControl::kWheelQuietMs);
  wheel(screen.list.viewport(), -120);
  EXPECT_EQ(screen.pagesAsked, QList<int>({2, 3}));
  EXPECT_FALSE(screen.asked.contains(0));  // rows far above are not asked

  // A wheel turn in the middle of the list is no pull; at the top it refreshes page 1.
  bar->setValue(500);
  clock.advance(RefreshControl::kWheelQuietMs);
  wheel(screen.list.viewport(), 120);
  EXPECT_EQ(screen.pagesAsked, QList<int>({2, 3}));
  bar->setValue(0);
  clock.advance(RefreshControl::kWheelQuietMs);
  wheel(screen.list.viewport(), 120);
  EXPECT_EQ(screen.pagesAsked, QList<int>({2, 3, 1}));
  EXPECT_EQ(screen.list.numberOfRows(0), 20);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(screen.list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(StaticHost, ItsOwnSettingElseTheServicesStaticFolder) {
  struct Case {
    const char* what;
    QString service;
    QByteArray staticBase;
    QString host;
  };
  const QList<Case> cases = {
      {"compiled in", "", "", "http://img.kavuno.com"},
      {"the service's folder", "http://127.0.0.1:8123", "", "http://127.0.0.1:8123/static"},
      {"its own setting", "http://127.0.0.1:8123", "http://127.0.0.1:9000/pics/",
       "http://127.0.0.1:9000/pics"},
      {"its own setting alone", "", "http://pics.example:81", "http://pics.example:81"},
  };
  qunsetenv("KAVUNO_SERVICE_BASE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServerConfig::setServiceBase(c.service);
    if (c.staticBase.isEmpty())
      qunsetenv("KAVUNO_STATIC_BASE");
    else
      qputenv("KAVUNO_STATIC_BASE", c.staticBase);
    EXPECT_EQ(ServerConfig::staticHost().toStdString(), c.host.toStdString());
    EXPECT_EQ(ServerConfig::giftImageFolder().toStdString(),
              (c.host + "/hix/images/gift_show_mobile/png/").toStdString());
  }
  qunsetenv("KAVUNO_STATIC_BASE");
  ServerConfig::setServiceBase({});
}
