#pragma once

// The notifications the account screens post or observe (object nil unless said).
namespace AccountNotifications {

// Posted after a login.
inline constexpr char kHixZoneChanged[] = "HixZoneChangedNotification";
inline constexpr char kChangeAttention[] = "CHANGEATTENTION";
inline constexpr char kRefreshMission[] = "REFRESHMISSON";
inline constexpr char kLoginRefreshDailyTaskState[] = "loginRefreshDailyTaskState";
// Posted last by a login; the login screen and the registration guide build the drawer root
// on it, the hall hides its guest bar.
inline constexpr char kInitLiveHall[] = "INITLIVEHALL";
// Posted when the login screen opened for an expired session is left.
inline constexpr char kRecover[] = "恢复";
// Posted after a successful automatic login at start-up.
inline constexpr char kAutomaticLoginRefresh[] = "AUTOMATICLOGINREFRESH";
// Posted after a registration: the left menu refreshes its user card, the hall its task state.
inline constexpr char kRegisterRefresh[] = "REGISTERREFRESH";
inline constexpr char kRefreshAllTaskStateFromRegisterVC[] = "kRefreshALLTaskStateFromRegisterVC";
// Posted by the guest bar; the hall opens the login, the QQ login or a WeChat login.
inline constexpr char kGoLogin[] = "GOLOGIN";
inline constexpr char kGoQQLogin[] = "GOQQLOGIN";
inline constexpr char kGoWeChatLogin[] = "GOWECHATLOGIN";
// Observed by the login screen; nothing posts it.
inline constexpr char kChangeBg[] = "CHANGEBG";

}  // namespace AccountNotifications
