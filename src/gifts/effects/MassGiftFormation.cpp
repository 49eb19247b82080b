#include "gifts/effects/MassGiftFormation.h"

#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include "gifts/effects/EAGLView.h"
#include "gifts/effects/FrameSequenceFormation.h"

namespace gifts {

QRect massGiftEffectFrame(int screenWidth) {
  return QRect(0, 60, screenWidth, ((screenWidth * 3) / 4 * 10) / 12);
}

QRect massGiftEffectFrame(const QRect& effectArea) {
  return massGiftEffectFrame(effectArea.width()).translated(effectArea.x(), effectArea.y() - 20);
}

EAGLView* drawMassGiftEffect(const QString& iconPath, const QVariantList& table, qint64 giftNumber,
                             QWidget* parentView, int screenWidth, std::function<void()> finished) {
  auto end = [&finished] {
    if (finished) finished();
  };
  if (!parentView) {
    end();
    return nullptr;
  }
  QImage icon;
  if (QFileInfo::exists(iconPath)) icon.load(iconPath);
  if (icon.isNull()) {
    qWarning() << "==> formation: no icon at" << iconPath;
    end();
    return nullptr;
  }
  // Below 50 pieces (in the program, counts below 1) the older frame sequence plays; the effect
  // queue moves on as soon as it has started.
  if (giftNumber < 50) {
    FrameSequenceFormation::shared().DrawFrame(parentView, icon, giftNumber, screenWidth);
    end();
    return nullptr;
  }
  auto* view = new EAGLView(massGiftEffectFrame(screenWidth), parentView);
  if (!view->isValid()) {
    delete view;
    end();
    return nullptr;
  }
  view->setFinished(std::move(finished));
  view->loadTextureWithCordArray(icon, table);
  view->startAnimation();
  view->raise();
  view->show();
  return view;
}

}  // namespace gifts
