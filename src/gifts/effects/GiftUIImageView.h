#pragma once

#include <QString>
#include <memory>

#include "platform/ImageView.h"
#include "platform/Scheduler.h"

namespace swf {
class NativePlayerWnd;
}

namespace gifts {

// The view in which a luxury gift's or a mount's SWF animation plays over the room. It drives
// the SWF engine on timers of its own (one tick every 70 ms; the engine advances a frame when
// the movie's frame delay has passed) and shows the engine's 320 x 240 frame, stretched to the
// view, after every tick. getStatus() is 1 while the animation plays and 0 once it has ended or
// was stopped; the effect queue polls it.
//
// Every animation ends: a file that is missing, cannot be read or is not an uncompressed
// ("FWS") movie ends at once with status 0, and one still playing after kWatchdogMs is ended.
// Main thread only.
class GiftUIImageView : public platform::ImageView {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 70;
  static constexpr qint64 kWatchdogMs = 30000;

  explicit GiftUIImageView(const QRect& frame, QWidget* parent = nullptr);
  ~GiftUIImageView() override;  // stopGift

  // Starts the SWF file at path (a local file), replacing any animation still playing.
  void playGiftWithUrl(const QString& path);
  // One tick of the engine; scheduled by the view itself.
  using QWidget::update;
  void update();
  // Ends the animation at once: the engine and its pixels are released and the image cleared;
  // the pending tick then sets the status to 0.
  void stopGift();
  int getStatus() const { return playStatus; }

  // Size of the engine's image.
  int w = 0;
  int h = 0;

 private:
  void scheduleTick();
  void endNow();

  std::unique_ptr<swf::NativePlayerWnd> flashPlayer;
  int playStatus = 0;
  platform::TimerId tick_ = 0;
  platform::TimerId watchdog_ = 0;
};

}  // namespace gifts
