#pragma once

// What the fruit room observes while it is on screen.
namespace FruitNotifications {

// A push that arrives while the fruit room is open (posted by the shell).
inline constexpr const char* kFruitRoomRemoteNotificationThird = "FruitRoomRemoteNotificationThird";

// Opens the exchange panel (the chat bar's gift button, the audience list's header).
inline constexpr const char* kOpenExchange = "OPENEXCHANGE";

// A card is about to open from the public pane or the audience list: it comes without the
// gift button.
inline constexpr const char* kSendPersonalGift = "SENDPERSONALGIFT";

}  // namespace FruitNotifications
