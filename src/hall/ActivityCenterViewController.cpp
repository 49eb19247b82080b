#include "hall/ActivityCenterViewController.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "hall/AnchorInfo.h"
#include "hall/HallUi.h"
#include "hall/KAVWebViewController.h"
#include "platform/DeviceProfile.h"
#include "platform/Background.h"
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

constexpr const char* kRowCell = "ActivityRow";

// Lists of at least this many activities are kept as lazy rows.
constexpr qsizetype kRowsFrom = 64;

// The activities of a parsed reply: its "data" -> "activities" dictionaries, in order. A long
// list of dictionaries stays lazy; an ordinary list loses its elements that are not dictionaries.
Value::Rows activitiesOf(const QVariant& reply) {
  const QVariant list = Value::isDictionary(reply)
                            ? reply.toMap().value("data").toMap().value("activities")
                            : QVariant();
  return Value::Rows::dictionaries(list);
}

// The reply for the log, its activities given as their number: describing every row of a long
// list would cost as much as reading each of them.
QString replyForLog(QVariantMap map, qsizetype activities) {
  QVariantMap data = map.value("data").toMap();
  if (data.contains("activities")) {
    data.insert("activities", QString("<%1 activities>").arg(activities));
    map.insert("data", data);
  }
  return Value::describe(map);
}

// A row's picture. It takes no mouse events of its own: a press on it reaches the list, which
// scrolls on a drag and chooses the row on a click.
class ActivityRow : public platform::ImageView {
 public:
  ActivityRow() {
    setObjectName(isPlusPhone() ? "ActivityCenterTableViewCellPlus"
                                : "ActivityCenterTableViewCell");
    setCursor(Qt::PointingHandCursor);
    // The picture keeps its proportions in a row of any width.
    setContentMode(ContentMode::AspectFit);
  }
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

ActivityCenterViewController::~ActivityCenterViewController() {
  if (list_) list_->setDataSource(nullptr);
}

int ActivityCenterViewController::rowHeight() { return isPlusPhone() ? 167 : 136; }
// Rows grow with a window wider than the phone's screen, as the picture in them does, up to
// twice the phone's width; beyond it the picture keeps that size, centred.
int ActivityCenterViewController::rowHeightForWidth(int width) {
  constexpr double kMaxScale = 2.0;
  const int phone = platform::DeviceProfile::current().screenSize.width();
  if (phone <= 0 || width <= phone) return rowHeight();
  return qRound(rowHeight() * qMin(double(width) / phone, kMaxScale));
}

int ActivityCenterViewController::headerHeight() { return isPlusPhone() ? 10 : 3; }

QWidget* ActivityCenterViewController::emptyImg() const { return emptyImg_; }

platform::ImageView* ActivityCenterViewController::rowImage(int row) {
  if (!list_ || row < 0 || row >= list_->numberOfRows(0)) return nullptr;
  const platform::IndexPath path{0, row};
  list_->scrollToRow(path);
  return static_cast<platform::ImageView*>(list_->cellForRow(path));
}

void ActivityCenterViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(pal);
  list_ = new platform::ListView(this);
  list_->setObjectName("activityTableView");
  list_->registerCellFactory(kRowCell, [] { return new ActivityRow(); });
  list_->setRowHeight(rowHeight());
  list_->setDataSource(this);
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
  avtivityContentArr_ = {};
  QResizeEvent laidOut(size(), size());
  resizeEvent(&laidOut);
}

void ActivityCenterViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  if (list_) {
    list_->setGeometry(rect());
    list_->setRowHeight(rowHeightForWidth(width()));
  }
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
  if (!data) {
    KAVMainListViewController::didFinishLoadingData(data);
    return;
  }
  // A long reply is parsed on a worker; until it is applied the request counts as running, so
  // appearing meanwhile does not ask again.
  const quint64 reply = ++replies_;
  const QByteArray bytes = *data;
  platform::parseJsonReply(
      this, bytes,
      [this, reply, bytes](const QVariant& value, bool ok) {
        if (reply != replies_) return;  // a newer reply came meanwhile
        const QVariantMap parts = value.toMap();
        const QVariant parsed = ok ? parts.value("reply") : QVariant();
        {
          // The base screen reads the reply's code from this parse instead of parsing again.
          const Value::ParsedAhead ahead(bytes, parsed, ok);
          KAVMainListViewController::didFinishLoadingData(bytes);
        }
        applyReply(parsed, ok, parts.value("activities").value<Value::Rows>());
      },
      [](const QVariant& parsed) -> QVariant {
        return QVariantMap{{"reply", parsed},
                           {"activities", QVariant::fromValue(activitiesOf(parsed))}};
      },
      kRowsFrom);
}

void ActivityCenterViewController::applyReply(const QVariant& parsed, bool ok,
                                              const Value::Rows& activities) {
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==> activities: the reply is not a JSON object";
    showToast(QString::fromUtf8("数据请求失败"));
    reloadData();
    return;
  }
  const QVariantMap map = parsed.toMap();
  qInfo().noquote() << "didFinishLoadingData:" << replyForLog(map, activities.size());
  const qint64 code = HallValues::integer(map.value("code"));
  if (code == 200) {
    loaded_ = true;
    avtivityData_ = map.value("data").toMap();
    avtivityContentArr_ = Value::RowList<ActivityCenterContent>(
        activities, &ActivityCenterContent::initWithDictionary);
    const bool empty = avtivityContentArr_.isEmpty();
    list_->setVisible(!empty);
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
  list_->setRowHeight(rowHeightForWidth(width()));
  list_->reloadData();
}

int ActivityCenterViewController::numberOfRows(platform::ListView*, int) {
  return int(avtivityContentArr_.size());
}

QWidget* ActivityCenterViewController::cellForRow(platform::ListView* view,
                                                  const platform::IndexPath& path) {
  if (path.row >= avtivityContentArr_.size()) return nullptr;
  auto* row = static_cast<ActivityRow*>(view->dequeueReusableCell(kRowCell, path));
  // A reused row still shows its previous activity's picture until the new one is set.
  const QString url = avtivityContentArr_.at(path.row).imgUrl;
  if (url.isEmpty())
    row->setImage(QImage());
  else
    row->setImageWithURL(QUrl(url));
  return row;
}

double ActivityCenterViewController::heightForHeader(platform::ListView*, int) {
  return headerHeight();
}

void ActivityCenterViewController::didSelectRow(platform::ListView*,
                                                const platform::IndexPath& path) {
  didSelectRow(path.row);
}

void ActivityCenterViewController::didSelectRow(int row) {
  if (row < 0 || row >= avtivityContentArr_.size()) return;
  const ActivityCenterContent content = avtivityContentArr_.at(row);
  auto* web = new KAVWebViewController();
  web->setWebTitle(content.tips);
  web->setWebUrl(content.url);
  if (platform::NavigationController* nav = navigationController())
    nav->pushViewController(web, true);
  else
    delete web;
}
