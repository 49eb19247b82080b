#include "family/FamilyLinks.h"

#include <QDebug>

#include "family/FamilyDonateController.h"
#include "family/FamilyShopController.h"
#include "family/KAVFamilyDetailsViewController.h"
#include "family/KAVFamilyHomeViewController.h"
#include "family/KAVFamilyPopularityViewController.h"
#include "family/KAVSearchFamilyViewController.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"

namespace FamilyLinks {

void openFamilyHome(AppLinks::Screen* from, qint64 familyId) {
  if (!from) return;
  auto* home = qobject_cast<KAVFamilyHomeViewController*>(
      platform::ScreenFactory::screenFromNib("KAVFamilyHomeViewController"));
  if (!home) return;
  home->setEnter_Type(101);
  home->setFamilyId(familyId > 0 ? QVariant(familyId) : QVariant());
  if (platform::NavigationController* nav = from->navigationController()) {
    nav->pushViewController(home, true);
  } else {
    qWarning().noquote() << "==> family home without a navigation controller; presented";
    from->presentViewController(new platform::NavigationController(home), true);
  }
}

void install(AppLinks::Table& links) {
  platform::ScreenFactory::registerNibScreen("KAVFamilyHomeViewController",
                                             [] { return new KAVFamilyHomeViewController(); });
  platform::ScreenFactory::registerNibScreen("KAVFamilyDetailsViewController",
                                             [] { return new KAVFamilyDetailsViewController(); });
  platform::ScreenFactory::registerNibScreen("KAVFamilyPopularityViewController",
                                             [] { return new KAVFamilyPopularityViewController(); });
  platform::ScreenFactory::registerNibScreen("KAVSearchFamilyViewController",
                                             [] { return new KAVSearchFamilyViewController(); });
  platform::ScreenFactory::registerNibScreen("FamilyDonateController",
                                             [] { return new FamilyDonateController(); });
  platform::ScreenFactory::registerNibScreen("FamilyShopController",
                                             [] { return new FamilyShopController(); });
  links.openFamilyHome = &openFamilyHome;
}

}  // namespace FamilyLinks
