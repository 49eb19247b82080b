#pragma once

// Names of the notifications the live room posts or observes.
namespace RoomNotifications {
inline constexpr char kChatRoomRemoteNotification[] = "ChatRoomRemoteNotification";
inline constexpr char kNotificationLongPressChangeBeanAmount[] =
    "NotificationLongPressChangeBeanAmount";
inline constexpr char kShowRanking[] = "SHOWRANKING";
inline constexpr char kSwitchPublicChat[] = "SWITCHPUBLICCHAT";
inline constexpr char kHiddenGag[] = "HIDDENGAG";
inline constexpr char kShowGag[] = "SHOWGAG";
inline constexpr char kHideShakeFloatView[] = "HIDESHAKEFLOATVIEW";
inline constexpr char kRefreshRedDot[] = "REFRESHREDDOT";
inline constexpr char kRefreshAttentionAnchor[] = "REFRESHATTENTIONANCHOR";
inline constexpr char kHideSecondPages[] = "HIDESECONDPAGES";
inline constexpr char kSaveMallVersion[] = "SAVEMALLVERSION";
inline constexpr char kChangeAttention[] = "CHANGEATTENTION";
// Posted after a fly screen was bought: the gift panel reloads its store.
inline constexpr char kNotificationInventory[] = "NotificationInventory";
// The application's life-cycle notifications (posted by the application delegate).
inline constexpr char kApplicationDidEnterBackground[] =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr char kApplicationWillEnterForeground[] =
    "UIApplicationWillEnterForegroundNotification";
}  // namespace RoomNotifications
