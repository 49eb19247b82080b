/*
 * Each room gift-timer tick passes that room's video view to the shared gift effect queue.
 */
#include "gifts/GiftRoomHooks.h"

#include "gifts/GiftEffectQueue.h"
#include "room/KAVChatRoomViewController.h"

void installGiftRoomHooks() {
  KAVChatRoomViewController::giftTimerHook() = [](KAVChatRoomViewController* room) {
    GiftEffectQueue::sharedInstance()->handleGiftTimer(room->videoPlayerView());
  };
}
