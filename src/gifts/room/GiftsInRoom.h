#pragma once

// Puts the gifts subsystem into the live room: the gift panel of the room screen, the gift panel
// and store reload of the user card and seal panel, and the mount card of the user card.
// Idempotent; called once at start-up.
namespace GiftsInRoom {

void install();

}  // namespace GiftsInRoom
