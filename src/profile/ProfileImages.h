#pragma once

#include <QString>

// Where the profile's pictures live on the service's image host: badges by id (small for
// headers, big for the pop-up) and cars by their car number.
namespace ProfileImages {

// The static host of pictures (ServerConfig::staticHost), shared with the room and the gifts.
QString imageHost();
// The header badge folder, chosen by the application frame's width (png_5s up to 320 points).
QString headerBadgeBase(int frameWidth);
// The pop-up's big badge folder: png_5s_big on a frame exactly 320 points wide.
QString bigBadgeBase(int frameWidth);
// A header badge's picture: the base followed by the id and ".png".
QString headerBadgeUrl(const QString& base, const QString& badgeId);
// A car's picture by its car number.
QString carImageUrl(const QString& carSn);

}  // namespace ProfileImages
