#pragma once

class KAVChatRoomViewController;
class RoomChatInput;

namespace RoomScreenInput {

// Gives the room screen its chat input: the input bar, the horn composer, the horn banner and
// the fly-screen layer, answering the input through the screen's own operations. The input and
// its link to the screen belong to the screen.
RoomChatInput* install(KAVChatRoomViewController* screen);

}  // namespace RoomScreenInput
