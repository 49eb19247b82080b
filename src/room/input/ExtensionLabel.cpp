#include "room/input/ExtensionLabel.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>

#include "core/widgets/ScheduledAnimation.h"
#include "platform/Label.h"

ExtensionLabel::ExtensionLabel(QWidget* parent) : QWidget(parent) {
  setObjectName("ExtensionLabel");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  mAry_.reserve(10);
  nTimer_ = platform::Scheduler::current().repeat(this, kTickMs, [this] { timerTodo(); });
}

ExtensionLabel::~ExtensionLabel() { stop(); }

void ExtensionLabel::addMsg(const QString& text) {
  // One line leaves every 4 s: a room that sends faster would wait minutes for its newest line.
  while (mAry_.size() >= kMaxQueued) {
    qInfo().noquote() << "fly screen: queue full, dropped the oldest line";
    mAry_.removeFirst();
  }
  mAry_.append(text);
}

void ExtensionLabel::timerTodo() {
  if (mAry_.isEmpty()) return;
  auto* label = new platform::Label(this);
  label->setObjectName("flyLine");
  label->setTextFormat(Qt::PlainText);
  label->setText(mAry_.first());
  label->setStyleSheet("color: white; background: transparent;");
  // The height of the text in the label's family at 16 points; the label keeps its own size.
  QFont measured = label->font();
  measured.setPixelSize(16);
  const int h = QFontMetrics(measured).height();
  const int w = width();
  label->setGeometry(w, kLineY, w, h);
  label->show();
  QPointer<QLabel> guard(label);
  ScheduledAnimation::start(
      label, kFlightMs, ScheduledAnimation::Curve::Linear, true,
      [guard, w](double t) {
        if (guard) guard->move(int(std::lround(w - 2.0 * w * t)), guard->y());
      },
      [guard] {
        if (!guard) return;
        guard->setProperty("gone", true);
        guard->hide();
        guard->deleteLater();
      });
  mAry_.removeFirst();
}

void ExtensionLabel::stop() {
  if (nTimer_) platform::Scheduler::current().cancel(nTimer_);
  nTimer_ = 0;
  for (QLabel* label : flyingLabels()) {
    label->setProperty("gone", true);
    label->hide();
    label->deleteLater();
  }
}

QList<QLabel*> ExtensionLabel::flyingLabels() const {
  QList<QLabel*> out;
  for (QLabel* l : findChildren<QLabel*>("flyLine", Qt::FindDirectChildrenOnly))
    if (!l->property("gone").toBool()) out << l;
  return out;
}
