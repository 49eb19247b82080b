#pragma once

#include <QRect>
#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace gifts {

class EAGLView;

// Where a formation shows for a screen of screenWidth points: x 0, y 60, the full width and a
// height of ((width * 3) / 4 * 10) / 12 (200 for 320, 234 for 375, 258 for 414).
QRect massGiftEffectFrame(int screenWidth);
// The same over an effect area (on the phone 0, 20 and the screen's width): 40 points below its
// top, across its width.
QRect massGiftEffectFrame(const QRect& effectArea);

// Starts the formation of a mass gift over parentView (the room's video view): the gift's
// 32-pixel icon (the file at iconPath) drawn in the figure of table (FormationTables) for
// giftNumber pieces. finished runs exactly once, on the main thread, when the effect is over:
// after the 49th frame, or at once when nothing can be drawn (no icon file or an unreadable one,
// no GL context). Below 50 pieces the frame sequence of FrameSequenceFormation plays instead
// and finished runs as soon as it has started. Returns the GL view while it plays, else null.
EAGLView* drawMassGiftEffect(const QString& iconPath, const QVariantList& table, qint64 giftNumber,
                             QWidget* parentView, int screenWidth, std::function<void()> finished);

}  // namespace gifts
