/*
 * Gives ServerConfig's service base, or a fixed address when that base is empty.
 */
#include "room/RoomConfig.h"

#include "core/api/ServerConfig.h"

namespace RoomConfig {

QString webSiteAddress() {
  const QString base = ServerConfig::serviceBase();
  return base.isEmpty() ? QStringLiteral("http://www.kavuno.com") : base;
}

}  // namespace RoomConfig
