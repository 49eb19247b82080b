// The base screens: the three paged lists driven by pulls, the web base's colour parser and
// keyboard, the older base screen and the in-room panel base against the stand-in service.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QEventLoop>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "support/core/ScreenState.h"
#include "core/screens/BaseViewController.h"
#include "core/screens/CommonNavigationController.h"
#include "core/api/HixProtocolHelper.h"
#include "core/screens/KAVBaseView.h"
#include "core/screens/KAVListViewController.h"
#include "core/screens/KAVMainListViewController.h"
#include "core/screens/KAVProfileListViewController.h"
#include "core/api/ServerConfig.h"
#include "core/widgets/CommonWidgetMessages.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "support/ManualClock.h"
#include "support/core/WidgetTestSupport.h"

using namespace coretest;

namespace {

template <typename Base>
class Probe : public Base {
 public:
  QList<qint64> fetched;
  void loadDataWithCurrentpage(qint64 page) override {
    Base::loadDataWithCurrentpage(page);
    fetched.append(page);
  }
};

template <typename Base>
struct ListFixture {
  ListFixture() {
    screen.resize(375, 400);
    list = new QListWidget(&screen);
    list->setGeometry(0, 0, 375, 400);
    screen.show();
    screen.loadViewIfNeeded();
    screen.addRefreshHeaderAndFooterView(list);
  }
  void pullDown() { screen.refreshHeader()->pull(); }
  void pullUp() { screen.refreshFooter()->pull(); }
  Probe<Base> screen;
  QListWidget* list;
};

TEST(PagedLists, ListCountsPageIndexes) {
  ScreenState state;
  ListFixture<KAVListViewController> f;
  // Never given a total: the first pull-up reports the end and fetches nothing.
  f.pullUp();
  EXPECT_TRUE(f.screen.fetched.isEmpty());
  EXPECT_EQ(state.messages.centerToastTexts(), QStringList({U("没有更多数据")}));
  EXPECT_FALSE(f.screen.refreshFooter()->isRefreshing());
  f.pullDown();
  EXPECT_EQ(f.screen.fetched, QList<qint64>({0}));
  f.screen.setTotalPages(2);
  f.screen.endRefreshControlLoading();
  for (int i = 0; i < 3; ++i) {
    f.pullUp();
    f.screen.endRefreshControlLoading();
  }
  EXPECT_EQ(f.screen.fetched, QList<qint64>({0, 1, 2}));
  EXPECT_EQ(state.messages.centerToastTexts().size(), 2);
}

TEST(PagedLists, ProfileListCountsRowOffsets) {
  ScreenState state;
  ListFixture<KAVProfileListViewController> f;
  f.screen.setCurrentPage(20);
  f.screen.setTotalPages(45);
  f.pullUp();
  EXPECT_EQ(f.screen.fetched, QList<qint64>({20}));
  EXPECT_EQ(f.screen.currentPage(), 20);
  f.screen.endRefreshControlLoading();
  f.screen.setCurrentPage(45);
  f.pullUp();
  EXPECT_EQ(f.screen.fetched.size(), 1);
  EXPECT_EQ(state.messages.centerToastTexts(), QStringList({U("没有更多数据")}));
  f.pullDown();
  EXPECT_EQ(f.screen.fetched.last(), 0);
  EXPECT_EQ(f.screen.currentPage(), 0);
}

TEST(PagedLists, MainListCountsPageNumbers) {
  ScreenState state;
  ListFixture<KAVMainListViewController> f;
  f.screen.setCurrentPage(3);
  f.pullUp();
  EXPECT_EQ(f.screen.fetched, QList<qint64>({3}));
  EXPECT_FALSE(f.screen.refreshFooter()->isRefreshing());  // total 0: the controls stop at once
  EXPECT_TRUE(state.messages.centerToastTexts().isEmpty());
  f.screen.setCurrentPage(7);
  f.pullDown();
  EXPECT_EQ(f.screen.fetched, QList<qint64>({3, 1}));
  EXPECT_EQ(f.screen.currentPage(), 1);
  EXPECT_TRUE(f.screen.refreshHeader()->isRefreshing());  // until the subclass ends it
  testsupport::renderToPng(&f.screen, "paged_list_refreshing.png");
  f.screen.endRefreshControlLoading();
  EXPECT_FALSE(f.screen.refreshHeader()->isRefreshing());
}

void turnWheel(QAbstractScrollArea* list, int dy) {
  QWheelEvent wheel(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &wheel);
}

TEST(PagedLists, WheelPastTheTopIsAPullDown) {
  ScreenState state;
  ListFixture<KAVListViewController> f;
  for (int i = 0; i < 3; ++i) f.list->addItem(QString("row %1").arg(i));
  turnWheel(f.list, 120);
  EXPECT_EQ(f.screen.fetched, QList<qint64>({0}));
}

// The controls take the program's list view as any scroll view: a wheel turn past either end
// pulls, one inside the content scrolls.
TEST(PagedLists, ListViewPullsAtBothEnds) {
  ScreenState state;
  testsupport::ManualClock clock;  // each turn below is a wheel gesture of its own
  Probe<KAVListViewController> screen;
  screen.resize(375, 400);
  screen.loadViewIfNeeded();
  struct Rows : platform::ListViewDataSource {
    int count = 3;
    int numberOfRows(platform::ListView*, int) override { return count; }
    QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override {
      return view->dequeueReusableCell("row", path);
    }
  } rows;
  auto* list = new platform::ListView(&screen);
  list->registerCellFactory("row", [] { return new QWidget(); });
  list->setGeometry(0, 0, 375, 400);
  list->setDataSource(&rows);
  screen.show();
  screen.addRefreshHeaderAndFooterView(list);
  turnWheel(list, 120);  // short content: the top and the bottom at once
  EXPECT_EQ(screen.fetched, QList<qint64>({0}));
  screen.setTotalPages(3);
  screen.endRefreshControlLoading();
  turnWheel(list, -120);
  EXPECT_EQ(screen.fetched, QList<qint64>({0, 1}));
  screen.endRefreshControlLoading();

  rows.count = 100;
  list->reloadData();
  clock.advance(RefreshControl::kWheelQuietMs);
  turnWheel(list, -120);  // inside the content: a scroll, no pull
  EXPECT_GT(list->verticalScrollBar()->value(), 0);
  EXPECT_EQ(screen.fetched.size(), 2);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  clock.advance(RefreshControl::kWheelQuietMs);
  turnWheel(list, -120);
  EXPECT_EQ(screen.fetched, QList<qint64>({0, 1, 2}));
  EXPECT_TRUE(screen.refreshFooter()->isRefreshing());
  list->setDataSource(nullptr);
}

TEST(PagedLists, ZoneChangeOnlyMarksTheMainList) {
  ScreenState state;
  {
    ListFixture<KAVMainListViewController> f;
    EXPECT_FALSE(f.screen.bNeedRefresh());
    platform::NotificationCenter::defaultCenter().post("HixZoneChangedNotification");
    EXPECT_TRUE(f.screen.bNeedRefresh());
    EXPECT_TRUE(f.screen.fetched.isEmpty());
  }
  EXPECT_EQ(
      platform::NotificationCenter::defaultCenter().observerCount("HixZoneChangedNotification"), 0);
  platform::NotificationCenter::defaultCenter().post(
      "HixZoneChangedNotification");  // reaches nothing
}

TEST(PagedLists, HonorHeaderBeginsWhenLaidOutInAWindow) {
  ScreenState state;
  Probe<KAVMainListViewController> screen;
  screen.resize(375, 400);
  screen.loadViewIfNeeded();
  auto* list = new QListWidget(&screen);
  screen.addHonorRefreshHeader(list);
  EXPECT_EQ(screen.refreshFooter(), nullptr);
  EXPECT_TRUE(screen.fetched.isEmpty());
  screen.show();
  testsupport::processEvents();
  EXPECT_EQ(screen.fetched, QList<qint64>({1}));
}

// Rows of text on white, for a list the eye can check.
struct TextRows : platform::ListViewDataSource {
  int numberOfRows(platform::ListView*, int) override { return 30; }
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override {
    auto* cell = static_cast<QLabel*>(view->dequeueReusableCell("row", path));
    cell->setText(QString("row %1").arg(path.row));
    return cell;
  }
};

// What the window shows now (its backing store), not a fresh rendering.
QImage onScreen(QWidget* window) {
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(
      QImage::Format_RGB32);
}

// The end-of-list toast with the program's own widgets over a list view: it carries its text,
// and once it has gone the rows under it are drawn again (a toast taken down while still shown
// left a blank box with a shadow over the list).
TEST(PagedLists, NoMoreDataToastShowsItsTextAndLeavesTheListClean) {
  widgettest::WindowFixture fx;
  UserMessages::setCurrent(&CommonWidgetMessages::instance());
  auto* screen = new Probe<KAVProfileListViewController>();
  fx.window->setRootViewController(screen);
  screen->loadViewIfNeeded();
  TextRows rows;
  auto* list = new platform::ListView(screen);
  list->registerCellFactory("row", [] {
    auto* cell = new platform::Label();
    cell->setStyleSheet("QLabel { background: white; border-bottom: 1px solid #e6e6ea; }");
    return cell;
  });
  list->setRowHeight(40);
  list->setDataSource(&rows);
  list->setGeometry(screen->rect());
  list->show();
  screen->addRefreshHeaderAndFooterView(list);
  list->reloadData();
  testsupport::processEvents(50);
  const QImage before = onScreen(fx.window.get());

  screen->refreshFooter()->pull();  // no total: the end of the list
  EXPECT_TRUE(screen->fetched.isEmpty());
  auto* text = screen->findChild<QLabel*>("toastMessage");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), U("没有更多数据"));
  const QRect needed = text->fontMetrics().boundingRect(text->text());
  EXPECT_GE(text->width(), needed.width());
  EXPECT_GE(text->height(), needed.height());
  QWidget* toast = text->parentWidget();
  EXPECT_TRUE(toast->rect().contains(text->geometry()));
  EXPECT_NEAR(toast->geometry().center().x(), screen->rect().center().x(), 1);
  fx.clock.advance(200);  // faded in
  testsupport::processEvents(50);
  const QPoint middle = toast->mapTo(fx.window.get(), toast->rect().center());
  EXPECT_LT(qGray(onScreen(fx.window.get()).pixel(middle)), 100);  // the dark box shows
  testsupport::renderToPng(fx.window.get(), "paged_list_no_more_data.png");

  // Held, then faded out frame by frame, the clock moving inside a running event loop as the
  // program's timers do (so a deleteLater comes before the next paint, as in the program).
  QPointer<QWidget> gone(toast);
  for (int ms = 0; ms < 1000 + 200 + 100 && gone; ms += 16) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] { fx.clock.advance(16); });
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  testsupport::processEvents(50);
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(onScreen(fx.window.get()) == before);
  UserMessages::setCurrent(nullptr);
}

TEST(WebBase, HexColours) {
  struct Case {
    const char* text;
    QColor colour;
  } cases[] = {
      {"#d31f1e", QColor(211, 31, 30)},     {"d31f1e", QColor(211, 31, 30)},
      {"  #d31f1e\n", QColor(211, 31, 30)}, {"0xd31f1e", QColor(211, 31, 30)},
      {"0X#d31f1e", QColor(211, 31, 30)},   {"#d3f", QColor(0, 0, 0)},
      {"#d31f1e0", QColor(0, 0, 0)},        {"GG00ff", QColor(0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QColor got = BaseViewController::hexStringToColor(c.text);
    EXPECT_EQ(got.rgba(), c.colour.rgba());
    EXPECT_EQ(KAVHttpViewController::hexStringToColor(c.text).rgba(), got.rgba());
  }
}

TEST(WebBase, TouchEndsEditing) {
  ScreenState state;
  BaseViewController screen;
  screen.resize(300, 300);
  auto* edit = new QLineEdit(&screen);
  edit->setGeometry(10, 10, 200, 30);
  screen.show();
  screen.activateWindow();
  edit->setFocus();
  testsupport::processEvents();
  ASSERT_TRUE(edit->hasFocus());
  QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(150, 200));
  EXPECT_FALSE(edit->hasFocus());
}

// ---- against the stand-in -----------------------------------------------------------------------

class StandinScreens : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    signInViewer();
  }
  ScreenState state;
};

class GiftLoader : public CommonNavigationController {
 public:
  QList<std::optional<QByteArray>> replies;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override {
    CommonNavigationController::didFinishLoadingData(data);
    replies.append(data);
  }
};

TEST_F(StandinScreens, OlderBaseScreenOverlayAndLoginAlert) {
  GiftLoader loader;  // never shown
  loader.resize(375, 667);
  standin->control(
      "fault", {{"acid", 1075}, {"code", 10032}, {"message", "x"}, {"times", 1}, {"delay", 0.3}});
  loader.POSTDataWithHUD(
      *HixProtocolHelper::urlWithACID(1075),
      HixProtocolHelper::JSONForMainPageWithUIdFlagPageNum(10001, "00001000", QVariant()), true);
  EXPECT_TRUE(loader.isViewLoaded());
  ASSERT_NE(loader.navigationBar(), nullptr);
  EXPECT_EQ(loader.NetRequestState(), 1);
  EXPECT_EQ(state.messages.visibleLoadingCount(), 1);
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::ShowLoading)[0].view, &loader);
  EXPECT_TRUE(state.messages.networkIndicatorOn());
  ASSERT_TRUE(testsupport::runUntil([&] { return !loader.replies.isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
  EXPECT_FALSE(state.messages.networkIndicatorOn());
  EXPECT_EQ(loader.NetRequestState(), 4);
  ASSERT_EQ(state.messages.alertTitles(), QStringList({U("登录提示")}));
  const auto alert = state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0];
  EXPECT_EQ(alert.text, U("您还未登录，请登录再试"));
  EXPECT_EQ(alert.buttons, QStringList({U("取消"), U("确定")}));
  // The login record is untouched.
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("sessionId"), "SESSION-VIEWER01");
}

TEST_F(StandinScreens, OlderBaseScreenExpiredAndSecondRequest) {
  GiftLoader loader;
  loader.resize(375, 667);
  standin->control("fault", {{"acid", 1075}, {"delay", 0.5}, {"times", 1}});
  const QByteArray body =
      HixProtocolHelper::JSONForMainPageWithUIdFlagPageNum(10001, "00001000", QVariant());
  loader.POSTDataWithHUD(*HixProtocolHelper::urlWithACID(1075), body, true);
  standin->control("fault", {{"acid", 1075}, {"code", 401}, {"times", 1}});
  loader.POSTDataWithHUD(*HixProtocolHelper::urlWithACID(1075), body, true);
  ASSERT_TRUE(testsupport::runUntil([&] { return !loader.replies.isEmpty(); }, 10000));
  testsupport::processEvents(700);
  EXPECT_EQ(loader.replies.size(), 1);  // the first was cancelled
  EXPECT_EQ(state.messages.visibleLoadingCount(), 0);
  ASSERT_EQ(state.messages.alertTitles().size(), 1);
  EXPECT_EQ(state.messages.eventsOf(RecordingUserMessages::Kind::Alert)[0].text,
            U("您还未登录,或登录信息已失效，请登录再试"));
  // An empty reply is the toast "数据请求失败".
  standin->control("fault", {{"acid", 1075}, {"body", ""}, {"times", 1}});
  loader.POSTDataWithHUD(*HixProtocolHelper::urlWithACID(1075), body, false);
  ASSERT_TRUE(testsupport::runUntil([&] { return loader.replies.size() == 2; }, 10000));
  EXPECT_EQ(state.messages.toastTexts(), QStringList({U("数据请求失败")}));
  loader.show();
  testsupport::processEvents(50);
  loader.navigationBar()->title()->setText(U("礼物"));
  testsupport::renderToPng(&loader, "common_navigation_bar.png");
}

class Panel : public KAVBaseView {
 public:
  QList<QPair<QVariant, int>> oks;
  QList<int> fails;
  void requestOkAndTag(const QVariant& reply, int tag) override { oks.append({reply, tag}); }
  void requestFailedTag(int tag) override { fails.append(tag); }
};

TEST_F(StandinScreens, PanelReplyCodes) {
  Panel panel;
  struct Case {
    int code;
    bool ok;
    bool failedHook;
    bool toast;
  } cases[] = {{200, true, false, false},
               {10431, false, true, false},
               {10062, false, true, false},
               {501, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    state.messages.clear();
    panel.oks.clear();
    panel.fails.clear();
    if (c.code != 200)
      standin->control(
          "fault",
          {{"acid", 1075}, {"code", c.code}, {"message", U("余额不足或出错")}, {"times", 1}});
    panel.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                       {"00001000", 10001}, 77);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
          return !panel.oks.isEmpty() || !panel.fails.isEmpty() ||
                 !state.messages.toastTexts().isEmpty();
        },
        10000));
    EXPECT_EQ(panel.oks.size(), c.ok ? 1 : 0);
    EXPECT_EQ(panel.fails, c.failedHook ? QList<int>({77}) : QList<int>());
    if (c.toast) {
      ASSERT_EQ(state.messages.toastTexts(), QStringList({U("余额不足或出错")}));
      EXPECT_TRUE(state.messages.eventsOf(RecordingUserMessages::Kind::Toast)[0]
                      .viewWasNull);  // main window
    } else {
      EXPECT_TRUE(state.messages.toastTexts().isEmpty());
    }
  }
}

// The panel's envelope follows the builders' rule: an absent value drops its field, it is never
// written as JSON null.
TEST_F(StandinScreens, PanelEnvelopeDropsAbsentValues) {
  Panel panel;
  panel.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      1075, {"flag", "missing", "uid"}, {"00001000", QVariant(), 10001}, 5);
  ASSERT_TRUE(testsupport::runUntil([&] { return !panel.oks.isEmpty(); }, 10000));
  const QVariantList sent = standin->requests(1075);
  ASSERT_FALSE(sent.isEmpty());
  const QVariantMap data = Standin::dataOf(sent.last());
  EXPECT_EQ(data.value("flag"), QVariant("00001000"));
  EXPECT_FALSE(data.contains("missing"));
  EXPECT_EQ(data.value("uid").toInt(), 10001);
}

TEST_F(StandinScreens, HeldButtonToastsAtMostEveryThreeSeconds) {
  testsupport::ManualClock clock;
  Panel panel;
  panel.setIsFromLongPress(true);
  standin->control("fault", {{"acid", 1075}, {"code", 501}, {"message", "busy"}});
  auto send = [&](int n) {
    panel.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                       {"00001000", 10001}, n);
  };
  for (int i = 0; i < 3; ++i) send(i);
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1075).size() == 3; }, 10000));
  testsupport::processEvents(300);
  EXPECT_EQ(state.messages.toastTexts().size(), 1);
  EXPECT_TRUE(panel.isShowAlert());
  clock.advance(3000);
  EXPECT_FALSE(panel.isShowAlert());
  send(4);
  ASSERT_TRUE(
      testsupport::runUntil([&] { return state.messages.toastTexts().size() == 2; }, 10000));
}

TEST_F(StandinScreens, PanelTransportFailure) {
  Panel panel;
  // Every attempt dropped (the HTTP stack may retry a dropped request once).
  standin->control("fault", {{"acid", 1075}, {"drop", true}});
  panel.loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(1075, {"flag", "uid"},
                                                                     {"00001000", 10001}, 1);
  ASSERT_TRUE(
      testsupport::runUntil([&] { return !state.messages.centerToastTexts().isEmpty(); }, 10000));
  EXPECT_EQ(state.messages.centerToastTexts(), QStringList({U("与服务器连接失败")}));
  EXPECT_TRUE(panel.oks.isEmpty());
  EXPECT_TRUE(panel.fails.isEmpty());
  standin->control("clear-faults");
}

// A fruit server on loopback that answers every GET with one body and remembers the request line.
class FruitServer {
 public:
  explicit FruitServer(const QByteArray& body) : body_(body) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        const QByteArray request = s->readAll();
        requestLine = QString::fromUtf8(request.left(request.indexOf("\r\n")));
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                 QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        s->disconnectFromHost();
      });
    });
  }
  QString base() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QString requestLine;

 private:
  QTcpServer server_;
  QByteArray body_;
};

TEST(PanelFruit, UnwrapsTheCallback) {
  ScreenState state;
  signInViewer();
  struct Case {
    QByteArray body;
    bool hook;
    QVariant result;
  } cases[] = {
      {"mobile({})", true, QVariantMap()},
      {"mobile({\"a\":1})", true, QVariantMap{{"a", 1}}},
      {"mobile(not json)", true, QVariant()},
      {"mobile({\"a\":1});\n", true, QVariantMap{{"a", 1}}},
      {"({\"a\":2})", true, QVariantMap{{"a", 2}}},
      // A cut-off reply is not JSON: the hook hears of it (nil) rather than nothing at all.
      {"mobile(", true, QVariant()},
      {" \n", false, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    FruitServer fruit(c.body);
    ServerConfig::setServiceBase(fruit.base());
    Panel panel;
    panel.loadDataForFruitAndQueryStringAndTag(300, "uid=10001&x=a?b", 9);
    testsupport::runUntil([&] { return !panel.oks.isEmpty(); }, c.hook ? 10000 : 800);
    EXPECT_TRUE(fruit.requestLine.contains("?uid=10001&x=a?b "));
    ASSERT_EQ(panel.oks.size(), c.hook ? 1 : 0);
    if (c.hook) {
      EXPECT_EQ(panel.oks[0].second, 9);
      EXPECT_EQ(panel.oks[0].first.isValid(), c.result.isValid());
      if (c.result.isValid()) {
        EXPECT_EQ(panel.oks[0].first.toMap(), c.result.toMap());
      }
    }
  }
}

}  // namespace
