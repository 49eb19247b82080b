#include "platform/PhoneColumn.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include "platform/DeviceProfile.h"

namespace platform {

namespace {

// Sets the layout's side margins as its widget's width changes.
class PhoneColumn : public QObject {
 public:
  PhoneColumn(QWidget* widget, QLayout* layout) : QObject(widget), layout_(layout) {
    widget->installEventFilter(this);
    place(widget->width());
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched)->width());
    return false;
  }

 private:
  void place(int width) {
    if (!layout_) return;
    const int side = qMax(0, (width - DeviceProfile::current().screenSize.width()) / 2);
    const QMargins m = layout_->contentsMargins();
    if (m.left() != side || m.right() != side)
      layout_->setContentsMargins(side, m.top(), side, m.bottom());
  }

  QPointer<QLayout> layout_;
};

}  // namespace

void keepToPhoneWidth(QLayout* layout) {
  if (!layout || !layout->parentWidget()) return;
  new PhoneColumn(layout->parentWidget(), layout);
}

}  // namespace platform
