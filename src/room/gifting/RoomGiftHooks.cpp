#include "room/gifting/RoomGiftHooks.h"

namespace RoomGiftHooks {

PanelFactory& giftPanelFactory() {
  static PanelFactory factory;
  return factory;
}

RoomGiftEffects*& effects() {
  static RoomGiftEffects* installed = nullptr;
  return installed;
}

RoomGiftBanners*& banners() {
  static RoomGiftBanners* installed = nullptr;
  return installed;
}

}  // namespace RoomGiftHooks
