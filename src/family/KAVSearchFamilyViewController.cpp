/*
 * Screen that searches families by name. Return in the search bar trims the keyword and, when it
 * is not blank, posts one search request with a HUD. The reply handler checks the reply code,
 * rebuilds results_ from the reply's data.list and sets the table's row count to match. The table
 * asks fillCell for each row it shows and reports taps to didSelectRow, which opens that family's
 * home. viewDidLoad creates the bar and the table, and layoutViews does nothing before that. The
 * table stays hidden until the first successful reply.
 */
#include "family/KAVSearchFamilyViewController.h"

#include <QDebug>
#include <QUrl>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "family/FamilyLinks.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace {
// Builds a QString from a UTF-8 literal; every Chinese text on this screen goes through it.
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Lays out a fixed-height row at absolute coordinates: a round 72 px picture on the left (radius
// 36 is half its side), the name to its right and the level badge under the name. The object name
// scopes the style sheet so the white background and bottom rule apply to this cell only.
// WA_StyledBackground is what lets a plain QWidget paint that background.
KAVSearchFamilyTableViewCell::KAVSearchFamilyTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("searchFamilyRankCell");
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#searchFamilyRankCell { background: white; border-bottom: 1px solid #e5e5e5; }");
  familyImg = new platform::ImageView(this);
  familyImg->setGeometry(20, 30, 72, 72);
  familyImg->setCornerRadius(36);
  familyNameLab = new platform::Label(this);
  familyNameLab->setGeometry(110, 36, 240, 24);
  familyNameLab->setStyleSheet("QLabel { color: #333333; font-size: 16px; background: transparent; }");
  familyLevelImg = new platform::ImageView(this);
  familyLevelImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
  familyLevelImg->setGeometry(110, 70, 60, 20);
}

KAVSearchFamilyViewController::KAVSearchFamilyViewController(QWidget* parent)
    : KAVMainListViewController(parent) {
  setObjectName("KAVSearchFamilyViewController");
}

void KAVSearchFamilyViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  setTitle(U("搜索"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(pal);
  navigationItem()->setTitleView(FamilyUi::titleLabel(U("搜索")));
  QPushButton* back = FamilyUi::barButton("kav_main_back");
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);

  searchBar_ = new SearchBarField(U("输入家族名称"), this);
  searchBar_->field()->setObjectName("searchFamilyText");
  searchBar_->field()->setProperty("tag", 50);
  // Return in the field runs the same path as a direct textFieldShouldReturn call.
  connect(searchBar_, &SearchBarField::returnPressed, this, [this] { textFieldShouldReturn(); });

  table_ = new FamilyRowTable(this);
  table_->setObjectName("searchFamilyTableView");
  table_->setRowHeight(KAVSearchFamilyTableViewCell::kHeight);
  // Every row uses this one cell kind. It is registered under the same key fillCell dequeues with,
  // which is what the static_cast there relies on.
  table_->registerCellFactory("KAVSearchFamilyTableViewCell",
                              [] { return new KAVSearchFamilyTableViewCell(); });
  table_->cellForRowAt = [this](int row) { return fillCell(row); };
  table_->onRowTapped = [this](int row) { didSelectRow(row); };
  // Starts with no results and the table hidden, so nothing shows in the list area until a search
  // reply arrives.
  results_.clear();
  table_->hide();
  // Resizes that came before this point returned early because table_ was null; this call places
  // both views once they exist.
  layoutViews();
}

void KAVSearchFamilyViewController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  // The base screen has tinted the bar red; show it again where the screen below hid it.
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
}

void KAVSearchFamilyViewController::viewDidAppear(bool animated) {
  KAVMainListViewController::viewDidAppear(animated);
  searchBar_->field()->setFocus(Qt::OtherFocusReason);
}

void KAVSearchFamilyViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutViews();
}

void KAVSearchFamilyViewController::layoutViews() {
  if (!table_) return;
  // The bar sits 10 px inside the edges and the table starts at 54, below it. qMax keeps the
  // table's height from going negative on a very short screen.
  searchBar_->setGeometry(10, 10, width() - 20, SearchBarField::kHeight);
  table_->setGeometry(0, 54, width(), qMax(0, height() - 54));
}

void KAVSearchFamilyViewController::leftButtonItemClicked() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

void KAVSearchFamilyViewController::clearBtnClick() { searchBar_->clearText(); }

// Focus is dropped first so the keyboard goes away even for a blank keyword; the method returns
// true in every case.
bool KAVSearchFamilyViewController::textFieldShouldReturn() {
  searchBar_->field()->clearFocus();
  // A blank keyword finds nothing worth a request; the keyword checked is the one sent.
  const QString keyword = searchBar_->field()->text().trimmed();
  if (!keyword.isEmpty()) searchFamilyName(keyword);
  return true;
}

void KAVSearchFamilyViewController::searchFamilyName(const QString& keyword) {
  // With no URL the search does nothing at all: no request, no toast, and the rows stay as they
  // were.
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2152);
  if (!url) return;
  // Sending cancels a search still in flight: only the latest keyword's reply is shown.
  POSTDataWithHUD(*url, HixProtocolHelper::JSONForSearchFamilyWithKeyWord(keyword), true);
}

// The base class runs first on every reply, and an absent or empty body then changes nothing.
// Codes 401, 501 and 701 get fixed toasts, any other code except 200 shows the reply's own
// message, and only a 200 touches the rows. For example, a 200 reply whose data.list holds two
// families yields two rows; a 200 reply without a list is logged, and it still clears the old rows
// and shows the table.
void KAVSearchFamilyViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVMainListViewController::didFinishLoadingData(data);
  if (!data || data->isEmpty()) return;
  const std::optional<QVariantMap> reply = FamilyUi::replyObject(data, "family search");
  if (!reply) {
    showToast(U("数据请求失败"));
    return;
  }
  const int code = ReplyCodes::replyCode(*reply);
  switch (code) {
    case 200: break;
    case 401: showToast(U("session超时")); return;
    case 501: showToast(U("系统无响应")); return;
    case 701: showToast(U("请求参数错误")); return;
    default: showToast(Value::text(reply->value("message"))); return;
  }
  const QVariant body = reply->value("data");
  if (!Value::isDictionary(body) || !Value::isArray(body.toMap().value("list")))
    qWarning().noquote() << "==> family search reply without a list; shown as nothing found";
  results_.clear();
  for (const QVariantMap& entry : FamilyRules::objects(body.toMap().value("list")))
    results_.append(KAVFamilyDetailInfo::initWithDictionary(entry));
  table_->setEmptyText(emptyText());
  table_->show();
  reloadRows();
}

// fillCell indexes results_ by row without a bounds check, so the row count must be reset to
// results_'s size whenever results_ changes.
void KAVSearchFamilyViewController::reloadRows() { table_->setRowCount(int(results_.size())); }

// Cells are reused, so all three views are set on every fill and nothing from the cell's previous
// row remains. An empty picture URL shows the placeholder directly; otherwise the placeholder is
// passed along with the remote URL. The level picture may be empty when no image exists for that
// level.
QWidget* KAVSearchFamilyViewController::fillCell(int row) {
  auto* cell =
      static_cast<KAVSearchFamilyTableViewCell*>(table_->dequeue("KAVSearchFamilyTableViewCell", row));
  const KAVFamilyDetailInfo& f = results_[row];
  const QImage placeholder = platform::imageNamed("kav_familyRank_head.png");
  const QString url = FamilyRules::text(f.familyImgUrl);
  if (url.isEmpty())
    cell->familyImg->setImage(placeholder);
  else
    cell->familyImg->setImageWithURL(QUrl(url), placeholder);
  platform::setOneLineText(cell->familyNameLab, FamilyRules::text(f.familyName));
  cell->familyLevelImg->setImage(
      platform::imageNamedIfPresent(FamilyRules::levelImageName(f.familyLevel)));
  return cell;
}

void KAVSearchFamilyViewController::didSelectRow(int row) {
  // Ignores rows outside results_, such as a tap on an index from before results_ shrank.
  if (row < 0 || row >= results_.size()) return;
  FamilyLinks::openFamilyHome(this, FamilyRules::integer(results_[row].familyId));
}
