// The string, dictionary, colour and device helpers as tables of cases.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include "support/core/CoreTestSupport.h"
#include "core/model/BadgeIdsUtil.h"
#include "core/model/HexColor.h"
#include "core/model/HixHelper.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/model/NSUtil.h"
#include "core/model/StringCommon.h"
#include "core/model/UnicodeUtil.h"
#include "platform/Value.h"
#include "platform/Keychain.h"

using namespace HixHelper;

namespace {
// Same text-wrapping helper as in the record tests.
QVariant S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(Helpers, TypedDictionaryGetters) {
  const QVariantMap d{{"num", 5},
                      {"text", S("5")},
                      {"mixed", S("12abc")},
                      {"word", S("abc")},
                      {"real", 7.9},
                      {"flag", true},
                      {"null", Value::null()},
                      {"list", QVariantList{1}},
                      {"dict", QVariantMap{}}};
  // Each case gives the expected stringForKey, numberForKey and intForKey results for one key of
  // d.
  struct Case {
    const char* key;
    QString string;
    QVariant number;
    qint32 integer;
  };
  // Integers read as every reply's integers are (Value::int32): a text with more than the
  // number in it is no integer.
  const Case cases[] = {
      {"num", "", 5, 5},       {"text", "5", {}, 5},    {"mixed", "12abc", {}, -1},
      {"word", "abc", {}, -1}, {"real", "", 7.9, 7},    {"flag", "", true, 1},
      {"null", "", {}, -1},   {"missing", "", {}, -1}, {"list", "", {}, -1},
      {"dict", "", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(stringForKey(d, c.key), c.string);
    // stringForKey gives an empty, never a null, QString, even for a missing key.
    EXPECT_FALSE(stringForKey(d, c.key).isNull());
    // Only numeric types and booleans give a number: the text "5" gives an invalid QVariant.
    EXPECT_EQ(numberForKey(d, c.key), c.number);
    // The real 7.9 becomes 7, truncated rather than rounded.
    EXPECT_EQ(intForKey(d, c.key), c.integer);
  }
}

TEST(Helpers, ElementsAndIndexes) {
  const QVariantMap d{{"empty", S("")},
                      {"null", Value::null()},
                      {"zero", 0},
                      {"blank", S(" ")},
                      {"list", QVariantList{}}};
  // An empty string, a null and a missing key all read as absent, while 0, a blank " " and an
  // empty list are kept.
  EXPECT_FALSE(NSUtil::getElementForKey("empty", d).isValid());
  EXPECT_FALSE(NSUtil::getElementForKey("null", d).isValid());
  EXPECT_FALSE(NSUtil::getElementForKey("missing", d).isValid());
  EXPECT_EQ(NSUtil::getElementForKey("zero", d), QVariant(0));
  EXPECT_EQ(NSUtil::getElementForKey("blank", d), S(" "));
  EXPECT_TRUE(NSUtil::getElementForKey("list", d).isValid());
  // A list passed where a map is expected gives an invalid QVariant.
  EXPECT_FALSE(NSUtil::getElementForKey("zero", QVariantList{d}).isValid());

  const QVariantList a{S("x"), 2};
  EXPECT_EQ(safeObjectAtIndex(a, 1), QVariant(2));
  EXPECT_FALSE(safeObjectAtIndex(a, 2).isValid());
  // quint64(-1) is the largest unsigned value, the form a caller's -1 takes here, and it must
  // count as out of range.
  EXPECT_FALSE(safeObjectAtIndex(a, quint64(-1)).isValid());  // a negative index from a caller

  QString html("<b>");
  safeAppendString(html, QString("x"));
  // std::nullopt appends nothing.
  safeAppendString(html, std::nullopt);
  EXPECT_EQ(html, "<b>x");
}

TEST(Helpers, UrlEncodingAndDecoding) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // Space and unsafe characters are escaped, URL punctuation is kept, and non-ASCII text is
  // encoded as UTF-8 bytes, as in the emoji's four bytes.
  const Case cases[] = {
      {"a b&c", "a%20b&c"},
      {"你", "%E4%BD%A0"},
      {"\"#%<>[]{}\\^`|", "%22%23%25%3C%3E%5B%5D%7B%7D%5C%5E%60%7C"},
      {"-_.!~*'();/?:@&=+$,", "-_.!~*'();/?:@&=+$,"},
      {"line\nfeed\t", "line%0Afeed%09"},
      {"😀", "%F0%9F%98%80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(urlEncode(QString::fromUtf8(c.plain)).value_or("<none>"), QString(c.encoded));
    EXPECT_EQ(urlDecode(c.encoded).value_or("<none>"), QString::fromUtf8(c.plain));
  }
  // Empty input gives std::nullopt, not an empty string.
  EXPECT_FALSE(urlEncode("").has_value());
  EXPECT_FALSE(urlDecode("").has_value());
  // A plus sign stays a plus rather than becoming a space.
  EXPECT_EQ(urlDecode("%E4%BD%A0+").value_or(""), QString::fromUtf8("你+"));
  EXPECT_EQ(urlDecode("%e4%bd%a0").value_or(""), QString::fromUtf8("你"));
  // A lone or malformed percent escape is left as written.
  EXPECT_EQ(urlDecode("100%").value_or(""), "100%");
  EXPECT_EQ(urlDecode("%zz%4").value_or(""), "%zz%4");
  // "%E4%BD" is two of the three bytes of one UTF-8 character, so decoding fails.
  EXPECT_FALSE(urlDecode("%E4%BD").has_value());  // cut in the middle of a character
  EXPECT_FALSE(urlDecode("%FF").has_value());
}

TEST(Helpers, StringTests) {
  EXPECT_TRUE(StringCommon::isEmpty(QVariant()));
  EXPECT_TRUE(StringCommon::isEmpty(Value::null()));
  // Text holding only whitespace counts as empty; "0" and 0 do not.
  EXPECT_TRUE(StringCommon::isEmpty(S(" \n")));
  EXPECT_FALSE(StringCommon::isEmpty(S("0")));
  EXPECT_FALSE(StringCommon::isEmpty(0));

  // A sign and surrounding spaces are allowed, and "99999999999" passes even though it exceeds 32
  // bits.
  for (const char* yes : {"12", "-3", "+4", " 5 ", "99999999999"})
    EXPECT_TRUE(StringCommon::isPureInt(yes)) << yes;
  for (const char* no : {"12a", "1.5", "", " ", "-", "1 2"})
    EXPECT_FALSE(StringCommon::isPureInt(no)) << no;

  // Lengths are UTF-16 units: the emoji counts two.
  const QString text = QString::fromUtf8("a😀b");
  EXPECT_EQ(text.size(), 4);
  EXPECT_EQ(StringCommon::safeSubStringToIndex("abc", 3), "abc");
  // An index past the end gives "" rather than the whole string.
  EXPECT_EQ(StringCommon::safeSubStringToIndex("abc", 4), "");
  // Index 3 of "a😀b" takes "a" and both UTF-16 halves of the emoji.
  EXPECT_EQ(StringCommon::safeSubStringToIndex(text, 3), QString::fromUtf8("a😀"));
  EXPECT_EQ(StringCommon::safeSubStringToIndex(text, 0), "");
}

TEST(Helpers, BeanAmountsInTheLocale) {
  // The saved default locale is restored at the end so that later tests keep it.
  const QLocale saved;
  for (QLocale locale : {QLocale(QLocale::Chinese, QLocale::China),
                         QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
    QLocale::setDefault(locale);
    EXPECT_EQ(StringCommon::makeJiDou(1234567), "1,234,567");
    EXPECT_EQ(StringCommon::makeJiDou(-1234), "-1,234");
    EXPECT_EQ(StringCommon::makeJiDou(999), "999");
  }
  // German groups with dots, so makeJiDou follows the default locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(StringCommon::makeJiDou(1234567), "1.234.567");
  QLocale::setDefault(saved);
}

TEST(Helpers, BadgeLists) {
  struct Case {
    const char* badges;
    int vip;
    int rich;
    QStringList expected;
  };
  // First case traced: VIP 3 adds 122 at the front, badge 130 is dropped and wealth 30 adds 109 at
  // the end. The seven-badge case keeps only the first six ids.
  const Case cases[] = {
      {"12,130,15", 3, 30, {"122", "12", "15", "109"}},
      {"", 0, 10, {}},
      {"1,,2", 0, 0, {"1", "", "2"}},
      {"1,2,3,4,5,6", 1, 32, {"120", "1", "2", "3", "4", "5", "133"}},
      {"1,2,3,4,5,6,7", 0, 24, {"1", "2", "3", "4", "5", "6", "104"}},
      {"130", 0, 23, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badges);
    EXPECT_EQ(StringCommon::makeBedgeIdNsstringWithVipWith(c.badges, c.vip, c.rich), c.expected);
  }
  // VIP 1 to 10 map to 120 to 129; 0 and 11 give 0.
  EXPECT_EQ(BadgeIdsUtil::getVipBadgeId(1), 120);
  EXPECT_EQ(BadgeIdsUtil::getVipBadgeId(10), 129);
  EXPECT_EQ(BadgeIdsUtil::getVipBadgeId(0), 0);
  EXPECT_EQ(BadgeIdsUtil::getVipBadgeId(11), 0);
  // Wealth levels below 23 or above 32 give 0.
  const std::pair<int, int> rich[] = {{22, 0},   {23, 104}, {24, 104}, {25, 105},
                                      {26, 132}, {31, 131}, {32, 133}, {33, 0}};
  for (auto [level, badge] : rich)
    EXPECT_EQ(BadgeIdsUtil::getRichLevelBadgeId(level), badge) << level;
}

TEST(Helpers, UnicodeEscapes) {
  struct Case {
    const char* in;
    std::optional<QString> out;
  };
  const Case cases[] = {
      {"\\u4F60\\u597d", QString::fromUtf8("你好")},
      {"say \"hi\"", QString("say \"hi\"")},
      {"a\\nb\\tc", QString("a\nb\tc")},
      {"\\\\r\\\\n", QString("\n")},  // a literal backslash-r backslash-n pair of texts
      {"\\101", QString("A")},
      {"\\uD83D\\uDE00", QString::fromUtf8("😀")},
      {"plain", QString("plain")},
      {"ends in \\", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(UnicodeUtil::replaceUnicode(QString::fromUtf8(c.in)), c.out);
  }
}

TEST(Helpers, HexColours) {
  struct Case {
    const char* text;
    bool valid;
    int r, g, b;
  };
  // Surrounding space and 0x, 0X or # prefixes are accepted, but exactly six hex digits are
  // needed. "#zz1Gff" still parses, its pairs reading 0, 1 and 255.
  const Case cases[] = {
      {" #d31f1e\n", true, 211, 31, 30}, {"0Xd31f1e", true, 211, 31, 30},
      {"0x#D31F1E", true, 211, 31, 30},  {"#0X123456", false, 0, 0, 0},
      {"#d31f1", false, 0, 0, 0},        {"d31f1", false, 0, 0, 0},
      {"#F80", false, 0, 0, 0},          {"xyz", false, 0, 0, 0},
      {"#zz1Gff", true, 0, 1, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QColor opaque = KAVColorUtil::getColor(c.text);
    const QColor half = HexColor::colorWithHexStringAlpha(c.text, 0.5);
    const QColor screen = KAVHttpViewController::hexStringToColor(c.text);
    if (c.valid) {
      EXPECT_EQ(opaque, QColor(c.r, c.g, c.b));
      EXPECT_EQ(half.red(), c.r);
      EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
      EXPECT_EQ(screen, QColor(c.r, c.g, c.b));
    } else {
      EXPECT_EQ(opaque.alpha(), 0);      // clear
      EXPECT_EQ(half, QColor(0, 0, 0));  // opaque black
      EXPECT_EQ(screen, QColor(0, 0, 0));
    }
  }
}

TEST(Helpers, DeviceIdentifierIsKeptAcrossRestarts) {
  // The fresh data folder leaves no stored identifier, so the first getUUID call makes one: 36
  // characters of uppercase hex with dashes.
  const QString dir = coretest::freshDataDir();
  const QString first = NSUtil::getUUID();
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                  .match(first)
                  .hasMatch())
      << first.toStdString();
  EXPECT_EQ(NSUtil::getUUID(), first);
  // Logging out does not touch it.
  GlobalData::sharedInstance()->clearUserInfo();
  EXPECT_EQ(NSUtil::getUUID(), first);
  // Another process over the same data folder (a restart) reads the same identifier.
  QProcess probe;
  probe.setProgram(QCoreApplication::applicationFilePath());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KAVUNO_DATA_DIR", dir);
  env.insert("KAVUNO_PRINT_UUID", "1");
  probe.setProcessEnvironment(env);
  probe.setArguments({"--gtest_filter=Helpers.PrintUuid"});
  probe.start();
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_TRUE(probe.readAllStandardOutput().contains(("UUID=" + first).toUtf8()));
  // An item that holds "" gets a new identifier.
  platform::Keychain::setString("KAVUUID", "");
  const QString renewed = NSUtil::getUUID();
  EXPECT_NE(renewed, first);
  EXPECT_EQ(renewed.size(), 36);
  EXPECT_EQ(NSUtil::getUUID(), renewed);
}

// Run by the test above in a second process.
TEST(Helpers, PrintUuid) {
  // The helper only runs when the parent process sets the variable.
  if (qEnvironmentVariableIsEmpty("KAVUNO_PRINT_UUID"))
    GTEST_SKIP() << "helper of DeviceIdentifierIsKeptAcrossRestarts";
  printf("UUID=%s\n", qPrintable(NSUtil::getUUID()));
}
