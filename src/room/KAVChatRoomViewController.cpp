#include "room/KAVChatRoomViewController.h"

KAVChatRoomViewController::KAVChatRoomViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("KAVChatRoomViewController",
                                                 QString::fromUtf8("直播间"), parent) {}
