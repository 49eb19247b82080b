#include "platform/PopupMenu.h"

#include <QMenu>
#include <QRect>

namespace platform {

QPoint placeInside(const QRect& area, QPoint globalPos, const QSize& size) {
  int x = qMin(globalPos.x(), area.left() + area.width() - size.width());
  int y = qMin(globalPos.y(), area.top() + area.height() - size.height());
  return {qMax(x, area.left()), qMax(y, area.top())};
}

QAction* execDarkMenu(QMenu& menu, QWidget* anchor, QPoint globalPos) {
  menu.setStyleSheet(QStringLiteral(
      "QMenu { background: #2e2944; color: white; border: 1px solid #4a4463; padding: 4px 0;"
      " font-size: 15px; }"
      "QMenu::item { padding: 8px 28px; background: transparent; }"
      "QMenu::item:selected { background: #4a4463; }"
      "QMenu::separator { height: 1px; background: #4a4463; margin: 4px 0; }"));
  QPoint at = globalPos;
  if (anchor) {
    const QWidget* window = anchor->window();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    at = placeInside(area, globalPos, menu.sizeHint());
  }
  return menu.exec(at);
}

}  // namespace platform
