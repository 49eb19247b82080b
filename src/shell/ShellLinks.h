#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "core/services/OutsideServices.h"

namespace platform {
class ViewController;
}

// What the application shell asks of subsystems that come later: the live room's state and
// message service, and the account subsystem's WeChat login tool. Each subsystem installs its
// answer when it exists; until then the calls are logged and remembered here (tests read them).
namespace ShellLinks {

// The room state's uid (`ChatroomInfo` setUid:). Its room id is RoomStateAccess's.
void setRoomUid(int uid);
int roomUid();
// The message service's room screen (`ChatService` setChatRoomViewControler:).
void setChatRoomViewController(platform::ViewController* screen);
platform::ViewController* chatRoomViewController();
// The message service's message receiver (`ChatService` setMsgDelegate:).
void setMsgDelegate(platform::ViewController* screen);
platform::ViewController* msgDelegate();
// The WeChat login tool (`UserLoginTool` getWeixinLoginAccessTokenWithCode:).
void getWeixinLoginAccessTokenWithCode(const WeChatReply& reply);
int weixinLoginCount();
QString lastWeixinCode();

struct Handlers {
  std::function<void(int)> setRoomUid;
  std::function<void(platform::ViewController*)> setChatRoomViewController;
  std::function<void(platform::ViewController*)> setMsgDelegate;
  std::function<void(const WeChatReply&)> weixinLogin;
};
void install(const Handlers& handlers);
// Forgets installed handlers and what was remembered (tests).
void reset();

}  // namespace ShellLinks
