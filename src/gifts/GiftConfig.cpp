#include "gifts/GiftConfig.h"

#include "core/api/ServerConfig.h"

namespace GiftConfig {

QString giftFolderUrl() { return ServerConfig::staticHost() + kGiftFolder; }
QString carFolderUrl() { return ServerConfig::staticHost() + kCarFolder; }
QString badgeFolderUrl() { return ServerConfig::staticHost() + kBadgeFolder; }

QString firstWebSiteHost() { return QStringLiteral("www.kavuno.com"); }
QString secondWebSiteHost() { return QStringLiteral("kavuno.com"); }

}  // namespace GiftConfig
