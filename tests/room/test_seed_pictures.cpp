// The badge and mount pictures of chat lines against a loopback image host that holds each
// request: one request an address, the picture kept under Documents, and an address the host
// refused not asked again until the image loader would ask it again.

#include <QBuffer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../platform/HeldHttpServer.h"
#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/ImageLoader.h"
#include "room/NewSeedUtil.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

namespace {

const QString kCars = "static/hix/images/car_show_mobile/png/";
const QString kBadges = "static/hix/images/badge_show_mobile/png/";

// A picture whose PNG is well over the size from which a stored copy counts.
QByteArray picture(int seed) {
  QImage image(48, 48, QImage::Format_ARGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      image.setPixel(x, y, qRgba(x * 5 + seed, y * 5, (x * y) & 255, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class SeedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setAppDataDir(testsupport::tempDir());
    platform::ImageLoader::resetShared();
    ServerConfig::setServiceBase(QString("http://127.0.0.1:%1").arg(server.url("").port()));
  }
  void TearDown() override {
    platform::ImageLoader::resetShared();
    ServerConfig::setServiceBase(QString());
    platform::setAppDataDir(QString());
  }
  // Lets any request the calls made reach the server.
  void settle() { testsupport::processEvents(100); }

  HeldHttpServer server;
  NewSeedUtil* util = NewSeedUtil::sharedInstance();
};

TEST_F(SeedPictures, OneRequestAnAddressThenThePictureFromTheDevice) {
  const QString car = platform::documentsDir() + "/car/png/5.png";
  const QString badge = platform::documentsDir() + "/badge/png/7.png";
  // Lines and a mount banner name the pictures while they are on their way: the lines go
  // without them, and each address is asked once.
  for (int line = 0; line < 3; ++line) {
    EXPECT_TRUE(util->convertCarIdToMsg("5").isEmpty());
    EXPECT_FALSE(util->convertBadgeToMsg("7").has_value());
  }
  EXPECT_EQ(util->getCarImageWithCarId(5), car);
  settle();
  EXPECT_EQ(server.received(), 2);

  QSignalSpy stored(util, &NewSeedUtil::pictureStored);
  ASSERT_TRUE(server.release(kCars + "5.png", picture(1)));
  ASSERT_TRUE(server.release(kBadges + "7.png", picture(2)));
  ASSERT_TRUE(testsupport::runUntil([&] { return stored.count() == 2; }, 10000));
  EXPECT_EQ(util->convertCarIdToMsg("5").markup(), NewSeedUtil::carImage(car).markup());
  EXPECT_EQ(util->convertBadgeToMsg("7")->markup(), NewSeedUtil::badgeImage(badge).markup());

  // A picture the loader already holds (a user card showed the mount) is stored at once.
  QImage shown;
  platform::ImageLoader::shared().load(server.url(kCars + "6.png"), nullptr,
                                       [&](const QImage& image, const QString&) { shown = image; });
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 1; }, 10000));
  ASSERT_TRUE(server.release(kCars + "6.png", picture(3)));
  ASSERT_TRUE(testsupport::runUntil([&] { return !shown.isNull(); }, 10000));
  EXPECT_EQ(util->convertCarIdToMsg("6").markup(),
            NewSeedUtil::carImage(platform::documentsDir() + "/car/png/6.png").markup());
  settle();
  EXPECT_EQ(server.received(), 3);
}

TEST_F(SeedPictures, ARefusedAddressIsAskedAgainOnlyWhenTheLoaderWould) {
  testsupport::ManualClock clock;
  const QUrl car = server.url(kCars + "9.png"), badge = server.url(kBadges + "8.png");
  EXPECT_TRUE(util->convertCarIdToMsg("9").isEmpty());
  EXPECT_FALSE(util->convertBadgeToMsg("8").has_value());
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 2; }, 10000));
  ASSERT_TRUE(server.release(kCars + "9.png", "gone", 404));
  ASSERT_TRUE(server.release(kBadges + "8.png", "gone", 404));
  platform::ImageLoader& loader = platform::ImageLoader::shared();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return loader.isRememberedFailure(car) && loader.isRememberedFailure(badge); }, 10000));

  // Every new line within the loader's memory: no picture, no request.
  const int fetches = util->fetchesStarted();
  for (const qint64 laterMs : {0LL, 1000LL, platform::ImageLoader::kFailureMemoryMs - 1001}) {
    SCOPED_TRACE(laterMs);
    clock.advance(laterMs);
    EXPECT_TRUE(util->convertCarIdToMsg("9").isEmpty());
    EXPECT_FALSE(util->convertBadgeToMsg("8").has_value());
    util->getCarImageWithCarId(9);
    settle();
    EXPECT_EQ(server.received(), 2);
    EXPECT_EQ(util->fetchesStarted(), fetches);
  }
  // Once the loader would ask again, so does the next line: once.
  clock.advance(1);
  EXPECT_TRUE(util->convertCarIdToMsg("9").isEmpty());
  EXPECT_TRUE(util->convertCarIdToMsg("9").isEmpty());
  ASSERT_TRUE(testsupport::runUntil([&] { return server.received() == 3; }, 10000));
  settle();
  EXPECT_EQ(server.held(), QStringList{kCars + "9.png"});
}

}  // namespace
