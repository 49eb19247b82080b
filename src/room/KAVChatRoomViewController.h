#pragma once

#include "core/screens/PlaceholderScreen.h"

// 直播间: a placeholder until its subsystem is built.
class KAVChatRoomViewController : public PlaceholderScreenOf<KAVHttpViewController> {
 public:
  explicit KAVChatRoomViewController(QWidget* parent = nullptr);
};
