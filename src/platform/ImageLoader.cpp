/*
 * Finds named images in the resource folder and downloads images from http(s) addresses. Named
 * images are searched as plain and "@2x" files and cached per folder and scale. ImageLoader serves
 * load() from a memory cache, then the disk cache, then the network; requests for one address
 * share a single download whose waiters are all told from finished(). Downloads wait in per-host
 * queues, at most maxPerHost_ running per host, and failures are remembered for a while so they
 * are not retried at once. cancel() drops an owner's waiters, and running downloads left without
 * any waiter are aborted on the next turn.
 */
#include "platform/ImageLoader.h"

#include "platform/AppPaths.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QtDebug>

namespace platform {

namespace {

// Empty means no override; set through setResourceDir.
QString& resourceOverride() {
  static QString dir;
  return dir;
}

QHash<QString, QImage>& namedImages() {
  static QHash<QString, QImage> images;
  return images;
}

std::unique_ptr<ImageLoader>& sharedLoader() {
  static std::unique_ptr<ImageLoader> loader;
  return loader;
}

constexpr qint64 kDiskCacheBytes = 100LL * 1024 * 1024;
// The memory cache's budget, 48 MiB counted in the KiB units that costOf returns.
constexpr int kMemoryCacheKiB = 48 * 1024;  // costs are in KiB
constexpr int kTransferTimeoutMs = 30000;

// At least 1, so even a tiny picture takes room in the cache; a 64×64 32-bit picture (16384 bytes)
// costs 16.
int costOf(const QImage& image) { return qMax<qsizetype>(1, image.sizeInBytes() / 1024); }

}  // namespace

QString resourceDir() {
  if (!resourceOverride().isEmpty()) return resourceOverride();
  const QString env = qEnvironmentVariable("KAVUNO_RESOURCE_DIR");
  if (!env.isEmpty()) return env;
  const QString appDir = QCoreApplication::applicationDirPath();
  // Beside an installed program first, then the build tree's generated resources, so that the
  // program and the tests run straight from the build folder.
  for (const QString& candidate : {appDir + "/resources", appDir + "/../resources",
                                   QStringLiteral(KAVUNO_BUILD_RESOURCE_DIR)}) {
    if (QFileInfo(candidate).isDir()) return QDir(candidate).absolutePath();
  }
  // Returned even when it does not exist, so a missing picture is reported under this folder.
  return appDir + "/resources";
}

void setResourceDir(const QString& dir) {
  resourceOverride() = dir;
  // Drops every cached named image so none loaded through the old folder remains.
  namedImages().clear();
}

QImage imageWithContentsOfFile(const QString& path) {
  // An empty path gives a null image without touching the file system; an unreadable file also
  // gives a null image.
  if (path.isEmpty()) return {};
  QImage image(path);
  return image;
}

QImage imageFromDocuments(const QString& relativePath) {
  return imageWithContentsOfFile(QDir(documentsDir()).filePath(relativePath));
}

namespace {

MissingImageHandler& missingImageHandler() {
  static MissingImageHandler handler;
  return handler;
}

void reportMissing(const QString& name, const QString& folder) {
  if (missingImageHandler()) {
    // A handler replaces the warning entirely.
    missingImageHandler()(name, folder);
    return;
  }
  qWarning().noquote() << QStringLiteral("==> no image named \"%1\" in %2").arg(name, folder);
}

struct Found {
  QString path;
  bool doubleScale = false;
};

// Where a named image lives under folder: the plain file first, then its "@2x" variant; the
// "@2x" variant first when the window is scaled up (drawn for it, sharper than the plain one
// enlarged).
Found findNamed(const QString& folder, const QString& name, bool preferDouble = false) {
  const QFileInfo info(name);
  const bool hasExtension = !info.suffix().isEmpty() && !name.endsWith(".bundle");
  const QString stem = hasExtension ? name.left(name.size() - info.suffix().size() - 1) : name;
  const QStringList extensions =
      hasExtension ? QStringList{info.suffix()} : QStringList{"png", "jpg", "gif"};
  for (const QString& ext : extensions) {
    const QString plain = folder + '/' + stem + '.' + ext;
    const QString twice = folder + '/' + stem + "@2x." + ext;
    if (preferDouble && QFileInfo(twice).isFile()) return {twice, true};
    if (QFileInfo(plain).isFile()) return {plain, false};
    if (QFileInfo(twice).isFile()) return {twice, true};
  }
  return {};
}

}  // namespace

MissingImageHandler setMissingImageHandler(MissingImageHandler handler) {
  // The previous handler is returned so a caller can put it back.
  MissingImageHandler previous = std::move(missingImageHandler());
  missingImageHandler() = std::move(handler);
  return previous;
}

QString imagePathNamed(const QString& name) {
  if (name.isEmpty()) return {};
  const QString folder = resourceDir();
  // No "@2x" preference and no cache here: only the path is wanted.
  const Found found = findNamed(folder, name);
  if (found.path.isEmpty()) reportMissing(name, folder);
  return found.path;
}

namespace {

QImage lookUpNamed(const QString& name, bool reportMiss) {
  if (name.isEmpty()) return {};
  const QString folder = resourceDir();
  const bool preferDouble = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
  // The scale preference is part of the key, so scaled and unscaled windows keep separate entries
  // for the same name.
  const QString cacheKey = folder + '\n' + name + (preferDouble ? "\n2" : "");
  auto it = namedImages().constFind(cacheKey);
  if (it != namedImages().constEnd()) return *it;

  const Found found = findNamed(folder, name, preferDouble);
  QImage image = imageWithContentsOfFile(found.path);
  if (image.isNull()) {
    // Misses are not cached, so a picture added later is found on the next call.
    if (reportMiss) reportMissing(name, folder);
    return {};
  }
  // A "@2x" file is marked as two pixels per point so it draws at the plain file's size.
  if (found.doubleScale) image.setDevicePixelRatio(2.0);
  namedImages().insert(cacheKey, image);
  return image;
}

}  // namespace

QImage imageNamed(const QString& name) { return lookUpNamed(name, true); }

QImage imageNamedIfPresent(const QString& name) { return lookUpNamed(name, false); }

// ---------------------------------------------------------------------------------------------

ImageLoader::ImageLoader(const QString& cacheDir, QObject* parent)
    : QObject(parent),
      network_(new QNetworkAccessManager(this)),
      disk_(new QNetworkDiskCache(this)),
      memory_(kMemoryCacheKiB) {
  const QString dir = cacheDir.isEmpty() ? appDataDir() + "/Caches/images" : cacheDir;
  QDir().mkpath(dir);
  disk_->setCacheDirectory(dir);
  disk_->setMaximumCacheSize(kDiskCacheBytes);
  // A transfer with no progress for 30 seconds ends with an error.
  network_->setTransferTimeout(kTransferTimeoutMs);
  connect(network_, &QNetworkAccessManager::finished, this, &ImageLoader::finished);
}

ImageLoader::~ImageLoader() {
  // Nobody is told about downloads cut short by the loader going away.
  network_->disconnect(this);
  for (Download& d : downloads_) {
    if (d.reply) d.reply->abort();
  }
}

ImageLoader& ImageLoader::shared() {
  // Created on first use; resetShared destroys it and the next call makes a fresh one.
  if (!sharedLoader()) sharedLoader() = std::make_unique<ImageLoader>();
  return *sharedLoader();
}

void ImageLoader::resetShared() { sharedLoader().reset(); }

QString ImageLoader::key(const QUrl& url) {
  return url.adjusted(QUrl::NormalizePathSegments).toString();
}

QString ImageLoader::cacheDirectory() const { return disk_->cacheDirectory(); }

void ImageLoader::clearMemory() { memory_.clear(); }

void ImageLoader::clearDisk() { disk_->clear(); }

QImage ImageLoader::cachedImage(const QUrl& url) {
  const QString k = key(url);
  if (QImage* hit = memory_.object(k)) return *hit;
  // Not in memory: read from disk and, when it decodes, moved into memory for the next call.
  std::unique_ptr<QIODevice> data(disk_->data(url));
  if (!data) return {};
  QImage image = QImage::fromData(data->readAll());
  if (image.isNull()) {
    disk_->remove(url);  // unreadable: fetch it again next time
    return {};
  }
  memory_.insert(k, new QImage(image), costOf(image));
  return image;
}

void ImageLoader::load(const QUrl& url, QObject* owner, Completion completion) {
  // A missing completion is allowed; each early outcome below is reported through this before
  // returning.
  auto complete = [&](const QImage& image, const QString& error) {
    if (completion) completion(image, error);
  };
  if (!url.isValid() || url.isEmpty()) {
    complete({}, QStringLiteral("no image address"));
    return;
  }
  // Addresses come from the service: one naming a local file (file:, qrc:, a bare path) or
  // carrying its own bytes (data:) is refused before anything is read.
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    complete({}, QStringLiteral("unsupported image address %1").arg(url.toString()));
    return;
  }
  const QImage cached = cachedImage(url);
  // A cache hit calls the completion before load returns.
  if (!cached.isNull()) {
    complete(cached, QString());
    return;
  }
  const QString k = key(url);
  if (auto f = failures_.constFind(k); f != failures_.constEnd()) {
    // Within kFailureMemoryMs the remembered error is given back without a request; an older entry
    // is dropped and the address tried again.
    if (Scheduler::current().nowMs() - f->atMs < kFailureMemoryMs) {
      complete({}, f->error);
      return;
    }
    failures_.remove(k);
  }
  const bool isNew = !downloads_.contains(k);
  Download& download = downloads_[k];
  download.waiters.append({owner, owner != nullptr, std::move(completion)});
  // The same address asked again joins the existing download's waiters; one already on the network
  // gets nothing more.
  if (download.reply) return;
  QList<QString>& queue = queued_[url.host()];
  if (isNew) {
    download.url = url;
    download.host = url.host();
  } else {
    // Queues are started from their end, so putting the key last makes it the next one started.
    queue.removeAll(k);  // asked again: it moves to the front of its host's queue
  }
  queue.append(k);
  startQueued(download.host);
}

void ImageLoader::startQueued(const QString& host) {
  QList<QString>& queue = queued_[host];
  // Only as many as maxPerHost_ per host run at once; the rest wait until finished() or
  // abortUnwanted() frees a slot.
  while (!queue.isEmpty() && running_.value(host) < maxPerHost_) {
    // The latest asked first: the rows that came into view last are the ones shown now.
    start(queue.takeLast());
  }
  // An emptied queue is removed so queued_ holds only hosts with waiting keys.
  if (queue.isEmpty()) queued_.remove(host);
}

void ImageLoader::start(const QString& k) {
  auto it = downloads_.find(k);
  // A key cancelled meanwhile, or already running, is skipped.
  if (it == downloads_.end() || it->reply) return;
  QNetworkRequest request(it->url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // The network manager neither reads nor writes the cache itself: finished() stores only bytes
  // that decoded as a picture.
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  it->reply = network_->get(request);
  // finished() finds the download through this key, since the reply carries no other link to it.
  it->reply->setProperty("kavunoImageKey", k);
  it->reply->setProperty("kavunoImageHost", it->host);
  ++running_[it->host];
  ++downloadsStarted_;
}

void ImageLoader::forgetFailures() { failures_.clear(); }

void ImageLoader::forgetFailure(const QUrl& url) { failures_.remove(key(url)); }

bool ImageLoader::isRememberedFailure(const QUrl& url) const {
  auto f = failures_.constFind(key(url));
  return f != failures_.constEnd() && Scheduler::current().nowMs() - f->atMs < kFailureMemoryMs;
}

int ImageLoader::requestsInFlight() const {
  int n = 0;
  for (int r : running_) n += r;
  return n;
}

int ImageLoader::requestsQueued() const {
  int n = 0;
  for (const auto& q : queued_) n += int(q.size());
  return n;
}

void ImageLoader::cancel(QObject* owner) {
  if (!owner) return;
  bool orphaned = false;
  for (auto it = downloads_.begin(); it != downloads_.end();) {
    // Only waiters registered with this owner are removed; waiters without an owner stay.
    it->waiters.removeIf([owner](const Waiter& w) { return w.hasOwner && w.owner == owner; });
    if (!it->waiters.isEmpty()) {
      ++it;
    } else if (it->reply) {
      // Left on the network until the next turn: a list reusing its cells hands the address
      // to another row's view in the same pass, which then takes this download over.
      orphaned = true;
      ++it;
    } else {
      const QString host = it->host;
      if (queued_.contains(host)) {
        queued_[host].removeAll(it.key());
        if (queued_[host].isEmpty()) queued_.remove(host);
      }
      // A download still queued with no waiter left is taken out of its host queue and forgotten.
      it = downloads_.erase(it);
    }
  }
  if (orphaned) Scheduler::current().nextTurn(this, [this] { abortUnwanted(); });
}

void ImageLoader::abortUnwanted() {
  QList<QNetworkReply*> aborted;
  QSet<QString> hosts;
  for (auto it = downloads_.begin(); it != downloads_.end();) {
    // A download joined again before this turn has waiters once more and keeps running.
    if (it->reply && it->waiters.isEmpty()) {
      aborted << it->reply;
      hosts << it->host;
      // Counted here, since the reply's finished() will find no download and so will not decrement
      // it.
      --running_[it->host];
      it = downloads_.erase(it);
    } else {
      ++it;
    }
  }
  for (QNetworkReply* reply : aborted) reply->abort();  // its finished() finds no download
  // The freed slots go to the next queued keys of those hosts.
  for (const QString& host : hosts) startQueued(host);
}

void ImageLoader::finished(QNetworkReply* reply) {
  // Deleted later, because its data and attributes are read below.
  reply->deleteLater();
  const QString k = reply->property("kavunoImageKey").toString();
  auto it = downloads_.find(k);
  // An aborted reply or one whose download was replaced finds no matching entry and is ignored.
  if (it == downloads_.end() || it->reply != reply) return;
  // Copied before the entry is erased; the completions run only at the end.
  const QList<Waiter> waiters = it->waiters;
  const QString host = it->host;
  downloads_.erase(it);
  --running_[host];

  QImage image;
  QString error;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means no HTTP status arrived, so the network error decides; a 404 becomes "HTTP
  // status 404" even when the body decodes.
  if (status != 0 && (status < 200 || status >= 300)) {
    error = QStringLiteral("HTTP status %1").arg(status);
  } else if (reply->error() != QNetworkReply::NoError) {
    error = reply->errorString();
  } else {
    const QByteArray bytes = reply->readAll();
    image = QImage::fromData(bytes);
    if (image.isNull()) {
      error = QStringLiteral("not an image (%1 bytes)").arg(bytes.size());
    } else {
      QNetworkCacheMetaData meta;
      meta.setUrl(reply->url());
      meta.setSaveToDisk(true);
      // The entry is stamped with the time of saving.
      meta.setLastModified(QDateTime::currentDateTimeUtc());
      QNetworkCacheMetaData::AttributesMap attributes;
      attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, status);
      meta.setAttributes(attributes);
      if (QIODevice* out = disk_->prepare(meta)) {
        out->write(bytes);
        disk_->insert(out);
      }
      // A redirected address is kept under the address asked for too.
      if (key(reply->url()) != k) {
        meta.setUrl(QUrl(k));
        if (QIODevice* out = disk_->prepare(meta)) {
          out->write(bytes);
          disk_->insert(out);
        }
      }
      // The memory copy is keyed by the address asked for, as load looks it up.
      memory_.insert(k, new QImage(image), costOf(image));
    }
  }
  if (!error.isEmpty()) {
    qWarning().noquote() << "==> image load failed:" << reply->request().url().toString() << error;
    // Not asked again on every show of the row; asked again after a while or on a refresh.
    failures_.insert(k, {Scheduler::current().nowMs(), error});
  }
  // The slot is free before anyone is told, so a completion that loads again queues behind.
  startQueued(host);
  for (const Waiter& w : waiters) {
    // A waiter whose owner pointer now reads null is skipped; waiters registered without an owner
    // are always called.
    if (w.hasOwner && !w.owner) continue;
    if (w.completion) w.completion(image, error);
  }
}

}  // namespace platform
