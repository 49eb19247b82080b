#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The one record of the room the viewer is in or about to enter. Plain data: the entering
// screen writes the viewer, host and room id, the entry reply fills almost everything, leaving
// clears it. Main thread only (the single-instance creation is locked).
class ChatroomInfo {
 public:
  // The one instance, made on first use. It takes over the room id kept by RoomStateAccess and
  // installs itself there, so the request builders read and write this record's room id.
  static ChatroomInfo* sharedInstance();
  // Makes the instance while none exists; nullptr once one does.
  static ChatroomInfo* alloc();
  // Points RoomStateAccess at this record's room id (done when the instance is made; again
  // after something uninstalled it, as test fixtures do).
  static void installRoomStateAccess();
  // Copies are the instance itself.
  ChatroomInfo* copy() { return this; }

  ChatroomInfo(const ChatroomInfo&) = delete;
  ChatroomInfo& operator=(const ChatroomInfo&) = delete;

  // Every field to nil, 0 or NO except isShutup and isFollow.
  void clearData();

  // Copies the entry reply's "data" object into the record (the room entry's reading rules).
  // Lifecycle flags (isLauchFruitVC, isInChatroom, hasLogin, needChangeChatroom, userSecretKey,
  // isShutup) are left alone.
  void applyEntryData(const QVariantMap& data);

  // Strings: a null QString stands for nil. Objects: an invalid QVariant stands for nil.
  QString zNickName;
  qint64 uid = 0;
  bool isAthentication = false;
  QVariant amount;
  quint64 zLevel = 0;
  quint64 jLevel = 0;
  bool hide = false;
  QString streamNames;
  QVariant micUserInfo;
  QVariant jNickName;
  QString pubUrl;
  quint64 level = 0;
  quint64 hostId = 0;
  QVariant pubNotice;
  quint64 jRichLevel = 0;
  bool isAdmin = false;
  qint64 juId = 0;
  QString role;
  QVariant jIsAuthentication;
  QString nickName;
  qint64 roomType = 0;
  QString red5Url;
  QString red5UrlRtmpt;
  QString messageFmsUrl;
  bool isRowMike = false;
  QString roomId;
  QString fmsUrl;
  QVariant seal;
  QString privNotice;
  QString userBadgeIds;
  QString enterMsg;
  quint64 richLevel = 0;
  QVariant userMsg;  // the reply's object as sent (a dictionary normally)
  QVariant props;
  QVariant vip;
  bool needChangeChatroom = false;
  bool isLauchFruitVC = false;
  bool isInChatroom = false;
  bool hasLogin = false;
  qint64 isFollow = 0;
  QString userSecretKey;
  bool isShutup = false;

  // The integer value readers take of vip (0 when nil or not a number).
  int vipLevel() const;

 private:
  ChatroomInfo();
};
