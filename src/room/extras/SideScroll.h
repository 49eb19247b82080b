#pragma once

class QAbstractScrollArea;

// A strip whose content runs sideways (the guards' tiles, a package's items): the desktop bars
// stay off, and the wheel (either direction) and a drag move the content sideways instead.
namespace SideScroll {
void attach(QAbstractScrollArea* area);
}  // namespace SideScroll
