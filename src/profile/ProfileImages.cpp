#include "profile/ProfileImages.h"

#include "core/api/ServerConfig.h"

namespace ProfileImages {

QString imageHost() {
  const QString base = ServerConfig::serviceBase();
  return base.isEmpty() ? QStringLiteral("http://static.kavuno.com") : base;
}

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
