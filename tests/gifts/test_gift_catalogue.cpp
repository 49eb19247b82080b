// The gift catalogue and gift files over real HTTP against the stand-in service, into a fresh
// Documents folder: first start, same and new versions, an unreadable or unwritable file, error
// bodies never stored, unknown gifts and the completion of a fetch.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

#include "gifts/GiftDownload.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::Standin;

class GiftCatalogue : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    widgettest::useBuildResources();
    GiftDownload::resetSharedInstance();
  }
  void TearDown() override {
    GiftDownload::resetSharedInstance();
    state.reset();
  }

  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  QString version() { return defaults().stringForKey("giftVersion"); }
  QList<int> ids(const GiftList& gifts) {
    QList<int> out;
    for (const auto& g : gifts) out.append(g->id);
    return out;
  }
  QList<int> storedIds() {
    QList<int> out;
    for (const QVariant& e : defaults().arrayForKey("clientGiftData"))
      out.append(e.toMap().value("giftSn").toInt());
    return out;
  }
  // Runs one catalogue check and waits for its reply.
  void check() {
    const int before = standin->requests(1066).size();
    GiftDownload::sharedInstance()->loadGiftPlist();
    ASSERT_TRUE(testsupport::runUntil([&] {
      return GiftDownload::sharedInstance()->NetRequestState() ==
                 CommonNavigationController::kRequestLoaded &&
             standin->requests(1066).size() > before && !GiftDownload::sharedInstance()->isBusy();
    }));
    testsupport::processEvents(50);
  }
  QString sentVersion(int index) {
    return Standin::dataOf(standin->requests(1066).value(index)).value("version").toString();
  }
  // Fetches one gift's files and waits for the completion.
  void fetch(const GiftInfo& gift) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    GiftDownload::sharedInstance()->downloadGiftCompletion(gift, [done] { *done = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return done->load(); }, 15000));
  }

  std::unique_ptr<coretest::ScreenState> state;
};

TEST_F(GiftCatalogue, FirstStartStoresTheWholeCatalogue) {
  check();
  EXPECT_EQ(sentVersion(0), "0.0.0");
  EXPECT_EQ(version(), "2.1");
  EXPECT_TRUE(QFileInfo::exists(GiftDownload::giftConfigPath()));
  const GiftList& gifts = GiftDownload::sharedInstance()->giftArray();
  ASSERT_FALSE(gifts.isEmpty());
  EXPECT_EQ(gifts.first()->id, 1921);
  EXPECT_EQ(gifts.last()->id, 1888);  // the user's own gifts come last
  EXPECT_EQ(storedIds(), ids(gifts));
  // The program's own icons are in the 64-pixel folder.
  const QString png64 = GiftDownload::getGiftPngPathIsCreateDirectory("png64", false);
  for (const QString& icon : GiftDownload::resourceIcons())
    EXPECT_TRUE(QFileInfo::exists(png64 + icon)) << icon.toStdString();
}

TEST_F(GiftCatalogue, SameVersionKeepsTheStoredListAndTakesTheNewOwnGifts) {
  check();
  GiftDownload::resetSharedInstance();
  // The service changes its list but not its version; only the user's gifts are taken.
  standin->control(
      "gift-catalogue",
      {{"giftList", QVariantList{QVariantMap{{"giftSn", 5555}, {"categoryId", 1}}}},
       {"userCustomizedGifts", QVariantList{QVariantMap{{"giftSn", 7777}, {"displayType", 1}}}}});
  check();
  EXPECT_EQ(sentVersion(1), "2.1");
  const QList<int> got = ids(GiftDownload::sharedInstance()->giftArray());
  EXPECT_FALSE(got.contains(5555));
  EXPECT_EQ(got.first(), 1921);
  EXPECT_EQ(got.last(), 7777);
  EXPECT_FALSE(got.contains(1888));
}

TEST_F(GiftCatalogue, AnyOtherVersionReplacesTheCatalogue) {
  check();
  for (const QString& next : {QString("1.0"), QString("3.0")}) {
    standin->control("gift-catalogue",
                     {{"version", next},
                      {"giftList", QVariantList{QVariantMap{{"giftSn", 5555}, {"categoryId", 1}}}},
                      {"userCustomizedGifts", QVariantList{}}});
    check();
    EXPECT_EQ(version(), next);
    EXPECT_EQ(ids(GiftDownload::sharedInstance()->giftArray()), QList<int>{5555});
    EXPECT_EQ(storedIds(), QList<int>{5555});
  }
}

TEST_F(GiftCatalogue, UnreadableFileIsAskedForAgainAndNeverEmptiesTheCatalogue) {
  check();
  const QList<int> before = storedIds();
  // Damaged between two checks of one run: the version still matches the server's.
  QFile file(GiftDownload::giftConfigPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("<plist><dict><key>broken");
  file.close();
  GiftDownload::sharedInstance()->getGiftList();
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(1066).size() >= 3; }));
  ASSERT_TRUE(testsupport::runUntil([&] { return version() == "2.1"; }));
  EXPECT_EQ(sentVersion(1), "2.1");
  EXPECT_EQ(sentVersion(2), "0.0.0");  // the whole catalogue once more
  EXPECT_EQ(storedIds(), before);
  EXPECT_FALSE(GiftDownload::sharedInstance()->giftArray().isEmpty());
  bool ok = false;
  platform::readPropertyList(GiftDownload::giftConfigPath(), &ok);
  EXPECT_TRUE(ok);

  // At the next start a damaged file counts as missing.
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write("garbage");
  file.close();
  GiftDownload::resetSharedInstance();
  check();
  EXPECT_EQ(sentVersion(3), "0.0.0");
  EXPECT_EQ(version(), "2.1");
}

// The hall checks at every appearance: an unchanged catalogue leaves its file alone (the room's
// gift lookup reads the whole file again whenever it changes), a change rewrites it.
TEST_F(GiftCatalogue, SameVersionRewritesTheFileOnlyWhenItChanged) {
  check();
  const QDateTime old = QDateTime::fromString("2020-01-01T00:00:00Z", Qt::ISODate);
  {
    QFile file(GiftDownload::giftConfigPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  check();
  EXPECT_EQ(QFileInfo(GiftDownload::giftConfigPath()).lastModified(), old);
  standin->control("gift-catalogue",
                   {{"userCustomizedGifts",
                     QVariantList{QVariantMap{{"giftSn", 7777}, {"displayType", 1}}}}});
  check();
  EXPECT_NE(QFileInfo(GiftDownload::giftConfigPath()).lastModified(), old);
  bool ok = false;
  const QVariantMap stored = platform::readPropertyList(GiftDownload::giftConfigPath(), &ok).toMap();
  ASSERT_TRUE(ok);
  EXPECT_EQ(stored.value("userCustomizedGifts").toList().value(0).toMap().value("giftSn").toInt(),
            7777);
}

TEST_F(GiftCatalogue, VersionIsStoredOnlyWithItsFile) {
  // A folder in the file's place: the file cannot be written.
  QDir().mkpath(GiftDownload::giftConfigPath());
  check();
  EXPECT_EQ(version(), "0.0.0");
  QDir(GiftDownload::giftConfigPath()).removeRecursively();
  check();
  EXPECT_EQ(sentVersion(1), "0.0.0");
  EXPECT_EQ(version(), "2.1");
}

TEST_F(GiftCatalogue, FailedRepliesChangeNothing) {
  check();
  const QList<int> before = storedIds();
  standin->fault({{"acid", 1066}, {"code", 501}, {"times", 1}});
  check();
  standin->fault({{"acid", 1066}, {"nonJson", true}, {"times", 1}});
  check();
  EXPECT_EQ(version(), "2.1");
  EXPECT_EQ(storedIds(), before);
  EXPECT_EQ(ids(GiftDownload::sharedInstance()->giftArray()), before);
}

TEST_F(GiftCatalogue, GiftFilesByKind) {
  check();
  const QString docs = platform::documentsDir();
  GiftInfo plain;
  plain.id = 1110;
  fetch(plain);
  EXPECT_TRUE(QFileInfo::exists(docs + "/gift/gif/1110.gif"));
  EXPECT_TRUE(QFileInfo::exists(docs + "/gift/png32/1110.png"));
  EXPECT_FALSE(QFileInfo::exists(docs + "/gift/swf/1110.swf"));
  QFile gif(docs + "/gift/gif/1110.gif");
  gif.open(QIODevice::ReadOnly);
  EXPECT_EQ(gif.read(6), "GIF89a");

  GiftInfo luxury;
  luxury.id = 1524;
  luxury.luxueryType = 1;
  fetch(luxury);
  EXPECT_TRUE(QFileInfo::exists(docs + "/gift/swf/1524.swf"));
  EXPECT_TRUE(QFileInfo::exists(docs + "/gift/png32/1524.png"));
  EXPECT_TRUE(QFileInfo::exists(docs + "/gift/png64/1524.png"));
  EXPECT_FALSE(QFileInfo::exists(docs + "/gift/gif/1524.gif"));
  EXPECT_EQ(GiftDownload::sharedInstance()->getGiftImageServePathWithGiftId(1524),
            standin->base() + "/static/hix/images/gift_show_mobile/png/32x32/1524.png");
}

TEST_F(GiftCatalogue, ErrorBodiesAndUnknownGiftsStoreNothing) {
  check();
  const QString docs = platform::documentsDir();
  const int filesBefore = standin->requests().size();
  GiftInfo missing;  // in the catalogue, but the service has no files for it: 404 pages
  missing.id = 1999;
  fetch(missing);
  EXPECT_FALSE(QFileInfo::exists(docs + "/gift/gif/1999.gif"));
  EXPECT_FALSE(QFileInfo::exists(docs + "/gift/png32/1999.png"));
  EXPECT_TRUE(QDir(docs + "/gift/gif").entryList(QDir::Files).isEmpty());

  GiftInfo unknown;  // not in the catalogue: nothing is asked for, the completion still runs
  unknown.id = 4242;
  fetch(unknown);
  EXPECT_FALSE(QFileInfo::exists(docs + "/gift/gif/4242.gif"));
  EXPECT_EQ(standin->requests().size(), filesBefore);  // no API request came either
}

TEST_F(GiftCatalogue, PresentFilesAreNeverFetchedAgain) {
  check();
  const QString local = GiftDownload::getGiftPngPathIsCreateDirectory("gif", true) + "1110.gif";
  QFile file(local);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("mine");
  file.close();
  EXPECT_TRUE(GiftDownload::downLoadWithServerPathLocalPath(
      standin->base() + "/static/hix/images/gift_show_mobile/gif/1110.gif", local));
  file.open(QIODevice::ReadOnly);
  EXPECT_EQ(file.readAll(), "mine");
  // A refused connection writes nothing.
  const QString other = GiftDownload::getGiftPngPathIsCreateDirectory("gif", true) + "1.gif";
  EXPECT_FALSE(GiftDownload::downLoadWithServerPathLocalPath(
      QString("http://127.0.0.1:%1/x.gif").arg(Standin::closedPort()), other));
  EXPECT_FALSE(QFileInfo::exists(other));
}

}  // namespace
