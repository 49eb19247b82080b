/*
 * Shows a family's donation history as a paged list of rows, each a wrapped sentence with a gift
 * picture and a time, above a bar of two buttons that each donate five of one gift.
 * FamilyDonateController sends either a history request (2148) or a donation (2147) and records
 * which in requestType_. didFinishLoadingData parses the reply off the main thread, building a
 * history page's rows together with their heights through HistoryDonateCell::Heights, and
 * applyReply applies the result on the main thread. Row heights kept in rowHeights_ must equal the
 * height setHistoryDonateModel fixes on a row, so both use the same font, width and layout
 * constants. A donation's outcome appears in a FamilyDonateAlertView inside a DialogView.
 */
#include "family/FamilyDonateController.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QVBoxLayout>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "family/FamilyModels.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "platform/ValueNumber.h"
#include "platform/ValueText.h"

namespace {

// Literals in this file are UTF-8 text, so captions and the "了" searched for in a row's text are
// turned into QString through this helper.
QString U(const char* s) { return QString::fromUtf8(s); }

// The bar sits under the table; with a 15 px inset above and below, each button is 86 - 30 = 56 px
// high.
constexpr int kButtonBarHeight = 86;

}  // namespace

// ---- row ---------------------------------------------------------------------------------------

namespace {

// The donation text's font, set on the label itself: the picture's place and the row's height are
// measured with it before the row is shown.
QFont donationFont() {
  // The same font is set on the label and used for every measurement; any difference would make
  // the measured heights disagree with the shown rows.
  QFont font = QApplication::font("QLabel");
  font.setPixelSize(14);
  return font;
}

// Vertical layout of a row: its height is 12 + label height + 6 + 18 + 12, that is 48 plus the
// wrapped text's height.
constexpr int kTextTop = 12;
constexpr int kTimeGap = 6;
constexpr int kTimeHeight = 18;
constexpr int kBottom = 12;

// The 10000 px tall rectangle leaves the height effectively unbounded, so only the width limits
// the word wrapping. An empty text still counts one line, and 4 px of slack are added, so an empty
// text gives metrics.height() + 4.
int donationLabelHeight(const QFontMetrics& metrics, const QString& text, int labelWidth) {
  const QRect bounds = metrics.boundingRect(QRect(0, 0, labelWidth, 10000),
                                            Qt::TextWordWrap | Qt::AlignLeft, text);
  return qMax(bounds.height(), metrics.height()) + 4;
}

}  // namespace

QFont HistoryDonateCell::textFont() { return donationFont(); }

// width is fixed when the row is made; the label gets width - 30, leaving 15 px on each side.
HistoryDonateCell::HistoryDonateCell(int width, QWidget* parent) : QWidget(parent), width_(width) {
  setObjectName("HistoryDonateCell");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#HistoryDonateCell { background: white; border-bottom: 1px solid #e5e5e5; }");
  donationLabel = new platform::Label(this);
  donationLabel->setObjectName("donationLabel");
  donationLabel->setWordWrap(true);
  donationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  donationLabel->setFont(donationFont());
  donationLabel->setStyleSheet("QLabel { color: #333333; background: transparent; }");
  timeLabel = new platform::Label(this);
  timeLabel->setStyleSheet("QLabel { color: #999999; font-size: 12px; background: transparent; }");
  // The picture is a child of the label, so its geometry, and leftContraint, are in the label's
  // coordinates.
  giftImageView = new platform::ImageView(donationLabel);
  giftImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
}

int HistoryDonateCell::heightFor(const HistoryDonateModel& entry, int width) {
  return heightFor(entry, QFontMetrics(donationFont()), width);
}

int HistoryDonateCell::heightFor(const HistoryDonateModel& entry, const QFontMetrics& metrics,
                                 int width) {
  // width - 30 matches the label width that setHistoryDonateModel gives the row, so this height
  // equals the one the row fixes on itself.
  const int labelHeight =
      donationLabelHeight(metrics, FamilyDonateRules::donationText(entry), width - 30);
  return kTextTop + labelHeight + kTimeGap + kTimeHeight + kBottom;
}

// Digits count as interchangeable only if each digit is in the font, has the advance of '0', and
// "00" does not kern; alike relies on this.
HistoryDonateCell::Heights::Heights(const QFont& font, int width)
    : metrics_(font), exact_(font), width_(width) {
  evenDigits_ = true;
  for (char16_t d = '0'; d <= '9'; ++d)
    evenDigits_ = evenDigits_ && metrics_.inFont(QChar(d)) && advance(QChar(d)) == advance(u'0');
  evenDigits_ = evenDigits_ && !kerns(u'0', u'0');
  const QString words = FamilyDonateRules::donationText(HistoryDonateModel());
  // The text of an empty model is taken as the sentence's fixed words. Example: at width 375 the
  // label is 345 wide; words 200 px wide pass the test (240 < 345) and leave room_ = 145 for the
  // entry's own parts.
  const int labelWidth = width - 30;
  // Only a label that holds its words on one line with room to spare has one-line rows.
  if (metrics_.horizontalAdvance(words) + 40 >= labelWidth) return;
  oneLine_ = HistoryDonateCell::heightFor(HistoryDonateModel(), metrics_, width);
  room_ = labelWidth - exact_.horizontalAdvance(words);
}

qreal HistoryDonateCell::Heights::advance(QChar c) {
  const auto known = advances_.constFind(c.unicode());
  if (known != advances_.cend()) return *known;
  // Advances are cached per UTF-16 code unit; the exact (floating) metrics are used so that sums
  // of advances do not pile up rounding.
  return *advances_.insert(c.unicode(), exact_.horizontalAdvance(QString(c)));
}

bool HistoryDonateCell::Heights::kerns(QChar a, QChar b) {
  // Two 16-bit code units are packed into one 32-bit key. A surrogate always counts as kerning,
  // which makes alike leave such a text as it is.
  const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
  const auto known = kerning_.constFind(key);
  if (known != kerning_.cend()) return *known;
  const qreal together = exact_.horizontalAdvance(QString(a) + b);
  const bool kerned =
      a.isSurrogate() || b.isSurrogate() || qAbs(together - advance(a) - advance(b)) > 0.01;
  return *kerning_.insert(key, kerned);
}

// The result serves as the key into measured_, so texts differing only in their digits are laid
// out once, for example "x 37" and "x 52" both become "x 00".
QString HistoryDonateCell::Heights::alike(const QString& text) {
  if (!evenDigits_) return text;
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    // Neighbours are read from the original text while digits are replaced in out, so each kerning
    // test sees the real adjacent characters.
    const QChar c = text[i];
    if (c < u'0' || c > u'9') continue;
    // Both the digit itself and its replacement '0' are tested against each neighbour; if either
    // kerns, the whole text is returned unchanged and laid out on its own.
    for (const QChar digit : {c, QChar(u'0')}) {
      if ((i > 0 && kerns(text[i - 1], digit)) ||
          (i + 1 < text.size() && kerns(digit, text[i + 1])))
        return text;
    }
    out[i] = u'0';
  }
  return out;
}

qreal HistoryDonateCell::Heights::plainAdvance(QChar c) {
  const auto known = plain_.constFind(c.unicode());
  if (known != plain_.cend()) return *known;
  // The result, -1 included, is cached, so each character is tested at most once per Heights
  // object.
  qreal result = -1;
  // Characters shaped on their own: no joining, no marks, no line breaks.
  const QChar::Script script = c.script();
  const bool plain = c.isPrint() && !c.isMark() && !c.isSurrogate() &&
                     c.category() != QChar::Separator_Line &&
                     c.category() != QChar::Separator_Paragraph &&
                     (script == QChar::Script_Common || script == QChar::Script_Latin ||
                      script == QChar::Script_Han);
  if (plain) {
    // A line's height is its fonts' highest ascent and deepest descent: a character that leaves
    // the words' line as high leaves any line of such characters as high.
    HistoryDonateModel sample;
    sample.userNickName = QString(c);
    // The character alone as the nickname is measured with a full layout; only if the row stays
    // one line high is its advance used for the fast sum.
    if (HistoryDonateCell::heightFor(sample, metrics_, width_) == oneLine_) result = advance(c);
  }
  plain_.insert(c.unicode(), result);
  return result;
}

// The fast path applies only when the constructor found room for one-line rows (oneLine_ >= 0).
int HistoryDonateCell::Heights::operator()(const HistoryDonateModel& entry) {
  if (oneLine_ >= 0) {
    // The advances summed with a little to spare for each character (kerning): a text near the
    // edge is laid out.
    qreal used = 3;
    bool plain = true;
    for (const QVariant& part : {entry.userNickName, entry.giftNum, entry.congtributionPoint}) {
      for (const QChar c : FamilyRules::text(part)) {
        const qreal advance = plainAdvance(c);
        if (advance < 0) {
          plain = false;
          break;
        }
        used += advance + 0.25;
      }
      // The outer loop also stops on a character without a plain advance or once the room is used
      // up; either way the layout below decides.
      if (!plain || used >= room_) break;
    }
    if (plain && used < room_) return oneLine_;
  }
  // Laid-out heights are cached under the digit-normalised text, so equal texts on one page are
  // measured once.
  const QString text = alike(FamilyDonateRules::donationText(entry));
  const auto known = measured_.constFind(text);
  if (known != measured_.cend()) return *known;
  const int labelHeight = donationLabelHeight(metrics_, text, width_ - 30);
  return *measured_.insert(text, kTextTop + labelHeight + kTimeGap + kTimeHeight + kBottom);
}

void HistoryDonateCell::setHistoryDonateModel(const HistoryDonateModel& entry) {
  const QString text = FamilyDonateRules::donationText(entry);
  donationLabel->setText(text);
  timeLabel->setText(FamilyRules::text(entry.donationTime));
  // A reused row must not keep the previous row's gift.
  giftImageName = FamilyDonateRules::rowImageOfGift(entry.giftSn);
  if (giftImageName.isEmpty())
    giftImageView->setImage(QImage());
  else
    giftImageView->setImage(platform::imageNamed(giftImageName));
  // The picture sits in the gap after the first "了" of the whole text.
  const QFontMetrics metrics(donationLabel->font());
  // When the text holds no "了", indexOf gives -1, left(0) is empty, and the picture goes to x = 3.
  const int upTo = text.indexOf(U("了"));
  leftContraint = metrics.horizontalAdvance(text.left(upTo + 1)) + 3;
  const int labelWidth = width_ - 30;
  const int labelHeight = donationLabelHeight(metrics, text, labelWidth);
  donationLabel->setGeometry(15, kTextTop, labelWidth, labelHeight);
  // y 0 inside the label and one line's height plus 2 place the picture on the label's first line.
  giftImageView->setGeometry(leftContraint, 0, 24, metrics.height() + 2);
  timeLabel->setGeometry(15, kTextTop + labelHeight + kTimeGap, labelWidth, kTimeHeight);
  // The same sum as heightFor, so the table's measured height and the row's own height agree.
  setFixedHeight(kTextTop + labelHeight + kTimeGap + kTimeHeight + kBottom);
}

// ---- pop-up ------------------------------------------------------------------------------------

FamilyDonateAlertView::FamilyDonateAlertView(const QString& name, std::function<void()> confirm)
    : imageName(name), familyDonateConfirmBlock(std::move(confirm)) {
  setObjectName("FamilyDonateAlertView");
  resize(260, 350);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#FamilyDonateAlertView { background: white; border-radius: 10px; }");
  donationImageView = new platform::ImageView(this);
  donationImageView->setGeometry(10, 10, 240, 280);
  donationImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
  donationImageView->setImage(platform::imageNamed(name));
  confirmBtn = new QPushButton(U("确定"), this);
  confirmBtn->setObjectName("confirmBtn");
  confirmBtn->setGeometry(60, 300, 140, 36);
  confirmBtn->setCursor(Qt::PointingHandCursor);
  confirmBtn->setStyleSheet("QPushButton { color: white; background: #d31f1e; border: none;"
                            " border-radius: 18px; font-size: 16px; }");
  // The button does nothing beyond calling the given block when one is set; closing the pop-up is
  // left to that block.
  connect(confirmBtn, &QPushButton::clicked, this, [this] {
    if (familyDonateConfirmBlock) familyDonateConfirmBlock();
  });
}

// ---- the screen --------------------------------------------------------------------------------

FamilyDonateController::FamilyDonateController(QWidget* parent) : KAVMainListViewController(parent) {
  setObjectName("FamilyDonateController");
}

void FamilyDonateController::viewDidLoad() {
  KAVMainListViewController::viewDidLoad();
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value("uid");
  // Without a user id in the global user info, -1 is sent as the uid.
  uid_ = uid.isValid() && !uid.isNull() ? uid : QVariant(-1);
  setTitle(U("家族捐赠"));
  FamilyUi::greyPage(this);
  navigationItem()->setTitleView(FamilyUi::titleLabel(U("家族捐赠")));
  QPushButton* back = FamilyUi::barButton("kav_main_back");
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);

  table_ = new FamilyRowTable(this);
  table_->setObjectName("tableView");
  // Rows as high as their text wraps, measured once per row and kept with the history.
  table_->setVariableRowHeights(true);
  // The table asks heights through rowHeight, which serves heights measured with each page or
  // measures a row on first demand.
  table_->heightForRowAt = [this](int row) { return double(rowHeight(row)); };
  table_->registerCellFactory("HistoryDonateCell", [] {
    // Rows are made as wide as the screen, the same width used when their heights are measured.
    return new HistoryDonateCell(platform::DeviceProfile::current().screenSize.width());
  });
  table_->cellForRowAt = [this](int row) {
    // The static_cast relies on the factory registered under this name making only
    // HistoryDonateCell rows.
    auto* cell = static_cast<HistoryDonateCell*>(table_->dequeue("HistoryDonateCell", row));
    cell->setHistoryDonateModel(donationArray_[row]);
    return cell;
  };

  buttonBar_ = new QWidget(this);
  buttonBar_->setObjectName("donateButtonBar");
  buttonBar_->setAttribute(Qt::WA_StyledBackground, true);
  buttonBar_->setStyleSheet("#donateButtonBar { background: white; border-top: 1px solid #dddddd; }");
  auto makeButton = [this](int tag, const char* picture, const char* caption) {
    auto* b = new QPushButton(U(caption), buttonBar_);
    b->setObjectName(tag == 100 ? "leftDonateBtn" : "rightDonateBtn");
    // The tag property picks the gift in donateAction through FamilyDonateRules::giftOfTag.
    b->setProperty("tag", tag);
    b->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(picture))));
    b->setIconSize(QSize(40, 40));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet("QPushButton { color: #d31f1e; background: #fff4f0; border: 1px solid #f2c2bb;"
                     " border-radius: 8px; font-size: 14px; }");
    connect(b, &QPushButton::clicked, this, [this, b] { donateAction(b); });
    return b;
  };
  leftDonateBtn_ = makeButton(100, "diqi", "捐赠地契 ×5");
  rightDonateBtn_ = makeButton(101, "goutoujin", "捐赠狗头金 ×5");
  // The first history request goes out only after the table, the bar and their layout exist.
  addRefreshHeaderAndFooterView(table_);
  layoutViews();
  getFamilyDonationData();
}

void FamilyDonateController::viewWillAppear(bool animated) {
  KAVMainListViewController::viewWillAppear(animated);
  if (platform::NavigationController* nav = navigationController())
    nav->setNavigationBarHidden(false, false);
}

void FamilyDonateController::resizeEvent(QResizeEvent* event) {
  KAVMainListViewController::resizeEvent(event);
  layoutViews();
}

void FamilyDonateController::layoutViews() {
  // A resize can come before viewDidLoad has made the views; nothing is laid out until then.
  if (!table_) return;
  const int barTop = qMax(0, height() - kButtonBarHeight);
  table_->setGeometry(0, 0, width(), barTop);
  buttonBar_->setGeometry(0, barTop, width(), kButtonBarHeight);
  // Three 15 px gaps share the width with two buttons. Example: width 375 gives w = 165, left
  // button 15 to 180, right button 195 to 360.
  const int w = (width() - 45) / 2;
  leftDonateBtn_->setGeometry(15, 15, w, kButtonBarHeight - 30);
  rightDonateBtn_->setGeometry(30 + w, 15, w, kButtonBarHeight - 30);
}

void FamilyDonateController::leftButtonItemClicked() {
  if (platform::NavigationController* nav = navigationController()) nav->popViewController(true);
}

HistoryDonateCell* FamilyDonateController::cellAt(int row) const {
  return table_ ? qobject_cast<HistoryDonateCell*>(table_->rowWidget(row)) : nullptr;
}

bool FamilyDonateController::donationPending() const {
  // A donation is pending only while the last request made was a donation and the request is still
  // running.
  return requestType_ == 2147 && NetRequestState() == kRequestRunning;
}

void FamilyDonateController::getFamilyDonationData() {
  currentPage_ = 1;
  requestPage(1, true);
}

void FamilyDonateController::loadDataWithCurrentpage(qint64 page) {
  // A pull must not cancel a donation on its way: its outcome would never be shown.
  if (donationPending()) {
    // The refresh control is ended so the pull does not hang while the donation is still on its
    // way.
    endRefreshControlLoading();
    return;
  }
  requestPage(page, true);
}

void FamilyDonateController::requestPage(qint64 page, bool hud) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2148);
  // Without a URL no request is made and requestType_ keeps its old value.
  if (!url) return;
  // Set before sending so that didFinishLoadingData matches the reply to this request.
  requestType_ = 2148;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForFamilyDonationHistoryWithUidFamilyIdPageNoPageSize(
                      uid_, familyId_, page, FamilyDonateRules::kPageSize),
                  hud);
}

void FamilyDonateController::donateAction(QPushButton* button) {
  if (!button) return;
  // One donation at a time: a second tap while one is on its way would spend twice.
  if (donationPending()) return;
  if (!FamilyDonateRules::isCanDonateGift(joinInfo_, FamilyRules::integer(familyId_))) {
    showToast(U("很抱歉,非家族成员/家族主播/家族贵宾无法在家族捐赠物品哦."));
    return;
  }
  const int gift = FamilyDonateRules::giftOfTag(button->property("tag").toInt());
  // A tag without a gift makes no request.
  if (!gift) return;
  // Set before sending so the pop-up shows this gift; applyReply replaces it with the failure
  // picture when the donation fails.
  imageName_ = FamilyDonateRules::popImageOfGift(gift);
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(2147);
  if (!url) return;
  requestType_ = 2147;
  POSTDataWithHUD(*url,
                  HixProtocolHelper::JSONForFamilyDonateWithUidGiftSnGiftNum(
                      uid_, gift, FamilyDonateRules::kGiftNum),
                  true);
}

namespace {
// A history page as the screen keeps it: its rows and their heights, made with the reply's parse
// (off the main thread for a long page).
struct DonationPage {
  bool listed = false;  // the reply held a list
  HistoryDonateList rows;
  std::vector<int> heights;
};
}  // namespace

void FamilyDonateController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  // The reply answers the request made last before it came.
  const int acid = requestType_;
  if (!data || data->isEmpty()) {
    KAVMainListViewController::didFinishLoadingData(data);  // it says so
    // A donation without an answer failed all the same.
    if (acid == 2147)
      applyReply(acid, std::nullopt, QVariant());
    else
      endRefreshControlLoading();
    return;
  }
  // The rows' heights are measured with the font and width of now, read here on the main thread.
  const QFont font = donationFont();
  // Font and width are copied into the background lambda by value; the parse must not touch
  // widgets or the application font.
  const int width = platform::DeviceProfile::current().screenSize.width();
  readReplyInBackground(
      *data, "family donations",
      [acid, font, width](const QVariantMap& reply) {
        // A reply with any code other than 200 yields an invalid prepared value; applyReply
        // reports it from the reply itself.
        if (ReplyCodes::replyCode(reply) != 200) return QVariant();
        // A donation keeps the viewer's beans left (the reply comes without its "data").
        if (acid == 2147) return reply.value("data").toMap().value("amount");
        DonationPage page;
        const QVariant body = reply.value("data");
        page.listed =
            Value::isDictionary(body) && Value::isArray(body.toMap().value("donateHistory"));
        // The list asks every row's height at once: they are measured here, each row read
        // for its text only.
        page.rows =
            HistoryDonateList(Value::Rows::dictionaries(body.toMap().value("donateHistory")),
                              &HistoryDonateModel::fromRow);
        // One Heights per page: its caches of advances, kernings and measured texts last only for
        // this page's rows.
        HistoryDonateCell::Heights heights(font, width);
        page.heights.reserve(size_t(page.rows.size()));
        // One height per row, in row order, so page.heights lines up with page.rows index by
        // index.
        for (qsizetype i = 0; i < page.rows.size(); ++i)
          page.heights.push_back(heights(page.rows.at(i)));

        return QVariant::fromValue(page);
      },
      [this, acid](const std::optional<QVariantMap>& reply, const QVariant& prepared) {
        applyReply(acid, reply, prepared);
      },
      FamilyUi::kRowsFrom);
}

void FamilyDonateController::applyReply(int acid, const std::optional<QVariantMap>& reply,
                                        const QVariant& prepared) {
  // A missing reply gives code 0, which takes the failure branch of a donation.
  const int code = reply ? ReplyCodes::replyCode(*reply) : 0;
  if (acid == 2147) {
    if (code == 200) {
      const std::optional<qint64> amount = Value::integer(prepared);
      // The bean count is updated only when the prepared value reads as an integer.
      if (amount) GlobalData::sharedInstance()->setUserInfoBeanNum(*amount);
      // The new history loads without the overlay.
      currentPage_ = 1;
      requestPage(1, false);
      hideIndicator(true);
    } else {
      imageName_ = QStringLiteral("familyDonate_fail");
      // A pull the donation replaced ends here: no history reload follows a failure.
      endRefreshControlLoading();
    }
    // The pop-up is shown on the next scheduler turn whatever the outcome, with imageName_ as it
    // stands then.
    platform::Scheduler::current().nextTurn(this, [this] { showAlert(); });
    return;
  }
  // A history request without a reply is reported and the list is left as it was.
  if (!reply) {
    showToast(U("数据请求失败"));
  } else if (code == 200) {
    const DonationPage page = prepared.value<DonationPage>();
    if (!page.listed)
      qWarning().noquote() << "==> donation history reply without a list; read as an empty page";
    // Page 1 replaces the list; later pages are appended.
    if (currentPage_ == 1) {
      donationArray_ = {};
      rowHeights_.clear();
    }
    // Heights measured so far stay with their rows; the page's own come with it.
    rowHeights_.resize(donationArray_.size(), -1);
    donationArray_.append(page.rows);
    rowHeights_.insert(rowHeights_.end(), page.heights.begin(), page.heights.end());
    // The next pull-up asks for the page after this one.
    ++currentPage_;
    // From the first answer on, a history without entries says so.
    table_->setEmptyText(FamilyDonateController::emptyText());
  } else {
    showToast(Value::text(reply->value("message")));
  }
  endRefreshControlLoading();
}

void FamilyDonateController::reloadDataScrollView() {
  KAVMainListViewController::reloadDataScrollView();
  // The row count follows donationArray_ at every reload.
  if (table_) table_->setRowCount(int(donationArray_.size()));
}

int FamilyDonateController::rowHeight(int row) {
  // Any size mismatch is evened out first, so row indexes into rowHeights_ within the list's size.
  if (rowHeights_.size() != donationArray_.size()) rowHeights_.resize(donationArray_.size(), -1);
  int& h = rowHeights_[row];
  // Rows without a measured height are measured here on the main thread once, then served from the
  // cache.
  if (h < 0)
    h = HistoryDonateCell::heightFor(donationArray_[row],
                                     platform::DeviceProfile::current().screenSize.width());
  return h;
}

void FamilyDonateController::pullDown() {
  // Pictures that failed before are asked again on a pull.
  platform::ImageLoader::shared().forgetFailures();
  KAVMainListViewController::pullDown();
}

void FamilyDonateController::showAlert() {
  // Any pop-up still open is closed first, so one shows at a time.
  if (dialog_) dialog_->close();
  auto* view = new FamilyDonateAlertView(imageName_, [this] {
    // The block holds no pointer to the dialog it closes; dialog_ is a QPointer, so a pop-up
    // already gone is skipped.
    if (dialog_) dialog_->close();
  });
  alertView_ = view;
  auto* dialog = new DialogView(window());
  dialog->setContainerView(view);
  dialog_ = dialog;
  dialog->familyShow();
}
