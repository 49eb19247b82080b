#pragma once

#include <QPointer>

#include "room/KAVChatPanes.h"
#include "room/SeedDispatcher.h"

// The room's three panes (public, private, horn) as the dispatcher's destination; what is not
// a pane's (kick, banners, seals, the unread badge) goes on to the room screen.
class RoomChatPanes : public SeedRoomHost {
 public:
  // The panes are made here and owned by whoever takes their widgets (the room screen);
  // without one they are deleted with this object.
  RoomChatPanes();
  ~RoomChatPanes() override;

  KAVPublicChatViewController* publicPane() const { return public_; }
  KAVPrivateChatViewController* privatePane() const { return private_; }
  KAVPrivateChatViewController* hornPane() const { return horn_; }
  void setScreen(SeedRoomHost* screen) { screen_ = screen; }

  void appendPublicLine(const QString& html) override;
  void appendPrivateLine(const QString& html) override;
  void appendHornLine(const QString& html) override;
  void appendSelfEnterLine(const QString& html) override;
  void appendRoomPrivateNotice(const QString& html) override;
  void unreadCountChanged(int count) override;
  void kickOut() override;
  void showHorn(const QString& content) override;
  void showSystemLottery(const QString& text) override;
  void showMountEntrance(const QString& name, const QString& bannerHtml,
                         const QString& carImagePath) override;
  void updateSeal(qint64 uid, int sealId) override;

 private:
  QPointer<KAVPublicChatViewController> public_;
  QPointer<KAVPrivateChatViewController> private_;
  QPointer<KAVPrivateChatViewController> horn_;
  SeedRoomHost* screen_ = nullptr;
};
