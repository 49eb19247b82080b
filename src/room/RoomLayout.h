#pragma once

#include <QString>

// The room screen's panel machine and title text, as plain rules (the screen applies them).
namespace RoomLayout {

// What a tab shows (0 public chat, 1 private chat, 2 audience, 3 honours).
struct TabState {
  bool known = false;
  bool inputBarShown = false;
  bool floatsShown = false;
  int isShowShakeRedDot = 0;
  bool paneLeavesInputRoom = false;  // the pane is h - 44 high (the input bar below it)
  bool resetsSecondPages = false;    // isLoadSecondePages := 0
  bool reloadsAudience = false;
};
TabState tabState(int tag);

// The input bar's three positions: y of the bar and the tab content area's top and bottom
// offsets, for a screen application frame of width w and height h.
enum class InputMode { Rest, Keyboard, Emotions };
struct InputPlacement {
  double barY = 0;
  double contentTop = 0;
  double contentBottom = 0;
};
InputPlacement inputPlacement(InputMode mode, double w, double h, int keyboardHeight);

// Bytes of text in GB 18030 (ASCII one byte, Chinese characters two).
int gb18030Length(const QString& text);
// The host's name as the title bar shows it: whole within limit bytes, else the longest
// prefix within the limit followed by "...".
QString titleName(const QString& name, int limitBytes);
// 26 bytes on screens of scale 3 (the 736-point phones), 15 otherwise.
int titleLimitForScreenLongerSide(int longerSide);

}  // namespace RoomLayout
