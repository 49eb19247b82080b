#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testpeer {

// nginx with its RTMP module as a local live-stream server: started on a free loopback port with
// a generated configuration in a temporary folder (its logs stay there), stopped by stop() or the
// destructor. Every application is a live application; "live/1234" serves the address
// rtmp://127.0.0.1:PORT/live/1234/<stream>.
class RtmpTestServer {
 public:
  struct Application {
    QString name;
    // A new player receives no sound before the first picture, so the first packets are video
    // (the stream order the live service gives its players). Off for streams without video,
    // whose sound would otherwise never be sent.
    bool waitVideo = true;
    // A new player may start between intra pictures (nginx's default).
    bool waitKey = false;
    // When the publisher stops, the players' connections are closed, so they see the end of
    // the stream (with idle streams they would wait for a new publisher, as in a stall).
    bool idleStreams = false;
  };
  struct Options {
    std::vector<Application> applications{{QStringLiteral("live")}};
  };

  RtmpTestServer();
  ~RtmpTestServer();
  RtmpTestServer(const RtmpTestServer&) = delete;
  RtmpTestServer& operator=(const RtmpTestServer&) = delete;

  bool start();
  bool start(const Options& options);
  void stop();
  bool isRunning() const;

  quint16 port() const { return m_port; }
  QString baseUrl() const;  // rtmp://127.0.0.1:PORT
  QString folder() const;   // the temporary folder with the configuration and the logs
  QString errorLog() const;  // contents of nginx's error log (info level)
  // Waits until nginx has logged count publishes of the stream name (bounded).
  bool waitForPublish(const QString& streamName, int timeoutMs = 10000, int count = 1) const;

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<QProcess> m_nginx;
  quint16 m_port = 0;
};

// ffmpeg publishing a synthetic live stream (testsrc and a sine tone) with -re.
class RtmpPublisher {
 public:
  struct Options {
    bool video = true;
    QString videoCodec = QStringLiteral("flv1");  // flv1 (Sorenson H.263) or libx264
    QSize size{320, 240};
    int fps = 25;
    int gop = 50;  // pictures from one intra picture to the next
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
    double seconds = 0;  // 0: until stopped
    QStringList extraArgs;  // output options before the address
  };

  RtmpPublisher();
  ~RtmpPublisher();
  RtmpPublisher(const RtmpPublisher&) = delete;
  RtmpPublisher& operator=(const RtmpPublisher&) = delete;

  static QStringList inputArguments(const Options& options);
  static QStringList codecArguments(const Options& options);

  bool start(const QString& url, const Options& options);
  bool start(const QString& url) { return start(url, Options()); }
  void stop();                  // SIGTERM, then SIGKILL after a bound
  void suspend();               // SIGSTOP: the stream stalls
  void resume();                // SIGCONT
  bool isRunning() const;
  bool waitForFinished(int timeoutMs);
  QString output() const;  // what ffmpeg printed

  // Writes a recorded FLV of the same synthetic stream (for file tests and benchmarks).
  static bool recordFlv(const QString& path, const Options& options, double seconds);

 private:
  std::unique_ptr<QProcess> m_ffmpeg;
};

}  // namespace testpeer
