#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// The login record: the signed-in user's dictionary, kept as the XML property list
// "userinfo.plist" in Documents, with an in-memory copy for reading. The file is the truth:
// every setter reads it afresh, changes one key, writes it back atomically and reloads the copy.
// A signed-in user is one whose record holds "uid". Main thread only.
//
// The addresses the service hands out ("avatarUrl", "uploadHeadImageUrl", "wxUrl", "baseUrl")
// are kept with the service they came from ("service", ServerConfig::origin()); read with
// another service in force, they are dropped (and the file written without them), so the
// automatic login and the pages go to the service in force. The account and the rest stay.
class GlobalData {
 public:
  // The one instance, made on first use.
  static GlobalData* sharedInstance();
  // Makes the instance when none exists yet and returns it; returns nullptr once one exists.
  static GlobalData* alloc();
  // Tests: forget the instance (the file stays), so that the next use loads afresh.
  static void resetSharedInstance();

  ~GlobalData();
  GlobalData(const GlobalData&) = delete;
  GlobalData& operator=(const GlobalData&) = delete;

  // The record's path ("<Documents>/userinfo.plist"), creating an empty file when there is none;
  // nothing (logged) when that fails.
  std::optional<QString> getUserInfoFilePath();
  // Re-reads the file into the cached copy (an empty dictionary when unreadable).
  void loadUserInfo();
  // The cached copy, re-read first when it is nothing or empty.
  QVariantMap getUserInfo();
  // The cached copy as it stands (nothing before the first load and after logout).
  std::optional<QVariantMap> userinfo() const { return userinfo_; }
  void setUserinfo(const std::optional<QVariantMap>& record) { userinfo_ = record; }

  // The login store: keeps every key it does not name, sets "email" and "password", copies the
  // reply's user fields (a field the reply lacks, or holds as null, is removed), sets "zoneId"
  // and the cached zone, "beanNum" 0, and removes "uploadHeadImageUrl" and "wxUrl".
  void setUserInfoWithDictMailPasswordZone(const QVariantMap& reply, const QVariant& mail,
                                           const QVariant& password, const QVariant& zone);

  // One-key setters: the value as passed (absent or null removes the key).
  void setUserInfoNickname(const QVariant& v) { writeKey("nickName", v); }
  // The stored account and password of the automatic login.
  void setUserInfoEmail(const QVariant& v) { writeKey("email", v); }
  void setUserInfoPassword(const QVariant& v) { writeKey("password", v); }
  void setUserInfoBeanNum(const QVariant& v) { writeKey("beanNum", v); }
  void setIsOpenYearFestival(const QVariant& v) { writeKey("isOpenYear", v); }
  void setUserInfoUploadHeadImage(const QVariant& v) { writeKey("uploadHeadImageUrl", v); }
  void setUserInfoWxUrl(const QVariant& v) { writeKey("wxUrl", v); }
  void setUserInfoIsEmcee(const QVariant& v) { writeKey("isEmcee", v); }
  void setUserHasFamily(const QVariant& v) { writeKey("hasFamily", v); }
  void setUserJoinedFamilyId(const QVariant& v) { writeKey("familyId", v); }
  void setUserClickMall(const QVariant& v) { writeKey("clickMall", v); }
  void setUserClickActivity(const QVariant& v) { writeKey("clickActivity", v); }
  void setUserClickTwoActivity(const QVariant& v) { writeKey("clickTwoActicity", v); }
  void setUserLocalAvatarUrl(const QVariant& v) { writeKey("localAvatarUrl", v); }
  void setUserinfoHasRecharged(const QVariant& v) { writeKey("hasRecharged", v); }
  void setMallVersion(const QVariant& v) { writeKey("mallVersion", v); }
  void setUserInfoFlyPingMindViewShow(const QVariant& v) { writeKey("flyPingMindViewShow", v); }
  void setUserInfoHornMindViewShow(const QVariant& v) { writeKey("hornMindViewShow", v); }
  void setUserInfoIsTwoWeekUser(const QVariant& v) { writeKey("isTwoWeekUser", v); }
  void setUserInfoFruitAutoChange(bool on) { writeKey("fruitAutoChange", on); }
  void setUserInfoFruitMute(bool on) { writeKey("fruitMute", on); }

  // Social-login values: kept in memory and written under their key; the getters read the file.
  void setUserLoginType(qint64 type);
  qint64 userLoginType();
  void setBaseUrl(const QString& url);
  QString baseUrl();
  void setAccessToken(const QString& token);
  QString accessToken();
  void setNickname(const QString& nickname);
  QString nickname();
  void setExpirationDate(const QString& date);
  QString expirationDate();

  // Logout: forgets the copy, deletes the file and removes the user default "openId".
  void clearUserInfo();

  // The record's "uid" when present, else the number -1.
  QVariant userId();
  // Whether uid is a signed-in user's: above 0 when read at 64 bits (a number, or a text's
  // leading decimal integer). Every "logged in" check reads the record's "uid" through it.
  static bool isSignedInUid(const QVariant& uid);

  int nCachedZoneId() const { return nCachedZoneId_; }
  void setNCachedZoneId(int zone) { nCachedZoneId_ = zone; }

 private:
  GlobalData();
  QVariantMap readFile();
  void writeFile(const QVariantMap& record);
  void writeKey(const QString& key, const QVariant& value);
  QString readText(const QString& key);

  std::optional<QVariantMap> userinfo_;
  int nCachedZoneId_ = 0;
  QVariant userId_;
  qint64 userLoginType_ = 0;
  QString baseUrl_, accessToken_, nickname_, expirationDate_;
};
