#include "media/QvMovieView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "media/QvAudioManager.h"
#include "platform/Alerts.h"
#include "platform/DeviceProfile.h"
#include "platform/Scheduler.h"

// What the decode queue, the audio thread and the main thread share. The view owns it; decode
// tasks, the interrupt closure and the audio handler hold it weakly.
struct QvMoviePlayerState {
  std::atomic<bool> alive{true};
  std::atomic<bool> playing{false};
  std::atomic<bool> decoding{false};
  std::atomic<bool> buffered{false};
  std::atomic<double> moviePosition{0};
  // With video changed only under videoLock, without video only under audioLock.
  std::atomic<double> bufferedDuration{0};
  std::atomic<double> minBufferedDuration{0};
  std::atomic<double> maxBufferedDuration{0};
  std::atomic<bool> hasVideo{false};
  std::atomic<bool> hasAudio{false};
  std::atomic<quint64> skippedAudioBlocks{0};
  // Blocks let go before the output could take them: the queue was full.
  std::atomic<quint64> droppedAudioBlocks{0};
  // Where on the stream's time line the sound handed to the device last ended.
  std::atomic<double> playedAudioPosition{0};
  // The open took longer than its bound: every blocking read of the open gives up.
  std::atomic<bool> openTimedOut{false};

  std::mutex videoLock;
  std::deque<std::shared_ptr<const QvVideoFrameRGB>> videoFrames;
  std::mutex audioLock;
  std::deque<std::shared_ptr<const QvAudioFrame>> audioFrames;
  double queuedAudioDuration = 0;  // seconds of sound in audioFrames, under audioLock
  // The most sound the queue keeps; past it the oldest blocks go (set with the buffer limits).
  std::atomic<double> maxQueuedAudioDuration{0};
  // Whose handler the audio output must run for the queued sound to be heard (the view).
  const void* outputOwner = nullptr;
  std::mutex artworkLock;
  std::shared_ptr<const QvArtworkFrame> artworkFrame;

  // Called on the decode queue when the first picture is queued (once per view).
  std::function<void()> onFirstPicture;
  bool firstPictureQueued = false;  // decode queue only

  // Only the audio thread touches these.
  std::shared_ptr<const QvAudioFrame> currentAudioFrame;
  size_t currentAudioFramePos = 0;
  bool catchingUp = false;  // dropping late blocks until one is in step with the picture

  bool addFrames(const QvMovieFrameList& frames);
  void audioFill(float* out, uint32_t numFrames, uint32_t numChannels);
  bool outputTakesSound() const;
  // Takes the front block off the queue (audioLock held).
  std::shared_ptr<const QvAudioFrame> popAudioFrame();
};

bool QvMoviePlayerState::outputTakesSound() const {
  const QvAudioManager& audio = QvAudioManager::audioManager();
  return audio.playing() && audio.outputBlockOwner() == outputOwner;
}

std::shared_ptr<const QvAudioFrame> QvMoviePlayerState::popAudioFrame() {
  auto block = std::move(audioFrames.front());
  audioFrames.pop_front();
  // Summed and taken off block by block, the total drifts; an empty queue holds nothing.
  queuedAudioDuration = audioFrames.empty() ? 0 : queuedAudioDuration - block->duration;
  if (!hasVideo.load()) bufferedDuration = bufferedDuration.load() - block->duration;
  return block;
}

bool QvMoviePlayerState::addFrames(const QvMovieFrameList& frames) {
  const bool video = hasVideo.load();
  if (video) {
    bool first = false;
    {
      std::lock_guard lock(videoLock);
      for (const auto& frame : frames) {
        if (frame->type() != QvMovieFrameType::Video) continue;
        videoFrames.push_back(std::static_pointer_cast<const QvVideoFrameRGB>(frame));
        bufferedDuration = bufferedDuration.load() + frame->duration;
        if (!firstPictureQueued) first = firstPictureQueued = true;
      }
    }
    if (first && onFirstPicture) onFirstPicture();
  }
  if (hasAudio.load()) {
    // Only the output's callback takes sound off the queue. With pictures the clock runs on
    // whether or not anything is heard, and nothing would hold decoding back: sound that no
    // output takes (none could be opened, it was lost, another player has it) is let go here.
    // Without pictures the sound itself fills the buffer, and decoding stops at its limit.
    const bool heard = !video || outputTakesSound();
    std::lock_guard lock(audioLock);
    for (const auto& frame : frames) {
      if (frame->type() != QvMovieFrameType::Audio || !heard) continue;
      audioFrames.push_back(std::static_pointer_cast<const QvAudioFrame>(frame));
      queuedAudioDuration += frame->duration;
      if (!video) bufferedDuration = bufferedDuration.load() + frame->duration;
    }
    // An output that takes sound slower than the stream brings it (or stalls): the oldest goes,
    // it is behind the picture anyway.
    const double most = maxQueuedAudioDuration.load();
    while (audioFrames.size() > 1 && queuedAudioDuration > most) {
      popAudioFrame();
      ++droppedAudioBlocks;
    }
  }
  if (!video) {
    for (const auto& frame : frames) {
      if (frame->type() != QvMovieFrameType::Artwork) continue;
      std::lock_guard lock(artworkLock);
      artworkFrame = std::static_pointer_cast<const QvArtworkFrame>(frame);
    }
  }
  return playing.load() && bufferedDuration.load() < maxBufferedDuration.load();
}

void QvMoviePlayerState::audioFill(float* out, uint32_t numFrames, uint32_t numChannels) {
  if (buffered.load() || numChannels == 0) {
    std::memset(out, 0, size_t(numFrames) * numChannels * sizeof(float));
    return;
  }
  const size_t frameBytes = size_t(numChannels) * sizeof(float);
  while (numFrames > 0) {
    if (!currentAudioFrame) {
      std::unique_lock lock(audioLock);
      while (!audioFrames.empty()) {
        const size_t count = audioFrames.size();
        if (hasVideo.load()) {
          const double delta = moviePosition.load() - audioFrames.front()->position;
          if (delta < -0.2) {
            // The sound is ahead of the picture: wait for the picture with silence.
            lock.unlock();
            std::memset(out, 0, size_t(numFrames) * frameBytes);
            return;
          }
          auto block = popAudioFrame();
          // Too late to play; the next block may still be in time. Once behind, the sound
          // catches up to the picture itself, not only to the edge of the allowed lag: resuming
          // right at that edge, any drift of the device's clock drops blocks again and again.
          if (count >= 2 && (delta > 0.2 || (catchingUp && delta > 0))) {
            catchingUp = true;
            ++skippedAudioBlocks;
            continue;
          }
          catchingUp = false;
          currentAudioFrame = std::move(block);
        } else {
          currentAudioFrame = popAudioFrame();
        }
        currentAudioFramePos = 0;
        break;
      }
    }
    if (!currentAudioFrame) {
      std::memset(out, 0, size_t(numFrames) * frameBytes);
      return;
    }
    // Whole sample frames only: a block whose size is not a multiple of the frame size ends
    // with a partial frame that is dropped rather than read past.
    const size_t bytesLeft = currentAudioFrame->byteCount() - currentAudioFramePos;
    const size_t framesAvailable = bytesLeft / frameBytes;
    const size_t framesCopied = std::min<size_t>(numFrames, framesAvailable);
    const size_t bytesCopied = framesCopied * frameBytes;
    if (bytesCopied > 0) {
      std::memcpy(
          out,
          reinterpret_cast<const char*>(currentAudioFrame->samples.data()) + currentAudioFramePos,
          bytesCopied);
      const size_t total = currentAudioFrame->byteCount();
      playedAudioPosition = currentAudioFrame->position +
                            currentAudioFrame->duration * double(currentAudioFramePos + bytesCopied) /
                                double(total ? total : 1);
    }
    out += framesCopied * numChannels;
    numFrames -= uint32_t(framesCopied);
    if (bytesLeft - bytesCopied >= frameBytes) {
      currentAudioFramePos += bytesCopied;
    } else {
      currentAudioFrame.reset();
      currentAudioFramePos = 0;
    }
  }
}

namespace {

std::mutex providerLock;
std::function<QvMovieRoomScreen*()>& roomScreenProvider() {
  static std::function<QvMovieRoomScreen*()> provider;
  return provider;
}

bool onMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// FFmpeg contexts are released on the main thread, whichever thread drops the last reference.
std::shared_ptr<QvMovieDecoder> makeDecoder() {
  return std::shared_ptr<QvMovieDecoder>(new QvMovieDecoder, [](QvMovieDecoder* decoder) {
    if (onMainThread()) {
      delete decoder;
    } else {
      platform::postToMain([decoder] { delete decoder; });
    }
  });
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

QImage musicIcon() {
  QImage icon(QStringLiteral(":/qvmovie.bundle/music_icon.png"));
  if (!icon.isNull()) return icon;
  // Without the bundled picture: a plain note on a disc, so an audio-only stream still shows
  // something that says "sound".
  icon = QImage(96, 96, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 40));
  painter.drawEllipse(QRectF(2, 2, 92, 92));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(26, 56, 22, 16));
  painter.drawEllipse(QRectF(54, 50, 22, 16));
  painter.drawRect(QRectF(44, 24, 4, 40));
  painter.drawRect(QRectF(72, 18, 4, 40));
  painter.drawPolygon(
      QPolygonF({QPointF(44, 24), QPointF(76, 18), QPointF(76, 28), QPointF(44, 34)}));
  return icon;
}

}  // namespace

const char* const QvMovieView::QvMovieParameterMinBufferedDuration =
    "QvMovieParameterMinBufferedDuration";
const char* const QvMovieView::QvMovieParameterMaxBufferedDuration =
    "QvMovieParameterMaxBufferedDuration";
const char* const QvMovieView::QvMovieParameterDisableDeinterlacing =
    "QvMovieParameterDisableDeinterlacing";

void QvMovieView::setCurrentRoomScreenProvider(std::function<QvMovieRoomScreen*()> provider) {
  std::lock_guard lock(providerLock);
  roomScreenProvider() = std::move(provider);
}

QSize QvMovieView::viewSizeForCurrentDevice() {
  const auto& device = platform::DeviceProfile::current();
  if (!device.isPhone()) return {320, 240};
  if (device.longerSide() == 736) return {414, 310};
  if (device.longerSide() == 667) return {375, 280};
  return {320, 240};
}

QRect QvMovieView::imageFrameForCurrentDevice() {
  const auto& device = platform::DeviceProfile::current();
  if (!device.isPhone()) return {0, 20, 320, 240};
  if (device.longerSide() == 736) return {0, 20, 414, 311};
  if (device.longerSide() == 667) return {0, 20, 375, 282};
  return {0, 20, 320, 240};
}

QvMovieView* QvMovieView::movieViewControllerWithContentPath(const QString& path,
                                                             const QVariantMap& parameters,
                                                             QvMovieRoomScreen* delegate,
                                                             QWidget* parent) {
  if (!path.isEmpty()) QvAudioManager::audioManager().activateAudioSession();
  return new QvMovieView(path, parameters, delegate, parent);
}

QvMovieView::QvMovieView(const QString& path, const QVariantMap& parameters,
                         QvMovieRoomScreen* viewControler, QWidget* parent)
    : QWidget(parent),
      viewControler_(viewControler),
      state_(std::make_shared<QvMoviePlayerState>()) {
  state_->outputOwner = this;
  setGeometry(QRect(QPoint(0, 0), viewSizeForCurrentDevice()));
  imageView_ = new platform::ImageView(this);
  // Pictures show on black, as on the phone's player.
  QPalette black = imageView_->palette();
  black.setColor(QPalette::Window, Qt::black);
  imageView_->setPalette(black);
  imageView_->setAutoFillBackground(true);
  imageView_->setGeometry(imageFrameForCurrentDevice());
  if (path.isEmpty()) return;

  videoPath_ = path;
  state_->moviePosition = 0;
  parameters_ = parameters;
  auto decoder = makeDecoder();
  std::weak_ptr<QvMoviePlayerState> weakState = state_;
  // Once the view is gone, or the open has outlived its bound, every blocking read in the
  // decoder gives up.
  decoder->setInterruptCallback([weakState] {
    auto state = weakState.lock();
    return !state || !state->alive.load() || state->openTimedOut.load();
  });
  // A stream server that accepts and never answers would keep the room waiting for ever; past
  // the bound the open fails like any other.
  openTimer_ = platform::Scheduler::current().after(this, kOpenBoundMs, [this] {
    if (decoder_ || openError_ != QvMovieError::None) return;
    qWarning("movie open timed out after %d ms", kOpenBoundMs);
    state_->openTimedOut = true;
  });
  QPointer<QvMovieView> self(this);
  QThreadPool::globalInstance()->start([decoder, path, self, weakState]() mutable {
    QvMovieError error = QvMovieError::None;
    decoder->openFile(path, &error);
    platform::postToMain([decoder = std::move(decoder), self, error]() mutable {
      if (self) self->setMovieDecoder(std::move(decoder), error);
    });
  });
}

QvMovieView::~QvMovieView() {
  state_->alive = false;
  pause();
  enableAudio(false);
  platform::Scheduler::current().cancelAll(this);
  // Joins the decode thread; a read blocked on the network returns through the interrupt.
  decodeQueue_.reset();
  decoder_.reset();
}

void QvMovieView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  imageView_->setGeometry(rect());
}

void QvMovieView::setMovieDecoder(std::shared_ptr<QvMovieDecoder> decoder, QvMovieError error) {
  qDebug("setMovieDecoder");
  platform::Scheduler::current().cancel(openTimer_);
  openError_ = error;
  if (!decoder || error != QvMovieError::None) {
    // The room keeps its placeholder, prompt and loading animation; the user learns why.
    qWarning().noquote() << "movie open failed:" << qvMovieErrorText(error);
    if (window() && window()->isVisible()) {
      // Title and button go through the app's string table, as the error text does.
      platform::presentAlert(this, tr("Failure"), qvMovieErrorText(error), {tr("Close")});
    }
    return;
  }

  // An open that finished as its bound passed plays on.
  state_->openTimedOut = false;
  decoder_ = std::move(decoder);
  decodeQueue_ = std::make_unique<platform::SerialQueue>(QStringLiteral("QvMovie"));
  {
    std::lock_guard lock(state_->videoLock);
    state_->videoFrames.clear();
  }
  {
    std::lock_guard lock(state_->audioLock);
    state_->audioFrames.clear();
    state_->queuedAudioDuration = 0;
  }
  state_->hasVideo = decoder_->validVideo();
  state_->hasAudio = decoder_->validAudio();
  // The first picture is shown the moment it is decoded, without waiting for the first tick or
  // for the buffer's minimum; pictures after it and the sound keep to the clock and the limits.
  QPointer<QvMovieView> self(this);
  state_->onFirstPicture = [self] {
    platform::postToMain([self] {
      if (self) self->showFirstPicture();
    });
  };

  double minimum = decoder_->isNetwork() ? 2.0 : 0.2;
  double maximum = decoder_->isNetwork() ? 4.0 : 0.4;
  if (!decoder_->validVideo()) minimum *= 10.0;
  if (!parameters_.isEmpty()) {
    const QVariant min = parameters_.value(QvMovieParameterMinBufferedDuration);
    if (isNumber(min)) minimum = min.toDouble();
    const QVariant max = parameters_.value(QvMovieParameterMaxBufferedDuration);
    if (isNumber(max)) maximum = max.toDouble();
    const QVariant deinterlace = parameters_.value(QvMovieParameterDisableDeinterlacing);
    if (isNumber(deinterlace)) decoder_->setDisableDeinterlacing(deinterlace.toBool());
    if (maximum < minimum) maximum = minimum * 2.0;
  }
  state_->minBufferedDuration = minimum;
  state_->maxBufferedDuration = maximum;
  // Enough for the sound that goes with the most pictures the buffer holds, and for the stream
  // bringing sound somewhat ahead of its pictures.
  // (Without pictures the minimum may be the larger: sound fills the buffer up to it.)
  state_->maxQueuedAudioDuration = std::max(minimum, maximum) + kAudioQueueSlack;
  qDebug("buffered limit: %.1f - %.1f", minimum, maximum);

  setupPresentView();
  emit decoderInstalled();
  play();
}

void QvMovieView::setupPresentView() {
  decoder_->setupVideoFrameFormat(0);
  imageView_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  imageView_->lower();
  if (decoder_->validVideo()) {
    imageView_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (viewControler_) viewControler_->registerTapRecoginizer(imageView_);
  } else {
    imageView_->setImage(musicIcon());
    imageView_->setContentMode(platform::ImageView::ContentMode::Center);
  }
  setAutoFillBackground(false);
}

void QvMovieView::play() {
  if (state_->playing.load()) return;
  if (!decoder_ || (!decoder_->validVideo() && !decoder_->validAudio())) return;
  state_->playing = true;
  tickCorrectionAnchored_ = false;
  tickCorrectionTime_ = 0;
  // The output first: sound decoded before it runs our handler would be let go.
  if (decoder_->validAudio()) enableAudio(true);
  asyncDecodeFrames();

  QvMovieRoomScreen* room = nullptr;
  {
    std::lock_guard lock(providerLock);
    if (roomScreenProvider()) room = roomScreenProvider()();
  }
  if (room) {
    if (QWidget* placeholder = room->viewVideo()) placeholder->hide();
    if (QWidget* prompt = room->promptStringLabel()) prompt->hide();
    room->stopLoadingAnimation();
  }

  scheduleTick(0.1);
  qDebug("play movie");
}

void QvMovieView::pause() {
  if (!state_->playing.load()) return;
  state_->playing = false;
  enableAudio(false);
  qDebug("pause movie");
}

void QvMovieView::asyncDecodeFrames() {
  if (state_->decoding.exchange(true)) return;
  const double minDuration = decoder_->isNetwork() ? 0.0 : double(0.1f);
  std::weak_ptr<QvMoviePlayerState> weakState = state_;
  std::weak_ptr<QvMovieDecoder> weakDecoder = decoder_;
  decodeQueue_->async([weakState, weakDecoder, minDuration] {
    auto state = weakState.lock();
    if (!state) return;
    bool good = state->alive.load() && state->playing.load();
    while (good) {
      good = false;
      QvMovieFrameList frames;
      if (auto decoder = weakDecoder.lock();
          decoder && (decoder->validVideo() || decoder->validAudio())) {
        frames = decoder->decodeFrames(minDuration);
      }
      if (!frames.empty() && state->alive.load()) good = state->addFrames(frames);
    }
    state->decoding = false;
  });
}

void QvMovieView::scheduleTick(double seconds) {
  const auto ms = qint64(std::llround(seconds * 1000.0));
  platform::Scheduler::current().after(this, std::max<qint64>(ms, 10), [this] { tick(); });
}

void QvMovieView::tick() {
  QvMoviePlayerState& state = *state_;
  if (state.buffered.load() &&
      (state.bufferedDuration.load() > state.minBufferedDuration.load() || decoder_->isEOF())) {
    tickCorrectionAnchored_ = false;
    tickCorrectionTime_ = 0;
    state.buffered = false;
  }
  double interval = 0;
  if (!state.buffered.load()) interval = presentFrame();

  if (!state.playing.load()) {
    qDebug("==> tick playing end !!!!!!!!");
    return;
  }

  int left = 0;
  if (decoder_->validVideo()) left += queuedVideoFrames();
  if (decoder_->validAudio()) left += queuedAudioFrames();
  if (left == 0) {
    if (decoder_->isEOF()) {
      pause();
      qDebug("==> tick end!!!!!!!!!!!!!!!!!");
      return;
    }
    if (state.minBufferedDuration.load() > 0 && !state.buffered.load()) state.buffered = true;
    asyncDecodeFrames();
  } else if (state.bufferedDuration.load() <= state.minBufferedDuration.load()) {
    asyncDecodeFrames();
  }
  scheduleTick(std::max(interval + tickCorrection(), 0.01));
}

double QvMovieView::presentFrame() {
  QvMoviePlayerState& state = *state_;
  if (decoder_->validVideo()) {
    std::shared_ptr<const QvVideoFrameRGB> frame;
    {
      std::lock_guard lock(state.videoLock);
      if (state.videoFrames.empty()) return 0;
      frame = std::move(state.videoFrames.front());
      state.videoFrames.pop_front();
      state.bufferedDuration = state.bufferedDuration.load() - frame->duration;
    }
    imageView_->setImage(frame->asImage());
    state.moviePosition = frame->position;
    ++presentedPictures_;
    markFirstPicture();
    emit pictureShown();
    return frame->duration;
  }
  if (decoder_->validAudio()) {
    std::shared_ptr<const QvArtworkFrame> artwork;
    {
      std::lock_guard lock(state.artworkLock);
      artwork = std::move(state.artworkFrame);
      state.artworkFrame.reset();
    }
    if (artwork) imageView_->setImage(artwork->asImage());
  }
  return 0;
}

void QvMovieView::showFirstPicture() {
  if (firstPictureShown_ || !decoder_ || !decoder_->validVideo()) return;
  std::shared_ptr<const QvVideoFrameRGB> frame;
  {
    std::lock_guard lock(state_->videoLock);
    if (state_->videoFrames.empty()) return;
    // Looked at, not taken: the tick still presents it on the clock, so the time line and the
    // sound's step with it start from this picture as they would without the early look.
    frame = state_->videoFrames.front();
  }
  imageView_->setImage(frame->asImage());
  markFirstPicture();
}

void QvMovieView::markFirstPicture() {
  if (firstPictureShown_) return;
  firstPictureShown_ = true;
  emit firstPictureShown();
}

double QvMovieView::tickCorrection() {
  if (state_->buffered.load()) return 0;
  const double now = double(platform::Scheduler::current().nowMs()) / 1000.0;
  if (!tickCorrectionAnchored_) {
    tickCorrectionAnchored_ = true;
    tickCorrectionTime_ = now;
    tickCorrectionPosition_ = state_->moviePosition.load();
    return 0;
  }
  const double dPosition = state_->moviePosition.load() - tickCorrectionPosition_;
  const double dTime = now - tickCorrectionTime_;
  const double correction = dPosition - dTime;
  if (correction > 1.0 || correction < -1.0) {
    qDebug("tick correction reset %.2f", correction);
    tickCorrectionAnchored_ = false;
    tickCorrectionTime_ = 0;
    return 0;
  }
  return correction;
}

void QvMovieView::enableAudio(bool on) {
  QvAudioManager& audio = QvAudioManager::audioManager();
  if (on && decoder_ && decoder_->validAudio()) {
    std::weak_ptr<QvMoviePlayerState> weakState = state_;
    // Held weakly: a view that is dropped while playing is released, not kept alive (and
    // audible) by the audio output.
    audio.setOutputBlock(
        [weakState](float* data, uint32_t numFrames, uint32_t numChannels) {
          if (auto state = weakState.lock()) {
            state->audioFill(data, numFrames, numChannels);
          } else {
            std::memset(data, 0, size_t(numFrames) * numChannels * sizeof(float));
          }
        },
        this);
    audio.play();
    qDebug("audio device smr: %d fmt: %d chn: %d", int(audio.samplingRate()),
           int(audio.numBytesPerSample()), int(audio.numOutputChannels()));
    return;
  }
  // Only our own handler: another view may have taken the output over since.
  if (audio.outputBlockOwner() == this || !audio.hasOutputBlock()) {
    audio.pause();
    audio.setOutputBlock(nullptr);
  }
}

bool QvMovieView::isPlaying() const { return state_->playing.load(); }
bool QvMovieView::isDecoding() const { return state_->decoding.load(); }
bool QvMovieView::isBuffered() const { return state_->buffered.load(); }
double QvMovieView::moviePosition() const { return state_->moviePosition.load(); }
double QvMovieView::bufferedDuration() const { return state_->bufferedDuration.load(); }
double QvMovieView::minBufferedDuration() const { return state_->minBufferedDuration.load(); }
double QvMovieView::maxBufferedDuration() const { return state_->maxBufferedDuration.load(); }
quint64 QvMovieView::skippedAudioBlocks() const { return state_->skippedAudioBlocks.load(); }
double QvMovieView::playedAudioPosition() const { return state_->playedAudioPosition.load(); }

int QvMovieView::queuedVideoFrames() const {
  std::lock_guard lock(state_->videoLock);
  return int(state_->videoFrames.size());
}

int QvMovieView::queuedAudioFrames() const {
  std::lock_guard lock(state_->audioLock);
  return int(state_->audioFrames.size());
}

double QvMovieView::queuedAudioDuration() const {
  std::lock_guard lock(state_->audioLock);
  return state_->queuedAudioDuration;
}

double QvMovieView::maxQueuedAudioDuration() const { return state_->maxQueuedAudioDuration.load(); }
quint64 QvMovieView::droppedAudioBlocks() const { return state_->droppedAudioBlocks.load(); }
