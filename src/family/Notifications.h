#pragma once

#include <QString>

// What the family screens post and observe.
namespace FamilyNotifications {

// Posted by the family shop after a badge purchase (object "1"); the family home asks for the
// viewer's family state again.
inline const QString kNotificationBuyBadge = QStringLiteral("NotificationBuyBadge");
// Posted by the exit bar's button; the family details screen shows its leave confirmation.
inline const QString kPopExitAlertView = QStringLiteral("POPEXITALERTVIEW");

}  // namespace FamilyNotifications
