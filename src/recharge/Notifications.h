#pragma once

// Notifications the recharge subsystem posts.
namespace RechargeNotifications {

// A recharge went through (the left menu and the room ask for the balance again).
inline constexpr const char* kRecharged = "充值";

}  // namespace RechargeNotifications
