#include "hall/KAVDailyAttendanceViewController.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "platform/Html.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {

constexpr qint64 kBlinkMs = 500;

QColor hex(const char* text) { return KAVHttpViewController::hexStringToColor(text); }

// An image view that answers a press and release inside it.
class TapImageView : public platform::ImageView {
 public:
  using platform::ImageView::ImageView;
  std::function<void()> onTap;

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onTap && rect().contains(event->position().toPoint())) onTap();
  }
};

}  // namespace

// ---- models -------------------------------------------------------------------------------------

SignInListContent SignInListContent::initWithDictionary(const QVariantMap& d) {
  SignInListContent c;
  c.accumuDay = Value::entry(d, "accumuDay");
  c.awardCount = Value::entry(d, "awardCount");
  c.isFinished = Value::entry(d, "isFinished");
  c.signedDate = Value::entry(d, "signedDate");
  c.award = Value::entry(d, "award");
  c.awardName = Value::entry(d, "awardName");
  c.rank = Value::entry(d, "rank");
  c.unit = Value::entry(d, "unit");
  c.date = Value::entry(d, "date");
  return c;
}

SignInTipsInfo SignInTipsInfo::initWithDictionary(const QVariantMap& d) {
  return {Value::entry(d, "message"), Value::entry(d, "incrCharmValue")};
}

// ---- SignInCollectionViewCell -------------------------------------------------------------------

SignInCollectionViewCell::SignInCollectionViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("SignInCollectionCell");
  setCursor(Qt::PointingHandCursor);
  dateLab_ = new platform::Label(this);
  dateLab_->setObjectName("dateLab");
  dateLab_->setAlignment(Qt::AlignCenter);
  promptLab_ = new platform::Label(this);
  promptLab_->setObjectName("promptLab");
  promptLab_->setAlignment(Qt::AlignCenter);
  sameDayImg_ = new platform::ImageView(this);
  sameDayImg_->setObjectName("sameDayImg");
  sameDayImg_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  sameDayImg_->setImage(platform::imageNamed("kav_signin_unissued_tips1.png"));
  sameDayImg_->hide();
  setLabelColor(dateLab_, hex("#585858"));
  setLabelColor(promptLab_, hex("#585858"));
}

void SignInCollectionViewCell::setBackground(const QColor& color) {
  background_ = color;
  update();
}

void SignInCollectionViewCell::setLabelColor(QLabel* label, const QColor& color) {
  label->setProperty("textColor", color);
  const int size = label == dateLab_ ? 17 : 12;
  label->setStyleSheet(QString("QLabel { color: %1; font-size: %2px; background: transparent; }")
                           .arg(color.name())
                           .arg(size));
}

QColor SignInCollectionViewCell::labelColor(QLabel* label) const {
  return label->property("textColor").value<QColor>();
}

void SignInCollectionViewCell::setMarker(bool on) {
  sameDayImg_->setVisible(on);
  if (!on) {
    stopBlinking();
    return;
  }
  if (blink_) return;
  frame_ = 1;
  sameDayImg_->setImage(platform::imageNamed("kav_signin_unissued_tips1.png"));
  QPointer<SignInCollectionViewCell> self(this);
  blink_ = platform::Scheduler::current().repeat(this, kBlinkMs, [self] {
    if (self) self->changeBackGroundImg();
  });
}

void SignInCollectionViewCell::stopBlinking() {
  if (blink_) platform::Scheduler::current().cancel(blink_);
  blink_ = 0;
}

void SignInCollectionViewCell::changeBackGroundImg() {
  frame_ = frame_ == 1 ? 2 : 1;
  sameDayImg_->setImage(
      platform::imageNamed(QString("kav_signin_unissued_tips%1.png").arg(frame_)));
}

void SignInCollectionViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(225, 225, 225), 1));
  p.setBrush(background_);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void SignInCollectionViewCell::resizeEvent(QResizeEvent*) {
  const int h = height();
  dateLab_->setGeometry(0, int(h * 0.18), width(), int(h * 0.36));
  promptLab_->setGeometry(0, int(h * 0.56), width(), int(h * 0.3));
  sameDayImg_->setGeometry(width() / 2 - width() * 2 / 5, int(h * 0.5), width() * 4 / 5,
                           int(h * 0.46));
}

void SignInCollectionViewCell::mousePressEvent(QMouseEvent* event) { event->accept(); }

void SignInCollectionViewCell::mouseReleaseEvent(QMouseEvent* event) {
  if (onTap && rect().contains(event->position().toPoint())) onTap();
}

// ---- KAVDailyAttendanceViewController -----------------------------------------------------------

KAVDailyAttendanceViewController::KAVDailyAttendanceViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVDailyAttendanceViewController");
  setTitle(QString::fromUtf8("签到领奖"));
}

KAVDailyAttendanceViewController::~KAVDailyAttendanceViewController() { stopAllBlinking(); }

std::function<QDate()>& KAVDailyAttendanceViewController::calendarToday() {
  static std::function<QDate()> today = [] { return QDate::currentDate(); };
  return today;
}

void KAVDailyAttendanceViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, hex("#f2f2f2"));
  setPalette(pal);
  navigationItem()->setTitleView(HallUi::titleLabel(QString::fromUtf8("签到领奖"), 120, 20, 20));
  QPushButton* back = HallUi::barButton("kav_main_back", "leftButton");
  connect(back, &QPushButton::clicked, this, [this] {
    if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
  });
  navigationItem()->setLeftItem(back);

  signInCollectionView_ = new QWidget(this);
  signInCollectionView_->setObjectName("signInCollectionView");
  for (int i = 0; i < kCells; ++i) {
    auto* cell = new SignInCollectionViewCell(signInCollectionView_);
    cell->onTap = [this, i] {
      if (shouldSelectItem(i)) didSelectItem(i);
    };
    cells_.append(cell);
  }
  contentView_ = new QWidget(this);
  contentView_->setObjectName("contentView");
  contentView_->setAutoFillBackground(true);
  QPalette white = contentView_->palette();
  white.setColor(QPalette::Window, Qt::white);
  contentView_->setPalette(white);
  for (int k = 1; k <= 4; ++k) {
    Box& box = boxes_[k - 1];
    auto* img = new TapImageView(contentView_);
    img->setObjectName(QString("giftImg%1").arg(k));
    img->setImage(platform::imageNamed("kav_signin_gift"));
    img->setContentMode(platform::ImageView::ContentMode::AspectFit);
    img->setCursor(Qt::PointingHandCursor);
    img->onTap = [this, k] { boxTapped(k); };
    box.giftImg = img;
    box.giftWindow = new platform::ImageView(contentView_);
    box.giftWindow->setObjectName(QString("giftWindow%1").arg(k));
    box.giftWindow->setContentMode(platform::ImageView::ContentMode::AspectFit);
    box.giftWindow->lower();
    box.accumuDay = new platform::Label(contentView_);
    box.accumuDay->setObjectName(QString("accumuDay%1").arg(k));
    box.accumuDay->setAlignment(Qt::AlignCenter);
    box.accumuDay->setStyleSheet("QLabel { color: #585858; font-size: 13px; }");
    box.awardCount = new platform::Label(contentView_);
    box.awardCount->setObjectName(QString("awardCount%1").arg(k));
    box.awardCount->setAlignment(Qt::AlignCenter);
    box.awardCount->setStyleSheet("QLabel { color: #fc5a58; font-size: 13px; }");
  }

  // Today and the month from one reading of the calendar.
  today_ = calendarToday()();
  iCurDay_ = today_.day() - 1;
  loadDailyAttendance();
  reloadCalendar();
  layoutGrid();
}

QSizeF KAVDailyAttendanceViewController::itemSize() const {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  const double w = device.screenSize.width();
  const double c = device.isPhone() && device.longerSide() == 736 ? -27 : -18;
  return QSizeF((w + c) / 7.0, (w + c) * 8.0 / 43.0);
}

void KAVDailyAttendanceViewController::layoutGrid() {
  if (!signInCollectionView_) return;
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  const int longer = device.longerSide();
  const int top = device.isPhone() && longer == 736   ? 18
                  : device.isPhone() && longer == 667 ? 12
                                                      : 8;
  const QSizeF item = itemSize();
  // The calendar and its rewards are drawn for the phone's width: in a wider window they stand
  // in a column of that width, centred.
  const int columnWidth = qMin(width(), device.screenSize.width());
  const int left = (width() - columnWidth) / 2;
  const double w = columnWidth;
  const double gap = qMax(0.0, (w - 10 - 7 * item.width()) / 6.0);
  for (int i = 0; i < cells_.size(); ++i) {
    const int row = i / 7, col = i % 7;
    cells_[i]->setGeometry(QRectF(left + 5 + col * (item.width() + gap),
                                  top + row * (item.height() + gap), item.width(), item.height())
                               .toRect());
  }
  const int gridHeight = int(top + 5 * item.height() + 4 * gap + 2);
  signInCollectionView_->setGeometry(0, 0, width(), gridHeight);
  contentView_->setGeometry(left, gridHeight + 8, columnWidth,
                            qMax(150, height() - gridHeight - 8));
  const int boxW = columnWidth / 4;
  for (int k = 0; k < 4; ++k) {
    const int x = k * boxW;
    boxes_[k].accumuDay->setGeometry(x, 10, boxW, 20);
    boxes_[k].giftWindow->setGeometry(x + (boxW - 64) / 2, 34, 64, 64);
    boxes_[k].giftImg->setGeometry(x + (boxW - 64) / 2, 34, 64, 64);
    boxes_[k].awardCount->setGeometry(x, 102, boxW, 20);
  }
}

void KAVDailyAttendanceViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  layoutGrid();
}

void KAVDailyAttendanceViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  HallUi::tintBar(this);
  // Blinking stopped when the screen went; today's marker and claimable boxes start again.
  if (isViewLoaded() && !arrList_.isEmpty()) {
    reloadCalendar();
    for (int k = 1; k <= 4; ++k)
      if (boxes_[k - 1].state == BoxState::Claimable) startBoxBlink(k);
  }
}

void KAVDailyAttendanceViewController::viewWillDisappear(bool animated) {
  KAVHttpViewController::viewWillDisappear(animated);
  stopAllBlinking();
}

void KAVDailyAttendanceViewController::stopAllBlinking() {
  for (int k = 1; k <= 4; ++k) stopBoxBlink(k);
  for (SignInCollectionViewCell* cell : cells_) cell->stopBlinking();
}

SignInCollectionViewCell* KAVDailyAttendanceViewController::cell(int i) const {
  return i >= 0 && i < cells_.size() ? cells_[i] : nullptr;
}

platform::ImageView* KAVDailyAttendanceViewController::giftImg(int k) const {
  return k >= 1 && k <= 4 ? boxes_[k - 1].giftImg : nullptr;
}
platform::ImageView* KAVDailyAttendanceViewController::giftWindow(int k) const {
  return k >= 1 && k <= 4 ? boxes_[k - 1].giftWindow : nullptr;
}
QLabel* KAVDailyAttendanceViewController::accumuDay(int k) const {
  return k >= 1 && k <= 4 ? boxes_[k - 1].accumuDay : nullptr;
}
QLabel* KAVDailyAttendanceViewController::awardCount(int k) const {
  return k >= 1 && k <= 4 ? boxes_[k - 1].awardCount : nullptr;
}
KAVDailyAttendanceViewController::BoxState KAVDailyAttendanceViewController::boxState(int k) const {
  return k >= 1 && k <= 4 ? boxes_[k - 1].state : BoxState::Untouched;
}
bool KAVDailyAttendanceViewController::boxBlinking(int k) const {
  return k >= 1 && k <= 4 && boxes_[k - 1].blink != 0;
}

// ---- requests -----------------------------------------------------------------------------------

void KAVDailyAttendanceViewController::send(int acid, const QByteArray& body) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  if (!url) {
    qWarning().noquote() << "==> ACID" << acid << ": no server for this zone; nothing sent";
    return;
  }
  kavReqACID_ = acid;
  POSTDataWithHUD(*url, body, false);
}

void KAVDailyAttendanceViewController::loadDailyAttendance() {
  send(Acid::kSignInMonth, HixProtocolHelper::JSONForMydataSouce(
                               GlobalData::sharedInstance()->getUserInfo().value("uid")));
}

void KAVDailyAttendanceViewController::didSelectItem(int i) {
  indexPath_ = i;
  const QString day = i + 1 < 10 ? QString("0%1").arg(i + 1) : QString::number(i + 1);
  const QString targetDate = today_.toString("yyyy-MM") + "-" + day;
  send(Acid::kSignIn, HixProtocolHelper::JSONForSignInAndRetroactiveTargetTime(
                          GlobalData::sharedInstance()->getUserInfo().value("uid"), targetDate));
}

void KAVDailyAttendanceViewController::boxTapped(int k) {
  if (k < 1 || k > 4) return;
  Box& box = boxes_[k - 1];
  if (box.state == BoxState::NotYet) {
    showToast(QString::fromUtf8("未达到领奖条件"));
    return;
  }
  if (box.state != BoxState::Claimable) return;
  stopBoxBlink(k);
  box.giftImg->hide();
  box.giftWindow->setImage(platform::imageNamed("kav_signin_gift_wind.png"));
  box.state = BoxState::Claimed;
  indexPath_ = -1;
  claimedBox_ = k;
  send(Acid::kSignInAward,
       HixProtocolHelper::JSONForCumulativeAttendanceRank(
           GlobalData::sharedInstance()->getUserInfo().value("uid"), QString::number(k)));
}

void KAVDailyAttendanceViewController::startBoxBlink(int k) {
  Box& box = boxes_[k - 1];
  box.giftImg->show();
  if (box.blink) return;
  box.frame = 1;
  box.giftImg->setImage(platform::imageNamed("kav_signin_get_gift_tip1.png"));
  QPointer<KAVDailyAttendanceViewController> self(this);
  box.blink = platform::Scheduler::current().repeat(this, kBlinkMs, [self, k] {
    if (!self) return;
    Box& b = self->boxes_[k - 1];
    b.frame = b.frame == 1 ? 2 : 1;
    b.giftImg->setImage(
        platform::imageNamed(QString("kav_signin_get_gift_tip%1.png").arg(b.frame)));
  });
}

void KAVDailyAttendanceViewController::stopBoxBlink(int k) {
  Box& box = boxes_[k - 1];
  if (box.blink) platform::Scheduler::current().cancel(box.blink);
  box.blink = 0;
}

// ---- replies ------------------------------------------------------------------------------------

void KAVDailyAttendanceViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // This screen reads its replies by their code alone.
  hideIndicator(true);
  setNetRequestState(kRequestLoaded);
  bool ok = false;
  const QVariant parsed = data ? Value::fromJson(*data, &ok) : QVariant();
  const int acid = kavReqACID_;
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> sign-in: the reply of" << acid << "is not a JSON object";
    showToast(QString::fromUtf8("数据请求失败"));
    if (acid == Acid::kSignInAward) restoreClaimedBox();
    return;
  }
  const QVariantMap map = parsed.toMap();
  const qint64 code = HallValues::integer(map.value("code"));
  if (code == 200) {
    if (acid == Acid::kSignInMonth) {
      readMonth(map.value("data").toMap());
    } else if (acid == Acid::kSignIn) {
      if (SignInCollectionViewCell* c = cell(indexPath_)) {
        c->setBackground(hex("#b6b5b6"));
        c->setMarker(false);
        c->setLabelColor(c->dateLab(), Qt::white);
        c->setLabelColor(c->promptLab(), Qt::white);
      }
      showToast(Value::text(map.value("message")));
      loadDailyAttendance();
      reloadCalendar();
    }
    claimedBox_ = 0;
    return;
  }
  if (acid == Acid::kSignInAward) restoreClaimedBox();
  switch (code) {
    case 401:
      showToast(QString::fromUtf8("session超时"));
      break;
    case 501:
      showToast(QString::fromUtf8("系统无响应"));
      break;
    case 701:
      showToast(QString::fromUtf8("请求参数错误"));
      break;
    case 1000:
      showToast(QString::fromUtf8("您今天已经签到"));
      break;
    case 1002:
      showToast(QString::fromUtf8("VIP用户才可以补签哦~"));
      break;
    case 10361:
      showToast(QString::fromUtf8("今天已领取，明天在领取哦~"));
      break;
    default:
      showToast(Value::text(map.value("message")));
      break;
  }
}

void KAVDailyAttendanceViewController::restoreClaimedBox() {
  // A refused claim leaves the box closed and claimable, not shown as opened.
  const int k = claimedBox_;
  claimedBox_ = 0;
  if (k < 1 || k > 4) return;
  Box& box = boxes_[k - 1];
  box.giftWindow->setImage(QImage());
  box.state = BoxState::Claimable;
  startBoxBlink(k);
}

void KAVDailyAttendanceViewController::readMonth(const QVariantMap& data) {
  awardContentArr_.clear();
  for (const QVariant& entry : data.value("accumuSignedAwardList").toList())
    if (Value::isDictionary(entry))
      awardContentArr_.append(SignInListContent::initWithDictionary(entry.toMap()));
  for (int k = 0; k < 4 && k < awardContentArr_.size(); ++k) {
    boxes_[k].accumuDay->setText(
        QString::fromUtf8("%1天").arg(platform::isolated(Value::text(awardContentArr_[k].accumuDay))));
    platform::setOneLineText(boxes_[k].awardCount, Value::text(awardContentArr_[k].awardCount));
  }
  arrList_.clear();
  for (int i = 0; i < kCells; ++i) arrList_.append(QVariantMap{{"a", "0"}});
  signedArr_ = data.value("signedDateList").toList();
  for (const QVariant& entry : signedArr_) {
    // "yyyy-MM-dd": the day is the text's leading number from its ninth character on.
    const QString date = Value::text(entry.toMap().value("signedDate"));
    const int day = Value::intValue(date.mid(8));
    if (day < 1 || day > kCells) continue;  // not a day of this grid
    arrList_[day - 1] = QVariantMap{{"a", "1"}};
  }
  if (!signedArr_.isEmpty()) setUpBoxes();
  reloadCalendar();
}

void KAVDailyAttendanceViewController::setUpBoxes() {
  const qint64 n = signedArr_.size();
  qint64 previous = 0;
  for (int k = 1; k <= 4; ++k) {
    if (k > awardContentArr_.size()) break;  // no entry for this box: it keeps its state
    Box& box = boxes_[k - 1];
    const SignInListContent& award = awardContentArr_[k - 1];
    const qint64 threshold = HallValues::integer(award.accumuDay);
    const qint64 finished = HallValues::integer(award.isFinished);
    stopBoxBlink(k);
    box.giftImg->setImage(platform::imageNamed("kav_signin_gift"));
    box.giftImg->show();
    box.giftWindow->setImage(QImage());
    if (n >= threshold && finished == 0) {
      box.state = BoxState::Claimable;
      startBoxBlink(k);
    } else if (previous <= n && n < threshold) {
      box.state = BoxState::NotYet;
    } else if (finished == 1) {
      box.state = BoxState::Claimed;
      box.giftWindow->setImage(platform::imageNamed("kav_signin_gift_wind.png"));
    } else {
      box.state = BoxState::Closed;
    }
    previous = threshold;
  }
}

void KAVDailyAttendanceViewController::reloadCalendar() {
  for (int i = 0; i < cells_.size(); ++i) drawCell(i);
}

void KAVDailyAttendanceViewController::drawCell(int i) {
  SignInCollectionViewCell* c = cells_[i];
  const int days = today_.isValid() ? today_.daysInMonth() : 31;
  c->dateLab()->setText(i < days ? QString::number(i + 1) : QString());
  c->setMarker(false);
  const bool known = i < arrList_.size();
  const QString a = known ? Value::describe(arrList_[i].toMap().value("a")) : QString();
  if (a == "1") {
    c->promptLab()->setText(QString::fromUtf8("已签"));
    c->setBackground(hex("#b6b5b6"));
    c->setLabelColor(c->dateLab(), Qt::white);
    c->setLabelColor(c->promptLab(), Qt::white);
  } else if (a == "0") {
    c->setBackground(hex("fdcb02"));
    c->promptLab()->setText(QString::fromUtf8("补签"));
    c->setLabelColor(c->dateLab(), hex("#585858"));
    c->setLabelColor(c->promptLab(), hex("#585858"));
  }
  if (i == iCurDay_ && a == "0") {
    c->setMarker(true);
    c->setBackground(hex("7dc7fe"));
    c->promptLab()->setText(QString());
  } else if (i > iCurDay_) {
    c->setBackground(hex("#ffffff"));
    c->promptLab()->setText(QString());
    c->setLabelColor(c->dateLab(), hex("#585858"));
  }
  c->setCursor(shouldSelectItem(i) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
