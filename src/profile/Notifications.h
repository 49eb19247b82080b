#pragma once

// The notifications the profile screens post and observe (object nil unless said).
namespace ProfileNotifications {
// After a successful follow: the live room marks its host as followed.
inline constexpr char kRefreshAttentionAnchor[] = "REFRESHATTENTIONANCHOR";
// After a successful avatar upload: the left menu shows the stored picture.
inline constexpr char kRefreshHeaderImage[] = "刷新头像";
// After a nickname change: the left menu shows the record's new nickname.
inline constexpr char kRefreshNickName[] = "刷新昵称";
// Observed: the phone binding screen's success, with the bound number as the object.
inline constexpr char kHaveBindedPhoneNumber[] = "NotificationHaveBindedPhoneNumber";
}  // namespace ProfileNotifications
