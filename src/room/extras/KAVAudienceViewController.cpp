#include "room/extras/KAVAudienceViewController.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/PopupMenu.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/Notifications.h"
#include "room/extras/RoomPictures.h"

namespace {

constexpr int kAvatar = 44;
const QColor kRowColour(0x1f, 0x1b, 0x2e);
const QColor kSelectedColour(0x2e, 0x29, 0x44);

}  // namespace

AudienceCell::AudienceCell(QWidget* parent) : platform::ListViewCell(parent) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  ivHeadPortrait = new platform::ImageView(this);
  ivHeadPortrait->setFixedSize(kAvatar, kAvatar);
  ivHeadPortrait->setContentMode(platform::ImageView::ContentMode::AspectFill);
  ivHeadPortrait->setCornerRadius(kAvatar / 2.0);
  ivHeadPortrait->setBorder(2, Qt::white);
  lblNickName = new platform::Label(this);
  lblNickName->setTextFormat(Qt::PlainText);
  lblNickName->setStyleSheet("color: #e8e6f0; font-size: 14px;");
  ivLevel = new platform::Label(this);
  ivVipLevel = new platform::Label(this);
  ivSeal = new platform::Label(this);
  row->addWidget(ivHeadPortrait);
  row->addWidget(lblNickName);
  row->addWidget(ivLevel);
  row->addWidget(ivVipLevel);
  row->addStretch();
  row->addWidget(ivSeal);
}

void AudienceCell::fill(const UserInfo& user) {
  lblNickName->setText(user.nickName);
  // The placeholder at once; the picture when it comes, never a previous row's late one.
  const QImage placeholder = platform::imageNamed("kav_profile_listHead");
  if (user.headPortraitUrl.isEmpty())
    ivHeadPortrait->setImage(placeholder);
  else
    ivHeadPortrait->setImageWithURL(QUrl(user.headPortraitUrl), placeholder);
  levelImage_ = user.isHost == 1 ? ImageLevelUtil::hostLevelImageName(user.level)
                                 : ImageLevelUtil::richLevelImageName(user.richLevel);
  ivLevel->setPixmap(QPixmap::fromImage(user.isHost == 1
                                            ? ImageLevelUtil::getHostLevelImage(user.level)
                                            : ImageLevelUtil::getRichLevelImage(user.richLevel)));
  vipImage_ = ImageLevelUtil::vipLevelImageName(user.vip);
  ivVipLevel->setVisible(user.vip >= 1);
  if (user.vip >= 1)
    ivVipLevel->setPixmap(QPixmap::fromImage(ImageLevelUtil::getVipLevelImage(user.vip)));
  sealImage_ = QStringLiteral("hix_common_seal_%1.png").arg(user.seal);
  ivSeal->setVisible(user.seal >= 1);
  if (user.seal >= 1) ivSeal->setPixmap(RoomPictures::fitted(platform::imageNamed(sealImage_), 30));
}

void AudienceCell::setSelected(bool selected) {
  if (selected == isSelected()) return;
  platform::ListViewCell::setSelected(selected);
  update();
}

void AudienceCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), isSelected() ? kSelectedColour : kRowColour);
  p.fillRect(QRect(0, height() - 1, width(), 1), kSelectedColour);  // the separator
}

// ---- the pane ----------------------------------------------------------------------------------

KAVAudienceViewController::KAVAudienceViewController(QWidget* parent)
    : KAVListViewController(parent) {
  setObjectName("KAVAudienceViewController");
}

KAVAudienceViewController::~KAVAudienceViewController() {
  if (table_) table_->setDataSource(nullptr);
}

void KAVAudienceViewController::viewDidLoad() {
  KAVListViewController::viewDidLoad();
  rows_.clear();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  table_ = new platform::ListView(this);
  table_->setObjectName("tableViewAudience");
  QPalette palette = table_->viewport()->palette();
  palette.setColor(QPalette::Base, kRowColour);
  palette.setColor(QPalette::Window, kRowColour);
  table_->viewport()->setPalette(palette);
  table_->viewport()->setAutoFillBackground(true);
  table_->setRowHeight(AudienceCell::kHeight);
  table_->registerCellFactory("AudienceCell", [] { return new AudienceCell(); });
  table_->setDataSource(this);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  if (header_) layout->addWidget(header_);
  layout->addWidget(table_);
  connect(table_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showRowMenu(at); });
  addRefreshHeaderAndFooterView(table_);
  loadDataWithFirstPage();
}

QList<QPair<QString, int>> KAVAudienceViewController::rowMenuEntries() {
  return {{QString::fromUtf8("公聊"), 0},
          {QString::fromUtf8("私聊"), 1},
          {QString::fromUtf8("送礼"), 4},
          {QString::fromUtf8("盖章"), 5},
          {QString::fromUtf8("资料"), 6}};
}

void KAVAudienceViewController::showRowMenu(const QPoint& viewportPoint) {
  const platform::IndexPath path = table_->indexPathAt(viewportPoint);
  if (!path.isValid() || path.row >= rows_.size()) return;
  // The menu keeps the user, not the row: a reload while it is open must not retarget it.
  const qint32 uid = rows_[path.row].userId;
  QMenu menu(this);
  for (const auto& [title, index] : rowMenuEntries())
    menu.addAction(title, this, [this, uid, index = index] {
      for (int row = 0; row < rows_.size(); ++row)
        if (rows_[row].userId == uid) return didSelectAttachment(row, index);
    });
  platform::execDarkMenu(menu, table_, table_->viewport()->mapToGlobal(viewportPoint));
}

void KAVAudienceViewController::setHeaderView(QWidget* header) {
  if (header_) header_->deleteLater();
  header_ = header;
  if (!header) return;
  header->setParent(this);
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(0, header);
}

void KAVAudienceViewController::loadDataWithFirstPage() {
  currentPage_ = 0;
  loadDataWithCurrentpage(0);
}

void KAVAudienceViewController::loadDataWithCurrentpage(qint64 page) {
  const auto url = HixProtocolHelper::urlWithACID(1007);
  if (!url) return;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = record.contains("uid") ? record.value("uid") : QVariant(-1);
  POSTDataWithHUD(*url,
                  HixProtocolHelper::jsonforGetMembeilistWithroomidWithbegin(
                      uid, ChatroomInfo::sharedInstance()->roomId, page),
                  false);
}

void KAVAudienceViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVListViewController::didFinishLoadingData(data);
  bool ok = false;
  const QVariantMap reply = data ? Value::fromJson(*data, &ok).toMap() : QVariantMap();
  if (!ok || HixHelper::intForKey(reply, "code") != 200) {
    endRefreshControlLoading();
    return;
  }
  if (currentPage_ == 0) {
    rows_.clear();
    pageDataArr_.clear();
  }
  // A negative total is no count at all: the tab keeps its title and one page is expected.
  const qint64 total = qMax<qint64>(
      0, reply.contains("userTotal") ? Value::longLongValue(reply.value("userTotal")) : 0);
  totalPages_ = total / 30 + 1;
  const QVariantList infoList = reply.value("data").toMap().value("infoList").toList();
  for (const QVariant& member : infoList) {
    if (!Value::isDictionary(member)) continue;
    rows_.append(UserInfo::initWithDic(member.toMap()));
    pageDataArr_.append(member);
  }
  endRefreshControlLoading();
  if (total != 0 && refreshAudienceNum) refreshAudienceNum(int(total));
}

void KAVAudienceViewController::reloadDataScrollView() {
  // The rows in view are asked again; the others when they scroll in.
  if (table_) table_->reloadData();
  KAVListViewController::reloadDataScrollView();
}

int KAVAudienceViewController::numberOfRows(platform::ListView*, int) {
  return int(rows_.size());
}

QWidget* KAVAudienceViewController::cellForRow(platform::ListView* view,
                                               const platform::IndexPath& path) {
  auto* cell = static_cast<AudienceCell*>(view->dequeueReusableCell("AudienceCell", path));
  if (cell && path.row < rows_.size()) cell->fill(rows_[path.row]);
  return cell;
}

void KAVAudienceViewController::didSelectRow(platform::ListView*,
                                             const platform::IndexPath& path) {
  didSelectRow(path.row);
}

AudienceCell* KAVAudienceViewController::cellAt(int row) {
  if (!table_ || row < 0 || row >= table_->numberOfRows(0)) return nullptr;
  const platform::IndexPath path{0, row};
  table_->scrollToRow(path);
  return qobject_cast<AudienceCell*>(table_->cellForRow(path));
}

void KAVAudienceViewController::updateSealWithSealId(qint64 uid, int sealId) {
  for (int row = 0; row < rows_.size(); ++row)
    if (rows_[row].userId == uid) {
      rows_[row].seal = sealId;
      if (table_) table_->reloadRows({platform::IndexPath{0, row}});
      return;
    }
}

void KAVAudienceViewController::clear() {
  rows_.clear();
  pageDataArr_.clear();
  if (table_) table_->reloadData();
}

void KAVAudienceViewController::didSelectRow(int row) {
  if (row < 0 || row >= rows_.size()) return;
  if (table_) table_->deselectRow();
  const UserInfo user = rows_[row];
  const bool host = qint64(user.userId) == qint64(ChatroomInfo::sharedInstance()->hostId);
  platform::NotificationCenter::defaultCenter().post(host ? RoomNotifications::kHiddenGag
                                                          : RoomNotifications::kShowGag);
  if (showPopView) showPopView(user.nickName, user.userId);
}

void KAVAudienceViewController::didSelectAttachment(int row, int index) {
  if (row < 0 || row >= rows_.size() || !tabDelegate_) return;
  tabDelegate_->tabSelectedForUser(rows_[row], index);
}
