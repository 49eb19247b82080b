// The list screens with long replies: each screen is built against the stand-in service, whose
// inflate control makes every list of the screen's replies 100, 1,000 or 10,000 rows long, and
// prints one line per screen and size:
//
//   SCREEN rows=N first_ms=X service_ms=V stall_ms=Y rss_mb=Z reopen_rss_mb=R load_stall_ms=A
//          scroll_stall_ms=B steps=S reply_kb=K anon_mb=M
//
// Each screen is opened, loaded, scrolled to the end and closed three times. The figures but
// reopen_rss_mb are the first opening's:
// first_ms: from the screen's request leaving it (a TCP relay in this bench stamps its first
// byte) to the first rows shown (a visible list of the screen scrolls further or an item view
// holds more rows than before); service_ms: the service's share of it, from the request to the
// last byte of the list's reply (first_ms - service_ms is the time from the reply to the rows);
// stall_ms: the longest gap between ticks of a 1 ms UI-thread timer while the screen is built
// and its reply applied (load_stall_ms) and while the whole list is scrolled from top to bottom
// by turns of the mouse wheel, one notch each (scroll_stall_ms; "stuck" when the wheel stopped
// moving it); rss_mb: the resident memory's growth from before the screen was built to after
// the scroll (anon_mb: the same without file pages, i.e. the libraries' code run for the first
// time, about the same at any length); reopen_rss_mb: the resident memory after the third
// close against after the first, i.e. what each opening keeps once its screen is gone. Each
// screen and size runs in a process of its own, each opening cut off after the time limit
// ("timeout"). Before the first opening, the root screen has drawn a line of the program's
// words, as the hall has before any of these screens opens. The screens are reached through
// their public API and generic Qt only (the tallest visible QAbstractScrollArea inside the
// screen is the list), so the bench keeps building as the screens change. Run by hand (pinned), then read the load average it prints:
//
//   QT_QPA_PLATFORM=offscreen bench/lists/bench_long_lists [sizes] [seconds per opening] [screens]
//   e.g. taskset -c 6,7 bench/lists/bench_long_lists 100,1000,10000 60 gift_stars,hall_grid

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "../support/TcpRelay.h"
#include "core/AppLinks.h"
#include "core/model/GlobalData.h"
#include "family/FamilyDonateController.h"
#include "family/FamilyLinks.h"
#include "family/FamilyShopController.h"
#include "family/KAVFamilyDetailsViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/KAVSearchAnchorViewController.h"
#include "hall/LiveHallViewController.h"
#include "platform/WebSandbox.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileScreens.h"
#include "ranking/ComplexViewController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "ranking/KAVGiftStarViewController.h"
#include "room/ChatroomInfo.h"
#include "room/extras/KAVAudienceViewController.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"
#include "platform/Memory.h"

namespace {

using benchsupport::steadyNs;

// A figure of /proc/self/status in kB: "VmRSS" (all resident memory) or "RssAnon" (without the
// pages of files, i.e. of the libraries' code a screen runs for the first time).
long statusKb(const char* name) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}
long residentKb() { return statusKb("VmRSS"); }

// An HTTP relay in front of the stand-in: for each ACID, the moments the first byte of its latest
// request and the last byte of its latest reply passed, and that reply's size.
class ReplyStamps {
 public:
  bool start(int upstreamPort) { return relay_.start(upstreamPort); }
  int port() const { return relay_.port(); }
  // Steady ns of the first request of any of these ACIDs sent at or after since (0: none).
  int64_t firstRequest(const QList<int>& acids, int64_t since) {
    std::lock_guard<std::mutex> lock(stamps_->mutex);
    int64_t out = 0;
    for (int acid : acids) {
      auto it = stamps_->requestStarts.find(acid);
      if (it != stamps_->requestStarts.end() && it->second >= since && (!out || it->second < out))
        out = it->second;
    }
    return out;
  }
  // Steady ns of the last reply byte of any of these ACIDs since then (0: none).
  int64_t lastReplyByte(const QList<int>& acids, int64_t since) {
    std::lock_guard<std::mutex> lock(stamps_->mutex);
    int64_t out = 0;
    for (int acid : acids) {
      auto it = stamps_->replyEnds.find(acid);
      if (it != stamps_->replyEnds.end() && it->second >= since) out = std::max(out, it->second);
    }
    return out;
  }
  // The size of the largest latest reply of these ACIDs.
  int64_t replyBytes(const QList<int>& acids) {
    std::lock_guard<std::mutex> lock(stamps_->mutex);
    int64_t out = 0;
    for (int acid : acids) {
      auto it = stamps_->replyBytes.find(acid);
      if (it != stamps_->replyBytes.end()) out = std::max(out, it->second);
    }
    return out;
  }

 private:
  // The copying threads may outlive the relay: what they write lives as long as they do.
  struct Stamps {
    std::mutex mutex;
    std::map<int, int64_t> requestStarts;
    std::map<int, int64_t> replyEnds;
    std::map<int, int64_t> replyBytes;  // of the latest reply, headers included
  };
  // Each connection's watcher: the ACID of the request it answers now, from the request line.
  static benchsupport::TcpRelay::Watcher watch(std::shared_ptr<Stamps> stamps) {
    return [stamps, acid = 0](bool toServer, const char* data, size_t n) mutable {
      const int64_t now = benchsupport::steadyNs();
      std::lock_guard<std::mutex> lock(stamps->mutex);
      if (toServer) {
        const QByteArray chunk(data, qsizetype(n));
        const int at = chunk.indexOf("ACID=");
        if (at >= 0) {
          acid = chunk.mid(at + 5, 8).split('&').value(0).toInt();
          stamps->requestStarts[acid] = now;
          stamps->replyBytes[acid] = 0;
        }
      } else if (acid) {
        stamps->replyEnds[acid] = now;
        stamps->replyBytes[acid] += int64_t(n);
      }
    };
  }

  std::shared_ptr<Stamps> stamps_ = std::make_shared<Stamps>();
  benchsupport::TcpRelay relay_{[stamps = stamps_] { return watch(stamps); }};
};

// What a screen needs: the replies to inflate, and how to build and show it in the navigation.
struct ScreenSpec {
  const char* name;
  QList<int> acids;
  std::function<QWidget*(platform::NavigationController* nav)> open;
  QStringList fields = {};  // only the lists under these keys (where the rows sit in an outer list)
};

void push(platform::NavigationController* nav, platform::ViewController* screen) {
  nav->pushViewController(screen, false);
}

QList<ScreenSpec> screens() {
  using platform::NavigationController;
  return {
      {"combined_ranking",
       {2049},
       [](NavigationController* nav) {
         auto* s = new ComplexViewController();
         s->setCodeString(1001);
         push(nav, s);
         return s;
       },
       {"rankDayList", "rankWeekList", "rankMonthList"}},
      {"gift_stars",
       {2048},
       [](NavigationController* nav) {
         auto* s = new KAVGiftStarViewController();
         push(nav, s);
         return s;
       },
       // Each gift's leaders and super fans: the lists of the pages.
       {"top6", "topFans"}},
      {"room_fans_ranking",
       {1087},
       [](NavigationController* nav) {
         auto* s = new KAVFansRankViewController();
         s->setRoomId("1234");
         push(nav, s);
         return s;
       }},
      {"honour_fans",
       {2182},
       [](NavigationController* nav) {
         auto* holder = new platform::ViewController();
         push(nav, holder);
         ChatroomInfo::sharedInstance()->hostId = 20001;
         auto* page = new HonorViewController(nullptr, holder->view());
         page->loadViewIfNeeded();
         page->setGeometry(holder->view()->rect());
         page->show();
         return holder;
       },
       // The four fans rankings; the host's badges stay as they are.
       {"hourRank", "dayRank", "weekRank", "monthRank"}},
      {"family_boards",
       {2140},
       [](NavigationController* nav) {
         auto* s = new KAVFamilyPopularityViewController();
         s->setRankTag(1);
         push(nav, s);
         return s;
       }},
      {"family_details",
       {2145},
       [](NavigationController* nav) {
         auto* s = new KAVFamilyDetailsViewController();
         s->setFamilyId(301);
         s->setFamilyMemberStatus(0);
         push(nav, s);
         return s;
       }},
      {"family_donations",
       {2148},
       [](NavigationController* nav) {
         auto* s = new FamilyDonateController();
         s->setFamilyId(301);
         push(nav, s);
         return s;
       }},
      {"family_shop",
       {2149},
       [](NavigationController* nav) {
         auto* s = new FamilyShopController();
         s->setFamilyId(301);
         s->setFamilyLevel(5);
         push(nav, s);
         return s;
       }},
      {"profile_own_garage_badges",
       {1020, 2183},
       [](NavigationController* nav) {
         // As the drawer's header opens it: the screen by its name.
         ProfileScreens::registerAll();
         platform::ViewController* s =
             platform::ScreenFactory::screenFromNib("KAVUserProfileViewController");
         if (s) push(nav, s);
         return s;
       }},
      {"profile_host_garage_badges",
       {1005, 2183},
       [](NavigationController* nav) {
         AppLinks::table().openProfile(nav->topViewController(), 20001, true);
         return nav->topViewController();
       }},
      {"follow_list",
       {1017},
       [](NavigationController* nav) {
         auto* s = ProfileScreens::ownList(1, 10000);
         push(nav, s);
         return s;
       }},
      {"fans_list",
       {1017},
       [](NavigationController* nav) {
         auto* s = ProfileScreens::userList(20001, 0, 10000);
         push(nav, s);
         return s;
       }},
      {"hall_grid",
       {2075},
       [](NavigationController* nav) {
         auto* s = new LiveHallViewController();
         push(nav, s);
         return s;
       }},
      {"hall_search",
       {2000},
       [](NavigationController* nav) {
         auto* s = new KAVSearchAnchorViewController();
         push(nav, s);
         QApplication::processEvents();
         s->searchText()->setFocus();
         s->searchText()->setText(QString::fromUtf8("主播"));
         QTest::keyClick(s->searchText(), Qt::Key_Return);
         return s;
       }},
      {"audience",
       {1007},
       [](NavigationController* nav) {
         ChatroomInfo::sharedInstance()->roomId = "1234";
         ChatroomInfo::sharedInstance()->hostId = 20001;
         auto* holder = new platform::ViewController();
         push(nav, holder);
         auto* a = new KAVAudienceViewController(holder->view());
         a->setGeometry(holder->view()->rect());
         a->show();
         a->loadViewIfNeeded();
         return holder;
       }},
      {"missions",
       {1037},
       [](NavigationController* nav) {
         auto* s = new KAVNewMissonViewController();
         push(nav, s);
         return s;
       }},
      {"activities",
       {2001},
       [](NavigationController* nav) {
         auto* s = new ActivityCenterViewController();
         push(nav, s);
         return s;
       }},
  };
}

// The screen's list: the visible scroll area that scrolls furthest (the tallest at a tie).
QAbstractScrollArea* listOf(QWidget* screen) {
  QAbstractScrollArea* best = nullptr;
  for (QAbstractScrollArea* a : screen->findChildren<QAbstractScrollArea*>()) {
    if (!a->isVisible() || a->height() < 40) continue;
    if (!best || a->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum() ||
        (a->verticalScrollBar()->maximum() == best->verticalScrollBar()->maximum() &&
         a->height() > best->height()))
      best = a;
  }
  return best;
}

// What the visible lists hold: their scroll ranges, and the rows of item views (a list shorter
// than its view does not scroll).
qint64 furthest(QWidget* screen) {
  qint64 out = 0;
  for (QAbstractScrollArea* a : screen->findChildren<QAbstractScrollArea*>()) {
    if (!a->isVisible()) continue;
    out += a->verticalScrollBar()->maximum();
    if (auto* view = qobject_cast<QAbstractItemView*>(a); view && view->model())
      out += qint64(view->model()->rowCount()) << 32;
  }
  return out;
}

// A 1 ms UI-thread timer: the longest gap between its ticks since the last reset. The gap that
// runs at the reset counts too: the work started right after it (building a screen, a first
// turn of the wheel) is what it measures.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const int64_t now = steadyNs();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
      ++ticks_;
    });
    reset();
    timer_.start();
  }
  void reset() {
    last_ = steadyNs();
    longest_ = 0;
  }
  int64_t longestNs() const { return std::max(longest_, steadyNs() - last_); }
  int64_t ticks() const { return ticks_; }

 private:
  QTimer timer_;
  int64_t last_ = 0, longest_ = 0, ticks_ = 0;
};

// One notch of the mouse wheel down over the middle of the list, delivered as the window system
// delivers it: to the widget under the pointer, then up its parents until one takes it (Qt
// passes only spontaneous wheel events up, so this does it here).
void wheelNotchDown(QAbstractScrollArea* list) {
  QWidget* viewport = list->viewport();
  const QPoint at = viewport->rect().center();
  QWidget* w = viewport->childAt(at);
  if (!w) w = viewport;
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(),
                      QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setAccepted(true);  // ignored by a widget's default handler
    if (QApplication::sendEvent(w, &wheel) && wheel.isAccepted()) return;
    if (w->testAttribute(Qt::WA_NoMousePropagation)) return;
  }
}

// What one opening of a screen measured.
struct Opening {
  bool shown = false;              // the first rows came within the time limit
  int64_t request = 0, reply = 0;  // the request's first byte, the reply's last (steady ns)
  int64_t firstRows = 0;           // the first rows shown (steady ns)
  int64_t loadStall = 0, scrollStall = 0;
  const char* scrollCut = nullptr;  // why the scroll stopped before the end, if it did
  int steps = 0;
  long rssBefore = 0, anonBefore = 0, rssScrolled = 0, anonScrolled = 0;
  long rssClosed = 0;  // after the screen was closed and deleted
};

// One screen at one size, in this process; prints its line.
int runOne(QApplication& app, const ScreenSpec& spec, int rows, int limitMs) {
  coretest::ScreenState state;
  widgettest::useBuildResources();
  platform::ImageLoader::resetShared();
  ProfileLinks::install(AppLinks::table());
  FamilyLinks::install(AppLinks::table());
  coretest::Standin standin;
  if (!standin.start()) {
    std::printf("%s rows=%d error=the-stand-in-did-not-start\n", spec.name, rows);
    return 1;
  }
  const int standinPort = QUrl(standin.base()).port();
  ReplyStamps stamps;
  if (!stamps.start(standinPort)) return 1;
  ServerConfig::setServiceBase(QString("http://127.0.0.1:%1").arg(stamps.port()));
  for (int acid : spec.acids) {
    QVariantMap setting{{"acid", acid}, {"rows", rows}};
    if (!spec.fields.isEmpty()) setting.insert("fields", spec.fields);
    standin.control("inflate", setting);
  }
  coretest::signInViewer();
  GlobalData::sharedInstance()->setUserHasFamily(1);
  GlobalData::sharedInstance()->setUserJoinedFamilyId(301);
  ChatroomInfo::sharedInstance()->uid = 10001;

  platform::DeviceProfile profile;
  profile.screenSize = QSize(375, 667);
  platform::DeviceProfile::setCurrent(profile);
  platform::MainWindow window;
  auto* nav = new platform::NavigationController(new platform::ViewController());
  window.setRootViewController(nav);
  window.resize(375, 667);
  window.makeKeyAndVisible();
  // The screen the user comes from (the hall, in the program) has drawn the program's words:
  // the fonts' first loading is its cost, not that of the screens measured here.
  auto* words = new QLabel(QString::fromUtf8("主播 日榜 周榜 月榜 家族 贡献 金豆 粉丝 0123456789"),
                           nav->topViewController()->view());
  words->show();
  for (int i = 0; i < 20; ++i) app.processEvents(QEventLoop::AllEvents, 5);
  Heartbeat heart;

  // Opens the screen, waits for its rows, scrolls them to the end and closes it again.
  auto openOnce = [&](Opening& o) {
    QElapsedTimer clock;
    clock.start();
    o.rssBefore = residentKb();
    o.anonBefore = statusKb("RssAnon");
    const int64_t opened = steadyNs();
    heart.reset();
    QPointer<QWidget> screen = spec.open(nav);
    const qint64 before = screen ? furthest(screen) : 0;
    // First rows: the list taller than its view, after the reply.
    while (screen && clock.elapsed() < limitMs) {
      app.processEvents(QEventLoop::AllEvents, 1);
      const int64_t r = stamps.lastReplyByte(spec.acids, opened);
      if (r && furthest(screen) > before) {
        o.firstRows = steadyNs();
        o.reply = r;
        o.request = stamps.firstRequest(spec.acids, opened);
        o.shown = true;
        break;
      }
    }
    if (!o.shown) {
      // On stderr, what the screen holds: for a screen whose list this bench does not find.
      if (screen)
        for (QAbstractScrollArea* a : screen->findChildren<QAbstractScrollArea*>())
          std::fprintf(stderr, "scroll area %s (%s) visible %d %dx%d range %d\n",
                       a->metaObject()->className(), qPrintable(a->objectName()), a->isVisible(),
                       a->width(), a->height(), a->verticalScrollBar()->maximum());
      std::fprintf(stderr, "reply seen: %d\n", stamps.lastReplyByte(spec.acids, opened) != 0);
      return;
    }
    // Loaded: the list's extent unchanged for 500 ms.
    qint64 extent = furthest(screen);
    QElapsedTimer still;
    still.start();
    while (screen && still.elapsed() < 500 && clock.elapsed() < limitMs) {
      app.processEvents(QEventLoop::AllEvents, 1);
      if (screen && furthest(screen) != extent) {
        extent = furthest(screen);
        still.restart();
      }
    }
    o.loadStall = heart.longestNs();

    // Scrolling the whole list by the wheel; each notch waits for a heartbeat tick.
    heart.reset();
    QPointer<QAbstractScrollArea> list = screen ? listOf(screen) : nullptr;
    int unmoved = 0;
    while (list) {
      QScrollBar* bar = list->verticalScrollBar();
      if (clock.elapsed() >= limitMs) {
        o.scrollCut = "timeout";
        break;
      }
      if (bar->value() >= bar->maximum()) {
        // More rows may come at the end of the list (a further page): keep going while they do.
        for (int i = 0; i < 50; ++i) app.processEvents(QEventLoop::AllEvents, 1);
        if (!list || bar->value() >= bar->maximum()) break;
      }
      const int from = bar->value();
      wheelNotchDown(list);
      ++o.steps;
      const int64_t seen = heart.ticks();
      while (heart.ticks() < seen + 2 && clock.elapsed() < limitMs)
        app.processEvents(QEventLoop::AllEvents, 1);
      unmoved = list && bar->value() == from ? unmoved + 1 : 0;
      if (unmoved >= 20) {
        o.scrollCut = "stuck";
        break;
      }
    }
    o.scrollStall = heart.longestNs();
    o.rssScrolled = residentKb();
    o.anonScrolled = statusKb("RssAnon");

    // Closed: back to the root, the screen deleted, and what it left running given time to end.
    nav->popToRootViewController(false);
    QElapsedTimer closing;
    closing.start();
    while ((screen && closing.elapsed() < 5000) || closing.elapsed() < 500) {
      app.processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    o.rssClosed = residentKb();
  };

  Opening openings[3];
  for (Opening& o : openings) {
    openOnce(o);
    if (!o.shown) break;
  }
  const Opening& first = openings[0];
  if (!first.shown) {
    std::printf("%s rows=%d timeout\n", spec.name, rows);
    return 2;
  }
  const QByteArray reopen =
      openings[2].shown
          ? QByteArray::number((openings[2].rssClosed - first.rssClosed) / 1024.0, 'f', 1)
          : QByteArray("timeout");
  std::printf(
      "%s rows=%d first_ms=%.1f service_ms=%.1f stall_ms=%.1f rss_mb=%.1f reopen_rss_mb=%s "
      "load_stall_ms=%.1f scroll_stall_ms=%s steps=%d reply_kb=%lld anon_mb=%.1f\n",
      spec.name, rows, (first.firstRows - first.request) / 1e6, (first.reply - first.request) / 1e6,
      std::max(first.loadStall, first.scrollStall) / 1e6,
      (first.rssScrolled - first.rssBefore) / 1024.0, reopen.constData(), first.loadStall / 1e6,
      first.scrollCut ? first.scrollCut
                      : QByteArray::number(first.scrollStall / 1e6, 'f', 1).constData(),
      first.steps, static_cast<long long>(stamps.replyBytes(spec.acids) / 1024),
      (first.anonScrolled - first.anonBefore) / 1024.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  platform::chooseWebSandboxForUser();  // as the program
  // The build's pictures, as the tests find them.
  if (qEnvironmentVariableIsEmpty("KAVUNO_BUILD_DIR")) qputenv("KAVUNO_BUILD_DIR", KAVUNO_BUILD_DIR);
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QList<ScreenSpec> all = screens();

  if (args.value(1) == "--one") {
    for (const ScreenSpec& spec : all)
      if (args.value(2) == spec.name)
        return runOne(app, spec, args.value(3).toInt(), args.value(4).toInt() * 1000);
    std::fprintf(stderr, "no screen %s\n", qPrintable(args.value(2)));
    return 1;
  }

  const QStringList sizes = args.value(1, "100,1000,10000").split(',');
  const int seconds = args.value(2, "60").toInt();
  const QStringList chosen = args.size() > 3 ? args.value(3).split(',') : QStringList();
  for (const ScreenSpec& spec : all) {
    if (!chosen.isEmpty() && !chosen.contains(spec.name)) continue;
    for (const QString& size : sizes) {
      QProcess one;
      one.setProcessChannelMode(QProcess::SeparateChannels);
      one.setStandardErrorFile(QProcess::nullDevice());
      one.start(args.value(0), {"--one", spec.name, size, QString::number(seconds)});
      // Each opening cuts itself off; this is for a run that hangs outright.
      bool killed = false;
      if (!one.waitForFinished((3 * seconds + 30) * 1000)) {
        one.kill();
        one.waitForFinished(5000);
        killed = true;
      }
      const QByteArray out = one.readAllStandardOutput().trimmed();
      QByteArray line;
      for (const QByteArray& l : out.split('\n'))
        if (l.startsWith(spec.name)) line = l;
      if (line.isEmpty())
        line = QByteArray(spec.name) + " rows=" + size.toUtf8() +
               (killed                                       ? " timeout"
                : one.exitStatus() == QProcess::CrashExit ? " crashed"
                                                             : " failed exit=" +
                                                                   QByteArray::number(one.exitCode()));
      std::printf("%s\n", line.constData());
      std::fflush(stdout);
    }
  }
  double load[3] = {-1, -1, -1};
  getloadavg(load, 3);
  std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  return 0;
}
