/*
 * Builds the avatar row of profile editing and two chooser pop-ups, the avatar source and the sex.
 * The row places its title, round avatar and right label from the width it is given. Each chooser
 * is a stack of 270-point-wide, 60-point-high entries made by entry(), with one-point grey lines
 * between them. Every entry carries a "tag" property, which is how button(tag) finds it through
 * ProfileCells::viewWithTag. A tap passes its tag to the delegate when one is set; the sex chooser
 * first moves its check marks with markChosen.
 */
#include "profile/ProfileEditViews.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

namespace {

// Reads the UTF-8 bytes of the source's Chinese captions as characters, so the captions do not
// depend on the locale.
QString U(const char* s) { return QString::fromUtf8(s); }

// A full-width entry of a chooser: a flat button with a centred caption in a label of its own.
QPushButton* entry(QWidget* parent, const QRect& frame, int tag, const QString& caption,
                   const QRect& captionFrame) {
  // The "tag" property is what viewWithTag matches. The object name "entry<tag>" gives each entry
  // a distinct name, for example "entry1" for the album.
  auto* b = new QPushButton(parent);
  b->setGeometry(frame);
  b->setFlat(true);
  b->setProperty("tag", tag);
  b->setObjectName(QStringLiteral("entry%1").arg(tag));
  b->setStyleSheet("QPushButton { border: none; background: transparent; }"
                   "QPushButton:pressed { background: #eeeeee; }");
  auto* l = new platform::Label(caption, b);
  l->setGeometry(captionFrame);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("QLabel { background: transparent; color: #333333; font-size: 16px; }");
  // The caption is a child lying over the button. Without this the label would take the press, and
  // tapping the words would not fire clicked.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return b;
}

// A one-point separator. Entries are 60 high, so a line at y 60 puts the next entry at 61.
void greyLine(QWidget* parent, int y, int width) {
  auto* line = new QWidget(parent);
  line->setGeometry(0, y, width, 1);
  line->setStyleSheet("background: #dddddd;");
}

}  // namespace

KAVChangeHeaderTableViewCell::KAVChangeHeaderTableViewCell(int width, QWidget* parent)
    : Row(kHeight, width, parent) {
  setObjectName("KAVChangeHeaderTableViewCell");
  // The type selector styles only the cell itself, so the child labels do not take the white
  // background.
  setStyleSheet("KAVChangeHeaderTableViewCell { background: white; }");
  titleLabel = new platform::Label(U("头像"), this);
  titleLabel->setGeometry(14, 19, 120, 22);
  titleLabel->setStyleSheet("color: #585858; font-size: 15px;");
  headImageView = new platform::ImageView(this);
  headImageView->setObjectName("headImageView");
  // A 44-point avatar at width - 84 ends 40 points short of the right edge, leaving room for the
  // disclosure mark. On a 375-point row it spans 291 to 335. The right label, 150 wide from width
  // - 240, then ends at 285, 6 points left of the avatar.
  headImageView->setGeometry(width - 84, 8, 44, 44);
  headImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
  // Round, with a white border, clipped to its bounds.
  headImageView->setCornerRadius(headImageView->height() / 2.0);
  headImageView->setBorder(2, Qt::white);
  rightlabel = new platform::Label(this);
  rightlabel->setGeometry(width - 240, 19, 150, 22);
  rightlabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rightlabel->setStyleSheet("color: #585858; font-size: 15px;");
}

KAVHeaderImageChangeView::KAVHeaderImageChangeView(const QRect& frame, bool withCamera,
                                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName("KAVHeaderImageChangeView");
  // Without the camera the view keeps the frame's origin and width but is cut to 60 high, the
  // album entry alone. With it the frame is used as given, which needs room for 60 + 1 + 60
  // points.
  setGeometry(withCamera ? frame : QRect(frame.topLeft(), QSize(frame.width(), 60)));
  int y = 0;
  if (withCamera) {
    // The 40-wide caption at x 115 is centred in 270, since 115 + 20 = 135. The album's 80-wide
    // caption at 95 centres the same way.
    auto* camera = entry(this, QRect(0, 0, 270, 60), 0, U("拍照"), QRect(115, 10, 40, 40));
    // The delegate is checked on every tap because it may be set after construction, or never.
    connect(camera, &QPushButton::clicked, this, [this] {
      if (delegate_) delegate_->imagePickerAndCloseCustomAlertView(0);
    });
    greyLine(this, 60, 270);
    // The album entry goes below the grey line when the camera entry is there, and at the top
    // otherwise.
    y = 61;
  }
  auto* album = entry(this, QRect(0, y, 270, 60), 1, U("从相册取"), QRect(95, 10, 80, 40));
  connect(album, &QPushButton::clicked, this, [this] {
    if (delegate_) delegate_->imagePickerAndCloseCustomAlertView(1);
  });
}

QPushButton* KAVHeaderImageChangeView::button(int tag) const {
  // The const_cast is there because viewWithTag takes a non-const root. Tag 0 gives nullptr when
  // the view was made without the camera.
  return qobject_cast<QPushButton*>(ProfileCells::viewWithTag(const_cast<KAVHeaderImageChangeView*>(this), tag));
}

KAVSexStyleChangeView::KAVSexStyleChangeView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVSexStyleChangeView");
  setGeometry(frame);
  auto* male = entry(this, QRect(0, 0, 270, 60), kMaleTag, U("男"), QRect(20, 10, 40, 40));
  greyLine(this, 60, 270);
  auto* female = entry(this, QRect(0, 61, 270, 60), kFemaleTag, U("女"), QRect(20, 10, 40, 40));
  const auto mark = [](QPushButton* b, const char* name) {
    auto* v = new platform::ImageView(b);
    v->setObjectName(QString::fromLatin1(name));
    // The mark sits at x 210 (270 - 60). At 30 high with y 15 it is centred in the 60-point entry
    // (15 + 30 + 15).
    v->setGeometry(b->width() - 60, 15, 30, 30);
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    return v;
  };
  boyImageView = mark(male, "boyImageView");
  girlImageView = mark(female, "girlImageView");
  for (QPushButton* b : {male, female}) {
    // The tag is read back from the button so each lambda captures its own value, 10001 or 10002.
    const int tag = b->property("tag").toInt();
    connect(b, &QPushButton::clicked, this, [this, tag] {
      // The marks are moved before the delegate is told, so chosenTag() already gives the tapped
      // entry while the delegate closes the view.
      markChosen(tag);
      if (delegate_) delegate_->closeCustomAlertView(tag);
    });
  }
}

void KAVSexStyleChangeView::markChosen(int tag) {
  chosenTag_ = tag;
  const QImage yes = platform::imageNamed("kav_profile_select_yes_image");
  const QImage no = platform::imageNamed("kav_profile_select_no_image");
  // Any tag other than kMaleTag, 0 included, marks the female entry as chosen.
  boyImageView->setImage(tag == kMaleTag ? yes : no);
  girlImageView->setImage(tag == kMaleTag ? no : yes);
}

QPushButton* KAVSexStyleChangeView::button(int tag) const {
  return qobject_cast<QPushButton*>(ProfileCells::viewWithTag(const_cast<KAVSexStyleChangeView*>(this), tag));
}
