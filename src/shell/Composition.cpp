#include "shell/Composition.h"

#include <QDebug>

#include "core/AppLinks.h"
#include "core/screens/PlaceholderScreen.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "shell/ShellScreens.h"

// ---- recharge ----

// ---- hall ----

// ---- gifts ----

// ---- profile ----
#include "profile/ProfileLinks.h"

// ---- family ----
#include "family/FamilyLinks.h"

// ---- ranking ----

// ---- fruit ----

namespace {

using AppLinks::Screen;

// Shows a screen of a subsystem that is not built yet: pushed where `from` has a navigation
// controller, presented otherwise.
void showPlaceholder(Screen* from, const QString& className, const QString& willBe) {
  qInfo().noquote() << "==> placeholder" << className;
  if (!from) return;
  auto* screen = new PlaceholderScreen(className, willBe);
  if (from->navigationController()) {
    from->navigationController()->pushViewController(screen, true);
  } else {
    from->presentViewController(screen, true);
  }
}

void installRecharge(AppLinks::Table& links) {
  if (!links.openRecharge) {
    links.openRecharge = [](Screen* from) {
      showPlaceholder(from, "KAVNewPayViewController", QString::fromUtf8("充值"));
    };
  }
  if (!links.makeFirstPayBanner) {
    links.makeFirstPayBanner = [](QWidget*, Screen*) -> QWidget* { return nullptr; };
  }
}

void installHall(AppLinks::Table& links) {
  if (!links.openWebPage) {
    links.openWebPage = [](Screen* from, const QString&, const QString& title) {
      showPlaceholder(from, "KAVWebViewController", title);
    };
  }
  if (!links.openMall) {
    links.openMall = [](Screen* from, int) {
      showPlaceholder(from, "KAVMallViewController", QString::fromUtf8("商城"));
    };
  }
  if (!links.openActivity) {
    links.openActivity = [](Screen* from, const QVariantMap&) {
      showPlaceholder(from, "ActivityCenterViewController", QString::fromUtf8("活动中心"));
    };
  }
  if (!links.requestAllTaskState) links.requestAllTaskState = [] {};
}

void installGifts(AppLinks::Table& links) {
  if (!links.checkAndDownloadGift) links.checkAndDownloadGift = [] {};
  if (!links.checkAndDownloadMount) links.checkAndDownloadMount = [] {};
}

void installProfile(AppLinks::Table& links) {
  ProfileLinks::install(links);
}

void installFamily(AppLinks::Table& links) {
  FamilyLinks::install(links);
}

void installRanking(AppLinks::Table& links) {
  if (!links.openFansRank) {
    links.openFansRank = [](Screen* from, const QString&) {
      showPlaceholder(from, "KAVFansRankViewController", QString::fromUtf8("粉丝排行"));
    };
  }
  if (!links.makeHonourPane) {
    links.makeHonourPane = [](QWidget*, Screen*) -> QWidget* { return nullptr; };
  }
}

void installFruit(AppLinks::Table& links) {
  if (!links.openFruit) {
    links.openFruit = [](Screen* from) {
      showPlaceholder(from, "KAVFruitViewController", QString::fromUtf8("水果机"));
    };
  }
}

}  // namespace

namespace Composition {

void install() {
  ShellScreens::registerDefaults();
  AppLinks::Table& links = AppLinks::table();
  installRecharge(links);
  installHall(links);
  installGifts(links);
  installProfile(links);
  installFamily(links);
  installRanking(links);
  installFruit(links);
}

}  // namespace Composition
