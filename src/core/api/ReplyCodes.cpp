
#include "platform/Value.h"
#include "core/api/ReplyCodes.h"
#include "platform/ValueNumber.h"

namespace ReplyCodes {

int replyCode(const QVariant& reply) {
  if (!Value::isDictionary(reply)) return -1;
  const QVariantMap map = reply.toMap();
  return Value::int32(map.value("code")).value_or(-1);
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
