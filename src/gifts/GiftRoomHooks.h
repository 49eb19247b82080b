#pragma once

// Connects the room screen to the gift effect queue: the room's 0.1 s gift tick runs the
// queue over the room's video view. Called once at start-up.
void installGiftRoomHooks();
