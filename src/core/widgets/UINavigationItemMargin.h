#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {
class NavigationItem;
}

// Every navigation bar's single left or right button is pulled towards the screen edge: on
// system versions 7.0 and later the side's item list becomes [fixed space, button] with a space
// of -10 points on the left and -12 on the right ([space] alone without a button). Earlier
// versions set the button as it is. install() makes this the rule of every navigation item of
// the process (the launch does it); the two setters apply it to one item.
struct UINavigationItemMargin {
  static constexpr int kLeftSpace = -10;
  static constexpr int kRightSpace = -12;

  // One entry of a side's item list: a fixed space (button null) or a button.
  struct BarItem {
    bool isFixedSpace = false;
    int width = 0;
    QPointer<QWidget> button;
  };

  static void install();
  static void setLeftBarButtonItem(platform::NavigationItem* item, QWidget* button);
  static void setRightBarButtonItem(platform::NavigationItem* item, QWidget* button);

  // The side's item list as last set through the calls above.
  static QList<BarItem> leftBarButtonItems(const platform::NavigationItem* item);
  static QList<BarItem> rightBarButtonItems(const platform::NavigationItem* item);
};
