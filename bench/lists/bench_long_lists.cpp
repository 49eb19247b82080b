// The list screens with long replies: each screen is built against the stand-in service, whose
// inflate control makes every list of the screen's replies 100, 1,000 or 10,000 rows long, and
// prints one line per screen and size:
//
//   SCREEN rows=N first_ms=X stall_ms=Y rss_mb=Z load_stall_ms=A scroll_stall_ms=B steps=S
//          reply_kb=K anon_mb=M
//
// first_ms: from the last byte of the list's reply leaving the stand-in (a TCP relay in this
// bench stamps it) to the first rows shown (a visible list of the screen scrolls further or an
// item view holds more rows than before);
// stall_ms: the longest gap between ticks of a 1 ms UI-thread timer while the reply is applied
// (load_stall_ms) and while the whole list is scrolled from top to bottom a page at a time
// (scroll_stall_ms); rss_mb: the resident memory's growth from before the screen was built to
// after the scroll (anon_mb: the same without file pages, i.e. the libraries' code run for the
// first time, about the same at any length). Each screen and size runs in a process of its own,
// cut off after the time limit ("timeout"). The screens are reached through their public API
// and generic Qt only (the tallest visible QAbstractScrollArea inside the screen is the list),
// so the bench keeps building as the screens change. Run by hand (pinned), then read the load
// average it prints:
//
//   QT_QPA_PLATFORM=offscreen bench/lists/bench_long_lists [sizes] [seconds per run] [screens]
//   e.g. taskset -c 6,7 bench/lists/bench_long_lists 100,1000,10000 60 gift_stars,hall_grid

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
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

// An HTTP relay in front of the stand-in: for each ACID, the moment the last byte of its latest
// reply passed towards the client, and that reply's size.
class ReplyStamps {
 public:
  bool start(int upstreamPort) { return relay_.start(upstreamPort); }
  int port() const { return relay_.port(); }
  // Steady ns of the last reply byte of any of these ACIDs so far (0: none).
  int64_t lastReplyByte(const QList<int>& acids) { return largest(stamps_->replyEnds, acids); }
  // The size of the largest latest reply of these ACIDs.
  int64_t replyBytes(const QList<int>& acids) { return largest(stamps_->replyBytes, acids); }

 private:
  // The copying threads may outlive the relay: what they write lives as long as they do.
  struct Stamps {
    std::mutex mutex;
    std::map<int, int64_t> replyEnds;
    std::map<int, int64_t> replyBytes;  // of the latest reply, headers included
  };
  int64_t largest(const std::map<int, int64_t>& byAcid, const QList<int>& acids) {
    std::lock_guard<std::mutex> lock(stamps_->mutex);
    int64_t out = 0;
    for (int acid : acids) {
      auto it = byAcid.find(acid);
      if (it != byAcid.end()) out = std::max(out, it->second);
    }
    return out;
  }
  // Each connection's watcher: the ACID of the request it answers now, from the request line.
  static benchsupport::TcpRelay::Watcher watch(std::shared_ptr<Stamps> stamps) {
    return [stamps, acid = 0](bool toServer, const char* data, size_t n) mutable {
      std::lock_guard<std::mutex> lock(stamps->mutex);
      if (toServer) {
        const QByteArray chunk(data, qsizetype(n));
        const int at = chunk.indexOf("ACID=");
        if (at >= 0) {
          acid = chunk.mid(at + 5, 8).split('&').value(0).toInt();
          stamps->replyBytes[acid] = 0;
        }
      } else if (acid) {
        stamps->replyEnds[acid] = benchsupport::steadyNs();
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
      {"combined_ranking", {2049},
       [](NavigationController* nav) {
         auto* s = new ComplexViewController();
         s->setCodeString(1001);
         push(nav, s);
         return s;
       },
       {"rankDayList", "rankWeekList", "rankMonthList"}},
      {"gift_stars", {2048},
       [](NavigationController* nav) {
         auto* s = new KAVGiftStarViewController();
         push(nav, s);
         return s;
       },
       // Each gift's leaders and super fans: the lists of the pages.
       {"top6", "topFans"}},
      {"room_fans_ranking", {1087},
       [](NavigationController* nav) {
         auto* s = new KAVFansRankViewController();
         s->setRoomId("1234");
         push(nav, s);
         return s;
       }},
      {"honour_fans", {2182},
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
      {"family_boards", {2140},
       [](NavigationController* nav) {
         auto* s = new KAVFamilyPopularityViewController();
         s->setRankTag(1);
         push(nav, s);
         return s;
       }},
      {"family_details", {2145},
       [](NavigationController* nav) {
         auto* s = new KAVFamilyDetailsViewController();
         s->setFamilyId(301);
         s->setFamilyMemberStatus(0);
         push(nav, s);
         return s;
       }},
      {"family_donations", {2148},
       [](NavigationController* nav) {
         auto* s = new FamilyDonateController();
         s->setFamilyId(301);
         push(nav, s);
         return s;
       }},
      {"family_shop", {2149},
       [](NavigationController* nav) {
         auto* s = new FamilyShopController();
         s->setFamilyId(301);
         s->setFamilyLevel(5);
         push(nav, s);
         return s;
       }},
      {"profile_own_garage_badges", {1020, 2183},
       [](NavigationController* nav) {
         // As the drawer's header opens it: the screen by its name.
         ProfileScreens::registerAll();
         platform::ViewController* s =
             platform::ScreenFactory::screenFromNib("KAVUserProfileViewController");
         if (s) push(nav, s);
         return s;
       }},
      {"profile_host_garage_badges", {1005, 2183},
       [](NavigationController* nav) {
         AppLinks::table().openProfile(nav->topViewController(), 20001, true);
         return nav->topViewController();
       }},
      {"follow_list", {1017},
       [](NavigationController* nav) {
         auto* s = ProfileScreens::ownList(1, 10000);
         push(nav, s);
         return s;
       }},
      {"fans_list", {1017},
       [](NavigationController* nav) {
         auto* s = ProfileScreens::userList(20001, 0, 10000);
         push(nav, s);
         return s;
       }},
      {"hall_grid", {2075},
       [](NavigationController* nav) {
         auto* s = new LiveHallViewController();
         push(nav, s);
         return s;
       }},
      {"hall_search", {2000},
       [](NavigationController* nav) {
         auto* s = new KAVSearchAnchorViewController();
         push(nav, s);
         QApplication::processEvents();
         s->searchText()->setFocus();
         s->searchText()->setText(QString::fromUtf8("主播"));
         QTest::keyClick(s->searchText(), Qt::Key_Return);
         return s;
       }},
      {"audience", {1007},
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
      {"missions", {1037},
       [](NavigationController* nav) {
         auto* s = new KAVNewMissonViewController();
         push(nav, s);
         return s;
       }},
      {"activities", {2001},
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
  for (int i = 0; i < 20; ++i) app.processEvents(QEventLoop::AllEvents, 5);

  // The heartbeat: the longest gap between its ticks since the last reset.
  int64_t lastTick = 0, longest = 0, ticks = 0;
  QTimer heart;
  heart.setTimerType(Qt::PreciseTimer);
  heart.setInterval(1);
  QObject::connect(&heart, &QTimer::timeout, [&] {
    const int64_t now = steadyNs();
    if (lastTick) longest = std::max(longest, now - lastTick);
    lastTick = now;
    ++ticks;
  });
  auto resetStall = [&] {
    lastTick = 0;
    longest = 0;
  };

  QElapsedTimer clock;
  clock.start();
  const long rssBefore = residentKb(), anonBefore = statusKb("RssAnon");
  heart.start();
  resetStall();
  QWidget* screen = spec.open(nav);
  const qint64 before = screen ? furthest(screen) : 0;
  // First rows: the list taller than its view, after the reply.
  int64_t shown = 0, reply = 0;
  while (screen && clock.elapsed() < limitMs) {
    app.processEvents(QEventLoop::AllEvents, 1);
    const int64_t r = stamps.lastReplyByte(spec.acids);
    if (r && furthest(screen) > before) {
      shown = steadyNs();
      reply = r;
      break;
    }
  }
  if (!shown) {
    // On stderr, what the screen holds: for a screen whose list this bench does not find.
    if (screen)
      for (QAbstractScrollArea* a : screen->findChildren<QAbstractScrollArea*>())
        std::fprintf(stderr, "scroll area %s (%s) visible %d %dx%d range %d\n",
                     a->metaObject()->className(), qPrintable(a->objectName()), a->isVisible(),
                     a->width(), a->height(), a->verticalScrollBar()->maximum());
    std::fprintf(stderr, "reply seen: %d\n", stamps.lastReplyByte(spec.acids) != 0);
    std::printf("%s rows=%d timeout\n", spec.name, rows);
    return 2;
  }
  // Loaded: the list's extent unchanged for 500 ms.
  qint64 extent = furthest(screen);
  QElapsedTimer still;
  still.start();
  while (still.elapsed() < 500 && clock.elapsed() < limitMs) {
    app.processEvents(QEventLoop::AllEvents, 1);
    if (furthest(screen) != extent) {
      extent = furthest(screen);
      still.restart();
    }
  }
  const int64_t loadStall = longest;

  // Scrolling the whole list a page at a time; each step waits for a heartbeat tick.
  resetStall();
  QAbstractScrollArea* list = listOf(screen);
  QScrollBar* bar = list ? list->verticalScrollBar() : nullptr;
  int steps = 0;
  bool cut = false;
  if (bar) {
    const int step = std::max(1, list->viewport()->height() - 20);
    for (int value = 0;; value += step) {
      if (clock.elapsed() >= limitMs) {
        cut = true;
        break;
      }
      bar->setValue(std::min(value, bar->maximum()));
      ++steps;
      const int64_t seen = ticks;
      while (ticks < seen + 2 && clock.elapsed() < limitMs)
        app.processEvents(QEventLoop::AllEvents, 1);
      if (bar->value() >= bar->maximum()) {
        // More rows may come at the end of the list (a further page): keep going while they do.
        for (int i = 0; i < 50; ++i) app.processEvents(QEventLoop::AllEvents, 1);
        if (bar->value() >= bar->maximum()) break;
      }
    }
  }
  const int64_t scrollStall = longest;
  heart.stop();
  const long rssAfter = residentKb(), anonAfter = statusKb("RssAnon");
  std::printf(
      "%s rows=%d first_ms=%.1f stall_ms=%.1f rss_mb=%.1f load_stall_ms=%.1f "
      "scroll_stall_ms=%s steps=%d reply_kb=%lld anon_mb=%.1f\n",
      spec.name, rows, (shown - reply) / 1e6, std::max(loadStall, scrollStall) / 1e6,
      (rssAfter - rssBefore) / 1024.0, loadStall / 1e6,
      cut ? "timeout" : QByteArray::number(scrollStall / 1e6, 'f', 1).constData(), steps,
      static_cast<long long>(stamps.replyBytes(spec.acids) / 1024),
      (anonAfter - anonBefore) / 1024.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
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
      // The run cuts itself off; this is for a run that hangs outright.
      bool killed = false;
      if (!one.waitForFinished((seconds + 30) * 1000)) {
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
