#include "media/QvMovieDecoder.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "media/QvAudioManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Set the first time a network address is opened.
std::once_flag networkInitOnce;
// Clear after every successful probe until an intra picture is decoded; process-wide because
// the room plays one stream at a time and a new stream must start on an intra picture.
std::atomic<bool> intraPictureSeen{false};

std::atomic<int> overrideRate{0};
std::atomic<int> overrideChannels{0};

std::mutex connectionTextsLock;
QString& flashVersionValue() {
  static QString value;
  return value;
}
QString& playerAddressValue() {
  static QString value;
  return value;
}

// FFmpeg's own lines (the stream dump, protocol errors) join the program's log instead of going
// to standard error; pieces of one line are collected per thread until its end.
void forwardFfmpegLog(void* avcl, int level, const char* format, va_list args) {
  if (level > av_log_get_level()) return;
  thread_local QByteArray pending;
  thread_local int printPrefix = 1;
  char line[1024];
  av_log_format_line2(avcl, level, format, args, line, sizeof line, &printPrefix);
  pending += line;
  if (!pending.endsWith('\n')) return;
  pending.chop(1);
  if (level <= AV_LOG_ERROR)
    qWarning("%s", pending.constData());
  else
    qDebug("%s", pending.constData());
  pending.clear();
}

std::once_flag ffmpegLogOnce;

QString lastPathComponent(const QString& path) {
  const int slash = path.lastIndexOf('/');
  return slash < 0 ? path : path.mid(slash + 1);
}

void markOnce(std::atomic<int64_t>& milestone) {
  if (milestone.load(std::memory_order_relaxed)) return;
  milestone = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
}

double timeBaseOr(AVRational primary, AVRational secondary, double fallback) {
  if (primary.num && primary.den) return av_q2d(primary);
  if (secondary.num && secondary.den) return av_q2d(secondary);
  return fallback;
}

}  // namespace

QString qvMovieErrorText(QvMovieError error) {
  const char* text = "";
  switch (error) {
    case QvMovieError::None:
      text = "";
      break;
    case QvMovieError::OpenFile:
      text = "网络错误，请检查连接！";
      break;
    case QvMovieError::StreamInfoNotFound:
      text = "Unable to find stream information";
      break;
    case QvMovieError::StreamNotFound:
      text = "Unable to find stream";
      break;
    case QvMovieError::CodecNotFound:
      text = "Unable to find codec";
      break;
    case QvMovieError::OpenCodec:
      text = "Unable to open codec";
      break;
    case QvMovieError::AllocateFrame:
      text = "Unable to allocate frame";
      break;
    case QvMovieError::Resampler:
      text = "Unable to setup resampler";
      break;
  }
  // The app's string table may carry a translation; the literal is the key and the fallback.
  return QCoreApplication::translate("QvMovieDecoder", text);
}

void QvMovieDecoder::setConnectionTexts(const QString& flashVersion, const QString& playerAddress) {
  std::lock_guard lock(connectionTextsLock);
  flashVersionValue() = flashVersion;
  playerAddressValue() = playerAddress;
}

QString QvMovieDecoder::flashVersion() {
  std::lock_guard lock(connectionTextsLock);
  return flashVersionValue();
}

QString QvMovieDecoder::playerAddress() {
  std::lock_guard lock(connectionTextsLock);
  return playerAddressValue();
}

void QvMovieDecoder::setOutputFormatOverride(int sampleRate, int channels) {
  overrideRate = sampleRate;
  overrideChannels = channels;
}

bool QvMovieDecoder::intraFlag() { return intraPictureSeen.load(); }

bool QvMovieDecoder::isNetworkPath(const QString& path) {
  const int colon = path.indexOf(':');
  if (colon < 0) return false;
  return path.left(colon) != QLatin1String("file");
}

QvMovieDecoder::QvMovieDecoder() {
  std::call_once(ffmpegLogOnce, [] { av_log_set_callback(&forwardFfmpegLog); });
}

QvMovieDecoder::~QvMovieDecoder() {
  qDebug().noquote() << QStringLiteral("%1 dealloc").arg(QStringLiteral("QvMovieDecoder"));
  closeFile();
}

void QvMovieDecoder::setInterruptCallback(std::function<bool()> callback) {
  std::lock_guard lock(interruptLock_);
  interruptCallback_ = std::move(callback);
}

bool QvMovieDecoder::interruptDecoder() const {
  std::function<bool()> callback;
  {
    std::lock_guard lock(interruptLock_);
    callback = interruptCallback_;
  }
  return callback ? callback() : false;
}

int QvMovieDecoder::interruptThunk(void* opaque) {
  auto* decoder = static_cast<QvMovieDecoder*>(opaque);
  if (!decoder) return 0;
  const bool interrupt = decoder->interruptDecoder();
  if (interrupt) qDebug("DEBUG: INTERRUPT_CALLBACK!");
  return interrupt ? 1 : 0;
}

bool QvMovieDecoder::openFile(const QString& path, QvMovieError* error) {
  isNetwork_ = isNetworkPath(path);
  if (isNetwork_) std::call_once(networkInitOnce, [] { avformat_network_init(); });

  path_ = path;
  QvMovieError code = openInput(path);
  if (code == QvMovieError::None) {
    const QvMovieError videoCode = openVideoStream();
    const QvMovieError audioCode = openAudioStream();
    subtitleStream_ = -1;
    if (videoCode != QvMovieError::None && audioCode != QvMovieError::None) code = videoCode;
  }
  if (code != QvMovieError::None) {
    closeFile();
    qWarning().noquote() << QStringLiteral("%1, %2").arg(qvMovieErrorText(code),
                                                         lastPathComponent(path));
    if (error) *error = code;
    return false;
  }
  if (error) *error = QvMovieError::None;
  return true;
}

QvMovieError QvMovieDecoder::openInput(const QString& path) {
  bool hasInterrupt;
  {
    std::lock_guard lock(interruptLock_);
    hasInterrupt = bool(interruptCallback_);
  }
  AVFormatContext* format = nullptr;
  if (hasInterrupt) {
    format = avformat_alloc_context();
    if (!format) return QvMovieError::OpenFile;
    format->interrupt_callback.callback = &QvMovieDecoder::interruptThunk;
    format->interrupt_callback.opaque = this;
  }

  AVDictionary* options = nullptr;
  const QString scheme = path.section(':', 0, 0).toLower();
  if (path.contains(':') && (scheme == QLatin1String("rtmp") || scheme == QLatin1String("rtmpt"))) {
    const QString flashver = flashVersion(), swfUrl = playerAddress();
    if (!flashver.isEmpty())
      av_dict_set(&options, "rtmp_flashver", flashver.toUtf8().constData(), 0);
    if (!swfUrl.isEmpty()) av_dict_set(&options, "rtmp_swfurl", swfUrl.toUtf8().constData(), 0);
    // A live stream's metadata names its picture rate; probing it from the pictures as well
    // costs a second and a half of the stream before the first picture.
    av_dict_set(&options, "fpsprobesize", "0", 0);
  }
  const int opened = avformat_open_input(&format, path.toUtf8().constData(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    // avformat_open_input has freed a context we allocated.
    return QvMovieError::OpenFile;
  }
  markOnce(milestones_.inputOpened);

  const int probed = avformat_find_stream_info(format, nullptr);
  markOnce(milestones_.probed);
  // Without the picture-rate probe the guessed rate is the time base's (1000 per second), and
  // packet durations follow it; the announced rate, where there is one, is the right one.
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || !stream->avg_frame_rate.num ||
        !stream->avg_frame_rate.den)
      continue;
    if (!stream->r_frame_rate.num || !stream->r_frame_rate.den ||
        av_q2d(stream->r_frame_rate) > 2 * av_q2d(stream->avg_frame_rate))
      stream->r_frame_rate = stream->avg_frame_rate;
  }
  // Some publishers announce Nellymoser at 8000 Hz for sound that is really 44100 Hz mono.
  if (format->nb_streams > 1) {
    AVCodecParameters* par = format->streams[1]->codecpar;
    if (par->codec_id == AV_CODEC_ID_NELLYMOSER && par->sample_rate == 8000) {
      qDebug("==> sample rate adjust to 44100");
      par->sample_rate = 44100;
      av_channel_layout_uninit(&par->ch_layout);
      par->ch_layout = AV_CHANNEL_LAYOUT_MONO;
      par->bits_per_coded_sample = 16;
    }
  }
  qDebug("==> avformat_get_stream_info end!!!");
  if (probed < 0) {
    avformat_close_input(&format);
    return QvMovieError::StreamInfoNotFound;
  }

  intraPictureSeen = false;
  av_dump_format(format, 0, lastPathComponent(path).toUtf8().constData(), 0);
  format_ = format;
  return QvMovieError::None;
}

QvMovieError QvMovieDecoder::openVideoStream() {
  videoStream_ = -1;
  artworkStream_ = -1;
  videoStreams_.clear();
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      videoStreams_.push_back(int(i));
  }
  QvMovieError code = QvMovieError::StreamNotFound;
  for (int index : videoStreams_) {
    if (format_->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) {
      artworkStream_ = index;
      continue;
    }
    code = openVideoStreamAt(index);
    if (code == QvMovieError::None) break;
  }
  return code;
}

// Finds and opens the decoder of a stream; on failure nothing stays allocated.
static QvMovieError openDecoderOf(AVStream* stream, AVCodecContext** out) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return QvMovieError::CodecNotFound;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return QvMovieError::OpenCodec;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      (context->pkt_timebase = stream->time_base, avcodec_open2(context, codec, nullptr) < 0)) {
    avcodec_free_context(&context);
    return QvMovieError::OpenCodec;
  }
  *out = context;
  return QvMovieError::None;
}

QvMovieError QvMovieDecoder::openVideoStreamAt(int index) {
  AVStream* stream = format_->streams[index];
  AVCodecContext* context = nullptr;
  if (const QvMovieError code = openDecoderOf(stream, &context); code != QvMovieError::None)
    return code;
  AVFrame* frame = av_frame_alloc();
  if (!frame) {
    avcodec_free_context(&context);
    return QvMovieError::AllocateFrame;
  }
  videoStream_ = index;
  videoCodec_ = context;
  videoFrame_ = frame;
  videoTimeBase_ = timeBaseOr(stream->time_base, context->time_base, 0.04);
  if (stream->avg_frame_rate.num && stream->avg_frame_rate.den) {
    fps_ = av_q2d(stream->avg_frame_rate);
  } else if (stream->r_frame_rate.num && stream->r_frame_rate.den) {
    fps_ = av_q2d(stream->r_frame_rate);
  } else {
    fps_ = 1.0 / videoTimeBase_;
  }
  if (context->ticks_per_frame != 1)
    qDebug("WARNING: st.codec.ticks_per_frame=%d", context->ticks_per_frame);
  return QvMovieError::None;
}

QvMovieError QvMovieDecoder::openAudioStream() {
  audioStream_ = -1;
  audioStreams_.clear();
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
      audioStreams_.push_back(int(i));
  }
  QvMovieError code = QvMovieError::StreamNotFound;
  for (auto it = audioStreams_.rbegin(); it != audioStreams_.rend(); ++it) {
    code = openAudioStreamAt(*it);
    if (code == QvMovieError::None) break;
  }
  return code;
}

QvMovieError QvMovieDecoder::openAudioStreamAt(int index) {
  AVStream* stream = format_->streams[index];
  AVCodecContext* context = nullptr;
  if (const QvMovieError code = openDecoderOf(stream, &context); code != QvMovieError::None)
    return code;

  int outRate = overrideRate.load();
  int outChannels = overrideChannels.load();
  if (outRate <= 0 || outChannels <= 0) {
    QvAudioManager& audio = QvAudioManager::audioManager();
    outRate = int(audio.samplingRate());
    outChannels = int(audio.numOutputChannels());
  }
  // An output that was never activated reports nothing; convert to the usual device format.
  if (outRate <= 0) outRate = 44100;
  if (outChannels <= 0) outChannels = 2;

  outRate_ = outRate;
  outChannels_ = outChannels;
  if (!setupResampler(context->sample_rate, context->ch_layout.nb_channels, context->sample_fmt)) {
    avcodec_free_context(&context);
    return QvMovieError::Resampler;
  }

  AVFrame* frame = av_frame_alloc();
  if (!frame) {
    closeResampler();
    avcodec_free_context(&context);
    return QvMovieError::AllocateFrame;
  }
  audioStream_ = index;
  audioCodec_ = context;
  audioFrame_ = frame;
  audioTimeBase_ = timeBaseOr(stream->time_base, context->time_base, 0.025);
  return QvMovieError::None;
}

int QvMovieDecoder::audioCodecSampleRate() const {
  return audioCodec_ ? audioCodec_->sample_rate : 0;
}

void QvMovieDecoder::setSelectedAudioStream(int k) {
  closeAudioStream();
  const QvMovieError code = openAudioStreamAt(audioStreams_[size_t(k - 1)]);
  if (code != QvMovieError::None) qWarning().noquote() << qvMovieErrorText(code);
}

bool QvMovieDecoder::setupVideoFrameFormat(int format) { return format == 0; }

QvMovieFrameList QvMovieDecoder::decodeFrames(double minDuration) {
  QvMovieFrameList result;
  if (!validVideo() && !validAudio()) return result;
  double decoded = 0;
  bool finished = false;
  AVPacket* packet = av_packet_alloc();
  if (!packet) return result;
  while (!finished) {
    if (av_read_frame(format_, packet) < 0) {
      isEOF_ = true;
      break;
    }
    markOnce(milestones_.firstRead);
    const int index = packet->stream_index;
    if (index == videoStream_) {
      decodeVideoPacket(packet, result, decoded, minDuration, finished);
    } else if (index == audioStream_) {
      decodeAudioPacket(packet, result, decoded, minDuration, finished);
    } else if (index == artworkStream_) {
      if (packet->size > 0) {
        auto artwork = std::make_shared<QvArtworkFrame>();
        artwork->picture = QByteArray(reinterpret_cast<const char*>(packet->data), packet->size);
        result.push_back(std::move(artwork));
      }
    } else if (audioStream_ == -1 && index >= 1 && size_t(index) <= audioStreams_.size()) {
      // Only while no audio stream is open: once one plays, packets of the others are dropped,
      // otherwise two audio streams would reopen the decoder at every packet.
      setSelectedAudioStream(index);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return result;
}

void QvMovieDecoder::decodeVideoPacket(AVPacket* packet, QvMovieFrameList& result, double& decoded,
                                       double minDuration, bool& finished) {
  if (avcodec_send_packet(videoCodec_, packet) < 0) {
    qDebug("decode video error, skip packet");
    return;
  }
  for (;;) {
    const int received = avcodec_receive_frame(videoCodec_, videoFrame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) {
      qDebug("decode video error, skip packet");
      break;
    }
    // A stream joined between intra pictures starts with pictures predicted from ones we never
    // had; they are garbage until the next intra picture.
    if (videoFrame_->pict_type != AV_PICTURE_TYPE_I && !intraPictureSeen.load()) {
      ++gatedPictures_;
      av_frame_unref(videoFrame_);
      continue;
    }
    intraPictureSeen = true;
    markOnce(milestones_.firstPicture);
    AVFrame* picture = videoFrame_;
    if (!disableDeinterlacing_ && picture->interlaced_frame) picture = deinterlace(picture);
    auto frame = handleVideoFrame(picture);
    if (picture != videoFrame_) av_frame_unref(picture);
    av_frame_unref(videoFrame_);
    if (frame) {
      decoded += frame->duration;
      finished = decoded > minDuration;
      result.push_back(std::move(frame));
    }
  }
}

void QvMovieDecoder::decodeAudioPacket(AVPacket* packet, QvMovieFrameList& result, double& decoded,
                                       double minDuration, bool& finished) {
  if (avcodec_send_packet(audioCodec_, packet) < 0) {
    qDebug("decode audio error, skip packet");
    return;
  }
  for (;;) {
    const int received = avcodec_receive_frame(audioCodec_, audioFrame_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) {
      qDebug("decode audio error, skip packet");
      break;
    }
    auto frame = handleAudioFrame();
    av_frame_unref(audioFrame_);
    if (frame) {
      if (videoStream_ == -1) {
        decoded += frame->duration;
        finished = decoded > minDuration;
      }
      result.push_back(std::move(frame));
    }
  }
}

bool QvMovieDecoder::setupScaler(int width, int height, int format) {
  closeScaler();
  sws_ = sws_getCachedContext(nullptr, width, height, AVPixelFormat(format), width, height,
                              AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) {
    closeScaler();
    return false;
  }
  swsWidth_ = width;
  swsHeight_ = height;
  swsFormat_ = format;
  return true;
}

void QvMovieDecoder::closeScaler() {
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  picturePool_.clear();
  spareBuffer_ = QByteArray();
  swsWidth_ = swsHeight_ = 0;
  swsFormat_ = -1;
}

QByteArray& QvMovieDecoder::pictureBuffer(qsizetype size) {
  // A buffer no shown or queued picture holds any more: only the pool refers to it. Reusing
  // them spares a fresh allocation, and the page faults of touching it, for every picture.
  for (QByteArray& pooled : picturePool_) {
    if (pooled.size() == size && pooled.isDetached()) return pooled;
  }
  if (picturePool_.size() >= kPicturePoolSize) {
    spareBuffer_ = QByteArray(size, Qt::Uninitialized);
    return spareBuffer_;
  }
  picturePool_.emplace_back(size, Qt::Uninitialized);
  return picturePool_.back();
}

std::shared_ptr<QvVideoFrameRGB> QvMovieDecoder::handleVideoFrame(AVFrame* picture) {
  if (!picture->data[0]) return nullptr;
  // The scaler follows the picture: a stream may change its size or format mid-way, and a
  // scaler made for other dimensions would read and write outside the buffers.
  const int width = picture->width, height = picture->height, format = picture->format;
  if (width <= 0 || height <= 0) return nullptr;
  if (!sws_ || width != swsWidth_ || height != swsHeight_ || format != swsFormat_) {
    if (!setupScaler(width, height, format)) {
      qDebug("fail setup video scaler");
      return nullptr;
    }
  }
  // Converted straight into the frame's own bytes: rows of width * 3 bytes, no padding.
  auto frame = std::make_shared<QvVideoFrameRGB>();
  const int linesize = width * 3;
  // Written while the pool holds the only reference (no copy on write), then shared.
  QByteArray& bytes = pictureBuffer(qsizetype(linesize) * height);
  uint8_t* rgb[4] = {reinterpret_cast<uint8_t*>(bytes.data()), nullptr, nullptr, nullptr};
  const int rgbLinesize[4] = {linesize, 0, 0, 0};
  sws_scale(sws_, picture->data, picture->linesize, 0, height, rgb, rgbLinesize);
  frame->rgb = bytes;
  spareBuffer_ = QByteArray();
  frame->linesize = uint64_t(linesize);
  frame->width = uint64_t(width);
  frame->height = uint64_t(height);
  frame->position = picture->best_effort_timestamp == AV_NOPTS_VALUE
                        ? 0
                        : double(picture->best_effort_timestamp) * videoTimeBase_;
  const int64_t packetDuration = picture->pkt_duration;
  if (packetDuration != 0) {
    frame->duration =
        double(packetDuration) * videoTimeBase_ + picture->repeat_pict * videoTimeBase_ * 0.5;
  } else {
    frame->duration = 1.0 / fps_;
  }
  return frame;
}

bool QvMovieDecoder::setupResampler(int rate, int channels, int format) {
  closeResampler();
  if (rate <= 0 || channels <= 0 || format < 0) return false;
  const bool direct = format == AV_SAMPLE_FMT_S16 && rate == outRate_ && channels == outChannels_;
  SwrContext* swr = nullptr;
  if (!direct) {
    AVChannelLayout outLayout, inLayout;
    av_channel_layout_default(&outLayout, outChannels_);
    av_channel_layout_default(&inLayout, channels);
    const int made = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, outRate_, &inLayout,
                                         AVSampleFormat(format), rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    if (made < 0 || !swr || swr_init(swr) != 0) {
      swr_free(&swr);
      return false;
    }
  }
  swr_ = swr;
  swrInRate_ = rate;
  swrInChannels_ = channels;
  swrInFormat_ = format;
  return true;
}

void QvMovieDecoder::closeResampler() {
  swr_free(&swr_);
  swrInRate_ = swrInChannels_ = 0;
  swrInFormat_ = -1;
}

std::shared_ptr<QvAudioFrame> QvMovieDecoder::handleAudioFrame() {
  AVFrame* source = audioFrame_;
  if (!source->data[0]) return nullptr;
  // The resampler follows the sound: a live stream may change its rate, layout or sample format
  // mid-way (a restarted encoder, a second publisher), and one made for another format reads
  // planes the frame does not have or plays at the wrong speed.
  const int rate = source->sample_rate > 0 ? source->sample_rate : audioCodec_->sample_rate;
  const int channels = source->ch_layout.nb_channels > 0 ? source->ch_layout.nb_channels
                                                         : audioCodec_->ch_layout.nb_channels;
  if (rate != swrInRate_ || channels != swrInChannels_ || source->format != swrInFormat_) {
    qDebug("audio format changed: %d Hz, %d channels, sample format %d", rate, channels,
           source->format);
    if (!setupResampler(rate, channels, source->format)) {
      qDebug("fail setup audio resampler");
      return nullptr;
    }
  }
  auto frame = std::make_shared<QvAudioFrame>();
  if (swr_) {
    // Into the decoder's own buffer, sized by the resampler's bound, then copied into a block of
    // exactly what came out: a block keeps its allocation for as long as it is queued, and room
    // for the bound (several times the sound when the rate goes up) would stay with it.
    const int wanted = swr_get_out_samples(swr_, source->nb_samples);
    if (wanted <= 0) return nullptr;
    resampled_.resize(size_t(wanted) * size_t(outChannels_));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(resampled_.data())};
    const int converted = swr_convert(
        swr_, out, wanted, const_cast<const uint8_t**>(source->extended_data), source->nb_samples);
    if (converted < 0) {
      qDebug("fail resample audio");
      return nullptr;
    }
    frame->samples.assign(resampled_.begin(),
                          resampled_.begin() + std::ptrdiff_t(converted) * outChannels_);
  } else {
    if (source->format != AV_SAMPLE_FMT_S16) return nullptr;
    const size_t count = size_t(source->nb_samples) * size_t(outChannels_);
    frame->samples.resize(count);
    const auto* in = reinterpret_cast<const int16_t*>(source->data[0]);
    float* out = frame->samples.data();
    const float scale = 1.0f / 32767.0f;
    for (size_t i = 0; i < count; ++i) out[i] = float(in[i]) * scale;
  }

  frame->position = source->best_effort_timestamp == AV_NOPTS_VALUE
                        ? 0
                        : double(source->best_effort_timestamp) * audioTimeBase_;
  frame->duration = double(source->pkt_duration) * audioTimeBase_;
  if (frame->duration == 0) {
    frame->duration = double(frame->byteCount()) / (4.0 * outChannels_ * outRate_);
  }
  return frame;
}

AVFrame* QvMovieDecoder::deinterlace(AVFrame* frame) {
  // The same vertical (-1 4 2 4 -1) filter on every second line as the in-place deinterlacer of
  // older FFmpeg versions: no frame delay, only planar YUV and grey pictures.
  if (!deintGraph_ || frame->width != deintWidth_ || frame->height != deintHeight_ ||
      frame->format != deintFormat_) {
    closeDeinterlacer();
    deintWidth_ = frame->width;
    deintHeight_ = frame->height;
    deintFormat_ = frame->format;
    deintGraph_ = avfilter_graph_alloc();
    char args[256];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/1000:pixel_aspect=1/1", frame->width,
                  frame->height, frame->format);
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    bool ok = deintGraph_ &&
              avfilter_graph_create_filter(&deintSrc_, avfilter_get_by_name("buffer"), "in", args,
                                           nullptr, deintGraph_) >= 0 &&
              avfilter_graph_create_filter(&deintSink_, avfilter_get_by_name("buffersink"), "out",
                                           nullptr, nullptr, deintGraph_) >= 0;
    if (ok) {
      outputs = avfilter_inout_alloc();
      inputs = avfilter_inout_alloc();
      ok = outputs && inputs;
    }
    if (ok) {
      outputs->name = av_strdup("in");
      outputs->filter_ctx = deintSrc_;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = deintSink_;
      ok = avfilter_graph_parse_ptr(deintGraph_, "pp=fd", &inputs, &outputs, nullptr) >= 0 &&
           avfilter_graph_config(deintGraph_, nullptr) >= 0;
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    deintFrame_ = ok ? av_frame_alloc() : nullptr;
    deintFailed_ = !ok || !deintFrame_;
    if (deintFailed_) {
      if (deintGraph_) avfilter_graph_free(&deintGraph_);
      deintSrc_ = deintSink_ = nullptr;
      qDebug("deinterlacing unavailable for this picture format");
    }
  }
  if (deintFailed_) return frame;
  if (av_buffersrc_add_frame_flags(deintSrc_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return frame;
  if (av_buffersink_get_frame(deintSink_, deintFrame_) < 0) return frame;
  deintFrame_->best_effort_timestamp = frame->best_effort_timestamp;
  deintFrame_->pkt_duration = frame->pkt_duration;
  deintFrame_->repeat_pict = frame->repeat_pict;
  return deintFrame_;
}

void QvMovieDecoder::closeDeinterlacer() {
  if (deintGraph_) avfilter_graph_free(&deintGraph_);
  deintSrc_ = deintSink_ = nullptr;
  av_frame_free(&deintFrame_);
  deintWidth_ = deintHeight_ = 0;
  deintFormat_ = -1;
  deintFailed_ = false;
}

void QvMovieDecoder::closeAudioStream() {
  audioStream_ = -1;
  closeResampler();
  resampled_ = std::vector<float>();
  av_frame_free(&audioFrame_);
  avcodec_free_context(&audioCodec_);
}

void QvMovieDecoder::closeVideoStream() {
  videoStream_ = -1;
  closeScaler();
  closeDeinterlacer();
  av_frame_free(&videoFrame_);
  avcodec_free_context(&videoCodec_);
}

void QvMovieDecoder::closeFile() {
  closeAudioStream();
  closeVideoStream();
  subtitleStream_ = -1;
  videoStreams_.clear();
  audioStreams_.clear();
  if (format_) {
    format_->interrupt_callback.callback = nullptr;
    format_->interrupt_callback.opaque = nullptr;
    avformat_close_input(&format_);
  }
}
