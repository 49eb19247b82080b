#include "gifts/GiftHorizontalView.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "platform/Escape.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Scheduler.h"

namespace {

const char* kTextSize =
    "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '35%'";

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QLabel* makeLabel(QWidget* parent, const QColor& colour, int pixelSize, bool bold = false) {
  auto* label = new platform::Label(parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
  return label;
}

}  // namespace

GiftHorizontalView::GiftHorizontalView(Kind kind, bool html) : kind_(kind) {
  setAttribute(Qt::WA_TranslucentBackground);
  if (html) {
    giftHorizontalBackGround = new platform::ImageView(this);
    giftHorizontalWebView = new platform::WebView(this);
    resize(320, 50);
    giftHorizontalBackGround->setGeometry(rect());
    giftHorizontalWebView->setGeometry(rect());
    initSelf();
  } else {
    buildNative();
  }
}

// ---- native layouts ------------------------------------------------------------------------

void GiftHorizontalView::buildNative() {
  if (kind_ == Kind::LongPress) {
    longGiftImageView = new platform::ImageView(this);
    longGiftImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    longLeftLabel = makeLabel(this, QColor(255, 233, 168), 13);
    longRightLabel = makeLabel(this, QColor(255, 255, 255), 13);
    longTimeLabel = makeLabel(this, QColor(255, 210, 63), 18, true);
  } else {
    giftImageView = new platform::ImageView(this);
    giftImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    leftLabel = makeLabel(this, QColor(255, 233, 168), 13);
    rightLabel =
        makeLabel(this, kind_ == Kind::Car ? QColor(255, 120, 120) : QColor(255, 255, 255), 13);
  }
  layoutContent();
}

GiftHorizontalView* GiftHorizontalView::nativeBanner(Kind kind, const QString& left,
                                                     const QString& right, const QImage& image) {
  auto* view = new GiftHorizontalView(kind, false);
  view->leftLabel->setText(left);
  view->rightLabel->setText(right);
  view->giftImageView->setImage(image);
  const int margin = kind == GiftHorizontalView::Kind::Car ? 30 : 20;
  view->contentViewWidthContraint = GiftHorizontalView::textWidth(view->leftLabel, left) +
                                    GiftHorizontalView::textWidth(view->rightLabel, right) + margin;
  view->layoutContent();
  return view;
}

GiftHorizontalView* GiftHorizontalView::instanceGiftHorizontalNativeViewWithLeftSeed(
    const QString& left, const QString& right, const QImage& image) {
  return nativeBanner(Kind::Gift, left, right, image);
}

GiftHorizontalView* GiftHorizontalView::instanceGiftLotteryNativeViewWithLeftSeed(
    const QString& left, const QString& right, const QImage& image) {
  return nativeBanner(Kind::Lottery, left, right, image);
}

GiftHorizontalView* GiftHorizontalView::instanceCarHorizontalNativeViewWithLeftSeed(
    const QString& left, const QString& right, const QImage& image) {
  return nativeBanner(Kind::Car, left, right, image);
}

GiftHorizontalView* GiftHorizontalView::instanceGiftLongPressHorizontalView() {
  return new GiftHorizontalView(Kind::LongPress, false);
}

int GiftHorizontalView::textWidth(const QLabel* label, const QString& text) {
  return QFontMetrics(label->font()).horizontalAdvance(text);
}

// The content: [picture][left text][right text] for the event banners, [picture][sender text]
// [receiver text][count] for the combo, on a rounded band as wide as the content.
void GiftHorizontalView::layoutContent() {
  const int pic = kHeight;
  if (kind_ == Kind::LongPress) {
    const int lw = textWidth(longLeftLabel, longLeftLabel->text());
    const int rw = textWidth(longRightLabel, longRightLabel->text());
    const int tw = textWidth(longTimeLabel, longTimeLabel->text());
    const int content = qMax(longContentViewWidthContraint, lw + rw + 42 + tw);
    resize(content + pic + 16, kHeight + 10);
    longGiftImageView->setGeometry(8, 5, pic, pic);
    longLeftLabel->setGeometry(8 + pic + 4, 5, lw, kHeight);
    longRightLabel->setGeometry(longLeftLabel->geometry().right() + 1 + 4, 5, rw, kHeight);
    longTimeLabel->setGeometry(longRightLabel->geometry().right() + 1 + 8, 5, tw + 30, kHeight);
  } else {
    const int lw = textWidth(leftLabel, leftLabel->text());
    const int rw = textWidth(rightLabel, rightLabel->text());
    resize(contentViewWidthContraint + pic + 16, kHeight + 10);
    giftImageView->setGeometry(8, 5, pic, pic);
    leftLabel->setGeometry(8 + pic + 4, 5, lw, kHeight);
    rightLabel->setGeometry(leftLabel->geometry().right() + 1 + 4, 5, rw, kHeight);
  }
  update();
}

void GiftHorizontalView::paintEvent(QPaintEvent*) {
  if (isHtml()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath band;
  band.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                      height() / 2.0);
  QLinearGradient g(0, 0, width(), 0);
  const QColor start = kind_ == Kind::Lottery ? QColor(170, 40, 40, 220)
                       : kind_ == Kind::Car   ? QColor(30, 30, 60, 220)
                                              : QColor(120, 40, 150, 220);
  g.setColorAt(0, start);
  g.setColorAt(1, QColor(0, 0, 0, 90));
  p.fillPath(band, g);
  p.setPen(QPen(QColor(255, 210, 63, 200), 1));
  p.drawPath(band);
}

void GiftHorizontalView::appendLongPressSeedWithLeftSeed(const QString& left, const QString& right,
                                                         const QImage& image,
                                                         const QString& liansongTime) {
  if (!longTimeLabel) return;
  // A count of plain digits above 1 for the same sender, receiver and picture changes the
  // count only ("x..." texts read as 0).
  if (left == longLeftLabel->text() && right == longRightLabel->text() &&
      image.cacheKey() == longGiftImage.cacheKey() && liansongTime.toInt() > 1) {
    longTimeLabel->setText(liansongTime);
    return;
  }
  longLeftLabel->setText(left);
  longRightLabel->setText(right);
  longGiftImage = image;
  longGiftImageView->setImage(image);
  longTimeLabel->setText(liansongTime);
  longContentViewWidthContraint = textWidth(longLeftLabel, left) +
                                  textWidth(longRightLabel, right) + 42 +
                                  textWidth(longTimeLabel, liansongTime);
  layoutContent();
}

void GiftHorizontalView::reloadLongPressTimeLabel(const QString& text) {
  if (longTimeLabel) longTimeLabel->setText(text);
}

// ---- HTML layouts --------------------------------------------------------------------------

GiftHorizontalView* GiftHorizontalView::instanceGiftHorizontalView() {
  return new GiftHorizontalView(Kind::Gift, true);
}
GiftHorizontalView* GiftHorizontalView::instanceGiftLongPressHTMLView() {
  return new GiftHorizontalView(Kind::LongPress, true);
}
GiftHorizontalView* GiftHorizontalView::instanceGiftLotteryView() {
  return new GiftHorizontalView(Kind::Lottery, true);
}
GiftHorizontalView* GiftHorizontalView::instanceCarHorizontalView() {
  return new GiftHorizontalView(Kind::Car, true);
}

void GiftHorizontalView::initSelf() {
  platform::WebView* web = giftHorizontalWebView;
  web->setScrollEnabled(false);
  web->setTransparentBackground(true);
  // Only the banner's own page loads: fragments never navigate it away.
  web->setNavigationVeto([this](const QUrl&, platform::WebView::NavigationKind) {
    const bool allowed = pageAllowed_;
    pageAllowed_ = false;
    return allowed;
  });
  const QString folder = platform::resourceDir() + "/gifts";
  // Shown once its page has loaded: before that the engine's first surface can come on screen
  // white over the video.
  web->hide();
  web->setDidFinishLoad([this, web, folder] {
    pageLoaded_ = true;
    web->show();
    web->evaluateScript(readText(folder + "/jquery.min.js"));
    web->evaluateScript("document.getElementById('mapid').style.margin = 'auto'");
    web->evaluateScript("document.getElementsByTagName('body')[0].style.textAlign = 'center'");
    web->evaluateScript("document.getElementsByTagName('body')[0].style.verticalAlign = 'middle'");
  });
  web->loadHTMLString(readText(folder + "/HorizontalView.html"), folder);
}

void GiftHorizontalView::appendStyled(const QString& html, const QStringList& scripts,
                                      qint64 delayMs) {
  platform::Scheduler::current().after(this, delayMs, [this, html, scripts] {
    if (!giftHorizontalWebView || !pageLoaded_) return;
    appendSeed(html);
    for (const QString& s : scripts) giftHorizontalWebView->evaluateScript(s);
  });
}

void GiftHorizontalView::appendTapGiftSeed(const QString& html) {
  appendStyled(html, {kTextSize}, kTapGiftDelayMs);
}

void GiftHorizontalView::appendLotterySeed(const QString& html) {
  appendStyled(
      html,
      {"document.getElementsByTagName('body')[0].style.webkitTextFillColor= 'white'", kTextSize},
      kOtherDelayMs);
}

void GiftHorizontalView::appendCarSeed(const QString& html) {
  appendStyled(
      html,
      {"document.getElementsByTagName('body')[0].style.webkitTextFillColor= 'red'", kTextSize},
      kOtherDelayMs);
}

void GiftHorizontalView::appendLongPressSeed(const QString& html) {
  appendStyled(html, {kTextSize}, kOtherDelayMs);
}

void GiftHorizontalView::appendSeed(const QString& html) {
  if (!giftHorizontalWebView || !pageLoaded_) return;
  clearSeed();
  giftHorizontalWebView->evaluateScript("appendSeed('" + platform::jsStringLiteral(html) + "')");
}

void GiftHorizontalView::clearSeed() {
  if (giftHorizontalWebView && pageLoaded_) giftHorizontalWebView->evaluateScript("clear()");
}
