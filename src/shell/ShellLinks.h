#pragma once

#include <QString>

#include "core/services/OutsideServices.h"

namespace platform {
class ViewController;
}

// What the application shell hands to the live room's message service and to the account's
// WeChat login tool, remembered for the tests that read it.
namespace ShellLinks {

// The message service's message receiver (`ChatService` setMsgDelegate:): the fruit screen when
// it receives room messages; any other screen receives none.
void setMsgDelegate(platform::ViewController* screen);
platform::ViewController* msgDelegate();
// The WeChat login tool (`UserLoginTool` getWeixinLoginAccessTokenWithCode:).
void getWeixinLoginAccessTokenWithCode(const WeChatReply& reply);
int weixinLoginCount();
QString lastWeixinCode();

// Forgets what was remembered (tests).
void reset();

}  // namespace ShellLinks
