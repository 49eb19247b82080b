#pragma once

#include <QString>

// Addresses of the service that the room shows or fetches from. Compiled in; the service
// override of ServerConfig (the local stand-in) replaces them.
namespace RoomConfig {
// The product's web site, shown in the welcome line and the chat signature.
QString webSiteAddress();
}  // namespace RoomConfig
