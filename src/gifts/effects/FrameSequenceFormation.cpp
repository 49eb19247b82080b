#include "gifts/effects/FrameSequenceFormation.h"

#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QWidget>
#include <QXmlStreamReader>

#include "platform/Value.h"

namespace gifts {

// ---- FrameSequenceView ---------------------------------------------------------------------

FrameSequenceView::FrameSequenceView(QWidget* parent) : platform::ImageView(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setContentMode(ContentMode::AspectFit);
}

FrameSequenceView::~FrameSequenceView() { stopAnimating(); }

void FrameSequenceView::startAnimating() {
  stopAnimating();
  if (images_.isEmpty()) return;
  showFrame(0);
  const qint64 stepMs = qMax<qint64>(1, qint64(durationSeconds_ * 1000) / images_.size());
  tick_ = platform::Scheduler::current().repeat(this, stepMs, [this] {
    if (current_ + 1 < images_.size()) {
      showFrame(current_ + 1);
      return;
    }
    // Played once: the view shows nothing again.
    stopAnimating();
  });
}

void FrameSequenceView::stopAnimating() {
  if (tick_) platform::Scheduler::current().cancel(tick_);
  tick_ = 0;
  current_ = -1;
  setImage(QImage());
}

void FrameSequenceView::showFrame(int index) {
  current_ = index;
  setImage(images_.value(index));
}

// ---- FrameSequenceFormation ----------------------------------------------------------------

namespace {

int intOf(const QVariant& v) { return Value::intValue(v); }

}  // namespace

FrameSequenceFormation& FrameSequenceFormation::shared() {
  static FrameSequenceFormation formation;
  return formation;
}

bool FrameSequenceFormation::paserGiftConfig(const QString& path) {
  frameCounter = 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug().noquote() << file.errorString();
    return false;
  }
  QXmlStreamReader xml(&file);
  auto documentLine = [this] {
    qDebug().noquote() << QStringLiteral(
                              "parserDidEndDocument decide whether parser function blocked "
                              "[_massGitfEffectArray %1]")
                              .arg(massGitfEffectArray.size());
  };
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartDocument:
        documentLine();
        break;
      case QXmlStreamReader::StartElement: {
        qDebug().noquote() << "parsor begin";
        if (xml.name() == QLatin1String("gift_shape")) {
          giftMax_x = giftMax_y = -99999;
          giftMin_x = giftMin_y = 99999;
        } else if (xml.name() == QLatin1String("point")) {
          QVariantMap point;
          for (const QXmlStreamAttribute& a : xml.attributes())
            point.insert(a.name().toString(), a.value().toString());
          const int x = intOf(point.value("x")), y = intOf(point.value("y"));
          giftMax_x = qMax(giftMax_x, x);
          giftMin_x = qMin(giftMin_x, x);
          giftMax_y = qMax(giftMax_y, y);
          giftMin_y = qMin(giftMin_y, y);
          massGitfEffectArray.append(point);
        }
        break;
      }
      case QXmlStreamReader::Characters:
        if (!xml.isWhitespace()) qDebug().noquote() << "parsor begin";
        break;
      case QXmlStreamReader::EndElement:
        qDebug().noquote() << "parsor end";
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) {
    qDebug().noquote() << xml.errorString();
    return false;
  }
  // A figure without points has no extent.
  if (massGitfEffectArray.isEmpty()) {
    giftImageWidth = giftImageHeight = 0;
  } else {
    giftImageWidth = giftMax_x - giftMin_x;
    giftImageHeight = giftMax_y - giftMin_y;
    for (QVariant& p : massGitfEffectArray) {
      const QVariantMap point = p.toMap();
      p = QVariantMap{{"x", intOf(point.value("x")) - giftMin_x},
                      {"y", giftMax_y - intOf(point.value("y"))}};
    }
  }
  documentLine();
  return true;
}

void FrameSequenceFormation::initOringnalMatrix() {
  originMatrix.clear();
  auto* random = QRandomGenerator::global();
  for (qsizetype i = 0; i < massGitfEffectArray.size(); ++i) {
    // A figure of one row or column has no room to start in: it starts on its edge.
    const quint32 x = giftImageWidth > 0 ? random->generate() % quint32(giftImageWidth) : 0;
    const quint32 y = giftImageHeight > 0 ? random->generate() % quint32(giftImageHeight) : 0;
    originMatrix.append(QVariantMap{{"x", QString::number(x)}, {"y", QString::number(y)}});
  }
}

void FrameSequenceFormation::initAnimationSteps() {
  animationStep.clear();
  for (qsizetype i = 0; i < massGitfEffectArray.size(); ++i) {
    const QVariantMap point = massGitfEffectArray[i].toMap();
    const QVariantMap origin = originMatrix.value(i).toMap();
    const int dx = (intOf(point.value("x")) - intOf(origin.value("x"))) / 10;
    const int dy = (intOf(point.value("y")) - intOf(origin.value("y"))) / 10;
    animationStep.append(
        QVariantMap{{"x_step", QString::number(dx)}, {"y_step", QString::number(dy)}});
  }
}

void FrameSequenceFormation::DrawFrame(QWidget* parentView, const QImage& icon, qint64 giftNumber,
                                       int screenWidth) {
  animationFrames_.clear();
  if (giftImageView_) giftImageView_->setParent(nullptr);
  if (!giftImageView_) {
    giftImageView_ = new FrameSequenceView();
    giftImageView_->setGeometry(0, 20, screenWidth, screenWidth * 3 / 4);
  }
  // The canvas holds the figure and one icon beyond it on each axis. It is made afresh for
  // every formation (a kept canvas would grow by an icon each time).
  const QSize canvasSize(qMax(1, giftImageWidth + icon.width()),
                         qMax(1, giftImageHeight + icon.height()));
  QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame > kMovingFrames) {
      animationFrames_.append(animationFrames_.last());
      continue;
    }
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (qsizetype j = 0; j < massGitfEffectArray.size(); ++j) {
      QPoint at;
      if (frame < kMovingFrames) {
        QVariantMap origin = originMatrix.value(j).toMap();
        const QVariantMap step = animationStep.value(j).toMap();
        at = QPoint(intOf(origin.value("x")) + intOf(step.value("x_step")),
                    intOf(origin.value("y")) + intOf(step.value("y_step")));
        origin["x"] = QString::number(at.x());
        origin["y"] = QString::number(at.y());
        if (j < originMatrix.size()) originMatrix[j] = origin;
      } else {
        const QVariantMap point = massGitfEffectArray[j].toMap();
        at = QPoint(intOf(point.value("x")), intOf(point.value("y")));
      }
      painter.drawImage(at, icon);
    }
    painter.end();
    animationFrames_.append(canvas.copy());
  }
  FrameSequenceView* view = giftImageView_;
  view->setAnimationImages(animationFrames_);
  view->setAnimationDuration(giftNumber >= 50 ? 2.0 : 1.0);
  view->setParent(parentView);
  view->startAnimating();
  view->show();
  view->raise();
  massGitfEffectArray.clear();
  animationStep.clear();
  originMatrix.clear();
}

}  // namespace gifts
