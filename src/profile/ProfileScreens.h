#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class ViewController;
}

// The profile screens by their interface names, and how the profile screens make one another.
namespace ProfileScreens {

// Registers every profile screen with the screen factory.
void registerAll();

// The viewer's own follow list (listType 1) or fans list (0), with its total.
platform::ViewController* ownList(int listType, qint64 total);
// Another user's follow list (1) or fans list (0).
platform::ViewController* userList(qint64 targetId, int listType, qint64 total);
// Profile editing, filled with the own profile's avatar, nickname, phone and sex.
platform::ViewController* changePersonInfo(const QVariant& avatarUrl, const QVariant& nickName,
                                           const QVariant& mobileNo,
                                           const std::optional<QString>& sex);

}  // namespace ProfileScreens
