/*
 * Shows one family's details screen and lets a member leave that family. viewDidLoad builds the
 * badge-member table, the exit bar and a notification observer, then posts the details request.
 * post records which request is pending, so didFinishLoadingData can parse the reply off the main
 * thread. Back on the main thread it either stores the lists and redraws, or, after a leave, tells
 * the delegate and pops the screen. reloadData rebuilds the whole header from detail_, leader_,
 * deputies_ and members_ on each call, while fillMemberRow and placeDeputies reuse widgets for the
 * badge rows and the deputy strip. Leaving runs from the nav button to the exit bar, then through
 * the observed notification to the confirmation dialog, and ends with the 2146 request.
 */
#include "family/KAVFamilyDetailsViewController.h"

#include <QDebug>
#include <QScrollBar>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppLinks.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "family/FamilyLists.h"
#include "family/Notifications.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollIndicator.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "profile/KAVFamilyIsJoinInfo.h"

namespace {

// Turns the UTF-8 literals into QString, so the Chinese texts in this file keep their characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// The screen's width, not this widget's width; the header, its sections and the badge cells are
// all sized from it.
int frameWidth() { return platform::DeviceProfile::current().screenSize.width(); }

// True only on a phone whose longer side is 736. It selects five members per badge row and the
// wider level offsets (155 instead of 123).
bool isPlus() {
  const platform::DeviceProfile& d = platform::DeviceProfile::current();
  return d.isPhone() && d.longerSide() == 736;
}

// The uid sent with each request. A missing or null uid is sent as -1, so the request always
// carries a value.
QVariant requestUid() {
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  return uid.isValid() && !uid.isNull() ? uid : QVariant(-1);
}

// The transparent background is written into the same QLabel rule ahead of the caller's style, so
// the label shows its parent's colour unless that style overrides it.
QLabel* makeLabel(QWidget* parent, const QRect& frame, const QString& style,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new platform::Label(parent);
  l->setGeometry(frame);
  l->setAlignment(align);
  l->setStyleSheet("QLabel { background: transparent; " + style + " }");
  return l;
}

// The corner radius is half the height, so a square frame becomes a circle: a 43-high frame gets a
// radius of 21.5, inside a 2-point white border.
platform::ImageView* avatar(QWidget* parent, const QRect& frame) {
  auto* image = new platform::ImageView(parent);
  image->setGeometry(frame);
  image->setCornerRadius(frame.height() / 2.0);
  image->setBorder(2, Qt::white);
  return image;
}

// An empty URL text leaves whatever image was already there, so a reused view must be cleared
// first (placeDeputies does this before calling it).
void loadAvatar(platform::ImageView* image, const QVariant& url) {
  const QString text = FamilyRules::text(url);
  if (!text.isEmpty()) image->setImageWithURL(QUrl(text));
}

}  // namespace

KAVFamilyDetailsViewController::KAVFamilyDetailsViewController(QWidget* parent)
    : KAVHttpViewController(parent) {
  setObjectName("KAVFamilyDetailsViewController");
}

KAVFamilyDetailsViewController::~KAVFamilyDetailsViewController() {
  // The observer goes with the screen, whichever way it left.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KAVFamilyDetailsViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setTitle(U("家族详情"));
  customNavgationItemTitleWithFont(U("家族详情"), 22);
  table_ = FamilyUi::pageTable(this, "familyDetailTableView");
  // The badge members, a row of four (five on the larger phone) each, made only for the rows in
  // view; header, leaders and the badge title sit above them.
  table_->setRowHeight(KAVFamilyMemberBadgeCell::kHeight);
  // The tap handler captures the cell and slot index but reads cell->row only when tapped.
  // fillMemberRow rewrites cell->row on each reuse, so a recycled cell opens the member it now
  // shows. For example, k = 4, row 2 and slot 1 give members_[9]. value() returns a default entry
  // for an index past the end instead of reading outside the list.
  table_->registerCellFactory("KAVFamilyMemberBadgeCell", [this] {
    const int k = membersPerRow();
    auto* cell = new KAVFamilyMemberBadgeCell(frameWidth(), k, isPlus());
    for (int i = 0; i < k; ++i)
      FamilyTap::onTap(cell->images[i], [this, cell, i, k] {
        openProfile(members_.value(cell->row * k + i).userId);
      });
    return cell;
  });
  // Rows are filled on demand, only for those the table asks for.
  table_->cellForRowAt = [this](int row) { return fillMemberRow(row); };
  loadFamilyDetails();
  members_ = {};
  deputies_ = {};
  customNavgationLeftItem();
  exitFamView_ = new KAVExitFamilyView(this);
  exitFamView_->initInstance();
  // Placed against this screen's own height, below its bottom edge until slid in.
  exitFamView_->move(0, height() + 20);
  exitFamView_->show();
  // The observer is keyed on this, which is what the destructor removes.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, FamilyNotifications::kPopExitAlertView,
      [this](const platform::Notification&) { popExitFamilyAlertView(); });
  // The first draw happens before any reply arrives, so it shows empty texts and zero badge rows
  // until the details come back.
  reloadData();
}

// When no URL is known for the acid, nothing is sent and pendingAcid_ keeps its previous value.
// Otherwise pendingAcid_ is set before sending, so the reply is matched to this request.
void KAVFamilyDetailsViewController::post(int acid, const QByteArray& body) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  if (!url) return;
  pendingAcid_ = acid;
  POSTDataWithHUD(*url, body, true);
}

void KAVFamilyDetailsViewController::loadFamilyDetails() {
  post(kAcidDetails, HixProtocolHelper::JSONForFamilyDetailUidWithFamilyId(
                         requestUid(), FamilyRules::integer(familyId_)));
}

void KAVFamilyDetailsViewController::exitCurrentFamilyRequest() {
  post(kAcidExit, HixProtocolHelper::JSONForFamilyExitUidWithFamilyId(
                      requestUid(), FamilyRules::integer(familyId_)));
}

namespace {
// What a details reply holds, read off the main thread for a long one.
struct DetailsBody {
  bool family = false;  // "data" was an object
  KAVFamilyPeopleList members;
  KAVFamilyPeopleList deputies;
  KAVFamilyDetailLeaderInfo leader;
  KAVFamilyDetailInfo detail;
};
}  // namespace

void KAVFamilyDetailsViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // A missing or empty reply is handled by the base class alone.
  if (!data || data->isEmpty()) {
    KAVHttpViewController::didFinishLoadingData(data);
    return;
  }
  // The reply answers the request made last before it came; a later one waits for its own.
  const int acid = pendingAcid_;
  // The first function runs off the main thread, so it reads only the reply and the captured acid,
  // never the members. It returns an empty QVariant for an exit reply or a non-200 code. The
  // second function never reads that empty value, because it returns on a non-200 code and the
  // exit branch ignores prepared.
  readReplyInBackground(
      *data, "family details",
      [acid](const QVariantMap& reply) {
        DetailsBody out;
        if (acid != kAcidDetails || ReplyCodes::replyCode(reply) != 200) return QVariant();
        const QVariant body = reply.value("data");
        // When "data" is not an object, the body comes back with family false, and the main-thread
        // side reports this as a failed request.
        out.family = Value::isDictionary(body);
        if (!out.family) return QVariant::fromValue(out);
        const QVariantMap d = body.toMap();
        out.members = KAVFamilyPeopleList(Value::Rows::dictionaries(d.value("members")),
                                          &KAVFamilyDetailLeaderInfo::fromRow);
        out.deputies = KAVFamilyPeopleList(Value::Rows::dictionaries(d.value("deputy")),
                                           &KAVFamilyDetailLeaderInfo::fromRow);
        out.leader = KAVFamilyDetailLeaderInfo::initWithDictionary(d.value("owner"));
        out.detail = KAVFamilyDetailInfo::initWithDictionary(d);
        return QVariant::fromValue(out);
      },
      [this, acid](const std::optional<QVariantMap>& reply, const QVariant& prepared) {
        if (!reply) {
          showToast(U("数据请求失败"));
          return;
        }
        const int code = ReplyCodes::replyCode(*reply);
        // Codes 401, 501 and 701 get fixed texts; any other non-200 code shows the server's
        // "message".
        if (code != 200) {
          if (code == 401)
            showToast(U("session超时"));
          else if (code == 501)
            showToast(U("系统无响应"));
          else if (code == 701)
            showToast(U("请求参数错误"));
          else
            showToast(Value::text(reply->value("message")));
          return;
        }
        // The branch uses the acid captured when the reply came in, not pendingAcid_, which a
        // newer post may already have changed.
        if (acid == kAcidDetails) {
          const DetailsBody body = prepared.value<DetailsBody>();
          if (!body.family) {
            qWarning().noquote() << "==> family details reply without a family";
            showToast(U("数据请求失败"));
            return;
          }
          // A later reply replaces the lists rather than adding to them.
          members_ = body.members;
          deputies_ = body.deputies;
          leader_ = body.leader;
          detail_ = body.detail;
          // loaded_ lets reloadData make the owner picture tappable; before the first reply,
          // leader_ holds no user.
          loaded_ = true;
          // This must come after leader_ is stored, because the button's rule compares the user
          // with the owner.
          hideOrRightNavButton();
          reloadData();
        } else if (acid == kAcidExit) {
          // The home learns of the leave while this screen is still on its stack.
          if (delegate_) delegate_(detail_.familyId);
          if (platform::NavigationController* nav = navigationController())
            nav->popViewController(true);
        }
      },
      FamilyUi::kRowsFrom);
}

void KAVFamilyDetailsViewController::hideOrRightNavButton() {
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  const bool hasUid = uid.isValid() && !uid.isNull();
  // The button shows only when there is a uid, the member status is neither 0 nor 4, and the user
  // is not the owner; both ids are compared through FamilyRules::integer. Otherwise the right item
  // is removed.
  const bool show = hasUid && familyMemberStatus_ != 0 && familyMemberStatus_ != 4 &&
                    FamilyRules::integer(uid) != FamilyRules::integer(leader_.userId);
  if (!show) {
    navigationItem()->setRightItem(nullptr);
    exitNavButton_ = nullptr;
    return;
  }
  // Each call makes a fresh button and hands it to the navigation item in place of any earlier
  // one.
  auto* b = new QPushButton();
  b->setObjectName("kav_familyDetail_exit");
  b->setFixedSize(20, 20);
  b->setFlat(true);
  b->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_familyDetail_exit"))));
  b->setIconSize(QSize(20, 20));
  b->setStyleSheet("QPushButton { border: none; }");
  b->setCursor(Qt::PointingHandCursor);
  connect(b, &QPushButton::clicked, this, [this] { exitButtonClicked(); });
  navigationItem()->setRightItem(b);
  exitNavButton_ = b;
}

void KAVFamilyDetailsViewController::exitButtonClicked() {
  // The exit button toggles the bar, using the flag the show and hide methods keep.
  if (exitFamView_ && exitFamView_->isExitFamilyViewShow)
    hideExitFamilyView();
  else
    showExitFamilyView();
}

// The bar slides over 500 ms from where it is to the bottom edge, for example from 620 to 550 on a
// 600-high screen with the 50-high bar. The flag is set at once rather than when the slide ends,
// so a second click during the slide hides the bar. The QPointer guard keeps a deleted bar from
// being moved.
void KAVFamilyDetailsViewController::showExitFamilyView() {
  KAVExitFamilyView* bar = exitFamView_;
  if (!bar || bar->isExitFamilyViewShow) return;
  const int from = bar->y();
  const int to = height() - bar->height();
  // Brings the bar above the table it slides over.
  bar->raise();
  QPointer<KAVExitFamilyView> guard = bar;
  platform::animate(bar, 500, true, [guard, from, to](double t) {
    if (guard) guard->move(0, int(from + (to - from) * t));
  }, {});
  bar->isExitFamilyViewShow = true;
}

void KAVFamilyDetailsViewController::hideExitFamilyView() {
  KAVExitFamilyView* bar = exitFamView_;
  if (!bar || !bar->isExitFamilyViewShow) return;
  const int from = bar->y();
  // Slides back to 20 below the bottom edge, where viewDidLoad first placed it.
  const int to = height() + 20;
  QPointer<KAVExitFamilyView> guard = bar;
  platform::animate(bar, 500, true, [guard, from, to](double t) {
    if (guard) guard->move(0, int(from + (to - from) * t));
  }, {});
  bar->isExitFamilyViewShow = false;
}

void KAVFamilyDetailsViewController::popExitFamilyAlertView() {
  // The bar is put away before the dialog opens, so it is not left raised behind the dialog.
  hideExitFamilyView();
  auto* view = new KAVExitFamilyPopAlertView();
  // A member with status 2 sees only the confirmation line, without the tips.
  if (familyMemberStatus_ == 2) view->showConfirmLineOnly();
  view->setFamilyName(FamilyRules::text(detail_.familyName));
  view->requestExitFamilyAndClosePopView = [this] { requestExitFamilyAndClosePopView(); };
  view->closePopView = [this] { closePopView(); };
  // The dialog is parented to the window, not this screen. customAlertView_ is a QPointer, so it
  // reads null once the dialog is deleted and the close calls below skip it.
  auto* dialog = new DialogView(window());
  dialog->setContainerView(view);
  dialog->setDefaultButton(view->confirmButton);
  dialog->setCancelButton(view->cancelButton);
  customAlertView_ = dialog;
  dialog->familyShow();
}

void KAVFamilyDetailsViewController::requestExitFamilyAndClosePopView() {
  // The dialog closes before the request is sent. The exit reply then calls the delegate and pops
  // the screen.
  if (customAlertView_) customAlertView_->close();
  exitCurrentFamilyRequest();
}

void KAVFamilyDetailsViewController::closePopView() {
  if (customAlertView_) customAlertView_->close();
}

void KAVFamilyDetailsViewController::openProfile(const QVariant& userId) {
  // Does nothing when the app's link table has no profile handler.
  if (AppLinks::table().openProfile)
    AppLinks::table().openProfile(this, FamilyRules::integer(userId), false);
}

int KAVFamilyDetailsViewController::membersPerRow() const { return isPlus() ? 5 : 4; }

int KAVFamilyDetailsViewController::numberOfBadgeRows() const {
  return FamilyRules::badgeMemberRows(int(members_.size()), membersPerRow());
}

// The header is rebuilt from scratch on each call. contentHeight adds up its fixed parts, 136 + 5
// + 69 + 15 + 20 = 245, and becomes the content's fixed height, which gives the table the size of
// its header.
void KAVFamilyDetailsViewController::reloadData() {
  if (!table_) return;
  const int w = frameWidth();
  const bool plus = isPlus();
  auto* content = new QWidget();
  content->setObjectName("familyDetailContent");
  content->setStyleSheet("#familyDetailContent { background: #efeff4; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  int contentHeight = 0;
  // Each spacer adds its height to the running total as well as to the column.
  auto spacer = [&](int h) {
    auto* s = new QWidget();
    s->setFixedSize(w, h);
    column->addWidget(s);
    contentHeight += h;
  };

  // Section 0: the header.
  auto* header = new QWidget();
  header->setObjectName("KAVFamilyDetailsHeaderCell");
  header->setFixedSize(w, 136);
  header->setAttribute(Qt::WA_StyledBackground, true);
  header->setStyleSheet(
      "#KAVFamilyDetailsHeaderCell { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #e0403a, stop:1 #a8161a); }");
  auto* picture = new platform::ImageView(header);
  picture->setGeometry(16, 14, 64, 64);
  picture->setCornerRadius(6);
  picture->setBorder(2, QColor(204, 204, 204, 204));
  const QString pictureUrl = FamilyRules::text(detail_.familyImgUrl);
  // The default picture shows when there is no URL, and also while a URL is loading.
  if (pictureUrl.isEmpty())
    picture->setImage(platform::imageNamed("kav_profile_header_default"));
  else
    picture->setImageWithURL(QUrl(pictureUrl), platform::imageNamed("kav_profile_header_default"));
  nameLab_ = makeLabel(header, QRect(92, 14, w - 240, 22),
                       "color: white; font-size: 16px; font-weight: bold;");
  platform::setOneLineText(nameLab_, FamilyRules::text(detail_.familyName));
  auto* level = new platform::ImageView(header);
  // The level image sits 64 to the left of the progress track. For example, with w = 375 on a
  // non-736 phone the track starts at 252 and the image at 188.
  level->setGeometry(w - (plus ? 155 : 123) - 64, 36, 60, 20);
  if (detail_.familyLevel.isValid())
    level->setImage(platform::imageNamedIfPresent(FamilyRules::levelImageName(detail_.familyLevel)));
  const int barX = w - (plus ? 155 : 123);
  auto* track = new QWidget(header);
  track->setGeometry(barX, 43, 100, 5);
  track->setStyleSheet("background: rgba(255, 255, 255, 80); border-radius: 2px;");
  levelBar_ = new QWidget(header);
  levelBar_->setObjectName("familyLevelBarImg");
  levelBar_->setStyleSheet("background: #ffd33d; border-radius: 2px;");
  levelBar_->setGeometry(barX, 43, 0, 5);
  // The bar starts at zero width and stays that way without a percent. A computed width below 1
  // hides it; otherwise it is p wide on the 100-wide track.
  if (detail_.familyUpgradePercent.isValid()) {
    const int p = FamilyRules::progressWidth(detail_.familyUpgradePercent);
    if (p < 1)
      levelBar_->hide();
    else
      levelBar_->setGeometry(barX, 43, p, 5);
  }
  auto* notice = makeLabel(header, QRect(16, 86, w - 32, 44), "color: white; font-size: 12px;",
                           Qt::AlignLeft | Qt::AlignTop);
  notice->setWordWrap(true);
  notice->setText(FamilyRules::text(detail_.familyDesc));
  column->addWidget(header);
  contentHeight += header->height();
  spacer(5);

  // Section 1: the owner and the deputies.
  auto* leaders = new QWidget();
  leaders->setObjectName("KAVFamilyLeaderCell");
  leaders->setFixedSize(w, 69);
  leaders->setAttribute(Qt::WA_StyledBackground, true);
  leaders->setStyleSheet("#KAVFamilyLeaderCell { background: white; }");
  ownerImg_ = avatar(leaders, QRect(14, 6, 43, 43));
  ownerImg_->setProperty("tag", 500);
  loadAvatar(ownerImg_, leader_.avatarUrl);
  auto* ownerLab = makeLabel(leaders, QRect(10, 48, 52, 21), "color: #2b2a2b; font-size: 10px;",
                             Qt::AlignCenter);
  platform::setOneLineText(ownerLab, FamilyRules::text(leader_.userNickname));
  // The owner picture is tappable only once a reply has filled leader_.
  if (loaded_) FamilyTap::onTap(ownerImg_, [this] { openProfile(leader_.userId); });
  auto* divider = new QWidget(leaders);
  divider->setGeometry(72, 10, 1, 49);
  divider->setStyleSheet("background: #e5e5e5;");
  auto* scroller = new QScrollArea(leaders);
  scroller->setGeometry(76, 0, w - 76, 69);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setStyleSheet("QScrollArea { background: white; }");
  platform::ScrollIndicator::attach(scroller);
  deputyContent_ = new QWidget();
  deputyContent_->setStyleSheet("background: white;");
  // With no deputies, an 80-wide placeholder with its text fills the strip. Otherwise the content
  // is 58 per deputy plus 16, so three deputies give 190.
  if (deputies_.isEmpty()) {
    auto* placeholder = new platform::ImageView(deputyContent_);
    placeholder->setGeometry(16, 6, 43, 43);
    placeholder->setImage(platform::imageNamedIfPresent("kav_famDetail_emptyDeputy"));
    makeLabel(deputyContent_, QRect(6, 48, 64, 21), "color: #999999; font-size: 10px;",
              Qt::AlignCenter)
        ->setText(U("暂无副族长"));
    deputyContent_->setFixedSize(80, 69);
  } else {
    // As wide as all the deputies, with pictures only for those in view.
    deputyContent_->setFixedSize(58 * int(deputies_.size()) + 16, 69);
  }
  scroller->setWidget(deputyContent_);
  deputyScroller_ = scroller;
  // placeDeputies works out which deputies are in view from this width and the scroll offset.
  deputyViewWidth_ = w - 76;
  deputySlots_.clear();  // they went with the previous content
  connect(scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this, scroller] {
            // A scroll bar left over from an earlier call to reloadData does nothing, because only
            // the current strip matches deputyScroller_.
            if (scroller == deputyScroller_) placeDeputies();
          });
  placeDeputies();
  column->addWidget(leaders);
  contentHeight += leaders->height();
  spacer(15);

  // Section 2: the badge members.
  const int n = int(members_.size());
  auto* badgeHeader = new platform::ImageView();
  badgeHeader->setFixedSize(w, 20);
  badgeHeader->setImage(platform::imageNamedIfPresent("kav_famDetail_badge"));
  badgeHeader_ = makeLabel(badgeHeader, QRect(w / 2 - 50, 0, 100, 20),
                           "color: white; font-size: 14px;", Qt::AlignCenter);
  // The title's count is the number of badge members.
  badgeHeader_->setText(U("徽章成员（%1）").arg(n));
  // 100 points hold the title with a short count; a longer one widens it about the centre.
  badgeHeader_->ensurePolished();  // the style sheet's font measures the text
  // For example, a hint of 130 gives a 130-wide title at (w - 130) / 2; the width never goes below
  // 100 or past the screen's width.
  const int titleWidth = qMin(w, qMax(100, badgeHeader_->sizeHint().width()));
  badgeHeader_->setGeometry((w - titleWidth) / 2, 0, titleWidth, 20);
  column->addWidget(badgeHeader);
  contentHeight += badgeHeader->height();
  content->setFixedHeight(contentHeight);
  table_->setTableHeaderView(content);
  // The row count follows the member list stored by the last details reply.
  table_->setRowCount(numberOfBadgeRows());
}

// A dequeued cell may have shown another row, so its row is stored here for the tap handler. Slot
// i of row r shows member r * k + i: with 10 members and k = 4, row 2 shows members 8 and 9 and
// hides its last two slots.
QWidget* KAVFamilyDetailsViewController::fillMemberRow(int row) {
  auto* cell =
      static_cast<KAVFamilyMemberBadgeCell*>(table_->dequeue("KAVFamilyMemberBadgeCell", row));
  cell->row = row;
  const int n = int(members_.size());
  const int k = int(cell->images.size());
  for (int i = 0; i < k; ++i) {
    platform::ImageView* image = cell->images[i];
    QLabel* name = cell->names[i];
    const int index = row * k + i;
    // Every slot is set: the cell may have shown another row.
    const bool shown = index < n;
    image->setVisible(shown);
    name->setVisible(shown);
    if (!shown) {
      image->setImage(QImage());
      name->clear();
      continue;
    }
    const KAVFamilyMembersInfo member = members_[index];
    const QString url = FamilyRules::text(member.avatarUrl);
    if (url.isEmpty())
      image->setImage(QImage());
    else
      image->setImageWithURL(QUrl(url));
    platform::setOneLineText(name, FamilyRules::text(member.userNickname));
  }
  return cell;
}

// Gives pictures only to the deputies whose slot overlaps the view. With x = 0 and a view 299
// wide, first = (0 - 14 - 50) / 58 = -1, which is bounded to 0, and last = 285 / 58 = 4. So with
// six deputies, indices 0 to 4 get slots.
void KAVFamilyDetailsViewController::placeDeputies() {
  if (!deputyScroller_ || !deputyContent_ || deputies_.isEmpty()) return;
  constexpr int kPitch = 58, kLeft = 14, kSlot = 50;
  const int n = int(deputies_.size());
  const int x = deputyScroller_->horizontalScrollBar()->value();
  const int first = qBound(0, (x - kLeft - kSlot) / kPitch, n - 1);
  const int last = qBound(0, (x + deputyViewWidth_ - kLeft) / kPitch, n - 1);
  QList<DeputySlot*> free;
  QSet<int> shown;
  // Slots still in range keep their deputy untouched; the others are hidden, marked free and kept
  // for reuse.
  for (DeputySlot& slot : deputySlots_) {
    if (slot.index >= first && slot.index <= last) {
      shown.insert(slot.index);
    } else {
      slot.index = -1;
      slot.image->hide();
      slot.name->hide();
      free.append(&slot);
    }
  }
  // Each index in range that has no slot gets a free one, or a new one when none is free.
  for (int i = first; i <= last; ++i) {
    if (shown.contains(i)) continue;
    DeputySlot* slot = nullptr;
    if (!free.isEmpty()) {
      slot = free.takeLast();
    } else {
      // Made only once no free slot is left, so no pointer into the list is held as it grows.
      DeputySlot made;
      made.image = avatar(deputyContent_, QRect(0, 6, 43, 43));
      made.name = makeLabel(deputyContent_, QRect(0, 48, kSlot, 21),
                            "color: rgb(43, 42, 43); font-size: 10px;", Qt::AlignCenter);
      platform::ImageView* image = made.image;
      // The handler reads "tag" only when tapped, and placeDeputies rewrites it on each reuse, so
      // the tap opens the deputy the slot shows now.
      FamilyTap::onTap(image, [this, image] {
        openProfile(deputies_.value(image->property("tag").toInt()).userId);
      });
      deputySlots_.append(made);
      slot = &deputySlots_.last();
    }
    slot->index = i;
    // Deputy i sits at 14 + 58 * i, with its picture 2 further right, so the 43-wide picture is
    // centred over the 50-wide name.
    const int sx = kLeft + kPitch * i;
    slot->image->setProperty("tag", i);
    slot->image->move(sx + 2, 6);
    slot->image->setImage(QImage());  // it may have shown another deputy
    const KAVFamilyDetailLeaderInfo deputy = deputies_[i];
    loadAvatar(slot->image, deputy.avatarUrl);
    slot->name->move(sx, 48);
    platform::setOneLineText(slot->name, FamilyRules::text(deputy.userNickname));
    slot->image->show();
    slot->name->show();
  }
}

// Rows out of view yield an empty list, because their cell is not a badge cell, so the cast gives
// null.
QList<QList<platform::ImageView*>> KAVFamilyDetailsViewController::memberSlots() const {
  QList<QList<platform::ImageView*>> out;
  if (!table_) return out;
  for (int r = 0; r < table_->rowCount(); ++r) {
    auto* cell = qobject_cast<KAVFamilyMemberBadgeCell*>(table_->cellForRow({0, r}));
    out.append(cell ? cell->images : QList<platform::ImageView*>());
  }
  return out;
}

// Slots are w / k wide: for w = 375 and k = 4 the pitch is 93, and picture i starts at i * 93 +
// 18. Everything starts hidden until fillMemberRow shows the slots that have a member.
KAVFamilyMemberBadgeCell::KAVFamilyMemberBadgeCell(int w, int k, bool plus, QWidget* parent)
    : QWidget(parent) {
  setObjectName(plus ? "KAVFamilyMemberBadgePlusCell" : "KAVFamilyMemberBadgeCell");
  setFixedSize(w, kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("background: white;");
  const int pitch = w / k;
  for (int i = 0; i < k; ++i) {
    platform::ImageView* image = avatar(this, QRect(i * pitch + (pitch - 56) / 2, 12, 56, 56));
    image->setProperty("tag", (plus ? 400 : 300) + i);
    QLabel* name = makeLabel(this, QRect(i * pitch, 72, pitch, 20),
                             "color: #2b2a2b; font-size: 11px;", Qt::AlignCenter);
    image->hide();
    name->hide();
    images.append(image);
    names.append(name);
  }
}
