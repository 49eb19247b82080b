#include "room/extras/KAVAudienceViewController.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/PopupMenu.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/Notifications.h"
#include "room/extras/RoomPictures.h"

namespace {

constexpr int kAvatar = 44;

}  // namespace

AudienceCell::AudienceCell(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(8);
  ivHeadPortrait = new platform::Label(this);
  ivHeadPortrait->setFixedSize(kAvatar, kAvatar);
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
  ivHeadPortrait->setPixmap(
      RoomPictures::roundAvatar(platform::imageNamed("kav_profile_listHead"), kAvatar, 2));
  if (!user.headPortraitUrl.isEmpty()) {
    QPointer<QLabel> target(ivHeadPortrait);
    platform::ImageLoader::shared().load(
        QUrl(user.headPortraitUrl), this, [target](const QImage& image, const QString&) {
          if (target && !image.isNull())
            target->setPixmap(RoomPictures::roundAvatar(image, kAvatar, 2));
        });
  }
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

// ---- the pane ----------------------------------------------------------------------------------

KAVAudienceViewController::KAVAudienceViewController(QWidget* parent)
    : KAVListViewController(parent) {
  setObjectName("KAVAudienceViewController");
}

void KAVAudienceViewController::viewDidLoad() {
  KAVListViewController::viewDidLoad();
  rows_.clear();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new QListWidget(this);
  table_->setObjectName("tableViewAudience");
  table_->setFrameShape(QFrame::NoFrame);
  table_->setStyleSheet(
      "QListWidget { background: #1f1b2e; } QListWidget::item { border-bottom: 1px solid "
      "#2e2944; } QListWidget::item:selected { background: #2e2944; }");
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A thin indicator over the rows, as the phone's lists have, not a desktop bar with arrows.
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->verticalScrollBar()->setObjectName("audienceIndicator");
  table_->verticalScrollBar()->setStyleSheet(
      "QScrollBar:vertical { width: 3px; background: transparent; margin: 0; }"
      "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 1px;"
      " min-height: 20px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
  if (header_) layout->addWidget(header_);
  layout->addWidget(table_);
  connect(table_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { didSelectRow(table_->row(item)); });
  connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int row = table_->row(table_->itemAt(at));
    if (row < 0) return;
    QMenu menu(this);
    const QList<QPair<QString, int>> entries = {{QString::fromUtf8("公聊"), 0},
                                                {QString::fromUtf8("私聊"), 1},
                                                {QString::fromUtf8("送礼"), 4},
                                                {QString::fromUtf8("盖章"), 5},
                                                {QString::fromUtf8("资料"), 6}};
    for (const auto& [title, index] : entries)
      menu.addAction(title, this, [this, row, index = index] { didSelectAttachment(row, index); });
    platform::execDarkMenu(menu, table_, table_->viewport()->mapToGlobal(at));
  });
  addRefreshHeaderAndFooterView(table_);
  loadDataWithFirstPage();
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
  if (table_) {
    table_->clear();
    for (const UserInfo& user : rows_) {
      auto* item = new QListWidgetItem(table_);
      item->setSizeHint(QSize(0, AudienceCell::kHeight));
      auto* cell = new AudienceCell();
      cell->fill(user);
      table_->setItemWidget(item, cell);
    }
  }
  KAVListViewController::reloadDataScrollView();
}

AudienceCell* KAVAudienceViewController::cellAt(int row) const {
  if (!table_ || row < 0 || row >= table_->count()) return nullptr;
  return qobject_cast<AudienceCell*>(table_->itemWidget(table_->item(row)));
}

void KAVAudienceViewController::updateSealWithSealId(qint64 uid, int sealId) {
  for (UserInfo& user : rows_)
    if (user.userId == uid) {
      user.seal = sealId;
      reloadDataScrollView();
      return;
    }
}

void KAVAudienceViewController::clear() {
  rows_.clear();
  pageDataArr_.clear();
  if (table_) table_->clear();
}

void KAVAudienceViewController::didSelectRow(int row) {
  if (row < 0 || row >= rows_.size()) return;
  if (table_) table_->clearSelection();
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
