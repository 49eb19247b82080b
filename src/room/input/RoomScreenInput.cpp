/*
 * Links a RoomChatInput to the room screen through ScreenHost, an adapter whose overrides call the
 * matching KAVChatRoomViewController operations. install makes the adapter and then the input,
 * which is given both the adapter and the screen. The adapter is a QObject child of the screen, so
 * it is destroyed with the screen. It keeps no state of its own apart from the screen pointer.
 */
#include "room/input/RoomScreenInput.h"

#include <QLineEdit>

#include "room/KAVChatRoomViewController.h"
#include "room/extras/RoomExtras.h"
#include "room/input/RoomChatInput.h"

namespace {

class ScreenHost : public QObject, public RoomInputHost {
 public:
  // The QObject parent ties the adapter's lifetime to the screen. s_ is set only here, so each
  // call assumes the screen is still alive.
  explicit ScreenHost(KAVChatRoomViewController* screen) : QObject(screen), s_(screen) {}
  QWidget* roomView() override { return s_; }
  QWidget* hornPane() override {
    // Returns null while the screen has no panes, so callers must cope with a missing horn pane.
    return s_->panes() ? static_cast<QWidget*>(s_->panes()->hornPane()) : nullptr;
  }
  QList<RoomChatTarget> listUser() const override { return s_->listUser(); }
  void setListUser(const QList<RoomChatTarget>& list) override { s_->setListUser(list); }
  RoomChatTarget currentUserInfo() const override { return s_->currentUserInfo(); }
  void setCurrentUserInfo(const RoomChatTarget& t) override { s_->setCurrentUserInfo(t); }
  void setWhisper(bool on) override { s_->setWhisper(on); }
  int currentTabIndex() const override { return s_->currentTabIndex(); }
  // Replays the screen's tab-button action with the tag, so opening a tab from the input takes the
  // same path as a click.
  void openTab(int tag) override { s_->didRoomClickTabButtonAction(tag); }
  // A desktop keyboard is always there: the input counts as raised while its field has focus.
  bool inputRaised() const override {
    return s_->inputMode() != RoomLayout::InputMode::Rest ||
           (s_->chatInput() && s_->chatInput()->facePanel()->iTextfieldChat()->hasFocus());
  }
  void lowerInput() override { s_->didTapPubViewOrPrivateToHidden(); }
  void setLockAlertAction(bool on) override { s_->setLockAlertAction(on); }
  int keyboardHeight() const override { return s_->keyboardHeight(); }
  void sendChatMsg(const QString& text) override { s_->sendChatMsg(text); }
  void toLogin() override { s_->toLogin(); }
  void appendHornLine(const QString& html) override { s_->appendHornLine(html); }
  void hideShakeFloatView() override {
    // Does nothing when the screen has no extras.
    if (s_->extras()) s_->extras()->hideShakeFloatView();
  }

 private:
  KAVChatRoomViewController* s_;
};

}  // namespace

namespace RoomScreenInput {

RoomChatInput* install(KAVChatRoomViewController* screen) {
  // The host is not deleted here because its parent is the screen; the returned input is built on
  // this host and the screen.
  auto* host = new ScreenHost(screen);
  return new RoomChatInput(host, screen);
}

}  // namespace RoomScreenInput
