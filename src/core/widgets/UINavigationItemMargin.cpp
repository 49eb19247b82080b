/*
 * Applies one rule to navigation items. spaceFor gives a side's negative fixed space on system
 * version 7.0 or later and none before. install() registers it as the item class's rule. setSide
 * stores the space and the button of one item together, and sideItems reads them back as a space
 * entry followed by a button entry, each present only when set.
 */
#include "core/widgets/UINavigationItemMargin.h"

#include "platform/DeviceProfile.h"
#include "platform/NavigationController.h"

namespace {

// The bar's own edge margin less the space: the button sits closer to the edge.
std::optional<int> spaceFor(bool left) {
  // Older systems get no space, so the button keeps the bar's default margin.
  if (platform::DeviceProfile::current().systemVersionNumber() < 7.0) return std::nullopt;
  return left ? UINavigationItemMargin::kLeftSpace : UINavigationItemMargin::kRightSpace;
}

void setSide(platform::NavigationItem* item, QWidget* button, bool left) {
  if (!item) return;
  const std::optional<int> space = spaceFor(left);
  if (left) {
    // The space is set before the button, and a null button still stores the space.
    item->setLeftFixedSpace(space);
    item->setLeftItem(button);
  } else {
    item->setRightFixedSpace(space);
    item->setRightItem(button);
  }
}

QList<UINavigationItemMargin::BarItem> sideItems(const platform::NavigationItem* item, bool left) {
  QList<UINavigationItemMargin::BarItem> out;
  if (!item) return out;
  const std::optional<int> space = left ? item->leftFixedSpace() : item->rightFixedSpace();
  // A space entry carries its width and a null button; e.g. a left side with a button gives [space
  // -10, button].
  if (space) out.append({true, *space, nullptr});
  QWidget* button = left ? item->leftItem() : item->rightItem();
  // The button entry has width 0.
  if (button) out.append({false, 0, button});
  return out;
}

}  // namespace

void UINavigationItemMargin::install() { platform::NavigationItem::setFixedSpaceRule(spaceFor); }

void UINavigationItemMargin::setLeftBarButtonItem(platform::NavigationItem* item, QWidget* button) {
  setSide(item, button, true);
}

void UINavigationItemMargin::setRightBarButtonItem(platform::NavigationItem* item,
                                                   QWidget* button) {
  setSide(item, button, false);
}

QList<UINavigationItemMargin::BarItem> UINavigationItemMargin::leftBarButtonItems(
    const platform::NavigationItem* item) {
  return sideItems(item, true);
}

QList<UINavigationItemMargin::BarItem> UINavigationItemMargin::rightBarButtonItems(
    const platform::NavigationItem* item) {
  return sideItems(item, false);
}
