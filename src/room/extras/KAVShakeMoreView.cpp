#include "room/extras/KAVShakeMoreView.h"

#include <QResizeEvent>

#include "core/model/GlobalData.h"
#include "platform/DeviceProfile.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "room/Notifications.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
constexpr int kColumns = 4, kCell = 72;

int recordInt(const char* key) {
  return Value::intValue(GlobalData::sharedInstance()->getUserInfo().value(QLatin1String(key)));
}

QLabel* redDot(QWidget* parent, QWidget* over) {
  auto* dot = new platform::Label(parent);
  dot->setFixedSize(10, 10);
  dot->setStyleSheet("background: #ff3b30; border-radius: 5px;");
  dot->move(over->x() + over->width() - 8, over->y() - 2);
  dot->hide();
  return dot;
}

}  // namespace

QString KAVShakeMoreView::nibName(bool tablet, int longerSide) {
  if (tablet) return QStringLiteral("KAVShakeMoreView");
  if (longerSide == 667) return QStringLiteral("KAVShakeMoreSixView");
  if (longerSide == 736) return QStringLiteral("KAVShakeMorePlusView");
  return QStringLiteral("KAVShakeMoreView");
}

KAVShakeMoreView::KAVShakeMoreView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVShakeMoreView");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "#KAVShakeMoreView { background: rgb(32, 28, 48); border-top: 1px solid #3a3452; } "
      "QPushButton#entry { background: #3a3452; color: white; border: none; border-radius: 22px; "
      "font-size: 18px; } QPushButton#entry:hover { background: #4a4366; } "
      "QLabel#caption { color: #d8d4e6; font-size: 12px; }");
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  layoutName_ = nibName(device.isPad(), device.longerSide());
  // The three layouts differ only in the space they give each entry.
  const int height = layoutName_ == QLatin1String("KAVShakeMorePlusView")  ? 200
                     : layoutName_ == QLatin1String("KAVShakeMoreSixView") ? 190
                                                                           : 180;
  resize(375, height);
  QLabel* unused = nullptr;
  auto* recharge = entry(0, 0, "充", "充值", &unused);
  connect(recharge, &QPushButton::clicked, this, [this] { rechargeBtnClick(); });
  auto* fruit = entry(1, 0, "果", "水果机", &unused);
  connect(fruit, &QPushButton::clicked, this, [this] { fruitBtnClick(); });
  auto* mall = entry(2, 0, "商", "商城", &unused);
  connect(mall, &QPushButton::clicked, this, [this] { mallBtnClick(); });
  moreMallImg = redDot(this, mall);
  auto* horn = entry(3, 0, "喇", "全站喇叭", &unused);
  connect(horn, &QPushButton::clicked, this, [this] { totalHornBtnClick(); });
  activityBtnImg = entry(0, 1, "", "活动", &activityLab);
  connect(activityBtnImg, &QPushButton::clicked, this, [this] { activityBtnClick(); });
  twoActityBtnImg = entry(1, 1, "", "活动", &twoActityLab);
  connect(twoActityBtnImg, &QPushButton::clicked, this, [this] { twoActityBtnClick(); });
  auto* person = entry(2, 1, "我", "我的资料", &unused);
  connect(person, &QPushButton::clicked, this, [this] { personBtnClick(); });
  // The activity pictures lie under their buttons, which stay transparent.
  oneActivityBgImg = new platform::Label(this);
  oneActivityBgImg->setGeometry(activityBtnImg->geometry());
  twoActivityBgImg = new platform::Label(this);
  twoActivityBgImg->setGeometry(twoActityBtnImg->geometry());
  for (QLabel* img : {oneActivityBgImg, twoActivityBgImg}) {
    img->setScaledContents(true);
    img->setStyleSheet("border-radius: 22px; background: #5b4a86;");
    img->lower();
  }
  for (QPushButton* b : {activityBtnImg, twoActityBtnImg})
    b->setStyleSheet("background: transparent; border: none;");
  moreActivityImg = redDot(this, activityBtnImg);
  twoActityRedImg = redDot(this, twoActityBtnImg);
}

QPushButton* KAVShakeMoreView::entry(int column, int row, const char* glyph, const char* title,
                                     QLabel** caption) {
  const int x = 20 + column * (kCell + 18), y = 16 + row * 82;
  auto* b = new QPushButton(U(glyph), this);
  b->setObjectName("entry");
  b->setGeometry(x + (kCell - 44) / 2, y, 44, 44);
  auto* label = new platform::Label(U(title), this);
  label->setObjectName("caption");
  label->setGeometry(x - 6, y + 48, kCell + 12, 18);
  label->setAlignment(Qt::AlignCenter);
  *caption = label;
  Q_UNUSED(kColumns);
  return b;
}

void KAVShakeMoreView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The entries are laid out for the phone's width: across a wider room the menu's background
  // spans it and the entries stand in a column of that width, centred.
  const int left = qMax(0, (width() - 375) / 2);
  if (left == columnLeft_) return;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->move(child->x() + left - columnLeft_, child->y());
  columnLeft_ = left;
}

void KAVShakeMoreView::initSelf(int screenWidth, int screenHeight) {
  isShakeViewShow_ = false;
  moreActivityImg->hide();
  twoActityRedImg->hide();
  setGeometry(0, screenHeight, screenWidth, height());
}

void KAVShakeMoreView::showMessageMall() { moreMallImg->show(); }
void KAVShakeMoreView::hideMessageMall() { moreMallImg->hide(); }

void KAVShakeMoreView::hideFestivalActivity() {
  for (QWidget* w :
       {static_cast<QWidget*>(activityBtnImg), static_cast<QWidget*>(activityLab),
        static_cast<QWidget*>(oneActivityBgImg), static_cast<QWidget*>(moreActivityImg),
        static_cast<QWidget*>(twoActityBtnImg), static_cast<QWidget*>(twoActityLab),
        static_cast<QWidget*>(twoActivityBgImg), static_cast<QWidget*>(twoActityRedImg)})
    w->hide();
}

void KAVShakeMoreView::showOneFestivalActivity() {
  for (QWidget* w : {static_cast<QWidget*>(activityBtnImg), static_cast<QWidget*>(activityLab),
                     static_cast<QWidget*>(oneActivityBgImg)})
    w->show();
  for (QWidget* w :
       {static_cast<QWidget*>(twoActityBtnImg), static_cast<QWidget*>(twoActityLab),
        static_cast<QWidget*>(twoActivityBgImg), static_cast<QWidget*>(twoActityRedImg)})
    w->hide();
  moreActivityImg->setVisible(recordInt("clickActivity") != 1);
}

void KAVShakeMoreView::showTwoFestivalActivity() {
  for (QWidget* w :
       {static_cast<QWidget*>(activityBtnImg), static_cast<QWidget*>(activityLab),
        static_cast<QWidget*>(oneActivityBgImg), static_cast<QWidget*>(twoActityBtnImg),
        static_cast<QWidget*>(twoActityLab), static_cast<QWidget*>(twoActivityBgImg)})
    w->show();
  moreActivityImg->setVisible(recordInt("clickActivity") != 1);
  twoActityRedImg->setVisible(recordInt("clickTwoActicity") != 1);
  moreActivityImg->raise();
  twoActityRedImg->raise();
}

void KAVShakeMoreView::rechargeBtnClick() {
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 8);
}
void KAVShakeMoreView::fruitBtnClick() {
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 14);
}
void KAVShakeMoreView::mallBtnClick() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(RoomNotifications::kSaveMallVersion);
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 9);
  GlobalData::sharedInstance()->setUserClickMall(1);
  center.post(RoomNotifications::kRefreshRedDot);
}
void KAVShakeMoreView::totalHornBtnClick() {
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 13);
}
void KAVShakeMoreView::activityBtnClick() {
  // The mark is stored before the room recomputes its dot.
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 12);
  GlobalData::sharedInstance()->setUserClickActivity(1);
  platform::NotificationCenter::defaultCenter().post(RoomNotifications::kRefreshRedDot);
}
void KAVShakeMoreView::twoActityBtnClick() {
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 16);
  GlobalData::sharedInstance()->setUserClickTwoActivity(1);
}
void KAVShakeMoreView::personBtnClick() {
  if (delegate_) delegate_->tabSelectedForUser(std::nullopt, 17);
}
