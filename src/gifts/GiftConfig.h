#pragma once

#include <QString>

// Where the gifts subsystem finds its pictures: the static image host and its folders.
namespace GiftConfig {

inline constexpr const char* kGiftFolder = "/hix/images/gift_show_mobile/png/";
inline constexpr const char* kCarFolder = "/hix/images/car_show_mobile/png/";
inline constexpr const char* kBadgeFolder = "/hix/images/badge_show_mobile/png/";

// The static image host's base (plain HTTP, no trailing slash). With the service override in
// force (the stand-in) it is the override's "/static" folder.
QString staticImageHost();
// The host's base followed by the folder path.
QString giftFolderUrl();
QString carFolderUrl();
QString badgeFolderUrl();

// The two web-site host names of the "computer version only" messages.
QString firstWebSiteHost();
QString secondWebSiteHost();

}  // namespace GiftConfig
