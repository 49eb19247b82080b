// The web view against the real engine: pages from a base folder, scripts in call order,
// escaping of hostile text, the navigation veto, failures and scrolling.
#include "platform/Escape.h"
#include "platform/Html.h"
#include "platform/WebView.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

using platform::htmlEscape;
using platform::jsStringLiteral;
using platform::WebView;

namespace {

constexpr int kBound = 20000;  // the engine's first start can take a few seconds

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = testsupport::tempDir();
    writeFile(base + "/helper.js", "function helper() { return 41 + 1; }");
    writeFile(base + "/next.html", "<html><body><p id=n>next</p></body></html>");
    QImage pic(7, 5, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(base + "/pic.png"));
    view.resize(320, 480);
    view.show();
    view.setDidStartLoad([this] { events.append("start"); });
    view.setDidFinishLoad([this] { events.append("finish"); });
    view.setDidFailLoad([this](const QString& error) { events.append("fail:" + error); });
  }

  // Loads html from the base folder and waits for the finish.
  void load(const QString& html) {
    events.clear();
    view.loadHTMLString(html, base);
    ASSERT_TRUE(testsupport::runUntil([&] { return events.contains("finish"); }, kBound))
        << events.join(" ").toStdString();
  }

  // Evaluates script and waits for its result.
  QVariant eval(const QString& script) {
    QVariant result;
    bool done = false;
    view.evaluateScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    EXPECT_TRUE(testsupport::runUntil([&] { return done; }, kBound)) << script.toStdString();
    return result;
  }

  QString base;
  WebView view;
  QStringList events;
};

TEST_F(WebViewTest, LoadsFromBaseFolderAndRunsScriptsInCallOrderEvenBeforeTheFinish) {
  view.loadHTMLString(
      "<html><head><script src='helper.js'></script></head>"
      "<body><img src='pic.png'><script>window.order = ['page'];</script></body></html>",
      base);
  // Given while loading: they wait for the page, run in call order, then the finish is told.
  QStringList results;
  view.evaluateScript("order.push('a'); 1", [&](const QVariant& v) {
    results.append(v.toString());
    events.append("r1");
  });
  view.evaluateScript("order.push('b'); 2",
                      [&](const QVariant& v) { results.append(v.toString()); });
  view.evaluateScript("order.push('c'); order.join(',')",
                      [&](const QVariant& v) { results.append(v.toString()); });
  ASSERT_TRUE(testsupport::runUntil([&] { return results.size() == 3; }, kBound));
  EXPECT_EQ(results, QStringList({"1", "2", "page,a,b,c"}));
  EXPECT_EQ(events.first(), "start");
  EXPECT_TRUE(events.contains("finish"));
  EXPECT_FALSE(view.isLoading());
  EXPECT_EQ(view.url(), QUrl::fromLocalFile(base + "/"));

  // The script file and the picture came from the base folder.
  EXPECT_EQ(eval("helper() + ':' + document.images[0].naturalWidth").toString(), "42:7");
  // A script without a result callback still runs in its turn.
  view.evaluateScript("order.push('d')");
  EXPECT_EQ(eval("order.join(',')").toString(), "page,a,b,c,d");
}

TEST_F(WebViewTest, HostileTextArrivesIntactThroughTheEscapers) {
  const QStringList cases = {
      "it's \"quoted\"",
      "back\\slash\\ and \\' and \\\"",
      "line\nbreak\r\nand\rreturn",
      QString::fromUtf16(u"para\u2028graph\u2029end"),
      "</script><script>window.hacked = 1;</script>",
      "<!-- <script> -->",
      "${window.hacked = 2}`tick`",
      "&amp; &lt;b&gt; <b>bold</b> <img src=x onerror='window.hacked=3'>",
      QString::fromUtf16(u"中文 \t tab \u0001 ctrl \u0000 nul 😀"),
  };
  QString all;
  for (const QString& s : cases) all += s;
  QStringList withAll = cases;
  withAll.append(all);

  // Nothing that ends a literal, a line or a script element survives escaping, also for
  // engines that take U+2028 as a line end inside literals.
  const QRegularExpression unsafeInLiteral(QString::fromUtf16(u"[\n\r\u2028\u2029'\"`<>]"));
  EXPECT_FALSE(jsStringLiteral(all).contains(unsafeInLiteral));
  EXPECT_FALSE(htmlEscape(all).contains(QRegularExpression("[<>'\"]")));

  load("<html><body><div id=box></div></body></html>");
  for (const QString& s : withAll) {
    SCOPED_TRACE(s.toStdString());
    EXPECT_EQ(eval("window.got = '" + jsStringLiteral(s) + "'; got").toString(), s);
    EXPECT_EQ(eval("\"" + jsStringLiteral(s) + "\"").toString(), s);
    EXPECT_EQ(eval("`" + jsStringLiteral(s) + "`").toString(), s);
    // Into HTML through a page function, as the chat lines go.
    const QString html = "<p class='line' title='" + htmlEscape(s) + "'>" + htmlEscape(s) + "</p>";
    EXPECT_EQ(
        eval("var box = document.getElementById('box'); box.innerHTML = '" + jsStringLiteral(html) +
             "'; box.firstChild.title + '|' + box.children.length")
            .toString(),
        QString(s).replace("\r\n", "\n").replace('\r', '\n').replace(QChar(0), QChar(0xfffd)) +
            "|1");
    EXPECT_EQ(
        eval("box.firstChild.textContent").toString(),
        QString(s).replace("\r\n", "\n").replace('\r', '\n').replace(QChar(0), QChar(0xfffd)));
  }
  EXPECT_FALSE(eval("typeof window.hacked !== 'undefined'").toBool());

  // Inside an inline script of a page: "</script>" does not end the element.
  QString page = "<html><head><script>window.values = [";
  for (const QString& s : withAll) page += "'" + jsStringLiteral(s) + "',";
  page += "];</script></head><body></body></html>";
  load(page);
  const QVariantList values = eval("window.values").toList();
  ASSERT_EQ(values.size(), withAll.size());
  for (int i = 0; i < withAll.size(); ++i) EXPECT_EQ(values[i].toString(), withAll[i]);
  EXPECT_FALSE(eval("typeof window.hacked !== 'undefined'").toBool());
}

// A page made by the Html builder from hostile values: the engine reads back every value in
// every place exactly, runs none of them, and follows no hostile address.
TEST_F(WebViewTest, BuiltPagesKeepHostileValuesInertInEveryPlace) {
  const QStringList values = {
      "<b>x</b>", "<img src=x onerror='window.hacked=1'>", "\"' onmouseover='window.hacked=2",
      "</script><script>window.hacked=3</script>", "&lt;&amp;", QString::fromUtf16(u"a\u2028b\u2029c"),
      "javascript:window.hacked=4", QString(10000, QChar('w')),
  };
  for (const QString& v : values) {
    SCOPED_TRACE(v.left(40).toStdString());
    const platform::Html name = platform::Html::build(R"(<span id="n" title="%1">%1</span>)", v);
    const platform::Html page = platform::Html::build(
        R"(<html><head><script>window.fromScript = '%1';</script></head><body>%2<a id="l" href="%1">l</a><p id="o" onclick="window.clicked = '%1'">o</p></body></html>)",
        v, name);
    load(page.markup());
    EXPECT_EQ(eval("document.getElementById('n').textContent").toString(), v);
    EXPECT_EQ(eval("document.getElementById('n').title").toString(), v);
    EXPECT_EQ(eval("window.fromScript").toString(), v);
    eval("document.getElementById('o').click()");
    EXPECT_EQ(eval("window.clicked").toString(), v);
    EXPECT_EQ(eval("document.getElementsByTagName('img').length + document.getElementsByTagName('b').length").toInt(), 0);
    EXPECT_FALSE(eval("document.getElementById('l').href").toString().startsWith("javascript:"));
    EXPECT_FALSE(eval("typeof window.hacked !== 'undefined'").toBool());
  }
}

TEST_F(WebViewTest, VetoRefusesALinkTapReportsItsAddressAndKeepsThePage) {
  QList<QPair<QUrl, WebView::NavigationKind>> offered;
  view.setNavigationVeto([&](const QUrl& url, WebView::NavigationKind kind) {
    offered.append({url, kind});
    return !url.path().contains("kavuno_seed");
  });
  load(
      "<html><body style='margin:0'>"
      "<a id=seed href='kavuno_seed:%E5%BC%A0%E4%B8%89|123' "
      "style='display:block;height:60px'>张三</a>"
      "<a id=next href='next.html' style='display:block;height:60px'>next</a>"
      "<a id=gone href='kavuno_charge:x' style='display:block;height:60px'>charge</a>"
      "<script>window.marker = 'kept';</script></body></html>");
  ASSERT_EQ(offered.size(), 1);  // the load itself, offered with its base address
  EXPECT_EQ(offered[0].first, QUrl::fromLocalFile(base + "/"));
  EXPECT_EQ(offered[0].second, WebView::NavigationKind::Other);
  offered.clear();
  events.clear();

  // A real tap on the link.
  QWidget* surface = view.engineView()->focusProxy();
  ASSERT_NE(surface, nullptr);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 30));
  ASSERT_TRUE(testsupport::runUntil([&] { return !offered.isEmpty(); }, kBound));
  EXPECT_EQ(offered[0].second, WebView::NavigationKind::LinkTap);
  EXPECT_EQ(QUrl::fromPercentEncoding(offered[0].first.fileName(QUrl::FullyEncoded).toUtf8()),
            QString("kavuno_seed:张三|123"));
  // Refused: the page stays, scripts run at once, no start or fail was reported.
  EXPECT_EQ(eval("window.marker").toString(), "kept");
  testsupport::processEvents(200);
  EXPECT_TRUE(events.isEmpty()) << events.join(" ").toStdString();

  // An allowed link to a file that is not there is offered too, and the page stays.
  offered.clear();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 150));
  ASSERT_TRUE(testsupport::runUntil([&] { return !offered.isEmpty(); }, kBound));
  EXPECT_TRUE(offered[0].first.path().endsWith("kavuno_charge:x"));
  EXPECT_EQ(eval("window.marker").toString(), "kept");

  // An allowed link to a page that exists navigates.
  offered.clear();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 90));
  ASSERT_TRUE(testsupport::runUntil([&] { return events.contains("finish"); }, kBound));
  EXPECT_EQ(offered[0].first, QUrl::fromLocalFile(base + "/next.html"));
  EXPECT_EQ(offered[0].second, WebView::NavigationKind::LinkTap);
  EXPECT_EQ(events.first(), "start");
  EXPECT_EQ(eval("document.getElementById('n').textContent").toString(), "next");
  EXPECT_EQ(view.url(), QUrl::fromLocalFile(base + "/next.html"));
}

TEST_F(WebViewTest, FailedLoadIsReportedAndDropsWaitingScripts) {
  // A loopback port nobody listens on.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();

  events.clear();
  view.loadURL(QUrl(QString("http://127.0.0.1:%1/page.html").arg(port)));
  bool called = false;
  QVariant result = "untouched";
  view.evaluateScript("1 + 1", [&](const QVariant& v) {
    called = true;
    result = v;
  });
  ASSERT_TRUE(testsupport::runUntil([&] { return called; }, kBound));
  EXPECT_FALSE(result.isValid());
  ASSERT_EQ(events.size(), 2) << events.join(" ").toStdString();
  EXPECT_EQ(events[0], "start");
  EXPECT_TRUE(events[1].startsWith("fail:")) << events[1].toStdString();
  EXPECT_GT(events[1].size(), 6);

  // The view loads again afterwards.
  load("<html><body>again</body></html>");
  EXPECT_EQ(eval("document.body.textContent").toString(), "again");
}

TEST_F(WebViewTest, ScrollingCanBeTurnedOffForThisAndLaterPages) {
  const QString tall = "<html><body><div style='height:3000px'>tall</div></body></html>";
  load(tall);
  EXPECT_EQ(eval("getComputedStyle(document.documentElement).overflowY").toString(), "visible");
  view.setScrollEnabled(false);
  EXPECT_EQ(eval("getComputedStyle(document.documentElement).overflowY").toString(), "hidden");
  // Scripts can still scroll (chat panes keep their newest line in view).
  EXPECT_GT(eval("window.scrollTo(0, 500); window.scrollY").toInt(), 0);
  view.setScrollEnabled(true);
  // A page taller than the view scrolls with no desktop bar taking its width.
  EXPECT_EQ(eval("window.innerWidth - document.documentElement.clientWidth").toInt(), 0);
  EXPECT_GT(eval("window.scrollTo(0, 900); window.scrollY").toInt(), 0);
  view.setScrollEnabled(false);

  load(tall);
  EXPECT_EQ(eval("getComputedStyle(document.body).overflowY").toString(), "hidden");
  view.setScrollEnabled(true);
  EXPECT_EQ(eval("getComputedStyle(document.body).overflowY").toString(), "visible");
}

TEST_F(WebViewTest, LargePageKeepsItsBaseFolder) {
  // Beyond what the engine takes inline.
  QString html = "<html><head><script src='helper.js'></script></head><body><p id=last>";
  html += QString(2 * 1024 * 1024, QChar('x'));
  html += "</p><img src='pic.png'></body></html>";
  load(html);
  EXPECT_EQ(view.url(), QUrl::fromLocalFile(base + "/"));
  EXPECT_EQ(eval("helper() + ':' + document.getElementById('last').textContent.length + ':' + "
                 "document.images[0].naturalWidth")
                .toString(),
            QString("42:%1:7").arg(2 * 1024 * 1024));
}


// The engine draws a clear page above every widget of its window; an opaque page stays in its
// place among them. Overlays laid over a clear page hide it while they cover most of it.
TEST(WebViewStacking, OverlaysAboveAClearPageHideIt) {
  QWidget window;
  window.resize(375, 667);
  WebView* page = new WebView(&window);
  page->setGeometry(0, 300, 375, 300);
  page->loadHTMLString("<html><body>chat</body></html>", testsupport::tempDir());
  window.show();
  auto engineWidget = [&] {
    // The widget the engine draws into (made with the view or once a page is shown).
    const auto inner = page->engineView()->findChildren<QWidget*>();
    return inner.isEmpty() ? nullptr : inner.first();
  };
  ASSERT_TRUE(testsupport::runUntil([&] { return engineWidget() != nullptr; }, kBound));

  page->setBackgroundColor(QColor(0x1f, 0x1b, 0x2e));
  testsupport::processEvents();
  EXPECT_FALSE(engineWidget()->testAttribute(Qt::WA_AlwaysStackOnTop));

  page->setTransparentBackground(true);
  testsupport::processEvents();
  EXPECT_TRUE(engineWidget()->testAttribute(Qt::WA_AlwaysStackOnTop));  // why covering matters
  ASSERT_FALSE(page->isCovered());
  struct Case {
    const char* what;
    QRect frame;
    std::function<void(QWidget*)> dress;
    bool covers;
  } cases[] = {
      {"a dialog's backdrop over the whole window", window.rect(),
       [](QWidget* w) { w->setAutoFillBackground(true); }, true},
      {"a panel over the lower part of the page", QRect(0, 400, 375, 267),
       [](QWidget* w) { w->setStyleSheet("background: white;"); }, true},
      {"a bar along the page's bottom edge", QRect(0, 560, 375, 100),
       [](QWidget* w) { w->setAutoFillBackground(true); }, false},
      {"a layer that lets taps through", window.rect(),
       [](QWidget* w) { w->setAttribute(Qt::WA_TransparentForMouseEvents); }, false},
      {"an empty tap catcher", window.rect(), [](QWidget*) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* overlay = new QWidget(&window);
    c.dress(overlay);
    overlay->setGeometry(c.frame);
    overlay->show();
    overlay->raise();
    testsupport::processEvents();
    EXPECT_EQ(page->isCovered(), c.covers);
    EXPECT_EQ(page->engineView()->isVisible(), !c.covers);
    // Gone again: the page shows.
    delete overlay;
    testsupport::processEvents();
    EXPECT_FALSE(page->isCovered());
    EXPECT_TRUE(page->engineView()->isVisible());
  }
  // Under the page in the stacking, a widget hides nothing.
  auto* below = new QWidget(&window);
  below->setAutoFillBackground(true);
  below->setGeometry(window.rect());
  below->show();
  below->lower();
  testsupport::processEvents();
  EXPECT_FALSE(page->isCovered());
}

TEST(WebViewTaps, APressAndReleaseInPlaceIsATapAndADragIsNot) {
  testsupport::ManualClock clock;
  WebView page;
  page.resize(320, 200);
  page.loadHTMLString("<html><body>tap me</body></html>", testsupport::tempDir());
  page.show();
  QWidget* inner = nullptr;
  ASSERT_TRUE(testsupport::runUntil(
      [&] {
        const auto found = page.engineView()->findChildren<QWidget*>();
        inner = found.isEmpty() ? nullptr : found.first();
        return inner != nullptr;
      },
      kBound));
  int taps = 0;
  page.setDidTap([&] { ++taps; });
  QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(50, 50));
  clock.advance(1);
  EXPECT_EQ(taps, 1);
  QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(50, 150));
  clock.advance(1);
  EXPECT_EQ(taps, 1);
  QTest::mouseClick(inner, Qt::RightButton, {}, QPoint(50, 50));
  clock.advance(1);
  EXPECT_EQ(taps, 1);
}

}  // namespace
