#pragma once

#include <QVariant>
#include <functional>

// The room id of the room state, as the request builders read and write it. The live room
// installs accessors to its room state; until then the id is kept here.
namespace RoomStateAccess {

QVariant roomId();  // absent while no room id is set
void setRoomId(const QVariant& roomId);
void install(std::function<QVariant()> getter, std::function<void(const QVariant&)> setter);
void uninstall();  // back to the id kept here (tests)

}  // namespace RoomStateAccess
