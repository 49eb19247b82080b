#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <thread>
#include <unistd.h>
#include <vector>

#include "media/MediaTestSupport.h"
#include "media/QvAudioManager.h"
#include "support/TestSupport.h"

namespace {

QString diskFile() { return testsupport::outputPath("media/audio_output.raw"); }

// SDL's disk driver writes what the device played to a file; it must be chosen before SDL starts.
QvAudioManager& activatedOnDisk() {
  static bool once = [] {
    QFile::remove(diskFile());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", diskFile().toLocal8Bit().constData(), 1);
    return QvAudioManager::audioManager().activateAudioSession();
  }();
  EXPECT_TRUE(once);
  return QvAudioManager::audioManager();
}

qint64 fileSize() { return QFileInfo(diskFile()).size(); }

// Waits (bounded) until the device has written at least `bytes` more to its file.
bool waitForOutput(qint64 bytes) {
  const qint64 start = fileSize();
  return testsupport::runUntil([&] { return fileSize() - start >= bytes; }, 5000);
}

// The last sample of what the device writes from now on, once it wrote some (NaN if it wrote
// none in time).
float latestSample() {
  const float none = std::numeric_limits<float>::quiet_NaN();
  if (!waitForOutput(4096)) return none;
  const qint64 from = fileSize();
  if (!waitForOutput(4096)) return none;
  const auto played = mediatest::readS16(diskFile(), from);
  return played.empty() ? none : played.back();
}

}  // namespace

TEST(AudioOutput, ConvertsFloatsToTheDeviceFormat) {
  struct Case {
    float in;
    int16_t out16;
  };
  const std::vector<Case> cases = {{0.5f, 16383},   {-1.0f, -32767},  {1.0f, 32767},
                                   {-0.5f, -16383}, {0.0f, 0},        {2.0f, 32767},
                                   {-2.0f, -32768}, {0.99999f, 32766}};
  for (const Case& c : cases) {
    float scratch[2] = {c.in, c.in};
    int16_t out[2] = {7, 7};
    QvAudioManager::convertOutput(scratch, 1, 2, 2, reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], c.out16) << c.in;
    EXPECT_EQ(out[1], c.out16) << c.in;
  }
  float floats[3] = {0.25f, -0.75f, 1.5f};
  float out[3] = {};
  QvAudioManager::convertOutput(floats, 3, 1, 4, reinterpret_cast<uint8_t*>(out));
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[1], -0.75f);
  EXPECT_EQ(out[2], 1.5f);
  uint8_t untouched[6] = {1, 2, 3, 4, 5, 6};
  float three[2] = {0.5f, 0.5f};
  QvAudioManager::convertOutput(three, 1, 2, 3, untouched);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_EQ(untouched[5], 6);
}

TEST(AudioOutput, ReportsFailedCallsInTheLog) {
  mediatest::LogCapture log;
  QvAudioManager::reportError("Couldn't start the output unit", int32_t(0x666d743f));  // 'fmt?'
  QvAudioManager::reportError("Couldn't set audio category", -50);
  EXPECT_TRUE(log.contains("Error: Couldn't start the output unit ('fmt?')"))
      << log.lines().join('\n').toStdString();
  EXPECT_TRUE(log.contains("Error: Couldn't set audio category (-50)"));
}

TEST(AudioOutput, PlaysTheHandlersSamplesAndSilenceOtherwise) {
  QvAudioManager& audio = activatedOnDisk();
  ASSERT_EQ(audio.numBytesPerSample(), 2u);
  ASSERT_EQ(audio.numOutputChannels(), 2u);
  EXPECT_GT(audio.samplingRate(), 0);
  EXPECT_EQ(audio.audioRoute(), QStringLiteral("disk"));
  const qint64 secondBytes = qint64(audio.samplingRate()) * 4;

  // No handler: zeros.
  ASSERT_TRUE(audio.play());
  EXPECT_TRUE(audio.playing());
  qint64 from = fileSize();
  ASSERT_TRUE(waitForOutput(secondBytes / 5));
  for (float v : mediatest::readS16(diskFile(), from)) ASSERT_EQ(v, 0.0f);

  // A handler of constant 0.5 on the left and -1.0 on the right.
  std::atomic<uint32_t> largest{0};
  audio.setOutputBlock([&](float* data, uint32_t frames, uint32_t channels) {
    largest = std::max(largest.load(), frames);
    for (uint32_t i = 0; i < frames; ++i) {
      data[i * channels] = 0.5f;
      data[i * channels + 1] = -1.0f;
    }
  });
  ASSERT_TRUE(waitForOutput(secondBytes / 5));
  from = fileSize();
  ASSERT_TRUE(waitForOutput(secondBytes / 5));
  std::vector<float> played = mediatest::readS16(diskFile(), from);
  ASSERT_GT(played.size(), 1000u);
  // The start may fall into a buffer written before the handler; the rest is the handler's.
  size_t matching = 0;
  for (size_t i = 0; i + 1 < played.size(); i += 2) {
    if (played[i] == 16383 / 32768.0f && played[i + 1] == -32767 / 32768.0f) ++matching;
  }
  EXPECT_GT(matching, played.size() / 2 * 9 / 10);

  // Paused: the device goes on writing, silence only.
  audio.pause();
  EXPECT_FALSE(audio.playing());
  ASSERT_TRUE(waitForOutput(secondBytes / 10));
  from = fileSize();
  ASSERT_TRUE(waitForOutput(secondBytes / 10));
  for (float v : mediatest::readS16(diskFile(), from)) ASSERT_EQ(v, 0.0f);
  audio.setOutputBlock(nullptr);
  EXPECT_FALSE(audio.hasOutputBlock());
}

TEST(AudioOutput, ARequestLargerThanTheScratchBufferIsServedInPieces) {
  QvAudioManager& audio = activatedOnDisk();
  std::vector<uint32_t> pulls;
  // Only this thread's request is counted: the device's own thread pulls as well while it plays.
  const std::thread::id caller = std::this_thread::get_id();
  audio.setOutputBlock([&](float* data, uint32_t frames, uint32_t channels) {
    if (std::this_thread::get_id() == caller) pulls.push_back(frames);
    for (uint32_t i = 0; i < frames * channels; ++i) data[i] = 0.25f;
  });
  ASSERT_TRUE(audio.play());
  // 20000 stereo frames: 40000 floats, far beyond the 8192-float scratch buffer.
  std::vector<int16_t> out(40000 + 8, 0x5555);
  audio.renderForTesting(reinterpret_cast<uint8_t*>(out.data()), 40000 * 2);
  audio.pause();
  audio.setOutputBlock(nullptr);
  ASSERT_GE(pulls.size(), 2u);
  uint32_t total = 0;
  for (uint32_t n : pulls) {
    EXPECT_LE(n * 2, 8192u);
    total += n;
  }
  EXPECT_EQ(total, 20000u);
  for (size_t i = 0; i < 40000; ++i) ASSERT_EQ(out[i], 8191) << i;
  for (size_t i = 40000; i < out.size(); ++i)
    ASSERT_EQ(out[i], 0x5555) << "written past the request";
}

TEST(AudioOutput, AnInterruptionStopsAndRestartsOnlyWhatWasPlaying) {
  QvAudioManager& audio = activatedOnDisk();
  ASSERT_TRUE(audio.play());
  audio.interruptionListener(true);
  EXPECT_FALSE(audio.playing());
  audio.interruptionListener(false);
  EXPECT_TRUE(audio.playing());
  audio.pause();
  audio.interruptionListener(true);
  audio.interruptionListener(false);
  EXPECT_FALSE(audio.playing());
}

TEST(AudioOutput, TheProgramStillEndsOnSigtermOnceTheOutputIsActive) {
  activatedOnDisk();
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(AudioOutput, DeviceEventsMoveTheOutputAndKeepItsRate) {
  QvAudioManager& audio = activatedOnDisk();
  audio.setOutputBlock([](float* data, uint32_t frames, uint32_t channels) {
    std::fill(data, data + frames * channels, 0.25f);
  });
  ASSERT_TRUE(audio.play());
  const double rate = audio.samplingRate();
  const uint32_t device = audio.outputDeviceId();
  ASSERT_NE(device, 0u);
  auto post = [](uint32_t type, uint32_t which) {
    SDL_Event event{};
    event.type = type;
    event.adevice.which = which;
    event.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  };

  // Another output appearing, or another one going: a route change; the output plays on.
  mediatest::LogCapture log;
  post(SDL_AUDIODEVICEADDED, 7);
  post(SDL_AUDIODEVICEREMOVED, device + 100);
  ASSERT_TRUE(testsupport::runUntil([&] { return log.contains("AudioRoute: disk"); }, 2000));
  testsupport::processEvents(50);
  EXPECT_FALSE(log.contains("Audio device removed"));
  EXPECT_TRUE(audio.playing());
  EXPECT_EQ(audio.outputDeviceId(), device);
  EXPECT_EQ(audio.samplingRate(), rate);

  // The open output removed: it stops, reopens on the default device at the same rate and
  // channel count, and plays the handler's samples again.
  post(SDL_AUDIODEVICEREMOVED, device);
  ASSERT_TRUE(testsupport::runUntil([&] { return log.contains("End interuption"); }, 2000));
  EXPECT_TRUE(log.contains("Audio device removed"));
  EXPECT_TRUE(log.contains("Begin interuption"));
  EXPECT_TRUE(audio.playing());
  EXPECT_NE(audio.outputDeviceId(), 0u);
  EXPECT_EQ(audio.samplingRate(), rate);
  EXPECT_EQ(audio.numOutputChannels(), 2u);
  EXPECT_EQ(latestSample(), 8191 / 32768.0f);
  audio.pause();
  audio.setOutputBlock(nullptr);
}

TEST(AudioOutput, ReplacingTheHandlerReleasesTheOldOneAtOnce) {
  QvAudioManager& audio = activatedOnDisk();
  ASSERT_TRUE(audio.play());
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> weak = token;
  int owner = 0;
  audio.setOutputBlock(
      [token](float* data, uint32_t frames, uint32_t channels) {
        std::fill(data, data + frames * channels, 0.0f);
      },
      &owner);
  token.reset();
  EXPECT_EQ(audio.outputBlockOwner(), &owner);
  ASSERT_TRUE(waitForOutput(4096));
  audio.setOutputBlock(nullptr);
  // No render call can hold the old handler once the call returned.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(audio.outputBlockOwner(), nullptr);
  audio.pause();
}

TEST(AudioOutput, ClosingLetsTheDeviceGoAndPlayOpensItAgain) {
  QvAudioManager& audio = activatedOnDisk();
  auto quarter = [](float* data, uint32_t frames, uint32_t channels) {
    std::fill(data, data + frames * channels, 0.25f);
  };
  audio.setOutputBlock(quarter);
  ASSERT_TRUE(audio.play());
  const uint32_t first = audio.outputDeviceId();
  ASSERT_NE(first, 0u);
  const double rate = audio.samplingRate();
  // The thread names itself once it runs.
  auto oneThread = [] {
    return testsupport::runUntil([] { return mediatest::sdlPlaybackThreads() == 1; }, 5000);
  };
  EXPECT_TRUE(oneThread());

  audio.setOutputBlock(nullptr);
  audio.closeOutput();
  EXPECT_FALSE(audio.playing());
  EXPECT_EQ(audio.outputDeviceId(), 0u);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_STOPPED);
  EXPECT_EQ(mediatest::sdlPlaybackThreads(), 0);
  // The end of an interruption does not bring a closed output back.
  audio.interruptionListener(true);
  audio.interruptionListener(false);
  EXPECT_FALSE(audio.playing());
  EXPECT_EQ(audio.outputDeviceId(), 0u);

  // The next play opens it again, in the format it had, and plays the handler's samples.
  audio.setOutputBlock(quarter);
  ASSERT_TRUE(audio.play());
  ASSERT_NE(audio.outputDeviceId(), 0u);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.outputDeviceId()), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(oneThread());
  EXPECT_EQ(audio.samplingRate(), rate);
  EXPECT_EQ(audio.numOutputChannels(), 2u);
  EXPECT_EQ(audio.numBytesPerSample(), 2u);
  EXPECT_EQ(latestSample(), 8191 / 32768.0f);
  audio.pause();
  audio.setOutputBlock(nullptr);
}
