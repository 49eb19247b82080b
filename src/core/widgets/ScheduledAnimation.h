#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/Scheduler.h"

// A view animation driven by the current scheduler, so that fades and slides of the common
// widgets run on the manual clock in tests. It calls step(t) with t eased from 0 to 1 about every
// 16 ms for durationMs, after an optional delay, then done(). The last step lands exactly on the
// end time. Without animation (animated false, durationMs 0, or the platform's instant switch)
// step(1) and done() run when the delay has passed (at once when there is none).
// The animation belongs to its context and stops silently when the context goes.
class ScheduledAnimation : public QObject {
  Q_OBJECT
 public:
  enum class Curve { Linear, EaseIn, EaseOut, EaseInOut };

  static QPointer<ScheduledAnimation> start(QObject* context, int durationMs, Curve curve,
                                            bool animated, std::function<void(double)> step,
                                            std::function<void()> done = {}, int delayMs = 0);

  // Ends the animation at once without its last step and without done().
  void stop();
  // Jumps to the end: the last step and done() run now.
  void finish();
  bool isRunning() const { return !ended_; }

  static double ease(Curve curve, double t);

 private:
  ScheduledAnimation(QObject* context, int durationMs, Curve curve,
                     std::function<void(double)> step, std::function<void()> done);
  void begin(bool animated);
  void tick();
  void end(bool runLastStep);

  int durationMs_;
  Curve curve_;
  std::function<void(double)> step_;
  std::function<void()> done_;
  qint64 startMs_ = 0;
  platform::TimerId timer_ = 0;
  bool ended_ = false;
};
