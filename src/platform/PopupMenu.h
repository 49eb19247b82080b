#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QMenu;
class QWidget;

namespace platform {

// Runs menu at globalPos like QMenu::exec, drawn as the room's dark sheets (white text on the
// room's purple, a lighter row under the pointer) and moved so that it stays inside anchor's
// window. Returns the action chosen, or nullptr.
QAction* execDarkMenu(QMenu& menu, QWidget* anchor, QPoint globalPos);

// Where a popup of size at globalPos goes so that it lies inside area (both global): moved left
// and up as little as needed, never past area's top-left.
QPoint placeInside(const QRect& area, QPoint globalPos, const QSize& size);

}  // namespace platform
