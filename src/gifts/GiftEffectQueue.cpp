#include "gifts/GiftEffectQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QWidget>
#include <memory>

#include "gifts/GiftDownload.h"
#include "gifts/GiftEffectPlayers.h"
#include "gifts/GiftRoomState.h"
#include "platform/DeviceProfile.h"
#include "platform/Escape.h"
#include "platform/ImageLoader.h"
#include "platform/Value.h"
#include "room/RoomLayout.h"

namespace {

GiftEffectQueue* shared = nullptr;

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

GiftEffectQueue* GiftEffectQueue::sharedInstance() {
  if (!shared) shared = new GiftEffectQueue();
  return shared;
}

void GiftEffectQueue::resetSharedInstance() {
  delete shared;
  shared = nullptr;
}

GiftEffectQueue::GiftEffectQueue() = default;

GiftEffectQueue::~GiftEffectQueue() {
  // Timers owned by the queue die with it: no effect reports an end afterwards.
  platform::Scheduler::current().cancelAll(this);
  waitingForLayer_.clear();
  delete giftWebView_.data();
}

QList<QVariantMap> GiftEffectQueue::getGiftPlayList() const {
  QMutexLocker locker(&lock_);
  return giftPlayList_;
}

bool GiftEffectQueue::pushToGiftPlayList(const QVariantMap& entry) {
  QMutexLocker locker(&lock_);
  if (giftPlayList_.size() >= kMaxPlayList) {
    qWarning().noquote() << "gift effect queue full; effect of gift" << entry.value("giftId")
                         << "dropped";
    return false;
  }
  giftPlayList_.append(entry);
  return true;
}

int GiftEffectQueue::pushGiftPieces(const QVariantMap& entry, qint64 pieces) {
  QVariantMap one = entry;
  one.insert("giftNum", QStringLiteral("1"));
  int queued = 0;
  for (qint64 i = 0; i < qMin<qint64>(pieces, kMaxPiecesPerGift); ++i)
    if (pushToGiftPlayList(one)) ++queued;
  return queued;
}

// ---- the tick ------------------------------------------------------------------------------

void GiftEffectQueue::handleGiftTimer(QWidget* videoPlayerView) {
  // The layer gets ready in the room before its first effect.
  if (videoPlayerView) adoptGiftLayer(videoPlayerView);
  const qint64 now = platform::Scheduler::current().nowMs();
  if (!giftPlayFinish_ && queuedToken_ != 0 && now - queuedStartMs_ >= kQueuedEffectLimitMs) {
    qWarning().noquote() << "gift effect" << queuedToken_ << "did not end; the queue moves on";
    queuedToken_ = 0;
    giftPlayFinish_ = true;
  }
  if (!giftCanPlay_ || !giftPlayFinish_) return;
  giftPlayFinish_ = false;
  std::optional<QVariantMap> entry;
  {
    QMutexLocker locker(&lock_);
    if (!giftPlayList_.isEmpty()) entry = giftPlayList_.takeFirst();
  }
  if (!entry) {
    giftPlayFinish_ = true;
    return;
  }
  const QVariant name = entry->value("giftName");
  startEffect(name.isNull() ? std::nullopt : std::optional<QString>(name.toString()),
              Value::longLongValue(entry->value("giftId")), entry->value("giftNum").toString(),
              entry->value("fi").toString(), videoPlayerView, true);
}

void GiftEffectQueue::playGift(const std::optional<QString>& giftName, qint64 giftId,
                               const QString& giftNumber, const QString& fi, QWidget* view) {
  startEffect(giftName, giftId, giftNumber, fi, view, false);
}

void GiftEffectQueue::clearAll() {
  giftCanPlay_ = true;
  giftPlayFinish_ = true;
  queuedToken_ = 0;
  {
    QMutexLocker locker(&lock_);
    giftPlayList_.clear();
  }
  // Effects on screen end by themselves; their ends no longer release anything.
}

// ---- starting an effect --------------------------------------------------------------------

quint64 GiftEffectQueue::startEffect(const std::optional<QString>& giftName, qint64 giftId,
                                     const QString& giftNumber, const QString& fi, QWidget* view,
                                     bool queued) {
  const quint64 token = nextToken_++;
  if (queued) {
    queuedToken_ = token;
    queuedStartMs_ = platform::Scheduler::current().nowMs();
  }
  if (!giftName) {
    qDebug().noquote() << "giftName is nil.";
    endEffect(token);
    return token;
  }
  const qint64 count = Value::longLongValue(giftNumber);
  QPointer<QWidget> parent(view);
  if (giftHaveDownload(giftId)) {
    startStep(token, giftId, count, fi, parent);
    return token;
  }
  const GiftInfoPtr gift = GiftDownload::sharedInstance()->giftWithId(static_cast<int>(giftId));
  if (!gift || giftId != gift->id) {
    startStep(token, giftId, count, fi, parent);  // finds no file and ends at once
    return token;
  }
  // The start runs with this effect's own values once the files are there.
  QPointer<GiftEffectQueue> self(this);
  GiftDownload::sharedInstance()->downloadGiftCompletion(
      *gift, [self, token, giftId, count, fi, parent] {
        platform::postToMain([self, token, giftId, count, fi, parent] {
          if (self) self->startStep(token, giftId, count, fi, parent);
        });
      });
  return token;
}

void GiftEffectQueue::startStep(quint64 token, qint64 giftId, qint64 count, const QString& fi,
                                QPointer<QWidget> view) {
  if (count >= 1 && count <= 49) {
    const qint64 showNum = getGiftShowNumber(count, fi, GiftRoomState::current().uid);
    const QString path = effectFilePath(giftId);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
      endEffect(token);
      return;
    }
    displayGiftToScreen(token, path, showNum, view);
    return;
  }
  QPointer<GiftEffectQueue> self(this);
  GiftEffectPlayers::current().playFormation(giftId, count, view, [self, token] {
    if (self) self->endEffect(token);
  });
}

void GiftEffectQueue::displayGiftToScreen(quint64 token, const QString& path, qint64 showNum,
                                          QPointer<QWidget> view) {
  const qint64 started = platform::Scheduler::current().nowMs();
  QString tag;
  if (path.contains("swf")) {
    swfToken_ = token;
    GiftEffectPlayers::current().playSwf(path, effectAreaFrame(view), view);
  } else {
    // The tag names this effect's copies; two effects never share one.
    const qint64 ms = qMax(QDateTime::currentMSecsSinceEpoch(), lastTagMs_ + 1);
    lastTagMs_ = ms;
    tag = QString::number(ms);
    lastTag_ = tag;
    const QSize area = effectAreaFrame(view).size();
    platform::WebView* page = giftWebView();
    auto* random = QRandomGenerator::global();
    for (qint64 i = 0; i < showNum; ++i) {
      const int left = static_cast<int>(random->generate() % quint32(area.width() - kCopySize));
      const int top = static_cast<int>(random->generate() % quint32(area.height() - kCopySize));
      page->evaluateScript("appendSeed('" +
                           platform::jsStringLiteral(giftView(path, tag, top, left).markup()) + "')");
    }
    if (view) adoptGiftLayer(view);
    if (view && !giftLayerInPlace()) {
      // The layer is not over the video yet (its page loads or its surface has not drawn): the
      // copies' time on screen starts once it is, or the first effect would spend it unseen.
      // A layer that goes ends the effect all the same.
      QPointer<GiftEffectQueue> self(this);
      whenGiftLayerInPlace([self, token, tag] {
        if (!self) return;
        const qint64 shown = platform::Scheduler::current().nowMs();
        platform::Scheduler::current().after(self, kGifLifeMs, [self, token, tag, shown] {
          if (self) self->stopGiftplay(token, tag, shown);
        });
      });
      return;
    }
  }
  platform::Scheduler::current().after(
      this, kGifLifeMs, [this, token, tag, started] { stopGiftplay(token, tag, started); });
}

void GiftEffectQueue::stopGiftplay(quint64 token, const QString& tag, qint64 startedMs) {
  if (!tag.isEmpty() && giftWebView_) giftWebView_->evaluateScript("clear('" + tag + "')");
  GiftEffectPlayers& players = GiftEffectPlayers::current();
  if (tag.isEmpty() && swfToken_ == token) {
    if (players.swfStatus() != 0) {
      if (platform::Scheduler::current().nowMs() - startedMs < kSwfLimitMs) {
        platform::Scheduler::current().after(this, kSwfCheckMs, [this, token, startedMs] {
          stopGiftplay(token, QString(), startedMs);
        });
        return;
      }
      qWarning().noquote() << "gift SWF still playing after" << kSwfLimitMs << "ms; stopped";
    }
    players.stopSwf();
    swfToken_ = 0;
  }
  qDebug().noquote() << "eeeeeee";
  endEffect(token);
}

void GiftEffectQueue::endEffect(quint64 token) {
  const bool queued = token != 0 && token == queuedToken_;
  if (queued) {
    queuedToken_ = 0;
    giftPlayFinish_ = true;
  }
  emit effectEnded(token, queued);
}

// ---- files, counts, layers -----------------------------------------------------------------

QString GiftEffectQueue::effectFilePath(qint64 giftId) {
  const GiftInfoPtr gift = GiftDownload::sharedInstance()->giftWithId(static_cast<int>(giftId));
  if (!gift || gift->id != giftId) return {};
  const bool swf = gift->luxueryType != 0;
  return QString("%1%2.%3")
      .arg(GiftDownload::getGiftPngPathIsCreateDirectory(swf ? "swf" : "gif", false))
      .arg(gift->id)
      .arg(swf ? "swf" : "gif");
}

bool GiftEffectQueue::giftHaveDownload(qint64 giftId) const {
  const QString path = effectFilePath(giftId);
  return !path.isEmpty() && QFileInfo::exists(path);
}

qint64 GiftEffectQueue::getGiftShowNumber(qint64 count, const QString& fi,
                                          const QVariant& roomUid) {
  return Value::longLongValue(fi) == Value::longLongValue(roomUid) ? count : 1;
}

QSize GiftEffectQueue::effectAreaSize() {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  if (device.isPhone() && device.longerSide() == 736) return {414, 310};
  if (device.isPhone() && device.longerSide() == 667) return {375, 280};
  return {320, 240};
}

QRect GiftEffectQueue::effectAreaFrame() {
  const int y = platform::DeviceProfile::current().systemVersionNumber() >= 7.0 ? 20 : 0;
  return QRect(QPoint(0, y), effectAreaSize());
}

QRect GiftEffectQueue::effectAreaFrame(const QWidget* view) {
  const std::optional<QRect> picture = RoomLayout::pictureFrame(view);
  if (!picture || picture->isEmpty()) return effectAreaFrame();
  const QSize device = effectAreaSize();
  const int height = qRound(double(picture->width()) * device.height() / device.width());
  return QRect(picture->topLeft(), QSize(picture->width(), qMin(height, picture->height())));
}

platform::Html GiftEffectQueue::giftView(const QString& imagePath, const QString& tag, int top,
                                        int left) {
  return platform::Html::build(
      R"(<img class="%1" src="%2 " style="z-index:%1; position:absolute; top:%3px; left:%4px; width:%5px; height:%5px;" />)",
      tag, imagePath, top, left, int(kCopySize));
}

platform::WebView* GiftEffectQueue::giftWebView() {
  if (!giftWebView_) initGiftWebView();
  return giftWebView_;
}

bool GiftEffectQueue::giftLayerInPlace() const {
  return giftWebView_ && layerView_ && giftWebView_->parentWidget() == layerView_ &&
         giftWebView_->isSurfaceReady() && giftWebView_->geometry() == effectAreaFrame(layerView_);
}

void GiftEffectQueue::adoptGiftLayer(QWidget* view) {
  platform::WebView* page = giftWebView();
  if (layerView_ == view && page->parentWidget() == view) return;
  disconnect(layerViewGone_);
  if (layerView_) layerView_->removeEventFilter(this);
  layerView_ = view;
  // Its size and picture are watched: the effects follow the picture.
  view->installEventFilter(this);
  page->setParent(view);
  page->setGeometry(effectAreaFrame(view));
  // The view goes with its room, before its children: the layer stays for the next room.
  layerViewGone_ = connect(view, &QObject::destroyed, this, [this] {
    layerView_ = nullptr;
    if (!giftWebView_) return;
    giftWebView_->hide();
    giftWebView_->setParent(nullptr);
  });
  placeGiftLayer();
}

void GiftEffectQueue::placeGiftLayer() {
  platform::WebView* page = giftWebView_;
  if (!page || !layerView_ || page->parentWidget() != layerView_) return;
  // Shown only with its page loaded in a live renderer: before that (and in a renderer started
  // again, until the page has its clear background back) the engine draws it opaque.
  if (!pageLoaded_) {
    page->hide();
    return;
  }
  const QRect frame = effectAreaFrame(layerView_);
  if (page->geometry() != frame) page->setGeometry(frame);
  if (page->isHidden()) page->show();
  page->raise();
  if (!page->isSurfaceReady()) return;
  const QList<std::function<void()>> waiting = std::exchange(waitingForLayer_, {});
  for (const auto& start : waiting) start();
}

bool GiftEffectQueue::eventFilter(QObject* watched, QEvent* event) {
  if (watched == layerView_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::DynamicPropertyChange)) {
    const QRect frame = effectAreaFrame(layerView_);
    if (giftWebView_ && giftWebView_->parentWidget() == layerView_ &&
        giftWebView_->geometry() != frame)
      giftWebView_->setGeometry(frame);
    GiftEffectPlayers::current().followEffectArea(layerView_, frame);
  }
  return QObject::eventFilter(watched, event);
}

void GiftEffectQueue::whenGiftLayerInPlace(std::function<void()> start) {
  waitingForLayer_.append(std::move(start));
}

void GiftEffectQueue::initGiftWebView() {
  pageLoaded_ = false;
  auto* page = new platform::WebView();
  giftWebView_ = page;
  // The layer outlives rooms (parentless between them) but not the application: left to the
  // application's own widget teardown, the engine could still be making it a surface then,
  // and that crashed the program as it ended.
  static bool droppedAtEnd = false;
  if (!std::exchange(droppedAtEnd, true)) {
    qAddPostRoutine([] {
      if (shared) delete shared->giftWebView_.data();
    });
  }
  page->setGeometry(effectAreaFrame());
  page->setAttribute(Qt::WA_TransparentForMouseEvents);
  page->setTransparentBackground(true);
  page->setScrollEnabled(false);
  const QString folder = platform::resourceDir() + "/gifts";
  const QUrl address = QUrl::fromLocalFile(folder + "/gift.html");
  // The page shows only our own fragments: nothing may navigate it away (it loads again only
  // after its renderer ended).
  page->setNavigationVeto(
      [address](const QUrl& url, platform::WebView::NavigationKind) { return url == address; });
  QPointer<GiftEffectQueue> self(this);
  page->setDidFinishLoad([self, page, folder] {
    if (!self) return;
    self->pageLoaded_ = true;
    page->evaluateScript(readText(folder + "/jquery.min.js"));
    self->placeGiftLayer();
  });
  // As a file, not as text: it then shares the renderer of the room's other pages.
  // Over the video only while drawn clear; a renderer that ends takes the page with it.
  connect(page, &platform::WebView::surfaceReadyChanged, this, [self] {
    if (self) self->placeGiftLayer();
  });
  page->setDidEndRenderer([self, page, address] {
    if (!self) return;
    self->pageLoaded_ = false;
    self->placeGiftLayer();
    page->loadURL(address);
  });
  // Effects waiting for a layer that goes start all the same (and end in their time).
  connect(page, &QObject::destroyed, this, [this] {
    const QList<std::function<void()>> waiting = std::exchange(waitingForLayer_, {});
    for (const auto& start : waiting) start();
  });
  page->loadURL(address);
}
