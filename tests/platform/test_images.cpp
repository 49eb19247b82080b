// Images: named resources, Documents, and the http image loader with its disk cache against a
// real HTTP server (python3 -m http.server) on loopback.
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "HeldHttpServer.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <memory>

using platform::ImageLoader;
using platform::ImageView;

namespace {

QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// python3's own HTTP server on a free loopback port, serving one folder.
class HttpServer {
 public:
  explicit HttpServer(const QString& folder) {
    // The system's python3 (a shim earlier in PATH may take a second to start).
    QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty()) python = "python3";
    process_.setProgram(python);
    process_.setArguments(
        {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    const QRegularExpression portLine("port (\\d+)");
    testsupport::runUntil(
        [&] {
          out_ += process_.readAllStandardOutput();
          const auto m = portLine.match(QString::fromUtf8(out_));
          if (m.hasMatch()) port_ = m.captured(1).toInt();
          return port_ > 0;
        },
        10000);
  }
  ~HttpServer() { stop(); }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  QUrl url(const QString& path) const {
    return QUrl(QString("http://127.0.0.1:%1/%2").arg(port_).arg(path));
  }
  // How many GET requests for path the server has logged.
  int gets(const QString& path) {
    log_ += process_.readAllStandardError();
    return QString::fromUtf8(log_).count("\"GET /" + path + " ");
  }

 private:
  QProcess process_;
  QByteArray out_;
  QByteArray log_;
  int port_ = 0;
};

class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    served = testsupport::tempDir();
    cacheDir = testsupport::tempDir() + "/cache";
    ASSERT_TRUE(solid(12, 8, Qt::blue).save(served + "/a.png"));
    ASSERT_TRUE(solid(5, 5, Qt::green).save(served + "/b.png"));
    writeFile(served + "/bad.png", "this is not a picture");
    server = std::make_unique<HttpServer>(served);
    ASSERT_GT(server->port(), 0);
  }

  QString served;
  QString cacheDir;
  std::unique_ptr<HttpServer> server;
};

struct Outcome {
  bool called = false;
  QImage image;
  QString error;
  bool onMainThread = false;
};

ImageLoader::Completion record(Outcome& o) {
  return [&o](const QImage& image, const QString& error) {
    o.called = true;
    o.image = image;
    o.error = error;
    o.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  };
}

TEST_F(Images, ViewShowsPlaceholderThenTheDownloadedImage) {
  ImageLoader loader(cacheDir);
  ImageView view;
  view.resize(60, 40);
  const QImage placeholder = solid(1, 1, Qt::red);
  Outcome o;
  view.setImageWithURL(server->url("a.png"), placeholder, record(o), &loader);
  EXPECT_FALSE(o.called);
  EXPECT_EQ(view.image(), placeholder);

  // A second view asking for the same address shares the one download.
  ImageView other;
  Outcome o2;
  other.setImageWithURL(server->url("a.png"), {}, record(o2), &loader);

  ASSERT_TRUE(testsupport::runUntil([&] { return o.called && o2.called; }, 10000));
  EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
  EXPECT_TRUE(o.onMainThread);
  EXPECT_EQ(o.image.size(), QSize(12, 8));
  EXPECT_EQ(QColor(o.image.pixel(3, 3)), QColor(Qt::blue));
  EXPECT_EQ(view.image().size(), QSize(12, 8));
  EXPECT_EQ(other.image().size(), QSize(12, 8));
  EXPECT_EQ(loader.downloadsStarted(), 1);
  EXPECT_EQ(server->gets("a.png"), 1);

  // Painted, aspect fit: the 12x8 picture fills the 60x40 view exactly.
  view.setContentMode(ImageView::ContentMode::AspectFit);
  const QImage shot = testsupport::renderToPng(&view, "platform/image_view.png");
  EXPECT_EQ(QColor(shot.pixel(30, 20)), QColor(Qt::blue));
  EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(Qt::blue));
}

TEST_F(Images, FailuresAreReportedAndLeaveThePlaceholder) {
  testsupport::ManualClock clock;
  ImageLoader loader(cacheDir);
  const QImage placeholder = solid(2, 2, Qt::red);
  struct Case {
    QString what;
    QUrl url;
    QString errorHas;
    bool immediate;
  };
  const QList<Case> cases = {
      {"missing on the server", server->url("missing.png"), "404", false},
      {"not a picture", server->url("bad.png"), "not an image", false},
      {"not http", QUrl("ftp://127.0.0.1/a.png"), "unsupported", true},
      {"no address", QUrl(), "no image address", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    ImageView view;
    Outcome o;
    view.setImageWithURL(c.url, placeholder, record(o), &loader);
    EXPECT_EQ(o.called, c.immediate);
    ASSERT_TRUE(testsupport::runUntil([&] { return o.called; }, 10000));
    EXPECT_TRUE(o.image.isNull());
    EXPECT_TRUE(o.error.contains(c.errorHas)) << o.error.toStdString();
    EXPECT_EQ(view.image(), placeholder);
  }
  EXPECT_TRUE(loader.cachedImage(server->url("bad.png")).isNull());
}

TEST_F(Images, AFailedAddressIsRememberedForAMinuteOrUntilForgotten) {
  testsupport::ManualClock clock;
  ImageLoader loader(cacheDir);
  const QUrl missing = server->url("missing.png");
  auto loadNow = [&](Outcome& o) {
    loader.load(missing, nullptr, record(o));
    return testsupport::runUntil([&] { return o.called; }, 10000);
  };
  Outcome first;
  ASSERT_TRUE(loadNow(first));
  EXPECT_TRUE(first.error.contains("404"));
  ASSERT_TRUE(testsupport::runUntil([&] { return server->gets("missing.png") == 1; }, 10000));

  // Shown again and again within the minute: answered at once with the same error, no request.
  struct Step {
    const char* what;
    qint64 advanceMs;
    bool forget;
    int getsAfter;
  };
  const QList<Step> steps = {
      {"at once", 0, false, 1},
      {"59.9 s later", 59900, false, 1},
      {"a minute later", 100, false, 2},
      {"just after the new failure", 10, false, 2},
      {"after a refresh forgot it", 0, true, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    clock.advance(step.advanceMs);
    if (step.forget) loader.forgetFailures();
    Outcome o;
    const bool remembered = loader.isRememberedFailure(missing);
    loader.load(missing, nullptr, record(o));
    EXPECT_EQ(o.called, remembered);
    ASSERT_TRUE(testsupport::runUntil([&] { return o.called; }, 10000));
    EXPECT_TRUE(o.error.contains("404")) << o.error.toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return server->gets("missing.png") >= step.getsAfter; }, 10000));
    testsupport::processEvents(50);
    EXPECT_EQ(server->gets("missing.png"), step.getsAfter);
  }
  // Forgetting one address leaves the others remembered.
  Outcome bad;
  loader.load(server->url("bad.png"), nullptr, record(bad));
  ASSERT_TRUE(testsupport::runUntil([&] { return bad.called; }, 10000));
  loader.forgetFailure(missing);
  EXPECT_FALSE(loader.isRememberedFailure(missing));
  EXPECT_TRUE(loader.isRememberedFailure(server->url("bad.png")));
}

TEST_F(Images, DiskCacheServesImagesWithTheServerGone) {
  const QUrl a = server->url("a.png");
  {
    ImageLoader first(cacheDir);
    Outcome o;
    first.load(a, nullptr, record(o));
    ASSERT_TRUE(testsupport::runUntil([&] { return o.called; }, 10000));
    ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
  }
  server->stop();

  // A new loader (nothing in memory) on the same folder, as after a restart.
  ImageLoader second(cacheDir);
  Outcome hit;
  second.load(a, nullptr, record(hit));
  EXPECT_TRUE(hit.called);  // from disk, before returning
  EXPECT_TRUE(hit.error.isEmpty());
  EXPECT_EQ(hit.image.size(), QSize(12, 8));
  EXPECT_EQ(second.downloadsStarted(), 0);

  // What was never fetched fails: nobody answers any more.
  Outcome miss;
  second.load(server->url("b.png"), nullptr, record(miss));
  ASSERT_TRUE(testsupport::runUntil([&] { return miss.called; }, 10000));
  EXPECT_TRUE(miss.image.isNull());
  EXPECT_FALSE(miss.error.isEmpty());

  // A cleared disk cache forgets.
  second.clearMemory();
  second.clearDisk();
  EXPECT_TRUE(second.cachedImage(a).isNull());
}

TEST_F(Images, ReplacedOrDestroyedRequestsAreNotDelivered) {
  ImageLoader loader(cacheDir);
  // The view asks for a, then for b before a has arrived: only b lands.
  ImageView view;
  Outcome first, second;
  view.setImageWithURL(server->url("a.png"), {}, record(first), &loader);
  view.setImageWithURL(server->url("b.png"), {}, record(second), &loader);
  ASSERT_TRUE(testsupport::runUntil([&] { return second.called; }, 10000));
  testsupport::processEvents(100);
  EXPECT_FALSE(first.called);
  EXPECT_EQ(view.image().size(), QSize(5, 5));
  EXPECT_EQ(view.imageURL(), server->url("b.png"));

  // An owner gone before the answer: its completion is dropped, others still run.
  loader.clearMemory();
  loader.clearDisk();
  auto owner = std::make_unique<QObject>();
  Outcome dropped, kept;
  loader.load(server->url("a.png"), owner.get(), record(dropped));
  loader.load(server->url("a.png"), nullptr, record(kept));
  owner.reset();
  ASSERT_TRUE(testsupport::runUntil([&] { return kept.called; }, 10000));
  EXPECT_FALSE(dropped.called);
  EXPECT_EQ(kept.image.size(), QSize(12, 8));
}

TEST(ImageFiles, NamedResourcesAndDocuments) {
  const QString resources = testsupport::tempDir();
  ASSERT_TRUE(solid(4, 4, Qt::red).save(resources + "/kav_main_back.png"));
  ASSERT_TRUE(solid(20, 10, Qt::green).save(resources + "/hix_star@2x.png"));
  QDir().mkpath(resources + "/CommonNavigationBar.bundle");
  ASSERT_TRUE(solid(6, 3, Qt::blue).save(resources + "/CommonNavigationBar.bundle/back.png"));
  ASSERT_TRUE(solid(3, 3, Qt::black).save(resources + "/loading_indicator.jpg"));
  platform::setResourceDir(resources);

  EXPECT_EQ(platform::imageNamed("kav_main_back").size(), QSize(4, 4));
  EXPECT_EQ(platform::imageNamed("kav_main_back.png").size(), QSize(4, 4));
  const QImage star = platform::imageNamed("hix_star.png");
  EXPECT_EQ(star.size(), QSize(20, 10));
  EXPECT_EQ(star.deviceIndependentSize(), QSizeF(10, 5));
  EXPECT_EQ(platform::imageNamed("CommonNavigationBar.bundle/back").size(), QSize(6, 3));
  EXPECT_EQ(platform::imageNamed("loading_indicator").size(), QSize(3, 3));
  EXPECT_EQ(platform::imagePathNamed("hix_star"), resources + "/hix_star@2x.png");
  EXPECT_EQ(platform::imagePathNamed("CommonNavigationBar.bundle/back"),
            resources + "/CommonNavigationBar.bundle/back.png");

  // A name that resolves to nothing is reported, once per look-up, with the folder searched;
  // an empty name names nothing.
  QStringList missing;
  auto previous = platform::setMissingImageHandler(
      [&](const QString& name, const QString& folder) { missing << name + " in " + folder; });
  EXPECT_TRUE(platform::imageNamed("kav_nothing").isNull());
  EXPECT_TRUE(platform::imagePathNamed("images/kav_main_back").isEmpty());
  EXPECT_TRUE(platform::imageNamed("").isNull());
  EXPECT_TRUE(platform::imageNamedIfPresent("a_level_99").isNull());  // data may name nothing
  EXPECT_EQ(platform::imageNamedIfPresent("kav_main_back").size(), QSize(4, 4));
  platform::setMissingImageHandler(std::move(previous));
  EXPECT_EQ(missing,
            QStringList({"kav_nothing in " + resources, "images/kav_main_back in " + resources}));

  const QString data = testsupport::tempDir();
  platform::setAppDataDir(data);
  QDir().mkpath(platform::documentsDir() + "/badge");
  ASSERT_TRUE(solid(7, 2, Qt::yellow).save(platform::documentsDir() + "/badge/12.png"));
  EXPECT_EQ(platform::imageFromDocuments("badge/12.png").size(), QSize(7, 2));
  EXPECT_TRUE(platform::imageFromDocuments("none.png").isNull());
  platform::setAppDataDir(QString());
  platform::setResourceDir(QString());
}

// A scaled picture drawn in bands is the one drawImage gives, pixel for pixel: stretched up,
// shrunk, to a fractional target, clipped, and on a surface of two device pixels a point.
TEST(ImageFiles, BandedScaledDrawIsTheSingleDraw) {
  QImage picture(320, 240, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qPremultiply(qRgba(x * 7 & 255, y * 5 & 255, (x ^ y) & 255,
                                                (x * 3 + y) & 255)));
  struct Case {
    const char* name;
    QSize surface;
    double ratio;
    QRectF target;
    QRect clip;
  };
  const Case cases[] = {
      {"stretched", {640, 360}, 1.0, {0, 0, 640, 360}, {0, 0, 640, 360}},
      {"shrunk", {200, 150}, 1.0, {0, 0, 200, 150}, {0, 0, 200, 150}},
      {"fractional", {375, 281}, 1.0, {3.5, 10.25, 367.3, 260.6}, {0, 0, 375, 281}},
      {"clipped", {640, 360}, 1.0, {-40, -30, 720, 420}, {20, 17, 500, 300}},
      {"two to a point", {750, 562}, 2.0, {0, 0, 375, 281}, {0, 0, 375, 281}},
      {"five to four", {469, 352}, 1.25, {0, 0, 375, 281}, {0, 0, 375, 281}},
      {"three to two", {563, 422}, 1.5, {0.4, 1.7, 370, 276}, {1, 3, 360, 270}},
  };
  // A round avatar's shape too: its soft edge stays as one draw through the shape gives it.
  QPainterPath avatar;
  avatar.addRoundedRect(QRectF(4, 4, 44, 44), 22, 22);
  const QPainterPath* const shapes[] = {nullptr, &avatar};
  for (const QPainterPath* shape : shapes)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(shape ? "round" : "square");
      QImage single(c.surface, QImage::Format_RGB32), banded(c.surface, QImage::Format_RGB32);
      for (QImage* surface : {&single, &banded}) {
        surface->setDevicePixelRatio(c.ratio);
        surface->fill(qRgb(20, 90, 160));
        QPainter p(surface);
        p.translate(0.2, 0.6);  // a view that starts inside a device pixel
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing, shape != nullptr);
        if (surface == &single) {
          if (shape) p.setClipPath(*shape);
          p.setClipRect(c.clip, shape ? Qt::IntersectClip : Qt::ReplaceClip);
          p.drawImage(c.target, picture);
        } else {
          platform::drawImageInBands(p, c.target, picture, c.clip, shape);
        }
      }
      EXPECT_TRUE(single == banded);
    }
}

// A round avatar of one colour shows that colour on every row inside its circle at every window
// scale, wherever the view starts (a view at a whole point starts inside a device pixel at
// x1.25): the bands it is drawn in leave no seam.
TEST(ImageFiles, ARoundPictureHasNoSeamAtAnyScale) {
  const QColor colour(200, 40, 60);
  ImageView view;
  view.resize(44, 44);
  view.setCornerRadius(22);
  view.setContentMode(ImageView::ContentMode::AspectFill);
  view.setImage(solid(120, 120, colour));
  for (const double ratio : {1.0, 1.25, 1.5, 2.0})
    for (const QPointF at : {QPointF(0, 0), QPointF(3, 7), QPointF(0.4, 0.3)}) {
      SCOPED_TRACE(QString("x%1 at (%2, %3)").arg(ratio).arg(at.x()).arg(at.y()).toStdString());
      const int side = int(std::ceil(60 * ratio));
      QImage surface(side, side, QImage::Format_RGB32);
      surface.setDevicePixelRatio(ratio);
      surface.fill(Qt::white);
      {
        QPainter p(&surface);
        p.translate(at);
        view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
      }
      // Rows and columns more than two device pixels inside the circle's edge.
      const double r = 22 * ratio, cx = (at.x() + 22) * ratio, cy = (at.y() + 22) * ratio;
      QStringList seams;
      for (int y = 0; y < side; ++y) {
        const double dy = y + 0.5 - cy;
        if (std::abs(dy) > r - 2) continue;
        const double half = std::sqrt(r * r - dy * dy) - 2;
        for (int x = int(std::ceil(cx - half)); x < int(std::floor(cx + half)); ++x) {
          const QColor got = surface.pixelColor(x, y);
          if (std::abs(got.red() - colour.red()) > 2 ||
              std::abs(got.green() - colour.green()) > 2 ||
              std::abs(got.blue() - colour.blue()) > 2) {
            seams << QString("row %1 (%2 at x %3)").arg(y).arg(got.name()).arg(x);
            break;
          }
        }
      }
      EXPECT_EQ(seams.join(", "), "");
    }
}

}  // namespace

TEST(ImageRequests, AtMostFourPerHostInFlightTheRestQueuedLatestFirst) {
  HeldHttpServer server;
  ImageLoader loader(testsupport::tempDir() + "/cache");
  ASSERT_EQ(loader.maxRequestsPerHost(), 4);
  QList<Outcome> outcomes(10);
  for (int i = 0; i < 10; ++i)
    loader.load(server.url(QString("p%1.png").arg(i)), nullptr, record(outcomes[i]));
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 4; }, 10000));
  testsupport::processEvents(100);
  EXPECT_EQ(server.received(), 4);
  EXPECT_EQ(loader.requestsInFlight(), 4);
  EXPECT_EQ(loader.requestsQueued(), 6);

  // Each answer (a picture or a failure) lets one waiting request go: the latest asked first.
  int answered = 0;
  QStringList order = server.held();
  while (answered < 10) {
    ASSERT_TRUE(testsupport::runUntil([&] { return !server.held().isEmpty(); }, 10000));
    const QString next = server.held().first();
    const bool fail = answered % 3 == 0;
    ASSERT_TRUE(server.release(next, fail ? QByteArray("gone") : HeldHttpServer::png(Qt::blue),
                               fail ? 404 : 200));
    ++answered;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return server.received() == qMin(10, 4 + answered); }, 10000));
    EXPECT_LE(server.held().size(), 4);
    for (const QString& p : server.held())
      if (!order.contains(p)) order << p;
  }
  ASSERT_TRUE(testsupport::runUntil([&] {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.called; });
  }, 10000));
  EXPECT_EQ(order.mid(0, 5),
            QStringList({"p0.png", "p1.png", "p2.png", "p3.png", "p9.png"}));
  EXPECT_EQ(loader.requestsInFlight(), 0);
  EXPECT_EQ(loader.requestsQueued(), 0);
}

TEST(ImageRequests, ALatePictureNeverLandsOnAViewGivenAnotherAddress) {
  HeldHttpServer server;
  ImageLoader loader(testsupport::tempDir() + "/cache");
  ImageView view;
  ImageView other;  // also waits for the old address, so its download is not cancelled
  view.setImageWithURL(server.url("old.png"), {}, {}, &loader);
  other.setImageWithURL(server.url("old.png"), {}, {}, &loader);
  view.setImageWithURL(server.url("new.png"), {}, {}, &loader);
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 2; }, 10000));
  ASSERT_TRUE(server.release("new.png", HeldHttpServer::png(Qt::green)));
  ASSERT_TRUE(testsupport::runUntil([&] { return !view.image().isNull(); }, 10000));
  ASSERT_TRUE(server.release("old.png", HeldHttpServer::png(Qt::red)));
  ASSERT_TRUE(testsupport::runUntil([&] { return !other.image().isNull(); }, 10000));
  testsupport::processEvents(50);
  EXPECT_EQ(QColor(view.image().pixel(1, 1)), QColor(Qt::green));
  EXPECT_EQ(view.imageURL(), server.url("new.png"));
}

TEST(ImageRequests, AskingAgainForThePictureOnItsWayKeepsItsDownload) {
  HeldHttpServer server;
  ImageLoader loader(testsupport::tempDir() + "/cache");
  ImageView view;
  Outcome first, second;
  view.setImageWithURL(server.url("a.png"), solid(1, 1, Qt::gray), record(first), &loader);
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 1; }, 10000));
  // The list shows the row again (a new page came): same address, same view.
  const QImage placeholder = solid(1, 1, Qt::blue);
  view.setImageWithURL(server.url("a.png"), placeholder, record(second), &loader);
  EXPECT_EQ(view.image(), placeholder);
  testsupport::processEvents(100);
  EXPECT_EQ(server.received(), 1);
  ASSERT_TRUE(server.release("a.png", HeldHttpServer::png(Qt::green)));
  ASSERT_TRUE(testsupport::runUntil([&] { return second.called; }, 10000));
  EXPECT_FALSE(first.called);  // the later call's completion replaced it
  EXPECT_EQ(QColor(second.image.pixel(1, 1)), QColor(Qt::green));
  EXPECT_EQ(QColor(view.image().pixel(1, 1)), QColor(Qt::green));
  EXPECT_EQ(loader.downloadsStarted(), 1);
}

namespace {

// The kernel's word on which files of one folder were opened (inotify).
class FolderOpens {
 public:
  explicit FolderOpens(const QString& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
      watch_ = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
  }
  ~FolderOpens() {
    if (fd_ >= 0) close(fd_);
  }
  bool watching() const { return fd_ >= 0 && watch_ >= 0; }
  // The names opened or read since the last call ("." for the folder itself).
  QStringList take() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        names << (event->len ? QString::fromLocal8Bit(event->name) : QString("."));
        at += ssize_t(sizeof(inotify_event)) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace

// Picture addresses come from the service: only http and https load. Any other address, or a
// redirect away from http, fails at once and never opens a file, even one that is a picture.
TEST(ImageRequests, OnlyHttpAddressesLoadAndNoFileIsOpened) {
  const QString folder = testsupport::tempDir() + "/local";
  QDir().mkpath(folder);
  const QString file = folder + "/pic.png";
  ASSERT_TRUE(solid(4, 4, Qt::red).save(file));
  const QByteArray bytes = HeldHttpServer::png(Qt::red);
  ImageLoader loader(testsupport::tempDir() + "/cache");
  FolderOpens opens(folder);
  ASSERT_TRUE(opens.watching());

  const QUrl refused[] = {
      QUrl::fromLocalFile(file),
      QUrl("FILE://localhost" + file),
      QUrl(file),  // a bare path
      QUrl("qrc:" + file),
      QUrl("data:image/png;base64," + QString::fromLatin1(bytes.toBase64())),
      QUrl("ftp://127.0.0.1" + file),
  };
  for (const QUrl& url : refused) {
    SCOPED_TRACE(url.toString().left(60).toStdString());
    Outcome o;
    loader.load(url, nullptr, record(o));
    EXPECT_TRUE(o.called);
    EXPECT_TRUE(o.image.isNull());
    EXPECT_TRUE(o.error.contains("unsupported")) << o.error.toStdString();
    // A view given the address keeps its placeholder.
    ImageView view;
    const QImage placeholder = solid(1, 1, Qt::gray);
    view.setImageWithURL(url, placeholder, {}, &loader);
    EXPECT_EQ(view.image(), placeholder);
    EXPECT_EQ(opens.take(), QStringList());
  }

  // An http address whose server sends the loader to the file.
  HeldHttpServer server;
  Outcome redirected;
  loader.load(server.url("r.png"), nullptr, record(redirected));
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 1; }, 10000));
  ASSERT_TRUE(server.release("r.png", {}, 302,
                             "Location: " + QUrl::fromLocalFile(file).toEncoded()));
  ASSERT_TRUE(testsupport::runUntil([&] { return redirected.called; }, 10000));
  EXPECT_TRUE(redirected.image.isNull());
  EXPECT_FALSE(redirected.error.isEmpty());
  testsupport::processEvents(50);
  EXPECT_EQ(opens.take(), QStringList());

  // The watch sees a file the program reads itself.
  EXPECT_FALSE(platform::imageWithContentsOfFile(file).isNull());
  EXPECT_TRUE(opens.take().contains("pic.png"));
}
