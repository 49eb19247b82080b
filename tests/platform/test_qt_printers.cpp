// Qt's text and value types print as text in failure messages (tests/support/QtPrinters.h).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(QtPrinters, PrintTextAsQuotedUtf8) {
  using ::testing::PrintToString;
  const struct {
    std::string printed;
    std::string expected;
  } rows[] = {
      {PrintToString(QString("a")), "\"a\""},
      {PrintToString(QString()), "\"\""},
      {PrintToString(QString::fromUtf8("主播\t\"甜\"\\\n")), "\"主播\\t\\\"甜\\\"\\\\\\n\""},
      {PrintToString(QString(QChar(1))), "\"\\x01\""},
      {PrintToString(QStringList{"a", QString::fromUtf8("é")}), "{ \"a\", \"é\" }"},
      {PrintToString(QStringList()), "{}"},
      {PrintToString(QByteArray("ok\xe2\x82\xac")), "\"ok€\""},
      // Bytes that are not UTF-8 show as escapes, not as broken text.
      {PrintToString(QByteArray("\xff"
                                "a\x80",
                                3)),
       "\"\\xFFa\\x80\""},
      {PrintToString(QByteArray("a\0b", 3)), "\"a\\x00b\""},
      {PrintToString(QVariant()), "QVariant()"},
      {PrintToString(QVariant(QString("7"))), "\"7\""},
      {PrintToString(QVariant(7)), "7"},
      {PrintToString(QVariant(2.5)), "2.5"},
      {PrintToString(QVariant(true)), "true"},
      {PrintToString(QVariant(QStringList{"x"})), "{ \"x\" }"},
      {PrintToString(QVariantList{1, "b", QVariantList{}}), "{ 1, \"b\", {} }"},
      {PrintToString(QVariantMap{{"k", QVariantMap{{"n", 1}}}, {"a", "v"}}),
       "{ \"a\": \"v\", \"k\": { \"n\": 1 } }"},
      {PrintToString(QVariant(QVariantMap{})), "{}"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.printed, row.expected);
}

// The texts appear only as printed: the expressions name variables.
TEST(QtPrinters, AFailedComparisonShowsTheText) {
  const QStringList shown{"a", "b"}, wanted{"a", QString::fromUtf8("甜")};
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(shown, wanted), "{ \"a\", \"甜\" }");
  const QString word = QString::fromUtf8("甜"), other = "x";
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(word, other), "\"甜\"");
}

// gtest prints a char pointer compared with anything but a std::string as an address; compared
// with Qt's text and value types it is text, either way round.
TEST(QtPrinters, ACStringComparedWithQtTextShowsTheText) {
  const QString word = QString::fromUtf8("甜");
  const char* expected = "Documents/a.png";
  const char utf8[] = "\xe7\x94\x9c\xe7\x94\x9c";
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(word, expected), "\"Documents/a.png\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(expected, word), "\"Documents/a.png\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(word, utf8), "\"甜甜\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("b"), expected), "\"Documents/a.png\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QVariant(7), expected), "\"Documents/a.png\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_NE(word, utf8 + 3), "\"甜\"");
}

}  // namespace
