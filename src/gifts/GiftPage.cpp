#include "gifts/GiftPage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Scheduler.h"
#include "platform/Label.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace {

const QColor kNameColour(88, 88, 88);
const QColor kPriceColour(255, 89, 85);
constexpr int kPageControlHeight = 20;

QFont smallFont(int px, bool bold = false) {
  QFont f;
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

}  // namespace

// ---- GiftProgressView ----------------------------------------------------------------------

GiftProgressView::GiftProgressView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(kSize, kSize);
  hide();
}

GiftProgressView::~GiftProgressView() { removeProgressTimer(); }

void GiftProgressView::startCountTimer() {
  if (timer_) return;
  timer_ = platform::Scheduler::current().repeat(this, 1000, [this] { updateProgress(); });
}

void GiftProgressView::removeProgressTimer() {
  if (!timer_) return;
  platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
}

void GiftProgressView::updateProgress() {
  progress_ = static_cast<float>(static_cast<double>(progress_) + 1.0 / 180.0);
  if (progress_ > 1.0f) progress_ = 0.0f;
  update();
}

void GiftProgressView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(QColor(0x2f, 0xb7, 0xc5, 128));
  p.drawEllipse(r);
  // The wedge from twelve o'clock, clockwise.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPie(r, 90 * 16, -static_cast<int>(progress_ * 360.0f * 16.0f));
}

// ---- GiftCell ------------------------------------------------------------------------------

GiftCell::GiftCell(int width, int height, QWidget* parent) : QWidget(parent) {
  resize(width, height);
  const int icon = width >= 76 ? 52 : 44;
  ivGiftIcon = new platform::ImageView(this);
  ivGiftIcon->setContentMode(platform::ImageView::ContentMode::AspectFit);
  ivGiftIcon->setGeometry((width - icon) / 2, 4, icon, icon);
  countDownView = new GiftProgressView(this);
  countDownView->move(width - GiftProgressView::kSize - 2, 2);
  lblGiftName = new platform::Label(this);
  lblGiftName->setAlignment(Qt::AlignCenter);
  lblGiftName->setFont(smallFont(11));
  lblGiftName->setGeometry(0, icon + 6, width, 14);
  lblGiftPrice = new platform::Label(this);
  lblGiftPrice->setAlignment(Qt::AlignCenter);
  lblGiftPrice->setFont(smallFont(10));
  lblGiftPrice->setGeometry(0, icon + 20, width, 13);
  freeLabel = new platform::Label(this);
  freeLabel->setAlignment(Qt::AlignCenter);
  freeLabel->setFont(smallFont(9));
  freeLabel->setGeometry(0, icon - 8, width, 12);
  ivGIftSelect = new platform::ImageView(this);
  ivGIftSelect->setImage(platform::imageNamed("kav_gift_cell_select"));
  ivGIftSelect->setGeometry(0, 0, width, height);
  ivGIftSelect->setAttribute(Qt::WA_TransparentForMouseEvents);
  ivGIftSelect->hide();
}

GiftCell::~GiftCell() { countDownView->removeProgressTimer(); }

void GiftCell::mouseReleaseEvent(QMouseEvent* event) {
  if (rect().contains(event->position().toPoint()) && onTap) onTap();
}

// ---- GiftPageControl -----------------------------------------------------------------------

void GiftPageControl::setNumberOfPages(int pages) {
  pages_ = pages;
  update();
}

void GiftPageControl::setCurrentPage(int page) {
  current_ = qBound(0, page, qMax(0, pages_ - 1));
  update();
}

void GiftPageControl::paintEvent(QPaintEvent*) {
  if (pages_ <= 1) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const int dot = 6, gap = 8;
  const int total = pages_ * dot + (pages_ - 1) * gap;
  int x = (width() - total) / 2;
  for (int i = 0; i < pages_; ++i, x += dot + gap) {
    p.setBrush(i == current_ ? QColor(255, 89, 85) : QColor(190, 190, 190));
    p.drawEllipse(QRect(x, (height() - dot) / 2, dot, dot));
  }
}

// ---- GiftPage ------------------------------------------------------------------------------

bool GiftPage::isPlusPhone() {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  return device.isPhone() && device.longerSide() == 736;
}

GiftPage::GiftPage(QWidget* parent) : QWidget(parent) {
  grid_ = new QWidget(this);
  content_ = new QWidget(grid_);
  pageControl_ = new GiftPageControl(this);
  selectRoseType = platform::UserDefaults::standard().stringForKey("rose");
  initView();
}

GiftPage::~GiftPage() = default;

void GiftPage::initView() {
  if (isPlusPhone()) {
    cellWidth_ = 76;
    cellHeight_ = 95;
  }
  cellSpace_ = 5;
  const double screenWidth = platform::DeviceProfile::current().screenSize.width();
  lineItemSpace_ = static_cast<int>((screenWidth - 4.0 * cellWidth_) / 5.0);
  phoneItemSpace_ = lineItemSpace_;
  // Two rows of the regular cells; the larger phone's cells take the 30 points it adds.
  const int gridHeight = cellSpace_ * 2 + 80 * 2 + 5 + (isPlusPhone() ? 30 : 0);
  resize(static_cast<int>(screenWidth), gridHeight + kPageControlHeight);
}

int GiftPage::gridWidth() const { return grid_->width() > 0 ? grid_->width() : width(); }

void GiftPage::resizeEvent(QResizeEvent*) {
  grid_->setGeometry(0, 0, width(), height() - kPageControlHeight);
  pageControl_->setGeometry(0, height() - kPageControlHeight, width(), kPageControlHeight);
  fitColumns();
  layoutCells();
}

void GiftPage::fitColumns() {
  // As many columns as fit with at least the phone's spacing; the phone's width gives four.
  const int w = width();
  if (w == pageWidth_) return;
  const int oldWidth = pageWidth_;
  pageWidth_ = w;
  const int columns = qMax(4, (w - phoneItemSpace_) / qMax(1, cellWidth_ + phoneItemSpace_));
  lineItemSpace_ = qMax(0, (w - columns * cellWidth_) / (columns + 1));
  if (columns == columns_) {
    // The view stays where it was in its screen page as the page's width changes.
    if (oldWidth > 0) offsetX_ = int(qint64(offsetX_) * w / oldWidth);
    return;
  }
  // The first gift in view stays in view; every cell is placed anew for the new grid.
  const int firstInView = pageControl_->currentPage() * giftsPerPage();
  columns_ = columns;
  for (GiftCell* cell : std::as_const(cells_)) {
    cell->hide();
    cell->ivGiftIcon->setImage(QImage());
    cell->countDownView->removeProgressTimer();
    cell->onTap = nullptr;
    spareCells_.append(cell);
  }
  cells_.clear();
  if (arrayGift) {
    const qint64 n = (static_cast<qint64>(arrayGift->size()) - 1) / giftsPerPage() + 1;
    sectionNum_ = n < 0 ? 0 : n;
  }
  pageControl_->setNumberOfPages(static_cast<int>(sectionNum_));
  const int page = qBound(0, firstInView / giftsPerPage(), qMax(0, int(sectionNum_) - 1));
  pageControl_->setCurrentPage(page);
  offsetX_ = page * gridWidth();
  if (shelved())
    stale_ = true;
  else if (sectionNum_ > 0)
    placeCells(true);
}

int GiftPage::resetRow(int row, int columns) {
  // Cells flow down each column (two to a column); gifts read along the rows.
  if (columns < 1 || row < 0 || row >= 2 * columns) return 0;
  return (row % 2) * columns + row / 2;
}

int GiftPage::sectionInView() const {
  const int w = gridWidth();
  return w > 0 ? qBound<int>(0, (offsetX_ + w / 2) / w, qMax<int>(0, sectionNum_ - 1)) : 0;
}

bool GiftPage::nearView(int section) const {
  return section >= 0 && section < sectionNum_ && std::abs(section - sectionInView()) <= 1;
}

bool GiftPage::shelved() const {
  // Hidden by its owner (an unselected tab), not merely not shown yet.
  return isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
}

GiftCell* GiftPage::cellAt(int section, int row) {
  if (row < 0 || row >= giftsPerPage() || !nearView(section)) return nullptr;
  if (stale_ || !cells_.contains(row + section * giftsPerPage())) placeCells(stale_);
  return cells_.value(row + section * giftsPerPage());
}

QList<int> GiftPage::builtSections() const {
  QList<int> sections;
  for (auto it = cells_.begin(); it != cells_.end(); ++it)
    if (!sections.contains(it.key() / giftsPerPage())) sections.append(it.key() / giftsPerPage());
  std::sort(sections.begin(), sections.end());
  return sections;
}

void GiftPage::placeCells(bool refill) {
  stale_ = false;
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (nearView(it.key() / giftsPerPage())) {
      ++it;
      continue;
    }
    GiftCell* cell = it.value();
    // A spare keeps no picture on its way and no ring running.
    cell->hide();
    cell->ivGiftIcon->setImage(QImage());
    cell->countDownView->removeProgressTimer();
    cell->onTap = nullptr;
    spareCells_.append(cell);
    it = cells_.erase(it);
  }
  const int first = qMax(0, sectionInView() - 1);
  for (int s = first; s <= sectionInView() + 1 && s < sectionNum_; ++s) {
    for (int r = 0; r < giftsPerPage(); ++r) {
      const int key = r + s * giftsPerPage();
      GiftCell* cell = cells_.value(key);
      const bool fresh = !cell;
      if (fresh) {
        if (!spareCells_.isEmpty()) {
          cell = spareCells_.takeLast();
        } else {
          cell = new GiftCell(cellWidth_, cellHeight_, content_);
          ++cellsMade_;
        }
        cell->onTap = [this, s, r] { didSelectItemAtIndexPath(s, r); };
        cells_.insert(key, cell);
      }
      if (fresh || refill) fillCell(cell, s, r);
    }
  }
  layoutCells();
}

void GiftPage::layoutCells() {
  const int pageWidth = gridWidth();
  content_->setGeometry(-offsetX_, 0, pageWidth * qMax<qint64>(1, sectionNum_), grid_->height());
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    const int section = it.key() / giftsPerPage(), row = it.key() % giftsPerPage();
    // Horizontal flow: each column holds two cells.
    const int column = row / 2, line = row % 2;
    const int x = section * pageWidth + lineItemSpace_ + column * (cellWidth_ + lineItemSpace_);
    const int y = cellSpace_ + line * (cellHeight_ + 5);
    it.value()->move(x, y);
  }
}

void GiftPage::resetWithData() {
  if (!arrayGift) return;
  const qint64 n = (static_cast<qint64>(arrayGift->size()) - 1) / giftsPerPage() + 1;
  sectionNum_ = n < 0 ? 0 : n;
  pageControl_->setNumberOfPages(static_cast<int>(sectionNum_));
  // Fewer pages than before: the view stays on the last one.
  const int last = static_cast<int>(qMax<qint64>(0, sectionNum_ - 1));
  if (offsetX_ > last * gridWidth()) {
    offsetX_ = last * gridWidth();
    pageControl_->setCurrentPage(last);
  }
  reloadData();
}

void GiftPage::reloadData() {
  if (shelved()) {
    stale_ = true;
    return;
  }
  placeCells(true);
}

void GiftPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) placeCells(true);
}

void GiftPage::fillCell(GiftCell* cell, int section, int row) {
  const int index = section * giftsPerPage() + resetRow(row, columns_);
  if (!arrayGift || index >= arrayGift->size()) {
    cell->ivGiftIcon->setImage(QImage());
    cell->countDownView->removeProgressTimer();
    cell->hide();
    return;
  }
  cell->show();
  const GiftInfoPtr gift = arrayGift->at(index);
  // The icon view drops the load of the gift it showed before: a reused cell never takes the
  // late picture of its previous gift.
  if (cell->ivGiftIcon->imageURL() != QUrl(gift->iconUrl) || cell->ivGiftIcon->image().isNull())
    cell->ivGiftIcon->setImageWithURL(QUrl(gift->iconUrl));
  QPalette name = cell->lblGiftName->palette();
  name.setColor(QPalette::WindowText, kNameColour);
  cell->lblGiftName->setPalette(name);
  QPalette price = cell->lblGiftPrice->palette();
  price.setColor(QPalette::WindowText, kPriceColour);
  cell->lblGiftPrice->setPalette(price);
  platform::setOneLineText(cell->lblGiftName, gift->name);

  if (giftType == 0 && section == 0 && row == 0 && gift->id == GiftInfo::kFreeGiftId) {
    cell->lblGiftPrice->setText(QString::fromUtf8("免费%1个").arg(freeGiftNumber));
    QPalette free = cell->freeLabel->palette();
    free.setColor(QPalette::WindowText, QColor(0x2f, 0xb7, 0xc5, 128));
    cell->freeLabel->setPalette(free);
    cell->countDownView->show();
    cell->countDownView->startCountTimer();
    if (isEndProductFreeGift) {
      cell->countDownView->removeProgressTimer();
      cell->countDownView->hide();
    }
  } else {
    cell->countDownView->removeProgressTimer();
    cell->countDownView->hide();
    // A count below one is no count (a store entry without "stuffNums" reads as -1).
    const QString held = gift->storeNum > 0 ? QString("x%1").arg(gift->storeNum) : QString();
    if (giftType == 5) {
      cell->lblGiftPrice->setText(gift->packageType > 0 ? QString() : held);
    } else if (giftType == 6) {
      cell->lblGiftName->setText(QString::fromUtf8("%1金豆").arg(gift->price));
      cell->lblGiftPrice->setText(held);
    } else {
      cell->lblGiftPrice->setText(QString::fromUtf8("%1金豆").arg(gift->price));
    }
    cell->freeLabel->setText(QString());
  }

  if (gift->select == 1) {
    cell->ivGIftSelect->show();
  } else if (Value::intValue(selectRoseType) == 10 && gift->id == GiftInfo::kRoseId) {
    cell->ivGIftSelect->show();
    if (giftCelldelegate) giftCelldelegate->didGiftCellPreselectWithGiftInfo(cell, gift);
  } else {
    cell->ivGIftSelect->hide();
  }
}

void GiftPage::didSelectItemAtIndexPath(int section, int row) {
  GiftCell* cell = cellAt(section, row);
  const int index = section * giftsPerPage() + resetRow(row, columns_);
  if (!arrayGift || index >= arrayGift->size()) return;
  if (cell) cell->ivGIftSelect->hide();
  if (giftCelldelegate) giftCelldelegate->didGiftCellSelectWithGiftInfo(cell, arrayGift->at(index));
}

void GiftPage::setContentOffsetX(int x) {
  offsetX_ = x;
  if (shelved())
    stale_ = true;
  else
    placeCells(false);
}

void GiftPage::scrollViewDidEndDecelerating() {
  const float c = static_cast<float>(offsetX_) / static_cast<float>(gridWidth());
  const int page = std::floor(c) == c ? static_cast<int>(c) : static_cast<int>(c + 1);
  pageControl_->setCurrentPage(page);
}

void GiftPage::mousePressEvent(QMouseEvent* event) { pressX_ = event->position().toPoint().x(); }

void GiftPage::mouseReleaseEvent(QMouseEvent* event) {
  const int dx = event->position().toPoint().x() - pressX_;
  if (std::abs(dx) < 30) return;
  const int page = pageControl_->currentPage() + (dx < 0 ? 1 : -1);
  if (page < 0 || page >= sectionNum_) return;
  setContentOffsetX(page * gridWidth());
  scrollViewDidEndDecelerating();
}

void GiftPage::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y() + event->angleDelta().x();
  const int page = pageControl_->currentPage() + (delta < 0 ? 1 : -1);
  if (delta == 0 || page < 0 || page >= sectionNum_) return;
  setContentOffsetX(page * gridWidth());
  scrollViewDidEndDecelerating();
}

// ---- KAVPopoverTableViewController ---------------------------------------------------------

KAVPopoverTableViewController::KAVPopoverTableViewController(QWidget* parent) : QWidget(parent) {}

void KAVPopoverTableViewController::setArrayTitle(const QStringList& titles) {
  arrayTitle_ = titles;
  update();
}

void KAVPopoverTableViewController::tapRow(int row) {
  pressedRow_ = -1;
  update();
  if (selectRowAtIndex) selectRowAtIndex(row);
}

void KAVPopoverTableViewController::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage normal = platform::imageNamed("kav_gift_num_item_normal");
  const QImage selected = platform::imageNamed("kav_gift_num_item_select");
  QFont f;
  f.setPixelSize(14);
  p.setFont(f);
  for (int row = 0; row * kRowHeight < height(); ++row) {
    const QRect r(0, row * kRowHeight, width(), kRowHeight);
    p.drawImage(r, row == pressedRow_ ? selected : normal);
    p.setPen(QColor(88, 88, 88));
    p.drawText(r, Qt::AlignCenter, textForRow(row));
  }
}

void KAVPopoverTableViewController::mousePressEvent(QMouseEvent* event) {
  pressedRow_ = event->position().toPoint().y() / kRowHeight;
  update();
}

void KAVPopoverTableViewController::mouseReleaseEvent(QMouseEvent* event) {
  const int row = event->position().toPoint().y() / kRowHeight;
  if (row == pressedRow_ && row < arrayTitle_.size()) tapRow(row);
  pressedRow_ = -1;
  update();
}
