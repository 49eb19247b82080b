#pragma once

// Names of the notifications the rankings post or observe.
namespace RankingNotifications {
// Posted by the gift-star lists and star pages (they are not on a navigation stack); the
// gift-star screen opens the profile. userInfo: "userID" (number), "userInfo" (the title).
inline constexpr char kObserveNextController[] = "observeNextController";
}  // namespace RankingNotifications
