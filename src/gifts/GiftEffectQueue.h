#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/Html.h"
#include "platform/Scheduler.h"
#include "platform/WebView.h"

// The one gift effect queue of the process and its GIF player. The room appends the effects of
// received gifts ({"giftName", "giftNum", "fi", "giftId"}), ticks the queue every 0.1 s and
// starts small gifts directly; one queued effect plays at a time: GIF copies scattered over a
// transparent page, an SWF animation, or a formation (GiftEffectPlayers). Missing gift files
// are fetched first.
//
// The GIF layer is made once and kept for the run: it goes into each room's video view at the
// room's first tick and moves out when that view goes. It shows over the video only with its
// page loaded in a live renderer (before that the engine draws it opaque), and the copies' time
// on screen starts once its page shows drawn clear there (WebView::isSurfaceReady). The layer
// and the players' views follow the picture as the room is resized.
//
// Every effect ends, and each carries its own token: only the end of the queued effect that is
// playing releases the queue, never the end of a direct effect, of an effect cleared away or of
// one that was replaced. A missing file ends an effect at once, an SWF still playing after
// kSwfLimitMs is stopped, and a queued effect that has not ended after kQueuedEffectLimitMs
// releases the queue anyway. The queue holds at most kMaxPlayList entries; a gift with many
// pieces queues at most kMaxPiecesPerGift of them.
// Main thread only (appends take the lock, so they may come from another thread).
class GiftEffectQueue : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kGifLifeMs = 2000;
  static constexpr qint64 kSwfCheckMs = 1000;
  static constexpr qint64 kSwfLimitMs = 30000;
  static constexpr qint64 kQueuedEffectLimitMs = 40000;
  static constexpr int kMaxPlayList = 100;
  static constexpr int kMaxPiecesPerGift = 5;
  static constexpr int kCopySize = 42;

  static GiftEffectQueue* sharedInstance();
  // Tests: drop the instance (its layers and timers go with it).
  static void resetSharedInstance();
  ~GiftEffectQueue() override;

  // A copy of the queue, front first.
  QList<QVariantMap> getGiftPlayList() const;
  // Appends one entry at the back, under the queue's lock; refused (false) when the queue is
  // full.
  bool pushToGiftPlayList(const QVariantMap& entry);
  // Queues the pieces of a gift, each as entry with "giftNum" "1": min(pieces,
  // kMaxPiecesPerGift) entries. Answers how many were queued.
  int pushGiftPieces(const QVariantMap& entry, qint64 pieces);

  bool giftCanPlay() const { return giftCanPlay_; }
  void setGiftCanPlay(bool can) { giftCanPlay_ = can; }
  bool giftPlayFinish() const { return giftPlayFinish_; }
  void setGiftPlayFinish(bool finish) { giftPlayFinish_ = finish; }

  // The room's 0.1 s tick: starts the front entry over videoPlayerView when the queue may play
  // and nothing queued is playing.
  void handleGiftTimer(QWidget* videoPlayerView);
  // Starts one effect directly, beside the queue (the room's small gifts).
  void playGift(const std::optional<QString>& giftName, qint64 giftId, const QString& giftNumber,
                const QString& fi, QWidget* view);
  // Empties the queue and returns to idle; effects on screen end by themselves.
  void clearAll();

  // The gift is in the catalogue and its effect file is on the device.
  bool giftHaveDownload(qint64 giftId) const;
  // The effect file of a catalogue gift (SWF for luxury gifts, else GIF); empty when unknown.
  static QString effectFilePath(qint64 giftId);
  // How many GIF copies a gift of count pieces from sender fi shows.
  static qint64 getGiftShowNumber(qint64 count, const QString& fi, const QVariant& roomUid);
  // The size of the GIF and SWF layers on this device, and their frame.
  static QSize effectAreaSize();
  static QRect effectAreaFrame();
  // Where effects play in view: over the room's picture there (the device's area scaled to the
  // picture's width, at its top-left, no taller than the picture), else the device's frame.
  static QRect effectAreaFrame(const QWidget* view);
  // One GIF copy: an absolutely placed 42 x 42 picture of class tag.
  static platform::Html giftView(const QString& imagePath, const QString& tag, int top, int left);

  // The GIF layer (made on first use).
  platform::WebView* giftWebView();
  bool giftPageLoaded() const { return pageLoaded_; }
  // The GIF layer lies over a view's effect area (it may still be hidden by what covers it).
  bool giftLayerInPlace() const;
  // Token of the queued effect playing (0: none); tokens of effects started so far.
  quint64 playingToken() const { return queuedToken_; }
  quint64 lastToken() const { return nextToken_ - 1; }
  // The class name of the last GIF effect's copies.
  QString lastGifTag() const { return lastTag_; }

 signals:
  // An effect ended (token, and whether it was the queued one).
  void effectEnded(quint64 token, bool queued);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GiftEffectQueue();
  void initGiftWebView();
  // Puts the GIF layer into view, waiting outside until it may show.
  void adoptGiftLayer(QWidget* view);
  // Over the effect area, shown once its page has loaded; starts what waited once drawn.
  void placeGiftLayer();
  // Runs start once the layer is in place (or gone).
  void whenGiftLayerInPlace(std::function<void()> start);
  quint64 startEffect(const std::optional<QString>& giftName, qint64 giftId,
                      const QString& giftNumber, const QString& fi, QWidget* view, bool queued);
  void startStep(quint64 token, qint64 giftId, qint64 count, const QString& fi,
                 QPointer<QWidget> view);
  void displayGiftToScreen(quint64 token, const QString& path, qint64 showNum,
                           QPointer<QWidget> view);
  void stopGiftplay(quint64 token, const QString& tag, qint64 startedMs);
  void endEffect(quint64 token);

  mutable QMutex lock_;
  QList<QVariantMap> giftPlayList_;
  bool giftCanPlay_ = true;
  bool giftPlayFinish_ = true;
  quint64 nextToken_ = 1;
  quint64 queuedToken_ = 0;  // the queued effect playing
  qint64 queuedStartMs_ = 0;
  quint64 swfToken_ = 0;                     // the effect that owns the SWF layer
  QPointer<platform::WebView> giftWebView_;
  QPointer<QWidget> layerView_;  // the view the GIF layer lies in
  QMetaObject::Connection layerViewGone_;
  QList<std::function<void()>> waitingForLayer_;
  bool pageLoaded_ = false;
  QString lastTag_;
  qint64 lastTagMs_ = 0;
};
