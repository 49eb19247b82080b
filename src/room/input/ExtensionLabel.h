#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/Scheduler.h"

class QLabel;

// ExtensionLabel: the fly-screen layer over the video. Every 4 seconds the first queued message
// (if any) starts at the right edge, 110 points from the top, and crosses to the left in 10
// seconds; up to three fly at once. At most kMaxQueued lines wait. Touches pass through to the
// video.
class ExtensionLabel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 4000;
  static constexpr int kFlightMs = 10000;
  static constexpr int kLineY = 110;
  // Lines waiting beyond this many drop the oldest first.
  static constexpr int kMaxQueued = 30;

  explicit ExtensionLabel(QWidget* parent = nullptr);
  ~ExtensionLabel() override;

  void addMsg(const QString& text);
  void timerTodo();
  // Stops the timer and the flying lines; the room calls it when it closes.
  void stop();

  QStringList queue() const { return mAry_; }
  // The lines now on the layer.
  QList<QLabel*> flyingLabels() const;
  bool timerRunning() const { return nTimer_ != 0; }

 private:
  platform::TimerId nTimer_ = 0;
  QStringList mAry_;
};
