#pragma once

#include <QString>

// Where the gifts subsystem finds its pictures: the static image host and its folders.
namespace GiftConfig {

inline constexpr const char* kGiftFolder = "/hix/images/gift_show_mobile/png/";
inline constexpr const char* kCarFolder = "/hix/images/car_show_mobile/png/";
inline constexpr const char* kBadgeFolder = "/hix/images/badge_show_mobile/png/";

// The static host (ServerConfig::staticHost) followed by the folder path.
QString giftFolderUrl();
QString carFolderUrl();
QString badgeFolderUrl();

// The two web-site host names of the "computer version only" messages.
QString firstWebSiteHost();
QString secondWebSiteHost();

}  // namespace GiftConfig
