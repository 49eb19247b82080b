#include "core/widgets/ImageLevelUtil.h"

#include "platform/ImageLoader.h"

namespace {

// Levels 0 to 8 show as "01" to "09"; the others as level + 1 in plain decimal (level -1 is
// "0"). Computed in 64 bits so that the largest level does not wrap.
QString hostOrRichIndex(qint32 level) {
  const qint64 m = qint64(level) + 1;
  if (level >= 0 && m <= 9) return QStringLiteral("0%1").arg(m);
  return QString::number(m);
}

QString vipIndex(qint32 level) {
  if (level >= 1 && level <= 9) return QStringLiteral("0%1").arg(level);
  if (level >= 10) return QString::number(level);
  return QStringLiteral("00");
}

}  // namespace

QString ImageLevelUtil::hostLevelImageName(qint32 level) {
  return QStringLiteral("CommonNavigationBar.bundle/a_hostlevel_%1").arg(hostOrRichIndex(level));
}

QString ImageLevelUtil::richLevelImageName(qint32 level) {
  return QStringLiteral("CommonNavigationBar.bundle/a_richlevel_%1").arg(hostOrRichIndex(level));
}

QString ImageLevelUtil::vipLevelImageName(qint32 level) {
  return QStringLiteral("CommonNavigationBar.bundle/a_viplevel_%1").arg(vipIndex(level));
}

// The badges cover a range of levels; a level outside it has no picture, which is no fault.
QImage ImageLevelUtil::getHostLevelImage(qint32 level) {
  return platform::imageNamedIfPresent(hostLevelImageName(level));
}
QImage ImageLevelUtil::getRichLevelImage(qint32 level) {
  return platform::imageNamedIfPresent(richLevelImageName(level));
}
QImage ImageLevelUtil::getVipLevelImage(qint32 level) {
  return platform::imageNamedIfPresent(vipLevelImageName(level));
}
QImage ImageLevelUtil::getHostLevelGrayImage(qint32 level) { return getHostLevelImage(level); }
QImage ImageLevelUtil::getRichLevelGrayImage(qint32 level) { return getRichLevelImage(level); }
