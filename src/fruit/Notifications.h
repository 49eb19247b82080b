#pragma once

// What the fruit room observes while it is on screen.
namespace FruitNotifications {

// A push that arrives while the fruit room is open (posted by the shell).
inline constexpr const char* kFruitRoomRemoteNotificationThird = "FruitRoomRemoteNotificationThird";

// Opens the exchange panel (the chat bar's gift button, the audience list's header).
inline constexpr const char* kOpenExchange = "OPENEXCHANGE";

}  // namespace FruitNotifications
