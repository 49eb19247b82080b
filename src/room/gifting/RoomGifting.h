#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "room/gifting/RoomGiftHooks.h"

// The room screen's gift panel: built when the screen loads, slid up by the gift button, the
// user card and the private pane's store link, slid down by taps elsewhere. Main thread only.
class RoomGifting : public QObject {
  Q_OBJECT
 public:
  struct Host {
    RoomGiftPanelHost panel;
    // Lays the tap catcher over the room above the panel; its Esc is the open panel's.
    std::function<void()> layTapCatcher;
    // The panel went down: the catcher goes too unless something else it closes is open.
    std::function<void()> panelHidden;
  };
  // viewRoot receives the panel; the object is its child.
  RoomGifting(QWidget* viewRoot, Host host);
  ~RoomGifting() override;

  // The gifting object of a room view (nullptr when it has none).
  static RoomGifting* of(QWidget* viewRoot);

  void setGiftPanel();
  void showGiftPanel();
  void hideGiftPanel();
  bool giftPanelShown() const;
  void openStoreHourse();
  // Loads the store when the panel asks for it (after a login made in the room).
  void reloadGiftStoreIfAsked();
  void updateGiftStore();
  // The combo view in container, made on first use.
  QWidget* giftLongPressView(QWidget* container);
  // "NotificationLongPressChangeBeanAmount": the bean tip shows balance (none: ignored).
  void longPressChangeBeanAmount(int tabTop, const QVariant& balance);
  // The card's or a row's user becomes the panel's receiver.
  void insertGiftReceiver(const UserInfo& user);
  // The room closes: the panel empties and goes.
  void clear();
  // Keeps the panel at the bottom edge (shown) or just below it (hidden).
  void layoutPanel();

  RoomGiftPanel* giftPanel() const { return panel_.get(); }

 private:
  QPointer<QWidget> viewRoot_;
  Host host_;
  std::unique_ptr<RoomGiftPanel> panel_;
  QPointer<QWidget> comboView_;
};
