#include "core/widgets/UINavigationItemMargin.h"

#include <QVariant>

#include "platform/DeviceProfile.h"
#include "platform/NavigationController.h"

namespace {

const char* const kLeftSpaceProperty = "kavunoLeftFixedSpace";
const char* const kRightSpaceProperty = "kavunoRightFixedSpace";

void setSide(platform::NavigationItem* item, QWidget* button, bool left) {
  if (!item) return;
  const char* property = left ? kLeftSpaceProperty : kRightSpaceProperty;
  if (platform::DeviceProfile::current().systemVersionNumber() >= 7.0) {
    // The bar's own edge margin less the space: the button sits closer to the edge.
    item->setProperty(
        property, left ? UINavigationItemMargin::kLeftSpace : UINavigationItemMargin::kRightSpace);
  } else {
    item->setProperty(property, QVariant());
  }
  if (left)
    item->setLeftItem(button);
  else
    item->setRightItem(button);
}

QList<UINavigationItemMargin::BarItem> sideItems(const platform::NavigationItem* item, bool left) {
  QList<UINavigationItemMargin::BarItem> out;
  if (!item) return out;
  const QVariant space = item->property(left ? kLeftSpaceProperty : kRightSpaceProperty);
  if (space.isValid()) out.append({true, space.toInt(), nullptr});
  QWidget* button = left ? item->leftItem() : item->rightItem();
  if (button) out.append({false, 0, button});
  return out;
}

}  // namespace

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
