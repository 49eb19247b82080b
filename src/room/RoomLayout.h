#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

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

// The room's status strip lies over the top of the video area; the picture starts below it.
inline constexpr int kVideoTop = 20;
// The strip under the video: the tab bar, then the tab content (the chat pane with the input
// bar at its foot).
inline constexpr int kTabBarHeight = 36;
inline constexpr int kInputBarHeight = 44;
// The tab content never gets less than this while the window is tall enough for it: a chat
// pane of some seven lines over the input bar. The video gives up height (and is letterboxed)
// before the chat does.
inline constexpr int kMinContentHeight = 260;

// The video's place in a room of width w and height h: area is the strip across the top, the
// status strip included (black where the picture does not reach); picture the 4:3 rectangle
// below the status strip, centred, that the stream is fitted into and the video's buttons sit
// on. The picture takes the whole width while that leaves the content its minimum, else it is
// as high as the room leaves it and letterboxed.
struct VideoPlacement {
  QRect area;
  QRect picture;
};
VideoPlacement videoPlacement(int w, int h);

// Lays the room's video views out for video: area over the video strip, player (if any) over
// the picture's rows across the whole width. Each learns where the picture lies in it first, so
// that what plays over the picture follows it as the views resize.
void placeVideoViews(QWidget* area, QWidget* player, const VideoPlacement& video);
// The picture's place in one of the room's video views, in that view's coordinates (none for a
// view the room has not placed).
std::optional<QRect> pictureFrame(const QWidget* view);

// The input bar's three positions: y of the bar and the tab content area's top and bottom
// offsets, for a video videoHeight high in a screen application frame of height h (with the
// keyboard or the emotions up, the content covers the video).
enum class InputMode { Rest, Keyboard, Emotions };
struct InputPlacement {
  double barY = 0;
  double contentTop = 0;
  double contentBottom = 0;
};
InputPlacement inputPlacement(InputMode mode, double videoHeight, double h, int keyboardHeight);

// Bytes of text in GB 18030 (ASCII one byte, Chinese characters two).
int gb18030Length(const QString& text);
// The host's name as the title bar shows it: whole within limit bytes, else the longest
// prefix within the limit followed by "...".
QString titleName(const QString& name, int limitBytes);
// 26 bytes on screens of scale 3 (the 736-point phones), 15 otherwise.
int titleLimitForScreenLongerSide(int longerSide);

}  // namespace RoomLayout
