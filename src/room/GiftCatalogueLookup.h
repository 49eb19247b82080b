#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// What the room needs of the gift and mount catalogues, which the gifts subsystem keeps in its
// files (the gift catalogue of action 1066, the mount catalogue of action 2184). The room reads
// them through this interface only: the reader of those stored files, or a keeper a test
// installs in its place.
struct RoomGiftInfo {
  qint64 id = 0;
  QString name;
  qint64 price = 0;
  qint64 luxueryType = 0;
  QString iconUrl;  // the gift's picture on the static image host
};

class GiftCatalogueLookup {
 public:
  virtual ~GiftCatalogueLookup() = default;
  // The first catalogue entry with the id.
  virtual std::optional<RoomGiftInfo> giftWithId(qint64 id) = 0;
  // Whether the gift's effect file is on the device (the banners then need no icon fetch).
  virtual bool giftEffectPresent(qint64 id) = 0;
  // The mount catalogue entry with the id.
  virtual std::optional<QVariantMap> mountWithId(qint64 id) = 0;

  // The keeper in force: the installed one, else the reader of the stored files.
  static GiftCatalogueLookup& current();
  // Installs a keeper (not owned; tests); nullptr returns to the stored files.
  static void install(GiftCatalogueLookup* lookup);
};

// Reads "gift/giftConfig.plist" and "mountInfoPlist" under Documents, again whenever a file
// changes on disk.
class StoredGiftCatalogue : public GiftCatalogueLookup {
 public:
  std::optional<RoomGiftInfo> giftWithId(qint64 id) override;
  bool giftEffectPresent(qint64 id) override;
  std::optional<QVariantMap> mountWithId(qint64 id) override;

 private:
  struct Stamp {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stampOf(const QString& path);
  void refresh();

  Stamp giftStamp_, mountStamp_;
  QList<RoomGiftInfo> gifts_;
  QVariantList mounts_;
};
