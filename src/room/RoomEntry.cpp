#include "room/RoomEntry.h"

#include <QDebug>
#include <QPointer>

#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "room/ChatService.h"
#include "room/KAVChatRoomViewController.h"
#include "room/ChatroomInfo.h"

namespace {

// A number or a decimal text as an integer; 0 for anything else.
qint64 integer(const QVariant& v) { return Value::integer(v).value_or(0); }

// A string as itself, a number in decimal; empty otherwise.
QString text(const QVariant& v) { return Value::text(v); }

// The room opened last through the hand-off.
QPointer<platform::ViewController>& openRoom() {
  static QPointer<platform::ViewController> room;
  return room;
}

}  // namespace

namespace RoomEntry {

QVariant viewerHostFlag() { return GlobalData::sharedInstance()->getUserInfo().value("isEmcee"); }

bool isHostFlag(const QVariant& flag) { return integer(flag) == 1; }

void showRefusal(const QString& message) {
  UserMessages::current().showAlert(QString::fromUtf8(kRefusalTitle), message,
                                    {QString::fromUtf8("确定")});
}

void fillRoomState(const Target& target) {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  room->uid = integer(GlobalData::sharedInstance()->getUserInfo().value("uid"));
  // The room state keeps the id as text: a number in a reply arrives here as its digits.
  room->roomId = text(target.roomId);
  if (target.knowsHost) {
    room->hostId = quint64(integer(target.hostId));
    room->zLevel = quint64(integer(target.level));
    room->zNickName = text(target.nickName);
  }
}

platform::ViewController* pushRoomScreen(platform::ViewController* entry) {
  platform::NavigationController* nav = entry ? entry->navigationController() : nullptr;
  if (!nav) {
    qWarning().noquote() << "==> room entry without a navigation controller; no room opened";
    return nullptr;
  }
  // One room at a time: the room opened before leaves its stack first. Leaving, it clears the
  // shared room state, which already names the room to enter: that target is kept across.
  if (platform::ViewController* old = openRoom()) {
    if (platform::NavigationController* oldNav = old->navigationController()) {
      const QList<platform::ViewController*> stack = oldNav->viewControllers();
      const int at = stack.indexOf(old);
      if (at > 0) {
        ChatroomInfo* state = ChatroomInfo::sharedInstance();
        const qint64 uid = state->uid;
        const QString roomId = state->roomId;
        const quint64 hostId = state->hostId, level = state->zLevel;
        const QString nickName = state->zNickName;
        // Under other screens it hears of no pop: it is left first.
        if (auto* room = qobject_cast<KAVChatRoomViewController*>(old)) room->leaveRoom();
        oldNav->popToViewController(stack[at - 1], false);
        state->uid = uid;
        state->roomId = roomId;
        state->hostId = hostId;
        state->zLevel = level;
        state->zNickName = nickName;
      }
    }
  }
  platform::ViewController* screen = platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom");
  if (!screen) return nullptr;
  nav->pushViewController(screen, true);
  openRoom() = screen;
  ChatService::sharedInstance()->setChatRoomViewControler(screen);
  return screen;
}

platform::ViewController* presentRoomScreen(platform::ViewController* from) {
  if (!from) return nullptr;
  platform::ViewController* screen = platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom");
  if (!screen) return nullptr;
  auto* nav = new platform::NavigationController(screen);
  from->presentViewController(nav, true);
  if (!nav->presentingViewController()) {
    qWarning().noquote() << "==> room entry: the room screen could not be presented";
    delete nav;
    return nullptr;
  }
  openRoom() = screen;
  ChatService::sharedInstance()->setChatRoomViewControler(screen);
  return screen;
}

platform::ViewController* openRoomScreen() { return openRoom(); }

void handleEntryReply(int code, const QVariantMap& reply, QWidget* toastView,
                      const EntryReplyActions& actions) {
  switch (code) {
    case 200:
      if (actions.entered) actions.entered(reply);
      break;
    case 401:
      if (actions.sessionTimeOut) actions.sessionTimeOut();
      break;
    case 501:
    case 701:
      UserMessages::current().showToast(QString::fromUtf8("服务器异常"), toastView);
      break;
    case 10045:
      if (actions.kickOut) actions.kickOut();
      break;
    default:
      UserMessages::current().showToast(HixHelper::stringForKey(reply, "message"), toastView);
  }
}

}  // namespace RoomEntry
