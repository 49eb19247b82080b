/*
 * Builds a chat room's honour page: a list whose first section is a sideways row of badges and
 * whose four further sections rank fans by hour, day, week and month, all from one request. The
 * reply becomes a KAVHonorPageInfo held in info_, and infoGeneration_ counts replies so the badge
 * row is rebuilt once per reply. A floating bubble shows the user's own rank text for the period
 * the list has scrolled to, and its button posts room notifications. Tapping a badge opens a
 * pop-up in a dialog, filled by the badge's kind. The list's height is kept above the bubble
 * through an event filter.
 */
#include "ranking/HonorViewController.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include "core/api/AppNetwork.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/ImageLevelUtil.h"
#include "core/widgets/UserMessages.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollIndicator.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "room/ChatroomInfo.h"
#include "room/GiftCatalogueLookup.h"
#include "room/KAVChatRoomViewController.h"
#include "room/Notifications.h"
#include "ranking/RankingWidgets.h"

namespace {

// Heights of a section header, the badge row and a fans row, used by heightForHeader and
// heightForRow.
constexpr int kHeader = 30, kBadgeRow = 80, kRow = 60;

// Pictures of the four fixed badges that follow the activity badges; build picks one by m - A, the
// same index it reads from emceeBadges.
const char* const kActivityImgArr[] = {"GuardianStar.png", "LuckyAngel.png", "DreamLover.png",
                                       "BeautyCar.png"};
// Indexed by section; entry 0 is empty because section 0 uses the badge row instead.
const char* const kCellClasses[] = {"", "KAVFansHoursTableViewCell", "KAVFansDayTableViewCell",
                                    "KAVFansWeekListTableViewCell", "KAVFansMonthListTableViewCell"};

// Labels start as plain text; the bubble's labels are given rich text later through
// platform::setRichText.
QLabel* label(QWidget* parent, const QString& style, Qt::Alignment align = Qt::AlignCenter) {
  auto* l = new platform::Label(parent);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(align);
  l->setStyleSheet(style);
  return l;
}

// A section header: icon and title on a light grey band.
QWidget* sectionHeader(QWidget* parent, int s, int width) {
  // Indexed by the section number s; viewForHeader calls it only for 0 to 4.
  static const struct {
    const char* icon;
    QRect frame;
    const char* title;
  } kHeaders[] = {{"kav_chatRoom_achievement.png", {16, 4, 22, 22}, "主播成就"},
                  {"kav_fans_hourList.png", {16, 5, 20, 20}, "粉丝小时榜"},
                  {"kav_fans_dayList.png", {16, 5, 20, 20}, "粉丝日榜"},
                  {"kav_fans_weekList.png", {16, 5, 20, 20}, "粉丝周榜"},
                  {"kav_fans_monthList.png", {16, 5, 20, 20}, "粉丝月榜"}};
  auto* header = new QWidget(parent);
  header->setObjectName(QStringLiteral("sectionHeader%1").arg(s));
  header->setAutoFillBackground(true);
  QPalette p = header->palette();
  p.setColor(QPalette::Window, QColor("#f5f5f7"));
  header->setPalette(p);
  header->resize(width, kHeader);
  auto* icon = new TapImageView(header);
  icon->setGeometry(kHeaders[s].frame);
  icon->setNamedImage(kHeaders[s].icon);
  QLabel* title = label(header, "color: #585858; font-size: 14px;", Qt::AlignLeft | Qt::AlignVCenter);
  title->setGeometry(40, 4, 100, 22);
  title->setText(QString::fromUtf8(kHeaders[s].title));
  return header;
}

}  // namespace

// ---- the float view -----------------------------------------------------------------------------

KAVHonorFloatView::KAVHonorFloatView(QWidget* parent) : QWidget(parent) {
  // A 252 by 66 bubble. Both labels take the same place and fill shows only one of them at a time.
  setObjectName("KAVHonorFloatView");
  resize(252, 66);
  honorFLoatImgView_ = new QWidget(this);
  honorFLoatImgView_->setObjectName("honorFLoatImgView");
  honorFLoatImgView_->setGeometry(rect());
  honorFLoatImgView_->setStyleSheet(
      "QWidget#honorFLoatImgView { background: rgba(255, 255, 255, 235); border: 1px solid "
      "#f0c8c8; border-radius: 10px; }");
  const QString style = "color: #585858; font-size: 12px; background: transparent;";
  initLab_ = label(honorFLoatImgView_, style, Qt::AlignLeft | Qt::AlignTop);
  userLab_ = label(honorFLoatImgView_, style, Qt::AlignLeft | Qt::AlignTop);
  // 185 wide, the button's 50 and a gap fit right of it inside the bubble.
  for (QLabel* l : {initLab_, userLab_}) {
    l->setWordWrap(true);
    l->setGeometry(10, 6, 185, 54);
  }
  initLab_->setObjectName("InitializationRankLab");
  userLab_->setObjectName("userCurrentRankLab");
  showBtn_ = new QPushButton(QString::fromUtf8("秀一把"), honorFLoatImgView_);
  showBtn_->setObjectName("showBtn");
  const QString bg = platform::imagePathNamed("kav_honor_show.png");
  showBtn_->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 14px; border: none; "
                                         "border-image: url(%1); }")
                              .arg(bg));
  connect(showBtn_, &QPushButton::clicked, this, [this] { showBtnClick(); });
}

// 252 wide, so x = W - 262 leaves 10 px at the right edge. Example: W = 375 puts the bubble at
// (113, 260).
void KAVHonorFloatView::initSelf() {
  const int W = RankingUi::appFrameWidth();
  move(W - 262, W - 115);
}

// fill reads its templates and data from this copy, so it has to be called before
// initializationRankLab, as pageRead does.
void KAVHonorFloatView::setTemplates(const KAVHonorPageInfo& info) { info_ = info; }

// The first text is the hour period, written into initLab_.
void KAVHonorFloatView::initializationRankLab() { fill(RankingLayout::Period::Hour, true); }

// Picks the period's template and data, has RankingLayout::floatLine build the text and up to two
// highlighted ranges, and writes them as rich text. An initial call goes to initLab_, a later one
// to userLab_. The plain line is also kept for the button.
void KAVHonorFloatView::fill(RankingLayout::Period period, bool initial) {
  using RankingLayout::Period;
  const QString templ = period == Period::Hour  ? info_.hourTemplate
                        : period == Period::Day ? info_.dayTemplate
                        : period == Period::Week ? info_.weekTemplate
                                                 : info_.monthTemplate;
  const QVariantList data = period == Period::Hour  ? info_.hourDataArr
                            : period == Period::Day ? info_.dayDataArr
                            : period == Period::Week ? info_.weekDataArr
                                                     : info_.monthDataArr;
  const RankingLayout::FloatLine line = RankingLayout::floatLine(period, templ, data);
  lastLine_ = line;
  QLabel* written = initial ? initLab_ : userLab_;
  if (initial) {
    initLab_->show();
    userLab_->clear();
  } else {
    initLab_->hide();
    initLab_->clear();
    userLab_->show();
  }
  // Server text enters rich text escaped; the coloured ranges are ours.
  struct Span {
    int start, length;
  };
  QList<Span> spans;
  // Empty ranges are dropped.
  if (line.firstLength > 0) spans.append({line.firstStart, line.firstLength});
  if (line.secondLength > 0) spans.append({line.secondStart, line.secondLength});
  // Sorted so the plain text between ranges is written in order.
  std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.start < b.start; });
  platform::Html html;
  int at = 0;
  // Example: ranges (2,3) and (4,2). The first writes text[0,2) plain and text[2,5) coloured, and
  // at becomes 5. The second starts at 4, below 5, so it is skipped, and the tail from 5 is
  // written plain.
  for (const Span& s : spans) {
    if (s.start < at) continue;  // overlapping ranges colour once
    html += platform::Html::build(R"(%1<span style="color: rgb(252, 90, 88); font-size: 14px;">%2</span>)",
                                  line.text.mid(at, s.start - at), line.text.mid(s.start, s.length));
    at = s.start + s.length;
  }
  html += platform::Html::text(line.text.mid(at));
  platform::setRichText(written, platform::Html::build(R"(<div style="line-height: 150%;">%1</div>)", html));
  // Plain text, not the HTML: showBtnClick posts it, and setSubViews treats a null value as no
  // text written yet.
  currontTemplate_ = line.text;

  placeShowButton(written);
}

void KAVHonorFloatView::placeShowButton(QLabel* written) {
  // The button follows the end of the line's last line, on that line, measured as the label
  // lays the text out (its font, the highlights' larger size, the 1.5 line height), so it never
  // covers the text. The bubble keeps room for it right of the label.
  written->ensurePolished();
  // Lays out the label's own HTML the same way the label does, so the last line's end and height
  // match what is drawn.
  QTextDocument doc;
  doc.setDefaultFont(written->font());
  doc.setDocumentMargin(0);
  QTextOption option = doc.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);  // as a word-wrapping label
  doc.setDefaultTextOption(option);
  doc.setHtml(written->text());
  doc.setTextWidth(written->contentsRect().width());
  // Asking for the size forces the layout, so the blocks have lines to read.
  doc.size();  // lays the text out
  // The defaults hold if no block has a line; the button then sits at the label's top left.
  double end = 0, top = 0, lineHeight = 22;
  // Walks back from the last block to the last one that has any line, since trailing blocks may be
  // empty.
  for (QTextBlock block = doc.lastBlock(); block.isValid(); block = block.previous()) {
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) continue;
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    end = line.x() + line.naturalTextWidth();
    top = layout->position().y() + line.y();
    lineHeight = line.height();
    break;
  }
  const QRect text = written->geometry();
  constexpr int kW = 50, kH = 22, kGap = 4;
  // Kept inside the bubble: at most 252 - 50 = 202. Example: a label at x 10 with end 120.3 gives
  // 10 + 121 + 4 = 135.
  const int x = qMin(text.x() + qCeil(end) + kGap, honorFLoatImgView_->width() - kW);
  // Centred on the last line and held between 0 and 66 - 22 = 44.
  const int y =
      qBound(0, text.y() + qRound(top + (lineHeight - kH) / 2), honorFLoatImgView_->height() - kH);
  showBtn_->setGeometry(x, y, kW, kH);
  // Raised so it is drawn over the labels that share its area.
  showBtn_->raise();
}

void KAVHonorFloatView::showBtnClick() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The current text goes with the first notification; the switch to public chat is posted after
  // it.
  center.post(RoomNotifications::kShowRanking, QVariant(), {{"currontTemplate", currontTemplate_}});
  center.post(RoomNotifications::kSwitchPublicChat);
}

// ---- the badge pop-up ---------------------------------------------------------------------------

void KAVAchieveBadgePopView::Row::setVisible(bool visible) const {
  // The five parts of a row are shown and hidden together.
  for (QWidget* w : {static_cast<QWidget*>(bg), static_cast<QWidget*>(gift),
                     static_cast<QWidget*>(current), static_cast<QWidget*>(line),
                     static_cast<QWidget*>(target)})
    w->setVisible(visible);
}

// Reads only the count label; this holds because setVisible always toggles all five parts
// together.
bool KAVAchieveBadgePopView::Row::isVisible() const { return !current->isHidden(); }

// 316 by 336. The single guard counter (y 200) and the four gift rows (y 190 to 260) share one
// band; badgeImgViewTapped shows one or the other.
KAVAchieveBadgePopView::KAVAchieveBadgePopView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVAchieveBadgePopView");
  setFixedSize(316, 336);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("QWidget#KAVAchieveBadgePopView { background: white; border-radius: 12px; }");
  badgeIconImg = new TapImageView(this);
  badgeIconImg->setGeometry(113, 24, 90, 90);
  badgeIconImg->setContentMode(platform::ImageView::ContentMode::AspectFit);
  badgeNameLab = label(this, "color: #333333; font-size: 17px; font-weight: bold;");
  badgeNameLab->setGeometry(20, 122, 276, 24);
  badgeDescriptionLab = label(this, "color: #888888; font-size: 13px;");
  badgeDescriptionLab->setGeometry(20, 150, 276, 20);
  const QString counter = "color: #fc5a58; font-size: 14px;";
  guardLab = label(this, "color: #585858; font-size: 14px;", Qt::AlignRight | Qt::AlignVCenter);
  guardLab->setGeometry(40, 200, 110, 22);
  guardLeftLab = label(this, counter, Qt::AlignRight | Qt::AlignVCenter);
  guardLeftLab->setGeometry(154, 200, 40, 22);
  fourLineLab = label(this, "color: #585858; font-size: 14px;");
  fourLineLab->setGeometry(196, 202, 8, 18);
  fourLineLab->setText("/");
  guardRirhtLab = label(this, "color: #585858; font-size: 14px;", Qt::AlignLeft | Qt::AlignVCenter);
  guardRirhtLab->setGeometry(206, 200, 50, 22);
  // Four gift rows, two to a line.
  for (int i = 0; i < 4; ++i) {
    // Example: i = 3 gives x 165, y 230, the right half of the second line.
    const int x = i % 2 == 0 ? 30 : 165, y = 190 + (i / 2) * 40;
    Row& r = rows[i];
    r.bg = new TapImageView(this);
    r.bg->setGeometry(x, y, 30, 30);
    r.bg->setCornerRadius(15);
    r.bg->setStyleSheet("background: #fbe9e9; border-radius: 15px;");
    r.gift = new TapImageView(this);
    r.gift->setGeometry(x + 3, y + 2, 25, 25);
    r.gift->setContentMode(platform::ImageView::ContentMode::AspectFit);
    r.current = label(this, counter, Qt::AlignRight | Qt::AlignVCenter);
    r.current->setGeometry(x + 34, y + 6, 44, 18);
    r.line = label(this, "color: #585858; font-size: 13px;");
    r.line->setGeometry(x + 79, y + 7, 6, 15);
    r.line->setText("/");
    r.target = label(this, "color: #585858; font-size: 13px;", Qt::AlignLeft | Qt::AlignVCenter);
    r.target->setGeometry(x + 86, y + 6, 44, 18);
  }
  closeAchieveBadgeView = new QPushButton(QString::fromUtf8("×"), this);
  closeAchieveBadgeView->setObjectName("closeAchieveBadgeView");
  closeAchieveBadgeView->setGeometry(280, 6, 30, 30);
  closeAchieveBadgeView->setStyleSheet("QPushButton { border: none; color: #aaaaaa; font-size: 22px; }");
  knowClosePopView = new QPushButton(QString::fromUtf8("我知道了"), this);
  knowClosePopView->setObjectName("knowClosePopView");
  knowClosePopView->setGeometry(88, 282, 140, 36);
  knowClosePopView->setStyleSheet("QPushButton { border: none; border-radius: 18px; background: "
                                  "#fc5a58; color: white; font-size: 15px; }");
  // Both buttons only call the owner's close callback, and do nothing when none was set.
  for (QPushButton* b : {closeAchieveBadgeView, knowClosePopView})
    connect(b, &QPushButton::clicked, this, [this] {
      if (closeAchieveBadgePOPView) closeAchieveBadgePOPView();
    });
}

void KAVAchieveBadgePopView::setSingleCounterVisible(bool visible) {
  for (QWidget* w : {guardLab, guardLeftLab, fourLineLab, guardRirhtLab}) w->setVisible(visible);
}

// ---- the badge row -----------------------------------------------------------------------------

// The first section's one row: the badges in a row that scrolls sideways. Made again only when
// the page has taken a new reply, not each time the row comes back into view.
class HonourBadgeRow : public QWidget {
 public:
  HonourBadgeRow() {
    setObjectName("KAVAchievementTableViewCell");
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("achievementScrollView");
    scroll_->setFrameShape(QFrame::NoFrame);
    // Scrolled by the wheel or a drag; a bar would cover the badges.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet("QScrollArea, QWidget#badgeRow { background: white; }");
    platform::ScrollIndicator::attach(scroll_);
  }

  // Compared with the page's infoGeneration_ in cellForRow; equal means the row already shows that
  // reply.
  int generation = -1;
  QList<QPointer<ProgressImageView>> badges;

  // Lays out A activity badges from the reply's URLs, then the four fixed badges, each tagged with
  // its position m that tapped receives. A new row widget replaces the old one.
  void build(const KAVHonorPageInfo& info, int infoGeneration,
             const std::function<void(int)>& tapped) {
    generation = infoGeneration;
    // The old badges go with the old row widget deleted below, so the list is emptied first.
    badges.clear();
    auto* row = new QWidget();
    row->setObjectName("badgeRow");
    const int A = int(info.activityBadgeArr.size());
    const int screenW = RankingUi::appFrameWidth();
    // Sized for A + 4 badges so the scroll area knows how far it can scroll sideways.
    row->resize(RankingLayout::badgeRowWidth(A + 4, screenW), kBadgeRow);
    for (int m = 0; m < A + 4; ++m) {
      auto* badge = new ProgressImageView(row);
      badge->setObjectName(QStringLiteral("badge%1").arg(m));
      badge->setProperty("tag", m);
      badge->setGeometry(int(RankingLayout::badgeX(m, screenW)), 10, 60, 60);
      badge->setCursor(Qt::PointingHandCursor);
      if (m < A) {
        const KAVActivityBadgesInfo& a = info.activityBadgeArr[m];
        badge->setImageWithURL(QUrl(a.badgeImgLight));
        badge->setProgress(a.process);
      } else {
        badge->setNamedImage(kActivityImgArr[m - A]);
        // The fixed badges' progress comes from emceeBadges in the same order as kActivityImgArr.
        badge->setProgress(info.emceeBadges[m - A].process);
      }
      badge->onTap = [tapped, m] { tapped(m); };
      badges.append(badge);
    }
    // takeWidget gives null on the first build, and deleting null does nothing.
    delete scroll_->takeWidget();
    scroll_->setWidget(row);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
  }

 private:
  QScrollArea* scroll_;
};

// ---- the page -----------------------------------------------------------------------------------

HonorViewController::HonorViewController(KAVChatRoomViewController* room, QWidget* parent)
    : KAVMainListViewController(parent), room_(room) {
  setObjectName("HonorViewController");
}

// Closes an open badge dialog and detaches the data source so the list no longer calls back into
// this page.
HonorViewController::~HonorViewController() {
  closeAchieveBadgePOPView();
  if (table_) table_->setDataSource(nullptr);
}

void HonorViewController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  table_ = new platform::ListView(this);
  table_->setObjectName("honorTableView");
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setAttribute(Qt::WA_StyledBackground, true);
  table_->setStyleSheet("#honorTableView { background: white; border: none; }");
  table_->setVariableRowHeights(true);
  table_->registerCellFactory("KAVAchievementTableViewCell", [] { return new HonourBadgeRow(); });
  // Sections 1 to 4 each register their own class name from kCellClasses with 60-high rows.
  for (int s = 1; s <= 4; ++s) {
    const QString cellClass = kCellClasses[s];
    table_->registerCellFactory(cellClass,
                                [cellClass] { return new RankRowCell(cellClass, kRow); });
  }
  table_->setDataSource(this);
  QScrollBar* bar = table_->verticalScrollBar();
  // Wheel, keyboard and programmatic scrolls update the bubble at once. During a drag nothing
  // happens until sliderReleased.
  connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
    if (!bar->isSliderDown()) scrollViewDidEndDecelerating();
  });
  connect(bar, &QScrollBar::sliderReleased, this, [this] { scrollViewDidEndDecelerating(); });
  addHonorRefreshHeader(table_);
  // Empty until a reply arrives; the list then shows only the badge row and empty sections.
  info_ = KAVHonorPageInfo();
  floatView_ = new KAVHonorFloatView(this);
  floatView_->hide();
  // Lets layoutTable follow the bubble whenever it is shown, hidden or moved.
  floatView_->installEventFilter(this);
  layoutTable();
  table_->reloadData();
}

void HonorViewController::showEvent(QShowEvent* event) {
  KAVMainListViewController::showEvent(event);
  // The room shows the page by making it visible: that is its appearance.
  if (!event->spontaneous()) setSubViews();
}

void HonorViewController::setSubViews() {
  // The header that begins refreshing on the first showing has asked already: one request.
  if (!refreshHeader() || !refreshHeader()->isRefreshing()) loadDataWithCurrentpage(1);
  // Shown only to a logged-in user and only once a text has been written.
  if (floatView_)
    floatView_->setVisible(GlobalData::sharedInstance()->getUserInfo().contains("uid") &&
                           !floatView_->currontTemplate().isNull());
}

void HonorViewController::loadDataWithCurrentpage(qint64) {
  const auto url = HixProtocolHelper::urlWithACID(2182);
  // Without a URL there is nothing to wait for, so the refresh ends at once.
  if (!url) {
    endRefreshControlLoading();
    return;
  }
  const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
  // -1 stands in for the user's id when no "uid" is stored.
  const QVariant uid = record.contains("uid") ? record.value("uid") : QVariant(-1);
  const QVariantMap body = HixProtocolHelper::JSONForHonorWithUidEmceeId(
      uid, QVariant(qlonglong(ChatroomInfo::sharedInstance()->hostId)));
  QPointer<HonorViewController> self(this);
  // A long reply is checked off the main thread and its fans rankings kept as the reply's rows:
  // a fan is read when shown.
  getAfManager()->POST(
      *url, body,
      [self](const QVariant& reply) {
        // The page may be gone when the reply lands; it is then dropped.
        if (self) self->replyArrived(reply);
      },
      [self](const QString& error) {
        qInfo().noquote() << "==> honour request failed:" << error;
        if (!self) return;
        UserMessages::current().hideLoading(nullptr);
        self->endRefreshControlLoading();
      },
      nullptr, RankingRows::kRowsFrom);
  // The request is still posted, but the refresh spinner is not left running offline.
  if (!AppNetwork::hasNetwork()) endRefreshControlLoading();
}

void HonorViewController::replyArrived(const QVariant& reply) {
  const QVariantMap map = reply.toMap();
  const int code = HixHelper::intForKey(map, "code");
  // Only code 200 is parsed; every other code, including a missing one read as not 200, goes to
  // replyFailed.
  if (code == 200) {
    pageRead(KAVHonorPageInfo::initWithDictionary(map.value("data").toMap()));
    return;
  }
  replyFailed(map, code);
}

void HonorViewController::pageRead(KAVHonorPageInfo info) {
  {
    // info_ is replaced and the generation bumped before the bubble is filled, so the badge row
    // and the bubble read the same reply.
    UserMessages::current().hideLoading(nullptr);
    info_ = std::move(info);
    ++infoGeneration_;
    // -1 matches no period, so the next scroll end writes the bubble again even for the same
    // period.
    floatPeriod_ = -1;
    floatView_->InitializationRankLab()->hide();
    floatView_->initSelf();
    floatView_->setTemplates(info_);
    floatView_->initializationRankLab();
    // Unlike setSubViews, this checks only the login, since initializationRankLab has just written
    // a text.
    floatView_->setVisible(GlobalData::sharedInstance()->getUserInfo().contains("uid"));
    floatView_->raise();
  }
  // Ends the refreshing and reloads the list with what the page holds now.
  endRefreshControlLoading();
}

void HonorViewController::replyFailed(const QVariantMap& map, int code) {
  // Three codes have fixed toasts; any other shows the server's message, or logs when none is
  // given.
  if (code == 401) {
    showToast(QString::fromUtf8("session超时"));
  } else if (code == 501) {
    showToast(QString::fromUtf8("系统无响应"));
  } else if (code == 701) {
    showToast(QString::fromUtf8("请求参数错误"));
  } else {
    const QVariant message = map.value("message");
    if (message.isValid() && !Value::isNull(message)) showToast(Value::text(message));
    else qWarning().noquote() << "==> honour reply without a code or message";
  }
  // Ends the refreshing and reloads the list with what the page holds now.
  endRefreshControlLoading();
}

void HonorViewController::reloadDataScrollView() {
  KAVMainListViewController::reloadDataScrollView();
  if (table_) table_->reloadData();
}

// Section 1 is hour, 2 day, 3 week and 4 month; 0 and anything else get a shared empty list.
const Value::RowList<KAVHonorRankInfo>& HonorViewController::section(int s) const {
  static const Value::RowList<KAVHonorRankInfo> none;
  switch (s) {
    case 1: return info_.hourRankModelArr;
    case 2: return info_.dayRankModelArr;
    case 3: return info_.weekRankModelArr;
    case 4: return info_.monthRankModelArr;
    default: return none;
  }
}

QRect HonorViewController::rowRect(int s, int row) const {
  return table_ ? table_->rectForRow({s, row}) : QRect();
}

int HonorViewController::numberOfSections(platform::ListView*) { return 5; }

int HonorViewController::numberOfRows(platform::ListView*, int s) {
  // Section 0 always has its one badge row, even with no activity badges; it then shows just the
  // four fixed ones.
  return s == 0 ? 1 : int(section(s).size());
}

double HonorViewController::heightForRow(platform::ListView*, const platform::IndexPath& path) {
  return path.section == 0 ? kBadgeRow : kRow;
}

double HonorViewController::heightForHeader(platform::ListView*, int) { return kHeader; }

// A fresh header widget is built on each call, as wide as the viewport.
QWidget* HonorViewController::viewForHeader(platform::ListView* view, int s) {
  return s >= 0 && s < 5 ? sectionHeader(nullptr, s, view->viewport()->width()) : nullptr;
}

QWidget* HonorViewController::cellForRow(platform::ListView* view,
                                         const platform::IndexPath& path) {
  if (path.section == 0) {
    auto* row = static_cast<HonourBadgeRow*>(
        view->dequeueReusableCell("KAVAchievementTableViewCell", path));
    // A reused badge row is rebuilt only when a newer reply has arrived since it was built.
    if (row && row->generation != infoGeneration_) {
      QPointer<HonorViewController> self(this);
      row->build(info_, infoGeneration_, [self](int m) {
        if (self) self->badgeImgViewTapped(m);
      });
    }
    // Remembered so badgeViews can list the badges on screen.
    badgeRow_ = row;
    return row;
  }
  const Value::RowList<KAVHonorRankInfo>& list = section(path.section);
  // section() gives an empty list past 4, so any row there is refused.
  if (path.section > 4 || path.row >= list.size()) return nullptr;
  auto* cell =
      static_cast<RankRowCell*>(view->dequeueReusableCell(kCellClasses[path.section], path));
  if (!cell) return nullptr;
  // A reused row sets every part it shows.
  const KAVHonorRankInfo rec = list[path.row];
  cell->setAvatar(rec.avatar);
  platform::setOneLineText(cell->nameLabel, rec.nickName);
  cell->levelImage->imageName = ImageLevelUtil::richLevelImageName(rec.level);
  cell->levelImage->setImage(ImageLevelUtil::getRichLevelImage(rec.level));
  // A vip of 1 or more shows its picture; lower values hide it and clear both image name and
  // image.
  cell->vipImage->setVisible(rec.vip >= 1);
  cell->vipImage->imageName = rec.vip >= 1 ? ImageLevelUtil::vipLevelImageName(rec.vip) : QString();
  cell->vipImage->setImage(rec.vip >= 1 ? ImageLevelUtil::getVipLevelImage(rec.vip) : QImage());
  cell->countLabel->setText(Value::text(rec.score));
  const QString good = Value::text(rec.goodnum);
  // An empty or "0" goodnum hides both the picture and the label.
  const bool pretty = !good.isEmpty() && good != "0";
  cell->beautifulImg->setVisible(pretty);
  cell->beautifulLabel->setVisible(pretty);
  cell->beautifulLabel->setText(pretty ? good : QString());
  // Up to 5 characters picks one picture, longer the other. Example: "88888" takes
  // kav_profile_beautiful, "1234567" kav_profile_beautiful_other.
  cell->beautifulImg->setNamedImage(!pretty ? QString()
                                    : good.size() <= 5
                                        ? QStringLiteral("kav_profile_beautiful")
                                        : QStringLiteral("kav_profile_beautiful_other"));
  cell->setRank(path.row);
  cell->updateLayout();
  return cell;
}

void HonorViewController::didSelectRow(platform::ListView* view, const platform::IndexPath& path) {
  // Deselects first, so the row does not stay highlighted after a pop-up opens.
  view->deselectRow();
  didSelectRow(path.section, path.row);
}

QList<ProgressImageView*> HonorViewController::badgeViews() const {
  QList<ProgressImageView*> out;
  // Deleted badges read as null through their QPointers and are skipped.
  if (badgeRow_)
    for (const auto& b : badgeRow_->badges)
      if (b) out.append(b);
  return out;
}

RankRowCell* HonorViewController::fansCell(int s, int row) {
  // Scrolls the row into view first so the list has a cell for it to return.
  if (!table_ || s < 1 || s > 4 || row < 0 || row >= section(s).size()) return nullptr;
  table_->scrollToRow({s, row});
  return qobject_cast<RankRowCell*>(table_->cellForRow({s, row}));
}

void HonorViewController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutTable();
}

void HonorViewController::layoutTable() {
  if (!table_) return;
  // Example: a page 600 high with the bubble shown at y 500 gives a table 500 high, so its last
  // rows are not hidden behind the bubble.
  int bottom = height();
  if (floatView_ && !floatView_->isHidden() && floatView_->y() < bottom)
    bottom = qMax(0, floatView_->y());
  table_->setGeometry(0, 0, width(), bottom);
}

bool HonorViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == floatView_ && floatView_) {
    const QEvent::Type type = event->type();
    // Show, hide and move all change where the bubble's top is, so the table is fitted again.
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move) layoutTable();
  }
  return KAVMainListViewController::eventFilter(watched, event);
}

void HonorViewController::didSelectRow(int s, int row) {
  // Posted even when the row turns out to be invalid.
  platform::NotificationCenter::defaultCenter().post(RoomNotifications::kHideSecondPages);
  if (s < 1 || s > 4) return;
  const Value::RowList<KAVHonorRankInfo>& list = section(s);
  if (row < 0 || row >= list.size()) return;
  const KAVHonorRankInfo fan = list[row];
  if (room_) room_->showPopView(fan.nickName, fan.userId);
}

void HonorViewController::scrollViewDidEndDecelerating() {
  if (!floatView_ || !table_) return;
  using RankingLayout::Period;
  // The period comes from the scroll offset and the sizes of the first three fans sections.
  const Period period = RankingLayout::periodForOffset(table_->verticalScrollBar()->value(),
                                                       int(info_.hourRankModelArr.size()),
                                                       int(info_.dayRankModelArr.size()),
                                                       int(info_.weekRankModelArr.size()));
  // The bubble is written again only when the list scrolls into another period: its text is
  // laid out twice (the label and the button's place), too much for every step of a scroll.
  if (int(period) == floatPeriod_) return;
  floatPeriod_ = int(period);
  switch (period) {
    case Period::Hour: floatView_->addUserHourRanking(); break;
    case Period::Day: floatView_->addUserDayRanking(); break;
    case Period::Week: floatView_->addUserWeekRanking(); break;
    case Period::Month: floatView_->addUserMonthRanking(); break;
  }
}

void HonorViewController::badgeImgViewTapped(int tag) {
  platform::NotificationCenter::defaultCenter().post(RoomNotifications::kHideShakeFloatView);
  // Any dialog already open is closed, so only one badge pop-up shows at a time.
  closeAchieveBadgePOPView();
  auto* pop = new KAVAchieveBadgePopView();
  QPointer<HonorViewController> self(this);
  pop->closeAchieveBadgePOPView = [self] {
    if (self) self->closeAchieveBadgePOPView();
  };
  badgePopView_ = pop;
  auto* dialog = new DialogView(window());
  badgeDialogView_ = dialog;
  dialog->setContainerView(pop);
  dialog->familyShow();

  const int A = int(info_.activityBadgeArr.size());
  // With no activity badges the fourth gift row is hidden before any case runs.
  if (A == 0) pop->rows[3].setVisible(false);
  // The tag is a badge's position in the row; RankingLayout turns it into a fixed badge index from
  // 100 or an activity badge index.
  const RankingLayout::BadgeTarget target = RankingLayout::badgeForTag(tag, A);
  auto hideRowsFrom = [pop](int first) {
    for (int i = first; i < 4; ++i) pop->rows[i].setVisible(false);
  };
  auto setRow = [pop](int i, const QString& gift, const QString& current, const QString& total) {
    pop->rows[i].setVisible(true);
    pop->rows[i].gift->setNamedImage(gift);
    pop->rows[i].current->setText(current);
    pop->rows[i].target->setText(total);
  };
  auto head = [pop](const char* picture, const char* name, const char* desc) {
    pop->badgeIconImg->setNamedImage(picture);
    pop->badgeNameLab->setText(QString::fromUtf8(name));
    pop->badgeDescriptionLab->setText(QString::fromUtf8(desc));
  };
  if (target.kind == RankingLayout::BadgeTarget::Fixed) {
    // Fixed indexes start at 100, so 100 reads emceeBadges[0].
    const KAVAchieveBadge& b = info_.emceeBadges[target.index - 100];
    switch (target.index) {
      // 100 and 101 use the single counter against a target of 5 or 10; 102 and 103 use three or
      // two gift rows.
      case 100:
        pop->setSingleCounterVisible(true);
        hideRowsFrom(0);
        head("kav_GuardianStarDetail.png", "守护之星", "喜欢她就守护她");
        pop->guardLab->setText(QString::fromUtf8("新增守护"));
        pop->guardLeftLab->setText(QString::number(b.num));
        pop->guardRirhtLab->setText("5");
        break;
      case 101:
        pop->setSingleCounterVisible(true);
        hideRowsFrom(0);
        head("kav_LuckyAngelDetail.png", "幸运天使", "幸运天使，为所有人带来幸运");
        pop->guardLab->setText(QString::fromUtf8("百倍中奖数"));
        pop->guardLeftLab->setText(QString::number(b.num));
        pop->guardRirhtLab->setText("10");
        break;
      case 102:
        pop->setSingleCounterVisible(false);
        pop->rows[3].setVisible(false);
        head("kav_DreamLoverDetail.png", "梦中情人", "多少人魂牵梦绕，多少人为她倾倒");
        setRow(0, "kav_marry.png", QString::number(b.proposeNum), "100");
        setRow(1, "kav_rose.png", QString::number(b.roseNum), "1314");
        setRow(2, "kav_kiss.png", QString::number(b.kissNum), "1314");
        break;
      case 103: {
        pop->setSingleCounterVisible(false);
        hideRowsFrom(2);
        head("kav_BeautyCarDetail.png", "香车美人", "香车配美人，她是美人吗？你来证明");
        setRow(0, "kav_flameTank.png", QString::number(b.chariotNum), "50");
        setRow(1, "kav_sportCar.png", QString::number(b.carNum), "200");
        // The two items on one line.
        const KAVAchieveBadgePopView::Row& r1 = pop->rows[0];
        const KAVAchieveBadgePopView::Row& r2 = pop->rows[1];
        r1.bg->setGeometry(46, 221, 30, 30);
        r1.gift->setGeometry(49, 223, 25, 25);
        r1.current->setGeometry(84, 227, 34, 18);
        r1.line->setGeometry(119, 228, 5, 15);
        r1.target->setGeometry(126, 227, 34, 18);
        r2.bg->setGeometry(165, 221, 30, 30);
        r2.gift->setGeometry(168, 223, 25, 25);
        r2.current->setGeometry(201, 227, 34, 18);
        r2.line->setGeometry(235, 228, 5, 15);
        r2.target->setGeometry(243, 227, 34, 18);
        break;
      }
      default:
        break;
    }
  } else if (target.kind == RankingLayout::BadgeTarget::Activity) {
    const KAVActivityBadgesInfo& a = info_.activityBadgeArr[target.index];
    pop->badgeIconImg->setImageWithURL(QUrl(a.badgeImgLight));
    pop->badgeNameLab->setText(a.badgeName);
    pop->badgeDescriptionLab->setText(a.badgeDesc);
    // The parallel lists are read only as far as all three reach.
    const int n = int(qMin(a.giftId.size(), qMin(a.giftNum.size(), a.giftLimit.size())));
    // Example: three gift ids, three counts and two limits give n = 2, so rows 2 and 3 are hidden.
    // With no entries, or more than four, the rows keep their constructed state.
    if (n >= 1 && n <= 4) {
      pop->setSingleCounterVisible(false);
      hideRowsFrom(n);
      for (int i = 0; i < n; ++i) {
        pop->rows[i].setVisible(true);
        const qint64 giftId = Value::longLongValue(a.giftId[i]);
        const auto gift = GiftCatalogueLookup::current().giftWithId(giftId);
        // Cleared first, so a gift missing from the catalogue or without an icon shows an empty
        // picture.
        pop->rows[i].gift->setImage(QImage());
        if (gift && !gift->iconUrl.isEmpty()) pop->rows[i].gift->setImageWithURL(QUrl(gift->iconUrl));
        pop->rows[i].current->setText(Value::text(a.giftNum[i]));
        pop->rows[i].target->setText(Value::text(a.giftLimit[i]));
      }
    }
  }
}

void HonorViewController::closeAchieveBadgePOPView() {
  // With no dialog open only the pointer is cleared. This lets the destructor and
  // badgeImgViewTapped call it at any time.
  if (badgeDialogView_) badgeDialogView_->close();
  badgeDialogView_ = nullptr;
}
