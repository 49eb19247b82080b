#include "platform/ValueText.h"

#include "platform/Value.h"

namespace Value {

QString text(const QVariant& v) {
  if (isString(v)) return v.toString();
  if (isNumber(v)) return describe(v);
  return QString();
}

}  // namespace Value
