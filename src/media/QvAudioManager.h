#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// The process-wide audio output of the stream player: one SDL2 output device whose render
// callback, on SDL's audio thread, pulls interleaved float samples from one output handler and
// converts them to the device's sample format.
class QvAudioManager {
 public:
  // Must fill numFrames * numChannels interleaved floats.
  using OutputBlock = std::function<void(float* data, uint32_t numFrames, uint32_t numChannels)>;

  virtual ~QvAudioManager() = default;

  // The one instance, made on first use (thread-safe).
  static QvAudioManager& audioManager();

  // Opens the output device unless it is open; false when it cannot be opened. When opening
  // fails (no output device, or no audio driver at all) the log says so once, and later calls
  // return false without trying again until an output device appears (then a play asked for
  // starts) or the output is closed.
  virtual bool activateAudioSession() = 0;
  virtual bool play() = 0;
  virtual void pause() = 0;
  // Stops and closes the output device, so that neither SDL's audio thread nor the sound card
  // is held while nothing plays (the room closes it when it is left). The next
  // activateAudioSession or play opens it again, with the sample format and channels it had,
  // and tries again where opening had failed.
  virtual void closeOutput() = 0;

  virtual double samplingRate() const = 0;
  virtual uint32_t numOutputChannels() const = 0;
  virtual uint32_t numBytesPerSample() const = 0;
  virtual float outputVolume() const = 0;
  virtual QString audioRoute() const = 0;
  virtual bool playing() const = 0;
  // SDL's id of the open output device (0 when none); device events name it.
  virtual uint32_t outputDeviceId() const = 0;

  // Replaces the handler as one value. Once this returns, no render call uses the old handler
  // any more, so its captures may be released. owner tags who installed it (see outputBlockOwner).
  virtual void setOutputBlock(OutputBlock block, const void* owner = nullptr) = 0;
  virtual bool hasOutputBlock() const = 0;
  // The tag given with the installed handler; lets a player remove only its own handler.
  virtual const void* outputBlockOwner() const = 0;

  // The platform's interruption (begin: stop and remember; end: restart if it was playing) and
  // route-change events. Called on the main thread for what SDL reports: an output device added
  // (a route change) or the open one removed (an interruption while the output moves to the
  // default device at the same rate, then a restart if it was playing).
  virtual void interruptionListener(bool begin) = 0;
  virtual void routeChangeListener() = 0;

  // Runs the render callback's work on a caller-given buffer of len bytes in the device's
  // format, as the audio thread would (for tests of requests of any size).
  virtual void renderForTesting(uint8_t* stream, int len) = 0;

  // The render path's conversion: frames * channels floats from scratch into out, which holds
  // frames sample frames of `channels` interleaved samples of bytesPerSample bytes each.
  // 2 bytes: each float times 32767, truncated toward zero, to signed 16-bit (scratch is scaled
  // in place); 4 bytes: the floats unchanged; any other size: out is left as it is.
  static void convertOutput(float* scratch, uint32_t frames, uint32_t channels,
                            uint32_t bytesPerSample, uint8_t* out);

  // "Error: %s (%s)" as a warning of the program's log; status as a four-character code when
  // printable.
  static void reportError(const char* text, int32_t status);
};
