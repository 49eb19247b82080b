/*
 * Provides typed reads from decoded JSON that return a fallback instead of failing, plus
 * percent-encoding and decoding. urlEncode works on the UTF-8 bytes of the text. urlDecode
 * rebuilds the bytes and then decodes them once as strict UTF-8, so a character escaped as several
 * %XX pairs comes back as one character.
 */
#include "core/model/HixHelper.h"

#include <QDebug>
#include <QStringDecoder>

#include "platform/Value.h"
#include "platform/ValueNumber.h"

namespace HixHelper {

QString stringForKey(const QVariantMap& dict, const QString& key) {
  const QVariant v = dict.value(key);
  return Value::isString(v) ? v.toString() : QString("");
}

QVariant numberForKey(const QVariantMap& dict, const QString& key) {
  const QVariant v = dict.value(key);
  return Value::isNumber(v) ? v : QVariant();
}

qint32 intForKey(const QVariantMap& dict, const QString& key) {
  if (const std::optional<qint32> n = Value::int32(dict.value(key))) return *n;
  qWarning().noquote() << "object can not represent as int.";
  return -1;
}

QVariant safeObjectAtIndex(const QVariantList& array, quint64 index) {
  // The count is widened to 64 bits, so any unsigned index, however large, is compared without
  // wrapping.
  if (index < quint64(array.size())) return array.at(qsizetype(index));
  return {};
}

void safeAppendString(QString& receiver, const std::optional<QString>& text) {
  if (!text) {
    qWarning().noquote() << "safeAppendingString: Are you kidding me? string is nil.";
    return;
  }
  receiver += *text;
}

namespace {

bool keptInUrl(uchar c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // Unreserved marks and reserved characters of RFC 2396.
  static const char kKept[] = "-_.!~*'();/?:@&=+$,";
  for (const char* p = kKept; *p; ++p)
    if (c == uchar(*p)) return true;
  return false;
}

int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<QString> urlEncode(const QString& text) {
  if (text.isEmpty()) {
    qWarning().noquote() << "urlEncode:msg is nil.";
    return std::nullopt;
  }
  static const char kHex[] = "0123456789ABCDEF";
  QString out;
  // Each UTF-8 byte is judged on its own: é is the two bytes C3 A9 and so becomes "%C3%A9".
  for (const char ch : text.toUtf8()) {
    const uchar c = uchar(ch);
    if (keptInUrl(c)) {
      out += QChar(c);
    } else {
      out += '%';
      out += QChar(kHex[c >> 4]);
      out += QChar(kHex[c & 15]);
    }
  }
  return out;
}

std::optional<QString> urlDecode(const QString& text) {
  if (text.isEmpty()) {
    qWarning().noquote() << "urlDecode:msg is nil.";
    return std::nullopt;
  }
  QByteArray bytes;
  bytes.reserve(text.size());
  int run = 0;  // start of the text not yet copied
  // The loop stops where fewer than two characters follow, so a trailing "%4" or "%" is copied as
  // it stands.
  for (int i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const int hi = hexDigit(text[i + 1]);
    const int lo = hexDigit(text[i + 2]);
    // A "%" that is not followed by two hexadecimal digits stays literal, so "%zz" is kept.
    if (hi < 0 || lo < 0) continue;
    bytes += text.mid(run, i - run).toUtf8();
    bytes += char(hi * 16 + lo);
    i += 2;
    // run moves past the second digit, so the next copy starts after the escape.
    run = i + 1;
  }
  bytes += text.mid(run).toUtf8();
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder.decode(bytes);
  // A lone escaped byte such as "%FF" is not UTF-8, so the whole text gives nothing.
  if (decoder.hasError()) return std::nullopt;
  return decoded;
}

}  // namespace HixHelper
