#pragma once

// The notifications the profile screens post (object nil unless said).
namespace ProfileNotifications {
// After a successful follow: the live room marks its host as followed.
inline constexpr char kRefreshAttentionAnchor[] = "REFRESHATTENTIONANCHOR";
}  // namespace ProfileNotifications
