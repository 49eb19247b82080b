// The request builders, one per operation, in the groups of the service's actions.
#include <QDebug>

#include "core/api/AppInfo.h"
#include "core/model/GlobalData.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/NSUtil.h"
#include "core/model/RoomStateAccess.h"
#include "platform/Value.h"
#include "platform/UserDefaults.h"

namespace HixProtocolHelper {

namespace {

// Wraps a Latin-1 C string as a QString QVariant; the builders use it for the kClientType and
// kChannel constants.
QVariant text(const char* s) { return QString::fromLatin1(s); }

// Delegates to Value::int32Number; used for the seal id, the treasure id and the card amounts,
// which the other builders pass through unchanged.
QVariant number(const QVariant& v) { return Value::int32Number(v); }

// A user id as a 64-bit number: ids above 2^31 - 1 exist and must not name another user.
QVariant userId(const QVariant& v) {
  // An absent input stays an invalid QVariant rather than turning into 0, so an absent uid cannot
  // be sent as user 0.
  return Value::isAbsent(v) ? QVariant() : QVariant(Value::longLongValue(v));
}

// Wraps the fields with envelopeWithData and renders the envelope with prettyJson, for builders
// that return the request body as bytes.
QByteArray bytes(const Fields& fields) { return prettyJson(envelopeWithData(fields)); }

// Wraps the same envelope as bytes() but returns the map unserialized, for builders whose callers
// take a QVariantMap.
QVariantMap dict(const Fields& fields) { return envelopeWithData(fields); }

// The room id of the room state for the recharge builders: an absent one becomes "" for good.
QVariant rechargeRoomId() {
  // The "" is written back into the shared room state, so every later RoomStateAccess::roomId()
  // read sees "" as well, not only this request.
  if (!RoomStateAccess::roomId().isValid()) RoomStateAccess::setRoomId(QString(""));
  return RoomStateAccess::roomId();
}

}  // namespace

// ---- Account and session actions --------------------------------------------------------------

QByteArray JSONForLoginWithPasswordMailboxImeiMobileSn(const QVariant& password,
                                                       const QVariant& mailbox, const QVariant&,
                                                       const QVariant&) {
  // The "imei" value comes from NSUtil::getUUID(), not from a parameter. regTerm and vendorId are
  // fixed to the client type and the channel constants.
  return bytes({{"password", password},
                {"email", mailbox},
                {"imei", NSUtil::getUUID()},
                {"regTerm", text(kClientType)},
                {"vendorId", text(kChannel)}});
}

// Sends the mobile number and password as given, with no device or channel fields.
QVariantMap JSONForLoginPhoneNumberWithMobileNoPassword(const QVariant& mobileNo,
                                                        const QVariant& password) {
  return dict({{"mobileNo", mobileNo}, {"password", password}});
}

// The parameters are renamed on the wire: expireIn goes under "expiresIn", nickName under
// "nickname" and regType under "regTerm". Here vendorId is the caller's value rather than
// kChannel, and "imei" again comes from NSUtil::getUUID().
QByteArray
jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
    const QVariant& token, const QVariant& openId, const QVariant& expireIn, const QVariant& type,
    const QVariant& nickName, const QVariant& regType, const QVariant& vendorId, const QVariant&,
    const QVariant&, const QVariant& cerCode) {
  return bytes({{"token", token},
                {"openId", openId},
                {"expiresIn", expireIn},
                {"type", type},
                {"nickname", nickName},
                {"regTerm", regType},
                {"vendorId", vendorId},
                {"imei", NSUtil::getUUID()},
                {"cerCode", cerCode}});
}

// regType is sent as "regTerm", while vendorId is always kChannel; "imei" is the device UUID, not
// a caller value.
QVariantMap JSONForRegisterPhoneNumberWithMobileNoCodePasswordNicknameImeiImsiRegType(
    const QVariant& mobileNo, const QVariant& code, const QVariant& password,
    const QVariant& nickname, const QVariant&, const QVariant& imsi, const QVariant& regType) {
  return dict({{"mobileNo", mobileNo},
               {"code", code},
               {"password", password},
               {"nickname", nickname},
               {"imei", NSUtil::getUUID()},
               {"imsi", imsi},
               {"regTerm", regType},
               {"vendorId", text(kChannel)}});
}

QVariantMap JSONForSendeVerificationCodeWithUidMobileNo(const QVariant& uid,
                                                        const QVariant& mobileNo) {
  // "packageName" is always sent as an empty string.
  return dict({{"uid", uid}, {"mobileNo", mobileNo}, {"packageName", QString("")}});
}

QVariantMap JSONForBindPhoneNumberWithUidMobileNoVerificationCode(const QVariant& uid,
                                                                  const QVariant& mobileNo,
                                                                  const QVariant& code) {
  return dict({{"uid", uid}, {"mobileNo", mobileNo}, {"code", code}});
}

QVariantMap JSonForGetWeiXinOpenIdWithCodeFromType(const QVariant& code, const QVariant& fromType) {
  return dict({{"code", code}, {"fromType", fromType}});
}

// Carries the same three fields as jsonForBindChangePasswordWithOldPwdWithNewPwd; this one returns
// serialized bytes, that one a map.
QByteArray jsonForChangePasswordWithOldPwdWithNewPwd(const QVariant& uid, const QVariant& oldPwd,
                                                     const QVariant& newPwd) {
  return bytes({{"uid", uid}, {"oldpwd", oldPwd}, {"newpwd", newPwd}});
}

QVariantMap jsonForBindChangePasswordWithOldPwdWithNewPwd(const QVariant& uid,
                                                          const QVariant& oldPwd,
                                                          const QVariant& newPwd) {
  return dict({{"uid", uid}, {"oldpwd", oldPwd}, {"newpwd", newPwd}});
}

QVariantMap JSONForUpdate() {
  // The UUID is read once, so the logged value and the "imei" sent are the same string.
  const QString uuid = NSUtil::getUUID();
  qInfo().noquote() << QString("==> getUUID: %1").arg(uuid);
  // uid is the fixed string "-1", not a number. oldVersion comes from getHixVersion().
  return dict({{"uid", QString("-1")},
               {"oldVersion", getHixVersion()},
               {"type", text(kClientType)},
               {"vendorId", text(kChannel)},
               {"imei", uuid}});
}

// An envelope with no data fields at all.
QVariantMap JSONForRandomLogin() { return bareEnvelope(); }

QByteArray JSONForBackFeedText(const QVariant& feedback) {
  // Depends on the login record; with none, this builds nothing.
  const std::optional<QVariantMap> record = GlobalData::sharedInstance()->userinfo();
  // An empty QByteArray signals "no login record", so callers must check isEmpty() before sending.
  if (!record) return QByteArray();
  // The record's uid goes through userId() to become a 64-bit number. Version, device and system
  // come from AppInfo at call time.
  return bytes({{"uid", userId(record->value("uid"))},
                {"propose", feedback},
                {"fromType", text(kClientType)},
                {"version", AppInfo::bundleVersion()},
                {"device", AppInfo::currentDeviceModel()},
                {"systemVersion", AppInfo::systemVersion()}});
}

QByteArray JSONForMainPageWithUIdFlagPageNum(const QVariant& uid, const QVariant& flag,
                                             const QVariant& pageNum) {
  return bytes({{"flag", flag}, {"uid", uid}, {"pagenum", pageNum}});
}

// ---- Room, chat and gift actions -------------------------------------------------------------

QByteArray JSONForGotoChatroomWithRoomidWithPubId(const QVariant& uid, const QVariant& roomId,
                                                  const QVariant& pubId) {
  // Only uid is converted to 64-bit here; roomId and pubId are sent as given.
  return bytes(
      {{"uid", userId(uid)}, {"roomId", roomId}, {"pubId", pubId}, {"regTerm", text(kClientType)}});
}

QByteArray jsonforGetMembeilistWithroomidWithbegin(const QVariant& uid, const QVariant& roomId,
                                                   const QVariant& begin) {
  // uid is passed through unconverted, unlike the chat-room entry builder.
  return bytes({{"uid", uid}, {"roomId", roomId}, {"begin", begin}});
}

QByteArray
jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
    const QVariant& giftId, const QVariant& uid, const QVariant& recId, const QVariant& roomId,
    const QVariant& type, const QVariant& giftNum, const QVariant& giftLevel,
    const QVariant& consumeStorage, const QVariant& isLianSong, const QVariant& lianSongTime) {
  // recId is sent under "receiveUid", and fromType is fixed to the client type. Every other value
  // is the caller's as given.
  return bytes({{"giftId", giftId},
                {"uid", uid},
                {"receiveUid", recId},
                {"roomId", roomId},
                {"type", type},
                {"fromType", text(kClientType)},
                {"giftNum", giftNum},
                {"giftLevel", giftLevel},
                {"isConsumeStorage", consumeStorage},
                {"isLianSong", isLianSong},
                {"lianSongTime", lianSongTime}});
}

QByteArray JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(const QVariant& recvId,
                                                                 const QVariant& recvName,
                                                                 const QVariant& roomId,
                                                                 const QVariant& sealId) {
  // The sender is read from the login record, not from a parameter.
  const std::optional<QVariantMap> record = GlobalData::sharedInstance()->userinfo();
  // With no login record the result is empty bytes, as in JSONForBackFeedText.
  if (!record) return QByteArray();
  // The sender's uid and nickName from the record go under "userId" and "fn", and the receiver
  // under "tid" and "tn". Both ids are made 64-bit, and sealId is narrowed through number().
  return bytes({{"userId", userId(record->value("uid"))},
                {"fn", record->value("nickName")},
                {"tid", userId(recvId)},
                {"tn", recvName},
                {"rid", roomId},
                {"seal", number(sealId)}});
}

QVariantMap JSONForNewSendHornWithUidRoomIdContent(const QVariant& uid, const QVariant& roomId,
                                                   const QVariant& content) {
  return dict(
      {{"uid", uid}, {"roomId", roomId}, {"content", content}, {"fromType", text(kClientType)}});
}

QVariantMap JSONForGetFlyPingUserIdFnTidTnMsgRid(const QVariant& userId, const QVariant& fn,
                                                 const QVariant& tid, const QVariant& tn,
                                                 const QVariant& msg, const QVariant& rid) {
  // Unlike the seal builder, this one takes both parties from parameters and converts none of
  // them.
  return dict(
      {{"userId", userId}, {"fn", fn}, {"tid", tid}, {"tn", tn}, {"msg", msg}, {"rid", rid}});
}

QVariantMap JSONForShakeWithUid(const QVariant& uid) { return dict({{"uid", uid}}); }

QVariantMap JSONForChatRoomMoreActivity() { return bareEnvelope(); }

QVariantMap JSONForPersonalCardInfoUid(const QVariant& userId) {
  return dict({{"userId", userId}});
}

QVariantMap JSONForGagWithUserIdToUserIdRoomId(const QVariant& userId, const QVariant& toUserId,
                                               const QVariant& roomId) {
  return dict({{"userId", userId}, {"toUserId", toUserId}, {"roomId", roomId}});
}

QVariantMap JSONForYearFestivalWithUserIdRoomId(const QVariant& userId, const QVariant& roomId) {
  return dict({{"userId", userId}, {"roomId", roomId}, {"fromType", text(kClientType)}});
}

QByteArray jsonforGetGiftlist() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // A null string means the key was never stored.
  QString version = defaults.stringForKey("giftVersion");
  if (version.isNull()) {
    // The default is persisted, so from then on every call reads "0.0.0" from the defaults until
    // something else stores a newer gift version.
    version = "0.0.0";
    defaults.setObject(version, "giftVersion");
  }
  return bytes({{"version", version}});
}

QVariantMap JSONForProductFreeGiftWithUserIdRoomId(const QVariant& userId, const QVariant& roomId) {
  return dict({{"userId", userId}, {"roomId", roomId}});
}

QVariantMap JSONForGetFreeGiftAmountWithUserId(const QVariant& userId) {
  return dict({{"userId", userId}});
}

QVariantMap JSONForOpenTreasureWithUserIdTreasureIdRoomId(const QVariant& userId,
                                                          const QVariant& treasureId,
                                                          const QVariant& roomId) {
  return dict({{"userId", userId},
               {"id", number(treasureId)},
               {"roomId", roomId},
               {"fromType", text(kClientType)}});
}

// ---- Hall, task and activity actions ---------------------------------------------------------

QVariantMap JSONForLiveHallWithUidTabIdPageNum(const QVariant& uid, const QVariant& tabId,
                                               const QVariant& pageNum) {
  return dict({{"uid", uid}, {"tabId", tabId}, {"pagenum", pageNum}});
}

QByteArray JSONForSearchWithUidKeyword(const QVariant& uid, const QVariant& keyword) {
  return bytes({{"uid", uid}, {"keyword", keyword}});
}

QByteArray JSONForMydataSouce(const QVariant& uid) {
  // Builds the envelope first so a top-level key can be added to it.
  QVariantMap envelope = envelopeWithData({{"uid", uid}});
  // fromType is inserted into the envelope map itself, beside what envelopeWithData built, and not
  // among the fields as in the other builders.
  envelope.insert("fromType", text(kClientType));
  // Logs the complete envelope just before it is serialized.
  qInfo().noquote() << QString("request dic: %1").arg(Value::describe(envelope));
  return prettyJson(envelope);
}

QByteArray JSONForMissonBeanMissionId(const QVariant& uid, const QVariant& missionId) {
  // Built by hand, not with bytes(), so the envelope can be logged before serialization.
  const QVariantMap envelope = envelopeWithData({{"uid", uid}, {"missionId", missionId}});
  qInfo().noquote() << QString("request dic: %1").arg(Value::describe(envelope));
  return prettyJson(envelope);
}

QByteArray JSONForSignInAndRetroactiveTargetTime(const QVariant& uid, const QVariant& targetTime) {
  // The parameter targetTime is sent under the key "targetDate".
  return bytes({{"uid", uid}, {"targetDate", targetTime}});
}

QByteArray JSONForCumulativeAttendanceRank(const QVariant& uid, const QVariant& rank) {
  return bytes({{"uid", uid}, {"rank", rank}});
}

QVariantMap JSONForDailyTaskStateFromType(const QVariant& uid, const QVariant& fromType) {
  return dict({{"uid", uid}, {"fromType", fromType}});
}

QVariantMap JSONForDailyTaskReceiveRewardsUidTaskId(const QVariant& uid, const QVariant& taskId) {
  return dict({{"uid", uid}, {"taskId", taskId}, {"fromType", text(kClientType)}});
}

QVariantMap JSONForAllTaskState(const QVariant& uid) {
  return dict({{"uid", uid}, {"fromType", text(kClientType)}});
}

QVariantMap JSONForFestivalData(const QVariant& uid) {
  return dict({{"uid", uid}, {"fromType", text(kClientType)}});
}

QVariantMap JSONForFestivalGetWardsUidTaskIdIdx(const QVariant& uid, const QVariant& taskId,
                                                const QVariant& idx) {
  return dict({{"uid", uid}, {"taskId", taskId}, {"idx", idx}, {"fromType", text(kClientType)}});
}

// ---- Profile, family and ranking actions -----------------------------------------------------

QByteArray JSONFordataSouceWithhostid(const QVariant& uid, const QVariant& hostId) {
  // The uid key is spelled "uId" and its value is made 64-bit; hostId is sent as "zUserId"
  // unconverted.
  return bytes({{"uId", userId(uid)}, {"zUserId", hostId}});
}

QByteArray jsonforchangeNameWithtypeWithinfoWithid(const QVariant& uid, const QVariant& type,
                                                   const QVariant& info, const QVariant& id) {
  // A nonzero type sends id as "info", and type 0 sends info. For example, type 0 with info "Bob"
  // sends "Bob"; type 2 with id 7 sends 7. The type itself is sent either way.
  const QVariant chosen = Value::intValue(type) != 0 ? id : info;
  return bytes({{"uid", uid}, {"info", chosen}, {"type", type}});
}

QByteArray JSONForAttentionAndFanlistLimitTargetidUseridType(const QVariant& begin,
                                                             const QVariant& limit,
                                                             const QVariant& targetId,
                                                             const QVariant& userId,
                                                             const QVariant& type) {
  // targetId is sent as "targetUid" and userId as "uid"; none of the values are converted.
  return bytes({{"begin", begin},
                {"limit", limit},
                {"targetUid", targetId},
                {"uid", userId},
                {"type", type}});
}

QByteArray JSONForAttentionOrCacellWithfollowId(const QVariant& uid, const QVariant& followId) {
  // Only the follower's uid is made 64-bit; followId is passed as given.
  return bytes({{"uid", userId(uid)}, {"followingUid", followId}});
}

QByteArray JSONForChangeCarWithUidWithCarSn(const QVariant& uid, const QVariant& carSn) {
  // uid is sent under "userId" here, not "uid".
  return bytes({{"userId", uid}, {"carSn", carSn}});
}

QByteArray JSONForJoinFamily(const QVariant& uid) { return bytes({{"uid", uid}}); }

QByteArray JSONForFamilyRank(const QVariant& uid) { return bytes({{"uid", uid}}); }

QByteArray JSONForPageFamilyUidWithFamilyId(const QVariant& uid, const QVariant& familyId) {
  return bytes({{"uid", uid}, {"familyId", familyId}});
}

QByteArray JSONForFamilyDetailUidWithFamilyId(const QVariant& uid, const QVariant& familyId) {
  return bytes({{"uid", uid}, {"familyId", familyId}});
}

QByteArray JSONForFamilyExitUidWithFamilyId(const QVariant& uid, const QVariant& familyId) {
  return bytes({{"uid", uid}, {"familyId", familyId}});
}

QByteArray JSONForFamilyDonateWithUidGiftSnGiftNum(const QVariant& uid, const QVariant& giftSn,
                                                   const QVariant& giftNum) {
  return bytes({{"uid", uid}, {"giftSn", giftSn}, {"giftNum", giftNum}});
}

QByteArray JSONForFamilyDonationHistoryWithUidFamilyIdPageNoPageSize(const QVariant& uid,
                                                                     const QVariant& familyId,
                                                                     const QVariant& pageNo,
                                                                     const QVariant& pageSize) {
  return bytes({{"uid", uid}, {"familyId", familyId}, {"pageNo", pageNo}, {"pageSize", pageSize}});
}

QByteArray JSONForFamilyShopWithUidFamilyId(const QVariant& uid, const QVariant& familyId) {
  return bytes({{"uid", uid}, {"familyId", familyId}});
}

QByteArray JSONForBuyFamilyShopWithUidFamilyIdGiftSnGiftNum(const QVariant& uid,
                                                            const QVariant& familyId,
                                                            const QVariant& giftSn,
                                                            const QVariant& giftNum) {
  return bytes({{"uid", uid}, {"familyId", familyId}, {"giftSn", giftSn}, {"giftNum", giftNum}});
}

QByteArray JSONForAgreeOrRefuseJoinFamilyUidWithFamilyIdWithUserState(const QVariant& uid,
                                                                      const QVariant& familyId,
                                                                      const QVariant& userState) {
  return bytes({{"uid", uid}, {"familyId", familyId}, {"userState", userState}});
}

QByteArray JSONForSearchFamilyWithKeyWord(const QVariant& keyword) {
  return bytes({{"keyword", keyword}});
}

// The uid goes through userId(), so an absent uid stays absent.
QByteArray JSONFORRankList(const QVariant& uid) { return bytes({{"uid", userId(uid)}}); }

// Same body as JSONFORRankList: a single 64-bit uid.
QByteArray JSONForGiftStar(const QVariant& uid) { return bytes({{"uid", userId(uid)}}); }

QByteArray JSONForComplexRank(const QVariant& rankCode) { return bytes({{"rankCode", rankCode}}); }

QVariantMap JSONForHonorWithUidEmceeId(const QVariant& userId, const QVariant& emceeId) {
  return dict({{"userId", userId}, {"emceeId", emceeId}});
}

// ---- Recharge actions ------------------------------------------------------------------------

std::optional<QVariantMap> JSONForUserRemainGold() {
  // Depends on the login record; without one this returns std::nullopt rather than an empty map.
  const std::optional<QVariantMap> record = GlobalData::sharedInstance()->userinfo();
  if (!record) return std::nullopt;
  // The record's uid is sent as stored, without the 64-bit conversion used by JSONForBackFeedText.
  return dict({{"uid", record->value("uid")}, {"type", text(kClientType)}});
}

QVariantMap JSONForUpdateVipInfoUid(const QVariant& uid) { return dict({{"uid", uid}}); }

QByteArray JSONForAlipayWithUidSubjectAndTotalFee(const QVariant& uid, const QVariant& subject,
                                                  const QVariant& totalFee) {
  // Fetching the room id can set the shared room id to "" as a side effect.
  const QVariant roomId = rechargeRoomId();
  return bytes({{"uid", uid},
                {"subject", subject},
                {"totalFee", totalFee},
                {"fromType", text(kClientType)},
                {"vendorId", text(kChannel)},
                {"roomId", roomId}});
}

// The key "vendorld" is sent spelled exactly as written, and fromType is the caller's value here,
// not kClientType.
QVariantMap JSONForPluginPayWithUidTotalFeeFromTypeVendorld(const QVariant& uid,
                                                            const QVariant& totalFee,
                                                            const QVariant& fromType,
                                                            const QVariant& vendorld) {
  const QVariant roomId = rechargeRoomId();
  return dict({{"uid", uid},
               {"totalFee", totalFee},
               {"fromType", fromType},
               {"vendorld", vendorld},
               {"roomId", roomId}});
}

QByteArray JSONForShenZhouFuWithCardTypePayMoneySnPasswordCardMoney(const QVariant& cardType,
                                                                    const QVariant& payMoney,
                                                                    const QVariant& sn,
                                                                    const QVariant& password,
                                                                    const QVariant& cardMoney) {
  // The room id is fetched before the login check, so the shared room id may be set to "" even
  // when this builder returns empty bytes.
  const QVariant roomId = rechargeRoomId();
  const std::optional<QVariantMap> record = GlobalData::sharedInstance()->userinfo();
  if (!record) return QByteArray();
  // The three money and card-type values are narrowed through number(); sn and password are sent
  // as given.
  return bytes({{"uid", record->value("uid")},
                {"cardTypeCombine", number(cardType)},
                {"payMoney", number(payMoney)},
                {"sn", sn},
                {"password", password},
                {"cardMoney", number(cardMoney)},
                {"fromType", text(kClientType)},
                {"vendorId", text(kChannel)},
                {"roomId", roomId}});
}

QByteArray JSONForInAppPurcheaseWithReceipt(const QVariant& receipt) {
  // As in the card builder, the room state is touched before the login record is checked.
  const QVariant roomId = rechargeRoomId();
  const std::optional<QVariantMap> record = GlobalData::sharedInstance()->userinfo();
  if (!record) return QByteArray();
  // With no login record the result is empty bytes; otherwise the uid is taken from the record as
  // stored.
  return bytes({{"uid", record->value("uid")}, {"receipt", receipt}, {"roomId", roomId}});
}

}  // namespace HixProtocolHelper
