/*
 * Keeps one function-local static State for the whole process. The setters write it and the
 * getters read it back, and reset replaces it with a default-constructed State.
 */
#include "shell/ShellLinks.h"

#include <QPointer>

#include "account/UserLoginTool.h"
#include "platform/ViewController.h"
#include "room/ChatService.h"

namespace {

struct State {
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

void setMsgDelegate(platform::ViewController* screen) {
  state().msgDelegate = screen;
  // dynamic_cast gives nullptr for a screen that is not a MsgRecvDelegate. The message service
  // then has no receiver, while msgDelegate() still returns the screen.
  ChatService::setMsgDelegate(dynamic_cast<MsgRecvDelegate*>(screen));
}

platform::ViewController* msgDelegate() { return state().msgDelegate; }

void getWeixinLoginAccessTokenWithCode(const WeChatReply& reply) {
  // The count and code are recorded before the call is forwarded to the login tool.
  ++state().weixinLogins;
  state().weixinCode = reply.code;
  UserLoginTool::sharedUserLoginTool()->getWeixinLoginAccessTokenWithCode(reply);
}

int weixinLoginCount() { return state().weixinLogins; }
QString lastWeixinCode() { return state().weixinCode; }

void reset() { state() = State(); }

}  // namespace ShellLinks
