// One data folder, two services on different ports (the run script starts the stand-in on a new
// port each time): a gift catalogue stored from one service is not used with the other. Its
// version does not count, its folder addresses are not asked, and the other's catalogue is taken
// whole with its files; gift files fetched before stay. The mount catalogue likewise.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <atomic>

#include "core/model/CatalogueVersion.h"
#include "gifts/GiftDownload.h"
#include "gifts/MountDownload.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/core/CatalogueServiceTable.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::Standin;

const QString kGifts = "/static/hix/images/gift_show_mobile/";

class GiftServiceChange : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    first = new Standin();
    second = new Standin();
    ASSERT_TRUE(first->start()) << "the first stand-in did not start";
    ASSERT_TRUE(second->start()) << "the second stand-in did not start";
    ASSERT_NE(first->base(), second->base());
  }
  static void TearDownTestSuite() {
    delete first;
    delete second;
    first = second = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->reset();
    second->reset();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    GiftDownload::resetSharedInstance();
  }
  void TearDown() override {
    GiftDownload::resetSharedInstance();
    state.reset();
  }

  // A start of the program on the service: what it kept is read again from the data folder.
  void startOn(Standin* service) {
    GiftDownload::resetSharedInstance();
    platform::UserDefaults::resetStandard();
    ServerConfig::setServiceBase(service->base());
  }
  // The hall's catalogue check, waited for.
  void check(Standin* service) {
    const int before = service->requests(1066).size();
    GiftDownload::sharedInstance()->loadGiftPlist();
    ASSERT_TRUE(testsupport::runUntil([&] {
      return GiftDownload::sharedInstance()->NetRequestState() ==
                 CommonNavigationController::kRequestLoaded &&
             service->requests(1066).size() > before && !GiftDownload::sharedInstance()->isBusy();
    }));
    testsupport::processEvents(50);
  }
  static QString sentVersion(Standin* service) {
    return Standin::dataOf(service->requests(1066).last()).value("version").toString();
  }
  void fetch(int id, int luxury = 0) {
    GiftInfo gift;
    gift.id = id;
    gift.luxueryType = luxury;
    auto done = std::make_shared<std::atomic<bool>>(false);
    GiftDownload::sharedInstance()->downloadGiftCompletion(gift, [done] { *done = true; });
    ASSERT_TRUE(testsupport::runUntil([&] { return done->load(); }, 15000));
  }
  // The addresses asked of a service since its reset, static files included.
  static QStringList visits(Standin* service) {
    QStringList out;
    for (const QVariant& v : service->control("visits").value("visits").toList())
      out.append(v.toMap().value("path").toString());
    return out;
  }
  static QStringList giftFiles(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths)
      if (p.startsWith(kGifts)) out.append(p.mid(kGifts.size()));
    return out;
  }
  static bool present(const QString& relative) {
    return QFileInfo::exists(platform::documentsDir() + "/gift/" + relative);
  }
  static QList<int> ids() {
    QList<int> out;
    for (const auto& g : GiftDownload::sharedInstance()->giftArray()) out.append(g->id);
    return out;
  }

  static inline Standin* first = nullptr;
  static inline Standin* second = nullptr;
  std::unique_ptr<coretest::ScreenState> state;
};

TEST_F(GiftServiceChange, TheSecondRunsEffectFilesComeFromTheSecondService) {
  startOn(first);
  check(first);
  fetch(1110);
  ASSERT_TRUE(present("gif/1110.gif"));
  // The log sees the gift files: its silence below means something.
  EXPECT_TRUE(giftFiles(visits(first)).contains("gif/1110.gif"));
  first->reset();

  startOn(second);
  // An effect wanted before the second service's catalogue came: the stored one names the
  // first service's folders, so nothing is fetched yet; the catalogue is asked for, with the
  // stored version, and the reply is taken whole all the same.
  fetch(1106);
  EXPECT_FALSE(present("gif/1106.gif"));
  ASSERT_TRUE(testsupport::runUntil([&] {
    return second->requests(1066).size() == 1 && !GiftDownload::sharedInstance()->isBusy() &&
           GiftDownload::sharedInstance()->NetRequestState() ==
               CommonNavigationController::kRequestLoaded;
  }));
  testsupport::processEvents(50);
  EXPECT_EQ(sentVersion(second), "2.1");
  const QString secondGifs = second->base() + kGifts + "gif/";
  EXPECT_EQ(GiftDownload::sharedInstance()->result().value("gifFilePath").toString(), secondGifs);
  check(second);
  EXPECT_EQ(GiftDownload::sharedInstance()->result().value("gifFilePath").toString(), secondGifs);
  fetch(1106);
  fetch(1524, 1);
  fetch(1110);
  EXPECT_TRUE(present("gif/1106.gif"));
  EXPECT_TRUE(present("swf/1524.swf"));
  EXPECT_TRUE(present("png32/1524.png"));
  EXPECT_TRUE(present("png64/1524.png"));
  QStringList fromSecond = giftFiles(visits(second));
  fromSecond.sort();
  // 1110's files were fetched in the first run and stay, as across a new version.
  EXPECT_EQ(fromSecond.join(' ').toStdString(),
            "gif/1106.gif png/1524.png png/32x32/1106.png png/32x32/1524.png "
            "swf/android/1524.swf");
  EXPECT_EQ(visits(first).join(' ').toStdString(), "");

  // The next start on the second service keeps what it stored.
  startOn(second);
  check(second);
  EXPECT_EQ(sentVersion(second), "2.1");
  EXPECT_EQ(visits(first).join(' ').toStdString(), "");
}

// Each service answers the same version; the second one's list differs. Which list is kept
// says whether the stored catalogue was taken as that service's.
TEST_F(GiftServiceChange, AStoredCatalogueCountsOnlyForItsOwnService) {
  struct Case {
    const char* name;
    bool sameService;
    bool forgetOrigin;  // as stored by a program that did not record the service
    const char* sent;   // the version the second start asks with
    bool taken;         // the second start's list replaces the stored one
  } cases[] = {
      {"the same service", true, false, "2.1", false},
      {"another service", false, false, "0.0.0", true},
      {"the same service, stored without its origin", true, true, "0.0.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first->reset();
    second->reset();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    startOn(first);
    check(first);
    ASSERT_FALSE(ids().contains(5555));
    if (c.forgetOrigin) platform::UserDefaults::standard().removeObjectForKey("giftService");

    Standin* next = c.sameService ? first : second;
    next->control("gift-catalogue",
                  {{"giftList", QVariantList{QVariantMap{{"giftSn", 5555}, {"categoryId", 1}}}}});
    startOn(next);
    check(next);
    EXPECT_EQ(sentVersion(next), c.sent);
    EXPECT_EQ(ids().contains(5555), c.taken);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("giftVersion"), "2.1");
    // A catalogue taken whole is stored with its service: the start after keeps it.
    startOn(next);
    check(next);
    EXPECT_EQ(sentVersion(next), "2.1");
  }
}

// The mount catalogue's versions compare only within one service: an older version from
// another service replaces the stored one, which is not used meanwhile.
TEST(MountServiceChange, AStoredCatalogueCountsOnlyForItsOwnService) {
  const auto reply = [](const char* version, int car) {
    return QVariantMap{{"code", 200},
                       {"data", QVariantMap{{"version", version},
                                            {"carInfos", QVariantList{QVariantMap{{"id", car}}}}}}};
  };
  coretest::expectCatalogueCountsOnlyForItsOwnService<MountDownload>(
      "mountInfoPlist", reply,
      [](MountDownload* mounts, int id) { return !mounts->mountWithId(id).isEmpty(); }, "v2.0",
      "v1.0");
}

}  // namespace
