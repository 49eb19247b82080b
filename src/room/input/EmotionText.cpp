#include "room/input/EmotionText.h"

#include "core/model/StringCommon.h"
#include "room/NewSeedUtil.h"

namespace EmotionText {

namespace {
const QChar kBacktick(0x60);
}

QStringList names(int length) {
  const NewSeedUtil* util = NewSeedUtil::sharedInstance();
  switch (length) {
    case 1:
      return util->singleEmotionNames();
    case 2:
      return util->doubleEmotionNames();
    case 3:
      return util->tripleEmotionNames();
    default:
      return {};
  }
}

QStringList pictures(int length) {
  // The table lists its pictures one, two, then three characters long, in table order.
  const NewSeedUtil* util = NewSeedUtil::sharedInstance();
  const QStringList all = util->emotionPictures();
  const qsizetype one = util->singleEmotionNames().size();
  const qsizetype two = util->doubleEmotionNames().size();
  switch (length) {
    case 1:
      return all.mid(0, one);
    case 2:
      return all.mid(one, two);
    case 3:
      return all.mid(one + two);
    default:
      return {};
  }
}

int findObject(const QString& text, const QStringList& array) { return int(array.indexOf(text)); }

QList<Piece> convertContent(const QString& senderName, const QString& text) {
  QList<Piece> pieces;
  pieces.append({senderName, {}});
  const QStringList parts = text.split(kBacktick);
  pieces.append({parts.first(), {}});
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    Piece piece;
    bool found = false;
    for (int length = 1; length <= 3 && !found; ++length) {
      // A part shorter than the length gives "", which names nothing.
      const QString head = StringCommon::safeSubStringToIndex(part, quint64(length));
      const int index = head.isEmpty() ? -1 : findObject(head, names(length));
      if (index < 0) continue;
      piece.customEmotion = {QString(kBacktick) + head, pictures(length).value(index)};
      piece.normalText = part.mid(length);
      found = true;
    }
    if (!found) piece.normalText = QString(kBacktick) + part;
    pieces.append(piece);
  }
  return pieces;
}

QList<QPair<QString, QString>> faceList() {
  QList<QPair<QString, QString>> list;
  for (int length = 1; length <= 3; ++length) {
    const QStringList n = names(length), p = pictures(length);
    for (qsizetype i = 0; i < n.size(); ++i) list.append({QString(kBacktick) + n[i], p.value(i)});
  }
  return list;
}

}  // namespace EmotionText
