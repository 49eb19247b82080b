#include "core/widgets/MyBlockButton.h"

MyBlockButton::MyBlockButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &MyBlockButton::tapped);
}

MyBlockButton::~MyBlockButton() = default;

void MyBlockButton::tapped() {
  auto& scheduler = platform::Scheduler::current();
  if (pending_) scheduler.cancel(pending_);
  pending_ = scheduler.after(this, kDelayMs, [this] {
    pending_ = 0;
    if (block_) block_(this);
  });
}
