#pragma once

#include <QVariantMap>

#include "platform/DrawerController.h"

class LeftViewController;

// The root screen whenever a user record exists: the side drawer with the left menu as its left
// drawer and one of the menu's pages (at first the hall) as its centre. It also routes the
// pushes the user opened while the application was not active: "host" opens that host's room,
// "activity" a web page.
class ViewController : public platform::DrawerController {
  Q_OBJECT
 public:
  ViewController(platform::ViewController* center, platform::ViewController* leftDrawer,
                 QWidget* parent = nullptr);
  ~ViewController() override;

  // The drawer root as the launch and the first login build it: the menu's hall as centre, the
  // menu as left drawer, the device's maximum width and the parallax visual state.
  static ViewController* drawerWithLeftMenu(LeftViewController* left);

  void receivedRomoteNotification(const QVariantMap& payload);

 protected:
  void viewDidLoad() override;
};
