#include <gtest/gtest.h>

#include "core/model/HixHelper.h"
#include "platform/Value.h"
#include "room/NewSeedData.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(SeedFormat, ReadingRulesAndDefaults) {
  const auto empty = SeedFormat::parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->code, -1);
  EXPECT_EQ(empty->type, -1);
  EXPECT_EQ(empty->fi, -1);
  EXPECT_EQ(empty->ti, -1);
  EXPECT_EQ(empty->lianSongTime, -1);
  EXPECT_FALSE(empty->msg.has_value());  // no "msg": no text at all
  EXPECT_EQ(empty->fn, "");
  EXPECT_EQ(empty->roomId, "");

  const auto s = SeedFormat::parse(
      R"({"type":"2","act":null,"code":[1],"msg":"%E4%BD%A0%E5%A5%BD+%2B","fi":"4294967297",
          "fn":7,"ti":12.9,"tn":"t","info":{},"roomId":123,"userBadgeIds":"1,2","lianSongTime":"9x",
          "mlink":"88","from":"f","mtype":3})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->type, 2);  // a number as decimal text
  EXPECT_EQ(s->act, -1);
  EXPECT_EQ(s->code, -1);
  EXPECT_EQ(s->msg.value_or("?"), U("你好++"));  // "+" is not a space
  EXPECT_EQ(s->fi, 4294967297LL);                // ids keep 64 bits
  EXPECT_EQ(s->fn, "");
  EXPECT_EQ(s->ti, 12);
  EXPECT_EQ(s->info, "");
  EXPECT_EQ(s->roomId, "");
  EXPECT_EQ(s->lianSongTime, -1);  // a text with more than a number in it is no number
  EXPECT_EQ(s->mtype, "");
}

TEST(SeedFormat, BadTextIsDropped) {
  const QStringList bad = {"",
                           "not json",
                           "[1,2]",
                           "\"text\"",
                           "{\"code\":0",
                           "null",
                           QString(70000, 'a'),
                           "{\"msg\":\"" + QString(SeedFormat::kMaxSeedChars, 'x') + "\"}"};
  for (const QString& text : bad)
    EXPECT_FALSE(SeedFormat::parse(text)) << text.left(40).toStdString();
  // Deep nesting inside a field is read without trouble (and ignored).
  const QString deep = "{\"info\":" + QString(500, '[') + QString(500, ']') + ",\"code\":0}";
  const auto s = SeedFormat::parse(deep);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->code, 0);
}

TEST(SeedFormat, MsgDecoding) {
  struct Case {
    QString encoded;
    std::optional<QString> decoded;
  } cases[] = {
      {"%E4%BD%A0%E5%A5%BD", U("你好")},
      {"100%25", QString("100%")},
      {"ends%", std::nullopt},
      {"ends%4", std::nullopt},
      {"bad%zzescape", std::nullopt},
      {"%FF%FE", std::nullopt},  // not UTF-8
      {"", std::nullopt},
      {"a+b", QString("a+b")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SeedFormat::decodeMsg(c.encoded), c.decoded) << c.encoded.toStdString();
}

TEST(SeedFormat, SplitKeepsOrderAndEmptyPieces) {
  EXPECT_EQ(SeedFormat::split("{\"a\":1}$%^{\"b\":2}$%^{\"c\":3}"),
            QStringList({"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}));
  const QStringList pieces = SeedFormat::split("{}$%^$%^{}");
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_FALSE(SeedFormat::parse(pieces[1]));
}

QVariantMap written(const std::optional<QByteArray>& bytes) {
  EXPECT_TRUE(bytes);
  return bytes ? Value::fromJson(*bytes).toMap() : QVariantMap();
}

TEST(SeedFormat, ChatSeedsAndTheSignatureCounter) {
  SeedFormat::ChatSeedWriter writer("http://site");
  const QString signature = U(" (来自望岚秀场iPhone版：http://site)");
  // 1st: signed, to everyone.
  QVariantMap m =
      written(writer.write(U("大家好"), 10001, U("小鱼儿"), -1, U("所有人"), false, "ts"));
  EXPECT_EQ(m.value("type"), 2);
  EXPECT_EQ(m.value("act"), 0);
  EXPECT_EQ(m.value("ti"), -1);
  EXPECT_EQ(m.value("tn"), U("所有人"));
  EXPECT_EQ(m.value("code"), 0);
  EXPECT_EQ(m.value("info"), "");
  EXPECT_EQ(m.value("timestamp"), "ts");
  EXPECT_EQ(m.value("fi"), 10001);
  EXPECT_EQ(SeedFormat::decodeMsg(m.value("msg").toString()), U("大家好") + signature);
  // 2nd: to one user, unsigned.
  m = written(writer.write("hi", 10001, "me", 20001, "host", false, "ts"));
  EXPECT_EQ(m.value("act"), 1);
  EXPECT_EQ(m.value("msg"), "hi");
  // 3rd: to the viewer himself: refused, but counted.
  EXPECT_FALSE(writer.write("me", 10001, "me", 10001, "me", false, "ts"));
  // 4th: a whisper to one user stays act 0.
  m = written(writer.write("psst", 10001, "me", 20001, "host", true, "ts"));
  EXPECT_EQ(m.value("type"), 3);
  EXPECT_EQ(m.value("act"), 0);
  for (int i = 5; i <= 10; ++i) writer.write("x", 10001, "me", -1, "all", false, "ts");
  m = written(writer.write("eleventh", 10001, "me", -1, "all", false, "ts"));
  EXPECT_EQ(SeedFormat::decodeMsg(m.value("msg").toString()), "eleventh" + signature);
  EXPECT_EQ(writer.count(), 11);
  // Pretty-printed JSON.
  EXPECT_TRUE(writer.write("y", 1, "a", -1, "b", false, "t")->contains('\n'));
}

TEST(SeedFormat, PercentEncodingRoundTripAndTheLegacySet) {
  SeedFormat::ChatSeedWriter writer("w");
  writer.write("skip the signed first one", 1, "a", -1, "b", false, "t");
  const QString hostile = U("a b\"`%<>^|\\[]{}#你\n\u2028") + "/?&=+:@;$,-_.!~*'()";
  const QVariantMap m = written(writer.write(hostile, 1, "a", -1, "b", false, "t"));
  const QString encoded = m.value("msg").toString();
  // Escaped: space, non-ASCII, " ` % < > ^ | \ [ ] { } #; kept: URL punctuation.
  EXPECT_TRUE(
      encoded.startsWith("a%20b%22%60%25%3C%3E%5E%7C%5C%5B%5D%7B%7D%23%E4%BD%A0%0A%E2%80%A8"))
      << encoded.toStdString();
  EXPECT_TRUE(encoded.endsWith("/?&=+:@;$,-_.!~*'()")) << encoded.toStdString();
  EXPECT_EQ(SeedFormat::decodeMsg(encoded), hostile);
  // The reader gets the text back through the whole seed.
  const auto back = SeedFormat::parse(QString::fromUtf8(Value::toJson(m)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->msg, hostile);
}

}  // namespace
