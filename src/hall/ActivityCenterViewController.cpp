#include "hall/ActivityCenterViewController.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "hall/KAVWebViewController.h"
#include "platform/DeviceProfile.h"
#include "platform/DrawerController.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {

bool isPlusPhone() {
  const platform::DeviceProfile& device = platform::DeviceProfile::current();
  return device.isPhone() && device.longerSide() == 736;
}

// A row's picture; a press and release on it choose the row.
class ActivityRow : public platform::ImageView {
 public:
  ActivityRow(ActivityCenterViewController* screen, int row, QWidget* parent)
      : platform::ImageView(parent), screen_(screen), row_(row) {
    setObjectName(isPlusPhone() ? "ActivityCenterTableViewCellPlus"
                                : "ActivityCenterTableViewCell");
    setCursor(Qt::PointingHandCursor);
    setContentMode(ContentMode::ScaleToFill);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint())) screen_->didSelectRow(row_);
  }

 private:
  ActivityCenterViewController* screen_;
  int row_;
};

}  // namespace

ActivityCenterContent ActivityCenterContent::initWithDictionary(const QVariantMap& dict) {
  ActivityCenterContent c;
  c.imgUrl = HallValues::text(Value::entry(dict, "imgUrl"));
  c.tips = HallValues::text(Value::entry(dict, "tips"));
  c.url = HallValues::text(Value::entry(dict, "url"));
  return c;
}

ActivityCenterViewController::ActivityCenterViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("ActivityCenterViewController");
  setTitle(QString::fromUtf8("活动中心"));
}

ActivityCenterViewController::~ActivityCenterViewController() = default;

int ActivityCenterViewController::rowHeight() { return isPlusPhone() ? 167 : 136; }
int ActivityCenterViewController::headerHeight() { return isPlusPhone() ? 10 : 3; }

QWidget* ActivityCenterViewController::activityTableView() const { return scroll_; }
QWidget* ActivityCenterViewController::emptyImg() const { return emptyImg_; }

platform::ImageView* ActivityCenterViewController::rowImage(int row) const {
  return row >= 0 && row < rowImages_.size() ? rowImages_[row].data() : nullptr;
}

void ActivityCenterViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(pal);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("activityTableView");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_ = new QWidget();
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(headerHeight());
  scroll_->setWidget(rows_);
  emptyImg_ = new platform::ImageView(this);
  emptyImg_->setObjectName("emptyImg");
  emptyImg_->setImage(platform::imageNamed("kav_activity_empty"));
  emptyImg_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  emptyLab_ = new platform::Label(QString::fromUtf8("暂时没有活动，敬请期待"), this);
  emptyLab_->setObjectName("emptyLab");
  emptyLab_->setAlignment(Qt::AlignCenter);
  emptyLab_->setStyleSheet("QLabel { color: #888888; font-size: 15px; }");
  initWithTitle();
  loadActivity();
  avtivityContentArr_.clear();
  QResizeEvent laidOut(size(), size());
  resizeEvent(&laidOut);
}

void ActivityCenterViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (scroll_) scroll_->setGeometry(rect());
  if (emptyImg_) emptyImg_->setGeometry((width() - 120) / 2, height() / 2 - 110, 120, 120);
  if (emptyLab_) emptyLab_->setGeometry(0, height() / 2 + 20, width(), 24);
}

void ActivityCenterViewController::initWithTitle() {
  emptyImg_->hide();
  emptyLab_->hide();
  navigationItem()->setTitleView(HallUi::titleLabel(QString::fromUtf8("活动中心"), 120, 20, 20));
  QPushButton* drawer = HallUi::barButton("kav_main_drawer", "leftButton");
  connect(drawer, &QPushButton::clicked, this, [this] { leftDrawerButtonPress(); });
  navigationItem()->setLeftItem(drawer);
}

void ActivityCenterViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  setDrawerGestures(true);
  HallUi::tintBar(this);
  // The one request of the page may have been lost (no network, a failed connection).
  if (isViewLoaded() && !loaded_ && NetRequestState() != kRequestRunning) loadActivity();
}

void ActivityCenterViewController::viewWillDisappear(bool animated) {
  KAVMainListViewController::viewWillDisappear(animated);
  setDrawerGestures(false);
}

void ActivityCenterViewController::setDrawerGestures(bool on) {
  // The drawer of this program follows the pointer on its own; nothing to switch.
  Q_UNUSED(on);
}

void ActivityCenterViewController::leftDrawerButtonPress() {
  for (platform::ViewController* vc = this; vc; vc = vc->parentViewController())
    if (auto* drawer = qobject_cast<platform::DrawerController*>(vc)) {
      drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
      return;
    }
}

void ActivityCenterViewController::loadActivity() {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kActivities);
  if (!url) {
    qWarning().noquote() << "==> ACID 2001: no server for this zone; nothing sent";
    return;
  }
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = record.contains("uid") ? record.value("uid") : QVariant(-1);
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForMydataSouce(uid), false);
}

void ActivityCenterViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVMainListViewController::didFinishLoadingData(data);
  if (!data) return;
  bool ok = false;
  const QVariant parsed = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> activities: the reply is not a JSON object";
    showToast(QString::fromUtf8("数据请求失败"));
    reloadData();
    return;
  }
  const QVariantMap map = parsed.toMap();
  qInfo().noquote() << "didFinishLoadingData:" << Value::describe(map);
  const qint64 code = HallValues::integer(map.value("code"));
  if (code == 200) {
    loaded_ = true;
    avtivityData_ = map.value("data").toMap();
    avtivityContentArr_.clear();
    for (const QVariant& entry : avtivityData_.value("activities").toList()) {
      if (!Value::isDictionary(entry)) continue;
      const ActivityCenterContent content =
          ActivityCenterContent::initWithDictionary(entry.toMap());
      qInfo().noquote() << content.imgUrl;
      avtivityContentArr_.append(content);
    }
    const bool empty = avtivityContentArr_.isEmpty();
    scroll_->setVisible(!empty);
    emptyImg_->setVisible(empty);
    emptyLab_->setVisible(empty);
  } else if (code == 401) {
    showToast(QString::fromUtf8("session超时"));
  } else if (code == 501) {
    showToast(QString::fromUtf8("系统无响应"));
  } else if (code == 701) {
    showToast(QString::fromUtf8("请求参数错误"));
  } else {
    showToast(Value::text(map.value("message")));
  }
  reloadData();
}

void ActivityCenterViewController::didFailWithError(const QString& error) {
  KAVMainListViewController::didFailWithError(error);
}

void ActivityCenterViewController::reloadData() {
  for (const QPointer<platform::ImageView>& row : rowImages_) delete row.data();
  rowImages_.clear();
  QLayoutItem* item;
  while ((item = rowsLayout_->takeAt(0))) delete item;
  rowsLayout_->setSpacing(headerHeight());
  rowsLayout_->addSpacing(headerHeight());
  for (int i = 0; i < avtivityContentArr_.size(); ++i) {
    auto* row = new ActivityRow(this, i, rows_);
    row->setFixedHeight(rowHeight());
    if (!avtivityContentArr_[i].imgUrl.isEmpty())
      row->setImageWithURL(QUrl(avtivityContentArr_[i].imgUrl));
    rowsLayout_->addWidget(row);
    rowImages_.append(row);
  }
  rowsLayout_->addStretch(1);
}

void ActivityCenterViewController::didSelectRow(int row) {
  if (row < 0 || row >= avtivityContentArr_.size()) return;
  auto* web = new KAVWebViewController();
  web->setWebTitle(avtivityContentArr_[row].tips);
  web->setWebUrl(avtivityContentArr_[row].url);
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(web, true);
  else
    delete web;
}
