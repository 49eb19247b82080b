#pragma once

// Notifications the gifts subsystem posts or observes.
namespace GiftNotifications {

// Posted by the room after a fly-screen purchase; the panel asks for the store again.
inline constexpr const char* kInventory = "NotificationInventory";
// Posted by the free-gift button once a free gift was produced; the panel asks for the count.
inline constexpr const char* kFreeGiftChangeAmount = "NotificationFreeGiftChangeAmount";
// Posted by the panel after a send of the free gift (or a combo send); every panel refreshes.
inline constexpr const char* kUpdateFreeGift = "NotificationUpdateFreeGift";
// Posted by the panel after every accepted send: object the gift, user info "selectGiftNum".
inline constexpr const char* kHaveSendGift = "NotificationHaveSendGift";
// Posted by the panel after an accepted send of a combo hold: object the new balance as text.
inline constexpr const char* kLongPressChangeBeanAmount = "NotificationLongPressChangeBeanAmount";

}  // namespace GiftNotifications
