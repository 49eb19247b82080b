/*
 * Row widgets for the rankings, the list that reuses them, and shared screen helpers. TapImageView
 * turns a left-button release inside its bounds into onTap, and ProgressImageView paints its
 * picture as a circle, grey above a split line and in colour below it. RankTable is its own data
 * source: setRowCount stores the count and reloads. The list then asks cellForRow for each row in
 * view, which dequeues a RankRowCell, lets fillRow set its parts and lays it out again. RankingUi
 * holds the frame size, bar button, period sheet, title width and profile-opening helpers.
 */
#include "ranking/RankingWidgets.h"

#include <QCache>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHash>
#include <QSet>
#include <QPushButton>
#include <QScrollBar>

#include "core/AppLinks.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "core/screens/KAVHttpViewController.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "platform/ViewController.h"
#include "ranking/RankingLayout.h"

// ---- pictures -----------------------------------------------------------------------------------

TapImageView::TapImageView(QWidget* parent) : platform::ImageView(parent) {}

// An empty name clears the picture instead of looking up a bundle image; the name is stored first
// so imageName always matches the request.
void TapImageView::setNamedImage(const QString& name) {
  imageName = name;
  setImage(name.isEmpty() ? QImage() : platform::imageNamed(name));
}

void TapImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release that ends inside the view counts, so pressing and dragging off cancels the tap;
  // without onTap the base class gets the event.
  if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    auto tap = onTap;  // the tap may replace this view
    tap();
    // Returns at once so that nothing of this view is used after the callback.
    return;
  }
  platform::ImageView::mouseReleaseEvent(event);
}

ProgressImageView::ProgressImageView(QWidget* parent) : TapImageView(parent) {}

void ProgressImageView::setProgress(double progress) {
  // Out-of-range values are clamped: 1.4 draws the picture fully in colour and -0.2 fully grey.
  progress_ = std::clamp(progress, 0.0, 1.0);
  update();
}

void ProgressImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r = rect();
  QPainterPath clip;
  clip.addEllipse(r);
  // Both halves are clipped to the ellipse, so the corners outside the circle stay unpainted.
  p.setClipPath(clip);
  const QImage colour = image();
  if (!colour.isNull()) {
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    // For a 60-high view at progress 0.25, split is 45: y 0 to 45 is grey and 45 to 60 in colour,
    // so colour fills the bottom quarter.
    const double split = r.height() * (1.0 - progress_);
    p.save();
    // IntersectClip keeps the ellipse while adding the band; save and restore drop the band before
    // the other half is drawn.
    p.setClipRect(QRectF(0, 0, r.width(), split), Qt::IntersectClip);
    p.drawImage(r, grey);
    p.restore();
    p.save();
    p.setClipRect(QRectF(0, split, r.width(), r.height() - split), Qt::IntersectClip);
    p.drawImage(r, colour);
    p.restore();
  }
  // The border is drawn without the clip and inset by 1 so the 2-wide pen is not cut off at the
  // edges.
  p.setClipping(false);
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

// ---- rows ---------------------------------------------------------------------------------------

RankRowCell::RankRowCell(const QString& className, int height, QWidget* parent) : QWidget(parent) {
  setObjectName(className);
  setFixedHeight(height);
  rankImage = new TapImageView(this);
  rankImage->setContentMode(platform::ImageView::ContentMode::AspectFit);
  avatar = new TapImageView(this);
  avatar->setContentMode(platform::ImageView::ContentMode::AspectFill);
  nameLabel = new platform::Label(this);
  nameLabel->setTextFormat(Qt::PlainText);
  nameLabel->setStyleSheet("color: rgb(88, 88, 88); font-size: 14px;");
  levelImage = new TapImageView(this);
  hostLevelImage = new TapImageView(this);
  vipImage = new TapImageView(this);
  for (auto* v : {levelImage, hostLevelImage, vipImage})
    v->setContentMode(platform::ImageView::ContentMode::AspectFit);
  countLabel = new platform::Label(this);
  countLabel->setTextFormat(Qt::PlainText);
  countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  countLabel->setStyleSheet("color: rgb(170, 170, 170); font-size: 13px;");
  beautifulImg = new TapImageView(this);
  beautifulImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
  beautifulLabel = new platform::Label(this);
  beautifulLabel->setTextFormat(Qt::PlainText);
  beautifulLabel->setStyleSheet("color: rgb(230, 120, 40); font-size: 11px;");
  for (QWidget* w : {static_cast<QWidget*>(hostLevelImage), static_cast<QWidget*>(vipImage),
                     static_cast<QWidget*>(beautifulImg), static_cast<QWidget*>(beautifulLabel)})
    w->hide();
  // Rows take the clicks of the list, not their parts.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The avatar is a square with 8 free above and below, and a radius of half its side makes it a
  // circle: a 60-high row gives side 44 and radius 22.
  const int side = height - 16;
  avatar->setCornerRadius(side / 2.0);
  avatar->setBorder(2, Qt::white);
  updateLayout();
}

namespace {

// The rank pictures of the program stop at some rank; a longer list draws the rest the same way
// (the number in a grey ring), so every row shows its place.
QImage drawnRankIcon(int rank) {
  // Drawn at 52 px and shown in the 26-px rankImage through AspectFit.
  QImage image(52, 52, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(QColor(190, 190, 190), 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(26, 26), 20, 20);
  QFont font;
  font.setBold(true);
  // The font shrinks as digits are added: rank 7 is drawn at 20 px, 250 at 15 and 1200 at 11.
  font.setPixelSize(rank < 100 ? 20 : rank < 1000 ? 15 : 11);
  p.setFont(font);
  p.setPen(QColor(120, 120, 120));
  p.drawText(QRectF(0, 0, 52, 52), Qt::AlignCenter, QString::number(rank));
  return image;
}

}  // namespace

// row counts from 0 while the drawn icon shows row + 1, so the first row reads 1.
void RankRowCell::setRank(int row) {
  const QString name = RankingLayout::rankImageName(row);
  // The ranks without a picture of their own, as far as known: each look for one asks the file
  // system for six files, too much for every row of a long list scrolling by.
  static QString missingIn;
  static QSet<int> missing;
  const QString folder = platform::resourceDir();
  // The missing set is only valid for one resource folder; when the folder changes it is emptied
  // so the new folder is searched again.
  if (folder != missingIn) {
    missingIn = folder;
    missing.clear();
  }
  QImage picture;
  // A rank found missing once is not looked up again while the folder stays the same.
  if (!missing.contains(row)) {
    picture = platform::imageNamedIfPresent(name);
    if (picture.isNull()) missing.insert(row);
  }
  if (picture.isNull()) {
    // Kept for the ranks seen last: scrolling back shows them again, and a few pages' worth
    // is enough for that (each is 10 KiB: 2,000 of them held 20 MiB, 256 still 2.6 MiB).
    static QCache<int, QImage> drawn(64);
    // Keyed by the shown rank; QCache owns each inserted copy and deletes the least recently used
    // one once 64 are held.
    if (QImage* kept = drawn.object(row + 1)) {
      picture = *kept;
    } else {
      picture = drawnRankIcon(row + 1);
      drawn.insert(row + 1, new QImage(picture));
    }
  }
  // imageName is set to the looked-up name even when a drawn icon is shown instead.
  rankImage->imageName = name;
  rankImage->setImage(picture);
}

void RankRowCell::setAvatar(const QString& url) {
  avatar->setImageWithURL(QUrl(url), platform::imageNamed("kav_profile_listHead"));
}

void RankRowCell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  updateLayout();  // the texts are known by now
}

void RankRowCell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateLayout();
}

void RankRowCell::setColours(const QColor& background, const QColor& separator) {
  background_ = background;
  separator_ = separator;
  update();
}

void RankRowCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // An invalid colour skips that fill; the separator is the bottom 1-pixel line.
  if (background_.isValid()) p.fillRect(rect(), background_);
  if (separator_.isValid()) p.fillRect(QRect(0, height() - 1, width(), 1), separator_);
}

void RankRowCell::updateLayout() {
  // Example: a row 320 wide and 60 high gives side 44 and x 98; a 60-wide count gives right 240; a
  // 50-wide pretty label gives behind 72; a 200-wide name gets min(204, max(40, 70)) = 70.
  const int h = height(), w = width();
  const int side = h - 16;
  rankImage->setGeometry(10, (h - 26) / 2, 26, 26);
  avatar->setGeometry(44, 8, side, side);
  const int x = 44 + side + 10;
  // The name takes what the row leaves free: up to the count's text when there is one, less
  // the pretty number and its mark behind the name when shown.
  for (QLabel* l : {nameLabel, beautifulLabel, countLabel}) l->ensurePolished();
  const bool counted = !countLabel->isHidden() && !countLabel->text().isEmpty();
  const int countW =
      counted ? qMin(countLabel->fontMetrics().horizontalAdvance(countLabel->text()), 100) : 0;
  const int right = counted ? w - 10 - countW - 10 : w - 10;
  const bool pretty = !beautifulImg->isHidden() || !beautifulLabel->isHidden();
  const int prettyW = qMin(beautifulLabel->sizeHint().width(), 70);
  const int behind = pretty ? 22 + prettyW : 0;
  // The name never gets less than 40, even when that overlaps the parts beside it.
  const int nameW = qMin(nameLabel->sizeHint().width() + 4, qMax(40, right - x - behind));
  nameLabel->setGeometry(x, h / 2 - 18, nameW, 20);
  int lx = x;
  // The level pictures line up under the name 40 apart, and hidden ones leave no gap.
  for (TapImageView* v : {levelImage, hostLevelImage, vipImage}) {
    if (v->isHidden()) continue;
    v->setGeometry(lx, h / 2 + 2, 36, 16);
    lx += 40;
  }
  beautifulImg->setGeometry(x + nameW + 4, h / 2 - 16, 16, 16);
  beautifulLabel->setGeometry(x + nameW + 22, h / 2 - 18, prettyW, 20);
  // The count always has the rightmost 100 of the row at full height, which is why countW is
  // capped at 100.
  countLabel->setGeometry(w - 110, 0, 100, h);
}

RankTable::RankTable(const QString& cellClass, int rowHeight, QWidget* parent)
    : platform::ListView(parent), cellClass_(cellClass) {
  // Rows are tapped, never chosen: nothing takes the focus or stays drawn as chosen.
  setFocusPolicy(Qt::NoFocus);
  // Without WA_StyledBackground the style sheet's white background would not be painted.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("RankTable { background: white; border: none; }");
  // The factory captures the class name and height, so every dequeued row matches this table.
  registerCellFactory(cellClass,
                      [cellClass, rowHeight] { return new RankRowCell(cellClass, rowHeight); });
  setRowHeight(rowHeight);
  emptyLine_ = new platform::Label(emptyText(), this);
  emptyLine_->setObjectName("emptyLine");
  emptyLine_->setAlignment(Qt::AlignCenter);
  emptyLine_->setStyleSheet("QLabel { color: #999999; font-size: 14px; background: transparent; }");
  emptyLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
  emptyLine_->hide();
  // The table serves its own rows; the destructor clears the data source before the table's
  // members are destroyed.
  setDataSource(this);
}

RankTable::~RankTable() { setDataSource(nullptr); }

QString RankTable::emptyText() { return QString::fromUtf8("暂无排行数据"); }

// Negative counts become 0. The empty line shows only for a loaded reply with no rows, so a list
// still waiting for its reply stays blank.
void RankTable::setRowCount(int rows, bool loaded) {
  rows_ = qMax(0, rows);
  emptyLine_->setVisible(loaded && rows_ == 0);
  reloadData();
}

RankRowCell* RankTable::rowWidget(int row) {
  if (row < 0 || row >= rows_) return nullptr;
  const platform::IndexPath path{0, row};
  // The row is scrolled into view first so that its widget exists. This one-argument cellForRow is
  // the list's own lookup, brought in by the using declaration, not the data-source method below.
  scrollToRow(path);
  return qobject_cast<RankRowCell*>(cellForRow(path));
}

QRect RankTable::visualRowRect(int row) const {
  const QRect r = rectForRow({0, row});
  // rectForRow is in content coordinates; subtracting the scroll offset gives the viewport
  // position, so a row at 600 with the list scrolled 450 gives 150.
  return r.isNull() ? r : r.translated(0, -verticalScrollBar()->value());
}

void RankTable::resizeEvent(QResizeEvent* event) {
  platform::ListView::resizeEvent(event);
  // The empty line is a full-width strip 40 high, 20 below the top.
  emptyLine_->setGeometry(0, 20, width(), 40);
}

int RankTable::numberOfRows(platform::ListView*, int) { return rows_; }

QWidget* RankTable::cellForRow(platform::ListView* view, const platform::IndexPath& path) {
  // A dequeued widget that is not a RankRowCell gives no row.
  auto* cell = qobject_cast<RankRowCell*>(view->dequeueReusableCell(cellClass_, path));
  if (!cell) return nullptr;
  // A reused row still shows its last index's contents, so fillRow must set every part; the layout
  // is then redone for the new texts.
  if (fillRow) fillRow(cell, path.row);
  cell->updateLayout();
  return cell;
}

void RankTable::didSelectRow(platform::ListView* view, const platform::IndexPath& path) {
  // The row is deselected before the tap is reported, so no row stays drawn as chosen.
  view->deselectRow();
  if (onRowTapped) onRowTapped(path.row);
}

// ---- shared pieces ------------------------------------------------------------------------------

namespace RankingUi {

int appFrameWidth() { return platform::DeviceProfile::current().screenSize.width(); }
// Takes 20 off the height for the status bar.
int appFrameHeight() { return platform::DeviceProfile::current().screenSize.height() - 20; }

QPushButton* barButton(const QString& imageName, const QString& objectName) {
  auto* button = new QPushButton();
  button->setObjectName(objectName);
  button->setFixedSize(30, 30);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(imageName))));
  button->setIconSize(QSize(26, 26));
  button->setStyleSheet("QPushButton { border: none; background: transparent; }");
  return button;
}

XQCustomActionSheet* showPeriodSheet(const QStringList& titles, int current, float height,
                                     std::function<void(int)> chosen) {
  const int w = appFrameWidth();
  auto* panel = new QWidget();
  panel->setObjectName("periodPanel");
  panel->setAutoFillBackground(true);
  panel->setStyleSheet("QWidget#periodPanel { background: white; }");
  panel->setGeometry(0, 0, w, 180);
  auto* sheet = new XQCustomActionSheet(panel, height);
  QPointer<XQCustomActionSheet> guard(sheet);
  for (int i = 0; i < titles.size(); ++i) {
    auto* button = new QPushButton(titles[i], panel);
    button->setObjectName(QStringLiteral("period%1").arg(i));
    button->setProperty("tag", i);
    button->setFlat(true);
    // Buttons are 60 high and 61 apart: the button at index 2 covers y 122 to 182, and each line
    // sits in the 1-point gap at 61 * i + 60, with none after the last button.
    button->setGeometry(0, 61 * i, w, 60);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: %1; }")
                              .arg(i == current ? "red" : "#333333"));
    // The panel is the connection's context, so the handler goes away with the panel. guard turns
    // null if the sheet is deleted first; done is then skipped, but chosen is still called.
    QObject::connect(button, &QPushButton::clicked, panel, [guard, chosen, i] {
      if (guard) guard->done();
      if (chosen) chosen(i);
    });
    if (i + 1 < titles.size()) {
      auto* line = new QWidget(panel);
      line->setGeometry(0, 61 * i + 60, w, 1);
      line->setStyleSheet("background: #dddddd;");
    }
  }
  sheet->showInView(nullptr);
  return sheet;
}

void fitTitle(platform::ViewController* screen) {
  // Only a QLabel title view is changed, and only ever widened, never narrowed.
  if (auto* label = qobject_cast<QLabel*>(screen->navigationItem()->titleView()))
    label->setFixedWidth(qMax(label->width(), label->sizeHint().width() + 8));
}

void openProfile(platform::ViewController* from, qint64 uid, const QString& title) {
  // Only "主播档案" marks the profile as a host's.
  const bool host = title == QString::fromUtf8("主播档案");
  // The nib screen is used only for a title that is neither of the two, with a from screen and a
  // registered nib; if screenFromNib gives nothing, the link table is used instead.
  if (!host && title != QString::fromUtf8("个人档案") && from &&
      platform::ScreenFactory::hasNib("KAVHostProfileViewController")) {
    // Neither title: the profile screen with exactly this one (the link knows only the two).
    if (platform::ViewController* profile =
            platform::ScreenFactory::screenFromNib("KAVHostProfileViewController")) {
      profile->setProperty("kav_uid", uid);
      profile->setProperty("_titleNameString", title);
      // Pushed onto the current navigation stack when there is one; otherwise it is presented
      // wrapped in a new navigation controller.
      if (platform::NavigationController* nav = from->navigationController())
        nav->pushViewController(profile, true);
      else
        from->presentViewController(new platform::NavigationController(profile), true);
      return;
    }
  }
  // If the link table has no openProfile entry, nothing opens.
  if (AppLinks::table().openProfile) AppLinks::table().openProfile(from, uid, host);
}

}  // namespace RankingUi
