/*
 * Fills the shared link table and the screen factory at start-up. install() first registers the
 * shell's default screens, then passes the table from AppLinks::table() to one installer per
 * subsystem in a fixed order: recharge, hall, gifts, profile, family, ranking, fruit, account.
 * Some installers hand the whole table to the subsystem's own install function. Others set lambdas
 * that build a screen and either push it on the caller's navigation stack or present it wrapped in
 * a new navigation controller. The gift, mount and login links, and the three account screen
 * registrations, are set only while still empty, so a handler placed earlier is kept.
 */
#include "shell/Composition.h"

#include <QDebug>

#include "core/AppLinks.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "shell/ShellScreens.h"

// ---- recharge ----
#include "recharge/RechargeEntry.h"

// ---- hall ----
#include "hall/ActivityCenterViewController.h"
#include "hall/KAVMallViewController.h"
#include "hall/KAVWebViewController.h"
#include "hall/LiveHallViewController.h"

// ---- gifts ----
#include "gifts/GiftDownload.h"
#include "gifts/MountDownload.h"
#include "gifts/room/GiftsInRoom.h"

// ---- profile ----
#include "profile/ProfileLinks.h"

// ---- family ----
#include "family/FamilyLinks.h"

// ---- ranking ----
#include "ranking/RankingLinks.h"

// ---- fruit ----
#include "fruit/KAVFruitViewController.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"

// ---- account ----
#include <QPointer>

#include "account/BindPhoneNumberController.h"
#include "account/KAVSettingViewController.h"
#include "account/LoginViewController.h"
#include "account/SetPasswordController.h"

namespace {

using AppLinks::Screen;

// This installer runs first, so any later installer that writes the same link replaces what
// recharge sets here.
void installRecharge(AppLinks::Table& links) { RechargeEntry::install(links); }

void installHall(AppLinks::Table& links) {
  // Pushed where `from` has a navigation controller, presented in one otherwise.
  auto show = [](Screen* from, Screen* screen) {
    // With no screen to show from, the new page would have no owner, so it is deleted here. Every
    // caller hands over a freshly allocated page and never touches it again.
    if (!from) {
      delete screen;
      return;
    }
    // A caller inside a navigation stack gets the page pushed on that stack. Otherwise a new
    // navigation controller wraps the page and is presented, so the page still has a bar to leave
    // by.
    if (platform::NavigationController* nav = from->navigationController())
      nav->pushViewController(screen, true);
    else
      from->presentViewController(new platform::NavigationController(screen), true);
  };
  // isEmcee is passed through untouched as a QVariant; the web screen decides how to read it.
  links.openWebPage = [show](Screen* from, const QString& url, const QString& title,
                             const QVariant& isEmcee) {
    auto* web = new KAVWebViewController();
    web->setWebUrl(url);
    web->setWebTitle(title);
    web->setIsEmcee(isEmcee);
    show(from, web);
  };
  links.openMall = [show](Screen* from, int fromType) {
    auto* mall = new KAVMallViewController();
    mall->setFrom(fromType);
    show(from, mall);
  };
  // The room's activity buttons name their page; without one the centre opens.
  links.openActivity = [show](Screen* from, const QVariantMap& activity) {
    // A missing or empty "activityUrl" opens the activity centre instead. For example,
    // {"activityName": "x"} opens ActivityCenterViewController and the name goes unused.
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
  // Does nothing while no live hall exists, so callers may fire it before the hall is built.
  links.requestAllTaskState = [] {
    if (LiveHallViewController* hall = LiveHallViewController::liveHall())
      hall->requestAllTaskState();
  };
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
  ProfileLinks::install(links);
}

void installFamily(AppLinks::Table& links) {
  FamilyLinks::install(links);
}

void installRanking(AppLinks::Table& links) { RankingLinks::install(links); }

void installFruit(AppLinks::Table& links) {
  // The fruit screens must be in the factory before openFruit asks it for "Fruit". Without them
  // the cast below gives null and the link opens nothing.
  KAVFruitViewController::registerScreens();
  // The fruit room: pushed over a live room (which pauses and re-enters its own room when the
  // fruit room pops), presented from anywhere else.
  links.openFruit = [](Screen* from) {
    // A missing caller, or a factory result that is not a KAVFruitViewController, opens nothing
    // and leaves the room untouched.
    if (!from) return;
    auto* fruit = qobject_cast<KAVFruitViewController*>(
        platform::ScreenFactory::instantiate("Fruit", "Fruit"));
    if (!fruit) return;
    auto* room = qobject_cast<KAVChatRoomViewController*>(from);
    // A chat room counts only when it sits in a navigation stack. A room shown without one falls
    // through to the modal path below.
    if (room && room->navigationController()) {
      // The room is marked as left for the fruit screen, detached from the chat service and its
      // video stopped. Only then does the fruit screen become the message receiver and get pushed.
      ChatroomInfo::sharedInstance()->isLauchFruitVC = true;
      if (ChatService* service = ChatService::existingInstance())
        service->setChatRoomViewControler(nullptr);
      room->stopVideo();
      ChatService::setMsgDelegate(fruit);
      fruit->setFromChatRoom(1);
      room->navigationController()->pushViewController(fruit, true);
      return;
    }
    // Outside a room, the fruit screen still becomes the message receiver before it is presented
    // in its own navigation controller.
    ChatService::setMsgDelegate(fruit);
    from->presentViewController(new platform::NavigationController(fruit), true);
  };
}

// Hands a login made from a screen back to it.
class LoginReturn : public QObject, public LoginSuccessDelegate {
 public:
  // Parented to the login screen, so it goes when that screen goes. An empty callback turns a
  // successful login into a no-op.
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
  // Each nib name is registered only when absent, so repeated install() calls keep the first
  // factory.
  if (!ScreenFactory::hasNib("KAVSettingViewController"))
    ScreenFactory::registerNibScreen("KAVSettingViewController",
                                     [] { return new KAVSettingViewController(); });
  if (!ScreenFactory::hasNib("BindPhoneNumberController"))
    ScreenFactory::registerNibScreen("BindPhoneNumberController",
                                     [] { return new BindPhoneNumberController(); });
  if (!ScreenFactory::hasNib("SetPasswordController"))
    ScreenFactory::registerNibScreen("SetPasswordController",
                                     [] { return new SetPasswordController(); });
  // An openLogin set by an earlier installer is kept as it is.
  if (!links.openLogin) {
    links.openLogin = [](Screen* from,
                         std::function<void(const QVariant&, const QVariant&)> onSuccess,
                         std::function<void()> onGone) {
      // The factory's login screen is preferred. When the factory gives nothing, or something that
      // is not a LoginViewController, a plain one is built.
      auto* login =
          dynamic_cast<LoginViewController*>(ScreenFactory::screenFromNib("LoginViewController"));
      if (!login) login = new LoginViewController();
      login->setIsChooseSVREnabled(false);
      // The hand-back lives as long as the login screen (a registration from it takes it on).
      login->setLoginSuccessDelegate(new LoginReturn(login, std::move(onSuccess)));
      auto* nav = new platform::NavigationController(login);
      // onGone runs when the navigation controller is destroyed. That covers a finished login, a
      // dismissed one, and the immediate delete below when nothing could be presented.
      if (onGone) QObject::connect(nav, &QObject::destroyed, [onGone] { onGone(); });
      if (from) from->presentViewController(nav, true);
      // Refused (the screen already presents one): nothing opened, nothing to wait for.
      if (!from || !nav->presentingViewController()) delete nav;
    };
  }
}

}  // namespace

namespace Composition {

// Default screens are registered before the installers. The fruit and account installers add
// factory screens that their own links instantiate later.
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
