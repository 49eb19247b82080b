#pragma once

#include "swf/Geometry.h"

// Buttons: the children a state shows, transitions with their actions, and tracking the button
// under the pointer.
namespace swf {

struct SObject;
class DisplayList;

enum ButtonState {
  kButtonIdle = 0,
  kButtonUp = 1,
  kButtonOver = 2,
  kButtonDown = 3,
  kButtonOutDown = 4
};

// Sets the state and queues the transition's actions (0..8, see the table in Button.cpp).
void ButtonTransition(SObject* obj, int transition);
// One pointer step: hit is the button under the pointer (or null). Returns 1 when a transition
// was made.
int ButtonTrack(DisplayList* d, SObject* hit, bool down);

}  // namespace swf
