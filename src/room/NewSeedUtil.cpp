/*
 * Turns chat text into HTML with emotion pictures, makes picture tags for gifts, badges and
 * mounts, and answers gift catalogue questions for chat lines. The constructor splits the emotion
 * table by name length and loads the colorful-message table, which convertToHtml and
 * convertColorfulIdToMsg then read. The picture functions map an id to a file under Documents
 * through folderOf. When that file is missing or below a size floor they call fetchInBackground,
 * which asks the shared image loader, saves the image as PNG and emits pictureStored. fetching_ is
 * shared by all of these, so each remote address has at most one request running.
 */
#include "room/NewSeedUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QUrl>
#include <mutex>

#include "platform/AppPaths.h"
#include "platform/Escape.h"
#include "platform/ImageLoader.h"
#include "core/api/ServerConfig.h"

// Debug output in this category, such as the emotion trace in convertToHtml, stays off unless it
// is enabled, because the category's default floor is info.
Q_LOGGING_CATEGORY(lcSeedHtml, "kavuno.room.html", QtInfoMsg)

namespace {

// Holds the single instance pointer, which alloc and sharedInstance read and set under lock().
NewSeedUtil*& slot() {
  static NewSeedUtil* instance = nullptr;
  return instance;
}
std::mutex& lock() {
  static std::mutex m;
  return m;
}

const char* const kEmotions[][2] = {
    {"汗", "rodov_010_cry.png"},         {"赞", "rodov_016_embarassed.png"},
    {"囧", "rodov_020_frustrated.png"},  {"抽", "rodov_023_pity.png"},
    {"狂笑", "rodov_000_nosebleed.png"}, {"大笑", "rodov_001_panic.png"},
    {"惊讶", "rodov_002_agony.png"},     {"害羞", "rodov_003_drooling.png"},
    {"窃笑", "rodov_004_depressed.png"}, {"发怒", "rodov_005_chuckle.png"},
    {"大哭", "rodov_006_sweating.png"},  {"色色", "rodov_007_flashing.png"},
    {"坏笑", "rodov_008_yawn.png"},      {"火大", "rodov_009_giggle.png"},
    {"贼笑", "rodov_011_smile.png"},     {"欢迎", "rodov_012_kiss2.png"},
    {"再见", "rodov_013_angry.png"},     {"白眼", "rodov_014_mischief.png"},
    {"挖鼻", "rodov_015_surprised.png"}, {"胜利", "rodov_017_bye.png"},
    {"欧耶", "rodov_018_shy.png"},       {"抱拳", "rodov_019_apathy.png"},
    {"淡定", "rodov_021_laugh.png"},     {"挑眉", "rodov_022_leer.png"},
    {"神马", "rodov_024_present.png"},   {"开心", "rodov_025_kiss.png"},
    {"给力", "rodov_026_like.png"},      {"飞吻", "rodov_027_sun.png"},
    {"眨眼", "rodov_028_victory.png"},   {"V5", "rodov_029_hamburger.png"},
    {"来吧", "rodov_030_moon.png"},      {"困惑", "rodov_032_applause.png"},
    {"地雷", "rodov_033_applause.png"},  {"菜刀", "rodov_034_applause.png"},
    {"卖萌", "rodov_035_applause.png"},  {"审视", "rodov_036_applause.png"},
    {"无语", "rodov_037_applause.png"},  {"无奈", "rodov_038_applause.png"},
    {"亲亲", "rodov_039_applause.png"},  {"勾勾", "rodov_040_applause.png"},
    {"后后", "rodov_041_applause.png"},  {"吐血", "rodov_042_applause.png"},
    {"啊哦", "rodov_043_applause.png"},  {"媚眼", "rodov_044_applause.png"},
    {"愁人", "rodov_045_applause.png"},  {"肿么了", "rodov_046_applause.png"},
};

// Maps each code to a canned message; the messages carry backtick emotion codes from kEmotions.
const char* const kColorful[][2] = {
    {"c001", "`卖萌非常好听`卖萌"},
    {"c002", "`赞好，实在是太好了`赞"},
    {"c003", "`害羞加油 `害羞加油  `害羞加油 "},
    {"c004", "潜水的老哥老妹们，都出来冒个泡吧`来吧"},
    {"c005", "`飞吻 你真棒 `飞吻"},
    {"c006", "啪啪 `欢迎 啪啪 `欢迎 啪啪"},
    {"c007", "感动 `大哭 太感动了 `大哭 感动"},
    {"c008", "`赞 矮马！太强悍了 `困惑"},
    {"c009", "GOOD `赞 赞`赞 GOOD"},
    {"c010", "`色色 真好听 `色色 真好听 `色色"},
};

struct Kind {
  const char* key;
  const char* folder;
  const char* remote;
};
// Each kind key gives its Documents subfolder for folderOf and its server path for remoteFolder.
const Kind kKinds[] = {
    {"png64", "gift/png64/", "/hix/images/gift_show_mobile/png/"},
    {"badge", "badge/png/", "/hix/images/badge_show_mobile/png/"},
    {"carPng", "car/png/", "/hix/images/car_show_mobile/png/"},
};

QString remoteFolder(const QString& kind) {
  for (const Kind& k : kKinds)
    if (kind == QLatin1String(k.key))
      return ServerConfig::staticHost() + QLatin1String(k.remote);
  // An unknown kind gives an empty string, so the address is then only the id and ".png".
  return {};
}

}  // namespace

// The check and the creation happen under one lock, so only the first call makes an instance.
NewSeedUtil* NewSeedUtil::alloc() {
  std::lock_guard<std::mutex> guard(lock());
  if (slot()) return nullptr;
  slot() = new NewSeedUtil;
  return slot();
}

NewSeedUtil* NewSeedUtil::sharedInstance() {
  {
    std::lock_guard<std::mutex> guard(lock());
    if (slot()) return slot();
  }
  // The lock is released before this call because alloc takes the same non-recursive mutex. If
  // another thread made the instance in the meantime, alloc gives nullptr and that instance is
  // returned.
  NewSeedUtil* made = alloc();
  return made ? made : slot();
}

NewSeedUtil::NewSeedUtil() {
  for (const auto& e : kEmotions) {
    const QString name = QString::fromUtf8(e[0]);
    // Length is counted in UTF-16 units: a one-unit name goes to single_, a two-unit name (such as
    // V5) to double_, and any other length to triple_. Names and pictures stay index-aligned.
    Table& t = name.size() == 1 ? single_ : name.size() == 2 ? double_ : triple_;
    t.names << name;
    t.pictures << QString::fromUtf8(e[1]);
  }
  for (const auto& c : kColorful) {
    colorfulNo_ << QString::fromUtf8(c[0]);
    colorfulMsg_ << QString::fromUtf8(c[1]);
  }
}

// The result groups pictures by name length, single first, and keeps kEmotions order within each
// group.
QStringList NewSeedUtil::emotionPictures() const {
  return single_.pictures + double_.pictures + triple_.pictures;
}

int NewSeedUtil::findObject(const QString& text, const QStringList& array) {
  return int(array.indexOf(text));
}

platform::Html NewSeedUtil::imageTag(const QString& pictureFile) {
  return platform::Html::build(R"(<img class = "emotion" src = "%1">)", pictureFile);
}

platform::Html NewSeedUtil::giftImageTag(const QString& path) {
  return platform::Html::build(R"(<img class = "emotion" src ="file://%1">)", path);
}

platform::Html NewSeedUtil::badgeImage(const QString& path) {
  return platform::Html::build(R"(<img class = "badge" src ="file://%1">)", path);
}

platform::Html NewSeedUtil::carImage(const QString& path) {
  return platform::Html::build(R"(<img class = "carIcon" src ="file://%1">)", path);
}

platform::Html NewSeedUtil::convertToHtml(const platform::Html& line) const {
  // A line without a backtick is returned as it is, skipping every replacement.
  if (!line.markup().contains(QLatin1Char('`'))) return line;
  // Shorter names first: "`汗水" is the one-character emotion and a "水".
  platform::Html out = line;
  for (const Table* t : {&single_, &double_, &triple_})
    for (qsizetype i = 0; i < t->names.size(); ++i)
      out = out.replacingInText(QLatin1Char('`') + t->names[i], imageTag(t->pictures[i]));
  qCDebug(lcSeedHtml).noquote() << "emotions:" << out.markup();
  return out;
}

// An unknown kind leaves sub empty, which gives the Documents folder itself; create makes any
// missing folders along the way.
QString NewSeedUtil::folderOf(const QString& kind, bool create) {
  QString sub;
  for (const Kind& k : kKinds)
    if (kind == QLatin1String(k.key)) sub = QLatin1String(k.folder);
  const QString folder = platform::documentsDir() + "/" + sub;
  if (create) QDir().mkpath(folder);
  return folder;
}

bool NewSeedUtil::present(const QString& path, qint64 minBytes) {
  const QFileInfo info(path);
  // A directory, a missing file, or a file under minBytes all count as absent.
  return info.isFile() && info.size() >= minBytes;
}

void NewSeedUtil::fetchInBackground(const QString& remote, const QString& localPath) {
  if (fetching_.contains(remote)) return;
  platform::ImageLoader& loader = platform::ImageLoader::shared();
  // A picture the image host lately refused is asked again only when the loader would.
  if (loader.isRememberedFailure(QUrl(remote))) return;
  // The address is recorded before load because a cached picture runs the callback inside load.
  // Otherwise its remove would come first and leave the address stuck in fetching_.
  fetching_.insert(remote);
  ++fetchesStarted_;
  // A picture the loader holds already completes before load returns.
  loader.load(QUrl(remote), this,
              [this, remote, localPath](const QImage& image, const QString& error) {
                // The address is removed on success and on failure alike, so a later call may
                // fetch it again.
                fetching_.remove(remote);
                if (image.isNull()) {
                  qInfo().noquote() << "picture not fetched:" << localPath << error;
                  return;
                }
                QDir().mkpath(QFileInfo(localPath).absolutePath());
                // QSaveFile writes to a temporary file and renames it only on commit, so present
                // never sees a half-written picture. Any failure returns without the signal.
                QSaveFile file(localPath);
                if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
                  return;
                qInfo().noquote() << "filePathNameLocal" << localPath;
                emit pictureStored(localPath);
              });
}

std::optional<RoomGiftInfo> NewSeedUtil::getGiftInfoWithID(qint64 giftId) {
  return GiftCatalogueLookup::current().giftWithId(giftId);
}

std::optional<platform::Html> NewSeedUtil::giftNameToHtml(qint64 giftId) {
  // Unknown gifts give nothing. A gift without a local copy gets a tag with the remote address, so
  // the line shows it now while the copy is fetched.
  if (!getGiftInfoWithID(giftId)) return std::nullopt;
  const QString local = folderOf("png64", false) + QString::number(giftId) + ".png";
  if (!present(local)) {
    const QString remote = remoteFolder("png64") + QString::number(giftId) + ".png";
    fetchInBackground(remote, local);
    return platform::Html::build(R"(<img class = "emotion" src ="%1">)", remote);
  }
  return giftImageTag(local);
}

std::optional<QString> NewSeedUtil::getGiftPng64ImageLocalPathWithGiftId(qint64 giftId) {
  if (!getGiftInfoWithID(giftId)) return std::nullopt;
  const QString local = folderOf("png64", false) + QString::number(giftId) + ".png";
  // Fetched in the background: the banner that asks shows no icon until it is there.
  if (!GiftCatalogueLookup::current().giftEffectPresent(giftId) && !present(local, 1))
    fetchInBackground(remoteFolder("png64") + QString::number(giftId) + ".png", local);
  // The path is returned whether or not the file exists yet. Here any non-empty file counts, for
  // example a 100-byte copy that giftNameToHtml would fetch again.
  return local;
}

std::optional<platform::Html> NewSeedUtil::convertBadgeToMsg(const QString& badgeId) {
  const QString local = folderOf("badge", false) + badgeId + ".png";
  // The second check catches a cached picture that was stored during this very call, so it yields
  // a tag at once.
  if (!present(local)) fetchInBackground(remoteFolder("badge") + badgeId + ".png", local);
  if (!present(local)) return std::nullopt;  // on its way, or not to be had
  return badgeImage(local);
}

platform::Html NewSeedUtil::convertCarIdToMsg(const QString& carId) {
  const QString local = folderOf("carPng", false) + carId + ".png";
  // Follows the same flow as badges, with an empty fragment in place of nothing.
  if (!present(local)) fetchInBackground(remoteFolder("carPng") + carId + ".png", local);
  // Until the picture is stored the line goes without it, as without a badge: a tag with the
  // remote address would have the page download it a second time, and after a failure ask
  // the image host again on every line.
  if (!present(local)) return {};
  return carImage(local);
}

QString NewSeedUtil::getCarImageWithCarId(qint64 carId) {
  // Unlike the other kinds, the car folder is created here; the path is returned whether or not
  // the picture is there yet.
  const QString local = folderOf("carPng", true) + QString::number(carId) + ".png";
  // 168 bytes are accepted here; the fetch runs in the background.
  if (!present(local, kMinPictureBytes - 1))
    fetchInBackground(remoteFolder("carPng") + QString::number(carId) + ".png", local);
  return local;
}

std::optional<QString> NewSeedUtil::giftIdToName(const QString& giftIdText) {
  bool ok = false;
  // Only canonical decimal text passes: "007" and "+5" parse but print back as 7 and 5, so they
  // give nothing, while "-3" passes and is looked up.
  const qint64 id = giftIdText.toLongLong(&ok);
  // The catalogue is compared by the plain decimal text of its ids.
  if (!ok || QString::number(id) != giftIdText) return std::nullopt;
  const auto gift = getGiftInfoWithID(id);
  if (!gift) return std::nullopt;
  return gift->name;
}

int NewSeedUtil::getGiftPrice(qint64 giftId) {
  const auto gift = getGiftInfoWithID(giftId);
  return gift ? int(gift->price) : -1;
}

bool NewSeedUtil::isLuxuryGift(qint64 giftId) {
  const auto gift = getGiftInfoWithID(giftId);
  return gift && gift->luxueryType == 1;
}

bool NewSeedUtil::giftExists(qint64 giftId) { return getGiftInfoWithID(giftId).has_value(); }

QString NewSeedUtil::convertColorfulIdToMsg(const QString& code) const {
  // Only four-character codes are looked up: c003 gives its message, while c011 or c01 come back
  // unchanged.
  if (code.size() == 4) {
    const int at = findObject(code, colorfulNo_);
    if (at >= 0) return colorfulMsg_[at];
  }
  return code;
}
