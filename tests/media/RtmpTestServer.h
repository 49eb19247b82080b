#pragma once

#include "support/rtmp_peer/NginxRtmp.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testpeer {

// The live-stream server (tests/support/rtmp_peer) with Qt types, and a wait for publishers.
// Every application is a live application; "live/1234" serves the address
// rtmp://127.0.0.1:PORT/live/1234/<stream>.
class RtmpTestServer {
 public:
  using Application = rtmppeer::NginxRtmp::Application;
  using Options = rtmppeer::NginxRtmp::Options;

  bool start() { return start(Options()); }
  bool start(const Options& options) { return nginx_.start(options); }
  void stop() { nginx_.stop(); }
  bool isRunning() const { return nginx_.running(); }

  quint16 port() const { return quint16(nginx_.port()); }
  QString baseUrl() const;   // rtmp://127.0.0.1:PORT
  QString folder() const;    // the temporary folder with the configuration and the logs
  QString errorLog() const;  // contents of nginx's error log (info level)
  // Waits until nginx has logged count publishes of the stream name (bounded).
  bool waitForPublish(const QString& streamName, int timeoutMs = 10000, int count = 1) const;

 private:
  rtmppeer::NginxRtmp nginx_;
};

// ffmpeg publishing a synthetic live stream (testsrc and a sine tone) with -re.
class RtmpPublisher {
 public:
  struct Options {
    bool video = true;
    QString videoCodec = QStringLiteral("flv1");  // flv1 (Sorenson H.263) or libx264
    QSize size{320, 240};
    int fps = 25;
    int gop = 50;             // pictures from one intra picture to the next
    bool interlaced = false;  // libx264 only
    bool audio = true;
    QString audioCodec = QStringLiteral("nellymoser");  // nellymoser, aac, libmp3lame, libspeex
    int toneHz = 440;
    int sampleRate = 44100;
    int channels = 1;
    // Labels 44100 Hz Nellymoser sound as 8000 Hz, as some publishers do: the samples and their
    // times are those of 44100 Hz sound, only the rate in the stream says 8000.
    bool nellymoserLabelledAs8k = false;
    double audioOffset = 0;  // seconds the sound starts after the picture (puts video first)
    double seconds = 0;      // 0: until stopped
    QStringList extraArgs;   // output options before the address
  };

  RtmpPublisher();
  ~RtmpPublisher();
  RtmpPublisher(const RtmpPublisher&) = delete;
  RtmpPublisher& operator=(const RtmpPublisher&) = delete;

  static QStringList inputArguments(const Options& options);
  static QStringList codecArguments(const Options& options);

  bool start(const QString& url, const Options& options);
  bool start(const QString& url) { return start(url, Options()); }
  // Publishes a recorded FLV as it is (-c copy) at its own pace.
  bool startFile(const QString& url, const QString& path);
  void stop();     // SIGTERM, then SIGKILL after a bound
  void suspend();  // SIGSTOP: the stream stalls
  void resume();   // SIGCONT
  bool isRunning() const;
  bool waitForFinished(int timeoutMs);
  QString output() const;  // what ffmpeg printed

  // Writes a recorded FLV of the same synthetic stream (for file tests and benchmarks).
  static bool recordFlv(const QString& path, const Options& options, double seconds);

 private:
  std::unique_ptr<QProcess> ffmpeg_;
};

}  // namespace testpeer
