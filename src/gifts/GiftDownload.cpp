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

#include "core/api/HixProtocolHelper.h"
#include "core/model/HixHelper.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace {

GiftDownload* g_instance = nullptr;
constexpr int kFileTimeoutMs = 30000;
const char* kNoVersion = "0.0.0";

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

GiftDownload::GiftDownload() = default;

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

QVariantMap GiftDownload::readStoredCatalogue(bool* ok) const {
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
  bool readable = false;
  readStoredCatalogue(&readable);
  if (!readable) {
    // A file that is gone or cannot be read is asked for whole.
    platform::UserDefaults::standard().setObject(QString(kNoVersion), "giftVersion");
    platform::UserDefaults::standard().synchronize();
  }
  askedAgain_ = false;
  getGiftList();
}

void GiftDownload::getGiftList() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1066);
  if (!url) return;
  POSTDataWithHUD(*url, HixProtocolHelper::jsonforGetGiftlist(), true);
}

void GiftDownload::didFinishLoadingData(const std::optional<QByteArray>& data) {
  CommonNavigationController::didFinishLoadingData(data);
  if (!data) return;
  const QVariant parsed = Value::fromJson(*data);
  if (!Value::isDictionary(parsed)) return;
  // Property lists hold no null: nulls are dropped before anything is kept.
  const QVariantMap reply = Value::withoutNulls(parsed).toMap();
  if (HixHelper::intForKey(reply, "code") != 200) return;

  auto& defaults = platform::UserDefaults::standard();
  const QString serverVersion = stringValue(reply, "version");
  const QString localVersion = defaults.stringForKey("giftVersion");
  qInfo().noquote() << "==> gift catalogue version, server:" << serverVersion
                    << "local:" << localVersion;

  if (serverVersion == localVersion) {
    bool readable = false;
    QVariantMap stored = readStoredCatalogue(&readable);
    if (!readable) {
      // The kept catalogue stays as it is; the whole catalogue is asked for once more.
      qWarning().noquote() << "==> gift catalogue file unreadable; asking for the whole catalogue";
      defaults.setObject(QString(kNoVersion), "giftVersion");
      defaults.synchronize();
      if (!askedAgain_) {
        askedAgain_ = true;
        getGiftList();
      }
      return;
    }
    stored.insert("userCustomizedGifts", reply.value("userCustomizedGifts"));
    if (!reply.contains("userCustomizedGifts")) stored.remove("userCustomizedGifts");
    saveGiftInfo(stored);
    return;
  }
  if (saveGiftInfo(reply)) {
    defaults.setObject(serverVersion, "giftVersion");
    defaults.synchronize();
  }
}

bool GiftDownload::saveGiftInfo(const QVariantMap& reply) {
  result_ = reply;
  giftArray_.clear();
  giftListInfo_ = result_.value("data").toMap();
  QVariantList list = giftListInfo_.value("giftList").toList();
  for (const QVariant& entry : list)
    giftArray_.append(std::make_shared<GiftInfo>(GiftInfo::initWithDic(entry.toMap())));
  for (const QVariant& entry : result_.value("userCustomizedGifts").toList()) {
    giftArray_.append(std::make_shared<GiftInfo>(GiftInfo::initWithDic(entry.toMap())));
    list.append(entry);
  }
  const bool written = platform::writePropertyList(giftConfigPath(), result_);
  if (!written) qWarning().noquote() << "==> gift catalogue file not written";
  platform::UserDefaults::standard().setObject(list, "clientGiftData");
  return written;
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
  bool readable = false;
  const QVariantMap stored = readStoredCatalogue(&readable);
  if (readable)
    result_ = stored;
  else
    getGiftList();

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
