#pragma once

#include <QString>
#include <QThreadPool>
#include <QVariantMap>
#include <functional>

#include "core/screens/CommonNavigationController.h"
#include "gifts/GiftInfo.h"

// The keeper of the gift catalogue and of the gift files on the device.
//
// The catalogue (action 1066) is checked each time the hall comes on screen; an accepted reply
// is kept in "<Documents>/gift/giftConfig.plist", in the user defaults "giftVersion" and
// "clientGiftData", and in memory (giftArray). The version is stored only once the file that
// goes with it was written, so a failed write is asked for again at the next check; a stored
// file that cannot be read counts as missing and never empties what is kept. With the version
// goes the service it came from (the user default "giftService"): a catalogue stored for another
// service, whose folder addresses point into that service, counts as missing too, and the next
// reply is taken whole, as a new version is. Gift files already fetched stay, as across a new
// version.
//
// Gift files are fetched on demand on a worker of their own per call, each into its folder
// under Documents; a file is written (atomically) only from a 2xx reply with a body.
// A catalogue reply is parsed, and the stored file read and written, off the main thread; what
// is kept in memory changes on the main thread. The completion of a fetch runs on its worker.
class GiftDownload : public CommonNavigationController {
  Q_OBJECT
 public:
  static GiftDownload* sharedInstance();
  // Tests: forget the instance (files and defaults stay).
  static void resetSharedInstance();

  // The hall's check: the resource icons into the 64-pixel folder, the version reset when the
  // stored file is missing, unreadable or from another service, then the request.
  void loadGiftPlist();
  void getGiftList();
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  // Rebuilds giftArray and "clientGiftData" from reply now and writes the file behind;
  // written(ok), when given, runs on the main thread once the file was written or failed.
  void saveGiftInfo(const QVariantMap& reply, std::function<void(bool)> written = {});
  // Whether a reply, a file read or a file write is still under way (tests wait for it).
  bool isBusy() const { return busy_ > 0; }

  const GiftList& giftArray() const { return giftArray_; }
  QVariantMap result() const { return result_; }
  QVariantMap giftListInfo() const { return giftListInfo_; }
  // The catalogue gift with this id, or nullptr.
  GiftInfoPtr giftWithId(int giftId) const;

  // The folder of a kind ("png32", "gif", "swf", "png64", "badge", "carPng", "carSwf",
  // "giftPlist"), with a trailing slash; created (with its parents) when create is set.
  static QString getGiftPngPathIsCreateDirectory(const QString& kind, bool create);
  static QString giftConfigPath();
  // The twelve 64-pixel gift icons the program carries among its resources.
  static const QStringList& resourceIcons();

  // Fetches the missing files of one catalogue gift, then runs completion (may be empty) on
  // the fetch's worker. A gift the stored catalogue does not list fetches nothing; before the
  // first catalogue of the process, a stored one from another service lists nothing.
  void downloadGiftCompletion(const GiftInfo& gift, std::function<void()> completion);
  void downloadAllGift();
  // Fetches one file unless the local file exists; answers whether the local file exists
  // afterwards. Any thread.
  static bool downLoadWithServerPathLocalPath(const QString& serverPath, const QString& localPath);
  QString getGiftImageServePathWithGiftId(qint64 giftId) const;

 private:
  GiftDownload();
  ~GiftDownload() override;
  // A catalogue turned into what is kept of it; made off the main thread.
  struct Catalogue {
    QVariantMap result;
    QVariantMap info;
    QVariantList list;  // the "clientGiftData" entries
    GiftList gifts;
  };
  static Catalogue prepareCatalogue(const QVariantMap& result);
  void applyCatalogue(Catalogue catalogue, std::function<void(bool)> written,
                      bool writeFile = true);
  static QVariantMap readStoredCatalogue(bool* ok);

  GiftList giftArray_;
  QVariantMap result_;
  QVariantMap giftListInfo_;
  bool askedAgain_ = false;   // the unreadable-file retry of this check has been made
  bool storedKnown_ = false;  // result_ is what the stored file holds
  int generation_ = 0;        // catalogue replies received; only the newest is kept
  int busy_ = 0;
  QThreadPool writer_;
};
