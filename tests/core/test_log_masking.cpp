// The log keeps its words but not the secrets in requests, replies and the login record: the
// session id, passwords and tokens, in JSON, the record's printed form, form bodies and addresses.
#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "core/api/LogMasking.h"

namespace {

struct Case {
  const char* what;
  const char* line;
  const char* masked;
};

TEST(LogMasking, SecretValuesMaskedEverythingElseKept) {
  const QList<Case> cases = {
      {"login reply as JSON",
       R"(==> login reply {"code":200,"uid":10001,"sessionId":"S-4f2a9","nickName":"小鱼儿"})",
       R"(==> login reply {"code":200,"uid":10001,"sessionId":"***","nickName":"小鱼儿"})"},
      {"JSON with spaces, escaped quotes in the value",
       R"({ "password" : "a\"b c", "email": "viewer01" })",
       R"({ "password" : "***", "email": "viewer01" })"},
      {"a number and any letter case", R"({"SID": 73312, "Token":"x"})",
       R"({"SID": ***, "Token":"***"})"},
      {"keys ending in token or pwd", R"({"access_token":"at-1","oldpwd":"o","newpwd":"n","deviceToken":"d"})",
       R"({"access_token":"***","oldpwd":"***","newpwd":"***","deviceToken":"***"})"},
      {"the record's printed form",
       "setUserInfoWithDict = {\n    email = viewer01;\n    password = \"pass word\";\n    sessionId = "
       "S-1;\n    uid = 10001;\n}",
       "setUserInfoWithDict = {\n    email = viewer01;\n    password = \"***\";\n    sessionId = "
       "***;\n    uid = 10001;\n}"},
      {"JSON inside a printed text", R"(body = "{\"sessionId\":\"S-2\",\"uid\":1}";)",
       R"(body = "{\"sessionId\":\"***\",\"uid\":1}";)"},
      {"a form body", "pwd=secret&user=viewer01&session_id=S-3",
       "pwd=***&user=viewer01&session_id=***"},
      {"an address's query", "GET http://127.0.0.1:8/app/upload/avatar?uid=10001&time=T&sessionId=S%2D4#top",
       "GET http://127.0.0.1:8/app/upload/avatar?uid=10001&time=T&sessionId=***#top"},
      {"an empty value stays", R"(password=&uid=1 {"token":""})", R"(password=&uid=1 {"token":""})"},
      {"words that only look alike",
       "the password was refused; inside=3 tokens=2 sids: none, considerate",
       "the password was refused; inside=3 tokens=2 sids: none, considerate"},
      {"no secret at all", "==> hall page 2 of tab 1", "==> hall page 2 of tab 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LogMasking::masked(QString::fromUtf8(c.line)), QString::fromUtf8(c.masked));
  }
}

QStringList& captured() {
  static QStringList lines;
  return lines;
}

// What the program's log gets: every message, masked, reaches the handler that was in place.
TEST(LogMasking, InstalledTheLogWritesMaskedLines) {
  const QtMessageHandler original = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& line) { captured().append(line); });
  LogMasking::install();
  LogMasking::install();  // once is enough: no line goes through twice
  qInfo().noquote() << R"(==> login reply {"sessionId":"S-5","uid":1})";
  qWarning() << "password=x";
  qInstallMessageHandler(original);
  EXPECT_EQ(captured(), QStringList({R"(==> login reply {"sessionId":"***","uid":1})",
                                     "password=***"}));
}

}  // namespace
