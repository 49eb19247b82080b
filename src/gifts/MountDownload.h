#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The mount catalogue on the device: "<Documents>/mountInfoPlist" with "mountData" (the
// server's "carInfos"), "version" and the service it came from. The hall asks for it (action
// 2184) shortly after it loads; a reply is stored only when its version is newer than the stored
// one, or the stored one came from another service (then it counts as none). The cache is read
// from the file once and kept for the process. Main thread only.
class MountDownload : public QObject {
  Q_OBJECT
 public:
  static MountDownload* sharedInstance();
  static void resetSharedInstance();  // tests

  void requestMountPlist();
  // The reply of action 2184 (also called by tests with a reply in hand).
  void handleReply(const QVariant& reply);
  QVariantMap getMountInfo();
  bool setMountInfoWithDicVersion(const QVariantList& carInfos, const QString& version);
  std::optional<QString> getUserInfoFilePath();
  void fromFileGetMountInfo();
  // The catalogue entry whose "id" is mountId, or an empty dictionary.
  QVariantMap mountWithId(int mountId);

  // Whether server is newer than stored: both lose their first character and the rests compare
  // with digit runs as numbers ("v1.10" is newer than "v1.9"). A version of fewer than two
  // characters is the lowest.
  static bool isNewerVersion(const QString& server, const QString& stored);
  // The numeric comparison of two texts: -1, 0 or 1.
  static int compareNumeric(const QString& a, const QString& b);

 private:
  MountDownload() = default;
  QVariantMap mountInfo_;
};
