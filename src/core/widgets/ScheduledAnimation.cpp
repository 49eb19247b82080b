/*
 * Drives a per-frame step callback from the current platform scheduler. start() builds the object
 * under its context, then either schedules begin() after the delay or calls it at once. begin()
 * either ends at once or calls step(0) and schedules tick(), which reschedules itself until the
 * elapsed time reaches the duration. end() is the exit that runs step(1) and done(), while stop()
 * exits without them; both cancel the pending timer and queue deletion. The ended_ flag lets each
 * exit happen at most once, and timer_ holds the id of the pending callback or 0.
 */
#include "core/widgets/ScheduledAnimation.h"

#include <QEasingCurve>

#include "platform/Animation.h"

namespace {
// Frame interval: each tick waits this long or the remaining time, whichever is shorter.
constexpr qint64 kFrameMs = 16;
}

ScheduledAnimation::ScheduledAnimation(QObject* context, int durationMs, Curve curve,
                                       std::function<void(double)> step, std::function<void()> done)
    : QObject(context),
      durationMs_(durationMs),
      curve_(curve),
      step_(std::move(step)),
      done_(std::move(done)) {}

// The handle goes null once the animation has been deleted. When nothing is animated and there is
// no delay, end() has already run and deletion is queued before start returns.
QPointer<ScheduledAnimation> ScheduledAnimation::start(QObject* context, int durationMs,
                                                       Curve curve, bool animated,
                                                       std::function<void(double)> step,
                                                       std::function<void()> done, int delayMs) {
  auto* a = new ScheduledAnimation(context, durationMs, curve, std::move(step), std::move(done));
  QPointer<ScheduledAnimation> handle(a);
  if (delayMs > 0) {
    // The id is kept so stop() or finish() during the delay can cancel the pending begin.
    a->timer_ =
        platform::Scheduler::current().after(a, delayMs, [a, animated] { a->begin(animated); });
  } else {
    a->begin(animated);
  }
  return handle;
}

// Clamps t to the ends, then applies the quadratic curve; e.g. ease(EaseIn, 0.5) gives 0.25, and
// any curve with t 1.3 gives 1.
double ScheduledAnimation::ease(Curve curve, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (curve) {
    case Curve::Linear:
      return t;
    case Curve::EaseIn:
      return QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
    case Curve::EaseOut:
      return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
    case Curve::EaseInOut:
      return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t);
  }
  // Reached only for a value outside the enumerators, which falls back to linear.
  return t;
}

void ScheduledAnimation::begin(bool animated) {
  // The delay timer has just fired, so its id is cleared and end() does not cancel it.
  timer_ = 0;
  if (!animated || durationMs_ <= 0 || platform::animationsInstant()) {
    end(true);
    return;
  }
  platform::Scheduler& s = platform::Scheduler::current();
  startMs_ = s.nowMs();
  if (step_) step_(0.0);
  // step(0) may have called stop() or finish(); no tick is scheduled then.
  if (ended_) return;
  // On an exact clock, durationMs 40 gives ticks at 16, 32 and 40 ms, and durationMs 10 gives one
  // tick at 10 ms that ends the animation.
  timer_ = s.after(this, qMin<qint64>(kFrameMs, durationMs_), [this] { tick(); });
}

void ScheduledAnimation::tick() {
  timer_ = 0;
  platform::Scheduler& s = platform::Scheduler::current();
  const qint64 elapsed = s.nowMs() - startMs_;
  // Reaching the duration ends through step(1.0) instead of an eased fraction, so the last value
  // is exactly 1.
  if (elapsed >= durationMs_) {
    end(true);
    return;
  }
  // step may stop the animation or delete its context, and this object with it; the guard and the
  // ended_ check stop rescheduling in both cases.
  QPointer<ScheduledAnimation> self(this);
  if (step_) step_(ease(curve_, double(elapsed) / durationMs_));
  if (!self || ended_) return;
  // Waits at most the remaining time, so the final tick lands on the end time.
  timer_ = s.after(this, qMin<qint64>(kFrameMs, durationMs_ - elapsed), [this] { tick(); });
}

void ScheduledAnimation::stop() {
  if (ended_) return;
  ended_ = true;
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
  // Unlike end(), neither step nor done runs.
  deleteLater();
}

void ScheduledAnimation::finish() {
  if (ended_) return;
  end(true);
}

void ScheduledAnimation::end(bool runLastStep) {
  if (ended_) return;
  ended_ = true;
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
  // The callbacks may delete the context, and this animation with it.
  auto step = std::move(step_);
  auto done = std::move(done_);
  // Moving the callbacks out first keeps them alive while they run, even if this object goes.
  QPointer<ScheduledAnimation> self(this);
  if (runLastStep && step) step(1.0);
  if (done) done();
  // Deletion is queued only if the object survived the callbacks.
  if (self) self->deleteLater();
}
