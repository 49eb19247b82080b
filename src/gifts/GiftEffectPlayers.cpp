#include "gifts/GiftEffectPlayers.h"

#include <QPointer>
#include <QWidget>

#include "gifts/GiftDownload.h"
#include "gifts/GiftEffectQueue.h"
#include "gifts/effects/EAGLView.h"
#include "gifts/effects/FrameSequenceFormation.h"
#include "gifts/effects/FormationTables.h"
#include "gifts/effects/GiftUIImageView.h"
#include "gifts/effects/MassGiftFormation.h"

namespace {

// The program's players: the SWF gift view and the GL formation view.
class ProgramPlayers : public GiftEffectPlayers {
 public:
  void playSwf(const QString& path, const QRect& frame, QWidget* parent) override {
    // Without a view to show it in (no video yet) the effect shows nothing and ends.
    if (!parent) {
      stopSwf();
      return;
    }
    // The layer is made once and kept; it goes with the view it was added to.
    if (!swf_) swf_ = new gifts::GiftUIImageView(frame, parent);
    if (parent && swf_->parentWidget() != parent) swf_->setParent(parent);
    swf_->setGeometry(frame);
    swf_->playGiftWithUrl(path);
    swf_->show();
    swf_->raise();
  }
  int swfStatus() const override { return swf_ ? swf_->getStatus() : 0; }
  void stopSwf() override {
    if (!swf_) return;
    swf_->stopGift();
    swf_->hide();
  }
  void playFormation(qint64 giftId, qint64 count, QWidget* parent,
                     std::function<void()> finished) override {
    const QString icon = QString("%1%2.png")
                             .arg(GiftDownload::getGiftPngPathIsCreateDirectory("png32", false))
                             .arg(giftId);
    // Drawn for the effect area's width, then put over it.
    const QRect area = GiftEffectQueue::effectAreaFrame(parent);
    formation_ = gifts::drawMassGiftEffect(
        icon, gifts::FormationTables::shared().getGiftConfigPathname(count), count, parent,
        area.width(), std::move(finished));
    followEffectArea(parent, area);
  }
  void followEffectArea(QWidget* view, const QRect& area) override {
    if (!view) return;
    if (swf_ && swf_->parentWidget() == view) swf_->setGeometry(area);
    if (formation_ && formation_->parentWidget() == view)
      formation_->setGeometry(gifts::massGiftEffectFrame(area));
    QWidget* sequence = gifts::FrameSequenceFormation::shared().giftImageView();
    if (sequence && sequence->parentWidget() == view)
      sequence->setGeometry(area.x(), area.y(), area.width(), area.width() * 3 / 4);
  }

 private:
  QPointer<gifts::GiftUIImageView> swf_;
  QPointer<gifts::EAGLView> formation_;
};

GiftEffectPlayers* installed = nullptr;

}  // namespace

GiftEffectPlayers& GiftEffectPlayers::current() {
  static ProgramPlayers own;
  return installed ? *installed : own;
}

void GiftEffectPlayers::install(GiftEffectPlayers* players) { installed = players; }
