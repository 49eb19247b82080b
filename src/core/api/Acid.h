#pragma once

// The service's action identifiers (the "ACID" of the API address), by operation. A screen keeps
// the ACID of its pending request and switches on it when the reply comes back; the stand-in
// service registers its actions under the same numbers.
// Each subsystem adds the actions it uses under its own heading.
namespace Acid {

// Account and session
inline constexpr int kLogin = 1002;
inline constexpr int kPhoneLogin = 2174;
inline constexpr int kThirdPartyLogin = 1040;
inline constexpr int kPhoneRegister = 2173;
inline constexpr int kSendVerificationCode = 2170;
inline constexpr int kBindPhone = 2171;
inline constexpr int kWeChatOpenId = 2172;
inline constexpr int kChangePassword = 1063;
inline constexpr int kSetPassword = 2176;
inline constexpr int kVersionCheck = 1009;
inline constexpr int kRandomLogin = 1091;
inline constexpr int kFeedback = 1072;
inline constexpr int kUserBalance = 1075;
inline constexpr int kLiveReminders = 1010;
inline constexpr int kMissionReward = 1038;  // the phone-binding mission's reward

// Room, chat and gifts
inline constexpr int kEnterRoom = 1004;
inline constexpr int kAudience = 1007;
inline constexpr int kSendGift = 1006;
inline constexpr int kSeal = 1099;
inline constexpr int kHorn = 2157;
inline constexpr int kFlyScreen = 1098;
inline constexpr int kShake = 2181;
inline constexpr int kRoomActivities = 2165;
inline constexpr int kMounts = 2184;
inline constexpr int kUserCard = 2185;
inline constexpr int kGag = 2186;
inline constexpr int kKick = 2187;
inline constexpr int kYearTicket = 2191;
inline constexpr int kGiftCatalogue = 1066;
inline constexpr int kFreeGiftSend = 2178;
inline constexpr int kFreeGiftAmount = 2179;
inline constexpr int kOpenTreasure = 2190;

// Gifts
inline constexpr int kGiftStore = 1101;
inline constexpr int kClaimGiftPackage = 1102;

// Hall
inline constexpr int kHallPage = 2075;
inline constexpr int kSearch = 2000;
inline constexpr int kActivities = 2001;
inline constexpr int kNewMissions = 1037;  // claims go to kMissionReward
inline constexpr int kSignInMonth = 1045;
inline constexpr int kSignIn = 1046;
inline constexpr int kSignInAward = 1047;
inline constexpr int kDailyTaskState = 2155;
inline constexpr int kDailyTaskReward = 2156;
inline constexpr int kFestivalData = 2161;
inline constexpr int kFestivalReward = 2162;
inline constexpr int kAllTaskState = 2163;

// Profiles
inline constexpr int kFollow = 1025;

}  // namespace Acid
