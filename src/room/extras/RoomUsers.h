#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// One user as the room handles it: an audience row, a chat target, a gift receiver, the user a
// card action aims at. Records made by hand carry only userId and nickName.
struct UserInfo {
  qint64 userId = 0;  // -1 everybody, -2 "more"
  qint32 level = 0;
  qint32 richLevel = 0;
  qint32 vip = 0;
  qint32 seal = 0;
  qint32 isHost = 0;
  QString nickName;
  QString headPortraitUrl;

  // From an audience member dictionary ("uid", "level", "levelName", "vip", "seal",
  // "isAuthentication", "nickName", "phoneAvatar"); numbers may arrive as text.
  static UserInfo initWithDic(const QVariantMap& member);
  static UserInfo make(qint64 userId, const QString& nickName) {
    UserInfo u;
    u.userId = userId;
    u.nickName = nickName;
    return u;
  }
};

// One user's card (ACID 2185 "data").
struct KAVPersonCardInfo {
  qint64 userId = 0;
  qint32 level = 0;
  qint32 richLevel = 0;
  qint32 vipLevel = 0;
  qint32 car = 0;
  qint64 goodnum = 0;
  QString badgeIds;  // null when the reply had none
  QString nickName;
  QString avatar;

  static KAVPersonCardInfo initWithDic(const QVariantMap& data);
};

// One guard of the host (an entry of ACID 2110 "data"."list").
struct GuardInfo {
  QString nickName;    // "nickname", "" unless text
  QString avartarUrl;  // "avatar", "" unless text
  QVariant userId;     // "uid" as given

  static GuardInfo initWithDic(const QVariantMap& entry);
};

// The 32-bit integer value of a number or numeric text (0 otherwise), as the records read them.
qint32 roomIntValue(const QVariant& v);
