// Every request builder in one table (address, transport, envelope with its field types), and
// the addressing, stamp and envelope rules they share.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "support/core/CoreTestSupport.h"
#include "core/api/AppInfo.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "platform/Value.h"
#include "platform/Keychain.h"

using namespace HixProtocolHelper;

namespace {

// Device identifier that SetUp stores in the keychain under "KAVUUID". Builders that send "imei"
// are expected to put out this value, whatever imei the caller passes.
const QString kDevice = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const QString kStamp = "2015060310057042512";  // 10:05:07.042 on 3 June 2015, random 412 -> 512
// An invalid QVariant. It is passed wherever a builder should leave the matching field out of
// "data" entirely, rather than send a null or empty value.
const QVariant kAbsent;

// Fixture that pins every input the builders read outside their arguments: the keychain device id,
// the device model, the stamp clock and random source, and the held user record.
class Builders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a fresh data directory, so stored defaults such as "giftVersion" begin
    // unset, as the gift catalogue test asserts.
    coretest::freshDataDir();
    platform::Keychain::setString("KAVUUID", kDevice);
    // The feedback row's "device" field comes from this provider.
    AppInfo::setDeviceModelProvider([] { return QString("PC-Test"); });
    // A fixed clock and a fixed random value make every stamp equal kStamp. That is what lets the
    // table compare whole envelopes, "requeststamp" included.
    setStampSource([] { return QDateTime(QDate(2015, 6, 3), QTime(10, 5, 7, 42)); },
                   [] { return quint32(412); });
    // The held record supplies uid 10001, the nickname and session "S1". Builders that fill the
    // sender from the record (feedback, seal, balance, the recharge rows) and the JSON client's
    // session header read it. Zone 0 leaves the cached zone untouched, as the Addressing cases
    // show.
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        QVariantMap{{"uid", 10001}, {"nickName", QString("小鱼儿")}, {"sessionId", QString("S1")}},
        QString("viewer01"), QString("pw"), 0);
  }
  void TearDown() override {
    // Null sources restore the real clock and random generator, which the last loop of the stamp
    // test depends on. Without this reset, tests run afterwards would inherit the fixed stamp.
    setStampSource(nullptr, nullptr);
    AppInfo::setDeviceModelProvider(nullptr);
  }
};

// Which transport a builder serves: Bytes means ready JSON text for the older transport, Dict
// means a map that the JSON client serialises itself.
enum class Ret { Bytes, Dict };
// Fixed rows are checked against loginUrlWithACID, which ignores the zone. Template rows are
// checked against the zone-based urlWithACID.
enum class Addr { Template, Fixed };

// One builder case. The name labels failures, acid forms the expected address, build makes the
// request, and data, hasData and top together form the expected envelope.
struct Row {
  const char* name;
  int acid;
  Ret ret;
  Addr addr;
  // Returns the builder's result wrapped as a QVariant, so both return kinds fit one table. The
  // test then checks the wrapped meta type against ret.
  std::function<QVariant()> build;
  QVariantMap data;  // the expected "data", types included
  // False for builders whose envelope holds only "requeststamp" and no "data" key at all, as in
  // the random zone and room activities rows.
  bool hasData = true;
  // Extra keys expected at the envelope's top level beside "requeststamp". Only the activity
  // centre row uses it, for "fromType".
  QVariantMap top = {};  // fields beside "data"
};

// B, D and S bring a byte array, a map or text to the common QVariant type. S decodes UTF-8, so
// the Chinese literals arrive as proper QString text.
QVariant B(const QByteArray& bytes) { return bytes; }
QVariant D(const QVariantMap& map) { return map; }
QVariant S(const char* s) { return QString::fromUtf8(s); }

// Builds fresh rows on each call. The lambdas run only inside the test body, after SetUp has
// pinned the stamp, device and record.
std::vector<Row> table() {
  // Shared arguments captured by value into the lambdas: the held user, a guest id of -1, a host
  // user and a room id.
  const QVariant uid = 10001, guest = -1, host = 10002, room = S("R1");
  return {
      // Account and session actions
      {"login",
       1002,
       Ret::Bytes,
       Addr::Fixed,
       [] {
         // The caller's imei "X" and serial "Y" do not go out. The expected data carries the
         // keychain device as "imei" and has no serial field. regTerm and vendorId are added by
         // the builder, not passed in.
         return B(
             JSONForLoginWithPasswordMailboxImeiMobileSn(S("pw"), S("viewer01"), S("X"), S("Y")));
       },
       {{"password", S("pw")},
        {"email", S("viewer01")},
        {"imei", kDevice},
        {"regTerm", S("1214")},
        {"vendorId", S("1000")}}},
      {"phone login",
       2174,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSONForLoginPhoneNumberWithMobileNoPassword(S("13800000001"), S("pw"))); },
       {{"mobileNo", S("13800000001")}, {"password", S("pw")}}},
      {"social login",
       1040,
       Ret::Bytes,
       Addr::Fixed,
       [] {
         // The last three arguments are an empty imei, an empty serial and an absent code. None
         // goes out as passed: "imei" takes the keychain value and the other two are left out.
         return B(
             jsonforThirdPartLoginWithOpenIdWithExpireInWithTypeWithNickNameRegTypeVendorIdImeiMobileSnCerCode(
                 S("tok"), S("OPEN"), S("7200"), S("3"), S("朋友"), S("1214"), S("1000"), S(""),
                 S(""), kAbsent));
       },
       {{"token", S("tok")},
        {"openId", S("OPEN")},
        {"expiresIn", S("7200")},
        {"type", S("3")},
        {"nickname", S("朋友")},
        {"regTerm", S("1214")},
        {"vendorId", S("1000")},
        {"imei", kDevice}}},
      {"phone registration",
       2173,
       Ret::Dict,
       Addr::Fixed,
       [] {
         // The imei "X" is replaced by kDevice, while the empty imsi still goes out as an empty
         // string. vendorId is supplied by the builder.
         return D(JSONForRegisterPhoneNumberWithMobileNoCodePasswordNicknameImeiImsiRegType(
             S("13912345678"), S("123456"), S("pw"), S("阿福"), S("X"), S(""), S("1214")));
       },
       {{"mobileNo", S("13912345678")},
        {"code", S("123456")},
        {"password", S("pw")},
        {"nickname", S("阿福")},
        {"imei", kDevice},
        {"imsi", S("")},
        {"regTerm", S("1214")},
        {"vendorId", S("1000")}}},
      {"verification code",
       2170,
       Ret::Dict,
       Addr::Fixed,
       [guest] { return D(JSONForSendeVerificationCodeWithUidMobileNo(guest, S("13912345678"))); },
       {{"uid", -1}, {"mobileNo", S("13912345678")}, {"packageName", S("")}}},
      {"bind phone",
       2171,
       Ret::Dict,
       Addr::Template,
       [uid] {
         // Keys differ from the call's names: the verification code goes out as "code", and uid
         // stays numeric.
         return D(JSONForBindPhoneNumberWithUidMobileNoVerificationCode(uid, S("13912345678"),
                                                                        S("1234")));
       },
       {{"uid", 10001}, {"mobileNo", S("13912345678")}, {"code", S("1234")}}},
      {"wechat open id",
       2172,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSonForGetWeiXinOpenIdWithCodeFromType(S("CODE"), S("1214"))); },
       {{"code", S("CODE")}, {"fromType", S("1214")}}},
      {"change password",
       1063,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(jsonForChangePasswordWithOldPwdWithNewPwd(uid, S("old"), S("new"))); },
       {{"uid", 10001}, {"oldpwd", S("old")}, {"newpwd", S("new")}}},
      {"set password",
       2176,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(jsonForBindChangePasswordWithOldPwdWithNewPwd(uid, S(""), S("new"))); },
       {{"uid", 10001}, {"oldpwd", S("")}, {"newpwd", S("new")}}},
      {"version check",
       1009,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSONForUpdate()); },
       {{"uid", S("-1")},
        {"oldVersion", S("4.0")},
        {"type", S("1214")},
        {"vendorId", S("1000")},
        {"imei", kDevice}}},
      {"random zone",
       1091,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSONForRandomLogin()); },
       {},
       false},
      {"feedback",
       1072,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONForBackFeedText(S("很好"))); },
       {{"uid", 10001},
        {"propose", S("很好")},
        {"fromType", S("1214")},
        {"version", S("4.0")},
        {"device", S("PC-Test")},
        {"systemVersion", S("9.0")}}},
      {"user card",
       1075,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForMainPageWithUIdFlagPageNum(uid, S("00001000"), kAbsent)); },
       {{"flag", S("00001000")}, {"uid", 10001}}},

      // Room, chat and gift actions
      {"enter room (uid as text)",
       1004,
       Ret::Bytes,
       Addr::Template,
       [room] { return B(JSONForGotoChatroomWithRoomidWithPubId(S("10001"), room, 0)); },
       {{"uid", 10001}, {"roomId", S("R1")}, {"pubId", 0}, {"regTerm", S("1214")}}},
      {"audience page",
       1007,
       Ret::Bytes,
       Addr::Template,
       [guest, room] { return B(jsonforGetMembeilistWithroomidWithbegin(guest, room, 0)); },
       {{"uid", -1}, {"roomId", S("R1")}, {"begin", 0}}},
      {"send gift",
       1006,
       Ret::Bytes,
       Addr::Template,
       [uid, host, room] {
         // The positional arguments land as giftId 5, uid, receiveUid, roomId, type 1, giftNum 10,
         // giftLevel 1, isConsumeStorage 0, isLianSong 1 and lianSongTime 3. fromType is added by
         // the builder.
         return B(
             jsonforSendGiftWithUidWithRecIdWithRoomidWithTypeWithGifrnumWithGiftlevelWithConsumeStorageIsLianSongLianSongTime(
                 5, uid, host, room, 1, 10, 1, 0, 1, 3));
       },
       {{"giftId", 5},
        {"uid", 10001},
        {"receiveUid", 10002},
        {"roomId", S("R1")},
        {"type", 1},
        {"fromType", S("1214")},
        {"giftNum", 10},
        {"giftLevel", 1},
        {"isConsumeStorage", 0},
        {"isLianSong", 1},
        {"lianSongTime", 3}}},
      {"seal",
       1099,
       Ret::Bytes,
       Addr::Template,
       [room] {
         // The receiver id "10002" and the seal id "3" are passed as text but must go out as
         // numbers (tid 10002, seal 3). The sender's userId and "fn" come from the held record's
         // uid and nickname.
         return B(JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(S("10002"), S("夏天"), room,
                                                                        S("3")));
       },
       {{"userId", 10001},
        {"fn", S("小鱼儿")},
        {"tid", 10002},
        {"tn", S("夏天")},
        {"rid", S("R1")},
        {"seal", 3}}},
      {"horn",
       2157,
       Ret::Dict,
       Addr::Template,
       [uid, room] { return D(JSONForNewSendHornWithUidRoomIdContent(uid, room, S("大家好"))); },
       {{"uid", 10001}, {"roomId", S("R1")}, {"content", S("大家好")}, {"fromType", S("1214")}}},
      {"fly screen",
       1098,
       Ret::Dict,
       Addr::Template,
       [uid, host, room] {
         // Unlike the seal builder, this one takes the sender's id and name as arguments instead
         // of reading them from the record.
         return D(JSONForGetFlyPingUserIdFnTidTnMsgRid(uid, S("小鱼儿"), host, S("夏天"), S("hi"),
                                                       room));
       },
       {{"userId", 10001},
        {"fn", S("小鱼儿")},
        {"tid", 10002},
        {"tn", S("夏天")},
        {"msg", S("hi")},
        {"rid", S("R1")}}},
      {"shake",
       2181,
       Ret::Dict,
       Addr::Template,
       [guest] { return D(JSONForShakeWithUid(guest)); },
       {{"uid", -1}}},
      {"room activities",
       2165,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSONForChatRoomMoreActivity()); },
       {},
       false},
      {"user card in room",
       2185,
       Ret::Dict,
       Addr::Template,
       [host] { return D(JSONForPersonalCardInfoUid(host)); },
       {{"userId", 10002}}},
      {"gag",
       2186,
       Ret::Dict,
       Addr::Template,
       [uid, host, room] { return D(JSONForGagWithUserIdToUserIdRoomId(uid, host, room)); },
       {{"userId", 10001}, {"toUserId", 10002}, {"roomId", S("R1")}}},
      {"year festival vote",
       2191,
       Ret::Dict,
       Addr::Template,
       [guest, room] { return D(JSONForYearFestivalWithUserIdRoomId(guest, room)); },
       {{"userId", -1}, {"roomId", S("R1")}, {"fromType", S("1214")}}},
      {"gift catalogue",
       1066,
       Ret::Bytes,
       Addr::Template,
       [] { return B(jsonforGetGiftlist()); },
       {{"version", S("0.0.0")}}},
      {"produce free gift",
       2178,
       Ret::Dict,
       Addr::Template,
       [uid, room] { return D(JSONForProductFreeGiftWithUserIdRoomId(uid, room)); },
       {{"userId", 10001}, {"roomId", S("R1")}}},
      {"free gift stock",
       2179,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(JSONForGetFreeGiftAmountWithUserId(uid)); },
       {{"userId", 10001}}},
      {"open treasure",
       2190,
       Ret::Dict,
       Addr::Template,
       [guest, room] {
         // The treasure id, passed as text "7", must come out as the number 7 under "id". fromType
         // is added.
         return D(JSONForOpenTreasureWithUserIdTreasureIdRoomId(guest, S("7"), room));
       },
       {{"userId", -1}, {"id", 7}, {"roomId", S("R1")}, {"fromType", S("1214")}}},

      // Hall, task and activity actions
      {"hall page",
       2075,
       Ret::Dict,
       Addr::Template,
       [] { return D(JSONForLiveHallWithUidTabIdPageNum(S("10001"), S("1"), S("2"))); },
       {{"uid", S("10001")}, {"tabId", S("1")}, {"pagenum", S("2")}}},
      {"host search",
       2000,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONForSearchWithUidKeyword(S("10001"), S("夏"))); },
       {{"uid", S("10001")}, {"keyword", S("夏")}}},
      {"activity centre (guest)",
       2001,
       Ret::Bytes,
       Addr::Template,
       [guest] { return B(JSONForMydataSouce(guest)); },
       {{"uid", -1}},
       true,
       {{"fromType", S("1214")}}},
      {"mission reward",
       1038,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForMissonBeanMissionId(uid, 6)); },
       {{"uid", 10001}, {"missionId", 6}}},
      {"sign in",
       1046,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForSignInAndRetroactiveTargetTime(uid, S("2015-06-03"))); },
       {{"uid", 10001}, {"targetDate", S("2015-06-03")}}},
      {"cumulative sign-in",
       1047,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForCumulativeAttendanceRank(uid, S("2"))); },
       {{"uid", 10001}, {"rank", S("2")}}},
      {"daily task state",
       2155,
       Ret::Dict,
       Addr::Template,
       [guest] { return D(JSONForDailyTaskStateFromType(guest, S("1214"))); },
       {{"uid", -1}, {"fromType", S("1214")}}},
      {"daily task reward",
       2156,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(JSONForDailyTaskReceiveRewardsUidTaskId(uid, 5)); },
       {{"uid", 10001}, {"taskId", 5}, {"fromType", S("1214")}}},
      {"all tasks",
       2163,
       Ret::Dict,
       Addr::Template,
       [guest] { return D(JSONForAllTaskState(guest)); },
       {{"uid", -1}, {"fromType", S("1214")}}},
      {"festival data",
       2161,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(JSONForFestivalData(uid)); },
       {{"uid", 10001}, {"fromType", S("1214")}}},
      {"festival reward",
       2162,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(JSONForFestivalGetWardsUidTaskIdIdx(uid, 3, 1)); },
       {{"uid", 10001}, {"taskId", 3}, {"idx", 1}, {"fromType", S("1214")}}},

      // Profile, family and ranking actions
      {"profile",
       1005,
       Ret::Bytes,
       Addr::Template,
       [host] { return B(JSONFordataSouceWithhostid(S("10001"), host)); },
       {{"uId", 10001}, {"zUserId", 10002}}},
      {"sex change",
       1008,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(jsonforchangeNameWithtypeWithinfoWithid(uid, 2, kAbsent, 1)); },
       {{"uid", 10001}, {"info", 1}, {"type", 2}}},
      {"nickname change",
       1008,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(jsonforchangeNameWithtypeWithinfoWithid(uid, 0, S("新名字"), kAbsent)); },
       {{"uid", 10001}, {"info", S("新名字")}, {"type", 0}}},
      {"follow list",
       1017,
       Ret::Bytes,
       Addr::Template,
       [uid, host] {
         // The argument order is begin, limit, target, user, type. So the host 10002 lands in
         // targetUid and the held user in uid.
         return B(JSONForAttentionAndFanlistLimitTargetidUseridType(0, 20, host, uid, 1));
       },
       {{"begin", 0}, {"limit", 20}, {"targetUid", 10002}, {"uid", 10001}, {"type", 1}}},
      {"follow",
       1025,
       Ret::Bytes,
       Addr::Template,
       [host] { return B(JSONForAttentionOrCacellWithfollowId(S("10001"), host)); },
       {{"uid", 10001}, {"followingUid", 10002}}},
      {"mount",
       1097,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForChangeCarWithUidWithCarSn(uid, S("C9"))); },
       {{"userId", 10001}, {"carSn", S("C9")}}},
      {"my family",
       2142,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForJoinFamily(uid)); },
       {{"uid", 10001}}},
      {"family ranking",
       2140,
       Ret::Bytes,
       Addr::Template,
       [guest] { return B(JSONForFamilyRank(guest)); },
       {{"uid", -1}}},
      {"family home",
       2141,
       Ret::Bytes,
       Addr::Template,
       [guest] { return B(JSONForPageFamilyUidWithFamilyId(guest, 8)); },
       {{"uid", -1}, {"familyId", 8}}},
      {"family details",
       2145,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForFamilyDetailUidWithFamilyId(uid, 8)); },
       {{"uid", 10001}, {"familyId", 8}}},
      {"leave family",
       2146,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForFamilyExitUidWithFamilyId(uid, 8)); },
       {{"uid", 10001}, {"familyId", 8}}},
      {"donate",
       2147,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForFamilyDonateWithUidGiftSnGiftNum(uid, S("G1"), 5)); },
       {{"uid", 10001}, {"giftSn", S("G1")}, {"giftNum", 5}}},
      {"donation history",
       2148,
       Ret::Bytes,
       Addr::Template,
       [uid] {
         // The paging values 1 and 20 go out as numbers under pageNo and pageSize.
         return B(JSONForFamilyDonationHistoryWithUidFamilyIdPageNoPageSize(uid, 8, 1, 20));
       },
       {{"uid", 10001}, {"familyId", 8}, {"pageNo", 1}, {"pageSize", 20}}},
      {"family shop",
       2149,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForFamilyShopWithUidFamilyId(uid, 8)); },
       {{"uid", 10001}, {"familyId", 8}}},
      {"buy in family shop",
       2150,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForBuyFamilyShopWithUidFamilyIdGiftSnGiftNum(uid, 8, S("G1"), 1)); },
       {{"uid", 10001}, {"familyId", 8}, {"giftSn", S("G1")}, {"giftNum", 1}}},
      {"answer invitation",
       2151,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForAgreeOrRefuseJoinFamilyUidWithFamilyIdWithUserState(uid, 8, 1)); },
       {{"uid", 10001}, {"familyId", 8}, {"userState", 1}}},
      {"family search",
       2152,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONForSearchFamilyWithKeyWord(S("家"))); },
       {{"keyword", S("家")}}},
      {"ranking list",
       2047,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONFORRankList(S("-1"))); },
       {{"uid", -1}}},
      {"gift stars",
       2048,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForGiftStar(uid)); },
       {{"uid", 10001}}},
      {"combined ranking",
       2049,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONForComplexRank(S("week"))); },
       {{"rankCode", S("week")}}},
      {"honours",
       2182,
       Ret::Dict,
       Addr::Template,
       [guest, host] { return D(JSONForHonorWithUidEmceeId(guest, host)); },
       {{"userId", -1}, {"emceeId", 10002}}},

      // Recharge actions (no room entered: "roomId" is "")
      {"balance",
       1033,
       Ret::Dict,
       Addr::Template,
       [] { return D(*JSONForUserRemainGold()); },
       {{"uid", 10001}, {"type", S("1214")}}},
      {"vip progress",
       2117,
       Ret::Dict,
       Addr::Template,
       [uid] { return D(JSONForUpdateVipInfoUid(uid)); },
       {{"uid", 10001}}},
      {"alipay order",
       2127,
       Ret::Bytes,
       Addr::Template,
       [uid] { return B(JSONForAlipayWithUidSubjectAndTotalFee(uid, S("300金豆"), S("30"))); },
       {{"uid", 10001},
        {"subject", S("300金豆")},
        {"totalFee", S("30")},
        {"fromType", S("1214")},
        {"vendorId", S("1000")},
        {"roomId", S("")}}},
      {"wechat pay order",
       2166,
       Ret::Dict,
       Addr::Template,
       [uid] {
         // The vendor key goes out spelled "vendorld", as the expected data lists it. totalFee
         // stays the number 3000 here, while the Alipay row sends its fee as the text "30".
         return D(JSONForPluginPayWithUidTotalFeeFromTypeVendorld(uid, 3000, S("1214"), S("1000")));
       },
       {{"uid", 10001},
        {"totalFee", 3000},
        {"fromType", S("1214")},
        {"vendorld", S("1000")},
        {"roomId", S("")}}},
      {"phone card",
       1029,
       Ret::Bytes,
       Addr::Template,
       [] {
         // uid comes from the held record rather than an argument. roomId is "" because no room
         // has been set in this test.
         return B(JSONForShenZhouFuWithCardTypePayMoneySnPasswordCardMoney(1, 0, S("SN1"), S("PW1"),
                                                                           50));
       },
       {{"uid", 10001},
        {"cardTypeCombine", 1},
        {"payMoney", 0},
        {"sn", S("SN1")},
        {"password", S("PW1")},
        {"cardMoney", 50},
        {"fromType", S("1214")},
        {"vendorId", S("1000")},
        {"roomId", S("")}}},
      {"app store receipt",
       1044,
       Ret::Bytes,
       Addr::Template,
       [] { return B(JSONForInAppPurcheaseWithReceipt(S("RCPT"))); },
       {{"uid", 10001}, {"receipt", S("RCPT")}, {"roomId", S("")}}},
  };
}

}  // namespace

// For each row, this checks the return kind, the transport's JSON form, the full envelope with
// field types and stamp, and the ACID address.
TEST_F(Builders, EveryBuilderMakesItsEnvelope) {
  // Pins the service base so every row's expected address follows one pattern that differs only in
  // ACID.
  ServerConfig::setServiceBase("http://127.0.0.1:9");
  for (const Row& row : table()) {
    // Puts the row name into any failure reported during this iteration.
    SCOPED_TRACE(row.name);
    const QVariant built = row.build();
    QVariantMap envelope;
    if (row.ret == Ret::Bytes) {
      // An ASSERT here returns from the whole test, so a wrong return kind stops the remaining
      // rows as well.
      ASSERT_EQ(built.metaType().id(), QMetaType::QByteArray);
      const QByteArray bytes = built.toByteArray();
      // The older transport's body is pretty-printed UTF-8 JSON.
      EXPECT_TRUE(bytes.contains("\n    \"")) << bytes.constData();
      bool ok = false;
      // Value::fromJson sets ok to false when the text does not parse, and the ASSERT then ends
      // the test.
      envelope = Value::fromJson(bytes, &ok).toMap();
      ASSERT_TRUE(ok);
    } else {
      ASSERT_EQ(built.metaType().id(), QMetaType::QVariantMap);
      // What the JSON client sends: the dictionary serialised compactly.
      bool ok = false;
      // Serialising without indentation is the step the Dict path relies on, so a newline here
      // would mean the JSON client's body is not compact.
      const QByteArray compact = compactJson(built.toMap());
      EXPECT_FALSE(compact.contains('\n'));
      envelope = Value::fromJson(compact, &ok).toMap();
      ASSERT_TRUE(ok);
    }
    // Starting from row.top keeps any extra top-level fields. The stamp is kStamp because SetUp
    // fixed the clock and random source.
    QVariantMap expected = row.top;
    expected.insert("requeststamp", kStamp);
    // Rows with hasData false expect no "data" key, rather than an empty map.
    if (row.hasData) expected.insert("data", row.data);
    // Compared as JSON text, so that a number sent as a string (or the reverse) shows.
    EXPECT_EQ(QString::fromUtf8(Value::toJson(envelope)),
              QString::fromUtf8(Value::toJson(expected)));

    const QString expectedUrl =
        QString("http://127.0.0.1:9/app/open/open.do?ACID=%1&VERS=4.0").arg(row.acid);
    // Fixed and Template rows produce the same text here only because the pinned service base
    // replaces both the login host and the zone host.
    if (row.addr == Addr::Fixed)
      EXPECT_EQ(loginUrlWithACID(row.acid), expectedUrl);
    else
      EXPECT_EQ(urlWithACID(row.acid).value_or(""), expectedUrl);
  }
}

// The session header comes from the held record's "sessionId", which SetUp sets to "S1".
TEST_F(Builders, JsonClientCarriesTheRecordsSessionAndJsonContentType) {
  JsonClient* client = new JsonClient();
  QList<QPair<QByteArray, QByteArray>> expected{
      {"sessionId", "S1"}, {"Content-Type", "application/json; charset=utf-8"}};
  // The list is compared in order: the session header first, then the JSON content type.
  EXPECT_EQ(client->requestHeaders(), expected);
  delete client;
  GlobalData::sharedInstance()->clearUserInfo();
  client = new JsonClient();
  // After the record is cleared, a new client's first header has an empty value rather than a
  // missing entry.
  EXPECT_EQ(client->requestHeaders().first().second, QByteArray(""));
  delete client;
}

TEST_F(Builders, AnAbsentValueLeavesOutOnlyItsField) {
  const QVariantMap fly =
      JSONForGetFlyPingUserIdFnTidTnMsgRid(10001, S("a"), 10002, kAbsent, S("hi"), S("R1"));
  // QVariantMap keys come back sorted, so the expected lists are alphabetical. "tn" is missing
  // only because its value was absent.
  EXPECT_EQ(fly["data"].toMap().keys(), QStringList({"fn", "msg", "rid", "tid", "userId"}));
  const QVariantMap gag = JSONForGagWithUserIdToUserIdRoomId(10001, kAbsent, S("R1"));
  // An absent receiver drops only "toUserId". userId and roomId still go out.
  EXPECT_EQ(gag["data"].toMap().keys(), QStringList({"roomId", "userId"}));
  // A nickname change without a text leaves "info" out but still sends "type".
  const QVariantMap name =
      Value::fromJson(jsonforchangeNameWithtypeWithinfoWithid(10001, 0, kAbsent, 5)).toMap();
  // With type 0, "info" comes from the text argument, so an absent text drops "info" even though
  // id 5 is given. In the sex change row, with type 2, info took the id 1 instead.
  EXPECT_EQ(name["data"].toMap().keys(), QStringList({"type", "uid"}));
}

TEST_F(Builders, BuildersOfTheHeldRecordGiveNothingWithoutOne) {
  GlobalData::sharedInstance()->clearUserInfo();  // nothing held until the record is read again
  // Precondition for the rest of the test: clearing leaves no record.
  ASSERT_FALSE(GlobalData::sharedInstance()->userinfo().has_value());
  // Builders that read sender details from the record return a null result instead of a request
  // with missing fields.
  EXPECT_TRUE(JSONForBackFeedText(S("x")).isNull());
  EXPECT_TRUE(
      JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(1, S("n"), S("R1"), 1).isNull());
  // The balance builder reports the same case as an empty optional.
  EXPECT_FALSE(JSONForUserRemainGold().has_value());
  // No room id is stored yet, so the later empty-text value can only come from the phone card
  // call.
  EXPECT_FALSE(RoomStateAccess::roomId().isValid());
  EXPECT_TRUE(
      JSONForShenZhouFuWithCardTypePayMoneySnPasswordCardMoney(1, 0, S("s"), S("p"), 50).isNull());
  // The room-id step ran before the record check, and it lasts.
  EXPECT_EQ(RoomStateAccess::roomId(), QVariant(QString("")));
  // The receipt builder also returns null without a record, even though the room id is now set.
  EXPECT_TRUE(JSONForInAppPurcheaseWithReceipt(S("r")).isNull());
}

TEST_F(Builders, RechargeBuildersSendTheCurrentRoomAndKeepIt) {
  // A room id that was set earlier must not be overwritten by the "" that the recharge builders
  // use when none is set.
  RoomStateAccess::setRoomId(S("R77"));
  const QVariantMap pay =
      JSONForPluginPayWithUidTotalFeeFromTypeVendorld(10001, 3000, S("1214"), S("1000"));
  // The pay builder sends the stored room as it stands.
  EXPECT_EQ(pay["data"].toMap()["roomId"], QVariant(S("R77")));
  EXPECT_EQ(RoomStateAccess::roomId(), QVariant(S("R77")));
}

TEST_F(Builders, GiftCatalogueVersionComesFromTheDefaults) {
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("giftVersion").isValid());
  // The first call stores the default "0.0.0" under "giftVersion". Its returned request is not
  // checked here.
  jsonforGetGiftlist();
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("giftVersion"), "0.0.0");
  platform::UserDefaults::standard().setObject(S("1.2.3"), "giftVersion");
  // Once a version is stored, it replaces the default in "data".
  EXPECT_EQ(Value::fromJson(jsonforGetGiftlist()).toMap()["data"].toMap()["version"],
            QVariant(S("1.2.3")));
}

TEST_F(Builders, DeviceIdentifierIsTheKeychainsWhateverTheCallerPasses) {
  const QVariantMap reg = JSONForRegisterPhoneNumberWithMobileNoCodePasswordNicknameImeiImsiRegType(
      S("1"), S("2"), S("3"), S("4"), S("caller-imei"), S(""), S("1214"));
  // The caller's "caller-imei" is ignored, and the keychain value goes out.
  EXPECT_EQ(reg["data"].toMap()["imei"], QVariant(kDevice));
}

// ---- addressing, stamp, JSON text ---------------------------------------------------------------

class Addressing : public Builders {};

TEST_F(Addressing, ZoneChoosesTheServerAndFeedsTheCachedZone) {
  // Clears the override variable so it cannot replace the zone-chosen host in these cases.
  qunsetenv("KAVUNO_SERVICE_BASE");
  GlobalData* record = GlobalData::sharedInstance();
  const QString api1004 = "http://api.kavuno.com:27/app/open/open.do?ACID=1004&VERS=4.0";
  struct Case {
    QVariant zone;
    std::optional<QString> url;
    int cachedAfter;
  };
  // Zones 2 and text "1" give an address and are written into the cached zone. An absent zone and
  // zone 0 give an address but leave the preset 5. Zone 7 gives no address and leaves 5.
  const Case cases[] = {{2, api1004, 2},
                        {kAbsent, api1004, 5},
                        {0, api1004, 5},
                        {S("1"), api1004, 1},
                        {7, std::nullopt, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Value::describe(c.zone).toStdString());
    // The cached zone is set to 5 both before and after storing the record, so cachedAfter
    // reflects only what urlWithACID did.
    record->setNCachedZoneId(5);
    record->setUserInfoWithDictMailPasswordZone({{"uid", 1}}, S("a"), S("b"), c.zone);
    record->setNCachedZoneId(5);
    // An unknown zone yields std::nullopt, with no fallback address.
    EXPECT_EQ(urlWithACID(1004), c.url);
    EXPECT_EQ(record->nCachedZoneId(), c.cachedAfter);
    // The login address ignores the zone.
    EXPECT_EQ(loginUrlWithACID(1002),
              "http://login.kavuno.com:27/app/open/open.do?ACID=1002&VERS=4.0");
  }
}

TEST_F(Addressing, OtherServersAndTheOverride) {
  qunsetenv("KAVUNO_SERVICE_BASE");
  // Fruit ACIDs map to fixed paths, and 305 gives only the server base with no path.
  EXPECT_EQ(fruitUrlWithACID(300), "http://fruit.kavuno.com:8080/user/loadInitData");
  EXPECT_EQ(fruitUrlWithACID(304), "http://fruit.kavuno.com:8080/user/giftExchange");
  EXPECT_EQ(fruitUrlWithACID(305), "http://fruit.kavuno.com:8080");
  EXPECT_EQ(getYeepayUrl(), "http://api.kavuno.com:27/app/yeepay?VERS=4.0");
  EXPECT_EQ(chooseBuyCarUrlString(), "http://mall.kavuno.com");
  // Parameters are joined in this fixed order, with an empty imei. The session "S%1" passes
  // through unchanged, so no placeholder is substituted into it.
  EXPECT_EQ(ParamForYeepayWithUidTotalFeeRoomIdSessionId(1234567, "30", "", "S%1"),
            "requeststamp=" + kStamp +
                "&uid=1234567&totalFee=30&fromType=1214&vendorId=1000&gameActivity=1&roomId=&imei=&"
                "sessionId=S%1");

  // With the override set, trailing slash included, every server below resolves to it, the login
  // server too, and the slash is not doubled.
  qputenv("KAVUNO_SERVICE_BASE", "http://127.0.0.1:4321/");
  EXPECT_EQ(urlWithACID(1).value_or(""), "http://127.0.0.1:4321/app/open/open.do?ACID=1&VERS=4.0");
  EXPECT_EQ(loginUrlWithACID(1002), "http://127.0.0.1:4321/app/open/open.do?ACID=1002&VERS=4.0");
  EXPECT_EQ(chooseWebServer(), "http://127.0.0.1:4321/app");
  EXPECT_EQ(fruitUrlWithACID(301), "http://127.0.0.1:4321/userBet/bet");
  EXPECT_EQ(chooseBuyCarUrlString(), "http://127.0.0.1:4321");
  // Unsets the override again so that tests run afterwards see the normal servers.
  qunsetenv("KAVUNO_SERVICE_BASE");
}

TEST_F(Addressing, StampHasTheSecondWithoutLeadingZeroAndARandomSuffix) {
  struct Case {
    QTime time;
    quint32 random;
    const char* stamp;
  };
  // The stamp is the date, two-digit hour and minute, the second without a leading zero, a
  // three-digit millisecond, then 100 + random mod 900. For example, 412 gives 512, 0 gives 100,
  // 899 gives 999, and 4294967295 mod 900 = 795 gives 895. Second 17 makes 20 characters and
  // second 0 makes 19.
  const Case cases[] = {
      {QTime(10, 5, 7, 42), 412, "2015060310057042512"},
      {QTime(10, 5, 17, 42), 412, "20150603100517042512"},
      {QTime(0, 0, 0, 5), 0, "2015060300000005100"},
      {QTime(23, 59, 59, 999), 899, "20150603235959999999"},
      {QTime(23, 59, 59, 999), 0xFFFFFFFFu, "20150603235959999895"},
  };
  for (const Case& c : cases) {
    // The lambdas capture c by reference and are called only by timeStamp within this iteration.
    setStampSource([&] { return QDateTime(QDate(2015, 6, 3), c.time); }, [&] { return c.random; });
    EXPECT_EQ(timeStamp(), QString(c.stamp));
  }
  // With the real sources, only the shape of the stamp can be checked, and the 200 draws exercise
  // the random suffix.
  setStampSource(nullptr, nullptr);
  for (int i = 0; i < 200; ++i) {
    const QString stamp = timeStamp();
    const int suffix = stamp.right(3).toInt();
    ASSERT_GE(suffix, 100);
    ASSERT_LE(suffix, 999);
    // 8 date digits, 2 for the hour, 2 for the minute, 1 or 2 for the second, 3 for the
    // millisecond and 3 for the suffix make 19 or 20 characters.
    ASSERT_TRUE(stamp.size() == 19 || stamp.size() == 20) << stamp.toStdString();
  }
}

TEST_F(Addressing, ReturnObjectWithJsonStr) {
  // Wrapping parentheses are stripped before the text is parsed.
  EXPECT_EQ(returnObjectWithJsonStr("({\"a\":1})").toMap()["a"].toInt(), 1);
  // Integers parse to qlonglong, not int.
  EXPECT_EQ(returnObjectWithJsonStr("17"), QVariant(qlonglong(17)));
  EXPECT_EQ(returnObjectWithJsonStr("\"x\""), QVariant(S("x")));
  // Each of these yields an invalid QVariant: empty text, a lone or empty pair of parentheses, a
  // broken object, and a value followed by more content.
  for (const char* bad : {"", "(", "()", "{oops", "1 2"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(returnObjectWithJsonStr(bad).isValid());
  }
}

// Both RTMP connections present these; the player address follows the service's host.
TEST(ServiceConfig, FlashVersionAndPlayerAddress) {
  // A plain TEST without the fixture, so no stamp, record or keychain setup applies.
  EXPECT_EQ(ServerConfig::flashVersion(), "KAVUNO_NATIVE 1,0,0,0");
  ServerConfig::setServiceBase("http://127.0.0.1:8123/");
  EXPECT_EQ(ServerConfig::playerAddress(),
            "http://127.0.0.1:8123/hix/flash/hix_video_1.0.10_v5159.swf?v2");
  // An empty base falls back to a default host, of which only the scheme and the path are checked.
  ServerConfig::setServiceBase(QString());
  const QString fallback = ServerConfig::playerAddress();
  EXPECT_TRUE(fallback.startsWith("http://")) << fallback.toStdString();
  EXPECT_TRUE(fallback.endsWith("/hix/flash/hix_video_1.0.10_v5159.swf?v2"));
}

// Ids above 2^31 - 1 go out whole wherever a builder names a user: cut to 32 bits, this viewer
// would be user 10001.
TEST_F(Builders, UserIdsAboveThirtyOneBitsGoOutWhole) {
  // 2^32 + 10001 = 4294977297, the same number the last case passes as text.
  const qint64 big = (qint64(1) << 32) + 10001;
  // The record now holds the large uid, so builders that read the sender from the record are
  // covered as well as those taking it as an argument.
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      QVariantMap{{"uid", big}, {"nickName", QString("小鱼儿")}, {"sessionId", QString("S1")}},
      QString("viewer01"), QString("pw"), 0);
  struct Case {
    const char* name;
    QByteArray request;
    const char* field;
  } cases[] = {
      {"feedback", JSONForBackFeedText(S("x")), "uid"},
      {"enter room", JSONForGotoChatroomWithRoomidWithPubId(big, S("R1"), 0), "uid"},
      {"seal sender", JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(big, S("n"), S("R1"), 1),
       "userId"},
      {"seal receiver",
       JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(big, S("n"), S("R1"), 1), "tid"},
      {"ranking list", JSONFORRankList(big), "uid"},
      {"gift stars", JSONForGiftStar(big), "uid"},
      {"gift stars, id as text", JSONForGiftStar(S("4294977297")), "uid"},
  };
  for (const Case& c : cases) {
    const QVariantMap data = Value::fromJson(c.request).toMap().value("data").toMap();
    // toLongLong reads the full value. A value cut to 32 bits would read 10001 and fail the
    // comparison.
    EXPECT_EQ(data.value(c.field).toLongLong(), big) << c.name;
  }
}
