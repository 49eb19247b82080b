/*
 * Sends room id reads and writes to installed accessors, and falls back to a value kept in one
 * function-local static.
 */
#include "core/model/RoomStateAccess.h"

namespace RoomStateAccess {

namespace {
struct Access {
  QVariant kept;
  std::function<QVariant()> getter;
  std::function<void(const QVariant&)> setter;
};
Access& access() {
  static Access a;
  return a;
}
}  // namespace

// Reads and writes are chosen separately. With a getter installed but no setter, writes go to the
// kept value, which the getter hides.
QVariant roomId() { return access().getter ? access().getter() : access().kept; }

void setRoomId(const QVariant& id) {
  if (access().setter)
    access().setter(id);
  else
    access().kept = id;
}

void install(std::function<QVariant()> getter, std::function<void(const QVariant&)> setter) {
  access().getter = std::move(getter);
  access().setter = std::move(setter);
}

void uninstall() {
  access().getter = nullptr;
  access().setter = nullptr;
  access().kept = QVariant();
}

}  // namespace RoomStateAccess
