#pragma once

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "media/QvMovieDecoder.h"
#include "platform/ImageView.h"
#include "platform/Scheduler.h"

namespace platform {
class SerialQueue;
}

// What the movie view needs of the room screen that shows it.
class QvMovieRoomScreen {
 public:
  virtual ~QvMovieRoomScreen() = default;
  virtual QWidget* viewVideo() = 0;          // the video placeholder
  virtual QWidget* promptStringLabel() = 0;  // `_promptStringLabel`
  virtual void stopLoadingAnimation() = 0;   // `loadingView` stopAnimating
  virtual void registerTapRecoginizer(QWidget* view) = 0;
};

struct QvMoviePlayerState;

// The room's video surface: opens the stream on a background queue, decodes on the serial queue
// "QvMovie", shows one picture per tick of a main-thread clock and feeds the audio output from
// the queued sample blocks, keeping the sound in step with the picture.
class QvMovieView : public QWidget {
  Q_OBJECT
 public:
  static const char* const QvMovieParameterMinBufferedDuration;
  static const char* const QvMovieParameterMaxBufferedDuration;
  static const char* const QvMovieParameterDisableDeinterlacing;
  // How long opening a stream may take before it fails (on the scheduler's clock).
  static constexpr int kOpenBoundMs = 10000;
  // Seconds of sound the queue keeps beyond the buffer's maximum of pictures.
  static constexpr double kAudioQueueSlack = 2.0;

  // Activates the audio output when a path is given, then makes the view (which starts opening).
  static QvMovieView* movieViewControllerWithContentPath(const QString& path,
                                                         const QVariantMap& parameters,
                                                         QvMovieRoomScreen* delegate,
                                                         QWidget* parent = nullptr);
  QvMovieView(const QString& path, const QVariantMap& parameters, QvMovieRoomScreen* viewControler,
              QWidget* parent = nullptr);
  ~QvMovieView() override;

  void play();
  void pause();
  platform::ImageView* _imageView() const { return imageView_; }

  // The room screen that the message service currently serves; play() hides its placeholder.
  static void setCurrentRoomScreenProvider(std::function<QvMovieRoomScreen*()> provider);

  // The view's own size on the current device, and the picture area inside it. Once its room
  // sizes the view, the picture area is the whole view (the stream fitted into it).
  static QSize viewSizeForCurrentDevice();
  static QRect imageFrameForCurrentDevice();

  // State, for the room and for tests.
  QString videoPath() const { return videoPath_; }
  bool hasDecoder() const { return bool(decoder_); }
  std::shared_ptr<QvMovieDecoder> decoder() const { return decoder_; }
  QvMovieError openError() const { return openError_; }
  bool isPlaying() const;
  bool isDecoding() const;
  bool isBuffered() const;
  double moviePosition() const;
  double bufferedDuration() const;
  double minBufferedDuration() const;
  double maxBufferedDuration() const;
  int queuedVideoFrames() const;
  int queuedAudioFrames() const;
  // Seconds of sound queued for the output, and the most the queue keeps.
  double queuedAudioDuration() const;
  double maxQueuedAudioDuration() const;
  // Queued sample blocks let go because the queue was full (the output took them too slowly).
  quint64 droppedAudioBlocks() const;
  // Pictures presented by the clock's ticks (the early first picture is not one of them).
  quint64 presentedPictures() const { return presentedPictures_; }
  // A picture is on screen: the early first picture or the first tick's.
  bool hasShownPicture() const { return firstPictureShown_; }
  // How many queued sample blocks the audio fill threw away because they lagged the picture.
  quint64 skippedAudioBlocks() const;
  // Stream position of the sound last handed to the audio output (0 before any).
  double playedAudioPosition() const;

 signals:
  void decoderInstalled();
  void pictureShown();
  // Once per view, when its first picture appears.
  void firstPictureShown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setMovieDecoder(std::shared_ptr<QvMovieDecoder> decoder, QvMovieError error);
  void setupPresentView();
  void asyncDecodeFrames();
  void tick();
  double presentFrame();
  void showFirstPicture();
  void markFirstPicture();
  double tickCorrection();
  void enableAudio(bool on);
  void scheduleTick(double seconds);

  QvMovieRoomScreen* viewControler_ = nullptr;
  QString videoPath_;
  QVariantMap parameters_;
  platform::ImageView* imageView_ = nullptr;
  std::shared_ptr<QvMoviePlayerState> state_;
  std::shared_ptr<QvMovieDecoder> decoder_;
  std::unique_ptr<platform::SerialQueue> decodeQueue_;
  QvMovieError openError_ = QvMovieError::None;
  platform::TimerId openTimer_{};  // the open's bound
  bool tickCorrectionAnchored_ = false;
  double tickCorrectionTime_ = 0;
  double tickCorrectionPosition_ = 0;
  quint64 presentedPictures_ = 0;
  bool firstPictureShown_ = false;
};
