#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>

#include "media/MediaTestSupport.h"
#include "media/QvMovieDecoder.h"
#include "media/RtmpTestServer.h"
#include "support/rtmp_peer/ClientIdentity.h"
#include "support/TestSupport.h"

using testpeer::RtmpPublisher;
using testpeer::RtmpTestServer;

namespace {

struct Decoded {
  std::vector<std::shared_ptr<const QvVideoFrameRGB>> pictures;
  std::vector<std::shared_ptr<const QvAudioFrame>> blocks;
  std::vector<float> samples;  // every block, in order
  int artwork = 0;
};

Decoded decodeAll(QvMovieDecoder& decoder, double minDuration = 0.1) {
  Decoded out;
  for (int i = 0; i < 100000 && !decoder.isEOF(); ++i) {
    for (const auto& frame : decoder.decodeFrames(minDuration)) {
      if (frame->type() == QvMovieFrameType::Video) {
        out.pictures.push_back(std::static_pointer_cast<const QvVideoFrameRGB>(frame));
      } else if (frame->type() == QvMovieFrameType::Audio) {
        auto block = std::static_pointer_cast<const QvAudioFrame>(frame);
        out.blocks.push_back(block);
        out.samples.insert(out.samples.end(), block->samples.begin(), block->samples.end());
      } else {
        ++out.artwork;
      }
    }
  }
  return out;
}

bool run(const QStringList& args) {
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start("ffmpeg",
               QStringList{"-hide_banner", "-nostdin", "-loglevel", "error", "-y"} + args);
  if (!ffmpeg.waitForFinished(60000)) return false;
  if (ffmpeg.exitCode() != 0) qWarning() << ffmpeg.readAll();
  return ffmpeg.exitCode() == 0;
}

// Recorded streams, made once for the whole file.
class DecoderFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QString(testsupport::tempDir());
    RtmpPublisher::Options nelly;
    nelly.nellymoserLabelledAs8k = true;
    nelly.audioOffset = 0.1;
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("nelly8k.flv"), nelly, 3));
    RtmpPublisher::Options nelly11k;
    nelly11k.sampleRate = 11025;
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("nelly11k.flv"), nelly11k, 2));
    RtmpPublisher::Options audioFirst = nelly;
    audioFirst.audioOffset = 0;
    audioFirst.extraArgs = {"-map", "1:a", "-map", "0:v"};
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("nelly8k_audio_first.flv"), audioFirst, 2));
    RtmpPublisher::Options audioOnly;
    audioOnly.video = false;
    audioOnly.audioCodec = "aac";
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("aac_only.flv"), audioOnly, 3));
    RtmpPublisher::Options pcm;
    pcm.audioCodec = "pcm_s16le";
    pcm.channels = 2;
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("pcm.flv"), pcm, 2));
    RtmpPublisher::Options interlaced;
    interlaced.videoCodec = "libx264";
    interlaced.interlaced = true;
    interlaced.audio = false;
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("interlaced.flv"), interlaced, 1));
    // Two audio streams (FLV holds one; the decoder reads any container).
    ASSERT_TRUE(run({"-f",
                     "lavfi",
                     "-i",
                     "testsrc=size=320x240:rate=25",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:sample_rate=44100",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=880:sample_rate=44100",
                     "-map",
                     "0:v",
                     "-map",
                     "1:a",
                     "-map",
                     "2:a",
                     "-c:v",
                     "flv1",
                     "-c:a",
                     "aac",
                     "-t",
                     "2",
                     file("two_audio.mkv")}));
    // AAC sound whose format changes half-way, both ways.
    RtmpPublisher::Options stereo44;
    stereo44.video = false;
    stereo44.audioCodec = "aac";
    stereo44.channels = 2;
    RtmpPublisher::Options mono22 = stereo44;
    mono22.channels = 1;
    mono22.sampleRate = 22050;
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("stereo44.flv"), stereo44, 2));
    ASSERT_TRUE(RtmpPublisher::recordFlv(file("mono22.flv"), mono22, 2));
    ASSERT_TRUE(mediatest::spliceFlv(file("stereo44.flv"), file("mono22.flv"),
                                     file("to_mono22.flv"), &spliceMs));
    uint32_t otherWay = 0;
    ASSERT_TRUE(mediatest::spliceFlv(file("mono22.flv"), file("stereo44.flv"),
                                     file("to_stereo44.flv"), &otherWay));
    // A stream whose picture size changes half-way.
    ASSERT_TRUE(run({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-c:v", "flv1", "-t", "1",
                     file("big.flv")}));
    ASSERT_TRUE(run({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-c:v", "flv1", "-t", "1",
                     file("small.flv")}));
    QFile list(file("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(
        QStringLiteral("file '%1'\nfile '%2'\n").arg(file("big.flv"), file("small.flv")).toUtf8());
    list.close();
    ASSERT_TRUE(run({"-f", "concat", "-safe", "0", "-i", file("list.txt"), "-c", "copy",
                     file("size_change.flv")}));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override { QvMovieDecoder::setOutputFormatOverride(44100, 2); }
  void TearDown() override { QvMovieDecoder::setOutputFormatOverride(0, 0); }

  static QString file(const QString& name) { return *dir + "/" + name; }
  static QString* dir;
  static uint32_t spliceMs;
};
QString* DecoderFiles::dir = nullptr;
uint32_t DecoderFiles::spliceMs = 0;

}  // namespace

TEST(DecoderAddress, NetworkAddressesHaveASchemeOtherThanFile) {
  const std::map<QString, bool> cases = {{"rtmp://h/live/1/0", true}, {"rtmpt://h:80/a", true},
                                         {"http://h/x.flv", true},    {"file:///tmp/a.flv", false},
                                         {"/tmp/a.flv", false},       {"a.flv", false}};
  for (const auto& [path, network] : cases)
    EXPECT_EQ(QvMovieDecoder::isNetworkPath(path), network) << path.toStdString();
}

TEST_F(DecoderFiles, NellymoserAnnouncedAt8kHzAsStreamOneIsPlayedAt44kHz) {
  QvMovieDecoder decoder;
  QvMovieError error = QvMovieError::OpenFile;
  ASSERT_TRUE(decoder.openFile(file("nelly8k.flv"), &error));
  EXPECT_EQ(error, QvMovieError::None);
  EXPECT_FALSE(decoder.isNetwork());
  ASSERT_EQ(decoder.videoStreamIndex(), 0);
  ASSERT_EQ(decoder.audioStreamIndex(), 1);
  EXPECT_EQ(decoder.audioCodecSampleRate(), 44100);
  const Decoded d = decodeAll(decoder);
  ASSERT_GE(d.pictures.size(), 70u);
  EXPECT_EQ(d.pictures.front()->width, 320u);
  EXPECT_EQ(d.pictures.front()->height, 240u);
  EXPECT_EQ(d.pictures.front()->linesize, 960u);
  EXPECT_NEAR(d.pictures.front()->duration, 0.04, 0.001);
  EXPECT_EQ(
      mediatest::patternMismatches(d.pictures[10]->asImage().convertToFormat(QImage::Format_RGB32),
                                   mediatest::referencePattern({320, 240})),
      0);
  // The tone comes out at the pitch it was recorded with, in both output channels.
  const auto left = mediatest::measureTone(d.samples, 2, 0, 44100);
  const auto right = mediatest::measureTone(d.samples, 2, 1, 44100);
  EXPECT_NEAR(left.frequency, 440, 5);
  EXPECT_NEAR(right.frequency, 440, 5);
  // The sine is 1/8 of full scale; a mono source reaches each of two channels at -3 dB.
  EXPECT_NEAR(20 * std::log10(left.rms), 20 * std::log10(0.125 / 2), 3.0);
  // Blocks are timed on the stream's line (whole milliseconds in FLV): 4 blocks of 256 samples
  // per 23 ms.
  ASSERT_GE(d.blocks.size(), 40u);
  EXPECT_NEAR(d.blocks[36]->position - d.blocks[4]->position, 32 * 256 / 44100.0, 0.002);
}

TEST_F(DecoderFiles, OtherNellymoserStreamsStayAsProbed) {
  {
    QvMovieDecoder decoder;
    ASSERT_TRUE(decoder.openFile(file("nelly11k.flv"), nullptr));
    EXPECT_EQ(decoder.audioCodecSampleRate(), 11025);
    const Decoded d = decodeAll(decoder);
    EXPECT_NEAR(mediatest::measureTone(d.samples, 2, 0, 44100).frequency, 440, 5);
  }
  {
    QvMovieDecoder decoder;
    ASSERT_TRUE(decoder.openFile(file("nelly8k_audio_first.flv"), nullptr));
    ASSERT_EQ(decoder.audioStreamIndex(), 0);
    EXPECT_EQ(decoder.audioCodecSampleRate(), 8000);
  }
}

TEST_F(DecoderFiles, AudioOnlyCountsSoundTowardTheMinimum) {
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("aac_only.flv"), nullptr));
  EXPECT_FALSE(decoder.validVideo());
  EXPECT_TRUE(decoder.validAudio());
  EXPECT_TRUE(decoder.hasResampler());  // AAC decodes to planar floats
  const QvMovieFrameList batch = decoder.decodeFrames(0.1);
  double total = 0;
  for (const auto& f : batch) total += f->duration;
  EXPECT_GT(total, 0.1);
  EXPECT_LT(total, 0.1 + 0.05);  // stops right after the minimum
  const Decoded d = decodeAll(decoder);
  EXPECT_NEAR(mediatest::measureTone(d.samples, 2, 0, 44100).frequency, 440, 5);
}

TEST_F(DecoderFiles, SixteenBitSoundInTheOutputFormatNeedsNoResampler) {
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("pcm.flv"), nullptr));
  EXPECT_FALSE(decoder.hasResampler());
  const Decoded d = decodeAll(decoder);
  ASSERT_FALSE(d.blocks.empty());
  const auto tone = mediatest::measureTone(d.samples, 2, 1, 44100);
  EXPECT_NEAR(tone.frequency, 440, 3);
  EXPECT_NEAR(tone.rms, 0.125 / 2, 0.002);  // the mono sine at -3 dB in each channel
  // The container's packet duration (whole milliseconds) times the blocks.
  const auto& block = d.blocks[3];
  EXPECT_NEAR(block->duration, double(block->samples.size()) / 2 / 44100, 0.001);
}

TEST_F(DecoderFiles, TwoAudioStreamsOpenTheLastOnceAndKeepIt) {
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("two_audio.mkv"), nullptr));
  ASSERT_EQ(decoder.audioStreamIndex(), 2);
  // Packets of the other audio stream are dropped rather than reopening the decoder.
  Decoded d;
  for (int i = 0; i < 10000 && !decoder.isEOF(); ++i) {
    for (const auto& f : decoder.decodeFrames(0.1)) {
      if (f->type() != QvMovieFrameType::Audio) continue;
      const auto& s = std::static_pointer_cast<const QvAudioFrame>(f)->samples;
      d.samples.insert(d.samples.end(), s.begin(), s.end());
    }
    ASSERT_EQ(decoder.audioStreamIndex(), 2);
  }
  EXPECT_NEAR(mediatest::measureTone(d.samples, 2, 0, 44100).frequency, 880, 8);
}

TEST_F(DecoderFiles, ASoundFormatChangeGetsANewResamplerAndKeepsThePitch) {
  for (const char* name : {"to_mono22.flv", "to_stereo44.flv"}) {
    QvMovieDecoder decoder;
    ASSERT_TRUE(decoder.openFile(file(name), nullptr)) << name;
    const Decoded d = decodeAll(decoder);
    std::vector<float> before, after;
    for (const auto& block : d.blocks) {
      auto& part = block->position * 1000 < spliceMs ? before : after;
      part.insert(part.end(), block->samples.begin(), block->samples.end());
    }
    // Two seconds each side, at the output's 44100 Hz, the tone at its pitch throughout.
    EXPECT_NEAR(double(before.size()) / 2 / 44100, 2.0, 0.15) << name;
    EXPECT_NEAR(double(after.size()) / 2 / 44100, 2.0, 0.15) << name;
    // Away from the ends, where the encoder's start-up and the splice put a few odd samples.
    auto middle = [](const std::vector<float>& part) {
      const size_t edge = 2 * 44100 / 4;
      return part.size() > 2 * edge
                 ? std::vector<float>(part.begin() + long(edge), part.end() - long(edge))
                 : std::vector<float>();
    };
    EXPECT_NEAR(mediatest::measureTone(middle(before), 2, 0, 44100).frequency, 440, 5) << name;
    EXPECT_NEAR(mediatest::measureTone(middle(after), 2, 0, 44100).frequency, 440, 5) << name;
    EXPECT_NEAR(mediatest::measureTone(middle(after), 2, 1, 44100).frequency, 440, 5) << name;
  }
}

TEST_F(DecoderFiles, ASoundBlockHoldsAboutTheSoundItCarries) {
  // Queued blocks keep their allocation while they wait for the output: mono sound made stereo,
  // and raised in rate, must not hold room for several times the samples.
  for (const char* name : {"nelly8k.flv", "nelly11k.flv", "to_mono22.flv", "to_stereo44.flv"}) {
    QvMovieDecoder decoder;
    ASSERT_TRUE(decoder.openFile(file(name), nullptr)) << name;
    const Decoded d = decodeAll(decoder);
    ASSERT_GE(d.blocks.size(), 10u) << name;
    size_t held = 0, carried = 0, roomy = 0;
    for (const auto& block : d.blocks) {
      held += block->samples.capacity();
      carried += block->samples.size();
      // At most the resampler's delay beyond what the block carries.
      if (block->samples.capacity() > block->samples.size() + 2 * 64) ++roomy;
    }
    EXPECT_EQ(roomy, 0u) << name << ": blocks holding room for more than their sound";
    EXPECT_LT(double(held), 1.1 * double(carried)) << name;
  }
}

TEST_F(DecoderFiles, APictureSizeChangeGetsANewScaler) {
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("size_change.flv"), nullptr));
  const Decoded d = decodeAll(decoder);
  ASSERT_GE(d.pictures.size(), 40u);
  const auto& first = d.pictures.front();
  const auto& last = d.pictures.back();
  EXPECT_EQ(first->width, 320u);
  EXPECT_EQ(last->width, 160u);
  EXPECT_EQ(last->height, 120u);
  EXPECT_EQ(last->linesize, 480u);
  EXPECT_EQ(uint64_t(last->rgb.size()), last->linesize * last->height);
  EXPECT_EQ(mediatest::patternMismatches(last->asImage().convertToFormat(QImage::Format_RGB32),
                                         mediatest::referencePattern({160, 120}), 64),
            0);
}

TEST_F(DecoderFiles, PicturesStillHeldKeepTheirBytesWhileReleasedOnesAreReused) {
  // The moving part of the pattern makes every picture differ; a buffer handed out again while
  // a frame still held it would overwrite that frame.
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("big.flv"), nullptr));
  std::vector<std::shared_ptr<const QvVideoFrameRGB>> held;
  std::vector<QByteArray> copies;
  int decoded = 0;
  while (!decoder.isEOF()) {
    for (const auto& frame : decoder.decodeFrames(0.1)) {
      if (frame->type() != QvMovieFrameType::Video) continue;
      auto picture = std::static_pointer_cast<const QvVideoFrameRGB>(frame);
      ++decoded;
      // Every other picture is kept, the rest released at once.
      if (decoded % 2 == 0) continue;
      held.push_back(picture);
      copies.emplace_back(picture->rgb.constData(), picture->rgb.size());
    }
  }
  ASSERT_GE(decoded, 20);
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i]->rgb, copies[i]) << i;
  EXPECT_NE(copies.front(), copies.back());
}

TEST_F(DecoderFiles, InterlacedPicturesAreDeinterlacedUnlessDisabled) {
  QvMovieDecoder plain;
  plain.setDisableDeinterlacing(true);
  ASSERT_TRUE(plain.openFile(file("interlaced.flv"), nullptr));
  QvMovieDecoder filtered;
  ASSERT_TRUE(filtered.openFile(file("interlaced.flv"), nullptr));
  const Decoded a = decodeAll(plain);
  const Decoded b = decodeAll(filtered);
  ASSERT_EQ(a.pictures.size(), b.pictures.size());
  ASSERT_FALSE(a.pictures.empty());
  EXPECT_EQ(b.pictures[5]->width, 320u);
  EXPECT_NE(a.pictures[5]->rgb, b.pictures[5]->rgb);
  EXPECT_DOUBLE_EQ(a.pictures[5]->position, b.pictures[5]->position);
  // Still the same picture, only smoothed between lines.
  EXPECT_EQ(
      mediatest::patternMismatches(b.pictures[5]->asImage().convertToFormat(QImage::Format_RGB32),
                                   mediatest::referencePattern({320, 240})),
      0);
}

TEST_F(DecoderFiles, AfterTheEndEveryCallIsEmpty) {
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(file("pcm.flv"), nullptr));
  decodeAll(decoder);
  ASSERT_TRUE(decoder.isEOF());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(decoder.decodeFrames(0).empty());
    EXPECT_TRUE(decoder.isEOF());
  }
}

TEST_F(DecoderFiles, FailedOpensGiveTheirCodeAndCloseEverything) {
  const QString notMedia = file("not_media.flv");
  QFile junk(notMedia);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  struct Case {
    QString path;
    QvMovieError code;
  };
  const std::vector<Case> cases = {
      {file("missing.flv"), QvMovieError::OpenFile},
      {notMedia, QvMovieError::OpenFile},
      {QStringLiteral("rtmp://127.0.0.1:1/live/1/0"), QvMovieError::OpenFile},
  };
  for (const Case& c : cases) {
    mediatest::LogCapture log;
    QvMovieDecoder decoder;
    QvMovieError error = QvMovieError::None;
    EXPECT_FALSE(decoder.openFile(c.path, &error)) << c.path.toStdString();
    EXPECT_EQ(error, c.code) << c.path.toStdString();
    EXPECT_FALSE(decoder.validVideo());
    EXPECT_FALSE(decoder.validAudio());
    EXPECT_TRUE(decoder.decodeFrames(0).empty());
    const QString name = c.path.section('/', -1);
    EXPECT_TRUE(log.contains(QStringLiteral("%1, %2").arg(qvMovieErrorText(c.code), name)))
        << log.lines().join("\n").toStdString();
  }
  EXPECT_EQ(qvMovieErrorText(QvMovieError::OpenFile), QStringLiteral("网络错误，请检查连接！"));
  EXPECT_EQ(qvMovieErrorText(QvMovieError::Resampler), QStringLiteral("Unable to setup resampler"));
}

TEST(DecoderInterrupt, AnInterruptEndsAnOpenThatTheServerNeverAnswers) {
  QTcpServer silent;  // accepts and never speaks
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QvMovieDecoder decoder;
  QElapsedTimer timer;
  timer.start();
  std::atomic<int> calls{0};
  decoder.setInterruptCallback([&] {
    ++calls;
    return timer.elapsed() > 300;
  });
  QvMovieError error = QvMovieError::None;
  std::atomic<bool> done{false};
  bool opened = true;
  QThread* thread = QThread::create([&] {
    opened = decoder.openFile(
        QStringLiteral("rtmp://127.0.0.1:%1/live/1/0").arg(silent.serverPort()), &error);
    done = true;
  });
  thread->start();
  EXPECT_TRUE(testsupport::runUntil([&] { return done.load(); }, 10000));
  thread->wait();
  delete thread;
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, QvMovieError::OpenFile);
  EXPECT_GT(calls.load(), 0);
  EXPECT_LT(timer.elapsed(), 5000);
}

// A live stream from nginx-rtmp, published by ffmpeg.
class DecoderLive : public ::testing::Test {
 protected:
  void SetUp() override {
    QvMovieDecoder::setOutputFormatOverride(44100, 2);
    QvMovieDecoder::setConnectionTexts(rtmppeer::kFlashVersion, rtmppeer::kPlayerAddress);
    RtmpTestServer::Options options;
    options.applications = {{"live/1234"}, {"radio/1234", false}};
    ASSERT_TRUE(server.start(options));
    url = server.baseUrl() + "/live/1234/0";
  }
  void TearDown() override {
    publisher.stop();
    server.stop();
    QvMovieDecoder::setOutputFormatOverride(0, 0);
    QvMovieDecoder::setConnectionTexts({}, {});
  }
  RtmpTestServer server;
  RtmpPublisher publisher;
  QString url;
};

TEST_F(DecoderLive, OpensWithTheClientsFlashVersionAndPlayerAddress) {
  ASSERT_TRUE(publisher.start(url));
  ASSERT_TRUE(server.waitForPublish("0"));
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(url, nullptr));
  EXPECT_TRUE(decoder.isNetwork());
  ASSERT_TRUE(decoder.validVideo());
  ASSERT_TRUE(decoder.validAudio());
  const QString log = server.errorLog();
  EXPECT_TRUE(log.contains(QStringLiteral("flashver='%1'").arg(rtmppeer::kFlashVersion)))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("swf_url='%1'").arg(rtmppeer::kPlayerAddress)))
      << log.toStdString();
  EXPECT_TRUE(log.contains("app='live/1234'"));

  // Network decoding asks for no minimum: each call returns as soon as a picture is out.
  std::vector<std::shared_ptr<const QvVideoFrameRGB>> pictures;
  QElapsedTimer timer;
  timer.start();
  while (pictures.size() < 50 && timer.elapsed() < 10000 && !decoder.isEOF()) {
    int inBatch = 0;
    for (const auto& f : decoder.decodeFrames(0)) {
      if (f->type() != QvMovieFrameType::Video) continue;
      pictures.push_back(std::static_pointer_cast<const QvVideoFrameRGB>(f));
      ++inBatch;
    }
    EXPECT_LE(inBatch, 1);
  }
  ASSERT_GE(pictures.size(), 50u);
  // Each picture lasts its share of the stream's 25 per second, as the ticks will show it.
  for (const auto& picture : pictures) EXPECT_NEAR(picture->duration, 0.04, 0.002);
  EXPECT_NEAR(decoder.fps(), 25, 0.01);
  EXPECT_NEAR(pictures.back()->position - pictures.front()->position,
              0.04 * double(pictures.size() - 1), 0.01);
  EXPECT_EQ(pictures.back()->width, 320u);
  EXPECT_EQ(
      mediatest::patternMismatches(pictures.back()->asImage().convertToFormat(QImage::Format_RGB32),
                                   mediatest::referencePattern({320, 240})),
      0);
}

TEST_F(DecoderLive, JoiningBetweenIntraPicturesShowsNothingUntilTheNextOne) {
  RtmpPublisher::Options options;
  options.gop = 100;  // an intra picture every 4 s
  ASSERT_TRUE(publisher.start(url, options));
  ASSERT_TRUE(server.waitForPublish("0"));
  testsupport::processEvents(1500);  // well inside the first group of pictures
  QvMovieDecoder decoder;
  ASSERT_TRUE(decoder.openFile(url, nullptr));
  EXPECT_FALSE(QvMovieDecoder::intraFlag());
  std::shared_ptr<const QvMovieFrame> first;
  QElapsedTimer timer;
  timer.start();
  while (!first && timer.elapsed() < 10000 && !decoder.isEOF()) {
    for (const auto& f : decoder.decodeFrames(0)) {
      if (f->type() == QvMovieFrameType::Video && !first) first = f;
    }
  }
  ASSERT_TRUE(first);
  EXPECT_TRUE(QvMovieDecoder::intraFlag());
  EXPECT_GT(decoder.gatedPictures(), 10u);
  // The first picture shown is an intra picture: one at a multiple of 4 s on the stream.
  const double phase = std::fmod(first->position, 4.0);
  EXPECT_TRUE(phase < 0.05 || phase > 3.95) << first->position;
  EXPECT_GE(first->position, 3.9);
}
