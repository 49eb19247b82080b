#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Horn text with emotion codes (a backtick and an emotion's name) cut into pieces of plain text
// and pictures. The names and pictures are the room's one emotion table (NewSeedUtil), read by
// name length; nothing here keeps a copy of it.
namespace EmotionText {

// MyCustomEmotion: the code as written (backtick and name) and its picture's resource name.
struct CustomEmotion {
  QString name;
  QString icon;
};

// MyEmotion: one piece of a message; a piece without an emotion has an empty icon.
struct Piece {
  QString normalText;
  CustomEmotion customEmotion;
  bool operator==(const Piece& o) const {
    return normalText == o.normalText && customEmotion.name == o.customEmotion.name &&
           customEmotion.icon == o.customEmotion.icon;
  }
};

// The table's names and pictures of one name length (1, 2 or 3), index for index.
QStringList names(int length);
QStringList pictures(int length);

// The index of the first element equal to text, or -1.
int findObject(const QString& text, const QStringList& array);

// The sender's label, the text before the first backtick, then one piece per later part: its
// emotion (one per backtick, shortest name first) and the rest, or the part with its backtick
// kept when it starts with no name.
QList<Piece> convertContent(const QString& senderName, const QString& text);

// The emotion list of the picker: every table entry as {"name": backtick + name, "icon"}.
QList<QPair<QString, QString>> faceList();

}  // namespace EmotionText
