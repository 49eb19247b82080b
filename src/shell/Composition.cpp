#include "shell/Composition.h"

#include <QDebug>

#include "core/AppLinks.h"
#include "core/screens/PlaceholderScreen.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "shell/ShellScreens.h"

// ---- recharge ----

// ---- hall ----
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVMallViewController.h"
#include "hall/KAVWebViewController.h"
#include "hall/LiveHallViewController.h"

// ---- gifts ----

// ---- profile ----

// ---- family ----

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
  // Pushed where `from` has a navigation controller, presented in one otherwise.
  auto show = [](Screen* from, Screen* screen) {
    if (!from) {
      delete screen;
      return;
    }
    if (platform::NavigationController* nav = from->navigationController())
      nav->pushViewController(screen, true);
    else
      from->presentViewController(new platform::NavigationController(screen), true);
  };
  links.openWebPage = [show](Screen* from, const QString& url, const QString& title) {
    auto* web = new KAVWebViewController();
    web->setWebUrl(url);
    web->setWebTitle(title);
    show(from, web);
  };
  links.openMall = [show](Screen* from, int fromType) {
    auto* mall = new KAVMallViewController();
    mall->setFrom(fromType);
    show(from, mall);
  };
  // The room's activity buttons name their page; without one the centre opens.
  links.openActivity = [show](Screen* from, const QVariantMap& activity) {
    const QString url = activity.value("activityUrl").toString();
    if (url.isEmpty()) {
      show(from, new ActivityCenterViewController());
      return;
    }
    auto* web = new KAVWebViewController();
    web->setWebUrl(url);
    web->setWebTitle(activity.value("activityName").toString());
    show(from, web);
  };
  links.requestAllTaskState = [] {
    if (LiveHallViewController* hall = LiveHallViewController::liveHall())
      hall->requestAllTaskState();
  };
}

void installGifts(AppLinks::Table& links) {
  if (!links.checkAndDownloadGift) links.checkAndDownloadGift = [] {};
  if (!links.checkAndDownloadMount) links.checkAndDownloadMount = [] {};
}

void installProfile(AppLinks::Table& links) {
  if (!links.openProfile) {
    links.openProfile = [](Screen* from, qint64, bool isHost) {
      showPlaceholder(from, "KAVHostProfileViewController",
                      QString::fromUtf8(isHost ? "主播档案" : "个人档案"));
    };
  }
  if (!links.openOwnProfile) {
    links.openOwnProfile = [](Screen* from) {
      showPlaceholder(from, "KAVUserProfileViewController", QString::fromUtf8("我的档案"));
    };
  }
  if (!links.badgeDetailView) {
    links.badgeDetailView = [](int, std::function<void()>) -> QWidget* { return nullptr; };
  }
  if (!links.checkAndDownloadUserBadge) links.checkAndDownloadUserBadge = [] {};
}

void installFamily(AppLinks::Table& links) {
  if (!links.openFamilyHome) {
    links.openFamilyHome = [](Screen* from, qint64) {
      showPlaceholder(from, "KAVFamilyHomeViewController", QString::fromUtf8("家族"));
    };
  }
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
