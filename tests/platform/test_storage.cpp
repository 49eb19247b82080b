/*
 * Exercises the property-list reader and writer, the UserDefaults store built on them, and
 * Keychain items kept as files, each test running against a fresh app data folder. Property lists
 * go to disk through writePropertyList and come back through readPropertyList, or stay in memory
 * through propertyListToXml and propertyListFromData. isPropertyListValue is held to the writer's
 * own verdict. UserDefaults::standard() keeps its file in the app data folder, and resetStandard()
 * drops the shared instance so the next standard() reads the file again; that is how a restart is
 * simulated. Keychain items are files in a keychain subfolder of the same folder.
 */
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "platform/AppPaths.h"
#include "platform/Keychain.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {
// Gives an empty array when the file cannot be opened, so a missing file and an empty file compare
// equal; tests use it to compare a file's bytes before and after a write.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each int becomes one char, so bytes such as 0 and 0xff can be listed without a string literal
// stopping at NUL; for example {0, 1, 0xff} gives three bytes.
QByteArray fileBytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(char(b));
  return out;
}

// Sets a fresh app data folder for one test and puts the default back afterwards.
class StorageTest : public ::testing::Test {
 protected:
  // The folder must be set before resetStandard, so that the next UserDefaults::standard()
  // resolves its file inside this test's folder; the restart test checks for exactly dir +
  // "/UserDefaults.plist".
  void SetUp() override {
    dir = testsupport::tempDir();
    setAppDataDir(dir);
    UserDefaults::resetStandard();
  }
  // The shared instance is dropped before the folder setting is cleared, so no instance is left
  // tied to this test's temporary folder.
  void TearDown() override {
    UserDefaults::resetStandard();
    setAppDataDir(QString());
  }
  // Every path a test writes is built under this temporary folder.
  QString dir;
};
}  // namespace

// One dictionary holds every storable kind at awkward values: the most negative int64, a
// near-underflow and a near-overflow double, text with markup characters the XML form must escape,
// data with NUL bytes, empties, nesting and an empty key.
TEST_F(StorageTest, PropertyListRoundTripKeepsEveryTypeAndValue) {
  const QDateTime date = QDateTime::fromString("2015-06-30T23:59:59Z", Qt::ISODate);
  const QDateTime early = QDateTime::fromString("1990-01-02T03:04:05Z", Qt::ISODate);
  QVariantMap root{
      {"uid", 10023},
      {"negative", -7},
      {"big", qint64(1) << 40},
      {"mostNegative", std::numeric_limits<qint64>::min()},
      {"beans", 2.5},
      {"whole real", 2.0},
      {"tenth", 0.1},
      {"third", 1.0 / 3.0},
      {"tiny", 1e-300},
      {"huge", -1.7976931348623157e308},
      {"yes", true},
      {"no", false},
      {"nickName", QString::fromUtf8("小明 <b>&amp;\"'</b>")},
      {"spaces", "  leading and trailing  "},
      {"lines", "line one\nline two\ttab"},
      {"empty string", ""},
      {"date", date},
      {"early date", early},
      {"data", fileBytes({0, 1, 2, 0xff, 0x3c, 0})},
      {"empty data", QByteArray()},
      {"list", QVariantList{1, "two", 3.5, true, QVariantList{}, QVariantMap{{"k", "v"}}}},
      {"empty dict", QVariantMap{}},
      {"nested", QVariantMap{{"a", QVariantMap{{"b", QVariantList{QVariantMap{{"c", 1}}}}}}}},
      {"", "empty key"},
  };
  const QString path = dir + "/Documents/sub/userinfo.plist";
  ASSERT_TRUE(writePropertyList(path, root));  // makes the folders too
  const QByteArray xml = readAll(path);
  // Confirms the writer chose the XML form; on failure the first 60 bytes are printed.
  EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(60).constData();
  EXPECT_TRUE(xml.contains("<dict>"));

  bool ok = false;
  const QVariant back = readPropertyList(path, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(back.typeId(), QMetaType::QVariantMap);
  const QVariantMap m = back.toMap();
  // QVariantMap keys come out sorted, so equal key lists mean no key was lost or added, the empty
  // key included.
  ASSERT_EQ(m.keys(), root.keys());
  for (auto it = root.begin(); it != root.end(); ++it)
    EXPECT_EQ(m.value(it.key()), it.value()) << qPrintable(it.key());

  // Types, not only values: a whole real stays a real, small integers come back as int.
  EXPECT_EQ(m["uid"].typeId(), QMetaType::Int);
  EXPECT_EQ(m["negative"].toInt(), -7);
  // 2^40 is 1099511627776, beyond the int range, so it must come back as LongLong, while 10023
  // fits and comes back as Int.
  EXPECT_EQ(m["big"].typeId(), QMetaType::LongLong);
  EXPECT_EQ(m["mostNegative"].toLongLong(), std::numeric_limits<qint64>::min());
  EXPECT_EQ(m["whole real"].typeId(), QMetaType::Double);
  EXPECT_EQ(m["tenth"].toDouble(), 0.1);  // exact, not printed with six decimals
  // One third has no short decimal form, so exact equality holds only if the writer prints enough
  // digits for the double to read back bit for bit.
  EXPECT_EQ(m["third"].toDouble(), 1.0 / 3.0);
  EXPECT_EQ(m["tiny"].toDouble(), 1e-300);
  EXPECT_EQ(m["yes"].typeId(), QMetaType::Bool);
  EXPECT_EQ(m["date"].typeId(), QMetaType::QDateTime);
  EXPECT_EQ(m["date"].toDateTime().toUTC(), date);
  EXPECT_EQ(m["data"].typeId(), QMetaType::QByteArray);
  // Empty data must still come back as a byte array, not as an invalid value or a string.
  EXPECT_EQ(m["empty data"].typeId(), QMetaType::QByteArray);
  const QVariantList list = m["list"].toList();
  // Six elements, including the empty list at index 4, whose type is not checked.
  ASSERT_EQ(list.size(), 6);
  EXPECT_EQ(list[0].typeId(), QMetaType::Int);
  EXPECT_EQ(list[1].typeId(), QMetaType::QString);
  EXPECT_EQ(list[2].typeId(), QMetaType::Double);
  EXPECT_EQ(list[3].typeId(), QMetaType::Bool);
  EXPECT_EQ(list[5].typeId(), QMetaType::QVariantMap);

  // Other roots than a dictionary, and the in-memory forms.
  for (const QVariant& r : {QVariant(QVariantList{"a", 1}), QVariant("just text"), QVariant(3)}) {
    bool good = false;
    // good reports the conversion and ok the parse; both must be true for a list root, a string
    // root and an integer root, with no file involved.
    const QVariant again = propertyListFromData(propertyListToXml(r, &good), &ok);
    EXPECT_TRUE(good && ok);
    EXPECT_EQ(again, r);
  }
}

TEST_F(StorageTest, PropertyListReadsTheBinaryFormToo) {
  // bplist00 holding the dictionary {"a": 1}.
  const QByteArray bin =
      fileBytes({'b',  'p',  'l',  'i',  's',  't', '0', '0',  0xd1, 0x01, 0x02, 0x51, 'a',
                 0x10, 0x01, 0x08, 0x0b, 0x0d, 0,   0,   0,    0,    0,    0,    0x01, 0x01,
                 0,    0,    0,    0,    0,    0,   0,   0x03, 0,    0,    0,    0,    0,
                 0,    0,    0,    0,    0,    0,   0,   0,    0,    0,    0x0f});
  bool ok = false;
  // The binary form is taken from bytes in memory, with no path and no format argument.
  const QVariant v = propertyListFromData(bin, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(v, QVariant(QVariantMap{{"a", 1}}));
}

// Each bad input must give ok false and an invalid value, never a partial result.
TEST_F(StorageTest, UnreadableFilesAreReportedNotGuessed) {
  const QString path = dir + "/bad.plist";
  // Half of this valid document is the cut-short case: its root dictionary is never closed.
  const QByteArray good = propertyListToXml(QVariantMap{{"uid", 5}, {"name", "x"}});
  const QList<QByteArray> cases{
      QByteArray(),                            // empty file
      QByteArray("not a property list"),       // garbage
      good.left(good.size() / 2),              // cut short
      QByteArray("bplist00\x01\x02\x03", 11),  // a binary header with nothing behind it
  };
  for (const QByteArray& bytes : cases) {
    QFile f(path);
    // Truncate makes the file hold only this case's bytes, whatever an earlier, longer case left.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // ok starts true, so a pass shows the reader set it false rather than leaving it alone.
    bool ok = true;
    const QVariant v = readPropertyList(path, &ok);
    EXPECT_FALSE(ok) << bytes.left(40).constData();
    EXPECT_FALSE(v.isValid());
  }
  bool ok = true;
  EXPECT_FALSE(readPropertyList(dir + "/missing.plist", &ok).isValid());
  EXPECT_FALSE(ok);
}

TEST_F(StorageTest, AValueThatCannotBeStoredFailsTheWriteAndKeepsThePreviousFile) {
  const QString path = dir + "/keep.plist";
  const QVariantMap previous{{"uid", 1}, {"sessionId", "abc"}};
  ASSERT_TRUE(writePropertyList(path, previous));
  // The file's bytes are kept so each failed write below can be shown to leave it untouched, not
  // truncated or half rewritten.
  const QByteArray before = readAll(path);

  // The cases cover an invalid value, an unsupported type, an invalid value nested in a dict, an
  // unsupported type nested in a list in a dict, a NUL in text, an invalid date and a uint64 above
  // the int64 range.
  const QList<QVariant> unstorable{
      QVariant(),
      QVariant(QPoint(1, 2)),
      QVariant(QVariantMap{{"uid", 2}, {"bad", QVariant()}}),
      QVariant(QVariantMap{{"uid", 2}, {"list", QVariantList{1, QVariant(QPoint())}}}),
      QVariant(QString::fromUtf8("cut\0here", 8)),  // the format's strings cannot hold NUL
      QVariant(QDateTime()),
      QVariant(std::numeric_limits<quint64>::max()),
  };
  for (const QVariant& v : unstorable) {
    EXPECT_FALSE(writePropertyList(path, v)) << v.typeName();
    EXPECT_EQ(readAll(path), before);
  }
  // A target that cannot be created (its folder is a file) fails too.
  EXPECT_FALSE(writePropertyList(path + "/inside.plist", previous));
}

// A writer killed at an arbitrary moment leaves a file that is one whole version.
TEST_F(StorageTest, AProcessKilledMidWriteLeavesAWholeVersion) {
  const QString path = dir + "/userinfo.plist";
  // Builds a large record (4000 strings and a 300000-byte blob) so that a write lasts long enough
  // for kills to fall inside it; the blob's letter follows the version, for example v = 1000 gives
  // 'a' + 12 = 'm'.
  auto version = [](int v) {
    QVariantList rows;
    for (int i = 0; i < 4000; ++i) rows << QStringLiteral("row %1 of version %2").arg(i).arg(v);
    return QVariantMap{
        {"version", v}, {"rows", rows}, {"blob", QByteArray(300000, char('a' + v % 26))}};
  };
  // Version 0 exists as a whole file before any child runs, so reading version 0 later means the
  // child had not yet replaced it.
  ASSERT_TRUE(writePropertyList(path, version(0)));

  QElapsedTimer timing;
  timing.start();
  // A write to a separate file measures one write, floored at 1000 microseconds, without changing
  // the target.
  ASSERT_TRUE(writePropertyList(dir + "/probe.plist", version(1)));
  const qint64 oneWriteUs = qMax<qint64>(1000, timing.nsecsElapsed() / 1000);

  int advanced = 0;
  for (int round = 0; round < 16; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      // Each round's child counts up from its own base, 1000, 2000 and so on, and writes until it
      // is killed.
      for (int v = 1000 * (round + 1);; ++v) {
        writePropertyList(path, version(v));
        // Signals only after its first full write; the (void)! discards write's result without an
        // unused-result warning.
        if (v == 1000 * (round + 1)) (void)!write(ready[1], "w", 1);  // one whole write done
      }
      _exit(0);  // not reached
    }
    // The parent keeps only the read end of the pipe.
    close(ready[1]);
    // Wait for the child's first whole write (bounded), so that a loaded machine cannot turn
    // every round into a kill before the first write; then kill at a point spread over a few
    // write durations so that the kills land at different moments of a write.
    pollfd pfd{ready[0], POLLIN, 0};
    const bool wrote = poll(&pfd, 1, 30000) == 1;
    close(ready[0]);
    // The sleep is random below oneWriteUs times 1 to 4, cycling with the round; for example round
    // 5 with a 1000 microsecond write sleeps below 2000 microseconds. If the child never
    // signalled, it is killed at once.
    if (wrote)
      usleep(useconds_t(QRandomGenerator::global()->bounded(oneWriteUs * (1 + round % 4))));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // SIGKILL cannot be caught, so the child runs no cleanup; WIFSIGNALED confirms it died by the
    // signal and did not exit.
    ASSERT_TRUE(WIFSIGNALED(status));

    bool ok = false;
    // After each kill the file must parse and equal exactly the version its own number names; a
    // truncated file or a mix of two versions fails one of these checks.
    const QVariantMap m = readPropertyList(path, &ok).toMap();
    ASSERT_TRUE(ok) << "round " << round;
    const int v = m.value("version").toInt();
    EXPECT_EQ(m, version(v)) << "round " << round << " version " << v;
    if (v != 0) ++advanced;
  }
  EXPECT_GT(advanced, 0);  // the child did replace the file while being killed
  // Nothing else takes the target's name. A kill in the instant between the temporary file
  // getting a name and its rename can leave that temporary ("userinfo.plist.XXXXXX") behind;
  // it is never read as the record.
  const QRegularExpression temporary(QStringLiteral("^userinfo\\.plist\\.[A-Za-z0-9]{6}$"));
  // Only plain files in the data folder are listed; subfolders are not.
  for (const QString& name : QDir(dir).entryList(QDir::Files))
    EXPECT_TRUE(name == "userinfo.plist" || name == "probe.plist" ||
                temporary.match(name).hasMatch())
        << qPrintable(name);
}

TEST_F(StorageTest, UserDefaultsKeepTypesAcrossARestart) {
  const QDateTime when = QDateTime::fromString("2016-02-29T12:00:00Z", Qt::ISODate);
  const QVariantList array{1, "x", false, 0.5};
  const QVariantMap dict{{"a", 1.5}, {"b", QVariantList{"y"}}, {"c", QVariantMap{{"d", true}}}};
  {
    UserDefaults& defaults = UserDefaults::standard();
    // The shared instance takes its path from the app data folder set in SetUp.
    EXPECT_EQ(defaults.filePath(), dir + "/UserDefaults.plist");
    ASSERT_TRUE(defaults.setObject("20150601", "giftVersion"));
    ASSERT_TRUE(defaults.setObject(QString::fromUtf8("开"), "openId"));
    ASSERT_TRUE(defaults.setInteger(42, "count"));
    // 5000000000 is beyond the int32 range, so it must come back as LongLong.
    ASSERT_TRUE(defaults.setObject(qint64(5000000000), "big"));
    // A whole number stored as a double must still come back as Double.
    ASSERT_TRUE(defaults.setDouble(3.0, "ratio"));
    ASSERT_TRUE(defaults.setBool(true, "AllowNotification"));
    ASSERT_TRUE(defaults.setBool(false, "off"));
    ASSERT_TRUE(defaults.setObject(array, "array"));
    ASSERT_TRUE(defaults.setObject(dict, "clientGiftData"));
    ASSERT_TRUE(defaults.setObject(when, "when"));
    ASSERT_TRUE(defaults.setObject(QByteArray("\x00\x01", 2), "bytes"));
    ASSERT_TRUE(defaults.setObject("gone soon", "temp"));
    // temp is expected absent after the restart, showing that removal reaches the file.
    defaults.removeObjectForKey("temp");
    ASSERT_TRUE(defaults.setObject("x", "cleared"));
    ASSERT_TRUE(defaults.setObject(QVariant(), "cleared"));   // an invalid value removes
    EXPECT_FALSE(defaults.setObject(QPoint(1, 1), "point"));  // not storable: refused, not kept
    EXPECT_FALSE(defaults.objectForKey("point").isValid());
  }
  UserDefaults::resetStandard();  // as if the program started again

  // A new instance whose values can only come from the file.
  UserDefaults& d = UserDefaults::standard();
  struct Expect {
    const char* key;
    QVariant value;
    int type;
  };
  const Expect table[] = {
      {"giftVersion", "20150601", QMetaType::QString},
      {"openId", QString::fromUtf8("开"), QMetaType::QString},
      {"count", 42, QMetaType::Int},
      {"big", qint64(5000000000), QMetaType::LongLong},
      {"ratio", 3.0, QMetaType::Double},
      {"AllowNotification", true, QMetaType::Bool},
      {"off", false, QMetaType::Bool},
      {"array", array, QMetaType::QVariantList},
      {"clientGiftData", dict, QMetaType::QVariantMap},
      {"when", when, QMetaType::QDateTime},
      {"bytes", QByteArray("\x00\x01", 2), QMetaType::QByteArray},
  };
  // Both the type and the value must match; QVariant equality alone can hold across numeric types.
  for (const Expect& e : table) {
    const QVariant v = d.objectForKey(e.key);
    EXPECT_EQ(v.typeId(), e.type) << e.key;
    EXPECT_EQ(v, e.value) << e.key;
  }
  // A bool inside an array keeps its type through the file.
  EXPECT_EQ(d.arrayForKey("array")[2].typeId(), QMetaType::Bool);
  EXPECT_EQ(d.dictionaryForKey("clientGiftData")["a"].typeId(), QMetaType::Double);
  EXPECT_FALSE(d.objectForKey("temp").isValid());
  EXPECT_FALSE(d.objectForKey("cleared").isValid());
  // Exactly the 11 table keys: temp, cleared and the refused point left nothing behind.
  EXPECT_EQ(d.dictionaryRepresentation().size(), int(std::size(table)));

  // Another folder is another set of defaults.
  UserDefaults::resetStandard(testsupport::tempDir());
  // A fresh folder has no defaults file, so a key set earlier is absent; TearDown's reset later
  // drops this instance.
  EXPECT_FALSE(UserDefaults::standard().objectForKey("count").isValid());
}

TEST_F(StorageTest, UserDefaultsTypedGettersConvertAsThePlatformDoes) {
  // An instance on an explicit path, separate from the shared one.
  UserDefaults d(dir + "/typed.plist");
  d.setObject("12abc", "numText");
  d.setObject("YES", "yesText");
  d.setObject("no", "noText");
  d.setObject("0", "zeroText");
  d.setObject("7", "sevenText");
  d.setObject(3.75, "real");
  d.setObject(0, "zero");
  d.setObject(true, "flag");
  d.setObject(QVariantList{1}, "list");
  d.setObject(QVariantMap{{"k", 1}}, "map");

  // Text reads its leading digits: "12abc" gives 12.
  EXPECT_EQ(d.integerForKey("numText"), 12);
  // A real truncates: 3.75 gives 3. A list and an absent key give 0.
  EXPECT_EQ(d.integerForKey("real"), 3);
  EXPECT_EQ(d.integerForKey("flag"), 1);
  EXPECT_EQ(d.integerForKey("list"), 0);
  EXPECT_EQ(d.integerForKey("absent"), 0);
  EXPECT_EQ(d.doubleForKey("real"), 3.75);
  EXPECT_EQ(d.doubleForKey("sevenText"), 7.0);

  // Text counts as true for "YES" and "7", and false for "no" and "0".
  EXPECT_TRUE(d.boolForKey("yesText"));
  EXPECT_FALSE(d.boolForKey("noText"));
  EXPECT_FALSE(d.boolForKey("zeroText"));
  EXPECT_TRUE(d.boolForKey("sevenText"));
  // A nonzero number is true and zero is false; a dictionary is false.
  EXPECT_TRUE(d.boolForKey("real"));
  EXPECT_FALSE(d.boolForKey("zero"));
  EXPECT_TRUE(d.boolForKey("flag"));
  EXPECT_FALSE(d.boolForKey("map"));
  EXPECT_FALSE(d.boolForKey("absent"));

  EXPECT_EQ(d.stringForKey("numText"), "12abc");
  // A number reads as its text, 0 as "0"; a list or an absent key gives a null string, not an
  // empty one.
  EXPECT_EQ(d.stringForKey("zero"), "0");
  EXPECT_TRUE(d.stringForKey("list").isNull());
  EXPECT_TRUE(d.stringForKey("absent").isNull());

  EXPECT_EQ(d.arrayForKey("list"), QVariantList{1});
  // Each container getter gives an empty result for the other kind of container.
  EXPECT_TRUE(d.arrayForKey("map").isEmpty());
  EXPECT_EQ(d.dictionaryForKey("map").value("k"), QVariant(1));
  EXPECT_TRUE(d.dictionaryForKey("list").isEmpty());
}

TEST_F(StorageTest, UserDefaultsStartEmptyOverACorruptFile) {
  const QString path = dir + "/corrupt.plist";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
  f.close();
  // A file cut off inside its dict does not stop construction; the instance starts empty.
  UserDefaults d(path);
  EXPECT_TRUE(d.dictionaryRepresentation().isEmpty());
  ASSERT_TRUE(d.setObject(1, "a"));
  // flush writes a whole file over the corrupt one, and a new instance reads it back.
  ASSERT_TRUE(d.flush());
  EXPECT_EQ(UserDefaults(path).integerForKey("a"), 1);
}

// Writes run behind the changes: a burst of changes, a large value among them, all reach the
// file in their last state; a file that cannot be written keeps the values in memory and says so.
TEST_F(StorageTest, UserDefaultsWriteBehindLosesNothing) {
  const QString path = dir + "/behind.plist";
  QVariantList catalogue;
  for (int i = 0; i < 3000; ++i)
    catalogue.append(QVariantMap{{"giftSn", i}, {"giftName", QString("gift %1").arg(i)}});
  {
    UserDefaults d(path);
    // 200 quick changes to one key: only the last state has to reach the file, and it is then
    // replaced by a removal and a new 7.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(d.setInteger(i, "count"));
    ASSERT_TRUE(d.setObject(catalogue, "clientGiftData"));
    ASSERT_TRUE(d.setObject("2.1", "giftVersion"));
    d.removeObjectForKey("count");
    ASSERT_TRUE(d.setInteger(7, "count"));
    EXPECT_FALSE(d.setObject(QVariantList{QPoint(1, 1)}, "bad"));  // refused before it is kept
    EXPECT_FALSE(d.objectForKey("bad").isValid());
  }  // the instance's end waits for its writes
  // A fresh instance sees what the first one's writes left in the file.
  UserDefaults again(path);
  EXPECT_EQ(again.integerForKey("count"), 7);
  EXPECT_EQ(again.stringForKey("giftVersion"), "2.1");
  EXPECT_EQ(again.arrayForKey("clientGiftData"), catalogue);
  EXPECT_FALSE(again.objectForKey("bad").isValid());

  // A folder where the file should be: the write fails, the value stays readable.
  const QString blocked = dir + "/blocked.plist";
  // A folder at the file's path makes every write of the file fail.
  ASSERT_TRUE(QDir().mkpath(blocked));
  UserDefaults d(blocked);
  // The change is accepted in memory although it cannot reach the file; flush then reports the
  // failure.
  EXPECT_TRUE(d.setInteger(1, "a"));
  EXPECT_FALSE(d.flush());
  EXPECT_EQ(d.integerForKey("a"), 1);
}

TEST_F(StorageTest, PropertyListValueCheckMatchesTheWriter) {
  QVariant nested = 1;
  // 600 nested lists, so the depth the writer accepts or refuses is checked against the value
  // check too.
  for (int i = 0; i < 600; ++i) nested = QVariantList{nested};
  // These include 2^63 as unsigned, above int64, beside an unsigned 5 that fits, a NUL in a key,
  // and QStringList and QVariantHash as other container types.
  const QVariant cases[] = {
      QVariant(QString("ok")), QVariant(QString("nul") + QChar(0) + "x"),
      QVariant(qulonglong(1) << 63), QVariant(qulonglong(5)), QVariant(QDateTime()),
      QVariant(QDateTime::fromString("2016-02-29T12:00:00Z", Qt::ISODate)),
      QVariant(QDateTime::fromString("2100-01-01T00:00:00Z", Qt::ISODate)), QVariant(QPoint(1, 1)),
      QVariant(QVariantMap{{QString("k") + QChar(0), 1}}), QVariant(QStringList{"a", "b"}),
      QVariant(QVariantHash{{"h", QVariantList{1.5, true, QByteArray("x")}}}), nested, QVariant()};
  for (const QVariant& v : cases) {
    bool converted = false;
    propertyListToXml(v, &converted);
    // The check must predict the writer's result in both directions, for every case.
    EXPECT_EQ(isPropertyListValue(v), converted) << v.typeName();
  }
}

TEST_F(StorageTest, KeychainItemsAreOwnerOnlyFilesThatRoundTrip) {
  // The length 7 is given explicitly, because the secret starts with a NUL byte.
  const QByteArray secret("\x00\xffimei\n", 7);
  ASSERT_TRUE(Keychain::setData("deviceId", secret));
  EXPECT_EQ(Keychain::data("deviceId"), secret);
  ASSERT_TRUE(Keychain::setString("deviceId", QString::fromUtf8("设备-123")));  // overwrite
  EXPECT_EQ(Keychain::string("deviceId"), QString::fromUtf8("设备-123"));
  ASSERT_TRUE(Keychain::setData("empty", QByteArray()));
  EXPECT_EQ(Keychain::data("empty"), QByteArray());  // present but empty, not absent
  // An item never set gives nullopt, unlike the empty item above.
  EXPECT_EQ(Keychain::data("never"), std::nullopt);

  const QString path = Keychain::itemPath("deviceId");
  EXPECT_EQ(QFileInfo(path).absolutePath(), dir + "/keychain");
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  // The mask 0777 drops the file-type bits: the item file is owner read-write only and its folder
  // is owner-only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(QFile::encodeName(dir + "/keychain").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_TRUE(Keychain::remove("deviceId"));
  EXPECT_FALSE(Keychain::contains("deviceId"));
  EXPECT_EQ(Keychain::data("deviceId"), std::nullopt);
  EXPECT_TRUE(Keychain::remove("deviceId"));  // already gone
  // An empty name is refused.
  EXPECT_FALSE(Keychain::setData("", "x"));
}

TEST_F(StorageTest, KeychainItemNamesCannotEscapeTheirFolder) {
  // Names with path separators, dot names, a hidden-file name, non-ASCII, a space and
  // percent-encoded dots.
  const QStringList hostile{"../outside", "a/b", ".", "..", ".hidden", "名字", "sp ace", "%2e%2e"};
  for (const QString& name : hostile) {
    ASSERT_TRUE(Keychain::setString(name, name)) << qPrintable(name);
    const QFileInfo info(Keychain::itemPath(name));
    EXPECT_EQ(info.absolutePath(), dir + "/keychain") << qPrintable(name);
    // No file name starts with a dot, so ".", ".." and ".hidden" cannot map to special or hidden
    // entries.
    EXPECT_FALSE(info.fileName().startsWith('.')) << qPrintable(name);
  }
  for (const QString& name : hostile) EXPECT_EQ(Keychain::string(name), name);  // all distinct
  // One file per name, eight in all, and none in the data folder itself.
  EXPECT_EQ(QDir(dir + "/keychain").entryList(QDir::Files).size(), hostile.size());
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList());  // nothing landed outside
}
