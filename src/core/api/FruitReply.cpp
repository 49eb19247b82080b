/*
 * Turns a fruit-server reply into a value by stripping trailing semicolons and at most one
 * wrapping layer before parsing.
 */
#include "core/api/FruitReply.h"

#include <QString>

#include "platform/Value.h"

namespace FruitReply {

std::optional<QVariant> unwrap(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes).trimmed();
  while (text.endsWith(';')) text = text.left(text.size() - 1).trimmed();
  if (text.isEmpty()) return std::nullopt;
  static const QString kCallback = QStringLiteral("mobile(");
  if (text.startsWith(kCallback) && text.endsWith(')')) {
    // For example, mobile({"a":1}); loses its ";" in the loop above, then the seven-character
    // prefix and the closing parenthesis here, leaving {"a":1}.
    text = text.mid(kCallback.size(), text.size() - kCallback.size() - 1);
  } else if (text.startsWith('(') && text.endsWith(')')) {
    text = text.mid(1, text.size() - 2);
  }
  bool ok = false;
  const QVariant value = Value::fromJson(text.trimmed().toUtf8(), &ok);
  // An invalid QVariant, not nullopt, so callers can tell unparsable text from a blank reply.
  if (!ok) return QVariant();
  return value;
}

}  // namespace FruitReply
