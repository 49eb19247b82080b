#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// The two players the effect queue hands its larger effects to: the SWF layer for luxury gifts
// and the formation view for gifts of 50 pieces and more. The queue owns the order of effects;
// a player only shows one and reports its end.
class GiftEffectPlayers {
 public:
  virtual ~GiftEffectPlayers() = default;

  // Plays the SWF file at path in the SWF layer (made on first use with frame and kept),
  // shown over parent.
  virtual void playSwf(const QString& path, const QRect& frame, QWidget* parent) = 0;
  // 1 while the SWF layer plays, 0 once its animation has ended or failed.
  virtual int swfStatus() const = 0;
  // Ends the SWF animation at once and hides the layer.
  virtual void stopSwf() = 0;
  // Starts the formation of count pieces of the gift over parent; finished runs exactly once,
  // on the main thread, when the formation is over (at once when nothing can be drawn).
  virtual void playFormation(qint64 giftId, qint64 count, QWidget* parent,
                             std::function<void()> finished) = 0;
  // The effect area of view moved or changed size: what plays over it goes along.
  virtual void followEffectArea(QWidget* view, const QRect& area) {
    Q_UNUSED(view);
    Q_UNUSED(area);
  }

  // The players in force: the installed ones, else the program's own.
  static GiftEffectPlayers& current();
  // Installs players (not owned); nullptr returns to the program's own.
  static void install(GiftEffectPlayers* players);
};
