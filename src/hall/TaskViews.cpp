#include "hall/TaskViews.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "core/api/ServerConfig.h"
#include "core/widgets/UserMessages.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "platform/Animation.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/ScrollIndicator.h"
#include "platform/Value.h"

namespace {

constexpr int kIconW = 55, kIconH = 45;
constexpr int kRowHeight = 57;
// The festival rows share the pop-up's height down to this; more rows scroll.
constexpr int kMinimumFestivalRowHeight = 40;
const char* const kGold = "#ffe9a5";

// An image view that reports a press and release inside it.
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

QLabel* label(QWidget* parent, const QString& text, const char* color, int px, bool bold = false) {
  auto* l = new platform::Label(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QString("QLabel { color: %1; font-size: %2px; %3 background: transparent; }")
                       .arg(color)
                       .arg(px)
                       .arg(bold ? "font-weight: bold;" : ""));
  return l;
}

QPushButton* textButton(QWidget* parent, const QString& title, const QString& objectName) {
  auto* b = new QPushButton(title, parent);
  b->setObjectName(objectName);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      "QPushButton { color: white; font-size: 14px; border: none; border-radius: 14px;"
      " background: #fc5a58; } QPushButton:pressed { background: #d31f1e; }");
  return b;
}

QPushButton* closeCross(QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8("×"), parent);
  b->setObjectName("closeButton");
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      "QPushButton { color: #ffe9a5; font-size: 22px; border: none;"
      " background: transparent; }");
  return b;
}

// The pop-ups' dark red card.
void paintCard(QWidget* w) {
  QPainter p(w);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, w->height());
  g.setColorAt(0, QColor(176, 36, 36));
  g.setColorAt(1, QColor(120, 18, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(w->rect()), 6, 6);
}

bool loggedIn() { return !HallUi::viewerIsGuest(); }

void loginFirst(const char* message) {
  UserMessages::current().showAlert(QString::fromUtf8("温馨提示"), QString::fromUtf8(message),
                                    {QString::fromUtf8("确定")});
}

}  // namespace

// ---- AnimationImageAryUtil ----------------------------------------------------------------------

QList<QImage> AnimationImageAryUtil::getImageAry() {
  QList<QImage> images;
  for (int i = 1; i <= 17; ++i) {
    // The counter keeps its leading "0" past nine: "010" to "017".
    const QImage image = platform::imageNamedIfPresent(QString("kavi_dt_animation0%1").arg(i));
    if (image.isNull()) break;
    images.append(image);
  }
  return images;
}

// ---- KAVTaskView --------------------------------------------------------------------------------

KAVTaskView::KAVTaskView(QWidget* parent) : QWidget(parent) { setObjectName("allTaskView"); }

KAVTaskView::~KAVTaskView() { closeAnimation(); }

void KAVTaskView::initTaskView() {
  isOpen_ = false;
  setAttribute(Qt::WA_TranslucentBackground);
  auto* face = new TapImageView(this);
  face->setObjectName("taskImageView");
  face->setGeometry(0, 0, kIconW, kIconH);
  face->setImage(platform::imageNamed("kav_dt_floatWindowBg"));
  face->setCursor(Qt::PointingHandCursor);
  face->onTap = [this] { taskImageViewTapped(); };
  taskImageView_ = face;
  animationImageView_ = new platform::ImageView(face);
  animationImageView_->setObjectName("animationImageView");
  animationImageView_->setGeometry(0, 0, kIconW, kIconH);
  animationImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  frames_ = AnimationImageAryUtil::getImageAry();

  auto* daily = new TapImageView(this);
  daily->setObjectName("dailyTaskImageView");
  daily->setGeometry(0, 0, kIconW, kIconH);
  daily->setImage(platform::imageNamed("kav_dt_bg_icon"));
  daily->setCursor(Qt::PointingHandCursor);
  daily->onTap = [this] { dailyTaskImageViewTapped(); };
  QLabel* dailyName = label(daily, QString::fromUtf8("每日福利"), "white", 10);
  dailyName->setGeometry(0, 30, kIconW, 15);
  daily->hide();
  dailyTaskImageView_ = daily;

  auto* festival = new TapImageView(this);
  festival->setObjectName("festivalTaskBgImageView");
  festival->setGeometry(0, 0, kIconW, kIconH);
  festival->setCursor(Qt::PointingHandCursor);
  festival->onTap = [this] { festivalTaskImageViewTapped(); };
  festivalNameLabel_ = label(festival, QString::fromUtf8("节日活动"), "white", 10);
  festivalNameLabel_->setObjectName("festivalNameLabel");
  festivalNameLabel_->setGeometry(0, 30, kIconW, 15);
  festival->hide();
  festivalTaskBgImageView_ = festival;
}

void KAVTaskView::updateTaskData(const KAVAllTaskInfo* info) {
  if (!info) return;
  allTaskInfo_ = *info;
  hasSummary_ = true;
  const qint64 festival = HallValues::integer(info->hasFestivalTask);
  const bool newUserDone = HallValues::integer(info->nnewUserTask) != 0;
  const bool dayDone = HallValues::integer(info->dayTask) != 0;
  if (festival == 1) {
    if (newUserDone && dayDone && HallValues::integer(info->festivalTask) != 0) {
      closeAnimation();
      setParent(nullptr);
      deleteLater();
      return;
    }
    startAnimation();
    if (festivalTaskBgImageView_)
      festivalTaskBgImageView_->setImageWithURL(QUrl(HallValues::text(info->festivalTaskIcon)),
                                                platform::imageNamed("kav_fs_bg_icon"));
    if (festivalNameLabel_)
      platform::setOneLineText(festivalNameLabel_, HallValues::text(info->festivalTaskName));
  } else if (festival == 0) {
    if (newUserDone && dayDone) {
      closeAnimation();
      setParent(nullptr);
      deleteLater();
      return;
    }
    startAnimation();
  }
}

void KAVTaskView::startAnimation() {
  if (animation_ || frames_.isEmpty() || !animationImageView_) return;
  frame_ = 0;
  animationImageView_->setImage(frames_.first());
  QPointer<KAVTaskView> self(this);
  animation_ = platform::Scheduler::current().repeat(
      this, qMax<qint64>(1, kAnimationMs / frames_.size()), [self] {
        if (!self || !self->animationImageView_) return;
        self->frame_ = (self->frame_ + 1) % int(self->frames_.size());
        self->animationImageView_->setImage(self->frames_[self->frame_]);
      });
}

void KAVTaskView::closeAnimation() {
  if (animation_) platform::Scheduler::current().cancel(animation_);
  animation_ = 0;
}

void KAVTaskView::moveIcons(int dailyX, int festivalX, bool hideAfter) {
  QPointer<platform::ImageView> daily = dailyTaskImageView_, festival = festivalTaskBgImageView_;
  const int daily0 = daily ? daily->x() : 0, festival0 = festival ? festival->x() : 0;
  platform::animate(
      this, kUnfoldMs, true,
      [=](double t) {
        if (daily) daily->move(int(daily0 + (dailyX - daily0) * t), 0);
        if (festival) festival->move(int(festival0 + (festivalX - festival0) * t), 0);
      },
      [=] {
        if (!hideAfter) return;
        if (daily) daily->hide();
        if (festival) festival->hide();
      });
}

void KAVTaskView::openTaskAnimation() {
  if (dailyTaskImageView_) dailyTaskImageView_->show();
  if (festivalTaskBgImageView_) festivalTaskBgImageView_->show();
  moveIcons(65, 130, false);
}

void KAVTaskView::closeTaskAnimation() { moveIcons(0, 0, true); }

void KAVTaskView::taskImageViewTapped() {
  if (!hasSummary_) return;
  const qint64 festival = HallValues::integer(allTaskInfo_.hasFestivalTask);
  if (festival == 1) {
    if (isOpen_) {
      closeTaskAnimation();
      isOpen_ = false;
    } else {
      openTaskAnimation();
      isOpen_ = true;
    }
  } else if (festival == 0) {
    if (delegate) delegate->showTaskView(1);
  }
}

void KAVTaskView::dailyTaskImageViewTapped() {
  if (delegate) delegate->showTaskView(3);
  closeTaskAnimation();
  isOpen_ = false;
}

void KAVTaskView::festivalTaskImageViewTapped() {
  if (delegate) delegate->showTaskView(2);
  closeTaskAnimation();
  isOpen_ = false;
}

// ---- KAVDailyTaskViewCell -----------------------------------------------------------------------

KAVDailyTaskViewCell::KAVDailyTaskViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("kAVDailyTaskViewCellID");
  setFixedHeight(kRowHeight);
  setCursor(Qt::PointingHandCursor);
  iconImageView_ = new platform::ImageView(this);
  iconImageView_->setObjectName("iconImageView");
  iconImageView_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  iconImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setObjectName("titleLabel");
  titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleLabel_->setWordWrap(true);
  receiveButton_ = new QPushButton(this);
  receiveButton_->setObjectName("receiveButton");
  receiveButton_->setCursor(Qt::PointingHandCursor);
  moneyNumLabel_ = new platform::Label(this);
  moneyNumLabel_->setObjectName("moneyNumLabel");
  moneyNumLabel_->setAlignment(Qt::AlignCenter);
  moneyNumLabel_->setStyleSheet("QLabel { color: #ffe9a5; font-size: 13px; }");
  moneyNumLabel_->hide();
  setButton(QString(), "kav_dt_redBg", true);
}

void KAVDailyTaskViewCell::setButton(const QString& title, const QString& background,
                                     bool enabled) {
  buttonBackground_ = background;
  if (!title.isNull()) receiveButton_->setText(platform::buttonText(title));
  receiveButton_->setEnabled(enabled);
  const QString path = platform::imagePathNamed(background);
  receiveButton_->setStyleSheet(QString("QPushButton { color: white; font-size: 13px; border: none;"
                                        " border-image: url(\"%1\"); }")
                                    .arg(path));
}

void KAVDailyTaskViewCell::resizeEvent(QResizeEvent*) {
  iconImageView_->setGeometry(10, 8, 44, 40);
  titleLabel_->setGeometry(62, 0, width() - 62 - 86, height());
  receiveButton_->setGeometry(width() - 80, (height() - 28) / 2, 66, 28);
  moneyNumLabel_->setGeometry(width() - 84, 0, 74, height());
}

void KAVDailyTaskViewCell::mousePressEvent(QMouseEvent* event) { event->accept(); }

void KAVDailyTaskViewCell::mouseReleaseEvent(QMouseEvent* event) {
  if (onRowTap && rect().contains(event->position().toPoint())) onRowTap();
}

// ---- KAVDailyTaskView ---------------------------------------------------------------------------

KAVDailyTaskView::KAVDailyTaskView(const QRect& frame, int count, QWidget* parent)
    : QWidget(parent) {
  // Count 0: the new-user layout (taller, with the missions button); otherwise the standard one.
  setObjectName(count == 0 ? "KAVDailyTaskNewUserView" : "KAVDailyTaskView");
  setGeometry(frame);
  setFixedSize(frame.size());
  QLabel* title = label(this, QString::fromUtf8("每日福利"), kGold, 18, true);
  title->setGeometry(0, 8, width(), 28);
  closeButton_ = closeCross(this);
  closeButton_->setGeometry(width() - 36, 4, 32, 32);
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    if (delegate) delegate->closeDailyTaskView(1001);
  });
  for (int row = 0; row < 3; ++row) {
    auto* cell = new KAVDailyTaskViewCell(this);
    cell->setGeometry(0, 40 + row * kRowHeight, width(), kRowHeight);
    cell->onRowTap = [this, row] {
      if (delegate) delegate->popSureCustomAlertView(row);
    };
    connect(cell->receiveButton(), &QPushButton::clicked, this,
            [this, row] { receiveButtonClicked(row); });
    cells_.append(cell);
  }
  if (count == 0) {
    goButton_ = textButton(this, QString::fromUtf8("新手任务"), "goButton");
    goButton_->setGeometry((width() - 140) / 2, height() - 38, 140, 28);
    connect(goButton_, &QPushButton::clicked, this, [this] { goButtonClicked(); });
  }
}

void KAVDailyTaskView::paintEvent(QPaintEvent*) { paintCard(this); }

void KAVDailyTaskView::initInstance(const KAVtaskInfo& info) {
  taskInfo_ = info;
  titleAry_ = {QString::fromUtf8("今日登录有礼"), QString::fromUtf8("送礼物中100倍大奖"),
               QString::fromUtf8("充值任意金额")};
  reloadData();
}

KAVDailyTaskViewCell* KAVDailyTaskView::cellForRow(int row) const {
  return row >= 0 && row < cells_.size() ? cells_[row] : nullptr;
}

int KAVDailyTaskView::statusOfRow(int row) const {
  return row == 0 ? loginNum_ : row == 1 ? gift100Num_ : row == 2 ? rechargeAnyNum_ : -1;
}

void KAVDailyTaskView::reloadData() {
  for (int row = 0; row < cells_.size() && row < titleAry_.size(); ++row) {
    KAVDailyTaskViewCell* cell = cells_[row];
    cell->titleLabel()->setText(titleAry_[row]);
    cell->receiveButton()->setProperty("tag", row);
    cell->iconImageView()->setImage(platform::imageNamed(QString("kav_dt_icon0%1").arg(row)));
    const QVariant value = row == 0   ? taskInfo_.login
                           : row == 1 ? taskInfo_.gift100
                                      : taskInfo_.rechargeAny;
    const int status = int(HallValues::integer(value));
    (row == 0 ? loginNum_ : row == 1 ? gift100Num_ : rechargeAnyNum_) = status;
    const QString zeroTitle = row == 0   ? QString::fromUtf8("登录")
                              : row == 1 ? QString::fromUtf8("领取")
                                         : QString::fromUtf8("充值");
    if (status == 0)
      cell->setButton(zeroTitle, row == 1 ? "kav_dt_grayBg" : "kav_dt_redBg", true);
    else if (status == 1)
      cell->setButton(QString::fromUtf8("领取"), "kav_dt_redBg", true);
    else if (status == 2)
      cell->setButton(QString::fromUtf8("已领取"), "kav_dt_grayBg", false);
    cell->titleLabel()->setStyleSheet(
        QString("QLabel { color: %1; font-size: 15px; background: transparent; }").arg(kGold));
  }
}

void KAVDailyTaskView::receiveButtonClicked(int row) {
  if ((row == 1 || row == 2) && !loggedIn()) {
    loginFirst("请先登录完成任务,再来领取任务奖励");
    return;
  }
  const int status = statusOfRow(row);
  if (!delegate) return;
  const int zeroCode = row == 0 ? 1003 : row == 1 ? 1005 : row == 2 ? 1004 : 0;
  if (status == 0 && zeroCode)
    delegate->closeDailyTaskView(zeroCode);
  else if (status == 1)
    delegate->receiveDailyTaskRequest(row);
}

void KAVDailyTaskView::goButtonClicked() {
  if (!loggedIn()) {
    loginFirst("请先登录完成任务,再来领取任务奖励");
    return;
  }
  if (delegate) delegate->closeDailyTaskView(1002);
}

// ---- KAVFestivalTaskView ------------------------------------------------------------------------

KAVFestivalTaskView::KAVFestivalTaskView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVFestivalTaskView");
  setGeometry(frame);
  setFixedSize(frame.size());
  festivalNameLabel_ = label(this, QString(), kGold, 20, true);
  festivalNameLabel_->setObjectName("festivalNameLabel");
  festivalNameLabel_->setGeometry(30, 6, width() - 60, 26);
  timeLabel_ = label(this, QString(), "#f5d5c0", 11);
  timeLabel_->setObjectName("timeLabel");
  timeLabel_->setGeometry(0, 32, width(), 16);
  closeButton_ = closeCross(this);
  closeButton_->setGeometry(width() - 36, 4, 32, 32);
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    if (delegate) delegate->closeFestivalTaskView(0);
  });
  rowsArea_ = new QScrollArea(this);
  rowsArea_->setObjectName("mTableView");
  rowsArea_->setGeometry(0, 50, width(), height() - 50 - 40);
  rowsArea_->setFrameShape(QFrame::NoFrame);
  rowsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowsArea_->setStyleSheet("QScrollArea { background: transparent; }");
  rowsArea_->viewport()->setAutoFillBackground(false);
  platform::ScrollIndicator::attach(rowsArea_);
  rows_ = new QWidget();
  rowsArea_->setWidget(rows_);
  rows_->setAutoFillBackground(false);  // the card shows through
  detailButton_ = textButton(this, QString::fromUtf8("活动详情"), "detailButton");
  detailButton_->setGeometry(width() / 2 - 110, height() - 36, 100, 28);
  connect(detailButton_, &QPushButton::clicked, this, [this] {
    if (delegate) delegate->closeFestivalTaskView(1);
  });
  chongZhiButton_ = textButton(this, QString::fromUtf8("充值"), "chongZhiButton");
  chongZhiButton_->setGeometry(width() / 2 + 10, height() - 36, 100, 28);
  connect(chongZhiButton_, &QPushButton::clicked, this, [this] { chongZhiBtnClicked(); });
}

void KAVFestivalTaskView::paintEvent(QPaintEvent*) { paintCard(this); }

void KAVFestivalTaskView::initInstance(const KAVFestivalTaskInfo& info,
                                       const QVariantList& stateMAry) {
  festivalInfo_ = info;
  stateMAry_ = stateMAry;
  platform::setOneLineText(festivalNameLabel_, HallValues::text(info.name));
  timeLabel_->setText(
      QString("%1~%2").arg(HallValues::text(info.startTime), HallValues::text(info.endTime)));
  reloadData();
}

KAVDailyTaskViewCell* KAVFestivalTaskView::cellForRow(int row) const {
  return row >= 0 && row < cells_.size() ? cells_[row] : nullptr;
}

void KAVFestivalTaskView::reloadData() {
  qDeleteAll(cells_);
  cells_.clear();
  // Rows: "taskNum", never more than the tasks that arrived. A few share the pop-up's height;
  // more keep a readable height and scroll.
  const int rows = festivalInfo_.rowCount();
  const int area = rowsArea_->height();
  const int rowHeight =
      rows > 0 ? qBound(kMinimumFestivalRowHeight, area / rows, kRowHeight) : kRowHeight;
  rows_->setFixedSize(width(), qMax(area, rows * rowHeight));
  rowsArea_->verticalScrollBar()->setValue(0);
  for (int row = 0; row < rows; ++row) {
    const KAVFestivalTaskList& task = festivalInfo_.taskListMAry[row];
    auto* cell = new KAVDailyTaskViewCell(rows_);
    cell->setFixedHeight(rowHeight);
    cell->setGeometry(0, row * rowHeight, width(), rowHeight);
    cell->iconImageView()->setImageWithURL(QUrl(HallValues::text(task.icon)),
                                           platform::imageNamed("kav_dt_bg_default"));
    cell->titleLabel()->setText(HallValues::text(task.taskDesc));
    cell->titleLabel()->setStyleSheet(
        QString("QLabel { color: %1; font-size: 14px; background: transparent; }").arg(kGold));
    const QVariantMap state = row < stateMAry_.size() ? stateMAry_[row].toMap() : QVariantMap();
    const int s = int(HallValues::integer(state.value("state")));
    if (s == 1) {
      cell->setButton(QString::fromUtf8("领取"), "kav_dt_yellowBg", true);
      cell->receiveButton()->show();
      cell->moneyNumLabel()->hide();
    } else if (s == 2) {
      cell->setButton(QString::fromUtf8("已领取"), "kav_dt_grayBg", false);
      cell->receiveButton()->show();
      cell->moneyNumLabel()->hide();
    } else {
      cell->setButton(QString(), "kav_dt_yellowBg", true);
      cell->receiveButton()->hide();
      const QString cur = HallValues::text(task.curNum);
      const QString floor = HallValues::text(task.floorNum);
      platform::setRichText(cell->moneyNumLabel(),
                            platform::Html::build(R"(<span style="color:#B69F3E">%1</span>/%2)", cur, floor));
      cell->moneyNumLabel()->setProperty("plainText", cur + "/" + floor);
      cell->moneyNumLabel()->show();
    }
    cell->receiveButton()->setProperty("tag", row);
    QPushButton* button = cell->receiveButton();
    connect(button, &QPushButton::clicked, this, [this, button] {
      if (delegate) delegate->receiveFestivalTask(button);
    });
    cell->onRowTap = [this, row] {
      if (delegate) delegate->popFestivalAlertView(row);
    };
    cell->show();
    cells_.append(cell);
  }
}

void KAVFestivalTaskView::chongZhiBtnClicked() {
  if (!loggedIn()) {
    loginFirst("您还没有登录,请先登录");
    return;
  }
  if (delegate) delegate->closeFestivalTaskView(2);
}

// ---- KAVSureAlertView ---------------------------------------------------------------------------

KAVSureAlertView::KAVSureAlertView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVSureAlertView");
  setFixedSize(280, 100);
  iconImageView_ = new platform::ImageView(this);
  iconImageView_->setObjectName("iconImageView");
  iconImageView_->setGeometry(12, 12, 44, 40);
  iconImageView_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  nameLabel_ = label(this, QString(), kGold, 15, true);
  nameLabel_->setObjectName("nameLabel");
  nameLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  nameLabel_->setGeometry(64, 8, 180, 22);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setObjectName("titleLabel");
  titleLabel_->setWordWrap(true);
  titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  titleLabel_->setStyleSheet("QLabel { color: white; font-size: 13px; background: transparent; }");
  titleLabel_->setGeometry(64, 32, 206, 64);
  closeButton_ = closeCross(this);
  closeButton_->setGeometry(248, 2, 30, 30);
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    if (delegate) delegate->closeSureAlertView();
  });
}

void KAVSureAlertView::paintEvent(QPaintEvent*) { paintCard(this); }

void KAVSureAlertView::initInstance(int row) {
  static const char* const names[] = {"50金币", "精灵礼包A", "神龙果×5"};
  if (row < 0 || row > 2) return;
  nameLabel_->setText(QString::fromUtf8(names[row]));
  iconImageView_->setImage(platform::imageNamed(QString("kav_dt_icon0%1").arg(row)));
  QString text;
  if (row == 0) {
    text = QString::fromUtf8("完成任务可以领取奖励50金豆!");
  } else if (row == 1) {
    text =
        QString::fromUtf8("内含数量不等的精灵, 助阵精灵女神之战! 礼包领取后请到直播间仓库内打开哦");
  } else {
    const QString site = QUrl(ServerConfig::mallBase()).host();
    text = QString::fromUtf8("农场里的高端品种, 送出5个神龙果可到 %1 领取更多精灵哦").arg(site);
  }
  titleLabel_->setText(text);
}

void KAVSureAlertView::initFestivalTaskAlertView(const KAVFestivalTaskList& task) {
  nameLabel_->setText(HallValues::text(task.taskDesc));
  iconImageView_->setImageWithURL(QUrl(HallValues::text(task.icon)));
  titleLabel_->setText(HallValues::text(task.rewardTips));
}

// ---- KAVGetTaskDownAlertView --------------------------------------------------------------------

KAVGetTaskDownAlertView::KAVGetTaskDownAlertView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVGetTaskDownAlertView");
  setFixedSize(280, 100);
  titleLabel_ = new platform::Label(this);
  titleLabel_->setObjectName("titleLabel");
  titleLabel_->setWordWrap(true);
  titleLabel_->setAlignment(Qt::AlignCenter);
  titleLabel_->setStyleSheet(
      "QLabel { color: #ffe9a5; font-size: 15px; background: transparent; }");
  titleLabel_->setGeometry(16, 10, 248, 80);
  closeButton_ = closeCross(this);
  closeButton_->setGeometry(248, 2, 30, 30);
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    if (delegate) delegate->getTaskDownAlertViewClose();
  });
}

void KAVGetTaskDownAlertView::paintEvent(QPaintEvent*) { paintCard(this); }

void KAVGetTaskDownAlertView::initData(const QString& text) { titleLabel_->setText(text); }
