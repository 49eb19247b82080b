#include "room/extras/GuardViews.h"

#include <QEvent>
#include <QHBoxLayout>

#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "room/extras/RoomPictures.h"
#include "room/extras/SideScroll.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

GuardBarView::GuardBarView(QWidget* parent) : QWidget(parent) {
  setObjectName("GuardBarView");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("#GuardBarView { background: rgba(255, 255, 255, 0.94); }");
  resize(375, kHeight);
  lblHostName = new platform::Label(this);
  lblHostName->setTextFormat(Qt::PlainText);
  lblHostName->setGeometry(15, 6, 240, 22);
  lblHostName->setStyleSheet("color: #ff5955; font-size: 14px; font-weight: bold;");
  btnGuard = new MyBlockButton(this);
  btnGuard->setObjectName("btnGuard");
  btnGuard->setGeometry(width() - 64, 38, 52, 52);
  btnGuard->setFlat(true);
  btnGuard->setStyleSheet("border: none;");
  svContent = new QScrollArea(this);
  svContent->setFrameShape(QFrame::NoFrame);
  // More guards than fit scroll sideways, by the wheel or a drag.
  SideScroll::attach(svContent);
  svContent->setStyleSheet("background: transparent;");
  svContent->setGeometry(0, 34, width() - 70, 59);
  content_ = new QWidget();
  content_->resize(0, 62);
  svContent->setWidget(content_);
  svContent->setWidgetResizable(false);
}

void GuardBarView::initSelf(int screenWidth, int screenHeight) {
  isShow = false;
  hide();
  setGeometry(0, screenHeight, screenWidth, height());
  svContent->setGeometry(0, 34, screenWidth - 70, 59);
  btnGuard->move(screenWidth - 64, 38);
  const QImage normal = platform::imageNamed("kav_guard_normal.png");
  btnGuard->setIcon(QPixmap::fromImage(normal));
  btnGuard->setIconSize(QSize(52, 52));
}

void GuardBarView::widenRow(int width) { svContent->setGeometry(0, 34, width, 59); }

void GuardBarView::fitWidth(int width) {
  resize(width, height());
  btnGuard->move(width - 64, 38);
  svContent->setGeometry(0, 34, btnGuard->isHidden() ? width : width - 70, 59);
}

void GuardBarView::rebuildTiles(const QList<GuardInfo>& guards) {
  for (QObject* child : content_->children())
    if (child->isWidgetType()) delete child;
  for (int i = 0; i < guards.size(); ++i) {
    const GuardInfo& g = guards[i];
    auto* avatar = new platform::Label(content_);
    avatar->setObjectName("guardAvatar");
    avatar->setGeometry(kTilePitch * i + kTileLeft, 2, kTileSide, kTileSide);
    avatar->setPixmap(RoomPictures::roundAvatar({}, kTileSide, 2));
    if (!g.avartarUrl.isEmpty()) {
      QPointer<QLabel> target(avatar);
      platform::ImageLoader::shared().load(
          QUrl(g.avartarUrl), avatar, [target](const QImage& image, const QString&) {
            if (target && !image.isNull())
              target->setPixmap(RoomPictures::roundAvatar(image, kTileSide, 2));
          });
    }
    auto* name = new platform::Label(g.nickName, content_);
    name->setObjectName("guardName");
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(kTilePitch * i + kTileLeft, 50, kTileSide, 12);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet("color: #555555; font-size: 9px;");
    avatar->show();
    name->show();
  }
  // An empty list keeps the content's size as it was.
  if (!guards.isEmpty())
    content_->resize(kTilePitch * (int(guards.size()) - 1) + kTileLeft + kTileSide + kTileLeft, 62);
}

// ---- buy dialog --------------------------------------------------------------------------------

GuardPopView::GuardPopView(QWidget* parent) : QWidget(parent) {
  setObjectName("GuardPopView");
  setFixedSize(280, 230);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      "#GuardPopView { background: white; border-radius: 10px; } QLabel { color: #4a4560; }");
  auto* title = new platform::Label(U("开通守护"), this);
  title->setGeometry(0, 14, 280, 24);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("color: #2b2738; font-size: 16px; font-weight: bold;");
  auto option = [this](int y, QLabel*& icon, QLabel*& label, QLabel*& tip, const char* name,
                       const char* tipText) {
    icon = new platform::Label(this);
    icon->setGeometry(24, y + 4, 22, 22);
    label = new platform::Label(U(name), this);
    label->setGeometry(56, y, 200, 20);
    label->setStyleSheet("font-size: 14px;");
    tip = new platform::Label(U(tipText), this);
    tip->setGeometry(56, y + 20, 200, 18);
    tip->setStyleSheet("color: #8a8598; font-size: 12px;");
    for (QLabel* l : {icon, label, tip}) l->installEventFilter(this);
  };
  option(54, ivIconMonth, lblMonth, lblTipMonth, "守护一个月", "30000金豆，专属守护标识");
  option(106, ivIconYear, lblYear, lblTipYear, "守护一年", "300000金豆，尊享一年守护");
  btnCancel = new QPushButton(U("取消"), this);
  btnCancel->setGeometry(24, 172, 106, 38);
  btnCancel->setStyleSheet(
      "background: #eeecf3; color: #4a4560; border: none; border-radius: 19px; font-size: 14px;");
  btnBuy = new QPushButton(U("购买"), this);
  btnBuy->setGeometry(150, 172, 106, 38);
  btnBuy->setStyleSheet(
      "background: #ff5955; color: white; border: none; border-radius: 19px; font-size: 14px;");
  // The period starts at one month whatever the icons say.
  btnBuy->setProperty("tag", 1);
  setIcon(ivIconMonth, "kav_guard_type_onchick");
  setIcon(ivIconYear, "kav_guard_type_normal");
}

void GuardPopView::setIcon(QLabel* icon, const char* name) {
  icon->setProperty("imageName", QString::fromLatin1(name));
  icon->setPixmap(RoomPictures::square(platform::imageNamed(QString::fromLatin1(name)), 22));
}

bool GuardPopView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == ivIconMonth || watched == lblMonth || watched == lblTipMonth) didTapMonth();
    if (watched == ivIconYear || watched == lblYear || watched == lblTipYear) didTapYear();
  }
  return QWidget::eventFilter(watched, event);
}

void GuardPopView::didTapMonth() {
  setIcon(ivIconMonth, "kav_guard_type_onchick");
  setIcon(ivIconYear, "kav_guard_type_normal");
  btnBuy->setProperty("tag", 1);
}

void GuardPopView::didTapYear() {
  setIcon(ivIconMonth, "kav_guard_type_normal");
  setIcon(ivIconYear, "kav_guard_type_onchick");
  btnBuy->setProperty("tag", 2);
}
