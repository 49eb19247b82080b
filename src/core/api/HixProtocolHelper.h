#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The service's HTTP interface as the client sees it: server addresses, the request stamp, the
// request envelope {"requeststamp", "data"} and every request builder, named after its operation.
//
// Builders take their values as given (a text stays a JSON string, a number a JSON number); a
// field listed as "number from" a value is that value's 32-bit integer. A field whose value is
// absent is left out; the fields after it are still sent. Builders for the older transport
// return the envelope as pretty-printed UTF-8 JSON bytes, those for the JSON client return the
// envelope dictionary. Main thread only.
namespace HixProtocolHelper {

inline constexpr const char* kClientType = "1214";  // "regTerm", "type", "fromType"
inline constexpr const char* kChannel = "1000";     // "vendorId"

// ---- Addresses -------------------------------------------------------------------------------

// The API address template (server, port 27, "/app/open/open.do?ACID=%d&VERS=%@") for the
// record's zone: 0 or missing keeps the cached zone, 1 and 2 become the cached zone, any other
// zone has no server (nothing).
std::optional<QString> chooseServer();
// The operation address for the record's zone, or nothing.
std::optional<QString> urlWithACID(int acid);
// The fixed login address (account, social-account and phone registration logins, and the
// registration screen's verification code): no zone check, cached zone untouched.
QString loginUrlWithACID(int acid);
QString getHixVersion();
QString chooseWebServer();    // API server, port 27, "/app"
QString chooseFruitServer();  // fruit server, port 8080
// The fruit base with the path of operation 300 to 304 (other numbers: the base alone).
QString fruitUrlWithACID(int operation);
QString getYeepayUrl();
QString ParamForYeepayWithUidTotalFeeRoomIdSessionId(qint64 uid, const QString& totalFee,
                                                     const QString& roomId,
                                                     const QString& sessionId);
QString chooseBuyCarUrlString();

// ---- Stamp, envelope, JSON text --------------------------------------------------------------

// Local time "yyyyMMddHHmmsSSS" (the second without a leading zero) followed by a random
// number from 100 to 999.
QString timeStamp();
// Tests: the clock and the 32-bit random source of the stamp (nullptr: the real ones).
void setStampSource(std::function<QDateTime()> clock, std::function<quint32()> random);

using Fields = QList<QPair<QString, QVariant>>;
// {"requeststamp": fresh stamp, "data": the fields that have a value}.
QVariantMap envelopeWithData(const Fields& fields);
// The address and envelope of an action whose fields come as parallel key and value lists (the
// base screens' generic request): nothing (logged) when the lists differ in length or the zone has
// no server.
struct AddressedEnvelope {
  QString url;
  QVariantMap envelope;
};
std::optional<AddressedEnvelope> envelopeForAcidKeysValues(int acid, const QStringList& keys,
                                                           const QVariantList& values);
// {"requeststamp": fresh stamp} alone.
QVariantMap bareEnvelope();
QByteArray prettyJson(const QVariantMap& envelope);   // older transport
QByteArray compactJson(const QVariantMap& envelope);  // JSON client

// A text's JSON value (a leading "(" drops the first and the last character; top-level scalars
// allowed); nothing when it does not parse, also for "" and "(".
QVariant returnObjectWithJsonStr(const QString& text);

// ---- Account and session actions --------------------------------------------------------------

QByteArray JSONForLoginWithPasswordMailboxImeiMobileSn(const QVariant& password,
                                                       const QVariant& mailbox,
                                                       const QVariant& imei,
                                                       const QVariant& mobileSn);  // 1002
QVariantMap JSONForLoginPhoneNumberWithMobileNoPassword(const QVariant& mobileNo,
                                                        const QVariant& password);  // 2174
QByteArray
jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
    const QVariant& token, const QVariant& openId, const QVariant& expireIn, const QVariant& type,
    const QVariant& nickName, const QVariant& regType, const QVariant& vendorId,
    const QVariant& imei, const QVariant& mobileSn, const QVariant& cerCode);  // 1040
QVariantMap JSONForRegisterPhoneNumberWithMobileNoCodePasswordNicknameImeiImsiRegType(
    const QVariant& mobileNo, const QVariant& code, const QVariant& password,
    const QVariant& nickname, const QVariant& imei, const QVariant& imsi,
    const QVariant& regType);  // 2173
QVariantMap JSONForSendeVerificationCodeWithUidMobileNo(const QVariant& uid,
                                                        const QVariant& mobileNo);  // 2170
QVariantMap JSONForBindPhoneNumberWithUidMobileNoVerificationCode(const QVariant& uid,
                                                                  const QVariant& mobileNo,
                                                                  const QVariant& code);  // 2171
QVariantMap JSonForGetWeiXinOpenIdWithCodeFromType(const QVariant& code,
                                                   const QVariant& fromType);  // 2172
QByteArray jsonForChangePasswordWithOldPwdWithNewPwd(const QVariant& uid, const QVariant& oldPwd,
                                                     const QVariant& newPwd);  // 1063
QVariantMap jsonForBindChangePasswordWithOldPwdWithNewPwd(const QVariant& uid,
                                                          const QVariant& oldPwd,
                                                          const QVariant& newPwd);  // 2176
QVariantMap JSONForUpdate();                                                        // 1009
QVariantMap JSONForRandomLogin();                                                   // 1091
// Null bytes when no login record is held in memory.
QByteArray JSONForBackFeedText(const QVariant& text);  // 1072
QByteArray JSONForMainPageWithUIdFlagPageNum(const QVariant& uid, const QVariant& flag,
                                             const QVariant& pageNum);  // 1075

// ---- Room, chat and gift actions -------------------------------------------------------------

QByteArray JSONForGotoChatroomWithRoomidWithPubId(const QVariant& uid, const QVariant& roomId,
                                                  const QVariant& pubId);  // 1004
QByteArray jsonforGetMembeilistWithroomidWithbegin(const QVariant& uid, const QVariant& roomId,
                                                   const QVariant& begin);  // 1007
QByteArray
jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
    const QVariant& giftId, const QVariant& uid, const QVariant& recId, const QVariant& roomId,
    const QVariant& type, const QVariant& giftNum, const QVariant& giftLevel,
    const QVariant& consumeStorage, const QVariant& isLianSong,
    const QVariant& lianSongTime);  // 1006
// Null bytes when no login record is held in memory.
QByteArray JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(const QVariant& recvId,
                                                                 const QVariant& recvName,
                                                                 const QVariant& roomId,
                                                                 const QVariant& sealId);  // 1099
QVariantMap JSONForNewSendHornWithUidRoomIdContent(const QVariant& uid, const QVariant& roomId,
                                                   const QVariant& content);  // 2157
QVariantMap JSONForGetFlyPingUserIdFnTidTnMsgRid(const QVariant& userId, const QVariant& fn,
                                                 const QVariant& tid, const QVariant& tn,
                                                 const QVariant& msg,
                                                 const QVariant& rid);  // 1098
QVariantMap JSONForShakeWithUid(const QVariant& uid);                   // 2181
QVariantMap JSONForChatRoomMoreActivity();                              // 2165
QVariantMap JSONForPersonalCardInfoUid(const QVariant& userId);         // 2183, 2184, 2185
QVariantMap JSONForGagWithUserIdToUserIdRoomId(const QVariant& userId, const QVariant& toUserId,
                                               const QVariant& roomId);  // 2186, 2187
QVariantMap JSONForYearFestivalWithUserIdRoomId(const QVariant& userId,
                                                const QVariant& roomId);  // 2191
QByteArray jsonforGetGiftlist();                                          // 1066
QVariantMap JSONForProductFreeGiftWithUserIdRoomId(const QVariant& userId,
                                                   const QVariant& roomId);  // 2178
QVariantMap JSONForGetFreeGiftAmountWithUserId(const QVariant& userId);      // 2179
QVariantMap JSONForOpenTreasureWithUserIdTreasureIdRoomId(const QVariant& userId,
                                                          const QVariant& treasureId,
                                                          const QVariant& roomId);  // 2190

// ---- Hall, task and activity actions ---------------------------------------------------------

QVariantMap JSONForLiveHallWithUidTabIdPageNum(const QVariant& uid, const QVariant& tabId,
                                               const QVariant& pageNum);               // 2075
QByteArray JSONForSearchWithUidKeyword(const QVariant& uid, const QVariant& keyword);  // 2000
// The one envelope with a field beside "data": "fromType" "1214".
QByteArray JSONForMydataSouce(const QVariant& uid);  // 2001, 1037, 1045, 1020
QByteArray JSONForMissonBeanMissionId(const QVariant& uid, const QVariant& missionId);  // 1038
QByteArray JSONForSignInAndRetroactiveTargetTime(const QVariant& uid,
                                                 const QVariant& targetTime);              // 1046
QByteArray JSONForCumulativeAttendanceRank(const QVariant& uid, const QVariant& rank);     // 1047
QVariantMap JSONForDailyTaskStateFromType(const QVariant& uid, const QVariant& fromType);  // 2155
QVariantMap JSONForDailyTaskReceiveRewardsUidTaskId(const QVariant& uid,
                                                    const QVariant& taskId);  // 2156
QVariantMap JSONForAllTaskState(const QVariant& uid);                         // 2163
QVariantMap JSONForFestivalData(const QVariant& uid);                         // 2161
QVariantMap JSONForFestivalGetWardsUidTaskIdIdx(const QVariant& uid, const QVariant& taskId,
                                                const QVariant& idx);  // 2162

// ---- Profile, family and ranking actions -----------------------------------------------------

QByteArray JSONFordataSouceWithhostid(const QVariant& uid, const QVariant& hostId);  // 1005
// "info" is the id when the type's integer value is not 0, else the info text.
QByteArray jsonforchangeNameWithtypeWithinfoWithid(const QVariant& uid, const QVariant& type,
                                                   const QVariant& info,
                                                   const QVariant& id);  // 1008
QByteArray JSONForAttentionAndFanlistLimitTargetidUseridType(const QVariant& begin,
                                                             const QVariant& limit,
                                                             const QVariant& targetId,
                                                             const QVariant& userId,
                                                             const QVariant& type);  // 1017
QByteArray JSONForAttentionOrCacellWithfollowId(const QVariant& uid,
                                                const QVariant& followId);  // 1025, 1026
QByteArray JSONForChangeCarWithUidWithCarSn(const QVariant& uid, const QVariant& carSn);  // 1097
QByteArray JSONForJoinFamily(const QVariant& uid);                                        // 2142
QByteArray JSONForFamilyRank(const QVariant& uid);                                        // 2140
QByteArray JSONForPageFamilyUidWithFamilyId(const QVariant& uid,
                                            const QVariant& familyId);  // 2141, 2143, 2144
QByteArray JSONForFamilyDetailUidWithFamilyId(const QVariant& uid,
                                              const QVariant& familyId);                     // 2145
QByteArray JSONForFamilyExitUidWithFamilyId(const QVariant& uid, const QVariant& familyId);  // 2146
QByteArray JSONForFamilyDonateWithUidGiftSnGiftNum(const QVariant& uid, const QVariant& giftSn,
                                                   const QVariant& giftNum);  // 2147
QByteArray JSONForFamilyDonationHistoryWithUidFamilyIdPageNoPageSize(
    const QVariant& uid, const QVariant& familyId, const QVariant& pageNo,
    const QVariant& pageSize);                                                               // 2148
QByteArray JSONForFamilyShopWithUidFamilyId(const QVariant& uid, const QVariant& familyId);  // 2149
QByteArray JSONForBuyFamilyShopWithUidFamilyIdGiftSnGiftNum(const QVariant& uid,
                                                            const QVariant& familyId,
                                                            const QVariant& giftSn,
                                                            const QVariant& giftNum);  // 2150
QByteArray JSONForAgreeOrRefuseJoinFamilyUidWithFamilyIdWithUserState(
    const QVariant& uid, const QVariant& familyId,
    const QVariant& userState);                                                           // 2151
QByteArray JSONForSearchFamilyWithKeyWord(const QVariant& keyword);                       // 2152
QByteArray JSONFORRankList(const QVariant& uid);                                          // 2047
QByteArray JSONForGiftStar(const QVariant& uid);                                          // 2048
QByteArray JSONForComplexRank(const QVariant& rankCode);                                  // 2049
QVariantMap JSONForHonorWithUidEmceeId(const QVariant& userId, const QVariant& emceeId);  // 2182

// ---- Recharge actions ------------------------------------------------------------------------
// The builders that send "roomId" first set an absent room id of the room state to "".

// Nothing when no login record is held in memory.
std::optional<QVariantMap> JSONForUserRemainGold();        // 1033
QVariantMap JSONForUpdateVipInfoUid(const QVariant& uid);  // 2117
QByteArray JSONForAlipayWithUidSubjectAndTotalFee(const QVariant& uid, const QVariant& subject,
                                                  const QVariant& totalFee);  // 2127
QVariantMap JSONForPluginPayWithUidTotalFeeFromTypeVendorld(
    const QVariant& uid, const QVariant& totalFee, const QVariant& fromType,
    const QVariant& vendorld);  // 2166, 2119
// Null bytes when no login record is held in memory.
QByteArray JSONForShenZhouFuWithCardTypePayMoneySnPasswordCardMoney(
    const QVariant& cardType, const QVariant& payMoney, const QVariant& sn,
    const QVariant& password,
    const QVariant& cardMoney);                                        // 1029
QByteArray JSONForInAppPurcheaseWithReceipt(const QVariant& receipt);  // 1044

}  // namespace HixProtocolHelper
