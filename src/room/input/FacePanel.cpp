#include "room/input/FacePanel.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "room/input/EmotionText.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
int screenWidth() { return platform::DeviceProfile::current().screenSize.width(); }

// The page control: one dot per page, the current one grey.
class PageDots : public QWidget {
 public:
  PageDots(QWidget* parent, const FacePage* page, int pages)
      : QWidget(parent), page_(page), pages_(pages) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(219, 219, 219));
    const double gap = 9;
    double x = (width() - gap * (pages_ - 1)) / 2;
    for (int i = 0; i < pages_; ++i, x += gap) {
      p.setPen(Qt::NoPen);
      p.setBrush(i == page_->currentPage() ? QColor(128, 128, 128) : QColor(235, 235, 235));
      p.drawEllipse(QPointF(x, height() / 2.0), 3, 3);
    }
  }

 private:
  const FacePage* page_;
  int pages_;
};

QPushButton* iconButton(QWidget* parent, const QString& text, const QString& name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setCursor(Qt::PointingHandCursor);
  // As on the phone, a tap on the bar's buttons leaves the keyboard with the text field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// ---- FaceView ------------------------------------------------------------------------------

FaceView::FaceView(const QList<Entry>& entries, QWidget* parent) : QWidget(parent) {
  screenWidth_ = platform::DeviceProfile::current().screenSize.width();
  faceWidth_ = screenWidth_ / 6;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (i % kPerPage == 0) items_.append(QList<Entry>());
    items_.last().append(entries[i]);
  }
  pageNumber_ = int(items_.size());
  setFixedSize(screenWidth_ * pageNumber_, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
}

int FaceView::leftMargin() {
  const auto& d = platform::DeviceProfile::current();
  const int longer = d.longerSide();
  return d.isPhone() && (longer == 667 || longer == 736) ? 14 : 8;
}

QRect FaceView::cellRect(int page, int row, int column) const {
  return QRect(leftMargin() + column * faceWidth_ + page * screenWidth_, row * 45 + 5, kCell,
               kCell);
}

void FaceView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int page = 0; page < items_.size(); ++page)
    for (int i = 0; i < items_[page].size(); ++i) {
      const QImage icon = platform::imageNamed(items_[page][i].second);
      if (!icon.isNull()) p.drawImage(cellRect(page, i / 6, i % 6), icon);
    }
}

QString FaceView::faceTouch(QPointF point) {
  const double x = point.x(), y = point.y();
  const int page = screenWidth_ > 0 ? int(x / screenWidth_) : 0;
  int column = faceWidth_ > 0 ? int((x - page * screenWidth_ - 10) / faceWidth_) : 0;
  column = qBound(0, column, 6);
  const int row = int((y - 10) / 45);
  const int offset = row < 0 ? 0 : row > 3 ? 18 : row * 6;
  const int index = offset + column;
  if (page >= 0 && page < items_.size() && index < items_[page].size()) {
    selectFaceName_ = items_[page][index].first;
    qDebug().noquote() << "==> name:" << selectFaceName_;
  } else {
    selectFaceName_ = QString("");
  }
  return selectFaceName_;
}

void FaceView::clear() {
  items_.clear();
  update();
}

void FaceView::mousePressEvent(QMouseEvent* event) {
  touchDown_ = true;
  faceTouch(event->position());
}

void FaceView::mouseMoveEvent(QMouseEvent* event) {
  if (touchDown_) faceTouch(event->position());
}

void FaceView::mouseReleaseEvent(QMouseEvent*) {
  if (!touchDown_) return;
  touchDown_ = false;
  if (block_) block_(selectFaceName_);
}

// ---- FacePage ------------------------------------------------------------------------------

namespace {
QList<FaceView::Entry> roomFaceList() { return EmotionText::faceList(); }
}  // namespace

FacePage::FacePage(std::function<void(const QString&)> selectBlock, QWidget* parent)
    : FacePage(roomFaceList(), std::move(selectBlock), parent) {}

FacePage::FacePage(const QList<FaceView::Entry>& entries,
                   std::function<void(const QString&)> selectBlock, QWidget* parent)
    : QWidget(parent) {
  setObjectName("FacePage");
  faceView_ = new FaceView(entries);
  faceView_->setBlock(std::move(selectBlock));
  initView();
}

void FacePage::initView() {
  const int W = screenWidth();
  scrollView_ = new QScrollArea(this);
  scrollView_->setFrameShape(QFrame::NoFrame);
  scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollView_->setWidget(faceView_);
  scrollView_->setGeometry(0, 0, W, FaceView::kHeight);
  scrollView_->setStyleSheet("background: transparent;");
  connect(scrollView_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { scrollViewDidScroll(v); });
  pageControl_ = new PageDots(this, this, faceView_->pageNumber());
  pageControl_->setGeometry((W - 40) / 2, FaceView::kHeight + 2, 40, 20);
  setFixedSize(W, FaceView::kHeight + 2 + 20);
}

void FacePage::scrollViewDidScroll(int offset) {
  const int W = screenWidth();
  currentPage_ = W > 0 ? offset / W : 0;
  qDebug() << "==> face page:" << currentPage_;
  pageControl_->update();
}

void FacePage::scrollToPage(int page) {
  scrollView_->horizontalScrollBar()->setValue(page * screenWidth());
}

void FacePage::wheelEvent(QWheelEvent* event) {
  // Pages turn one at a time, as the paging view does; not while a finger is on the grid.
  if (faceView_->touchDown()) return;
  const QPoint d = event->angleDelta();
  const int step = (d.x() != 0 ? d.x() : d.y()) < 0 ? 1 : -1;
  scrollToPage(qBound(0, currentPage_ + step, qMax(0, faceView_->pageNumber() - 1)));
  event->accept();
}

// ---- FacePanel -----------------------------------------------------------------------------

FacePanel::FacePanel(QWidget* parent) : QWidget(parent) {
  setObjectName("FacePanel");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "#FacePanel { background: #2a2540; }"
      "#iNewViewbarTop { background: #2a2540; border-top: 1px solid #3a3452; }"
      "#iNewViewbarBottom { background: #dbdbdb; }"
      "QLineEdit { background: #3a3452; color: white; border: none; border-radius: 4px; "
      "padding: 4px 6px; font-size: 14px; }"
      "QPushButton { color: #e8e6f0; border: none; font-size: 13px; }"
      "QPushButton#btnChat { background: #3a3452; border-radius: 4px; padding: 0 4px; }"
      "QPushButton#btnPrivateBox { font-size: 16px; }"
      "QPushButton#btnPrivateBox:checked { color: #ff5955; }"
      "QPushButton#ibtnSendChat, QPushButton#ibtnSendGift { background: #ff5955; color: white; "
      "border-radius: 4px; padding: 4px 8px; }");
  iNewViewbarTop_ = new QWidget(this);
  iNewViewbarTop_->setObjectName("iNewViewbarTop");
  iNewViewbarTop_->setAttribute(Qt::WA_StyledBackground);
  iNewViewbarBottom_ = new QWidget(this);
  iNewViewbarBottom_->setObjectName("iNewViewbarBottom");
  iNewViewbarBottom_->setAttribute(Qt::WA_StyledBackground);

  auto* row = new QHBoxLayout(iNewViewbarTop_);
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(4);
  btnChat_ = iconButton(iNewViewbarTop_, U("所有人"), "btnChat");
  btnChat_->setFixedWidth(62);
  btnPrivateBox_ = iconButton(iNewViewbarTop_, U("☐"), "btnPrivateBox");
  btnPrivateBox_->setCheckable(true);
  btnPrivateBox_->setFixedWidth(18);
  connect(btnPrivateBox_, &QPushButton::toggled, this,
          [this](bool on) { btnPrivateBox_->setText(on ? U("☑") : U("☐")); });
  btnPrivate_ = iconButton(iNewViewbarTop_, U("悄悄"), "btnPrivate");
  btnPrivate_->setFixedWidth(30);
  cancelBtn_ = iconButton(iNewViewbarTop_, U("✕"), "cancelBtn");
  cancelBtn_->setFixedWidth(18);
  cancelBtn_->hide();
  iTextfieldChat_ = new QLineEdit(iNewViewbarTop_);
  iTextfieldChat_->setObjectName("iTextfieldChat");
  iTextfieldChat_->installEventFilter(this);
  ibtnFace_ = iconButton(iNewViewbarTop_, U("☺"), "ibtnFace");
  ibtnFace_->setStyleSheet("font-size: 20px; color: #ffcc33;");
  ibtnFace_->setFixedWidth(28);
  ibtnFlyPing_ = iconButton(iNewViewbarTop_, QString(), "ibtnFlyPing");
  ibtnFlyPing_->setFixedSize(30, 30);
  ibtnFlyPing_->setIconSize(QSize(28, 28));
  setFlyPingImage("btn_feiping_clicked");
  ibtnSendGift_ = iconButton(iNewViewbarTop_, U("礼物"), "ibtnSendGift");
  ibtnSendChat_ = iconButton(iNewViewbarTop_, U("发送"), "ibtnSendChat");
  ibtnSendChat_->hide();
  for (QWidget* w : {static_cast<QWidget*>(btnChat_), static_cast<QWidget*>(btnPrivateBox_),
                     static_cast<QWidget*>(btnPrivate_), static_cast<QWidget*>(cancelBtn_)})
    row->addWidget(w);
  row->addWidget(iTextfieldChat_, 1);
  for (QWidget* w : {static_cast<QWidget*>(ibtnFace_), static_cast<QWidget*>(ibtnFlyPing_),
                     static_cast<QWidget*>(ibtnSendGift_), static_cast<QWidget*>(ibtnSendChat_)})
    row->addWidget(w);
}

void FacePanel::setFacePage(FacePage* page) {
  facePage_ = page;
  if (page) {
    page->setParent(iNewViewbarBottom_);
    page->move(0, 0);
    page->show();
  }
  resize(width(), kBarHeight + (page ? page->height() : 0));
}

void FacePanel::setFlyPingImage(const QString& name) {
  flyPingImage_ = name;
  ibtnFlyPing_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(name))));
}

void FacePanel::clear() {
  if (facePage_) facePage_->faceView()->clear();
}

void FacePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  iNewViewbarTop_->setGeometry(0, 0, width(), kBarHeight);
  iNewViewbarBottom_->setGeometry(0, kBarHeight, width(), qMax(0, height() - kBarHeight));
  // The emotions' pages are the phone's width: centred under a wider bar.
  if (facePage_) facePage_->move(qMax(0, (width() - facePage_->width()) / 2), 0);
}

bool FacePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == iTextfieldChat_ && delegate_) {
    if (event->type() == QEvent::FocusIn) delegate_->setChatSomeControls(111);
    if (event->type() == QEvent::FocusOut) delegate_->setChatSomeControls(222);
  }
  return QWidget::eventFilter(watched, event);
}

// ---- KAVHornFacePanel ----------------------------------------------------------------------

KAVHornFacePanel::KAVHornFacePanel(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVHornFacePanel");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "#KAVHornFacePanel { background: #2a2540; }"
      "#hornBottomBarView { background: #dbdbdb; }"
      "QLineEdit { background: white; color: #333333; border: 1px solid #d31f1e; "
      "border-radius: 4px; padding: 4px 6px; font-size: 14px; }"
      "QPushButton#hornFaceBtn { border: none; font-size: 20px; color: #ffcc33; }"
      "QPushButton#hornSendChatBtn { background: #d31f1e; color: white; border: none; "
      "border-radius: 4px; padding: 4px 10px; font-size: 13px; }");
  hornTopBarView_ = new QWidget(this);
  hornBottomBarView_ = new QWidget(this);
  hornBottomBarView_->setObjectName("hornBottomBarView");
  hornBottomBarView_->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(hornTopBarView_);
  row->setContentsMargins(8, 6, 8, 6);
  hornTextField_ = new QLineEdit(hornTopBarView_);
  hornTextField_->setPlaceholderText(U("全站喇叭，4000金豆/条"));
  hornFaceBtn_ = iconButton(hornTopBarView_, U("☺"), "hornFaceBtn");
  hornFaceBtn_->setFixedWidth(30);
  hornSendChatBtn_ = iconButton(hornTopBarView_, U("发送"), "hornSendChatBtn");
  row->addWidget(hornTextField_, 1);
  row->addWidget(hornFaceBtn_);
  row->addWidget(hornSendChatBtn_);
  resize(screenWidth(), FacePanel::kBarHeight);
}

void KAVHornFacePanel::setFacePage(FacePage* page) {
  facePage_ = page;
  if (page) {
    page->setParent(hornBottomBarView_);
    page->move(0, 0);
    page->show();
  }
  resize(width(), FacePanel::kBarHeight + (page ? page->height() : 0));
}

void KAVHornFacePanel::clear() {
  if (facePage_) facePage_->faceView()->clear();
}

void KAVHornFacePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  hornTopBarView_->setGeometry(0, 0, width(), FacePanel::kBarHeight);
  hornBottomBarView_->setGeometry(0, FacePanel::kBarHeight, width(),
                                  qMax(0, height() - FacePanel::kBarHeight));
  if (facePage_) facePage_->move(qMax(0, (width() - facePage_->width()) / 2), 0);
}
