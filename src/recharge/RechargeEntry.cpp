/*
 * Wires the recharge subsystem into the app's link table. install registers screen factories for
 * the three pay screens and stores three entry points in the table. openRecharge runs the
 * first-recharge check: when the check takes over, the offer decides what follows; otherwise the
 * check is deleted and the recharge screen opens at once. presentPayScreen builds the recharge
 * screen, preferring the registered factory, and presents it inside its own navigation controller.
 */
#include "recharge/RechargeEntry.h"

#include <QPointer>

#include "core/AppLinks.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "recharge/FirstPayView.h"
#include "recharge/KAVAppstorePayViewController.h"
#include "recharge/KAVFirstPayOrNot.h"
#include "recharge/KAVNewPayViewController.h"
#include "recharge/KAVPayViewController.h"

namespace {

// The check's delegate for a caller that is not a KAVFirstPayOrNotDelegate itself: accepting the
// offer presents the recharge screen from the caller, if it is still there.
class EntryCaller : public QObject, public KAVFirstPayOrNotDelegate {
 public:
  // from_ is a QPointer, so a caller destroyed while the offer is open leaves it null, and
  // presentPayScreen then returns nullptr without presenting.
  EntryCaller(platform::ViewController* from, QObject* parent) : QObject(parent), from_(from) {}
  void pushToPay() override { RechargeEntry::presentPayScreen(from_); }

 private:
  QPointer<platform::ViewController> from_;
};

template <typename T>
void nib(const char* name) {
  // A factory is registered only for an unregistered name, so calling registerScreens twice keeps
  // the first factory.
  if (!platform::ScreenFactory::hasNib(name))
    platform::ScreenFactory::registerNibScreen(name, [] { return new T(); });
}

}  // namespace

namespace RechargeEntry {

platform::NavigationController* presentPayScreen(platform::ViewController* from) {
  if (!from) return nullptr;
  platform::ViewController* pay = platform::ScreenFactory::screenFromNib("KAVNewPayViewController");
  // Direct construction covers a name with no factory, for example when registerScreens has not
  // run yet.
  if (!pay) pay = new KAVNewPayViewController();
  auto* nav = new platform::NavigationController(pay);
  from->presentViewController(nav, true);
  return nav;
}

void openRecharge(platform::ViewController* from) {
  auto* check = new KAVFirstPayOrNot();
  // The delegate is parented to the check, so deleting the check below also deletes the delegate.
  check->setDelegate(new EntryCaller(from, check));
  if (check->isFirstPayOrNot()) return;  // the offer owns the check now
  delete check;
  presentPayScreen(from);
}

QWidget* makeFirstPayBanner(QWidget* parent, platform::ViewController* from) {
  FirstPayView* banner = FirstPayView::instanceFirstPayView(parent);
  if (banner) banner->setDelegate(from);
  return banner;
}

void registerScreens() {
  nib<KAVNewPayViewController>("KAVNewPayViewController");
  nib<KAVAppstorePayViewController>("KAVAppstorePayViewController");
  nib<KAVPayViewController>("KAVPayViewController");
}

void install(AppLinks::Table& links) {
  registerScreens();
  links.openRecharge = &openRecharge;
  // The lambda wraps presentPayScreen and drops the navigation controller it returns.
  links.openPayScreen = [](platform::ViewController* from) { presentPayScreen(from); };
  links.makeFirstPayBanner = &makeFirstPayBanner;
}

}  // namespace RechargeEntry
