#pragma once

// The notifications the hall posts or observes (object nil).
namespace HallNotifications {

// Posted by the hall every 200 s; each tab reloads its first page while on screen.
inline constexpr char kRefreshAnchorRanking[] = "REFRESHANCHORANKING";
// Posted by the login and registration screens when the server zone changed.
inline constexpr char kHixZoneChanged[] = "HixZoneChangedNotification";
// Posted by the login screens after a login and by a follow change in a room.
inline constexpr char kChangeAttention[] = "CHANGEATTENTION";
// Posted by the followed tab after a login from its placeholder; the left menu listens.
inline constexpr char kRefreshServer[] = "REFRESHSERVER";
// The push that launched the application (object: its payload).
inline constexpr char kRemoteNotificationFirst[] = "RemoteNotificationFirst";
inline constexpr char kRemoteNotificationGetDeviceToken[] = "RemoteNotificationGetDeviceToken";
inline constexpr char kRefreshAllTaskStateFromRegisterVC[] = "kRefreshALLTaskStateFromRegisterVC";
inline constexpr char kLoginRefreshDailyTaskState[] = "loginRefreshDailyTaskState";
// Posted after the daily login reward was claimed: the left menu refreshes the balance.
inline constexpr char kRecharged[] = "充值";
// The guest bar's login buttons.
inline constexpr char kGoLogin[] = "GOLOGIN";
inline constexpr char kGoQQLogin[] = "GOQQLOGIN";
inline constexpr char kGoWeChatLogin[] = "GOWECHATLOGIN";
// Logout in settings: the guest bar shows again.
inline constexpr char kShowRegisterBottom[] = "SHOWREGISTERBOTTOM";
// A login or registration succeeded: the guest bar hides.
inline constexpr char kInitLiveHall[] = "INITLIVEHALL";
// The automatic login at start-up succeeded: a tab refused as not signed in asks again.
inline constexpr char kAutomaticLoginRefresh[] = "AUTOMATICLOGINREFRESH";

}  // namespace HallNotifications
