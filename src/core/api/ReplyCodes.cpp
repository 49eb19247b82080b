#include "core/api/ReplyCodes.h"

#include "core/model/HixHelper.h"
#include "platform/Value.h"

namespace ReplyCodes {

int replyCode(const QVariant& reply) {
  if (!Value::isDictionary(reply)) return -1;
  const QVariantMap map = reply.toMap();
  if (!map.contains("code")) return -1;
  return HixHelper::intForKey(map, "code");
}

Kind classify(int code) {
  switch (code) {
    case kOk:
      return Kind::Ok;
    case kNotLoggedIn:
    case kNotLoggedInOld:
      return Kind::NotLoggedIn;
    case kSessionExpired:
      return Kind::SessionExpired;
    case kLowBalance:
    case kLowBalanceOld:
      return Kind::LowBalance;
    default:
      return Kind::Other;
  }
}

}  // namespace ReplyCodes
