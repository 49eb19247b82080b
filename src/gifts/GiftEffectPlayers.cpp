#include "gifts/GiftEffectPlayers.h"

#include <QPointer>
#include <QWidget>

#include "gifts/GiftDownload.h"
#include "gifts/effects/FormationTables.h"
#include "gifts/effects/GiftUIImageView.h"
#include "gifts/effects/MassGiftFormation.h"
#include "platform/DeviceProfile.h"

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
    gifts::drawMassGiftEffect(icon, gifts::FormationTables::shared().getGiftConfigPathname(count),
                              count, parent, platform::DeviceProfile::current().screenSize.width(),
                              std::move(finished));
  }

 private:
  QPointer<gifts::GiftUIImageView> swf_;
};

GiftEffectPlayers* installed = nullptr;

}  // namespace

GiftEffectPlayers& GiftEffectPlayers::current() {
  static ProgramPlayers own;
  return installed ? *installed : own;
}

void GiftEffectPlayers::install(GiftEffectPlayers* players) { installed = players; }
