/*
 * Builds three pop-up views around gifts: a package pop-up that lays its content items out as
 * ListItem tiles in a row scrolling sideways, a car or badge card with buy and close buttons, and
 * a plain car picture. ListItem takes its picture either from a resource image at once or from a
 * URL loaded in the background. GiftPackageView builds its tiles only when initData runs after
 * giftInfo is set, and only once. The card reports both of its buttons through a single delegate
 * call, told apart by a number.
 */
#include "gifts/GiftPackageView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "core/model/HixHelper.h"
#include "gifts/GiftConfig.h"
#include "platform/Html.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "room/extras/SideScroll.h"

namespace {

// Turns UTF-8 literals, such as the Chinese button titles, into QString.
QString U(const char* s) { return QString::fromUtf8(s); }

QFont pixelFont(int px, bool bold = false) {
  QFont f;
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

QPushButton* textButton(const QString& title, const QColor& fill, QWidget* parent) {
  auto* b = new QPushButton(title, parent);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFont(pixelFont(14, true));
  // With the 32-point buttons used here, a 15-point corner radius gives nearly round ends.
  b->setStyleSheet(QString("QPushButton{border:none;border-radius:15px;color:white;"
                           "background:rgb(%1,%2,%3);}")
                       .arg(fill.red())
                       .arg(fill.green())
                       .arg(fill.blue()));
  return b;
}

// The horizontal list of the pop-up: a title over a row of items, scrolling sideways when
// they do not fit.
QWidget* horizontalList(const QRect& frame, const QString& title, const QList<ListItem*>& items,
                        QWidget* parent) {
  auto* list = new QWidget(parent);
  list->setGeometry(frame);
  auto* caption = new platform::Label(title, list);
  caption->setFont(pixelFont(12, true));
  caption->setAlignment(Qt::AlignCenter);
  caption->setStyleSheet("color: rgb(255,233,165);");
  caption->setGeometry(0, 0, frame.width(), 18);
  auto* area = new QScrollArea(list);
  area->setObjectName("packageItems");
  area->setFrameShape(QFrame::NoFrame);
  SideScroll::attach(area);
  area->setStyleSheet("background: transparent;");
  area->setGeometry(0, 22, frame.width(), frame.height() - 22);
  auto* row = new QWidget();
  // Tiles sit one step apart (their width plus a 3-point gap), each shifted 1 point in.
  const int step = ListItem::kWidth + 3;
  const int total = static_cast<int>(items.size()) * step;
  // The row is centred when it fits: in a 270-wide frame with a total of 210, start is 30. When
  // total exceeds the width, start is 0 and the row grows to total, so the area scrolls.
  const int start = qMax(0, (frame.width() - total) / 2);
  for (int i = 0; i < items.size(); ++i) {
    // Reparenting hands the tiles to the row, which setWidget in turn hands to the scroll area.
    items[i]->setParent(row);
    items[i]->setGeometry(start + i * step + 1, 2, ListItem::kWidth, ListItem::kHeight);
  }
  row->resize(qMax(frame.width(), start + total), frame.height() - 22);
  area->setWidget(row);
  return list;
}

}  // namespace

// ---- ListItem ------------------------------------------------------------------------------

ListItem::ListItem(const QRect& frame, const QString& imageUrl, const QImage& backImage,
                   const QString& text, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  build(backImage, text, false);
  QPointer<QPushButton> button = button_;
  // The load is asynchronous; the QPointer keeps the callback from touching a button deleted
  // first, and a null image leaves the button without an icon.
  platform::ImageLoader::shared().load(QUrl(imageUrl), button_,
                                       [button](const QImage& image, const QString&) {
                                         if (button && !image.isNull())
                                           button->setIcon(QPixmap::fromImage(image));
                                       });
}

ListItem::ListItem(const QRect& frame, const QImage& image, const QImage& backImage,
                   const QString& text, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  // Tiles with a resource picture get bold text; URL tiles get regular text.
  build(backImage, text, true);
  if (!image.isNull()) button_->setIcon(QPixmap::fromImage(image));
}

void ListItem::build(const QImage& backImage, const QString& text, bool bold) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  label_ = new platform::Label(text, this);
  label_->setFont(pixelFont(10, bold));
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setStyleSheet("background: transparent; color: rgb(255,233,165);");
  // The label and button use textRect and imageRect shifted 4 points right.
  label_->setGeometry(textRect().translated(4, 0));  // in the view's own coordinates
  button_ = new QPushButton(this);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setGeometry(imageRect().translated(4, 0));
  button_->setIconSize(QSize(34, 34));  // 4 points inside the tile on every side
  QPalette p = button_->palette();
  button_->setFlat(true);
  button_->setAutoFillBackground(false);
  button_->setPalette(p);
  // With a background image, the button is made transparent and the image is put below it by
  // lower(), so the icon draws over the tile.
  if (!backImage.isNull()) {
    const QString style = "QPushButton{border:none;background:transparent;}";
    button_->setStyleSheet(style);
    auto* back = new platform::ImageView(this);
    back->setImage(backImage);
    back->setGeometry(imageRect().translated(4, 0));
    back->lower();
  }
}

// ---- GiftPackageView -----------------------------------------------------------------------

GiftPackageView::GiftPackageView(QWidget* parent) : QWidget(parent) {
  resize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  viewContent = new QWidget(this);
  // The content area is inset 10 points at the sides and 14 at the top; both buttons sit 50 points
  // above the bottom.
  viewContent->setGeometry(10, 14, kWidth - 20, 110);
  btnGet = textButton(U("立即领取"), QColor(255, 89, 85), this);
  btnGet->setGeometry(30, kHeight - 50, 110, 32);
  btnClose = textButton(U("关闭"), QColor(150, 150, 150), this);
  btnClose->setGeometry(kWidth - 140, kHeight - 50, 110, 32);
}

void GiftPackageView::initData() {
  // built_ is set before any tile is made, so a second call never adds a second row. A package
  // whose detail held no usable entries still counts as built and shows no list.
  if (!giftInfo || !giftInfo->hasItems || built_) return;
  built_ = true;
  const QImage back = platform::imageNamed("img_giftpackage_item_bg");
  for (const GiftPackageItemInfo& item : giftInfo->arrayItems) {
    ListItem* view;
    // These are the cases where GiftPackageItemInfo::initWithDic stored a resource name, so the
    // picture is taken from the program's images; every other iconUrl is loaded as an address.
    if (item.packageType == 0 && (item.type == 1 || item.type == 3 || item.type == 7))
      view = new ListItem(QRect(), platform::imageNamed(item.iconUrl), back, item.name);
    else
      view = new ListItem(QRect(), item.iconUrl, back, item.name);
    giftList_.append(view);
  }
  if (!giftList_.isEmpty())
    horizontalList(QRect(0, 0, 270, 100), U("恭喜您获得以下物品，赶紧领取吧！"), giftList_,
                   viewContent)
        ->show();
}

void GiftPackageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A dark red gradient runs top to bottom with a gold border; the 1-point inset keeps the 2-point
  // pen inside the widget.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(150, 30, 40));
  g.setColorAt(1, QColor(100, 15, 25));
  p.setPen(QPen(QColor(255, 233, 165), 2));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

// ---- KAVZuoQiBadgeView ---------------------------------------------------------------------

KAVZuoQiBadgeView::KAVZuoQiBadgeView(QWidget* parent) : QWidget(parent) {
  resize(kWidth, kHeight);
  touImageView = new platform::ImageView(this);
  touImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
  touImageView->setGeometry((kWidth - 100) / 2, 24, 100, 100);
  // The ellipse mask clips the 100-point square picture to a circle, which paintEvent rings.
  touImageView->setMask(QRegion(0, 0, 100, 100, QRegion::Ellipse));
  nameLabel = new platform::Label(this);
  nameLabel->setFont(pixelFont(17, true));
  nameLabel->setAlignment(Qt::AlignCenter);
  nameLabel->setGeometry(10, 134, kWidth - 20, 24);
  descLabel = new platform::Label(this);
  descLabel->setFont(pixelFont(13));
  descLabel->setAlignment(Qt::AlignCenter);
  descLabel->setWordWrap(true);
  descLabel->setStyleSheet("color: rgb(120,120,120);");
  descLabel->setGeometry(16, 160, kWidth - 32, 36);
  getMethodLabel = new platform::Label(this);
  getMethodLabel->setFont(pixelFont(13));
  getMethodLabel->setAlignment(Qt::AlignCenter);
  getMethodLabel->setWordWrap(true);
  getMethodLabel->setStyleSheet("color: rgb(255,89,85);");
  getMethodLabel->setGeometry(16, 198, kWidth - 32, 36);
  buyBtn = textButton(U("购买"), QColor(255, 89, 85), this);
  buyBtn->setGeometry(30, kHeight - 52, 100, 32);
  closeBtn = textButton(U("关闭"), QColor(150, 150, 150), this);
  closeBtn->setGeometry(kWidth - 130, kHeight - 52, 100, 32);
  connect(buyBtn, &QPushButton::clicked, this, &KAVZuoQiBadgeView::buyZuoJiaBtn);
  connect(closeBtn, &QPushButton::clicked, this, &KAVZuoQiBadgeView::closeZuoQibadgeView);
}

void KAVZuoQiBadgeView::initZuoQiDataWithCarId(const QVariantMap& entry, int carId) {
  // The picture comes in the background, so the screen never waits for the image host.
  touImageView->setImageWithURL(QUrl(GiftConfig::carFolderUrl() + QString::number(carId) + ".png"));
  // Anything that is not a string, or is an empty string, shows the placeholder text.
  const auto textOr = [](const QVariant& v) {
    const QString s = Value::isString(v) ? v.toString() : QString();
    return s.isEmpty() ? U("未知") : s;
  };
  nameLabel->setText(textOr(entry.value("name")));
  descLabel->setText(textOr(entry.value("desc")));
  const QVariantMap method = entry.value("getMethod").toMap();
  // The buy button shows only when canBuy is 1 and gold is above 0. For example, gold 500 with
  // days 30 gives a price per 30 days, and without days just the price; otherwise the remark is
  // shown instead.
  if (Value::intValue(method.value("canBuy")) == 1 && Value::intValue(method.value("gold")) > 0) {
    if (buyBtn) buyBtn->show();
    const QVariant days = method.value("days");
    // A price without a period names none.
    if (days.isValid() && !Value::isNull(days))
      getMethodLabel->setText(
          U("价值：%1金豆/%2天")
              .arg(platform::isolated(Value::text(method.value("gold"))),
                   platform::isolated(Value::text(days))));
    else
      getMethodLabel->setText(U("价值：%1金豆").arg(platform::isolated(Value::text(method.value("gold")))));
  } else {
    if (buyBtn) buyBtn->hide();
    getMethodLabel->setText(textOr(method.value("remark")));
  }
}

void KAVZuoQiBadgeView::closeZuoQibadgeView() {
  // Close reports 1 and buy reports 2 through the same delegate call; without a delegate, neither
  // does anything.
  if (delegate) delegate->closeZuoQiBadgeViewV(1);
}

void KAVZuoQiBadgeView::buyZuoJiaBtn() {
  if (delegate) delegate->closeZuoQiBadgeViewV(2);
}

void KAVZuoQiBadgeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(rect()), 10, 10);
  // The picture is round.
  const QRectF r = touImageView->geometry();
  p.setPen(QPen(QColor(255, 89, 85), 3));
  p.setBrush(Qt::NoBrush);
  // The 3-point ring is drawn 2 points outside the picture's frame.
  p.drawEllipse(r.adjusted(-2, -2, 2, 2));
}

// ---- CarView -------------------------------------------------------------------------------

CarView::CarView(QWidget* parent) : QWidget(parent) {
  resize(120, 80);
  carImageView = new platform::ImageView(this);
  carImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  // The picture fills the 120 by 80 view, scaled to fit.
  carImageView->setGeometry(rect());
}

CarView* CarView::instanceCarViewWithCarId(int carId, QWidget* parent) {
  auto* view = new CarView(parent);
  view->carImageView->setImageWithURL(
      QUrl(QString("%1%2.png").arg(GiftConfig::carFolderUrl()).arg(carId)));
  return view;
}
