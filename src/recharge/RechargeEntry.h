#pragma once

class QWidget;
namespace platform {
class ViewController;
class NavigationController;
}  // namespace platform
namespace AppLinks {
struct Table;
}

// The one way into recharge, installed in the table of links at start-up.
namespace RechargeEntry {

// The first-recharge check from `from`: the offer (whose "立刻充值" goes on to the recharge
// screen), or the recharge screen at once.
void openRecharge(platform::ViewController* from);
// The recharge screen without the check, presented from `from` in a navigation controller of
// its own (nullptr when `from` is gone or already presents a screen).
platform::NavigationController* presentPayScreen(platform::ViewController* from);
// The first-recharge banner for `from`, made as a child of parent; nullptr once recharged.
QWidget* makeFirstPayBanner(QWidget* parent, platform::ViewController* from);

// The screen names recharge answers and the two links of the table.
void registerScreens();
void install(AppLinks::Table& links);

}  // namespace RechargeEntry
