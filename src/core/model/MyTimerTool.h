#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "platform/Scheduler.h"

// A minutes-and-seconds countdown: every second it reports the time left as "MM:SS" and at
// "00:00" it stops, telling the stop handler first and then reporting "00:00". The one-second
// timer runs on the scheduler. Destroying the tool stops it once more (the stop handler runs
// again). Main thread only.
class MyTimerTool : public QObject {
  Q_OBJECT
 public:
  explicit MyTimerTool(QObject* parent = nullptr);
  ~MyTimerTool() override;

  void setMyTimerBlock(std::function<void(const QString&)> block) {
    myTimerBlock_ = std::move(block);
  }
  void setMyTimerStopBlock(std::function<void()> block) { myTimerStopBlock_ = std::move(block); }

  // Starts counting down from a text of minutes, a colon and seconds ("10:00"). A countdown
  // already running is replaced. A time of nothing left stops at once.
  void startTimerWithTimeString(const QString& time);
  // Stops the timer and calls the stop handler.
  void stopTimer();

  int minute() const { return minute_; }
  int second() const { return second_; }
  bool isCounting() const { return timer_ != 0; }

  // "MM:SS" with two-digit fields for 0 to 9 and plain decimal otherwise.
  static QString timeText(int minute, int second);

 private:
  void tick();

  int minute_ = 0;
  int second_ = 0;
  platform::TimerId timer_ = 0;
  std::function<void(const QString&)> myTimerBlock_;
  std::function<void()> myTimerStopBlock_;
};
