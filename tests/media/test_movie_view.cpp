#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <cmath>

#include "media/MediaTestSupport.h"
#include "media/QvAudioManager.h"
#include "media/QvMovieView.h"
#include "media/RtmpTestServer.h"
#include "platform/DeviceProfile.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

using testpeer::RtmpPublisher;
using testpeer::RtmpTestServer;

namespace {

// What the device played: SDL's disk driver writes it to this file (chosen before SDL starts).
QString playedFile() {
  static const QString path = [] {
    const QString p = testsupport::outputPath("media/movie_view_played.raw");
    QFile::remove(p);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", p.toLocal8Bit().constData(), 1);
    return p;
  }();
  return path;
}
qint64 playedBytes() { return QFileInfo(playedFile()).size(); }

class FakeRoom : public QvMovieRoomScreen {
 public:
  QWidget placeholder;
  QWidget prompt;
  int stopAnimating = 0;
  std::vector<QWidget*> tapViews;
  QWidget* viewVideo() override { return &placeholder; }
  QWidget* promptStringLabel() override { return &prompt; }
  void stopLoadingAnimation() override { ++stopAnimating; }
  void registerTapRecoginizer(QWidget* view) override { tapViews.push_back(view); }
};

class MovieView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    playedFile();
    server = new RtmpTestServer;
    RtmpTestServer::Options options;
    options.applications = {{"live/1234"}, {"radio/1234", false}};
    ASSERT_TRUE(server->start(options));
    // Made before any player runs: a blocked main thread would disturb the picture clock.
    pattern = new QImage(mediatest::referencePattern({320, 240}));
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    delete pattern;
    pattern = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server && server->isRunning());
    room.placeholder.show();
    room.prompt.show();
    QvMovieView::setCurrentRoomScreenProvider([this] { return &room; });
    // The room's address: its stream server, "/", the room id and "/0".
    url = server->baseUrl() + "/live" + "/" + "1234" + "/0";
  }
  void TearDown() override {
    QvMovieView::setCurrentRoomScreenProvider(nullptr);
    publisher.stop();
    testsupport::processEvents(50);
  }
  void publish(const RtmpPublisher::Options& options = {}) {
    ASSERT_TRUE(publisher.start(url, options));
    publishes += 1;
    ASSERT_TRUE(server->waitForPublish("0", 10000, publishes));
  }
  static RtmpPublisher::Options nellymoserStream() {
    RtmpPublisher::Options o;
    o.nellymoserLabelledAs8k = true;  // played back at 44100 Hz, the tone at 440 Hz
    return o;
  }

  static RtmpTestServer* server;
  static QImage* pattern;
  static int publishes;
  RtmpPublisher publisher;
  FakeRoom room;
  QString url;
};
RtmpTestServer* MovieView::server = nullptr;
QImage* MovieView::pattern = nullptr;
int MovieView::publishes = 0;

}  // namespace

TEST_F(MovieView, PlaysPicturesAndSoundOfTheLiveStream) {
  publish(nellymoserStream());
  const qint64 soundFrom = playedBytes();
  mediatest::LogCapture log;
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  view->show();
  EXPECT_EQ(view->size(), QSize(375, 280));
  // The picture fills the view, wherever its room places and sizes it.
  EXPECT_EQ(view->_imageView()->geometry(), QRect(0, 0, 375, 280));
  view->resize(640, 460);
  EXPECT_EQ(view->_imageView()->geometry(), QRect(0, 0, 640, 460));
  view->resize(375, 280);

  ASSERT_TRUE(testsupport::runUntil([&] { return view->hasDecoder(); }, 10000));
  EXPECT_DOUBLE_EQ(view->minBufferedDuration(), 2.0);
  EXPECT_DOUBLE_EQ(view->maxBufferedDuration(), 4.0);
  EXPECT_EQ(view->decoder()->audioStreamIndex(), 1);
  EXPECT_EQ(view->decoder()->audioCodecSampleRate(), 44100);
  // Playing hides the room's placeholder and prompt and stops its loading animation.
  EXPECT_TRUE(view->isPlaying());
  EXPECT_FALSE(room.placeholder.isVisible());
  EXPECT_FALSE(room.prompt.isVisible());
  EXPECT_EQ(room.stopAnimating, 1);
  ASSERT_EQ(room.tapViews.size(), 1u);
  EXPECT_EQ(room.tapViews[0], view->_imageView());
  EXPECT_TRUE(log.contains("buffered limit: 2.0 - 4.0"));
  EXPECT_TRUE(log.contains("audio device smr: 44100 fmt: 2 chn: 2"));

  // Within 10 s of opening: at least 100 pictures of the pattern (after 2 s of buffering).
  EXPECT_TRUE(testsupport::runUntil([&] { return view->presentedPictures() >= 100; }, 10000))
      << view->presentedPictures();
  const QImage picture = view->_imageView()->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(picture.size(), QSize(320, 240));
  EXPECT_EQ(mediatest::patternMismatches(picture, *pattern), 0);
  const QImage shown = testsupport::renderToPng(view.get(), "media/movie_view.png");
  EXPECT_EQ(shown.size(), QSize(375, 280));

  // The sound played meanwhile: the tone at 440 Hz, a mono sine of 1/8 full scale at -3 dB in
  // each channel; and it kept pace with the pictures.
  const auto played = mediatest::readS16(playedFile(), soundFrom);
  const auto left = mediatest::measureTone(played, 2, 0, 44100);
  const auto right = mediatest::measureTone(played, 2, 1, 44100);
  EXPECT_NEAR(left.frequency, 440, 5);
  EXPECT_NEAR(right.frequency, 440, 5);
  EXPECT_NEAR(20 * std::log10(left.rms), 20 * std::log10(0.0625), 3.0);
  EXPECT_GT(double(left.samples) / 44100, 2.0);
  // How smoothly sound and picture kept step in real time depends on the machine; the
  // benchmark reports it (skipped sound blocks during steady playback).
}

TEST_F(MovieView, ALiveStreamWhoseSoundFormatChangesPlaysOnAtThePitch) {
  // A host's encoder restarting with other sound settings, twice: stereo 44.1 kHz AAC, then
  // mono 22.05 kHz, then stereo 44.1 kHz again, each with its new sequence header mid-stream,
  // relayed by the stream server to the playing view. (A second publisher after the first has
  // stopped would not do: the server's unpublish ends the view's stream.)
  const QString dir = testsupport::tempDir();
  RtmpPublisher::Options stereo44;
  stereo44.audioCodec = "aac";
  stereo44.channels = 2;
  RtmpPublisher::Options mono22 = stereo44;
  mono22.channels = 1;
  mono22.sampleRate = 22050;
  ASSERT_TRUE(RtmpPublisher::recordFlv(dir + "/a.flv", stereo44, 4));
  ASSERT_TRUE(RtmpPublisher::recordFlv(dir + "/b.flv", mono22, 5));
  ASSERT_TRUE(RtmpPublisher::recordFlv(dir + "/c.flv", stereo44, 5));
  uint32_t toMonoMs = 0, toStereoMs = 0;
  ASSERT_TRUE(mediatest::spliceFlv(dir + "/a.flv", dir + "/b.flv", dir + "/ab.flv", &toMonoMs));
  ASSERT_TRUE(mediatest::spliceFlv(dir + "/ab.flv", dir + "/c.flv", dir + "/abc.flv", &toStereoMs));
  ASSERT_TRUE(publisher.startFile(url, dir + "/abc.flv"));
  publishes += 1;
  ASSERT_TRUE(server->waitForPublish("0", 10000, publishes));

  mediatest::LogCapture log;
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  ASSERT_TRUE(testsupport::runUntil([&] { return view->hasDecoder(); }, 10000));
  // What plays while the picture is well inside one part is that part's sound.
  auto playedBetween = [&](double fromMs, double toMs) {
    EXPECT_TRUE(testsupport::runUntil([&] { return view->moviePosition() * 1000 > fromMs; }, 20000))
        << view->moviePosition();
    const qint64 from = playedBytes();
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return view->moviePosition() * 1000 > toMs || !view->isPlaying(); }, 20000));
    return mediatest::readS16(playedFile(), from);
  };
  const auto mono = playedBetween(toMonoMs + 500, toStereoMs - 500);
  const auto stereo = playedBetween(toStereoMs + 500, toStereoMs + 3500);
  EXPECT_TRUE(log.contains("audio format changed: 22050 Hz, 1 channels, sample format 8"))
      << log.lines().join('\n').toStdString();
  EXPECT_TRUE(log.contains("audio format changed: 44100 Hz, 2 channels, sample format 8"));
  for (const auto* part : {&mono, &stereo}) {
    const auto left = mediatest::measureTone(*part, 2, 0, 44100);
    EXPECT_GT(double(left.samples) / 44100, 1.5);
    EXPECT_NEAR(left.frequency, 440, 5);
    EXPECT_NEAR(mediatest::measureTone(*part, 2, 1, 44100).frequency, 440, 5);
  }
}

TEST(MovieViewOpen, AServerThatNeverAnswersFailsTheOpenAtItsBound) {
  // Accepts the connection and says nothing: the handshake would wait for ever.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = silent.nextPendingConnection()) held.push_back(s);
  });
  testsupport::ManualClock clock;
  mediatest::LogCapture log;
  const QString address =
      QStringLiteral("rtmp://127.0.0.1:%1/live/1234/0").arg(silent.serverPort());
  std::unique_ptr<QvMovieView> view(new QvMovieView(address, {}, nullptr));
  ASSERT_TRUE(testsupport::runUntil([&] { return !held.empty(); }, 5000));
  clock.advance(QvMovieView::kOpenBoundMs - 100);
  testsupport::processEvents(300);
  EXPECT_FALSE(view->hasDecoder());
  EXPECT_EQ(view->openError(), QvMovieError::None);

  clock.advance(100);
  ASSERT_TRUE(
      testsupport::runUntil([&] { return view->openError() != QvMovieError::None; }, 10000));
  EXPECT_EQ(view->openError(), QvMovieError::OpenFile);
  EXPECT_FALSE(view->hasDecoder());
  EXPECT_FALSE(view->isPlaying());
  EXPECT_TRUE(log.contains("movie open failed: " + qvMovieErrorText(QvMovieError::OpenFile)));
}

TEST_F(MovieView, AStalledPublisherStallsThePlayerAndResumingRecovers) {
  publish(nellymoserStream());
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  ASSERT_TRUE(testsupport::runUntil([&] { return view->presentedPictures() >= 25; }, 10000));

  publisher.suspend();
  ASSERT_TRUE(testsupport::runUntil([&] { return view->isBuffered(); }, 10000));
  const quint64 stalledAt = view->presentedPictures();
  // What the device had already taken before the stall may still reach the file.
  const qint64 silenceFrom = playedBytes() + 4 * 4410;
  testsupport::processEvents(1000);
  EXPECT_EQ(view->presentedPictures(), stalledAt);  // the last picture stays
  EXPECT_TRUE(view->isPlaying());
  EXPECT_FALSE(view->decoder()->isEOF());
  const auto silence = mediatest::readS16(playedFile(), silenceFrom);
  ASSERT_GT(silence.size(), 44100u);
  EXPECT_EQ(mediatest::measureTone(silence, 2, 0, 44100).samples, 0u) << "sound during a stall";

  publisher.resume();
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !view->isBuffered() && view->presentedPictures() > stalledAt + 25; }, 15000));
  EXPECT_TRUE(view->isPlaying());
}

TEST_F(MovieView, AStreamJoinedBetweenKeyFramesShowsItsFirstKeyFrameWithoutWaitingForTheBuffer) {
  // One intra picture every 4 s, joined well after the first: the first tick finds nothing, and
  // the view waits for 2 s of pictures before playing on. The first key frame shows meanwhile.
  RtmpPublisher::Options sparse = nellymoserStream();
  sparse.gop = 100;
  publish(sparse);
  testsupport::processEvents(700);
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  bool bufferedAtFirst = false;
  quint64 presentedAtFirst = 99;
  double queuedAtFirst = -1;
  QObject::connect(view.get(), &QvMovieView::firstPictureShown, [&] {
    bufferedAtFirst = view->isBuffered();
    presentedAtFirst = view->presentedPictures();
    queuedAtFirst = view->bufferedDuration();
  });
  ASSERT_TRUE(testsupport::runUntil([&] { return view->hasShownPicture(); }, 15000));
  EXPECT_TRUE(bufferedAtFirst);
  EXPECT_EQ(presentedAtFirst, 0u);
  EXPECT_LT(queuedAtFirst, view->minBufferedDuration());
  const QImage first = view->_imageView()->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(first.size(), QSize(320, 240));
  EXPECT_EQ(mediatest::patternMismatches(first, *pattern), 0);
  // Playback then starts from the buffer as before.
  EXPECT_TRUE(testsupport::runUntil([&] { return view->presentedPictures() >= 25; }, 15000));
  EXPECT_TRUE(view->isPlaying());
}

TEST_F(MovieView, ThePublisherEndingPausesThePlayerOnceTheQueuesRunDry) {
  publish(nellymoserStream());
  mediatest::LogCapture log;
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  ASSERT_TRUE(testsupport::runUntil([&] { return view->presentedPictures() >= 10; }, 10000));
  publisher.stop();
  ASSERT_TRUE(testsupport::runUntil([&] { return !view->isPlaying(); }, 20000));
  EXPECT_TRUE(view->decoder()->isEOF());
  EXPECT_EQ(view->queuedVideoFrames(), 0);
  EXPECT_TRUE(log.contains("==> tick end!!!!!!!!!!!!!!!!!"));
  EXPECT_TRUE(log.contains("pause movie"));
  EXPECT_FALSE(QvAudioManager::audioManager().hasOutputBlock());
  // Playing again: the input stays ended, the next tick pauses again.
  view->play();
  EXPECT_TRUE(testsupport::runUntil([&] { return !view->isPlaying(); }, 2000));
}

TEST_F(MovieView, DroppingAPlayingViewReleasesItsStreamAndLeavesOtherPlayersAlone) {
  publish(nellymoserStream());
  // The room made a second player (it came back to the foreground) before dropping the first.
  auto first = std::make_unique<QvMovieView>(url, QVariantMap{}, &room);
  ASSERT_TRUE(testsupport::runUntil([&] { return first->presentedPictures() >= 5; }, 10000));
  auto second =
      std::unique_ptr<QvMovieView>(QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  ASSERT_TRUE(testsupport::runUntil([&] { return second->presentedPictures() >= 5; }, 10000));
  EXPECT_EQ(QvAudioManager::audioManager().outputBlockOwner(), second.get());

  std::weak_ptr<QvMovieDecoder> firstDecoder = first->decoder();
  first.reset();
  ASSERT_TRUE(testsupport::runUntil([&] { return firstDecoder.expired(); }, 5000));
  // The second player keeps its sound.
  EXPECT_EQ(QvAudioManager::audioManager().outputBlockOwner(), second.get());
  EXPECT_TRUE(QvAudioManager::audioManager().playing());

  std::weak_ptr<QvMovieDecoder> secondDecoder = second->decoder();
  second.reset();
  ASSERT_TRUE(testsupport::runUntil([&] { return secondDecoder.expired(); }, 5000));
  EXPECT_FALSE(QvAudioManager::audioManager().hasOutputBlock());
  EXPECT_FALSE(QvAudioManager::audioManager().playing());
}

TEST_F(MovieView, AStreamWithoutVideoShowsTheSoundPicture) {
  RtmpPublisher::Options options;
  options.video = false;
  options.audioCodec = "aac";
  url = server->baseUrl() + "/radio/1234/0";
  publish(options);
  platform::DeviceProfile phone;
  phone.screenSize = {414, 736};
  platform::DeviceProfile::setCurrent(phone);
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(url, {}, &room));
  platform::DeviceProfile::resetCurrent();
  EXPECT_EQ(view->size(), QSize(414, 310));
  view->show();
  EXPECT_EQ(view->_imageView()->geometry(), QRect(0, 0, 414, 310));
  ASSERT_TRUE(testsupport::runUntil([&] { return view->hasDecoder(); }, 10000));
  EXPECT_FALSE(view->decoder()->validVideo());
  EXPECT_DOUBLE_EQ(view->minBufferedDuration(), 20.0);
  EXPECT_DOUBLE_EQ(view->maxBufferedDuration(), 4.0);
  EXPECT_TRUE(room.tapViews.empty());
  EXPECT_EQ(view->_imageView()->contentMode(), platform::ImageView::ContentMode::Center);
  EXPECT_FALSE(view->_imageView()->image().isNull());
  testsupport::renderToPng(view.get(), "media/movie_view_audio_only.png");
}

TEST_F(MovieView, AFailedOpenLeavesTheRoomAsItWas) {
  const QString nowhere = QStringLiteral("rtmp://127.0.0.1:1/live/1234/0");
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(nowhere, {}, &room));
  ASSERT_TRUE(
      testsupport::runUntil([&] { return view->openError() != QvMovieError::None; }, 10000));
  EXPECT_EQ(view->openError(), QvMovieError::OpenFile);
  EXPECT_FALSE(view->hasDecoder());
  view->play();
  EXPECT_FALSE(view->isPlaying());
  EXPECT_TRUE(room.placeholder.isVisible());
  EXPECT_TRUE(room.prompt.isVisible());
  EXPECT_EQ(room.stopAnimating, 0);
}

TEST(MovieViewClock, TicksShowOnePicturePerPictureDurationOnTheManualClock) {
  playedFile();
  const QString path = testsupport::tempDir() + "/clip.flv";
  RtmpPublisher::Options options;
  options.audioCodec = "pcm_s16le";
  options.channels = 2;
  ASSERT_TRUE(RtmpPublisher::recordFlv(path, options, 2));

  testsupport::ManualClock clock;
  mediatest::LogCapture log;
  std::unique_ptr<QvMovieView> view(
      QvMovieView::movieViewControllerWithContentPath(path, {}, nullptr));
  ASSERT_TRUE(testsupport::runUntil([&] { return view->hasDecoder(); }, 10000));
  EXPECT_DOUBLE_EQ(view->minBufferedDuration(), 0.2);
  EXPECT_DOUBLE_EQ(view->maxBufferedDuration(), 0.4);
  EXPECT_TRUE(view->isPlaying());
  // The decode queue fills up to the maximum (0.4 s of pictures) and stops.
  ASSERT_TRUE(testsupport::runUntil(
      [&] { return !view->isDecoding() && view->queuedVideoFrames() >= 10; }, 10000));
  const int queued = view->queuedVideoFrames();
  testsupport::processEvents(50);
  EXPECT_EQ(view->queuedVideoFrames(), queued);

  // The first picture is on screen as soon as it was decoded, before any tick; the clock has
  // not started with it.
  EXPECT_TRUE(view->hasShownPicture());
  EXPECT_FALSE(view->_imageView()->image().isNull());
  EXPECT_EQ(view->presentedPictures(), 0u);
  const QImage early = view->_imageView()->image().copy();

  // A second play() changes nothing; the first tick comes 0.1 s after play and presents that
  // same picture, at position 0.
  view->play();
  clock.advance(99);
  EXPECT_EQ(view->presentedPictures(), 0u);
  clock.advance(1);
  EXPECT_EQ(view->presentedPictures(), 1u);
  EXPECT_DOUBLE_EQ(view->moviePosition(), 0.0);
  EXPECT_EQ(view->_imageView()->image(), early);
  EXPECT_EQ(view->queuedVideoFrames(), queued - 1);
  // Then one picture every 40 ms, as long as pictures are queued.
  for (int i = 2; i <= 6; ++i) {
    clock.advance(39);
    EXPECT_EQ(view->presentedPictures(), quint64(i - 1));
    clock.advance(1);
    EXPECT_EQ(view->presentedPictures(), quint64(i));
    EXPECT_NEAR(view->moviePosition(), (i - 1) * 0.04, 1e-9);
    // Ticks that find the queue at or below the minimum refill it on the decode queue.
    testsupport::runUntil([&] { return !view->isDecoding(); }, 5000);
  }

  view->pause();
  EXPECT_FALSE(view->isPlaying());
  clock.advance(100);
  EXPECT_TRUE(log.contains("==> tick playing end !!!!!!!!"));
  EXPECT_EQ(clock.pendingCount(), 0);
}
