#include <gtest/gtest.h>

#include <limits>

#include "core/model/RoomStateAccess.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "support/core/CoreTestSupport.h"

namespace {

QVariantMap json(const char* text) { return Value::fromJson(QByteArray(text)).toMap(); }

// Runs first: the record takes over a room id set through the access point before it existed.
TEST(RoomState, TakesOverTheRoomIdKeptBeforeItExistedAndServesTheAccessPoint) {
  coretest::freshDataDir();
  RoomStateAccess::setRoomId(QString(""));
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  EXPECT_FALSE(info->roomId.isNull());
  EXPECT_EQ(info->roomId, "");

  RoomStateAccess::setRoomId(QString("2010"));
  EXPECT_EQ(info->roomId, "2010");
  info->roomId = "77";
  EXPECT_EQ(RoomStateAccess::roomId(), QVariant("77"));
  info->clearData();
  EXPECT_FALSE(RoomStateAccess::roomId().isValid());
}

TEST(RoomState, OneInstanceWhateverWayItIsMade) {
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  EXPECT_EQ(ChatroomInfo::alloc(), nullptr);
  EXPECT_EQ(info->copy(), info);
  EXPECT_EQ(ChatroomInfo::sharedInstance(), info);
}

TEST(RoomState, ClearDataKeepsFollowAndGagOnly) {
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  info->applyEntryData(json(R"({"zNickName":"主播","uid":5,"roomId":"9","fmsUrl":"rtmp://a",
      "userMsg":{"msg":"1|2","userBadgeIds":"3"},"vip":4,"amount":"12","isFollow":1,"hide":0})"));
  info->isShutup = true;
  info->isInChatroom = info->isLauchFruitVC = info->hasLogin = true;
  info->userSecretKey = "k";
  info->clearData();
  EXPECT_TRUE(info->isShutup);
  EXPECT_EQ(info->isFollow, 1);
  for (const QString* s : {&info->zNickName, &info->roomId, &info->fmsUrl, &info->enterMsg,
                           &info->userBadgeIds, &info->userSecretKey, &info->nickName})
    EXPECT_TRUE(s->isNull());
  EXPECT_FALSE(info->vip.isValid());
  EXPECT_FALSE(info->amount.isValid());
  EXPECT_FALSE(info->userMsg.isValid());
  EXPECT_EQ(info->uid, 0);
  EXPECT_EQ(info->hostId, 0u);
  EXPECT_FALSE(info->isInChatroom || info->isLauchFruitVC || info->hasLogin || info->hide);
  info->isShutup = false;
  info->isFollow = 0;
}

TEST(RoomState, EntryReplyReadingRules) {
  ChatroomInfo* info = ChatroomInfo::sharedInstance();
  info->clearData();
  info->isInChatroom = true;
  info->applyEntryData(json(R"({"roomId":123,"uid":"4294967297","amount":"88","vip":"3",
      "zLevel":"7abc","isAdmin":0,"micUserInfo":null,"userMsg":{"msg":"0|12|a","userBadgeIds":"1,2"},
      "messageFmsUrl":"rtmp://m","isFollow":true})"));
  const quint64 largest = std::numeric_limits<quint64>::max();
  EXPECT_EQ(info->hostId, largest);  // missing unsigned id
  EXPECT_EQ(info->jLevel, largest);
  EXPECT_EQ(info->roomId, "");  // a number for a string field
  EXPECT_FALSE(info->roomId.isNull());
  EXPECT_EQ(info->uid, 4294967297LL);  // ids keep 64 bits
  EXPECT_EQ(info->zLevel, largest);  // "7abc" is no number: missing
  EXPECT_TRUE(info->hide);  // missing flags read as YES
  EXPECT_TRUE(info->isRowMike);
  EXPECT_FALSE(info->isAdmin);
  EXPECT_EQ(info->richLevel, 0u);              // a missing gating level is 0
  EXPECT_TRUE(Value::isString(info->amount));  // objects keep their JSON type
  EXPECT_EQ(info->vipLevel(), 3);
  EXPECT_TRUE(Value::isNull(info->micUserInfo));
  EXPECT_FALSE(info->pubNotice.isValid());
  EXPECT_EQ(info->enterMsg, "0|12|a");
  EXPECT_EQ(info->userBadgeIds, "1,2");
  EXPECT_EQ(info->messageFmsUrl, "rtmp://m");
  EXPECT_EQ(info->isFollow, 1);
  EXPECT_TRUE(info->isInChatroom);  // lifecycle flags are not the reply's
  EXPECT_EQ(info->zNickName, "");   // missing string: empty, not nil

  info->applyEntryData(json(R"({"richLevel":15,"vip":{"a":1}})"));
  EXPECT_EQ(info->richLevel, 15u);
  EXPECT_EQ(info->vipLevel(), 0);
  info->clearData();
}

}  // namespace
