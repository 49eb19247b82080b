#include "room/RoomLayout.h"

#include <QByteArray>
#include <QVariant>
#include <QWidget>
#include <iconv.h>

namespace RoomLayout {

TabState tabState(int tag) {
  TabState s;
  switch (tag) {
    case 0:
      return {true, true, true, 2, true, true, false};
    case 1:
      return {true, true, false, 1, true, true, false};
    case 2:
      return {true, false, false, 1, false, true, true};
    case 3:
      return {true, false, false, 1, false, false, false};
    default:
      return s;
  }
}

VideoPlacement videoPlacement(int w, int h) {
  w = qMax(0, w);
  const int natural = int(0.75 * w);
  const int spare = qMax(0, h - kVideoTop - kTabBarHeight - kMinContentHeight);
  const int height = qMin(natural, spare);
  const int pictureWidth = height == natural ? w : qMin(w, qRound(height * 4.0 / 3.0));
  return {QRect(0, 0, w, kVideoTop + height),
          QRect((w - pictureWidth) / 2, kVideoTop, pictureWidth, height)};
}

namespace {
const char kPictureFrame[] = "kavunoPictureFrame";
}  // namespace

void placeVideoViews(QWidget* area, QWidget* player, const VideoPlacement& video) {
  const QRect strip(0, video.picture.y(), video.area.width(), video.picture.height());
  if (area) {
    area->setProperty(kPictureFrame, video.picture);
    area->setGeometry(video.area);
  }
  if (player) {
    player->setProperty(kPictureFrame, video.picture.translated(-strip.topLeft()));
    player->setGeometry(strip);
  }
}

std::optional<QRect> pictureFrame(const QWidget* view) {
  const QVariant frame = view ? view->property(kPictureFrame) : QVariant();
  if (!frame.isValid()) return std::nullopt;
  return frame.toRect();
}

InputPlacement inputPlacement(InputMode mode, double videoHeight, double h, int keyboardHeight) {
  switch (mode) {
    case InputMode::Keyboard:
      return {h - 44 - keyboardHeight, -(videoHeight + 35), double(keyboardHeight)};
    case InputMode::Emotions:
      return {h - 140, -(videoHeight + 35), 96};
    case InputMode::Rest:
    default:
      return {h - 44, 0, 0};
  }
}

int gb18030Length(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == iconv_t(-1)) {
    // No converter: ASCII one byte, everything else two (four beyond the BMP).
    int n = 0;
    for (const QChar c : text) n += c.unicode() < 0x80 ? 1 : (c.isSurrogate() ? 2 : 2);
    return n;
  }
  QByteArray out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = size_t(utf8.size());
  char* o = out.data();
  size_t outLeft = size_t(out.size());
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  return int(size_t(out.size()) - outLeft);
}

QString titleName(const QString& name, int limitBytes) {
  if (gb18030Length(name) <= limitBytes) return name;
  for (qsizetype n = name.size(); n >= 1; --n) {
    const QString prefix = name.left(n);
    if (gb18030Length(prefix) <= limitBytes) return prefix + "...";
  }
  return QStringLiteral("...");
}

int titleLimitForScreenLongerSide(int longerSide) { return longerSide >= 736 ? 26 : 15; }

}  // namespace RoomLayout
