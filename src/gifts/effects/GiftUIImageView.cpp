#include "gifts/effects/GiftUIImageView.h"

#include <QDebug>
#include <QFile>

#include "swf/NativePlayerWnd.h"

namespace gifts {

namespace {

// The engine reads its clock from here, so that it paces frames by the scheduler's time (a
// manual clock in tests) rather than a clock of its own.
int64_t g_engineNowMs = 0;

void syncEngineClock() {
  g_engineNowMs = platform::Scheduler::current().nowMs();
  swf::SetEngineClockSource(&g_engineNowMs);
}

// Only uncompressed movies play; anything else would keep the view ticking with no frame.
bool isPlayableMovie(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(3) == "FWS";
}

}  // namespace

GiftUIImageView::GiftUIImageView(const QRect& frame, QWidget* parent)
    : platform::ImageView(parent), w(320), h(240) {
  setGeometry(frame);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

GiftUIImageView::~GiftUIImageView() { stopGift(); }

void GiftUIImageView::playGiftWithUrl(const QString& path) {
  if (!flashPlayer) {
    flashPlayer = std::make_unique<swf::NativePlayerWnd>(w, h);
    qDebug("==> flashPlayer w=%d, h=%d", w, h);
  }
  if (!isPlayableMovie(path)) {
    qWarning() << "==> gift movie missing or not playable:" << path;
    endNow();
    return;
  }
  syncEngineClock();
  const QByteArray utf8 = path.toUtf8();
  flashPlayer->OpenMovie(utf8.constData());
  if (!flashPlayer->running) {
    qWarning() << "==> gift movie could not be opened:" << path;
    endNow();
    return;
  }
  scheduleTick();
  // A movie that loops for ever would hold the effect queue for ever.
  platform::Scheduler& s = platform::Scheduler::current();
  if (watchdog_) s.cancel(watchdog_);
  watchdog_ = s.after(this, kWatchdogMs, [this] {
    watchdog_ = 0;
    qWarning() << "==> gift movie still playing after" << kWatchdogMs << "ms: ended";
    endNow();
  });
}

void GiftUIImageView::scheduleTick() {
  platform::Scheduler& s = platform::Scheduler::current();
  if (tick_) s.cancel(tick_);
  tick_ = s.after(this, kTickMs, [this] {
    tick_ = 0;
    update();
  });
}

void GiftUIImageView::endNow() {
  stopGift();
  platform::Scheduler& s = platform::Scheduler::current();
  if (tick_) s.cancel(tick_);
  if (watchdog_) s.cancel(watchdog_);
  tick_ = watchdog_ = 0;
  playStatus = 0;
}

void GiftUIImageView::update() {
  if (!flashPlayer || !flashPlayer->player.playing) {
    qDebug() << "FlashPlayer should be initialized";
    endNow();
    return;
  }
  syncEngineClock();
  flashPlayer->OnFrameTimer();
  const swf::NativeBitmap* bitmap = flashPlayer->bits.bitmap;
  if (bitmap && bitmap->bits) {
    // The engine's pixels without a copy; they stay valid until the next tick or stopGift,
    // which clears the image before it frees them. The engine writes premultiplied colour.
    setImage(QImage(bitmap->bits, w, h, bitmap->rowBytes, QImage::Format_ARGB32_Premultiplied));
  } else if (bitmap) {
    qWarning() << "FLASH FRAME UNAVAILABLE";
  }
  scheduleTick();
  playStatus = 1;
}

void GiftUIImageView::stopGift() {
  if (!flashPlayer) return;
  // The shown image wraps the engine's pixels: let go of it before they are freed.
  setImage(QImage());
  flashPlayer.reset();
}

}  // namespace gifts
