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

  bool validVideo() const { return m_videoStream != -1; }
  bool validAudio() const { return m_audioStream != -1; }
  bool isEOF() const { return m_isEOF.load(); }
  bool isNetwork() const { return m_isNetwork; }
  QString path() const { return m_path; }
  bool disableDeinterlacing() const { return m_disableDeinterlacing; }
  void setDisableDeinterlacing(bool disable) { m_disableDeinterlacing = disable; }
  double fps() const { return m_fps; }
  int64_t videoStreamIndex() const { return m_videoStream; }
  int64_t audioStreamIndex() const { return m_audioStream; }
  int64_t artworkStreamIndex() const { return m_artworkStream; }
  int outputSampleRate() const { return m_outRate; }
  int outputChannels() const { return m_outChannels; }
  bool hasResampler() const { return m_swr != nullptr; }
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
  uint64_t gatedPictures() const { return m_gatedPictures; }

  // Address classification: has a scheme other than "file".
  static bool isNetworkPath(const QString& path);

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

  QString m_path;
  bool m_isNetwork = false;
  std::atomic<bool> m_isEOF{false};  // read by the main thread's tick
  bool m_disableDeinterlacing = false;
  mutable std::mutex m_interruptLock;  // the callback runs on whichever thread FFmpeg blocks in
  std::function<bool()> m_interruptCallback;

  AVFormatContext* m_format = nullptr;
  std::vector<int> m_videoStreams;
  std::vector<int> m_audioStreams;

  int64_t m_videoStream = -1;
  AVCodecContext* m_videoCodec = nullptr;
  AVFrame* m_videoFrame = nullptr;
  double m_videoTimeBase = 0;
  double m_fps = 0;
  SwsContext* m_sws = nullptr;
  int m_swsWidth = 0, m_swsHeight = 0, m_swsFormat = -1;
  // Picture buffers handed out and taken back once no frame holds them (at most the queue's
  // worth: four seconds of pictures and a few more).
  static constexpr size_t kPicturePoolSize = 128;
  std::vector<QByteArray> m_picturePool;
  QByteArray m_spareBuffer;

  AVFilterGraph* m_deintGraph = nullptr;
  AVFilterContext* m_deintSrc = nullptr;
  AVFilterContext* m_deintSink = nullptr;
  AVFrame* m_deintFrame = nullptr;
  int m_deintWidth = 0, m_deintHeight = 0, m_deintFormat = -1;
  bool m_deintFailed = false;

  int64_t m_audioStream = -1;
  AVCodecContext* m_audioCodec = nullptr;
  AVFrame* m_audioFrame = nullptr;
  double m_audioTimeBase = 0;
  SwrContext* m_swr = nullptr;
  int m_swrInRate = 0, m_swrInChannels = 0, m_swrInFormat = -1;  // what m_swr converts from
  int m_outRate = 0;
  int m_outChannels = 0;

  int64_t m_artworkStream = -1;
  int64_t m_subtitleStream = -1;
  uint64_t m_gatedPictures = 0;
};
