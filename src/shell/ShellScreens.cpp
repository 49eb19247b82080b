/*
 * Registers the shell's screens with the screen factory and wires the account code to the shell:
 * the drawer root a login ends in, the room state's login fields, and the opener for outside URLs.
 * The nib and storyboard helpers register a screen only when none exists under that name. Calling
 * registerDefaults again, or after a test has installed its own screen, therefore keeps the
 * earlier registration.
 */
#include "shell/ShellScreens.h"

#include "room/KAVChatRoomViewController.h"
#include "fruit/KAVFruitViewController.h"
#include "recharge/KAVNewPayViewController.h"
#include "account/KAVRegisterGuideViewController.h"
#include "shell/KAVShareViewController.h"
#include "profile/KAVUserProfileViewController.h"
#include "hall/KAVWebViewController.h"
#include "shell/LeftViewController.h"
#include "hall/LiveHallViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "account/AccountLinks.h"
#include "room/ChatroomInfo.h"
#include "platform/ScreenFactory.h"
#include "shell/AppDelegate.h"
#include "shell/ViewController.h"

namespace {

using platform::ScreenFactory;

template <typename T>
void nib(const char* name) {
  if (!ScreenFactory::hasNib(name)) ScreenFactory::registerNibScreen(name, [] { return new T(); });
}

template <typename T>
void storyboard(const char* board, const char* identifier) {
  if (!ScreenFactory::hasScreen(board, identifier))
    ScreenFactory::registerScreen(board, identifier, [] { return new T(); });
}

}  // namespace

namespace ShellScreens {

void registerDefaults() {
  nib<LeftViewController>("LeftViewController");
  nib<KAVShareViewController>("KAVShareViewController");
  nib<KAVRegisterGuideViewController>("KAVRegisterGuideViewController");
  nib<LoginViewController>("LoginViewController");
  nib<RegisterViewController>("RegisterViewController");
  nib<KAVNewPayViewController>("KAVNewPayViewController");
  nib<KAVUserProfileViewController>("KAVUserProfileViewController");
  nib<KAVWebViewController>("KAVWebViewController");
  storyboard<LiveHallViewController>("LiveHall", "LiveVC");
  storyboard<KAVFruitViewController>("Fruit", "Fruit");
  storyboard<KAVChatRoomViewController>("ChatRoom", "ChatRoom");

  // A login from the registration guide ends in the drawer root; outside apps (the WeChat
  // sign-in) come back through the application's URL handling.
  AccountLinks::setDrawerRootFactory([]() -> platform::ViewController* {
    // Prefers the factory's nib screen so a registered replacement is used. If that yields null or
    // another type, qobject_cast gives null and a plain LeftViewController is made instead.
    auto* left =
        qobject_cast<LeftViewController*>(ScreenFactory::screenFromNib("LeftViewController"));
    if (!left) left = new LeftViewController();
    // The menu is handed to the application delegate, when one exists, before the drawer is built
    // around it.
    if (AppDelegate::shared()) AppDelegate::shared()->setLeftVC(left);
    return ViewController::drawerWithLeftMenu(left);
  });
  // The account screens keep the room state's login fields current.
  AccountLinks::installRoomLogin(
      [] {
        const ChatroomInfo* room = ChatroomInfo::sharedInstance();
        // Copies four fields out of the shared room state; the setter below writes the same four
        // back, so the two lambdas must change together.
        AccountLinks::RoomLogin fields;
        fields.hasLogin = room->hasLogin;
        fields.amount = room->amount;
        fields.nickName = room->nickName;
        fields.uid = room->uid;
        return fields;
      },
      [](const AccountLinks::RoomLogin& fields) {
        ChatroomInfo* room = ChatroomInfo::sharedInstance();
        room->hasLogin = fields.hasLogin;
        room->amount = fields.amount;
        room->nickName = fields.nickName;
        room->uid = fields.uid;
      });
  OutsideServices::setApplicationURLOpener(
      [](const QUrl& url) { return AppDelegate::shared() && AppDelegate::shared()->openURL(url); });
}

}  // namespace ShellScreens
