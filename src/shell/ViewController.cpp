/*
 * Builds the side-drawer root screen and routes pushes the user opened while the application was
 * inactive. drawerWithLeftMenu puts the left menu's hall page in the centre and the menu in the
 * left drawer. viewDidLoad subscribes to the background-push notification, and the destructor
 * removes that observer. Each push goes to receivedRomoteNotification, which reads the user record
 * to decide whether a host push may open a room, forwards it to an already open room, or presents
 * a web page for an activity push.
 */
#include "shell/ViewController.h"

#include <QDebug>

#include "shell/AppDelegate.h"
#include "core/model/GlobalData.h"
#include "shell/LeftViewController.h"
#include "shell/RemoteNotificationWebViewController.h"
#include "core/model/RoomStateAccess.h"
#include "shell/Notifications.h"
#include "room/ChatroomInfo.h"
#include "room/RoomEntry.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenFactory.h"

ViewController::ViewController(platform::ViewController* center,
                               platform::ViewController* leftDrawer, QWidget* parent)
    : platform::DrawerController(center, leftDrawer, parent) {
  setObjectName("ViewController");
}

ViewController::~ViewController() {
  // Removes every observer registered under this, including the viewDidLoad lambda that captures
  // this.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

ViewController* ViewController::drawerWithLeftMenu(LeftViewController* left) {
  auto* drawer = new ViewController(left->navLiveHallVC(), left);
  drawer->setMaximumLeftDrawerWidth(AppDelegate::drawerWidthForCurrentDevice());
  drawer->setDrawerVisualStateHook(platform::DrawerController::parallaxVisualState(2.0));
  return drawer;
}

void ViewController::viewDidLoad() {
  platform::DrawerController::viewDidLoad();
  // Registered after the base viewDidLoad; the payload arrives as the notification's object and is
  // read as a map.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ShellNotifications::kRemoteNotificationFromBackground,
      [this](const platform::Notification& n) { receivedRomoteNotification(n.object.toMap()); });
}

void ViewController::receivedRomoteNotification(const QVariantMap& payload) {
  qInfo().noquote() << "22222------";
  // isEmcee stays a QVariant: it decides the host branch and is handed unchanged to the web page.
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant isEmcee = record.value("isEmcee");
  const QString type = payload.value("type").toString();
  if (type == "host") {
    // A user whose record has isEmcee equal to 1 gets an alert, and no room is opened or switched.
    if (Value::intValue(isEmcee) == 1) {
      UserMessages::current().showAlert(QString::fromUtf8("温馨提示"),
                                        QString::fromUtf8("您已经是主播不能观看他人直播"),
                                        {QString::fromUtf8("确定")});
      return;
    }
    // A valid room id means a room screen is already open, so the push is forwarded to it instead
    // of presenting a new one.
    if (RoomStateAccess::roomId().isValid()) {
      // A push that names no room would take the open one to nowhere: it stays as it is.
      if (!payload.contains("roomid")) {
        qWarning().noquote() << "==> host push without roomid: the open room stays";
        return;
      }
      // The open room (live or fruit) switches to the pushed room itself.
      auto& center = platform::NotificationCenter::defaultCenter();
      // Posted under both names, one for the chat room and one for the fruit room, with the
      // payload unchanged.
      center.post(ShellNotifications::kChatRoomRemoteNotification, payload);
      center.post(ShellNotifications::kFruitRoomRemoteNotificationThird, payload);
      return;
    }
    // Refused (the root already presents a screen): no room opened, so the room state must
    // not say one is, or every later push would go to a room that is not there.
    ChatroomInfo* state = ChatroomInfo::sharedInstance();
    // uid and roomId are saved before fillRoomState overwrites the shared state, so a refusal can
    // put them back.
    const qint64 oldUid = state->uid;
    const QString oldRoomId = state->roomId;
    RoomEntry::Target target;
    target.roomId = payload.value("roomid");
    RoomEntry::fillRoomState(target);
    // Only when presentRoomScreen returns false is the saved state restored.
    if (!RoomEntry::presentRoomScreen(this)) {
      state->uid = oldUid;
      state->roomId = oldRoomId;
    }
    return;
  }
  if (type == "activity") {
    // The page is wrapped in a navigation controller and presented animated; a push of any other
    // type is ignored.
    auto* web = new RemoteNotificationWebViewController();
    web->setWebUrl(payload.value("url").toString());
    web->setWebTitle(payload.value("title").toString());
    web->setIsEmcee(isEmcee);
    presentViewController(new platform::NavigationController(web), true);
  }
}
