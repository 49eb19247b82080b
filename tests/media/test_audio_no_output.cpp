// The audio output on a machine where it cannot be opened. A process of its own: SDL's driver is
// chosen once per process. SDL's disk driver stands for the sound card: its "device" opens when
// the file it writes can be made, and fails when it cannot, on any machine.
#include <gtest/gtest.h>

#include <QFile>
#include <SDL.h>
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <memory>

#include "media/MediaTestSupport.h"
#include "media/QvAudioManager.h"
#include "media/QvMovieView.h"
#include "media/RtmpTestServer.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

namespace {

// A file whose folder is a plain file: it cannot be made, not even by root.
QString unwritableFile() {
  const QString blocker = testsupport::outputPath("media/audio_no_output_blocker");
  QFile file(blocker);
  if (!file.exists() && file.open(QIODevice::WriteOnly)) file.close();
  return blocker + "/out.raw";
}

void outputTo(const QString& file) {
  setenv("SDL_DISKAUDIOFILE", file.toLocal8Bit().constData(), 1);
}

// What SDL's device watch sees when a sound output is plugged in.
void outputDeviceAdded() {
  SDL_Event event{};
  event.type = SDL_AUDIODEVICEADDED;
  event.adevice.which = 0;
  event.adevice.iscapture = 0;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  testsupport::processEvents();  // the device watch hands the event to the main thread
}

// SDL's playback thread names itself once it runs: wait (bounded) for the count.
bool playbackThreads(int n) {
  return testsupport::runUntil([n] { return mediatest::sdlPlaybackThreads() == n; }, 5000);
}

// Whether the call went as far as asking SDL for a device (a failed open leaves SDL's error).
template <typename Call>
bool triesToOpen(Call call) {
  SDL_ClearError();
  call();
  return SDL_GetError()[0] != '\0';
}

int linesWith(const mediatest::LogCapture& log, const char* text) {
  int n = 0;
  for (const QString& line : log.lines())
    if (line.contains(QLatin1String(text))) ++n;
  return n;
}

}  // namespace

TEST(AudioWithoutOutput, SaysSoOnceAndTriesAgainWhenAnOutputAppearsOrTheRoomIsLeft) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  outputTo(unwritableFile());
  const QString writable = testsupport::outputPath("media/audio_no_output.raw");
  const char* openError = "Couldn't create the output audio unit";
  const char* noOutput = "No audio output device";
  mediatest::LogCapture log;
  QvAudioManager& audio = QvAudioManager::audioManager();

  // A busy room: every stream start and every sound asks for the output; it is tried once.
  EXPECT_TRUE(triesToOpen([&] { EXPECT_FALSE(audio.activateAudioSession()); }));
  for (int i = 0; i < 50; ++i) {
    EXPECT_FALSE(triesToOpen([&] { EXPECT_FALSE(audio.activateAudioSession()); }));
    EXPECT_FALSE(triesToOpen([&] { EXPECT_FALSE(audio.play()); }));
  }
  EXPECT_EQ(linesWith(log, openError), 1) << log.lines().join('\n').toStdString();
  EXPECT_EQ(linesWith(log, noOutput), 1);
  EXPECT_EQ(audio.outputDeviceId(), 0u);
  EXPECT_EQ(mediatest::sdlPlaybackThreads(), 0);

  // Some other output is plugged in, and that one cannot be opened either: nothing more said.
  outputDeviceAdded();
  EXPECT_FALSE(triesToOpen([&] { EXPECT_FALSE(audio.activateAudioSession()); }));
  EXPECT_EQ(linesWith(log, openError), 1);
  EXPECT_EQ(linesWith(log, noOutput), 1);

  // An output that opens is plugged in: the sound asked for starts without being asked again.
  outputTo(writable);
  outputDeviceAdded();
  EXPECT_TRUE(audio.playing());
  EXPECT_NE(audio.outputDeviceId(), 0u);
  EXPECT_TRUE(playbackThreads(1));

  // The room is left, and the output is gone by the next entry: told again, once.
  audio.closeOutput();
  outputTo(unwritableFile());
  EXPECT_TRUE(triesToOpen([&] { EXPECT_FALSE(audio.activateAudioSession()); }));
  for (int i = 0; i < 50; ++i)
    EXPECT_FALSE(triesToOpen([&] { EXPECT_FALSE(audio.activateAudioSession()); }));
  EXPECT_EQ(linesWith(log, openError), 2);
  EXPECT_EQ(linesWith(log, noOutput), 2);

  // Left again with the output back: the next room tries once more and plays.
  audio.closeOutput();
  outputTo(writable);
  EXPECT_TRUE(audio.activateAudioSession());
  EXPECT_TRUE(audio.play());
  EXPECT_TRUE(playbackThreads(1));
  audio.closeOutput();
  EXPECT_EQ(mediatest::sdlPlaybackThreads(), 0);
  EXPECT_EQ(linesWith(log, noOutput), 2);
}

namespace {

// A recorded stream like the live stand-in's (pictures and a Nellymoser tone), made once.
QString recordedStream() {
  static const QString path = [] {
    const QString p = testsupport::tempDir() + "/sound_queue.flv";
    testpeer::RtmpPublisher::Options options;
    options.nellymoserLabelledAs8k = true;
    return testpeer::RtmpPublisher::recordFlv(p, options, 30) ? p : QString();
  }();
  return path;
}

// Plays on the manual clock, picture by picture, for `seconds` of the stream: each tick takes a
// picture and the decoder refills the buffer, so decoding goes on as long as the clock does.
// The most sound that was queued meanwhile (seconds).
double playOn(testsupport::ManualClock& clock, QvMovieView& view, double seconds) {
  double most = view.queuedAudioDuration();
  const double until = view.moviePosition() + seconds;
  for (int step = 0; step < int(seconds * 50) && view.moviePosition() < until; ++step) {
    clock.advance(40);
    testsupport::runUntil([&] { return !view.isDecoding(); }, 5000);
    most = std::max(most, view.queuedAudioDuration());
  }
  EXPECT_GE(view.moviePosition(), until - 0.1) << "the pictures did not keep to the clock";
  return most;
}

}  // namespace

TEST(SoundQueue, StaysBoundedWhateverTheOutputDoes) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  ASSERT_FALSE(recordedStream().isEmpty());
  const QString writable = testsupport::outputPath("media/sound_queue.raw");
  QvAudioManager& audio = QvAudioManager::audioManager();
  enum class Output { None, Lost, Stalled };
  const struct {
    const char* name;
    Output output;
  } cases[] = {{"no output could be opened", Output::None},
               {"the output was removed and none could be opened again", Output::Lost},
               {"the output stopped taking sound", Output::Stalled}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio.closeOutput();  // as a room left: the next view tries the output afresh
    outputTo(c.output == Output::None ? unwritableFile() : writable);
    testsupport::ManualClock clock;
    std::unique_ptr<QvMovieView> view(
        QvMovieView::movieViewControllerWithContentPath(recordedStream(), {}, nullptr));
    ASSERT_TRUE(testsupport::runUntil([&] { return view->hasDecoder(); }, 10000));
    ASSERT_TRUE(view->decoder()->validAudio());
    EXPECT_EQ(audio.playing(), c.output != Output::None);

    double before = 0;          // sound queued when the output went
    quint64 droppedBefore = 0;  // and the blocks let go for a full queue by then
    if (c.output == Output::Lost) {
      playOn(clock, *view, 1);
      outputTo(unwritableFile());
      SDL_Event event{};
      event.type = SDL_AUDIODEVICEREMOVED;
      event.adevice.which = audio.outputDeviceId();
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      ASSERT_TRUE(testsupport::runUntil([&] { return !audio.playing(); }, 5000));
      before = view->queuedAudioDuration();
      droppedBefore = view->droppedAudioBlocks();
    }
    if (c.output == Output::Stalled) {
      playOn(clock, *view, 1);
      // Held, the device's lock keeps SDL's audio thread from asking for sound.
      SDL_LockAudioDevice(audio.outputDeviceId());
    }

    const double most = playOn(clock, *view, 20);
    EXPECT_GE(view->presentedPictures(), 20 / 0.04);
    switch (c.output) {
      case Output::None:
        // Nothing is kept for an output that is not there.
        EXPECT_EQ(most, 0);
        EXPECT_EQ(view->queuedAudioFrames(), 0);
        break;
      case Output::Lost:
        // What was queued stays (bounded); nothing more joins it, so nothing is pushed out.
        EXPECT_LE(most, before);
        EXPECT_EQ(view->droppedAudioBlocks(), droppedBefore) << "sound still joined the queue";
        break;
      case Output::Stalled: {
        // Never more than the queue's bound (and the block that passed it), however long the
        // output stalls; the oldest went, so what is left is the sound of the pictures ahead.
        EXPECT_LE(most, view->maxQueuedAudioDuration() + 0.1);
        EXPECT_GT(view->droppedAudioBlocks(), 0u);
        SDL_UnlockAudioDevice(audio.outputDeviceId());
        // Taking sound again, the output plays what goes with the picture on screen.
        EXPECT_TRUE(testsupport::runUntil(
            [&] { return std::fabs(view->playedAudioPosition() - view->moviePosition()) < 0.3; },
            10000))
            << view->playedAudioPosition() << " against " << view->moviePosition();
        break;
      }
    }
  }
  audio.closeOutput();
}
