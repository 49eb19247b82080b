/*
 * Drives buttons: it shows the children that belong to a button's current state, turns pointer
 * steps into state transitions and queues the actions bound to them. MouseEvent finds the button
 * under the pointer and passes it to ButtonTrack, which picks a transition from the tracked state.
 * ButtonTransition applies that transition through SetButtonState, queues the matching actions on
 * the display list, and records the tracked button's identity there. ForEachRecord is the single
 * reader of a button's child records; it is used both to swap children and to find where
 * DefineButton's actions start.
 */
#include "swf/Button.h"

#include "swf/DisplayList.h"
#include "swf/Drawing.h"
#include "swf/SCharacter.h"
#include "swf/SPlayer.h"
#include "swf/ScriptThread.h"

namespace swf {

namespace {

// New state of each transition: idle->over, over->idle, over->down, click, drag off, drag back
// on, release off, menu press, menu drag off.
const int kTransitionState[9] = {kButtonOver, kButtonUp, kButtonDown, kButtonOver, kButtonOutDown,
                                 kButtonDown, kButtonUp, kButtonDown, kButtonUp};

// Maps a state to the record flag bit that shows a child in it. OutDown shares the over bit, and
// Idle or any unknown state maps to 0, so no child shows.
int StateMask(int state) {
  switch (state) {
    case kButtonUp:
      return 0x01;
    case kButtonOver:
    case kButtonOutDown:
      return 0x02;
    case kButtonDown:
      return 0x04;
    default:
      return 0;
  }
}

struct ButtonRecord {
  uint8_t flags;
  uint16_t id;
  uint16_t depth;
  MATRIX mat;
  ColorTransform cxform;
};

// Reads the button's records in order; fn returns false to stop. Returns the reader position
// after the records' end (DefineButton's actions follow there).
template <typename Fn>
int32_t ForEachRecord(SObject* obj, Fn fn) {
  SCharacter* ch = obj->character;
  ScriptPlayer* movie = ch->player;
  // Returns -1 without reading anything when there is no buffer or no data, so a caller must treat
  // a non-positive result as no position.
  if (!movie || !movie->buffer || !ch->data) return -1;
  SParser s;
  // The records end inside the tag: a list without its end mark is not read on into the file.
  s.Attach(movie->buffer, static_cast<int32_t>(ch->data - movie->buffer),
           DefinitionLimit(ch, movie->scriptLen));
  const bool two = ch->tagCode == stagDefineButton2;
  // DefineButton2 starts with a word holding the offset to its action conditions, which
  // ButtonTransition reads; here it is skipped.
  if (two) s.GetWord();
  SParser cx;
  // DefineButton records carry no colour transforms. A second parser reads them from buttonCxform
  // instead, one per record in order and without alpha.
  bool haveCx = !two && ch->buttonCxform;
  if (haveCx)
    cx.Attach(movie->buffer, static_cast<int32_t>(ch->buttonCxform - movie->buffer),
              movie->scriptLen);
  for (int guard = 0; guard < 4096; ++guard) {
    ButtonRecord r;
    r.flags = s.GetByte();
    // A zero flag byte ends the list, and it has already been consumed, so s.pos points just past
    // it.
    if (r.flags == 0) break;
    r.id = s.GetWord();
    r.depth = s.GetWord();
    s.GetMatrix(&r.mat);
    r.cxform.Clear();
    if (two)
      s.GetColorTransform(&r.cxform, true);
    else if (haveCx)
      cx.GetColorTransform(&r.cxform, false);
    if (!fn(r)) break;
  }
  return s.pos;
}

}  // namespace

// Does nothing for non-buttons or when the state is unchanged. Example: going from Up to Over
// removes children with bit 0x01 but not 0x02, places those with 0x02 but not 0x01, and leaves
// children with both bits untouched.
void SetButtonState(SObject* obj, int state) {
  if (!obj->character || obj->character->type != buttonChar || obj->state == state) return;
  DisplayList* d = obj->display;
  const int oldMask = StateMask(obj->state), newMask = StateMask(state);
  ForEachRecord(obj, [&](const ButtonRecord& r) {
    if ((r.flags & oldMask) && !(r.flags & newMask))
      d->RemoveObject(obj, static_cast<uint16_t>(r.depth + obj->depth));
    return true;
  });
  // Removal finishes as a full pass first. PlaceObject inserts beside an object at the same depth
  // rather than replacing it, so a depth freed by the old state must be empty before the new state
  // reuses it.
  ForEachRecord(obj, [&](const ButtonRecord& r) {
    if ((r.flags & newMask) && !(r.flags & oldMask)) {
      SCharacter* ch = FindCharacter(obj->character->player, r.id);
      if (ch) {
        PlaceInfo info;
        info.Clear();
        info.flags = splaceCharacter | splaceMatrix | splaceColorTransform;
        info.character = ch;
        // Child depths are offset by the button's own depth, and the sum is truncated to 16 bits.
        info.depth = static_cast<uint16_t>(r.depth + obj->depth);
        info.mat = r.mat;
        info.cxform = r.cxform;
        d->PlaceObject(obj, info);
      }
    }
    return true;
  });
  obj->state = static_cast<uint8_t>(state);
}
void ButtonTransition(SObject* obj, int transition) {
  DisplayList* d = obj->display;
  int state = transition >= 0 && transition <= 8 ? kTransitionState[transition] : obj->state;
  SetButtonState(obj, state);
  SCharacter* ch = obj->character;
  ScriptPlayer* movie = ch->player;
  if (movie && movie->buffer && ch->data) {
    if (ch->tagCode == stagDefineButton2) {
      SParser s;
      int32_t start = static_cast<int32_t>(ch->data - movie->buffer);
      s.Attach(movie->buffer, start, movie->scriptLen);
      uint16_t offset = s.GetWord();
      int32_t pos = offset ? start + offset : -1;
      // Each condition record is a size word, then a condition word with one bit per transition
      // index, then the actions. Size 0 marks the last record. Example: transition 2 (over to
      // down) queues the records whose condition has bit 0x04. At most 256 records are visited.
      for (int guard = 0; pos > 0 && pos + 4 <= movie->scriptLen && guard < 256; ++guard) {
        s.pos = pos;
        uint16_t size = s.GetWord();
        uint16_t cond = s.GetWord();
        if (cond & (1u << transition)) d->actionList.Push(movie->buffer + s.pos, obj->thread);
        if (size == 0) break;
        pos += size;
      }
    } else if (transition == 3) {
      int32_t after = ForEachRecord(obj, [](const ButtonRecord&) { return true; });
      if (after > 0 && after < DefinitionLimit(ch, movie->scriptLen))
        d->actionList.Push(movie->buffer + after, obj->thread);
    }
  }
  // Returning to Up ends tracking. Otherwise the button is remembered by parent, depth, character
  // and ratio, so that PlaceObject can hand its state to the object that replaces it when a frame
  // places it again.
  if (obj->state == kButtonUp) {
    d->button = nullptr;
    d->buttonState = 0;
    d->buttonParent = nullptr;
    d->buttonCharacter = nullptr;
  } else {
    d->button = obj;
    d->buttonState = obj->state;
    d->buttonParent = obj->parent;
    d->buttonCharacter = obj->character;
    d->buttonDepth = obj->depth;
    d->buttonRatio = obj->ratio;
  }
}

// With no tracked button, hovering while not pressed enters Over, and a press enters Down only on
// a menu button. Otherwise the tracked state decides: leaving Over goes to Up, releasing over Down
// clicks back to Over, and dragging off Down goes to OutDown (or to Up for a menu button).
int ButtonTrack(DisplayList* d, SObject* hit, bool down) {
  SObject* tracked = d->button;
  int state = tracked ? d->buttonState : kButtonUp;
  bool menu = false;
  int made = 0;
  if (!tracked) {
    if (hit && !down) {
      ButtonTransition(hit, 0);
      return 1;
    }
    if (hit && down && hit->character && hit->character->trackAsMenu) {
      ButtonTransition(hit, 7);
      return 1;
    }
    return 0;
  }
  menu = tracked->character && tracked->character->trackAsMenu;
  switch (state) {
    case kButtonOver:
      if (hit == tracked) {
        if (down) {
          ButtonTransition(tracked, 2);
          made = 1;
        }
      } else {
        ButtonTransition(tracked, 1);
        made = 1;
      }
      break;
    case kButtonDown:
      if (hit == tracked) {
        if (!down) {
          ButtonTransition(tracked, 3);
          made = 1;
        }
      } else {
        ButtonTransition(tracked, menu ? 8 : 4);
        made = 1;
      }
      break;
    case kButtonOutDown:
      if (hit == tracked) {
        ButtonTransition(tracked, 5);
        made = 1;
      } else if (!down) {
        ButtonTransition(tracked, 6);
        made = 1;
      }
      break;
    default:
      break;
  }
  // Leaving one button and entering another in the same event.
  if (made && !d->button && hit) ButtonTrack(d, hit, down);
  return made;
}

// Device coordinates are four times the pixel point when antialiasing, matching devViewRect. An
// empty view counts as outside, so no hit test is run.
int SPlayer::MouseEvent(SPOINT pt, int down, int update) {
  SPOINT dev = pt;
  if (display.antialias) {
    dev.x *= 4;
    dev.y *= 4;
  }
  bool inside = RectPointIn(display.devViewRect, dev) && !RectIsEmpty(display.devViewRect);
  SObject* hit = nullptr;
  if (inside) FindButtonUnder(&display.root, &hit, &display.camera, dev);
  // Only after a transition: the tab focus rectangle is erased, queued actions run, the screen is
  // redrawn if update is set, and the cursor is refreshed.
  if (ButtonTrack(&display, hit, down != 0)) {
    if (!RectIsEmpty(display.tabFocusRect)) {
      display.Invalidate(display.tabFocusRect);
      RectSetEmpty(&display.tabFocusRect);
    }
    DoActions();
    if (update) UpdateScreen();
    PlatformUpdateCursor();
  }
  // mousePt keeps the pixel point, and mouseState is -1 whenever the pointer is outside the view.
  if (inside) {
    mouseState = down ? 1 : 0;
    mousePt = pt;
  } else {
    mouseState = -1;
  }
  return inside ? 1 : 0;
}
}  // namespace swf
