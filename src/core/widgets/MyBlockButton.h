#pragma once

#include <QPushButton>
#include <functional>

#include "platform/Scheduler.h"

// A button that runs its handler 0.3 s after the last tap of a burst: each tap cancels the
// pending run and schedules it anew.
class MyBlockButton : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kDelayMs = 300;

  explicit MyBlockButton(QWidget* parent = nullptr);
  ~MyBlockButton() override;

  void setBlock(std::function<void(MyBlockButton*)> block) { block_ = std::move(block); }

 private:
  void tapped();

  std::function<void(MyBlockButton*)> block_;
  platform::TimerId pending_ = 0;
};
