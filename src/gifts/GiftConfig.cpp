#include "gifts/GiftConfig.h"

#include "core/api/ServerConfig.h"

namespace GiftConfig {

QString staticImageHost() {
  const QString base = ServerConfig::serviceBase();
  return base.isEmpty() ? QStringLiteral("http://img.kavuno.com") : base + "/static";
}

QString giftFolderUrl() { return staticImageHost() + kGiftFolder; }
QString carFolderUrl() { return staticImageHost() + kCarFolder; }
QString badgeFolderUrl() { return staticImageHost() + kBadgeFolder; }

QString firstWebSiteHost() { return QStringLiteral("www.kavuno.com"); }
QString secondWebSiteHost() { return QStringLiteral("kavuno.com"); }

}  // namespace GiftConfig
