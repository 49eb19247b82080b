#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <mutex>

#include "fruit/FruitGame.h"

// The fruit room's six short sounds, read once from resources/fruit/*.wav and mixed into the
// program's one audio output. The output carries the live stream too: while a stream owns it
// the effects stay silent rather than cut the stream off.
class FruitSounds {
 public:
  static FruitSounds& shared();

  // Reads the six files (again only when an earlier read failed). Missing or unreadable files
  // are logged and leave that sound silent.
  void createSound();
  void play(FruitSound sound);
  // Drops the effects' hold on the output (leaving the room).
  void release();

  // The latest sounds asked for (at most kPlayedKept), in order: what a listener would have heard
  // lately. Bounded, since the program plays sounds for as long as it runs.
  static constexpr int kPlayedKept = 64;
  const QList<FruitSound>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }
  static QString fileName(FruitSound sound);

  // Reads a mono or stereo 16-bit PCM WAV into mono floats; empty on anything else.
  static QVector<float> readWav(const QByteArray& bytes, int* rate);

 private:
  struct Clip {
    QVector<float> samples;
    int rate = 0;
  };
  struct Voice {
    const Clip* clip;
    double pos;
  };
  void render(float* data, uint32_t frames, uint32_t channels);

  Clip clips_[6];
  bool created_ = false;
  QList<FruitSound> played_;
  std::mutex lock_;
  QList<Voice> voices_;
  double outputRate_ = 44100;
};
