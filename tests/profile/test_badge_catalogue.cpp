// The badge catalogue on the device and the badge pop-up: which replies are stored, when the
// stored catalogue is in use, the request against the stand-in, and the pop-up's texts, picture
// and close buttons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QLabel>
#include <QTest>

#include "core/model/CatalogueVersion.h"
#include "platform/AppPaths.h"
#include "platform/ImageView.h"
#include "platform/PropertyList.h"
#include "platform/Value.h"
#include "profile/KAVPersonBadgeView.h"
#include "profile/UserBadgeDownload.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"
#include "ProfileTestSupport.h"

namespace {

using coretest::U;

// Path of the catalogue on disk. Tests delete it to act out a first start and read it back to see
// what a reply stored.
QString catalogueFile() { return platform::documentsDir() + "/userBadgePlist"; }

// Reads the file again on every call, so it shows what is on disk rather than the copy the shared
// instance loaded.
QVariantMap fileContents() { return platform::readPropertyList(catalogueFile()).toMap(); }

// A one-record list whose id the caller picks, so a stored list (id 7) can be told apart from a
// downloaded one (id 8).
QVariantList badges(int firstId) {
  return {QVariantMap{{"id", firstId}, {"name", U("新人")}, {"desc", U("初来乍到")},
                      {"getMethod", U("注册即得")}}};
}

// Builds a reply in the server's shape. An invalid QVariant leaves its key out of data, which is
// how the cases test a missing version or a missing list.
QVariantMap reply(const QVariant& version, const QVariant& list, int code = 200) {
  QVariantMap data;
  if (version.isValid()) data.insert("version", version);
  if (list.isValid()) data.insert("badgeInfos", list);
  return {{"code", code}, {"message", ""}, {"data", data}};
}

class BadgeCatalogue : public ::testing::Test {
 protected:
  // The catalogue lives in a shared instance, so it is reset on both sides of each test to keep a
  // loaded copy from leaking into the next test.
  void SetUp() override { UserBadgeDownload::resetSharedInstance(); }
  void TearDown() override { UserBadgeDownload::resetSharedInstance(); }
  coretest::ScreenState state;
};

TEST_F(BadgeCatalogue, WhichRepliesAreStored) {
  struct Case {
    const char* name;
    QVariant stored;  // the version on file before (absent: first start, no file)
    QVariantMap reply;
    QVariant after;  // the version on file after
  };
  // Versions compare part by part as numbers. v1.0.10 against v1.0.9 compares 10 with 9, so it is
  // newer, though as text "1.0.10" sorts first. The letter before the numbers is ignored, so b3.0
  // replaces a2.0.
  const QList<Case> cases = {
      {"first start", QVariant(), reply("v1.0.9", badges(7)), "v1.0.9"},
      {"1.0.10 is newer than 1.0.9", "v1.0.9", reply("v1.0.10", badges(8)), "v1.0.10"},
      {"the same version", "v1.0.9", reply("v1.0.9", badges(8)), "v1.0.9"},
      {"an older version", "v1.0.10", reply("v1.0.9", badges(8)), "v1.0.10"},
      {"the prefix takes no part", "a2.0", reply("b3.0", badges(8)), "b3.0"},
      {"an empty stored version counts as none", "", reply("v1.0.1", badges(8)), "v1.0.1"},
      {"an empty server version is no version", "v1.0.9", reply("", badges(8)), "v1.0.9"},
      {"no version in the reply", "v1.0.9", reply(QVariant(), badges(8)), "v1.0.9"},
      {"a version that is not text", "v1.0.9", reply(2, badges(8)), "v1.0.9"},
      {"newer but without a list", "v1.0.9", reply("v1.0.10", QVariant()), "v1.0.9"},
      {"newer with a list that is not an array", "v1.0.9", reply("v1.0.10", "x"), "v1.0.9"},
      {"not 200", "v1.0.9", reply("v1.0.10", badges(8), 501), "v1.0.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no file and a fresh instance, so neither the file nor the loaded copy
    // of the case before affects it.
    QFile::remove(catalogueFile());
    UserBadgeDownload::resetSharedInstance();
    // The stored file records the current service origin under the service key, so its version
    // counts as this service's and is compared rather than replaced outright.
    if (c.stored.isValid())
      ASSERT_TRUE(platform::writePropertyList(
          catalogueFile(), QVariantMap{{"version", c.stored},
                                       {"badgeData", badges(7)},
                                       {CatalogueVersion::kServiceKey, ServerConfig::origin()}}));
    UserBadgeDownload::sharedInstance()->handleReply(c.reply);
    EXPECT_EQ(fileContents().value("version"), c.after);
    // Whatever happened, a catalogue on file is never wiped.
    if (c.stored.isValid() || c.after.isValid())
      EXPECT_TRUE(Value::isArray(fileContents().value("badgeData")));
  }
}

// Covers a missing reply, an array, plain text, and an object whose data is not a map. None of
// them may write a version.
TEST_F(BadgeCatalogue, RepliesThatAreNotObjectsChangeNothing) {
  for (const QVariant& bad : {QVariant(), QVariant(QVariantList{1, 2}), QVariant("text"),
                              QVariant(QVariantMap{{"code", 200}, {"data", "x"}})}) {
    SCOPED_TRACE(Value::describe(bad).toStdString());
    UserBadgeDownload::sharedInstance()->handleReply(bad);
    EXPECT_FALSE(fileContents().contains("version"));
  }
}

TEST_F(BadgeCatalogue, FirstLaunchUsesTheDownloadAtOnceALoadedOneStaysUntilTheNextLaunch) {
  UserBadgeDownload* store = UserBadgeDownload::sharedInstance();
  // The first read finds no file and creates an empty one.
  EXPECT_TRUE(store->getUserBadgeInfo().isEmpty());  // no file yet: an empty one is made
  EXPECT_TRUE(QFile::exists(catalogueFile()));
  store->handleReply(reply("v1.0.9", badges(7)));
  EXPECT_EQ(store->getUserBadgeInfo().value("version"), "v1.0.9");

  store->handleReply(reply("v1.0.10", badges(8)));
  EXPECT_EQ(fileContents().value("version"), "v1.0.10");
  // The copy loaded at launch is kept for the rest of the run. A newer download only reaches the
  // file.
  EXPECT_EQ(store->getUserBadgeInfo().value("version"), "v1.0.9");  // the copy in use stays
  // Resetting the shared instance stands in for a new launch, which loads the file written by the
  // last download.
  UserBadgeDownload::resetSharedInstance();                         // the next launch
  EXPECT_EQ(UserBadgeDownload::sharedInstance()->getUserBadgeInfo().value("version"), "v1.0.10");
}

class BadgeCatalogueService : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    UserBadgeDownload::resetSharedInstance();
  }
  void TearDown() override { UserBadgeDownload::resetSharedInstance(); }
  coretest::ScreenState state;
};

TEST_F(BadgeCatalogueService, RequestStoresTheServiceCatalogueAndABumpReplacesIt) {
  ServerConfig::setServiceBase(standin->base());
  coretest::signInViewer();
  UserBadgeDownload::sharedInstance()->requestUserBadgePlist();
  // The request is asynchronous, so the test polls the file for up to ten seconds.
  ASSERT_TRUE(testsupport::runUntil([] { return fileContents().contains("version"); }, 10000));
  EXPECT_EQ(fileContents().value("version"), "v1.0.9");
  EXPECT_EQ(UserBadgeDownload::sharedInstance()->badgeWithId(7).value("name"), U("新人"));
  const QVariantList sent = standin->requests(2183);
  ASSERT_EQ(sent.size(), 1);
  // The signed-in viewer's id goes out as userId.
  EXPECT_EQ(coretest::Standin::dataOf(sent[0]).value("userId").toLongLong(), 10001);
  EXPECT_TRUE(state.messages.events().isEmpty());  // nothing shown, ever

  standin->control("badge-bump");
  UserBadgeDownload::sharedInstance()->requestUserBadgePlist();
  ASSERT_TRUE(testsupport::runUntil(
      [] { return fileContents().value("version") == QVariant("v1.0.10"); }, 10000));
  // A newer version without its list leaves the catalogue alone.
  standin->control("badge-bump");
  standin->control("badge-catalogue", {{"badgeInfos", false}});
  UserBadgeDownload::sharedInstance()->requestUserBadgePlist();
  // No change to the file is expected here, so there is nothing to poll for. The test waits for
  // the third request instead, then runs events for a further 200 ms so the reply is handled
  // before the checks.
  ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(2183).size() == 3; }, 10000));
  testsupport::processEvents(200);
  EXPECT_EQ(fileContents().value("version"), "v1.0.10");
  EXPECT_FALSE(fileContents().value("badgeData").toList().isEmpty());
}

// The picture comes from the static host the room and the gifts use, and really arrives.
TEST_F(BadgeCatalogueService, PopUpShowsTheRecordAndItsPicture) {
  widgettest::useBuildResources();
  UserBadgeDownload* store = UserBadgeDownload::sharedInstance();
  // Two records share id 7, one as an integer and one as text. The later one must win.
  store->handleReply(reply("v1.0.9", QVariantList{
      QVariantMap{{"id", 7}, {"name", U("旧名")}, {"desc", "a"}, {"getMethod", "b"}},
      QVariantMap{{"id", "7"}, {"name", U("新人")}, {"desc", U("初来乍到")},
                  {"getMethod", U("注册即得")}}}));
  struct Case {
    int width;
    int badge;
    QStringList texts;
    const char* file;  // under the static host
  };
  const QList<Case> cases = {
      // The later of two records with the same id wins; the id compares as an integer.
      {375, 7, {U("新人"), U("初来乍到"), U("注册即得")}, "/hix/images/badge_show_mobile/png_big/7.png"},
      {320, 7, {U("新人"), U("初来乍到"), U("注册即得")},
       "/hix/images/badge_show_mobile/png_5s_big/7.png"},
      {375, 12, {"", "", ""}, "/hix/images/badge_show_mobile/png_big/12.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badge);
    // The screen width picks the picture folder: 375 uses png_big and 320 uses png_5s_big.
    platform::DeviceProfile device;
    device.screenSize = QSize(c.width, 568);
    platform::DeviceProfile::setCurrent(device);
    KAVPersonBadgeView view;
    // Badge 12 is not in the catalogue. Its texts stay empty, but its picture address is still
    // built from the id.
    view.initBadgeDataWithBadgeId({}, c.badge);
    EXPECT_EQ((QStringList{view.nameLabel()->text(), view.descLabel()->text(),
                           view.getMethodLabel()->text()}),
              c.texts);
    EXPECT_EQ(view.touXiangimageView()->imageURL().toString(),
              ServerConfig::staticHost() + c.file);
    EXPECT_FALSE(view.touXiangimageView()->image().isNull());  // the placeholder meanwhile
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return profiletest::showsStandinPicture(view.touXiangimageView(), c.file); }, 10000));
  }
}

TEST_F(BadgeCatalogue, PopUpButtonsTellTheCloser) {
  struct Delegate : QObject, KAVPersonBadgeViewDelegate {
    int closes = 0;
    void closeKAVPersonBadgeView() override { ++closes; }
  };
  KAVPersonBadgeView view;
  view.show();
  Delegate delegate;
  int closes = 0;
  view.setDelegate(&delegate);
  view.setOnClose([&] { ++closes; });
  QTest::mouseClick(view.knowButton(), Qt::LeftButton);
  QTest::mouseClick(view.closeButton(), Qt::LeftButton);
  // One click on each button, and each click reaches both the delegate and the onClose callback.
  EXPECT_EQ(delegate.closes, 2);
  EXPECT_EQ(closes, 2);
  {
    // The delegate is destroyed when this block ends, while the view still points to it. The next
    // click must then reach only the callback, which brings its count to 3.
    auto gone = std::make_unique<Delegate>();
    view.setDelegate(gone.get());
  }
  QTest::mouseClick(view.knowButton(), Qt::LeftButton);  // a delegate that has gone is not told
  EXPECT_EQ(closes, 3);
}

}  // namespace
