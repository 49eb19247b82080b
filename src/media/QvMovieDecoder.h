#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "media/QvMovieFrame.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;
struct AVFilterGraph;
struct AVFilterContext;

// Why an open failed; the text is what the user or the log sees.
enum class QvMovieError {
  None = 0,
  OpenFile = 1,
  StreamInfoNotFound = 2,
  StreamNotFound = 3,
  CodecNotFound = 4,
  OpenCodec = 5,
  AllocateFrame = 6,
  Resampler = 8,
};
QString qvMovieErrorText(QvMovieError error);

// Opens one media address (a live stream over RTMP, or a file), picks its video and audio
// streams and turns packets into timed frames: RGB24 pictures and float sample blocks already in
// the audio output's rate and channel count. Used from one thread at a time: the open on a
// background queue, then decoding on one serial queue.
class QvMovieDecoder {
 public:
  // What a live stream connection presents as the client's flash version and player address,
  // the same as the message connection's; set by the caller from the service configuration
  // (process-wide). An empty text is not sent.
  static void setConnectionTexts(const QString& flashVersion, const QString& playerAddress);
  static QString flashVersion();
  static QString playerAddress();

  QvMovieDecoder();
  ~QvMovieDecoder();
  QvMovieDecoder(const QvMovieDecoder&) = delete;
  QvMovieDecoder& operator=(const QvMovieDecoder&) = delete;

  bool openFile(const QString& path, QvMovieError* error);
  // Frames in decode order until more than minDuration seconds were decoded (of video, or of
  // audio when there is no video); fewer at the end of the input or when reading fails.
  QvMovieFrameList decodeFrames(double minDuration);
  bool setupVideoFrameFormat(int format);  // 0: RGB24, the only format
  void closeFile();

  bool validVideo() const { return videoStream_ != -1; }
  bool validAudio() const { return audioStream_ != -1; }
  bool isEOF() const { return isEOF_.load(); }
  bool isNetwork() const { return isNetwork_; }
  QString path() const { return path_; }
  bool disableDeinterlacing() const { return disableDeinterlacing_; }
  void setDisableDeinterlacing(bool disable) { disableDeinterlacing_ = disable; }
  double fps() const { return fps_; }
  int64_t videoStreamIndex() const { return videoStream_; }
  int64_t audioStreamIndex() const { return audioStream_; }
  int64_t artworkStreamIndex() const { return artworkStream_; }
  int outputSampleRate() const { return outRate_; }
  int outputChannels() const { return outChannels_; }
  bool hasResampler() const { return swr_ != nullptr; }
  // The sample rate the open audio decoder runs at (after the Nellymoser correction).
  int audioCodecSampleRate() const;

  void setInterruptCallback(std::function<bool()> callback);
  bool interruptDecoder() const;

  // The audio output format the decoder converts to. By default the audio output's; tests and
  // the benchmark set their own.
  static void setOutputFormatOverride(int sampleRate, int channels);  // 0, 0: back to the default

  // Whether any picture may pass: the gate that keeps predicted pictures out until an intra
  // picture was decoded after the last successful probe (process-wide).
  static bool intraFlag();
  // Pictures thrown away by the gate in this decoder (for diagnostics and tests).
  uint64_t gatedPictures() const { return gatedPictures_; }

  // Address classification: has a scheme other than "file".
  static bool isNetworkPath(const QString& path);

  // When the open and the first decoding steps happened, on the steady clock in nanoseconds
  // (0: not yet); for the benchmarks' account of where a first picture's time goes.
  struct Milestones {
    std::atomic<int64_t> inputOpened{0};  // connected and playing (avformat_open_input)
    std::atomic<int64_t> probed{0};       // the streams' first packets read and probed
    std::atomic<int64_t> firstRead{0};    // the first packet read after the open
    std::atomic<int64_t> firstPicture{0};  // the first picture through the intra gate
  };
  const Milestones& milestones() const { return milestones_; }

 private:
  QvMovieError openInput(const QString& path);
  QvMovieError openVideoStream();
  QvMovieError openVideoStreamAt(int index);
  QvMovieError openAudioStream();
  QvMovieError openAudioStreamAt(int index);
  void setSelectedAudioStream(int k);
  void closeVideoStream();
  void closeAudioStream();
  void decodeVideoPacket(AVPacket* packet, QvMovieFrameList& result, double& decoded,
                         double minDuration, bool& finished);
  void decodeAudioPacket(AVPacket* packet, QvMovieFrameList& result, double& decoded,
                         double minDuration, bool& finished);
  std::shared_ptr<QvVideoFrameRGB> handleVideoFrame(AVFrame* frame);
  std::shared_ptr<QvAudioFrame> handleAudioFrame();
  // Converts sound of this rate, channel count and sample format to the output's (none needed
  // when they match); false when no resampler could be made.
  bool setupResampler(int rate, int channels, int format);
  void closeResampler();
  bool setupScaler(int width, int height, int format);
  void closeScaler();
  // Bytes for one converted picture, only referenced by the decoder: a free pooled buffer, a
  // new pooled one, or beyond the pool's size a one-off.
  QByteArray& pictureBuffer(qsizetype size);
  AVFrame* deinterlace(AVFrame* frame);
  void closeDeinterlacer();
  static int interruptThunk(void* opaque);

  QString path_;
  bool isNetwork_ = false;
  std::atomic<bool> isEOF_{false};  // read by the main thread's tick
  Milestones milestones_;
  bool disableDeinterlacing_ = false;
  mutable std::mutex interruptLock_;  // the callback runs on whichever thread FFmpeg blocks in
  std::function<bool()> interruptCallback_;

  AVFormatContext* format_ = nullptr;
  std::vector<int> videoStreams_;
  std::vector<int> audioStreams_;

  int64_t videoStream_ = -1;
  AVCodecContext* videoCodec_ = nullptr;
  AVFrame* videoFrame_ = nullptr;
  double videoTimeBase_ = 0;
  double fps_ = 0;
  SwsContext* sws_ = nullptr;
  int swsWidth_ = 0, swsHeight_ = 0, swsFormat_ = -1;
  // Picture buffers handed out and taken back once no frame holds them (at most the queue's
  // worth: four seconds of pictures and a few more).
  static constexpr size_t kPicturePoolSize = 128;
  std::vector<QByteArray> picturePool_;
  QByteArray spareBuffer_;

  AVFilterGraph* deintGraph_ = nullptr;
  AVFilterContext* deintSrc_ = nullptr;
  AVFilterContext* deintSink_ = nullptr;
  AVFrame* deintFrame_ = nullptr;
  int deintWidth_ = 0, deintHeight_ = 0, deintFormat_ = -1;
  bool deintFailed_ = false;

  int64_t audioStream_ = -1;
  AVCodecContext* audioCodec_ = nullptr;
  AVFrame* audioFrame_ = nullptr;
  double audioTimeBase_ = 0;
  SwrContext* swr_ = nullptr;
  std::vector<float> resampled_;  // the resampler's output before it becomes a block
  int swrInRate_ = 0, swrInChannels_ = 0, swrInFormat_ = -1;  // what swr_ converts from
  int outRate_ = 0;
  int outChannels_ = 0;

  int64_t artworkStream_ = -1;
  int64_t subtitleStream_ = -1;
  uint64_t gatedPictures_ = 0;
};
