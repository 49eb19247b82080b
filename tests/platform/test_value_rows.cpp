// Long lists read a row at a time: the lazy reading gives the same values as the whole-tree
// reading, refuses what that refuses, and its rows join, cut and convert like lists.
#include <gtest/gtest.h>

#include "platform/Value.h"
#include "platform/ValueRows.h"

namespace {

// Every Rows inside replaced by the list it stands for, so trees compare with ==.
QVariant whole(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Value::Rows>()) return whole(v.toList());
  if (v.metaType().id() == QMetaType::QVariantList) {
    QVariantList out;
    for (const QVariant& e : v.toList()) out.append(whole(e));
    return out;
  }
  if (v.metaType().id() == QMetaType::QVariantMap) {
    QVariantMap out;
    const QVariantMap m = v.toMap();
    for (auto it = m.cbegin(); it != m.cend(); ++it) out.insert(it.key(), whole(it.value()));
    return out;
  }
  return v;
}

bool hasRows(const QVariant& v) {
  if (v.metaType() == QMetaType::fromType<Value::Rows>()) return true;
  if (v.metaType().id() == QMetaType::QVariantMap) {
    for (const QVariant& e : v.toMap())
      if (hasRows(e)) return true;
  }
  if (v.metaType().id() == QMetaType::QVariantList) {
    for (const QVariant& e : v.toList())
      if (hasRows(e)) return true;
  }
  return false;
}

}  // namespace

TEST(ValueRows, ReadsTheSameValuesAsTheWholeTree) {
  struct Case {
    const char* json;
    bool lazy;  // a list of at least three objects is kept as rows
  };
  const Case cases[] = {
      {R"({"code":200,"data":{"list":[{"id":1,"n":"a"},{"id":2,"n":"b"},{"id":3,"n":"c"}]}})",
       true},
      {R"([{"a":1},{"b":[1,2,{"c":null}]},{"d":{"e":[]}} , {"f":"\u6210\u529f\ud83d\ude00\n\"\\\/"}])",
       true},
      // Numbers as the whole reading makes them: integers 64-bit, the rest real.
      {R"([{"i":9007199254740993,"r":1.5,"e":-2e3,"z":-0,"big":123456789012345678901234,"f":0.1}, {}, {}])",
       true},
      // Two objects, then not an object: an ordinary list.
      {R"([{"a":1},{"a":2},3,{"a":4}])", false},
      // Turns out not to be rows after the third object.
      {R"([{"a":1},{"a":2},{"a":3},{"a":4},"five",{"a":6}])", false},
      {R"([1,2,3,4,5])", false},
      {R"("just text")", false},
      {R"(  42  )", false},
      {R"(true)", false},
      {R"(null)", false},
      {R"({"dup":1,"dup":2,"k":[]})", false},
      {R"([[{"a":1},{"a":2},{"a":3}],[]])", true},
      // Taken loosely, as the whole reading takes them: a raw tab, an unknown escape, "1.".
      {"[{\"a\":\"tab\there\"},{\"a\":\"\\x\"},{\"a\":1.}]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    bool okWhole = false, okRows = false, okOwn = false;
    const QVariant expected = Value::fromJson(c.json, &okWhole);
    const QVariant lazy = Value::fromJsonWithRows(c.json, &okRows, 3);
    const QVariant own = Value::parseJson(c.json, &okOwn);
    ASSERT_TRUE(okWhole);
    EXPECT_TRUE(okRows);
    EXPECT_TRUE(okOwn);
    EXPECT_EQ(hasRows(lazy), c.lazy);
    EXPECT_FALSE(hasRows(own));
    EXPECT_EQ(whole(lazy), expected);
    EXPECT_EQ(own, expected);
    EXPECT_EQ(Value::toJson(lazy), Value::toJson(expected));
  }
}

TEST(ValueRows, NumbersAndTextComeOutAsTheWholeTreeMakesThem) {
  // Each value stands in a lazily kept row and at the top; the type must match as well as the
  // value (a whole real is an integer there, a loosely written number still a number).
  const char* values[] = {"1.0", "1e2", "-0.0", "-0", "0.5e1", ".5", "-.5", "1.", "1.5", "4.9e-324",
                          "9223372036854775807", "-9223372036854775809", "9223372036854775808",
                          "1e19", "1e308",
                          // A leading U+FEFF: dropped from a string without escapes, kept in one
                          // with them, wherever it stands.
                          "\"\xEF\xBB\xBF"
                          "ab\"",
                          "\"\xEF\xBB\xBF"
                          "a\\n\"",
                          "\"a\\n\xEF\xBB\xBF"
                          "b\"",
                          "\"a\xEF\xBB\xBF"
                          "b\""};
  for (const char* text : values) {
    SCOPED_TRACE(text);
    const QByteArray value(text);
    for (const QByteArray& json : {value, "[{\"v\":" + value + "},{},{}]"}) {
      bool okWhole = false, okRows = false;
      QVariant expected = Value::fromJson(json, &okWhole);
      QVariant lazy = Value::fromJsonWithRows(json, &okRows, 3);
      ASSERT_TRUE(okWhole);
      ASSERT_TRUE(okRows);
      if (json != value) {
        expected = expected.toList().first().toMap().value("v");
        lazy = Value::Rows::of(lazy).mapAt(0).value("v");
      }
      EXPECT_STREQ(lazy.typeName(), expected.typeName());
      EXPECT_EQ(lazy, expected);
    }
  }
}

TEST(ValueRows, NumbersBeyondADoublesRangeAreRefusedEvenInRowsNotYetRead) {
  const QByteArray huge = "1" + QByteArray(400, '0');
  const QByteArray tiny = "0." + QByteArray(400, '0') + "1";
  for (const QByteArray& number : {QByteArray("1e400"), QByteArray("-1e400"), QByteArray("1e-400"),
                                   QByteArray("2e-324"), huge, tiny}) {
    SCOPED_TRACE(number.left(20).constData());
    for (const QByteArray& json : {number, R"([{"a":1},{"a":2},{"a":3},{"a":)" + number + "}]"}) {
      bool okWhole = true, okRows = true;
      Value::fromJson(json, &okWhole);
      EXPECT_FALSE(Value::fromJsonWithRows(json, &okRows, 3).isValid());
      EXPECT_FALSE(okWhole);
      EXPECT_FALSE(okRows);
    }
  }
}

TEST(ValueRows, RefusesWhatIsNotJsonBeforeAnyRowIsRead) {
  // The faults sit in the rows kept lazily, after the first three.
  const char* cases[] = {
      "",
      "   ",
      R"([{"a":1},{"a":2},{"a":3},{"a":4},{"a":)",
      R"([{"a":1},{"a":2},{"a":3},{"a":tru}])",
      R"([{"a":1},{"a":2},{"a":3},{"a":01}])",
      R"([{"a":1},{"a":2},{"a":3},{"a":"\u12G4"}])",
      "[{\"a\":1},{\"a\":2},{\"a\":3},{\"a\":\"\\\xc3\xa9\"}]",
      R"([{"a":1},{"a":2},{"a":3},{"a" 1}])",
      R"([{"a":1},{"a":2},{"a":3},{a:1}])",
      R"([{"a":1},{"a":2},{"a":3},{"a":1},])",
      R"([{"a":1},{"a":2},{"a":3},{"a":1,}])",
      R"([{"a":1},{"a":2},{"a":3}] extra)",
      R"({"a":1}{"b":2})",
      R"([1 2])",
      R"(-)",
      R"(nul)",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    bool okWhole = true, okRows = true;
    Value::fromJson(json, &okWhole);
    const QVariant lazy = Value::fromJsonWithRows(json, &okRows, 3);
    EXPECT_FALSE(okWhole);
    EXPECT_FALSE(okRows);
    EXPECT_FALSE(lazy.isValid());
  }
}

TEST(ValueRows, DeepNestingIsRefusedNotFollowed) {
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
  bool ok = true;
  EXPECT_FALSE(Value::fromJsonWithRows(deep, &ok).isValid());
  EXPECT_FALSE(ok);
  // Nesting a reply really has is read.
  const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
  EXPECT_TRUE(Value::fromJsonWithRows(fine, &ok).isValid());
  EXPECT_TRUE(ok);
}

// A list that looked like rows and then holds something else is read as a plain list, its rows
// each read once: were the first ones read again, a row holding such a list inside such a list
// ... would double the work at every level (60 levels: 2^60 readings of 700 bytes).
TEST(ValueRows, AListThatStopsBeingRowsIsReadOnceAtEveryDepth) {
  for (const qsizetype rowsFrom : {1, 3}) {
    SCOPED_TRACE(rowsFrom);
    QByteArray nested = "0";
    for (int level = 0; level < 60; ++level) {
      QByteArray list = "[{\"a\":" + nested + "}";
      for (qsizetype i = 1; i < rowsFrom; ++i) list += ",{}";
      nested = list + ",0]";
    }
    bool ok = false;
    const QVariant lazy = Value::fromJsonWithRows(nested, &ok, rowsFrom);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(hasRows(lazy));  // no list of it is all objects
    EXPECT_EQ(lazy, Value::fromJson(nested));
  }
}

TEST(ValueRows, RowsJoinCutAndConvertLikeLists) {
  QByteArray json = "[";
  for (int i = 0; i < 10; ++i) json += (i ? ",{\"i\":" : "{\"i\":") + QByteArray::number(i) + "}";
  json += "]";
  const QVariant parsed = Value::fromJsonWithRows(json, nullptr, 5);
  ASSERT_EQ(parsed.metaType(), QMetaType::fromType<Value::Rows>());
  EXPECT_TRUE(Value::isArray(parsed));
  EXPECT_EQ(parsed.toList().size(), 10);  // code that reads a list still reads it whole

  const Value::Rows rows = Value::Rows::of(parsed);
  const Value::Rows page2 = Value::Rows(QVariantList{QVariantMap{{"i", 10}}, 11});
  const Value::Rows all = rows + page2;
  ASSERT_EQ(all.size(), 12);
  auto ids = [](const Value::Rows& r) {
    QList<int> out;
    for (qsizetype i = 0; i < r.size(); ++i) out.append(r.mapAt(i).value("i", -1).toInt());
    return out;
  };
  EXPECT_EQ(ids(all), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}));  // 11 is no row
  EXPECT_EQ(all.at(11), QVariant(11));
  EXPECT_EQ(ids(all.mid(8, 3)), (QList<int>{8, 9, 10}));
  EXPECT_EQ(ids(all.mid(9)), (QList<int>{9, 10, -1}));
  EXPECT_EQ(ids(all.mid(2, 2).mid(1)), (QList<int>{3}));
  EXPECT_TRUE(all.mid(20).isEmpty());
  EXPECT_FALSE(all.at(-1).isValid());
  EXPECT_FALSE(all.at(12).isValid());
  EXPECT_TRUE(Value::Rows::of(QVariant(5)).isEmpty());

  struct Row {
    int i = -1;
    static Row make(const QVariantMap& m) { return {m.value("i", -1).toInt()}; }
  };
  Value::RowList<Row> typed(rows, &Row::make);
  typed.append(Value::RowList<Row>(page2, &Row::make));
  EXPECT_EQ(typed.size(), 12);
  EXPECT_EQ(typed[10].i, 10);
  EXPECT_EQ(typed.value(99).i, -1);
}

TEST(ValueRows, OneFieldOfARowReadsAsTheWholeRowHasIt) {
  // Keys escaped or not, values of every kind around them, a repeated key, a missing one, and
  // a key after a byte-order mark, which reads as the key without it.
  const QByteArray json = R"([
    {"uid":1,"name":"a","tags":[{"uid":99}],"deep":{"uid":98}},
    {"name":"b \"uid\": 97", "uid" : "2" },
    {"\u0075id":3,"x":null},
    {"uid":4,"uid":5},
    {"other":6},
    {},
    {"uid":null,"n":1.5e2},
    {"u\"id":8,"uid":[1,{"a":2}]},)"
                          "{\"\xEF\xBB\xBFuid\":9},"
                          // A key with a byte that is not UTF-8 reads with a replacement character.
                          "{\"u\xFFid\":10,\"\xE4\xB8\xAD\":11}]";
  const Value::Rows rows = Value::Rows::of(Value::fromJsonWithRows(json, nullptr, 3));
  ASSERT_EQ(rows.size(), 10);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.fieldAt(i, "uid"), rows.mapAt(i).value("uid"));
    for (const QString& key : rows.mapAt(i).keys())
      EXPECT_EQ(rows.fieldAt(i, key), rows.mapAt(i).value(key));
  }
  EXPECT_EQ(rows.fieldAt(9, QString::fromUtf8("u\xEF\xBF\xBDid")), QVariant(qint64(10)));
  EXPECT_EQ(rows.fieldAt(9, QString::fromUtf8("\xE4\xB8\xAD")), QVariant(qint64(11)));
  EXPECT_EQ(rows.fieldAt(0, "uid"), QVariant(qint64(1)));
  EXPECT_EQ(rows.fieldAt(1, "uid"), QVariant(QString("2")));
  EXPECT_EQ(rows.fieldAt(3, "uid"), QVariant(qint64(5)));
  EXPECT_FALSE(rows.fieldAt(4, "uid").isValid());
  EXPECT_EQ(rows.fieldAt(8, "uid"), QVariant(qint64(9)));
  EXPECT_FALSE(rows.fieldAt(9, "uid").isValid());
  EXPECT_FALSE(rows.fieldAt(10, "uid").isValid());

  // An ordinary list alike; an element that is not a dictionary has no fields.
  const Value::Rows plain(QVariantList{QVariantMap{{"uid", 7}}, 8});
  EXPECT_EQ(plain.fieldAt(0, "uid"), QVariant(7));
  EXPECT_FALSE(plain.fieldAt(1, "uid").isValid());
}
