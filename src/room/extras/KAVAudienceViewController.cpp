#include "room/extras/KAVAudienceViewController.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/ImageLoader.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/PopupMenu.h"
#include "platform/Background.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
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
  platform::setOneLineText(lblNickName, user.nickName);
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

// ---- the rows ---------------------------------------------------------------------------------

AudienceRows AudienceRows::fromList(const QVariant& list) {
  AudienceRows out;
  out.rows_ = Value::Rows::dictionaries(list);
  out.userIds_.reserve(size_t(out.rows_.size()));
  for (qsizetype i = 0; i < out.rows_.size(); ++i)
    out.userIds_.push_back(Value::integer(out.rows_.fieldAt(i, QStringLiteral("uid"))).value_or(0));
  return out;
}

UserInfo AudienceRows::at(qsizetype row) const {
  if (row < 0 || row >= size()) return {};
  UserInfo user = UserInfo::initWithDic(rows_.mapAt(row));
  const auto seal = seals_.constFind(row);
  if (seal != seals_.cend()) user.seal = *seal;
  return user;
}

qsizetype AudienceRows::rowOfUser(qint64 uid) const {
  for (size_t row = 0; row < userIds_.size(); ++row)
    if (userIds_[row] == uid) return qsizetype(row);
  return -1;
}

void AudienceRows::append(const AudienceRows& more) {
  const qsizetype offset = size();
  rows_ = rows_ + more.rows_;
  userIds_.insert(userIds_.end(), more.userIds_.begin(), more.userIds_.end());
  for (auto it = more.seals_.cbegin(); it != more.seals_.cend(); ++it)
    seals_.insert(offset + it.key(), it.value());
}

qsizetype AudienceRows::takeInFirstPage(const AudienceRows& page) {
  QHash<qint64, qsizetype> rowOfUser;
  rowOfUser.reserve(size());
  for (qsizetype row = size() - 1; row >= 0; --row)  // the first row of a user wins
    if (userIds_[size_t(row)] != 0) rowOfUser.insert(userIds_[size_t(row)], row);
  std::vector<qsizetype> fromPage(size_t(size()), -1);
  std::vector<qsizetype> onTop;
  QSet<qint64> taken;
  for (qsizetype j = 0; j < page.size(); ++j) {
    const qint64 uid = page.userIds_[size_t(j)];
    if (uid == 0 || taken.contains(uid)) continue;
    taken.insert(uid);
    const auto it = rowOfUser.constFind(uid);
    if (it != rowOfUser.cend())
      fromPage[size_t(*it)] = j;
    else
      onTop.push_back(j);
  }
  // The new rows are runs of the two lists' rows, so the rows keep few parts and nothing that
  // is no longer shown is held.
  AudienceRows out;
  const AudienceRows* runList = nullptr;
  qsizetype runStart = 0, runLength = 0;
  const auto take = [&](const AudienceRows& list, qsizetype row, bool keepSeal) {
    if (runList != &list || row != runStart + runLength) {
      if (runList && runLength > 0) out.rows_ = out.rows_ + runList->rows_.mid(runStart, runLength);
      runList = &list;
      runStart = row;
      runLength = 0;
    }
    ++runLength;
    if (keepSeal) {
      const auto seal = list.seals_.constFind(row);
      if (seal != list.seals_.cend()) out.seals_.insert(qsizetype(out.userIds_.size()), *seal);
    }
    out.userIds_.push_back(list.userIds_[size_t(row)]);
  };
  for (const qsizetype j : onTop) take(page, j, false);
  // A row the page lists again shows the page's record, its seal included.
  for (qsizetype row = 0; row < size(); ++row)
    if (fromPage[size_t(row)] >= 0)
      take(page, fromPage[size_t(row)], false);
    else
      take(*this, row, true);
  if (runList && runLength > 0) out.rows_ = out.rows_ + runList->rows_.mid(runStart, runLength);
  *this = std::move(out);
  return qsizetype(onTop.size());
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
  const qint64 uid = rows_.userIdAt(path.row);
  QMenu menu(this);
  for (const auto& [title, index] : rowMenuEntries())
    menu.addAction(title, this, [this, uid, index = index] {
      const qsizetype row = rows_.rowOfUser(uid);
      if (row >= 0) didSelectAttachment(int(row), index);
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

void KAVAudienceViewController::reloadFirstPageKeepingPlace() {
  // A later page still on its way is dropped by this request: the next pull-up asks it again.
  if (pendingPage_ > 0) currentPage_ = qMin(currentPage_, pendingPage_ - 1);
  const quint64 before = generation_;
  loadDataWithCurrentpage(0);
  if (generation_ != before) keepPlaceGeneration_ = generation_;
}

void KAVAudienceViewController::loadDataWithCurrentpage(qint64 page) {
  const auto url = HixProtocolHelper::urlWithACID(1007);
  if (!url) return;
  ++generation_;
  pendingPage_ = page;
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  const QVariant uid = record.contains("uid") ? record.value("uid") : QVariant(-1);
  POSTDataWithHUD(*url,
                  HixProtocolHelper::jsonforGetMembeilistWithroomidWithbegin(
                      uid, ChatroomInfo::sharedInstance()->roomId, page),
                  false);
}

namespace {

// Rows of long lists start here: a room of thousands is read a member at a time, when shown.
constexpr qsizetype kRowsFrom = 200;

// A reply as it was read (off the main thread for a long one): the parsed reply, whose long
// member list stays the reply's rows, and the members with their uids.
struct AudienceReply {
  QVariant parsed;
  AudienceRows members;
};

QVariant readReply(const QVariant& parsed) {
  auto read = std::make_shared<AudienceReply>();
  read->parsed = parsed;
  if (Value::isDictionary(parsed))
    read->members = AudienceRows::fromList(parsed.toMap().value("data").toMap().value("infoList"));
  return QVariant::fromValue(std::shared_ptr<AudienceReply>(std::move(read)));
}

}  // namespace

void KAVAudienceViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  if (!data || data->isEmpty()) {
    KAVListViewController::didFinishLoadingData(data);
    endRefreshControlLoading();
    return;
  }
  // Read once, off the main thread for a long reply; the base's own reading of the code is
  // handed the same parse.
  const QByteArray bytes = *data;
  const quint64 generation = generation_;
  platform::parseJsonReply(
      this, bytes,
      [this, bytes, generation](const QVariant& value, bool ok) {
        if (generation != generation_) return;  // a newer request was sent meanwhile
        const auto read = value.value<std::shared_ptr<AudienceReply>>();
        const QVariant parsed = ok && read ? read->parsed : QVariant();
        {
          const Value::ParsedAhead ahead(bytes, parsed, ok && read);
          KAVListViewController::didFinishLoadingData(bytes);
        }
        const QVariantMap reply = parsed.toMap();
        if (!ok || !read || HixHelper::intForKey(reply, "code") != 200) {
          endRefreshControlLoading();
          return;
        }
        pendingPage_ = -1;
        applyReply(reply, read->members, generation == keepPlaceGeneration_);
      },
      readReply, kRowsFrom);
}

void KAVAudienceViewController::applyReply(const QVariantMap& reply, const AudienceRows& members,
                                           bool keepPlace) {
  const bool inPlace =
      keepPlace && !rows_.isEmpty() && table_ && table_->verticalScrollBar()->value() > 0;
  if (inPlace) {
    platform::ListPlace place = table_->topPlace();
    place.path.row += int(rows_.takeInFirstPage(members));
    keptPlace_ = place;
  } else {
    // The timed refresh left the counter where paging had reached; replacing starts over.
    if (keepPlace) currentPage_ = 0;
    if (currentPage_ == 0) {
      rows_.clear();
      pageDataArr_.clear();
    }
  }
  // A negative total is no count at all: the tab keeps its title and one page is expected.
  const qint64 total = qMax<qint64>(
      0, reply.contains("userTotal") ? Value::longLongValue(reply.value("userTotal")) : 0);
  totalPages_ = total / 30 + 1;
  if (!inPlace) rows_.append(members);
  endRefreshControlLoading();
  if (total != 0 && refreshAudienceNum) refreshAudienceNum(int(total));
}

void KAVAudienceViewController::reloadDataScrollView() {
  // The rows in view are asked again; the others when they scroll in.
  if (table_) table_->reloadDataKeepingPlace(std::exchange(keptPlace_, {}));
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
  const qsizetype row = rows_.rowOfUser(uid);
  if (row < 0) return;
  rows_.setSeal(row, sealId);
  if (table_) table_->reloadRows({platform::IndexPath{0, int(row)}});
}

void KAVAudienceViewController::clear() {
  ++generation_;  // a reply still being read does not refill a cleared list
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
