#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mediatest {

// Level and pitch of one channel of interleaved float samples.
struct ToneMeasure {
  double rms = 0;        // full scale 1.0
  double frequency = 0;  // Hz, from upward zero crossings
  size_t samples = 0;    // sample frames measured
};

// Measures channel `channel` of frames that are not silent (leading and trailing silence, and
// any stretch of silence, is left out so a stall does not bend the pitch).
inline ToneMeasure measureTone(const std::vector<float>& interleaved, int channels, int channel,
                               double rate) {
  ToneMeasure m;
  std::vector<float> mono;
  for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
    mono.push_back(interleaved[i]);
  // Keep 10 ms windows whose level is above -50 dBFS.
  const size_t window = size_t(rate / 100);
  std::vector<float> kept;
  for (size_t start = 0; start + window <= mono.size(); start += window) {
    double sum = 0;
    for (size_t i = 0; i < window; ++i) sum += double(mono[start + i]) * mono[start + i];
    if (std::sqrt(sum / double(window)) > 0.003)
      kept.insert(kept.end(), mono.begin() + long(start), mono.begin() + long(start + window));
  }
  if (kept.size() < 2) return m;
  double sum = 0;
  size_t crossings = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    sum += double(kept[i]) * kept[i];
    if (i > 0 && kept[i - 1] < 0 && kept[i] >= 0) ++crossings;
  }
  m.samples = kept.size();
  m.rms = std::sqrt(sum / double(kept.size()));
  m.frequency = double(crossings) * rate / double(kept.size());
  return m;
}

// Signed 16-bit samples of a raw file as floats, from byte offset `from`.
inline std::vector<float> readS16(const QString& path, qint64 from = 0) {
  std::vector<float> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  file.seek(from & ~qint64(3));
  const QByteArray bytes = file.readAll();
  const auto* s = reinterpret_cast<const int16_t*>(bytes.constData());
  out.reserve(size_t(bytes.size() / 2));
  for (qsizetype i = 0; i < bytes.size() / 2; ++i) out.push_back(float(s[i]) / 32768.0f);
  return out;
}

inline int colourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// Points of ffmpeg's testsrc picture that neither scroll nor count: the colour bars along the
// top and the bars inside the circle.
inline std::vector<QPoint> testPatternPoints(QSize size) {
  std::vector<QPoint> points;
  const double sx = size.width() / 320.0, sy = size.height() / 240.0;
  for (int x : {20, 60, 100, 140, 180, 220, 260, 300})
    points.emplace_back(int(x * sx), int(6 * sy));
  for (int x : {100, 140, 180, 220}) points.emplace_back(int(x * sx), int(100 * sy));
  return points;
}

// How many sample points of `picture` differ from ffmpeg's own testsrc picture by more than
// `tolerance` per component.
int patternMismatches(const QImage& picture, const QImage& reference, int tolerance = 48);

// ffmpeg's testsrc picture of this size (a PNG written by the ffmpeg command line).
QImage referencePattern(QSize size);

// Collects Qt log lines for checks on the texts the player logs.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  bool contains(const QString& text) const;
  QStringList lines() const;

 private:
  static void handler(QtMsgType, const QMessageLogContext&, const QString&);
  QtMessageHandler previous_;
};

// SDL's playback threads in this process (SDL names each "SDLAudioP" and its device's id): one
// while the output device is open, none once it is closed.
int sdlPlaybackThreads();

// Appends the tags of FLV `second` after those of `first`, its times moved to follow them, as a
// live stream sounds when its encoder restarts with other settings: the new sequence headers
// arrive mid-stream. Script tags of the second are left out.
// *offsetMs: where the second's tags start.
bool spliceFlv(const QString& first, const QString& second, const QString& out, uint32_t* offsetMs);

}  // namespace mediatest
