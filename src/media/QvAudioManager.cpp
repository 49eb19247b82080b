#include "media/QvAudioManager.h"

#include <QDebug>
#include "platform/Scheduler.h"
#include <algorithm>
#include <SDL.h>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The preferred duration of one render request, in seconds.
constexpr float kPreferredBufferDuration = 0.0232f;
// The smallest scratch buffer, in floats; it grows to fit the device's largest request.
constexpr size_t kMinScratchFloats = 8192;

class QvAudioManagerImpl final : public QvAudioManager {
 public:
  QvAudioManagerImpl() : scratch_(kMinScratchFloats, 0.0f) {}

  bool activateAudioSession() override {
    std::lock_guard lock(controlLock_);
    return activateLocked();
  }

  bool play() override {
    std::lock_guard lock(controlLock_);
    playWanted_ = true;
    if (playing_) return true;
    if (activateLocked()) {
      SDL_PauseAudioDevice(device_, 0);
      playing_ = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
      if (!playing_) reportError("Couldn't start the output unit", -1);
    }
    return playing_;
  }

  void pause() override {
    std::lock_guard lock(controlLock_);
    playWanted_ = false;
    pauseLocked();
  }

  void closeOutput() override {
    std::lock_guard lock(controlLock_);
    pauseLocked();
    playing_ = false;
    playWanted_ = false;
    // The next use (the next room entered) tries the output again.
    noOutput_ = false;
    // A closed output stays closed at the end of an interruption.
    playAfterSessionEndInterruption_ = false;
    closeDeviceLocked();
  }

  double samplingRate() const override { return samplingRate_.load(); }
  uint32_t numOutputChannels() const override { return numOutputChannels_.load(); }
  uint32_t numBytesPerSample() const override { return numBytesPerSample_.load(); }
  float outputVolume() const override { return outputVolume_.load(); }
  QString audioRoute() const override {
    std::lock_guard lock(routeLock_);
    return audioRoute_;
  }
  bool playing() const override { return playing_.load(); }
  uint32_t outputDeviceId() const override { return device_.load(); }

  void setOutputBlock(OutputBlock block, const void* owner) override {
    OutputBlock old;
    {
      // The render callback runs with the device locked: once we hold the lock no render call
      // uses the old handler, and the next one sees the new handler whole.
      DeviceLock device(device_);
      std::lock_guard lock(blockLock_);
      old = std::move(outputBlock_);
      outputBlock_ = std::move(block);
      outputBlockOwner_ = outputBlock_ ? owner : nullptr;
    }
    // old (and what it captured) is released here, outside the render path.
  }

  bool hasOutputBlock() const override {
    std::lock_guard lock(blockLock_);
    return bool(outputBlock_);
  }

  const void* outputBlockOwner() const override {
    std::lock_guard lock(blockLock_);
    return outputBlockOwner_;
  }

  void renderForTesting(uint8_t* stream, int len) override {
    DeviceLock device(device_);
    render(stream, len);
  }

  void interruptionListener(bool begin) override {
    if (begin) {
      qDebug("Begin interuption");
      playAfterSessionEndInterruption_ = playing_.load();
      pause();
    } else {
      qDebug("End interuption");
      if (playAfterSessionEndInterruption_) {
        playAfterSessionEndInterruption_ = false;
        play();
      }
    }
  }

  void routeChangeListener() override {
    std::lock_guard lock(controlLock_);
    if (!checkAudioRoute()) return;
    checkSessionProperties();
    // The device the output had is gone: the output moves to the default device at the rate
    // and channel count the decoders already convert to (SDL converts for the new hardware).
    if (deviceLost_) {
      closeDeviceLocked();
      if (setupAudio()) activated_ = true;
    }
  }

  void deviceEvent(uint32_t type, uint32_t which) {
    if (type == SDL_AUDIODEVICEADDED) {
      bool retry;
      {
        std::lock_guard lock(controlLock_);
        retry = std::exchange(noOutput_, false);
      }
      routeChangeListener();
      // An output appeared where none could be opened: the sound asked for starts now.
      if (retry && playWanted_) play();
      return;
    }
    if (type == SDL_AUDIODEVICEREMOVED) {
      bool ours;
      {
        std::lock_guard lock(controlLock_);
        ours = device_ != 0 && which == device_;
        if (ours) deviceLost_ = true;
      }
      if (ours) {
        qDebug("Audio device removed");
        interruptionListener(true);
        routeChangeListener();
        interruptionListener(false);
        return;
      }
    }
    routeChangeListener();
  }

 private:
  // Holds the device lock (when there is a device) for the lifetime of the object.
  struct DeviceLock {
    explicit DeviceLock(SDL_AudioDeviceID id) : device(id) {
      if (device) SDL_LockAudioDevice(device);
    }
    ~DeviceLock() {
      if (device) SDL_UnlockAudioDevice(device);
    }
    SDL_AudioDeviceID device;
  };

  bool activateLocked() {
    if (activated_) return true;
    // Each stream start and each game sound asks: without an output that would be the same
    // failed attempt (and its log lines, the sound library's too) every time.
    if (noOutput_) return false;
    if (!initialised_) {
      // SDL's event loop would otherwise take SIGINT and SIGTERM for a quit event nobody reads:
      // the program could no longer be stopped by them.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        failed("Couldn't initialize audio session");
        noOutputLocked();
        return false;
      }
      SDL_AddEventWatch(&QvAudioManagerImpl::deviceEventWatch, this);
      initialised_ = true;
    }
    if (checkAudioRoute() && setupAudio()) {
      activated_ = true;
      toldNoOutput_ = false;  // an output lost later is told again
    } else {
      noOutputLocked();
    }
    return activated_;
  }

  // No output could be opened: said once, then quiet until an output opens again.
  void noOutputLocked() {
    noOutput_ = true;
    if (std::exchange(toldNoOutput_, true)) return;
    qWarning(
        "No audio output device: the sound stays off until one appears or a room is "
        "entered");
  }

  // An error of an attempt to open the output, with SDL's reason when it gave one; quiet once
  // the missing output has been told.
  void failed(const char* text, bool withSdlReason = true) {
    if (toldNoOutput_) return;
    reportError(text, -1);
    if (withSdlReason) qWarning() << "SDL:" << SDL_GetError();
  }

  void pauseLocked() {
    if (!playing_) return;
    SDL_PauseAudioDevice(device_, 1);
    playing_ = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
    if (playing_) reportError("Couldn't stop the output unit", -1);
  }

  bool checkAudioRoute() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver) {
      reportError("Couldn't check the audio route", -1);
      return false;
    }
    QString route = QString::fromUtf8(driver);
    {
      std::lock_guard lock(routeLock_);
      audioRoute_ = route;
    }
    qDebug().noquote() << QStringLiteral("AudioRoute: %1").arg(route);
    return true;
  }

  // SDL tells of outputs added and removed on whichever thread notices (its hotplug thread);
  // the handling runs on the main thread, like every other control call. (SDL 2 has no event
  // for a changed default device: an output opened on the default follows it by itself where
  // the sound server moves streams, as PulseAudio and PipeWire do.)
  static int SDLCALL deviceEventWatch(void* userdata, SDL_Event* event) {
    if (event->type != SDL_AUDIODEVICEADDED && event->type != SDL_AUDIODEVICEREMOVED) return 0;
    if (event->adevice.iscapture) return 0;
    auto* self = static_cast<QvAudioManagerImpl*>(userdata);
    const uint32_t type = event->type, which = event->adevice.which;
    platform::postToMain([self, type, which] {
      SDL_FlushEvent(type);  // nobody reads SDL's queue; keep it from filling
      self->deviceEvent(type, which);
    });
    return 0;
  }

  void closeDeviceLocked() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    activated_ = false;
    deviceLost_ = false;
  }

  // What the system tells of its default output; drivers without a device (disk, dummy) tell
  // nothing and the output keeps its defaults. Once a device is open the rate stays the open
  // device's: the decoders convert to it, whatever the default device runs at.
  bool checkSessionProperties() {
    checkAudioRoute();
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0) {
      failed("Checking hardware sampling rate", false);
      return false;
    }
    SDL_free(name);
    qDebug("We've got %u output channels", unsigned(spec.channels));
    if (spec.freq > 0 && !device_) samplingRate_ = double(spec.freq);
    qDebug("Current sampling rate: %f", samplingRate_.load());
    qDebug("Current output volume: %f", double(outputVolume_.load()));
    return true;
  }

  bool setupAudio() {
    // A reopened output keeps the format the first one had.
    const bool reopening = numOutputChannels_.load() > 0 && samplingRate_.load() > 0;
    if (!reopening) checkSessionProperties();
    if (samplingRate_.load() <= 0) samplingRate_ = 44100.0;

    SDL_AudioSpec desired{};
    desired.freq = int(samplingRate_.load());
    desired.format = AUDIO_S16SYS;
    desired.channels = reopening ? Uint8(numOutputChannels_.load()) : 2;
    // The power of two closest to the preferred request duration (1024 frames at 44.1 kHz).
    const double wanted = double(kPreferredBufferDuration) * desired.freq;
    desired.samples = Uint16(1u << std::max(6, int(std::lround(std::log2(std::max(wanted, 1.0))))));
    desired.callback = &QvAudioManagerImpl::renderThunk;
    desired.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained,
                                  reopening ? SDL_AUDIO_ALLOW_SAMPLES_CHANGE
                                            : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                                  SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                                  SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
      failed("Couldn't create the output audio unit");
      return false;
    }
    samplingRate_ = double(obtained.freq);
    numBytesPerSample_ = uint32_t(SDL_AUDIO_BITSIZE(obtained.format) / 8);
    numOutputChannels_ = uint32_t(obtained.channels);
    {
      // Big enough for the largest request the device makes, so a render call never writes
      // past the scratch buffer.
      DeviceLock device(device_);
      const size_t needed = size_t(obtained.samples) * obtained.channels;
      if (scratch_.size() < needed) scratch_.assign(needed, 0.0f);
    }
    qDebug("Current output bytes per sample: %u", numBytesPerSample_.load());
    qDebug("Current output num channels: %u", numOutputChannels_.load());
    return true;
  }

  static void SDLCALL renderThunk(void* userdata, Uint8* stream, int len) {
    static_cast<QvAudioManagerImpl*>(userdata)->render(stream, len);
  }

  // On SDL's audio thread, with the device locked.
  void render(Uint8* stream, int len) {
    std::memset(stream, 0, size_t(len));
    if (!playing_.load()) return;
    const uint32_t channels = numOutputChannels_.load();
    const uint32_t bytesPerSample = numBytesPerSample_.load();
    if (channels == 0 || bytesPerSample == 0) return;
    // Held elsewhere only for a pointer copy; setOutputBlock waits on the device lock first.
    std::lock_guard lock(blockLock_);
    if (!outputBlock_) return;
    const size_t frameBytes = size_t(channels) * bytesPerSample;
    uint32_t framesLeft = uint32_t(size_t(len) / frameBytes);
    const uint32_t chunkFrames = uint32_t(scratch_.size() / channels);
    uint8_t* out = stream;
    // A request larger than the scratch buffer is served in several pulls.
    while (framesLeft > 0) {
      const uint32_t frames = std::min(framesLeft, chunkFrames);
      outputBlock_(scratch_.data(), frames, channels);
      convertOutput(scratch_.data(), frames, channels, bytesPerSample, out);
      out += size_t(frames) * frameBytes;
      framesLeft -= frames;
    }
  }

  std::mutex controlLock_;  // activation, play and pause
  bool initialised_ = false;
  bool activated_ = false;
  std::atomic<SDL_AudioDeviceID> device_{0};
  std::vector<float> scratch_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> playAfterSessionEndInterruption_{false};
  // Play was asked for (and not paused or closed since), whether or not the output started.
  std::atomic<bool> playWanted_{false};
  bool noOutput_ = false;      // the last attempt to open the output failed
  bool toldNoOutput_ = false;  // and the log has said so
  bool deviceLost_ = false;    // SDL reported the open device removed
  std::atomic<uint32_t> numOutputChannels_{0};
  std::atomic<uint32_t> numBytesPerSample_{0};
  std::atomic<double> samplingRate_{0};
  std::atomic<float> outputVolume_{0.5f};
  mutable std::mutex routeLock_;
  QString audioRoute_;
  mutable std::mutex blockLock_;
  OutputBlock outputBlock_;
  const void* outputBlockOwner_ = nullptr;
};

}  // namespace

QvAudioManager& QvAudioManager::audioManager() {
  // Never destroyed: the audio thread may still call into it while the process exits.
  static QvAudioManagerImpl* instance = new QvAudioManagerImpl;
  return *instance;
}

void QvAudioManager::convertOutput(float* scratch, uint32_t frames, uint32_t channels,
                                   uint32_t bytesPerSample, uint8_t* out) {
  const size_t count = size_t(frames) * channels;
  if (bytesPerSample == 2) {
    for (size_t i = 0; i < count; ++i) scratch[i] *= 32767.0f;
    auto* samples = reinterpret_cast<int16_t*>(out);
    // Truncation toward zero, as a float-to-integer conversion does; values beyond full scale
    // are clamped rather than wrapped.
    for (size_t i = 0; i < count; ++i) {
      const float v = std::clamp(scratch[i], -32768.0f, 32767.0f);
      samples[i] = int16_t(v);
    }
  } else if (bytesPerSample == 4) {
    std::memcpy(out, scratch, count * sizeof(float));
  }
}

void QvAudioManager::reportError(const char* text, int32_t status) {
  char code[16];
  const auto bytes = uint32_t(status);
  const char c[4] = {char(bytes >> 24), char(bytes >> 16), char(bytes >> 8), char(bytes)};
  if (std::isprint(uchar(c[0])) && std::isprint(uchar(c[1])) && std::isprint(uchar(c[2])) &&
      std::isprint(uchar(c[3]))) {
    std::snprintf(code, sizeof code, "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
  } else {
    std::snprintf(code, sizeof code, "%d", int(status));
  }
  qWarning("Error: %s (%s)", text, code);
}
