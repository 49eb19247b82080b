#pragma once

#include <QImage>
#include <QString>

// Level badges: a host, wealth or VIP level turned into its image in
// "CommonNavigationBar.bundle". Each getter gives a null image when there is no badge of that
// name. The "gray" getters give exactly the coloured image.
struct ImageLevelUtil {
  static QImage getHostLevelImage(qint32 level);
  static QImage getRichLevelImage(qint32 level);
  static QImage getVipLevelImage(qint32 level);
  static QImage getHostLevelGrayImage(qint32 level);
  static QImage getRichLevelGrayImage(qint32 level);

  // The image names behind the getters.
  static QString hostLevelImageName(qint32 level);
  static QString richLevelImageName(qint32 level);
  static QString vipLevelImageName(qint32 level);
};
