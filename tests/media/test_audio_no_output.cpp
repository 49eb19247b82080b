// The audio output on a machine where it cannot be opened. A process of its own: SDL's driver is
// chosen once per process. SDL's disk driver stands for the sound card: its "device" opens when
// the file it writes can be made, and fails when it cannot, on any machine.
#include <gtest/gtest.h>

#include <QFile>
#include <SDL.h>
#include <cstdlib>

#include "media/MediaTestSupport.h"
#include "media/QvAudioManager.h"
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
