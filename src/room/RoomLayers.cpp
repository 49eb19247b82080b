#include "room/RoomLayers.h"

#include <QWidget>

#include "core/widgets/DialogView.h"

namespace {
constexpr char kAbove[] = "kavunoAboveBanners";
}

void RoomLayers::keepAboveBanners(QWidget* w) {
  if (w) w->setProperty(kAbove, true);
}

bool RoomLayers::isKeptAboveBanners(const QWidget* w) {
  // A dialog (the user card, seals, guards) is a pop-up wherever it was opened from.
  return w && (w->property(kAbove).toBool() || qobject_cast<const DialogView*>(w));
}

void RoomLayers::placeBanner(QWidget* banner) {
  if (!banner) return;
  banner->show();
  banner->raise();
  QWidget* parent = banner->parentWidget();
  if (!parent) return;
  // Children are listed bottom to top: the first one kept above is the lowest.
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w != banner && !w->isWindow() && isKeptAboveBanners(w)) {
      banner->stackUnder(w);
      return;
    }
  }
}
