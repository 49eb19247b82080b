#include "fruit/FruitSounds.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "media/QvAudioManager.h"
#include "platform/ImageLoader.h"

namespace {

int indexOf(FruitSound sound) { return static_cast<int>(sound); }

}  // namespace

FruitSounds& FruitSounds::shared() {
  static FruitSounds sounds;
  return sounds;
}

QString FruitSounds::fileName(FruitSound sound) {
  switch (sound) {
    case FruitSound::CountDown: return "count_timer.wav";
    case FruitSound::PrepareBet: return "prepare_bet.wav";
    case FruitSound::WaitPrize: return "wait_prize.wav";
    case FruitSound::Prize: return "win_prize.wav";
    case FruitSound::ScrollPrize: return "normal_move.wav";
    case FruitSound::ReversePrize: return "lucky_move.wav";
  }
  return QString();
}

QVector<float> FruitSounds::readWav(const QByteArray& bytes, int* rate) {
  *rate = 0;
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return {};
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  int channels = 0, bits = 0, format = 0, sampleRate = 0;
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(d + at + 4);
    const qsizetype body = at + 8;
    if (size > quint32(bytes.size() - body)) return {};  // a chunk past the end of the file
    if (id == "fmt " && size >= 16) {
      format = qFromLittleEndian<quint16>(d + body);
      channels = qFromLittleEndian<quint16>(d + body + 2);
      sampleRate = int(qFromLittleEndian<quint32>(d + body + 4));
      bits = qFromLittleEndian<quint16>(d + body + 14);
    } else if (id == "data") {
      if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || sampleRate <= 0)
        return {};
      const qsizetype frames = qsizetype(size) / (2 * channels);
      QVector<float> out(frames);
      for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += qFromLittleEndian<qint16>(d + body + (i * channels + c) * 2) / 32768.0f;
        out[i] = sum / channels;
      }
      *rate = sampleRate;
      return out;
    }
    at = body + size + (size & 1);
  }
  return {};
}

void FruitSounds::createSound() {
  if (created_) return;
  bool all = true;
  for (int i = 0; i < 6; ++i) {
    const QString path = platform::resourceDir() + "/fruit/" + fileName(FruitSound(i));
    QFile file(path);
    Clip clip;
    if (file.open(QIODevice::ReadOnly)) clip.samples = readWav(file.readAll(), &clip.rate);
    if (clip.samples.isEmpty()) {
      qWarning().noquote() << "==> fruit sound not readable:" << path;
      all = false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    clips_[i] = clip;
  }
  created_ = all;
}

void FruitSounds::play(FruitSound sound) {
  if (played_.size() >= kPlayedKept) played_.removeFirst();
  played_ << sound;
  const Clip* clip = &clips_[indexOf(sound)];
  if (clip->samples.isEmpty()) return;
  QvAudioManager& output = QvAudioManager::audioManager();
  if (output.hasOutputBlock() && output.outputBlockOwner() != this) {
    qInfo().noquote() << "==> fruit sound skipped: the output is the stream's";
    return;
  }
  if (!output.hasOutputBlock()) {
    if (!output.activateAudioSession()) return;  // no device: the round goes on silently
    outputRate_ = output.samplingRate() > 0 ? output.samplingRate() : 44100;
    output.setOutputBlock(
        [this](float* data, uint32_t frames, uint32_t channels) { render(data, frames, channels); },
        this);
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    voices_.append({clip, 0.0});
  }
  if (!output.playing()) output.play();
}

void FruitSounds::render(float* data, uint32_t frames, uint32_t channels) {
  std::memset(data, 0, sizeof(float) * frames * channels);
  std::lock_guard<std::mutex> guard(lock_);
  for (qsizetype v = voices_.size() - 1; v >= 0; --v) {
    Voice& voice = voices_[v];
    const double step = voice.clip->rate / outputRate_;
    const qsizetype n = voice.clip->samples.size();
    for (uint32_t f = 0; f < frames && qsizetype(voice.pos) < n; ++f) {
      const float s = voice.clip->samples[qsizetype(voice.pos)];
      for (uint32_t c = 0; c < channels; ++c) data[f * channels + c] += s;
      voice.pos += step;
    }
    if (qsizetype(voice.pos) >= n) voices_.removeAt(v);
  }
  // Effects that overlap must not overflow the device's samples.
  for (uint32_t i = 0; i < frames * channels; ++i) data[i] = std::clamp(data[i], -1.0f, 1.0f);
}

void FruitSounds::release() {
  QvAudioManager& output = QvAudioManager::audioManager();
  if (output.outputBlockOwner() == this) {
    output.pause();
    output.setOutputBlock(nullptr, nullptr);
    // Nothing else plays through it: the device is let go until a sound or a stream needs it.
    output.closeOutput();
  }
  std::lock_guard<std::mutex> guard(lock_);
  voices_.clear();
}
