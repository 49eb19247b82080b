/*
 * Names the byte values the action interpreter switches on and the numbers it reads from its
 * stack. Each action record starts with an ActionCode byte, and because codes 0x80 and up declare
 * their length, the interpreter can step over records it does not handle. PushType says which
 * payload a Push record carries: a string, or a 4-byte float. PropertyIndex numbers the properties
 * that GetProperty and SetProperty take from the stack; the interpreter reads any other index as 0
 * and ignores it on writing.
 */
#pragma once

#include <cstdint>

// The action codes of DoAction and button action lists (SWF 4), and the property indexes of
// GetProperty/SetProperty. Codes from 0x80 up carry a 16-bit length and data.
namespace swf {

enum ActionCode : uint8_t {
  // A zero code ends the list being run.
  kActionEnd = 0x00,
  kActionNextFrame = 0x04,
  kActionPreviousFrame = 0x05,
  kActionPlay = 0x06,
  kActionStop = 0x07,
  kActionToggleQuality = 0x08,
  kActionAdd = 0x0A,
  kActionSubtract = 0x0B,
  kActionMultiply = 0x0C,
  kActionDivide = 0x0D,
  kActionEquals = 0x0E,
  kActionLess = 0x0F,
  kActionAnd = 0x10,
  kActionOr = 0x11,
  kActionNot = 0x12,
  kActionStringEquals = 0x13,
  kActionStringLength = 0x14,
  kActionStringExtract = 0x15,
  kActionPop = 0x17,
  kActionToInteger = 0x18,
  kActionGetVariable = 0x1C,
  kActionSetVariable = 0x1D,
  kActionSetTarget2 = 0x20,
  kActionStringAdd = 0x21,
  kActionGetProperty = 0x22,
  kActionSetProperty = 0x23,
  kActionCloneSprite = 0x24,
  kActionRemoveSprite = 0x25,
  kActionTrace = 0x26,
  kActionStartDrag = 0x27,
  kActionEndDrag = 0x28,
  kActionStringLess = 0x29,
  kActionRandomNumber = 0x30,
  kActionMBStringLength = 0x31,
  kActionCharToAscii = 0x32,
  kActionAsciiToChar = 0x33,
  kActionGetTime = 0x34,
  kActionMBStringExtract = 0x35,
  kActionMBCharToAscii = 0x36,
  kActionMBAsciiToChar = 0x37,
  kActionGotoFrame = 0x81,
  kActionGetUrl = 0x83,
  kActionWaitForFrame = 0x8A,
  kActionSetTarget = 0x8B,
  kActionGoToLabel = 0x8C,
  kActionWaitForFrame2 = 0x8D,
  // Followed by a PushType byte, then the value.
  kActionPush = 0x96,
  // Carries a signed 16-bit offset counted from the end of this record.
  kActionJump = 0x99,
  kActionGetUrl2 = 0x9A,
  // Branches by the same kind of offset when the popped number is not zero.
  kActionIf = 0x9D,
  kActionCall = 0x9E,
  kActionGotoFrame2 = 0x9F,
};

// Push's value types.
enum PushType : uint8_t { kPushString = 0, kPushFloat = 1 };

enum PropertyIndex : int {
  kPropertyX = 0,
  kPropertyY = 1,
  kPropertyXScale = 2,
  kPropertyYScale = 3,
  kPropertyCurrentFrame = 4,
  kPropertyTotalFrames = 5,
  kPropertyAlpha = 6,
  kPropertyVisible = 7,
  kPropertyWidth = 8,
  kPropertyHeight = 9,
  kPropertyRotation = 10,
  kPropertyTarget = 11,
  kPropertyFramesLoaded = 12,
  kPropertyName = 13,
  kPropertyDropTarget = 14,
  kPropertyUrl = 15,
  kPropertyHighQuality = 16,
  kPropertyFocusRect = 17,
  kPropertySoundBufferTime = 18,
};

}  // namespace swf
