#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

// Timed frames made by the stream decoder. They are created on the decode queue, handed out in
// lists and never changed afterwards, so any thread may read them.

enum class QvMovieFrameType { Audio = 0, Video = 1, Artwork = 2 };

class QvMovieFrame {
 public:
  virtual ~QvMovieFrame() = default;
  QvMovieFrameType type() const { return type_; }

  double position = 0;  // seconds on the stream's time line
  double duration = 0;  // seconds

 protected:
  explicit QvMovieFrame(QvMovieFrameType type) : type_(type) {}

 private:
  QvMovieFrameType type_;
};

// Interleaved 32-bit float samples in the audio output's rate and channel count, full scale +-1.0.
class QvAudioFrame : public QvMovieFrame {
 public:
  QvAudioFrame() : QvMovieFrame(QvMovieFrameType::Audio) {}
  std::vector<float> samples;
  // Bytes of samples, the unit in which the player walks through a block.
  size_t byteCount() const { return samples.size() * sizeof(float); }
};

class QvVideoFrame : public QvMovieFrame {
 public:
  uint64_t width = 0;
  uint64_t height = 0;

 protected:
  QvVideoFrame() : QvMovieFrame(QvMovieFrameType::Video) {}
};

// height rows of linesize bytes, 3 bytes per pixel in the order R, G, B.
class QvVideoFrameRGB : public QvVideoFrame {
 public:
  uint64_t linesize = 0;
  QByteArray rgb;

  // An image over a copy-free reference to rgb (the frame keeps the bytes alive through the
  // implicitly shared QByteArray); a null image when the sizes do not describe the bytes.
  QImage asImage() const;
};

// The bytes of a picture attached to the stream (a JPEG file).
class QvArtworkFrame : public QvMovieFrame {
 public:
  QvArtworkFrame() : QvMovieFrame(QvMovieFrameType::Artwork) {}
  QByteArray picture;

  QImage asImage() const;  // null when the bytes are not a JPEG picture
};

using QvMovieFramePtr = std::shared_ptr<const QvMovieFrame>;
using QvMovieFrameList = std::vector<QvMovieFramePtr>;
