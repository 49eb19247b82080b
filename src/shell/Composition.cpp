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
#include "gifts/GiftDownload.h"
#include "gifts/MountDownload.h"
#include "gifts/room/GiftsInRoom.h"

// ---- profile ----

// ---- family ----

// ---- ranking ----

// ---- fruit ----

// ---- account ----
#include <QPointer>

#include "account/BindPhoneNumberController.h"
#include "account/KAVSettingViewController.h"
#include "account/LoginViewController.h"
#include "account/SetPasswordController.h"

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
  // The room's gift panel, effect queue, banners and the card's gift and mount actions.
  GiftsInRoom::install();
  if (!links.checkAndDownloadGift)
    links.checkAndDownloadGift = [] { GiftDownload::sharedInstance()->loadGiftPlist(); };
  if (!links.checkAndDownloadMount)
    links.checkAndDownloadMount = [] { MountDownload::sharedInstance()->requestMountPlist(); };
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

// Hands a login made from a screen back to it.
class LoginReturn : public QObject, public LoginSuccessDelegate {
 public:
  LoginReturn(QObject* parent, std::function<void(const QVariant&, const QVariant&)> onSuccess)
      : QObject(parent), onSuccess_(std::move(onSuccess)) {}
  void onLoginSuccessWithUidWithAmount(const QVariant& uid, const QVariant& amount) override {
    if (onSuccess_) onSuccess_(uid, amount);
  }

 private:
  std::function<void(const QVariant&, const QVariant&)> onSuccess_;
};

void installAccount(AppLinks::Table& links) {
  using platform::ScreenFactory;
  if (!ScreenFactory::hasNib("KAVSettingViewController"))
    ScreenFactory::registerNibScreen("KAVSettingViewController",
                                     [] { return new KAVSettingViewController(); });
  if (!ScreenFactory::hasNib("BindPhoneNumberController"))
    ScreenFactory::registerNibScreen("BindPhoneNumberController",
                                     [] { return new BindPhoneNumberController(); });
  if (!ScreenFactory::hasNib("SetPasswordController"))
    ScreenFactory::registerNibScreen("SetPasswordController",
                                     [] { return new SetPasswordController(); });
  if (!links.openLogin) {
    links.openLogin = [](Screen* from,
                         std::function<void(const QVariant&, const QVariant&)> onSuccess,
                         std::function<void()> onGone) {
      auto* login =
          dynamic_cast<LoginViewController*>(ScreenFactory::screenFromNib("LoginViewController"));
      if (!login) login = new LoginViewController();
      login->setIsChooseSVREnabled(false);
      // The hand-back lives as long as the login screen (a registration from it takes it on).
      login->setLoginSuccessDelegate(new LoginReturn(login, std::move(onSuccess)));
      auto* nav = new platform::NavigationController(login);
      if (onGone) QObject::connect(nav, &QObject::destroyed, [onGone] { onGone(); });
      if (from) from->presentViewController(nav, true);
      // Refused (the screen already presents one): nothing opened, nothing to wait for.
      if (!from || !nav->presentingViewController()) delete nav;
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
  installAccount(links);
}

}  // namespace Composition
