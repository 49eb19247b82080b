#include "gifts/GiftDownload.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QCoreApplication>
#include <QPointer>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ServerConfig.h"
#include "core/model/HixHelper.h"
#include "platform/AppPaths.h"
#include "platform/Background.h"
#include "platform/ImageLoader.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace {

GiftDownload* g_instance = nullptr;
constexpr int kFileTimeoutMs = 30000;
const char* kNoVersion = "0.0.0";
// The user default naming the service the stored catalogue came from, kept with "giftVersion".
const char* kServiceKey = "giftService";

// Whether the stored catalogue came from the service in force. Its folder addresses point into
// the service that gave it, and its version compares only with that service's: one from another
// service (or stored by a program that did not record it) counts as none stored.
bool storedForThisService() {
  return platform::UserDefaults::standard().stringForKey(kServiceKey) == ServerConfig::origin();
}

QString stringValue(const QVariantMap& map, const QString& key) {
  const QVariant v = map.value(key);
  return Value::isString(v) ? v.toString() : QString("");
}

// The catalogue's entries as the reply or the stored file hold them.
QVariantList catalogueEntries(const QVariantMap& reply) {
  QVariantList entries = reply.value("data").toMap().value("giftList").toList();
  entries += reply.value("userCustomizedGifts").toList();
  return entries;
}

}  // namespace

GiftDownload::GiftDownload() { writer_.setMaxThreadCount(1); }

GiftDownload::~GiftDownload() { writer_.waitForDone(); }

GiftDownload* GiftDownload::sharedInstance() {
  if (!g_instance) g_instance = new GiftDownload();
  return g_instance;
}

void GiftDownload::resetSharedInstance() {
  delete g_instance;
  g_instance = nullptr;
}

const QStringList& GiftDownload::resourceIcons() {
  static const QStringList icons{"1615.png", "1008.png", "1106.png", "1110.png",
                                 "1500.png", "1610.png", "1611.png", "1312.png",
                                 "1617.png", "1113.png", "1114.png", "1506.png"};
  return icons;
}

QString GiftDownload::getGiftPngPathIsCreateDirectory(const QString& kind, bool create) {
  static const QHash<QString, QString> subPaths{{"png32", "gift/png32/"}, {"gif", "gift/gif/"},
                                                {"swf", "gift/swf/"},     {"png64", "gift/png64/"},
                                                {"badge", "badge/png/"},  {"carPng", "car/png/"},
                                                {"carSwf", "car/swf/"},   {"giftPlist", "gift/"}};
  const QString path = platform::documentsDir() + "/" + subPaths.value(kind);
  if (create && !QFileInfo::exists(path)) QDir().mkpath(path);
  return path;
}

QString GiftDownload::giftConfigPath() {
  return getGiftPngPathIsCreateDirectory("giftPlist", false) + "giftConfig.plist";
}

QVariantMap GiftDownload::readStoredCatalogue(bool* ok) {
  bool read = false;
  const QVariant stored = platform::readPropertyList(giftConfigPath(), &read);
  *ok = read && Value::isDictionary(stored);
  return *ok ? stored.toMap() : QVariantMap();
}

void GiftDownload::loadGiftPlist() {
  const QString png64 = getGiftPngPathIsCreateDirectory("png64", true);
  for (const QString& icon : resourceIcons()) {
    if (QFileInfo::exists(png64 + icon)) continue;
    const QString source = platform::resourceDir() + "/gift/" + icon;
    if (!QFile::copy(source, png64 + icon))
      qWarning().noquote() << "==> gift icon not copied:" << icon;
  }
  askedAgain_ = false;
  if (storedKnown_) {
    // This process wrote or read the file: it is what result_ holds.
    getGiftList();
    return;
  }
  // A large catalogue file takes a while to read: whether it can be read is found on a worker.
  ++busy_;
  platform::runInBackground<bool>(
      this,
      [] {
        bool readable = false;
        readStoredCatalogue(&readable);
        return readable;
      },
      [this](bool& readable) {
        --busy_;
        const bool thisService = storedForThisService();
        if (readable && !thisService)
          qInfo().noquote() << "==> gift catalogue stored for another service; asking for the "
                               "whole catalogue";
        if (!readable || !thisService) {
          // A file that is gone, cannot be read or belongs to another service is asked for
          // whole.
          platform::UserDefaults::standard().setObject(QString(kNoVersion), "giftVersion");
          platform::UserDefaults::standard().synchronize();
        }
        getGiftList();
      });
}

void GiftDownload::getGiftList() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1066);
  if (!url) return;
  POSTDataWithHUD(*url, HixProtocolHelper::jsonforGetGiftlist(), true);
}

GiftDownload::Catalogue GiftDownload::prepareCatalogue(const QVariantMap& result) {
  Catalogue c;
  c.result = result;
  c.info = result.value("data").toMap();
  c.list = c.info.value("giftList").toList();
  for (const QVariant& entry : c.list)
    c.gifts.append(std::make_shared<GiftInfo>(GiftInfo::initWithDic(entry.toMap())));
  for (const QVariant& entry : result.value("userCustomizedGifts").toList()) {
    c.gifts.append(std::make_shared<GiftInfo>(GiftInfo::initWithDic(entry.toMap())));
    c.list.append(entry);
  }
  return c;
}

void GiftDownload::didFinishLoadingData(const std::optional<QByteArray>& data) {
  CommonNavigationController::didFinishLoadingData(data);
  if (!data) return;
  // A catalogue of thousands of gifts takes long to parse, to read back from its file and to
  // turn into records: that runs on a worker; the main thread only swaps the result in.
  struct Outcome {
    bool accepted = false;
    bool sameVersion = false;
    bool storedReadable = false;
    bool unchanged = false;
    QString serverVersion;
    Catalogue catalogue;
  };
  const QString localVersion = platform::UserDefaults::standard().stringForKey("giftVersion");
  // A version equal to that of a catalogue from another service says nothing: the reply is
  // taken whole, as a new version is.
  const bool sameService = storedForThisService();
  const QString origin = ServerConfig::origin();
  const int generation = ++generation_;
  ++busy_;
  platform::runInBackground<Outcome>(
      this,
      [bytes = *data, localVersion, sameService] {
        Outcome out;
        const QVariant parsed = Value::fromJson(bytes);
        if (!Value::isDictionary(parsed)) return out;
        // Property lists hold no null: nulls are dropped before anything is kept.
        const QVariantMap reply = Value::withoutNulls(parsed).toMap();
        if (HixHelper::intForKey(reply, "code") != 200) return out;
        out.accepted = true;
        out.serverVersion = stringValue(reply, "version");
        out.sameVersion = sameService && out.serverVersion == localVersion;
        if (!out.sameVersion) {
          out.catalogue = prepareCatalogue(reply);
          return out;
        }
        QVariantMap stored = readStoredCatalogue(&out.storedReadable);
        if (!out.storedReadable) return out;
        const QVariantMap before = stored;
        stored.insert("userCustomizedGifts", reply.value("userCustomizedGifts"));
        if (!reply.contains("userCustomizedGifts")) stored.remove("userCustomizedGifts");
        // The file would be written again with the same content: readers of it (the room's
        // gift lookup) would read it all again for nothing.
        out.unchanged = stored == before;
        out.catalogue = prepareCatalogue(stored);
        return out;
      },
      [this, generation, localVersion, origin](Outcome& out) {
        --busy_;
        if (!out.accepted) return;
        // A later reply is on its way through the same steps: it is the one kept.
        if (generation != generation_) return;
        qInfo().noquote() << "==> gift catalogue version, server:" << out.serverVersion
                          << "local:" << localVersion;
        auto& defaults = platform::UserDefaults::standard();
        if (out.sameVersion && !out.storedReadable) {
          // The kept catalogue stays as it is; the whole catalogue is asked for once more.
          qWarning().noquote()
              << "==> gift catalogue file unreadable; asking for the whole catalogue";
          defaults.setObject(QString(kNoVersion), "giftVersion");
          defaults.synchronize();
          if (!askedAgain_) {
            askedAgain_ = true;
            getGiftList();
          }
          return;
        }
        const QString version = out.serverVersion;
        const bool storeVersion = !out.sameVersion;
        applyCatalogue(
            std::move(out.catalogue),
            [version, storeVersion, origin](bool written) {
              if (!written || !storeVersion) return;
              auto& d = platform::UserDefaults::standard();
              d.setObject(version, "giftVersion");
              d.setObject(origin, kServiceKey);
              d.synchronize();
            },
            !out.unchanged);
      });
}

void GiftDownload::saveGiftInfo(const QVariantMap& reply, std::function<void(bool)> written) {
  applyCatalogue(prepareCatalogue(reply), std::move(written));
}

void GiftDownload::applyCatalogue(Catalogue catalogue, std::function<void(bool)> written,
                                  bool writeFile) {
  result_ = catalogue.result;
  giftListInfo_ = catalogue.info;
  giftArray_ = std::move(catalogue.gifts);
  storedKnown_ = true;
  platform::UserDefaults::standard().setObject(catalogue.list, "clientGiftData");
  if (!writeFile) {
    if (written) written(true);
    return;
  }
  // The file is written on one writer thread, in the order of the catalogues kept.
  ++busy_;
  QPointer<GiftDownload> self(this);
  writer_.start([self, snapshot = catalogue.result, written = std::move(written)] {
    const bool ok = platform::writePropertyList(giftConfigPath(), snapshot);
    if (!ok) qWarning().noquote() << "==> gift catalogue file not written";
    QMetaObject::invokeMethod(
        qApp,
        [self, ok, written] {
          if (!self) return;
          --self->busy_;
          if (written) written(ok);
        },
        Qt::QueuedConnection);
  });
}

GiftInfoPtr GiftDownload::giftWithId(int giftId) const {
  for (const GiftInfoPtr& gift : giftArray_)
    if (gift->id == giftId) return gift;
  return nullptr;
}

QString GiftDownload::getGiftImageServePathWithGiftId(qint64 giftId) const {
  return stringValue(result_, "pngFilepath") + "32x32/" + QString::number(giftId) + ".png";
}

bool GiftDownload::downLoadWithServerPathLocalPath(const QString& serverPath,
                                                   const QString& localPath) {
  if (QFileInfo::exists(localPath)) return true;
  const QUrl url(serverPath);
  if (serverPath.isEmpty() || !url.isValid() || url.scheme().isEmpty()) return false;

  QNetworkAccessManager network;
  QNetworkRequest request(url);
  request.setTransferTimeout(kFileTimeoutMs);
  QNetworkReply* reply = network.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = reply->readAll();
  const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
  reply->deleteLater();
  // An error page is not the file: only a whole 2xx body is kept.
  if (!ok || body.isEmpty()) {
    qWarning().noquote() << "==> gift file not fetched:" << serverPath << "status" << status;
    return false;
  }
  QDir().mkpath(QFileInfo(localPath).absolutePath());
  QSaveFile file(localPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
    qWarning().noquote() << "==> gift file not written:" << localPath;
    return false;
  }
  return true;
}

void GiftDownload::downloadGiftCompletion(const GiftInfo& gift, std::function<void()> completion) {
  // The stored file is read once; after that result_ is what the file holds (every catalogue
  // kept is written from it). One from another service names that service's folders: it counts
  // as missing.
  if (!storedKnown_) {
    bool readable = false;
    const QVariantMap stored =
        storedForThisService() ? readStoredCatalogue(&readable) : QVariantMap();
    if (readable) {
      result_ = stored;
      storedKnown_ = true;
    } else {
      getGiftList();
    }
  }

  bool listed = false;
  for (const QVariant& entry : catalogueEntries(result_))
    if (Value::intValue(entry.toMap().value("giftSn")) == gift.id) listed = true;

  struct File {
    QString server, local;
  };
  QList<File> files;
  if (listed) {
    const QString id = QString::number(gift.id);
    const QString png = stringValue(result_, "pngFilepath");
    if (gift.luxueryType != 0)
      files.append({stringValue(result_, "swfFilePath") + "android/" + id + ".swf",
                    getGiftPngPathIsCreateDirectory("swf", true) + id + ".swf"});
    else
      files.append({stringValue(result_, "gifFilePath") + id + ".gif",
                    getGiftPngPathIsCreateDirectory("gif", true) + id + ".gif"});
    files.append({png + "32x32/" + id + ".png",
                  getGiftPngPathIsCreateDirectory("png32", true) + id + ".png"});
    if (gift.luxueryType != 0)
      files.append(
          {png + id + ".png", getGiftPngPathIsCreateDirectory("png64", true) + id + ".png"});
  } else {
    qWarning().noquote() << "==> gift" << gift.id << "is not in the catalogue; nothing fetched";
  }

  // One worker per call: the files one after the other, then this call's own completion.
  QThread* worker = QThread::create([files, completion] {
    for (const File& f : files) downLoadWithServerPathLocalPath(f.server, f.local);
    if (completion) completion();
  });
  worker->setObjectName("downloadGift");
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void GiftDownload::downloadAllGift() {
  const GiftList gifts = giftArray_;
  for (const GiftInfoPtr& gift : gifts) downloadGiftCompletion(*gift, {});
}
