// The value model: loose integer reads, the "%@" formatter and JSON that keeps number and
// string apart.
#include <gtest/gtest.h>

#include <limits>

#include "platform/Value.h"

namespace {
// Cases hold text as a QString built from UTF-8.
QVariant S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(Value, IntegerReadsOfNumbersAndTexts) {
  struct Case {
    QVariant value;
    qint32 expected;
  };
  // 4294967297 is 2^32 + 1, whose low 32 bits are 1. Reals truncate toward zero, so -3.9 gives -3;
  // 1e12 and out-of-range text clamp to the int32 limits; text reads leading spaces, a sign and
  // digits.
  const Case cases[] = {
      {5, 5},
      {qlonglong(4294967297LL), 1},  // a 64-bit id keeps its low 32 bits
      {3.9, 3},
      {-3.9, -3},
      {1e12, std::numeric_limits<qint32>::max()},
      {true, 1},
      {S("12"), 12},
      {S("12abc"), 12},
      {S("  -7x"), -7},
      {S("+8"), 8},
      {S("abc"), 0},
      {S(""), 0},
      {S("99999999999"), std::numeric_limits<qint32>::max()},
      {S("-99999999999"), std::numeric_limits<qint32>::min()},
      {Value::null(), 0},
      {QVariant(), 0},
      {QVariantList{1}, 0},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the case's own described form.
    SCOPED_TRACE(Value::describe(c.value).toStdString());
    EXPECT_EQ(Value::intValue(c.value), c.expected);
  }
  // The most negative int64 is read from text exactly.
  EXPECT_EQ(Value::longLongValue(S("-9223372036854775808")), std::numeric_limits<qint64>::min());
  EXPECT_EQ(Value::longLongValue(S("12345678901")), 12345678901LL);
  EXPECT_DOUBLE_EQ(Value::doubleValue(S("2.5kg")), 2.5);
  EXPECT_TRUE(Value::boolValue(S("yes")));
  EXPECT_FALSE(Value::boolValue(S("0")));
  // int32Number gives an invalid value for an invalid input and an int for numeric text.
  EXPECT_FALSE(Value::int32Number(QVariant()).isValid());
  EXPECT_EQ(Value::int32Number(S("57")), QVariant(57));
}

TEST(Value, DescribeFormatsLikePercentAt) {
  struct Case {
    QVariant value;
    const char* text;
  };
  // A whole real prints without decimals, and a bool as 1 or 0; Value::null() prints "<null>",
  // while an invalid QVariant prints "(null)".
  const Case cases[] = {
      {S("文字"), "文字"},
      {42, "42"},
      {qlonglong(-3), "-3"},
      {2.5, "2.5"},
      {3.0, "3"},
      {0.1, "0.1"},
      {true, "1"},
      {false, "0"},
      {Value::null(), "<null>"},
      {QVariant(), "(null)"},
      {QVariantList{1, S("a b")}, "(\n    1,\n    \"a b\"\n)"},
      {QVariantMap{{"k", 1}, {"n", QVariantMap{{"x", S("y")}}}},
       "{\n    k = 1;\n    n = {\n        x = y;\n    };\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value::describe(c.value), QString::fromUtf8(c.text));
}

TEST(Value, JsonKeepsNumbersAndTextsApart) {
  bool ok = false;
  const QVariantMap m =
      Value::fromJson(R"({"n":1,"s":"1","d":1.5,"b":true,"z":null,"a":[1,"x"]})", &ok).toMap();
  ASSERT_TRUE(ok);
  EXPECT_TRUE(Value::isNumber(m["n"]));
  EXPECT_TRUE(Value::isString(m["s"]));
  EXPECT_TRUE(Value::isNumber(m["d"]));
  EXPECT_TRUE(Value::isBool(m["b"]));
  // A bool counts as a number as well as a bool.
  EXPECT_TRUE(Value::isNumber(m["b"]));
  EXPECT_TRUE(Value::isNull(m["z"]));
  // A JSON null is kept as a key with a null value, not dropped.
  EXPECT_TRUE(m.contains("z"));
  EXPECT_TRUE(Value::isArray(m["a"]));
  // Written back the same way.
  EXPECT_EQ(Value::toJson(m),
            QByteArray(R"({"a":[1,"x"],"b":true,"d":1.5,"n":1,"s":"1","z":null})"));
  // Scalars at the top level, both ways; garbage does not parse.
  EXPECT_EQ(Value::fromJson("17"), QVariant(qlonglong(17)));
  // Text at the top level is quoted, and an inner quote is escaped.
  EXPECT_EQ(Value::toJson(S("a\"b")), QByteArray("\"a\\\"b\""));
  // A truncated object and two top-level values are both refused.
  Value::fromJson("{\"a\":", &ok);
  EXPECT_FALSE(ok);
  Value::fromJson("1 2", &ok);
  EXPECT_FALSE(ok);
  // Pretty-printing keeps non-ASCII text as UTF-8.
  const QByteArray pretty = Value::toJson(QVariantMap{{"nickName", S("小鱼儿")}}, true);
  EXPECT_TRUE(pretty.contains("\n    \"nickName\": \"小鱼儿\"")) << pretty.constData();
}

TEST(Value, WithoutNullsDropsNullsAtEveryDepth) {
  const QVariant v = Value::fromJson(R"({"a":null,"b":{"c":null,"d":1},"e":[null,2]})");
  // Nulls are removed from maps and lists at every depth.
  EXPECT_EQ(Value::toJson(Value::withoutNulls(v)), QByteArray(R"({"b":{"d":1},"e":[2]})"));
  // A null on its own becomes an invalid value.
  EXPECT_FALSE(Value::withoutNulls(Value::null()).isValid());
}
