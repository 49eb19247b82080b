/*
 * Builds the profile table's row widgets by hand: a header with avatar, name, level and
 * pretty-number marks, id and two overlapping buttons; level rows with a two-layer progress bar;
 * relation, family and two-car garage rows. Each row derives from ProfileCells::Row, which fixes
 * its size, emits tapped on a left-button release inside it and can draw a disclosure chevron.
 * Widgets are found later by their "tag" property through viewWithTag, so the tag numbers set here
 * are what the controllers rely on. The header's id placement is positional: makeIdFrameWithVip
 * and makeBeautifulFrame move it, and prepareForReuse restores the default frames.
 */
#include "profile/ProfileCells.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "profile/HostProfileInfo.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Both header buttons get this style, and prepareForReuse sets it again, undoing any style set
// while the cell showed another profile.
const char* const kHeaderButtonStyle =
    "QPushButton { border: 1px solid white; border-radius: 14px; color: white;"
    " font-size: 14px; background: transparent; }";
// The level mark's default frame; the id label's y and the x offsets of makeIdFrameWithVip and
// makeBeautifulFrame are taken from it, and reuse restores it.
const QRect kLevelFrame(98, 44, 36, 14);
// Next to the level mark; makeIdFrameWithVip moves the pretty mark into the level mark's place
// when there is no VIP level.
const QRect kPrettyMarkFrame(138, 44, 13, 13);

// The parent owns the label, so it is freed with the row; alignment defaults to left and
// vertically centred.
QLabel* label(QWidget* parent, const QRect& frame, const char* style,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new platform::Label(parent);
  l->setGeometry(frame);
  l->setStyleSheet(QString::fromLatin1(style));
  l->setAlignment(align);
  return l;
}

// Pictures default to AspectFit; the object name lets a view be found by name.
platform::ImageView* imageView(QWidget* parent, const QRect& frame, const char* name,
                               platform::ImageView::ContentMode mode =
                                   platform::ImageView::ContentMode::AspectFit) {
  auto* v = new platform::ImageView(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setGeometry(frame);
  v->setContentMode(mode);
  return v;
}

// Tags live in a dynamic Qt property; a widget that never got one has an invalid property, which
// viewWithTag skips.
void setTag(QWidget* view, int tag) { view->setProperty("tag", tag); }

}  // namespace

namespace ProfileCells {

// Searches all descendants, not only direct children, and returns the first match in findChildren
// order; if two widgets under one root share a tag only one is found. A null root or no match
// gives nullptr, and tag 0 matches only widgets whose property was set to 0.
QWidget* viewWithTag(QWidget* root, int tag) {
  if (!root) return nullptr;
  for (QWidget* child : root->findChildren<QWidget*>()) {
    const QVariant t = child->property("tag");
    if (t.isValid() && t.toInt() == tag) return child;
  }
  return nullptr;
}

// A fixed size keeps the list from stretching the row; WA_StyledBackground lets a subclass's
// background stylesheet paint on a plain QWidget.
Row::Row(int height, int width, QWidget* parent) : QWidget(parent) {
  setFixedSize(width, height);
  setAttribute(Qt::WA_StyledBackground, true);
}

// update() repaints, so the chevron appears or disappears at once.
void Row::setDisclosure(bool shown) {
  disclosure_ = shown;
  update();
}

// A release outside the row, after the press was dragged off, emits nothing; the event still goes
// on to QWidget.
void Row::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit tapped();
  QWidget::mouseReleaseEvent(event);
}

// The chevron is two 2 px grey lines meeting 18 px from the right edge at mid-height; on a 60 px
// row it runs from (w-24, 24) to (w-18, 30) to (w-24, 36).
void Row::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!disclosure_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xc7, 0xc7, 0xcc), 2));
  const int x = width() - 20, y = height() / 2;
  p.drawLine(QPointF(x - 4, y - 6), QPointF(x + 2, y));
  p.drawLine(QPointF(x + 2, y), QPointF(x - 4, y + 6));
}

}  // namespace ProfileCells

// ---- header ------------------------------------------------------------------------------------

KAVUserProfileHeaderTableViewCell::KAVUserProfileHeaderTableViewCell(int width, QWidget* parent)
    : Row(kHeight, width, parent) {
  setObjectName("KAVUserProfileHeaderTableViewCell");
  userHeadImageView = imageView(this, QRect(14, 14, 72, 72), "userHeadImageView",
                                platform::ImageView::ContentMode::AspectFill);
  // A round avatar with a white ring.
  userHeadImageView->setCornerRadius(userHeadImageView->height() / 2.0);
  userHeadImageView->setBorder(2, Qt::white);
  // The name spans from past the avatar to short of the button area: a 375 px row gives a 185 px
  // label.
  userNameLabel = label(this, QRect(98, 14, width - 190, 24),
                        "color: white; font-size: 17px; font-weight: bold;");
  userNameLabel->setObjectName("userNameLabel");
  userLevelImageView = imageView(this, kLevelFrame, "userLevelImageView");
  beautifulImageView = imageView(this, kPrettyMarkFrame, "beautifulImageView");
  // Hidden until makeBeautifulFrame shows it for a pretty number.
  beautifulImageView->hide();
  userIdLabel = new platform::Label(this);
  userIdLabel->setObjectName("userIdLabel");
  // Starts with no size; placeId gives it a frame once its text and position are known.
  userIdLabel->setGeometry(0, 0, 0, 0);
  userIdLabel->setStyleSheet("background: transparent; color: white; font-size: 14px;");
  // Seven badge slots 26 px apart from x 98: slot 6 starts at 254 and ends at 276.
  for (int i = 0; i < 7; ++i) {
    auto* badge = imageView(this, QRect(98 + i * 26, 66, 22, 22),
                            qPrintable(QStringLiteral("badgeIdImageView%1").arg(i)));
    badgeIdImageViews << badge;
  }
  changeUserInfoButton = new QPushButton(U("编辑"), this);
  changeUserInfoButton->setObjectName("changeUserInfoButton");
  changeUserInfoButton->setGeometry(width - 84, 36, 70, 28);
  changeUserInfoButton->setStyleSheet(kHeaderButtonStyle);
  // Tag 100 is how the own-profile controller finds this button.
  setTag(changeUserInfoButton, 100);
  // Same frame as the edit button: the controller hides the one that does not apply, and the own
  // profile hides this one.
  isCareButton = new QPushButton(U("关注"), this);
  isCareButton->setObjectName("isCareButton");
  isCareButton->setGeometry(width - 84, 36, 70, 28);
  isCareButton->setStyleSheet(kHeaderButtonStyle);
  setTag(isCareButton, 101);
}

// With no VIP level the level mark is hidden, the pretty mark takes its place at 12x12 and the id
// starts there; with one, the id starts 40 px past the level mark, 138 at the default frame.
// Whichever of this and makeBeautifulFrame runs last decides the id's x, since both call placeId.
void KAVUserProfileHeaderTableViewCell::makeIdFrameWithVip(bool noVip) {
  const QPoint o = userLevelImageView->pos();
  if (noVip) {
    userLevelImageView->hide();
    beautifulImageView->setGeometry(o.x(), o.y(), 12, 12);
    placeId(o.x());
  } else {
    placeId(o.x() + 40);
  }
}

// Nothing changes without a pretty number; otherwise the mark is shown where it already is and the
// id moves 55 px past the level mark, 153 at the default frame.
void KAVUserProfileHeaderTableViewCell::makeBeautifulFrame(bool noPretty) {
  if (noPretty) return;
  const QPoint o = userLevelImageView->pos();
  beautifulImageView->show();
  placeId(o.x() + 55);
}

// The text is set first and the label is then placed again at its current x, so its width follows
// the new text; before any frame is chosen that x is 0.
void KAVUserProfileHeaderTableViewCell::setIdText(const QString& id) {
  platform::setOneLineText(userIdLabel, id);
  placeId(userIdLabel->x());
}

void KAVUserProfileHeaderTableViewCell::placeId(int x) {
  // As wide as the id, so that a long one is shown whole; it stops short of the button beside
  // it (both buttons share one place), cut with "…" only if it could not fit there at all.
  userIdLabel->ensurePolished();
  // The polish step just before this applies the label's stylesheet font, so sizeHint measures
  // with it. If x is already past the button, room is 0 and the label gets no width.
  const int room = qMax(0, changeUserInfoButton->x() - kIdGap - x);
  // The y and the 13 px height keep the id on the level mark's line.
  userIdLabel->setGeometry(x, kLevelFrame.y(), qMin(userIdLabel->sizeHint().width(), room), 13);
}

// The seven slots, in left-to-right order.
QList<platform::ImageView*> KAVUserProfileHeaderTableViewCell::makeBadgeIdsImageView() const {
  return badgeIdImageViews;
}

// Undoes everything a fill can change. Pending image loads are cancelled first, so a late image
// for the previous profile does not land on this one, and frames moved by makeIdFrameWithVip or
// makeBeautifulFrame go back to their defaults.
void KAVUserProfileHeaderTableViewCell::prepareForReuse() {
  const auto clear = [](platform::ImageView* view) {
    view->cancelImageLoad();
    view->setImage(QImage());
  };
  clear(userHeadImageView);
  userNameLabel->clear();
  clear(userLevelImageView);
  userLevelImageView->setGeometry(kLevelFrame);
  userLevelImageView->show();
  clear(beautifulImageView);
  beautifulImageView->setGeometry(kPrettyMarkFrame);
  beautifulImageView->hide();
  userIdLabel->clear();
  userIdLabel->setGeometry(0, 0, 0, 0);
  for (platform::ImageView* badge : badgeIdImageViews) clear(badge);
  // Both buttons are shown again, since decorateHeader hides one on each fill.
  changeUserInfoButton->setStyleSheet(kHeaderButtonStyle);
  changeUserInfoButton->setEnabled(true);
  changeUserInfoButton->show();
  // The follow button's text and state go back to their defaults in case a fill changed them.
  isCareButton->setText(U("关注"));
  isCareButton->setStyleSheet(kHeaderButtonStyle);
  isCareButton->setEnabled(true);
  isCareButton->show();
}

// ---- levels ------------------------------------------------------------------------------------

KAVUserProfileAchieveTableViewCell::KAVUserProfileAchieveTableViewCell(int width, QWidget* parent)
    : Row(kHeight, width, parent) {
  setObjectName("KAVUserProfileAchieveTableViewCell");
  setStyleSheet("KAVUserProfileAchieveTableViewCell { background: white; }");
  nameTitleLabel = label(this, QRect(14, 6, 120, 22), "font-size: 15px;");
  // Right-aligned count ending 14 px from the right edge.
  numberLabel = label(this, QRect(width - 174, 6, 160, 22), "font-size: 13px;",
                      Qt::AlignRight | Qt::AlignVCenter);
  // Large and small end marks share each end of the bar; each pair overlaps the other's place.
  leftImageView_big = imageView(this, QRect(8, 34, 40, 18), "leftImageView_big");
  rightImageView_big = imageView(this, QRect(width - 50, 34, 40, 18), "rightImageView_big");
  leftImageView_small = imageView(this, QRect(12, 35, 36, 15), "leftImageView_small");
  rightImageView_small = imageView(this, QRect(width - 48, 35, 36, 15), "rightImageView_small");
  // The track and the fill have empty frames until makeFrameNormalWithFillWithCellWith lays them
  // out.
  normalImageView = imageView(this, QRect(), "normalImageView",
                              platform::ImageView::ContentMode::ScaleToFill);
  normalImageView->setImage(platform::imageNamed("kav_profile_progress_normal"));
  fillImageView = imageView(this, QRect(), "fillImageView",
                            platform::ImageView::ContentMode::ScaleToFill);
}

void KAVUserProfileAchieveTableViewCell::makeFrameNormalWithFillWithCellWith(
    const QVariant& target, const QVariant& reached, double width) {
  // The track starts at x 53 and leaves 57 px on the right, e.g. 265 px wide on a 375 px row.
  normalImageView->setGeometry(53, 41, int(width - 110), 4);
  fillImageView->setImage(platform::imageNamed("kav_profile_progress_fill"));
  // ProfileRules::progressFillWidth turns the track width and the two values into the fill's width
  // in pixels, which is rounded and laid over the track's left end.
  const double fill = ProfileRules::progressFillWidth(normalImageView->width(), target, reached);
  fillImageView->setGeometry(normalImageView->x(), normalImageView->y(), qRound(fill),
                             normalImageView->height());
  // raise keeps the fill drawn above the track.
  fillImageView->raise();
  qInfo().noquote() << "==> level bar fill" << fill;
}

// ---- relations ---------------------------------------------------------------------------------

KAVUserProfileRelationTableViewCell::KAVUserProfileRelationTableViewCell(int width,
                                                                         QWidget* parent)
    : Row(kHeight, width, parent) {
  setObjectName("KAVUserProfileRelationTableViewCell");
  setStyleSheet("KAVUserProfileRelationTableViewCell { background: white; }");
  titleLabel = label(this, QRect(14, 19, 120, 22), "font-size: 15px;");
  rightLabel = label(this, QRect(width - 184, 19, 150, 22), "font-size: 15px;",
                     Qt::AlignRight | Qt::AlignVCenter);
  // The hint starts 120 px in and narrows with the row: 65 px wide on a 375 px row.
  tiShiLabel = label(this, QRect(120, 19, width - 310, 22), "color: #a0a0a0; font-size: 12px;");
}

// ---- families ----------------------------------------------------------------------------------

KAvProfileFamilysCell::KAvProfileFamilysCell(int width, QWidget* parent)
    : Row(kHeight, width, parent) {
  setObjectName("KAvProfileFamilysCell");
  setStyleSheet("KAvProfileFamilysCell { background: white; }");
  badgeImageView = imageView(this, QRect(14, 17, 60, 26), "badgeImageView",
                             platform::ImageView::ContentMode::ScaleToFill);
  // The badge name is laid over the badge picture in the same frame, centred, with a transparent
  // background.
  badgeNameLabel = label(this, QRect(14, 17, 60, 26),
                         "color: white; font-size: 14px; font-weight: bold; background: transparent;",
                         Qt::AlignCenter);
  shenFenLabel = label(this, QRect(88, 19, width - 130, 22), "color: #585858; font-size: 15px;");
}

// ---- garage ------------------------------------------------------------------------------------

KAVUserProfileParkingLotTableViewCell::KAVUserProfileParkingLotTableViewCell(int width,
                                                                             QWidget* parent)
    : KAVUserProfileParkingLotTableViewCell(width, false, parent) {}

KAVUserProfileParkingLotTableViewCell::KAVUserProfileParkingLotTableViewCell(int width, bool plus,
                                                                             QWidget* parent)
    : Row(kHeight, width, parent) {
  build(width, plus);
}

// Splits the row into two halves: the left one uses tags 100/101 and the right one 200/201, each
// with its car picture, name, validity and selection mark.
void KAVUserProfileParkingLotTableViewCell::build(int width, bool plus) {
  setObjectName(plus ? "KAVUserProfileParkingLotTableViewCellPlus"
                     : "KAVUserProfileParkingLotTableViewCell");
  setStyleSheet(objectName() + " { background: white; }");
  // On a 375 px row each half is 187 px, and an 86 px car is centred at x 50 within its half.
  const int half = width / 2;
  const int side = plus ? 96 : 86;  // the larger phone draws larger cars
  const auto place = [&](int x, platform::ImageView*& image, QLabel*& name, QLabel*& validity,
                         platform::ImageView*& mark, int imageTag) {
    // Each half is a parent of its own so that a mark is found beside its image.
    auto* box = new QWidget(this);
    box->setGeometry(x, 0, half, kHeight);
    // The right picture's object name is spelled differently from the left one's.
    image = imageView(box, QRect((half - side) / 2, 8, side, side), imageTag == 100 ? "carImageView"
                                                                                   : "carImgaeView1");
    setTag(image, imageTag);
    // The cell filters the picture's mouse events itself; see eventFilter.
    image->installEventFilter(this);
    // The name sits 2 px under the picture and the validity 20 px below that: for an 86 px car at
    // y 96 and 116.
    name = label(box, QRect(0, 8 + side + 2, half, 18), "color: #333333; font-size: 14px;",
                 Qt::AlignCenter);
    validity = label(box, QRect(0, 8 + side + 22, half, 16), "color: #8a8a8a; font-size: 11px;",
                     Qt::AlignCenter);
    // The mark overlaps the picture's top right corner, its x 8 px left of the picture's right
    // edge.
    mark = imageView(box, QRect((half + side) / 2 - 8, 8, 22, 22),
                     imageTag == 100 ? "selectCarImg" : "selectOtherCarImg");
    // The mark's tag is the picture's plus one, 101 or 201.
    setTag(mark, imageTag + 1);
  };
  place(0, carImageView, carName, periodValidityLab, selectCarImg, 100);
  place(half, carImgaeView1, carName1, periodValidityLab1, selectOtherCarImg, 200);
}

bool KAVUserProfileParkingLotTableViewCell::eventFilter(QObject* watched, QEvent* event) {
  // The press is taken so that the release comes to the same picture.
  if (event->type() == QEvent::MouseButtonPress && carTaps_ &&
      qobject_cast<platform::ImageView*>(watched))
    return true;
  if (event->type() == QEvent::MouseButtonRelease && carTaps_) {
    auto* image = qobject_cast<platform::ImageView*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left-button release inside a visible picture counts, so a hidden half emits nothing.
    if (image && image->isVisible() && mouse->button() == Qt::LeftButton &&
        image->rect().contains(mouse->position().toPoint())) {
      emit carTapped(image);
      return true;
    }
  }
  return Row::eventFilter(watched, event);
}

// The same cell built with 96 px car pictures instead of 86 px.
KAVUserProfileParkingLotTableViewCellPlus::KAVUserProfileParkingLotTableViewCellPlus(
    int width, QWidget* parent)
    : KAVUserProfileParkingLotTableViewCell(width, true, parent) {}
