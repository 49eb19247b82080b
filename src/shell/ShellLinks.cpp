#include "shell/ShellLinks.h"

#include <QDebug>
#include <QPointer>

#include "account/UserLoginTool.h"
#include "room/ChatroomInfo.h"
#include "platform/ViewController.h"

namespace {

struct State {
  ShellLinks::Handlers handlers;
  int uid = 0;
  QPointer<platform::ViewController> chatRoom;
  QPointer<platform::ViewController> msgDelegate;
  int weixinLogins = 0;
  QString weixinCode;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

namespace ShellLinks {

void setRoomUid(int uid) {
  state().uid = uid;
  if (state().handlers.setRoomUid)
    state().handlers.setRoomUid(uid);
  else
    ChatroomInfo::sharedInstance()->uid = uid;
}

int roomUid() { return state().uid; }

void setChatRoomViewController(platform::ViewController* screen) {
  state().chatRoom = screen;
  if (state().handlers.setChatRoomViewController)
    state().handlers.setChatRoomViewController(screen);
}

platform::ViewController* chatRoomViewController() { return state().chatRoom; }

void setMsgDelegate(platform::ViewController* screen) {
  state().msgDelegate = screen;
  if (state().handlers.setMsgDelegate) state().handlers.setMsgDelegate(screen);
}

platform::ViewController* msgDelegate() { return state().msgDelegate; }

void getWeixinLoginAccessTokenWithCode(const WeChatReply& reply) {
  ++state().weixinLogins;
  state().weixinCode = reply.code;
  if (state().handlers.weixinLogin)
    state().handlers.weixinLogin(reply);
  else
    UserLoginTool::sharedUserLoginTool()->getWeixinLoginAccessTokenWithCode(reply);
}

int weixinLoginCount() { return state().weixinLogins; }
QString lastWeixinCode() { return state().weixinCode; }

void install(const Handlers& handlers) { state().handlers = handlers; }

void reset() { state() = State(); }

}  // namespace ShellLinks
