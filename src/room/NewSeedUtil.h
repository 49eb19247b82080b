#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Html.h"

#include "room/GiftCatalogueLookup.h"

// Chat text with emotion codes into HTML, the picture tags of gifts, badges and mounts (with
// their local copies under Documents), and the catalogue questions of the chat lines.
// One process-wide instance; main thread only. Pictures missing on the device are fetched in
// the background, one request an address through the shared image loader, whose memory of
// failed addresses holds here too: a badge or mount line goes without the picture meanwhile,
// a gift line shows the remote address.
class NewSeedUtil : public QObject {
  Q_OBJECT
 public:
  static NewSeedUtil* sharedInstance();
  // Makes the instance while none exists; nullptr afterwards.
  static NewSeedUtil* alloc();

  // Emotion codes (a backtick and a name) in the line's text become picture tags.
  platform::Html convertToHtml(const platform::Html& line) const;

  static platform::Html imageTag(const QString& pictureFile);
  static platform::Html giftImageTag(const QString& path);
  static platform::Html badgeImage(const QString& path);
  static platform::Html carImage(const QString& path);

  std::optional<platform::Html> giftNameToHtml(qint64 giftId);
  std::optional<QString> getGiftPng64ImageLocalPathWithGiftId(qint64 giftId);
  std::optional<platform::Html> convertBadgeToMsg(const QString& badgeId);
  platform::Html convertCarIdToMsg(const QString& carId);
  QString getCarImageWithCarId(qint64 carId);

  static int findObject(const QString& text, const QStringList& array);
  std::optional<QString> giftIdToName(const QString& giftIdText);
  std::optional<RoomGiftInfo> getGiftInfoWithID(qint64 giftId);
  int getGiftPrice(qint64 giftId);
  bool isLuxuryGift(qint64 giftId);
  bool giftExists(qint64 giftId);
  QString convertColorfulIdToMsg(const QString& code) const;

  // Local folders ("png64", "badge", "carPng") under Documents, with the trailing slash.
  static QString folderOf(const QString& kind, bool create);
  // A cached picture counts from this many bytes on.
  static constexpr qint64 kMinPictureBytes = 169;

  const QStringList& singleEmotionNames() const { return single_.names; }
  const QStringList& doubleEmotionNames() const { return double_.names; }
  const QStringList& tripleEmotionNames() const { return triple_.names; }
  // Every emotion picture file, in table order.
  QStringList emotionPictures() const;

  // Fetches started since the process began (tests).
  int fetchesStarted() const { return fetchesStarted_; }

 signals:
  // A picture fetched in the background has been written.
  void pictureStored(const QString& localPath);

 private:
  NewSeedUtil();
  struct Table {
    QStringList names;
    QStringList pictures;
  };
  // Fetches remote into localPath unless that fetch already runs or the loader remembers the
  // address as failed.
  void fetchInBackground(const QString& remote, const QString& localPath);
  static bool present(const QString& path, qint64 minBytes = kMinPictureBytes);

  Table single_, double_, triple_;
  QStringList colorfulNo_, colorfulMsg_;
  QSet<QString> fetching_;  // remote addresses on their way
  int fetchesStarted_ = 0;
};
