/*
 * Draws a small rounded card with two zone rows, each a marker image, a name and a full-width flat
 * button, and records the name of the image each marker shows. Tapping a row marks it, unmarks the
 * other, then informs the optional delegate.
 */
#include "account/KAVServerViewController.h"

#include <QPainter>
#include <QPushButton>

#include "account/AccountUi.h"

KAVServerViewController::KAVServerViewController(QWidget* parent)
    : platform::ViewController(parent) {
  setObjectName("KAVServerViewController");
  resize(kWidth, kHeight);
}

void KAVServerViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  AccountUi::label(this, QString::fromUtf8("选择分区"), QRect(0, 8, kWidth, 30), 16,
                   QColor(0x33, 0x33, 0x33), Qt::AlignCenter);
  // Each entry holds the addresses of its marker and button members, so the loop fills those
  // members directly.
  const struct {
    const char* name;
    int y;
    QLabel** marker;
    QPushButton** button;
  } rows[] = {{"花样年华", 46, &moodYear_, &moodButton_},
              {"青葱岁月", 96, &greenImg_, &greenButton_}};
  for (const auto& row : rows) {
    *row.marker = AccountUi::imageView(this, "kav_login_normal", QRect(24, row.y + 12, 20, 20));
    AccountUi::label(this, QString::fromUtf8(row.name), QRect(56, row.y, 180, 44), 15);
    // The whole row is the tap area.
    auto* button = new QPushButton(this);
    button->setGeometry(0, row.y, kWidth, 44);
    button->setFlat(true);
    button->setStyleSheet("QPushButton { border: none; background: transparent; }");
    *row.button = button;
  }
  connect(moodButton_, &QPushButton::clicked, this, [this] { selectMoodServer(); });
  connect(greenButton_, &QPushButton::clicked, this, [this] { selectServer(); });
  // serverNum_ chooses the initially marked row: 1 marks the first, 2 the second, and any other
  // value leaves both unmarked.
  if (serverNum_ == 1) setMarker(moodYear_, moodYearImage_, "kav_login_click");
  if (serverNum_ == 2) setMarker(greenImg_, greenImgImage_, "kav_login_click");
}

void KAVServerViewController::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0xdd, 0xdd, 0xdd));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  // The divider at y 94 falls in the gap between the first row, which ends at 90, and the second,
  // which starts at 96.
  p.drawLine(16, 94, kWidth - 16, 94);
}

void KAVServerViewController::setMarker(QLabel* marker, QString& shown, const QString& image) {
  shown = image;
  AccountUi::setImage(marker, image);
}

void KAVServerViewController::mark(bool zoneOne) {
  // Makes sure the marker labels exist even if this runs before the view has loaded.
  loadViewIfNeeded();
  setMarker(moodYear_, moodYearImage_, zoneOne ? "kav_login_click" : "kav_login_normal");
  setMarker(greenImg_, greenImgImage_, zoneOne ? "kav_login_normal" : "kav_login_click");
}

void KAVServerViewController::selectMoodServer() {
  mark(true);
  // The delegate sees the markers already updated; the chooser stays open either way.
  if (delegate_) delegate_->moodButtonClick(this);
}

void KAVServerViewController::selectServer() {
  mark(false);
  if (delegate_) delegate_->selelctButtonClicked(this);
}
