#pragma once

// Notifications the application core posts or observes.
namespace CoreNotifications {

// Posted when the user's zone changes; the paged-list screens mark themselves for a reload from
// the first page when they next appear (the left menu does the same).
inline constexpr const char* kZoneChanged = "HixZoneChangedNotification";

}  // namespace CoreNotifications
