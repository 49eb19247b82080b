#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

namespace platform {

// The program's resource folder (pages, images, sounds). setResourceDir overrides it, then the
// environment variable KAVUNO_RESOURCE_DIR, else "resources" beside the executable (or one
// folder up, for executables in sub-folders of the build).
QString resourceDir();
void setResourceDir(const QString& dir);

// An image among the resources by name, as the screens name them: "kav_main_back" (".png"
// assumed), "hix_x.png", "CommonNavigationBar.bundle/back". A "@2x" file is used when no
// plain one exists and then counts at half its pixel size. Kept after the first use. Null when
// there is none (and the missing-image handler is told). This is the one lookup of named
// images: every screen, style sheet and icon goes through it or through imagePathNamed.
QImage imageNamed(const QString& name);
// As imageNamed, for a name made from data (a level, a server's value) that may rightly have
// no picture: a miss is not reported.
QImage imageNamedIfPresent(const QString& name);
// The file imageNamed reads for name (for style sheets that take a file); empty when there is
// none (and the missing-image handler is told).
QString imagePathNamed(const QString& name);

// Told of every non-empty name that resolves to no image, with the folder searched. The
// default logs a warning; tests install one that fails the running test, so a missing or
// misplaced picture is found there rather than seen as a gap. Returns the previous handler;
// an empty handler restores the default.
using MissingImageHandler = std::function<void(const QString& name, const QString& folder)>;
MissingImageHandler setMissingImageHandler(MissingImageHandler handler);
// An image file under Documents ("badge/12.png"); read each time. Null when missing.
QImage imageFromDocuments(const QString& relativePath);
// Any image file; null when missing or not an image.
QImage imageWithContentsOfFile(const QString& path);

// Loads images from http(s) addresses through a disk cache (the bytes as received, kept across
// runs) and a memory cache. Main thread only; completions run on the main thread.
// At most maxRequestsPerHost() downloads run per host at once; the others wait, the latest
// asked first (the rows that came into view last). An address whose download failed (an HTTP
// error, an unreadable picture, a network error) is not asked again for kFailureMemoryMs of
// the current Scheduler's clock: loads of it fail at once with the remembered error, until
// then or until forgetFailures() (a screen's pull-to-refresh).
class ImageLoader : public QObject {
  Q_OBJECT
 public:
  // image is null on failure and error then says why; error is empty on success.
  using Completion = std::function<void(const QImage& image, const QString& error)>;
  static constexpr qint64 kFailureMemoryMs = 60000;
  static constexpr int kDefaultMaxRequestsPerHost = 4;

  // cacheDir: where the disk cache lives (default: the app data folder's "Caches/images").
  explicit ImageLoader(const QString& cacheDir = QString(), QObject* parent = nullptr);
  ~ImageLoader() override;

  static ImageLoader& shared();
  // Drops the shared loader (its memory cache); the next shared() makes a new one on the
  // current app data folder.
  static void resetShared();

  // Completes before returning when the image is cached (memory or disk) or when the address is
  // not usable; otherwise when the download ends. Only http and https addresses are usable:
  // the addresses come from the service, and any other scheme (file, qrc, data, a bare path)
  // fails at once without touching the disk. The program's own pictures are read with
  // imageNamed, imageFromDocuments or imageWithContentsOfFile instead. Downloads of one
  // address run once for all who asked. With an owner, the completion is dropped once the
  // owner is destroyed or cancel(owner) is called; without one it always runs.
  void load(const QUrl& url, QObject* owner, Completion completion);
  // Drops owner's completions. A download nobody waits for any more is aborted on the next
  // turn of the run loop (the current Scheduler's), unless someone asks for it before then.
  void cancel(QObject* owner);

  // Forgets the failed addresses (all, or one), so the next load asks the network again.
  void forgetFailures();
  void forgetFailure(const QUrl& url);
  bool isRememberedFailure(const QUrl& url) const;
  void setMaxRequestsPerHost(int count) { maxPerHost_ = qMax(1, count); }
  int maxRequestsPerHost() const { return maxPerHost_; }
  // Downloads on the network now / waiting for a free slot of their host.
  int requestsInFlight() const;
  int requestsQueued() const;

  // The cached image of url (memory, then disk), without going to the network.
  QImage cachedImage(const QUrl& url);
  void clearMemory();
  void clearDisk();
  QString cacheDirectory() const;
  // Downloads started so far (each address once while it runs).
  int downloadsStarted() const { return downloadsStarted_; }

 private:
  struct Waiter {
    QPointer<QObject> owner;
    bool hasOwner = false;
    Completion completion;
  };
  struct Download {
    QUrl url;
    QString host;
    QNetworkReply* reply = nullptr;  // nullptr while queued
    QList<Waiter> waiters;
  };
  struct Failure {
    qint64 atMs = 0;
    QString error;
  };

  void finished(QNetworkReply* reply);
  void start(const QString& key);
  void startQueued(const QString& host);
  void abortUnwanted();
  static QString key(const QUrl& url);

  QNetworkAccessManager* network_;
  QNetworkDiskCache* disk_;
  QCache<QString, QImage> memory_;
  QHash<QString, Download> downloads_;
  // Per host: keys waiting for a slot, oldest first.
  QHash<QString, QList<QString>> queued_;
  QHash<QString, int> running_;
  QHash<QString, Failure> failures_;
  int maxPerHost_ = kDefaultMaxRequestsPerHost;
  int downloadsStarted_ = 0;
};

}  // namespace platform
