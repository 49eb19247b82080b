#include "core/model/MyTimerTool.h"

#include <QStringList>

#include "platform/Value.h"

MyTimerTool::MyTimerTool(QObject* parent) : QObject(parent) {}

MyTimerTool::~MyTimerTool() { stopTimer(); }

QString MyTimerTool::timeText(int minute, int second) {
  auto field = [](int v) {
    return v >= 0 && v <= 9 ? QStringLiteral("0%1").arg(v) : QString::number(v);
  };
  return field(minute) + ':' + field(second);
}

void MyTimerTool::startTimerWithTimeString(const QString& time) {
  const QStringList pieces = time.split(':');
  minute_ = Value::intValue(pieces.value(0));
  second_ = Value::intValue(pieces.value(1));
  // Only one countdown runs: an earlier timer would otherwise keep ticking on the same fields.
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
  if (qint64(minute_) * 60 + second_ <= 0) {
    // Nothing left to count: counting on would pass zero and never stop.
    stopTimer();
    return;
  }
  timer_ = platform::Scheduler::current().repeat(this, 1000, [this] { tick(); });
}

void MyTimerTool::tick() {
  if (second_ == 0) {
    minute_ -= 1;
    second_ = 59;
  } else {
    second_ -= 1;
  }
  if (minute_ == 0 && second_ == 0) stopTimer();
  if (myTimerBlock_) myTimerBlock_(timeText(minute_, second_));
}

void MyTimerTool::stopTimer() {
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
  if (myTimerStopBlock_) myTimerStopBlock_();
}
