/*
 * Routes the dispatcher's output: appended lines go to one of three chat panes made in the
 * constructor, and every other event goes to the room screen given through setScreen. Each
 * forwarder checks its target first, so a call made before setScreen, or after a pane was deleted,
 * does nothing.
 */
#include "room/RoomChatPanes.h"

RoomChatPanes::RoomChatPanes()
    : public_(new KAVPublicChatViewController),
      private_(new KAVPrivateChatViewController),
      horn_(new KAVPrivateChatViewController) {
  // The horn pane is a second private-chat controller; only its object name sets it apart.
  horn_->setObjectName("KAVHornChat");
}

// Only parentless panes are deleted here. A pane placed into another widget is left to that
// parent, and QPointer reads null for one already deleted.
RoomChatPanes::~RoomChatPanes() {
  for (QWidget* pane : {static_cast<QWidget*>(public_), static_cast<QWidget*>(private_),
                        static_cast<QWidget*>(horn_)})
    if (pane && !pane->parent()) delete pane;
}

void RoomChatPanes::appendPublicLine(const QString& html) {
  if (public_) public_->appendSeed(html);
}
void RoomChatPanes::appendPrivateLine(const QString& html) {
  if (private_) private_->appendSeed(html);
}
void RoomChatPanes::appendHornLine(const QString& html) {
  if (horn_) horn_->appendSeed(html);
}
void RoomChatPanes::appendSelfEnterLine(const QString& html) {
  if (public_) public_->appendSelfEnterSeed(html);
}
void RoomChatPanes::appendRoomPrivateNotice(const QString& html) {
  if (private_) private_->appendRoomPriNoticeSeed(html);
}
void RoomChatPanes::unreadCountChanged(int count) {
  if (screen_) screen_->unreadCountChanged(count);
}
void RoomChatPanes::kickOut() {
  if (screen_) screen_->kickOut();
}
void RoomChatPanes::showHorn(const QString& content) {
  if (screen_) screen_->showHorn(content);
}
void RoomChatPanes::showSystemLottery(const QString& text) {
  if (screen_) screen_->showSystemLottery(text);
}
void RoomChatPanes::showMountEntrance(const QString& name, const QString& bannerHtml,
                                      const QString& carImagePath) {
  if (screen_) screen_->showMountEntrance(name, bannerHtml, carImagePath);
}
void RoomChatPanes::updateSeal(qint64 uid, int sealId) {
  if (screen_) screen_->updateSeal(uid, sealId);
}
