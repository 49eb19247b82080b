#include "profile/ProfileImages.h"

#include "core/api/ServerConfig.h"

namespace ProfileImages {

// The same host as the room's and the gift panel's pictures of these folders, so a badge or a
// car looks the same wherever it shows.
QString imageHost() { return ServerConfig::staticHost(); }

QString headerBadgeBase(int frameWidth) {
  return imageHost() + (frameWidth <= 320 ? QStringLiteral("/hix/images/badge_show_mobile/png_5s/")
                                          : QStringLiteral("/hix/images/badge_show_mobile/png/"));
}

QString bigBadgeBase(int frameWidth) {
  return imageHost() + (frameWidth == 320
                            ? QStringLiteral("/hix/images/badge_show_mobile/png_5s_big/")
                            : QStringLiteral("/hix/images/badge_show_mobile/png_big/"));
}

QString headerBadgeUrl(const QString& base, const QString& badgeId) {
  return base + badgeId + QStringLiteral(".png");
}

QString carImageUrl(const QString& carSn) {
  return imageHost() + QStringLiteral("/hix/images/car_show_mobile/png/") + carSn +
         QStringLiteral(".png");
}

}  // namespace ProfileImages
