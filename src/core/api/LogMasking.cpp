#include "core/api/LogMasking.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <cstdio>

namespace LogMasking {

namespace {

// A secret key as a whole word (optionally quoted, the quote perhaps escaped), its separator,
// and its value: an escaped quoted text, a quoted text, or a bare run up to the next separator.
const QRegularExpression& secretPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re((?<![A-Za-z0-9_])(\\?"|))re"
                     R"re((?:sid|session_?id|[A-Za-z_]*(?:token|passw(?:or)?d|pwd)))re"
                     R"re(\1\s*[:=]\s*)re"
                     R"re((\\"(?:(?!\\").)+\\"|"(?:[^"\\]|\\.)+"|[^\s,;&}\])"'#<>]+))re"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// Lines without any of these cannot hold a secret key: most lines skip the pattern.
bool mayHoldSecret(const QString& line) {
  for (const char* word : {"sid", "session", "token", "pwd", "passw"})
    if (line.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  return false;
}

QString maskedValue(const QString& value) {
  if (value.startsWith(QLatin1String("\\\""))) return QStringLiteral("\\\"***\\\"");
  if (value.startsWith(QLatin1Char('"'))) return QStringLiteral("\"***\"");
  return QStringLiteral("***");
}

QtMessageHandler previousHandler = nullptr;
bool installed = false;

void maskingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QString line = masked(message);
  if (previousHandler) {
    previousHandler(type, context, line);
    return;
  }
  std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, line)));
  std::fflush(stderr);
}

}  // namespace

QString masked(const QString& line) {
  if (!mayHoldSecret(line)) return line;
  QString out;
  qsizetype from = 0;
  QRegularExpressionMatchIterator it = secretPattern().globalMatch(line);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(line).mid(from, m.capturedStart(2) - from);
    out += maskedValue(m.captured(2));
    from = m.capturedEnd(2);
  }
  if (from == 0) return line;
  out += QStringView(line).mid(from);
  return out;
}

void install() {
  if (installed) return;
  installed = true;
  previousHandler = qInstallMessageHandler(maskingHandler);
}

}  // namespace LogMasking
