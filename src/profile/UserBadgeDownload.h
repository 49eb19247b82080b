#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The badge catalogue on the device: "<Documents>/userBadgePlist", a dictionary with
// "badgeData" (the server's "badgeInfos"), "version" and the service it came from. Asked for
// (action 2183) once per launch shortly after the hall loads; a reply is stored when its version
// is newer than the stored one or none is stored (a file from another service counts as none). The
// in-memory copy is read from the file when it is empty and then kept: a catalogue downloaded on a
// first launch is in use at once, a newer one replacing a loaded one only on the next launch. Main
// thread only.
class UserBadgeDownload : public QObject {
  Q_OBJECT
 public:
  static UserBadgeDownload* sharedInstance();
  static void resetSharedInstance();  // tests

  // Sends the catalogue request and returns; the reply is handled later. Nothing is shown.
  void requestUserBadgePlist();
  // The reply of action 2183 (the request's completion; tests call it with a reply in hand).
  void handleReply(const QVariant& reply);

  // The in-memory copy, re-read from the file first when it is empty.
  QVariantMap getUserBadgeInfo();
  QVariantMap userbadgeInfo() const { return userbadgeInfo_; }
  // Drops the copy and re-reads the file (empty when the file is empty or unreadable).
  void fromFileGetMountInfo();
  // The file's path; an empty file is created when there is none. Nothing when it cannot be.
  std::optional<QString> getUserInfoFilePath();
  // Writes "badgeData" and "version" into the file (absent values remove their key), with the
  // service in force; the in-memory copy stays as it is.
  bool setMountInfoWithDicVersion(const QVariant& badges, const QVariant& version);

  // The catalogue record whose "id" is badgeId (the last such), or an empty dictionary.
  QVariantMap badgeWithId(int badgeId);

 private:
  UserBadgeDownload() = default;
  QVariantMap userbadgeInfo_;
};
