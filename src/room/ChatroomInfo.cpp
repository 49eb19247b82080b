/*
 * Keeps the one room record: it is created under a lock, hooked into RoomStateAccess, cleared on
 * leaving and filled from the entry reply. sharedInstance checks the slot under the lock and
 * otherwise calls alloc, which checks again under the same lock, so two racing callers end up with
 * one record. The caller that loses inside alloc gets nullptr back and then reads the slot. The
 * access point is installed only after the lock is released, and clearData and applyEntryData both
 * write the same fields that RoomStateAccess reads through roomId.
 */
#include "room/ChatroomInfo.h"

#include <mutex>

#include "core/model/HixHelper.h"
#include "core/model/RoomStateAccess.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "room/RoomValues.h"

namespace {

std::mutex& creationLock() {
  static std::mutex m;
  return m;
}
ChatroomInfo*& instanceSlot() {
  static ChatroomInfo* instance = nullptr;
  return instance;
}

// The reading rules of the entry reply.
qint64 integer(const QVariantMap& d, const QString& key) { return HixHelper::intForKey(d, key); }
bool flag(const QVariantMap& d, const QString& key) { return integer(d, key) != 0; }
QString string(const QVariantMap& d, const QString& key) { return HixHelper::stringForKey(d, key); }
QVariant object(const QVariantMap& d, const QString& key) { return d.value(key); }

}  // namespace

ChatroomInfo::ChatroomInfo() = default;

// A second call always returns nullptr, even from the thread that made the record; sharedInstance
// is the way to reach an existing one.
ChatroomInfo* ChatroomInfo::alloc() {
  ChatroomInfo* made = nullptr;
  {
    std::lock_guard<std::mutex> guard(creationLock());
    if (instanceSlot()) return nullptr;
    made = new ChatroomInfo;
    instanceSlot() = made;
  }
  installRoomStateAccess();
  return made;
}

// Both lambdas hold the raw record pointer. An empty id is not lost on the way through: a null
// roomId reads back as an invalid QVariant, and an invalid or Value-null id is stored as a null
// QString.
void ChatroomInfo::installRoomStateAccess() {
  ChatroomInfo* info = instanceSlot();
  if (!info) return;
  // A room id set through the access point before the record took over is not lost.
  const QVariant kept = RoomStateAccess::roomId();
  if (kept.isValid()) info->roomId = kept.toString();
  RoomStateAccess::install(
      [info]() { return info->roomId.isNull() ? QVariant() : QVariant(info->roomId); },
      [info](const QVariant& id) {
        info->roomId = id.isValid() && !Value::isNull(id) ? id.toString() : QString();
      });
}

// If another caller creates the record between the two locked sections, alloc returns nullptr and
// the slot filled by that caller is returned instead.
ChatroomInfo* ChatroomInfo::sharedInstance() {
  {
    std::lock_guard<std::mutex> guard(creationLock());
    if (instanceSlot()) return instanceSlot();
  }
  ChatroomInfo* made = alloc();
  return made ? made : instanceSlot();
}

// The two kept values are saved first because the lines below would otherwise have nothing to
// restore them from.
void ChatroomInfo::clearData() {
  const bool keepShutup = isShutup;
  const qint64 keepFollow = isFollow;
  zNickName = QString();
  uid = 0;
  isAthentication = false;
  amount = QVariant();
  zLevel = jLevel = level = hostId = jRichLevel = richLevel = 0;
  hide = false;
  streamNames = QString();
  micUserInfo = jNickName = pubNotice = jIsAuthentication = seal = props = vip = userMsg =
      QVariant();
  pubUrl = role = nickName = red5Url = red5UrlRtmpt = messageFmsUrl = roomId = fmsUrl = privNotice =
      userBadgeIds = enterMsg = userSecretKey = QString();
  isAdmin = isRowMike = needChangeChatroom = isLauchFruitVC = isInChatroom = hasLogin = false;
  juId = roomType = 0;
  isShutup = keepShutup;
  isFollow = keepFollow;
}

void ChatroomInfo::applyEntryData(const QVariantMap& d) {
  zNickName = string(d, "zNickName");
  // Ids keep 64 bits.
  uid = RoomValues::int64ForKey(d, "uid");
  isAthentication = flag(d, "isAthentication");
  amount = object(d, "amount");
  zLevel = quint64(integer(d, "zLevel"));
  jLevel = quint64(integer(d, "jLevel"));
  hide = flag(d, "hide");
  streamNames = string(d, "streamNames");
  micUserInfo = object(d, "micUserInfo");
  jNickName = object(d, "jNickName");
  pubUrl = string(d, "pubUrl");
  level = quint64(integer(d, "level"));
  hostId = quint64(RoomValues::int64ForKey(d, "hostId"));
  pubNotice = object(d, "pubNotice");
  jRichLevel = quint64(integer(d, "jRichLevel"));
  isAdmin = flag(d, "isAdmin");
  juId = RoomValues::int64ForKey(d, "juId");
  role = string(d, "role");
  jIsAuthentication = object(d, "jIsAuthentication");
  nickName = string(d, "nickName");
  roomType = integer(d, "roomType");
  red5Url = string(d, "red5Url");
  red5UrlRtmpt = string(d, "red5UrlRtmpt");
  messageFmsUrl = string(d, "messageFmsUrl");
  isRowMike = flag(d, "isRowMike");
  roomId = string(d, "roomId");
  fmsUrl = string(d, "fmsUrl");
  seal = object(d, "seal");
  privNotice = string(d, "privNotice");
  // A missing wealth level gates nothing: it reads as 0, not as the largest value.
  const qint64 rich = integer(d, "richLevel");
  richLevel = rich < 0 ? 0 : quint64(rich);
  userMsg = object(d, "userMsg");
  // The badge ids and the enter message come from inside userMsg; a userMsg that is not a
  // dictionary gives an empty map to read from.
  const QVariantMap msg = userMsg.toMap();
  userBadgeIds = string(msg, "userBadgeIds");
  enterMsg = string(msg, "msg");
  props = object(d, "props");
  vip = object(d, "vip");
  isFollow = integer(d, "isFollow");
}

int ChatroomInfo::vipLevel() const {
  // A negative or non-integer vip reads as 0.
  return qMax(0, Value::int32(vip).value_or(0));
}
