/*
 * Drives the floating combo button: mouse events are turned into a tap or a hold. A tap sends the
 * shown gift once through the GiftPanel, and a hold starts a one-second repeat that calls the
 * panel's long-press send with a growing press count. Each kHaveSendGift notification swaps in the
 * gift just sent and its count. A separate clock starts when a stock reply carries isLimited 0,
 * adds 1/180 per tick, and asks the service to produce a free gift each time it passes 1, stopping
 * when a reply reports isLimited 1. All timers are registered with the Scheduler against this
 * view, and network replies reach it only through a QPointer.
 */
#include "gifts/GiftLongPressView.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "gifts/GiftPanel.h"
#include "gifts/GiftRoomState.h"
#include "gifts/Notifications.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

// The login record's uid as stored; absent without a login.
QVariant recordUid() { return GlobalData::sharedInstance()->getUserInfo().value("uid"); }

// Value::integer yields an optional, so an absent or non-numeric value never equals n: a missing
// isLimited neither starts nor stops the clock.
bool isNumberEqualTo(const QVariant& v, int n) { return Value::integer(v) == n; }

}  // namespace

// The view is only made through here: initSelf must run once after construction, since it sets
// giftInfo and giftPanel, which tapView and the press timers dereference.
GiftLongPressView* GiftLongPressView::instanceGiftLongPressView(QWidget* parent, GiftPanel* panel) {
  auto* view = new GiftLongPressView(parent);
  view->initSelf(panel);
  return view;
}

// The 44-point picture spans y 4 to 48 and the count strip y 42 to 58, so the strip overlaps the
// picture's bottom by 6 points.
GiftLongPressView::GiftLongPressView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  resize(60, 60);
  giftImageView = new platform::ImageView(this);
  giftImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  giftImageView->setGeometry(8, 4, 44, 44);
  giftNumberView = new QWidget(this);
  giftNumberView->setGeometry(10, 42, 40, 16);
  giftNumberLabel = new platform::Label(giftNumberView);
  giftNumberLabel->setGeometry(giftNumberView->rect());
  giftNumberLabel->setAlignment(Qt::AlignCenter);
  QFont font = giftNumberLabel->font();
  font.setPixelSize(11);
  font.setBold(true);
  giftNumberLabel->setFont(font);
  QPalette pal = giftNumberLabel->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  giftNumberLabel->setPalette(pal);
}

GiftLongPressView::~GiftLongPressView() {
  // Nothing of this view may fire once the room has let it go.
  platform::Scheduler::current().cancelAll(this);
  // Removing the observer drops the kHaveSendGift handler, which captures this.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void GiftLongPressView::initSelf(GiftPanel* panel) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, GiftNotifications::kHaveSendGift,
      [this](const platform::Notification& note) { updateGiftInfo(note); });
  giftNumberView->setAutoFillBackground(true);
  QPalette pal = giftNumberView->palette();
  const QImage bg = platform::imageNamedIfPresent("longPressBG");
  // Without the "longPressBG" image, the strip falls back to a flat pink colour.
  pal.setBrush(QPalette::Window, bg.isNull() ? QBrush(QColor(255, 90, 120)) : QBrush(bg));
  giftNumberView->setPalette(pal);
  // The count's background at 80 %.
  auto* fade = new QGraphicsOpacityEffect(giftNumberView);
  fade->setOpacity(0.8);
  giftNumberView->setGraphicsEffect(fade);
  progress_ = 0;
  // Until the first gift is sent, the shown gift is a blank record with the free-gift id and a
  // count of x1.
  giftInfo = std::make_shared<GiftInfo>();
  giftInfo->id = GiftInfo::kFreeGiftId;
  giftInfo->isFreeGiftBlank = true;
  giftImageView->setImage(platform::imageNamedIfPresent("1921"));
  if (panel) {
    giftPanel = panel;
  } else {
    // The view's own panel is a hidden child of this view and goes with it.
    giftPanel = new GiftPanel(this);
    giftPanel->hide();
  }
  QPointer<GiftLongPressView> self(this);
  // The panel calls this to stop the repeat; the QPointer keeps a room panel that outlives the
  // view from touching it.
  giftPanel->giftLongPressBlock = [self] {
    if (self) self->removeLongPressTimer();
  };
  selectGiftNum = 1;
  giftNumberLabel->setText("x1");
  if (!panel) {
    getFreeGiftAmountRequest();
    return;
  }
  // The panel asked for the stock when it was made: its reply starts the clock, once.
  const QVariant uid = recordUid();
  // Without a login uid, no stock is awaited and the clock stays off.
  if (!uid.isValid() || Value::isNull(uid)) return;
  if (panel->freeGiftStock()) {
    startClockFromStock(*panel->freeGiftStock());
    return;
  }
  connect(
      panel, &GiftPanel::freeGiftStockReplied, this,
      [this](const QVariantMap& data) { startClockFromStock(data); }, Qt::SingleShotConnection);
}

void GiftLongPressView::startClockFromStock(const QVariantMap& data) {
  if (isNumberEqualTo(data.value("isLimited"), 0)) addProgressTimer();
}

void GiftLongPressView::setDelegate(GiftShowPayControllerDelegate* delegate) {
  delegate_ = delegate;
  giftPanel->giftShowPayControllerDelegate = delegate;
}

void GiftLongPressView::updateGiftInfo(const platform::Notification& note) {
  const GiftInfoPtr sent = note.object.value<GiftInfoPtr>();
  if (sent) {
    giftInfo = sent;
    giftImageView->setImageWithURL(QUrl(sent->iconUrl));
    selectGiftNum = note.userInfo.value("selectGiftNum");
  }
  showCount();
}

void GiftLongPressView::showCount() {
  giftNumberLabel->setText(giftInfo ? "x" + Value::text(selectGiftNum) : QString("x1"));
}

// ---- sending -------------------------------------------------------------------------------

void GiftLongPressView::tapView() {
  // giftInfo must be set (initSelf does so), since it is dereferenced; the count is read as an int
  // from the stored QVariant.
  giftPanel->singleTapSendGiftSelectGiftNumber(*giftInfo, Value::intValue(selectGiftNum));
}

// GestureUpdated changes nothing: the repeat, once started, runs until one of the ending states.
void GiftLongPressView::longPressView(Qt::GestureState state) {
  switch (state) {
    case Qt::GestureStarted:
      addLongPressTimer();
      break;
    case Qt::GestureUpdated:
      break;
    // A press that is cancelled or fails stops like one that ends: no paid gift goes out
    // without a finger on the button.
    case Qt::GestureFinished:
    case Qt::GestureCanceled:
    case Qt::NoGesture:
      removeLongPressTimer();
      break;
  }
}

void GiftLongPressView::addLongPressTimer() {
  if (longPressTimer_) return;
  // pressTime restarts at 0 and each tick adds one before sending, so the panel sees 1, 2, 3 …
  // across one hold.
  pressTime_ = 0;
  longPressTimer_ =
      platform::Scheduler::current().repeat(this, kRepeatMs, [this] { countPressTimer(); });
}

void GiftLongPressView::removeLongPressTimer() {
  if (!longPressTimer_) return;
  platform::Scheduler::current().cancel(longPressTimer_);
  longPressTimer_ = 0;
}

void GiftLongPressView::countPressTimer() {
  pressTime_ += 1;
  giftPanel->longPressSendGiftSelectGiftNumberPressTime(*giftInfo, Value::intValue(selectGiftNum),
                                                        pressTime_);
}

// The press: a tap when released before 0.5 s, a hold from then until release; moving more
// than 50 points before the hold is recognised makes it neither.
void GiftLongPressView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressing_ = true;
  pressBegan_ = false;
  pressAt_ = event->position().toPoint();
  // After 500 ms, the recogniser first clears its own id, so a later cancelPress does not cancel a
  // timer that has already fired. It then begins the hold only if the button is still down.
  pressRecogniser_ = platform::Scheduler::current().after(this, kPressMs, [this] {
    pressRecogniser_ = 0;
    if (!pressing_) return;
    pressBegan_ = true;
    longPressView(Qt::GestureStarted);
  });
}

void GiftLongPressView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressing_ || pressBegan_) return;
  const QPoint d = event->position().toPoint() - pressAt_;
  // Movement is measured per axis: 30 right and 40 down gives 40 and keeps the press, while 60 on
  // either axis cancels it. After the hold begins, movement is ignored.
  if (qMax(qAbs(d.x()), qAbs(d.y())) > kAllowableMovement) cancelPress();
}

void GiftLongPressView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressing_) return;
  // pressBegan_ is read before cancelPress resets it; a release outside the view without a hold
  // sends nothing.
  const bool began = pressBegan_;
  cancelPress();
  if (began)
    longPressView(Qt::GestureFinished);
  else if (rect().contains(event->position().toPoint()))
    tapView();
}

void GiftLongPressView::hideEvent(QHideEvent* event) {
  // A press cut off by the view going away counts as cancelled.
  if (pressBegan_) longPressView(Qt::GestureCanceled);
  // Clearing the recogniser keeps a hidden view from beginning a hold later.
  cancelPress();
  QWidget::hideEvent(event);
}

// Only the press state is reset here; the repeat timer stops through longPressView's ending
// states.
void GiftLongPressView::cancelPress() {
  if (pressRecogniser_) platform::Scheduler::current().cancel(pressRecogniser_);
  pressRecogniser_ = 0;
  pressing_ = false;
  pressBegan_ = false;
}

void GiftLongPressView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}

// ---- free-gift clock -----------------------------------------------------------------------

void GiftLongPressView::getFreeGiftAmountRequest() {
  const QVariant uid = recordUid();
  if (!uid.isValid() || Value::isNull(uid)) return;
  // With no url for the protocol number, there is no request and no clock.
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2179);
  if (!url) return;
  QPointer<GiftLongPressView> self(this);
  (new JsonClient())
      ->POST(
          *url, HixProtocolHelper::JSONForGetFreeGiftAmountWithUserId(uid),
          [self](const QVariant& reply) {
            if (!self) return;
            const QVariantMap r = reply.toMap();
            // Only code 200 passes the data on; any other code, or a network error, leaves the
            // clock off.
            if (HixHelper::intForKey(r, "code") != 200) return;
            self->startClockFromStock(r.value("data").toMap());
          },
          [](const QString& error) {
            qWarning().noquote() << "==> free gift count failed:" << error;
          });
}

void GiftLongPressView::addProgressTimer() {
  // A second start while the clock is running adds no second repeat.
  if (progressTimer_) return;
  progressTimer_ =
      platform::Scheduler::current().repeat(this, kClockTickMs, [this] { productFreeGift(); });
}

void GiftLongPressView::removeProgressTimer() {
  if (!progressTimer_) return;
  platform::Scheduler::current().cancel(progressTimer_);
  progressTimer_ = 0;
}

void GiftLongPressView::productFreeGift() {
  // Progress passes 1 after about 180 ticks, roughly three minutes at one second per tick. It is
  // reset before the request, so the count restarts whether or not the request succeeds.
  progress_ = static_cast<float>(static_cast<double>(progress_) + 1.0 / 180.0);
  if (progress_ > 1.0f) {
    progress_ = 0;
    productFreeGiftRequest();
  }
}

void GiftLongPressView::productFreeGiftRequest() {
  const QVariant uid = recordUid();
  if (!uid.isValid() || Value::isNull(uid)) return;
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2178);
  if (!url) return;
  QPointer<GiftLongPressView> self(this);
  (new JsonClient())
      ->POST(
          *url,
          HixProtocolHelper::JSONForProductFreeGiftWithUserIdRoomId(
              uid, GiftRoomState::current().roomId),
          [self](const QVariant& reply) {
            if (!self) return;
            const QVariantMap r = reply.toMap();
            // On success, others are told the free-gift amount changed. A failed request leaves
            // the clock running so the next cycle tries again; only isLimited 1 stops it.
            if (HixHelper::intForKey(r, "code") != 200) return;
            platform::NotificationCenter::defaultCenter().post(
                GiftNotifications::kFreeGiftChangeAmount);
            if (self && isNumberEqualTo(r.value("data").toMap().value("isLimited"), 1))
              self->removeProgressTimer();
          },
          [](const QString& error) { qWarning().noquote() << "==> free gift failed:" << error; });
}
