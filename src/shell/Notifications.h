#pragma once

// Notifications the shell (application delegate, drawer root, left menu, reminder poll, push web
// page) posts or observes.
namespace ShellNotifications {

// ---- pushes, posted by the application delegate with the payload as object ----
// A push that launched the application, handed to the hall once launch has returned.
inline constexpr const char* kRemoteNotificationFirst = "RemoteNotificationFirst";
// A push that arrived while the application was active: the open live room switches to it...
inline constexpr const char* kChatRoomRemoteNotification = "ChatRoomRemoteNotification";
// ...and right after it, the open fruit room does.
inline constexpr const char* kFruitRoomRemoteNotificationThird = "FruitRoomRemoteNotificationThird";
// A push the user opened while the application was inactive or in the background: the drawer
// root and an open push web page route it.
inline constexpr const char* kRemoteNotificationFromBackground = "RemoteNotificationFromBackground";

// ---- the application's life cycle, posted by the application delegate ----
// Object: the application delegate. The reminder poll follows both.
inline constexpr const char* kApplicationDidEnterBackground =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForeground =
    "UIApplicationWillEnterForegroundNotification";

// ---- the user's card, observed by the left menu ----
// A recharge succeeded (posted by the application delegate after a payment, and by others) or
// a daily-task reward was claimed: the menu asks for the balance again.
inline constexpr const char* kRecharged = "充值";
// The avatar was uploaded.
inline constexpr const char* kRefreshHeaderImage = "刷新头像";
// The nickname was changed.
inline constexpr const char* kRefreshNickName = "刷新昵称";
// A registration succeeded.
inline constexpr const char* kRegisterRefresh = "REGISTERREFRESH";
// The followed-hosts tab returned to its signed-in state.
inline constexpr const char* kRefreshServer = "REFRESHSERVER";
// The automatic login at start succeeded.
inline constexpr const char* kAutomaticLoginRefresh = "AUTOMATICLOGINREFRESH";
// The login screen was left without logging in after a session expiry.
inline constexpr const char* kRecover = "恢复";

}  // namespace ShellNotifications
