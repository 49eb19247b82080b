/*
 * Builds the phone-card recharge page: a scrolling table with the three order summary rows, a card
 * form, a bonus prompt and a confirm button. The form's type row opens a bottom sheet of three
 * card types, and the page acts as the sheet's delegate. Choosing a type checks its button, closes
 * the sheet and calls selectCard, which stores the code and renames the form's row.
 * payButtonClicked checks both fields and posts action 1029. didFinishLoadingData shows the
 * reply's message and, on code 200, marks the user recharged, closes the page and posts the
 * recharged notification.
 */
#include "recharge/KAVPhoneCardViewController.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Animation.h"
#include "platform/DeviceProfile.h"
#include "platform/ScrollIndicator.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "recharge/Notifications.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

// ---- the sheet
// ------------------------------------------------------------------------------------

DownSheetView::DownSheetView() {
  setObjectName("DownSheetView");
  const QSize screen = platform::DeviceProfile::current().screenSize;
  setGeometry(0, 0, screen.width(), screen.height());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(160, 160, 160, 102));  // the dimmed backdrop at 0.4
  setPalette(pal);
  // The panel sits at the bottom of the full-screen backdrop and is kPanelHeight (182) tall: three
  // 60-pixel buttons plus two 1-pixel separators add up to 182.
  view_ =
      RechargeUi::imageView(this, "kav_main_banner",
                            QRect(0, screen.height() - kPanelHeight, screen.width(), kPanelHeight));
  // Explicitly lets the panel image receive mouse events, so the buttons placed on it get their
  // clicks.
  view_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(KAVPhoneCardViewController::cardName(i), view_);
    b->setObjectName(QString("cardType%1").arg(i));
    // Button i is placed at y 61*i, that is 0, 61 and 122, which leaves a pixel between buttons
    // for each separator.
    b->setGeometry(0, 61 * i, screen.width(), 60);
    // Checkable so that the :checked style paints the current type red; selectedTextGetColor keeps
    // exactly one button checked.
    b->setCheckable(true);
    b->setStyleSheet(
        "QPushButton { border: none; background: transparent; color: gray;"
        " font-size: 16px; } QPushButton:checked { color: red; }");
    connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
    buttons_.append(b);
    // Separators go only between buttons, at y 60 and 121.
    if (i < 2) {
      auto* line = new QWidget(view_);
      line->setGeometry(0, 60 + 61 * i, screen.width(), 1);
      line->setStyleSheet("background: #c8c7cc;");
    }
  }
}

void DownSheetView::selectedTextGetColor(int code) {
  // Codes outside 0..2 leave every button as it was.
  if (code < 0 || code > 2) return;
  for (int i = 0; i < 3; ++i) buttons_[i]->setChecked(i == code);
}

void DownSheetView::showInView(QWidget* view) {
  // With no view given, the sheet covers the key window. With neither, the sheet keeps its own
  // geometry and shows unparented.
  QWidget* host = view ? view : WidgetUserMessages::keyWindow();
  if (host) setParent(host);
  setGeometry(host ? host->rect() : geometry());
  // Re-anchors the panel to the new bottom edge, because the host can differ in height from the
  // screen size used in the constructor.
  view_->move(0, height() - kPanelHeight);
  show();
  raise();
}

void DownSheetView::choose(int code) {
  // The order is recolour, close, then notify. When no delegate is set, a choice only closes the
  // sheet.
  selectedTextGetColor(code);
  tappedCancel();
  if (delegate_) delegate_->selectCard(code);
}

void DownSheetView::tappedCancel() {
  // A second call is ignored, so a sheet that is already hidden and scheduled for deletion is not
  // scheduled again.
  if (closing_) return;
  closing_ = true;
  hide();
  // Deleted later rather than immediately, because this runs from inside a button's click handler
  // through choose.
  deleteLater();
}

// ---- the card form
// --------------------------------------------------------------------------------

KAVPhonePayTableViewCell::KAVPhonePayTableViewCell(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPhonePayTableViewCell");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Laid out at a width of 375; the page afterwards resizes the button, the arrow and the fields
  // to the screen width.
  resize(375, 150);
  cardTypeButton = new QPushButton(this);
  cardTypeButton->setObjectName("cardTypeButton");
  cardTypeButton->setGeometry(0, 0, 375, 50);
  cardTypeButton->setFlat(true);
  cardTypeButton->setStyleSheet("QPushButton { border: none; background: transparent; }");
  cardNameLabel = RechargeUi::label(this, KAVPhoneCardViewController::cardName(0),
                                    QRect(14, 0, 250, 50), 15, QColor("#585858"));
  // The label and the arrow let clicks pass through, so the whole top row acts as cardTypeButton.
  cardNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  arrowImageView = RechargeUi::imageView(this, "kav_pay_bottomArrow_gray", QRect(340, 19, 20, 12));
  arrowImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto field = [this](int y, const QString& placeholder, const QString& name) {
    auto* f = new QLineEdit(this);
    f->setObjectName(name);
    f->setGeometry(14, y, 347, 40);
    f->setPlaceholderText(placeholder);
    // This is only a hint to the input method; no validator is set, so the fields still accept any
    // text.
    f->setInputMethodHints(Qt::ImhDigitsOnly);
    return f;
  };
  cardNumTextField = field(55, U("请输入充值卡卡号"), "cardNumTextField");
  cardPWTextField = field(102, U("请输入充值卡密码"), "cardPWTextField");
}

// ---- the page
// -------------------------------------------------------------------------------------

QString KAVPhoneCardViewController::cardName(int code) {
  // Codes 0, 1 and 2 map to the three card names; any other code gives an empty name.
  static const QStringList names{U("神州行充值卡"), U("联通充值卡"), U("电信充值卡")};
  return names.value(code);
}

KAVPhoneCardViewController::KAVPhoneCardViewController(QWidget* parent)
    : KAVRechargeChannelPage(parent) {
  setObjectName("KAVPhoneCardViewController");
  // The page starts with the default bonus pair, which only the recharge screen's setters
  // overwrite.
  amountAdditionalString_ = "10";
  amountAdditionalLimitString_ = "50000";
}

void KAVPhoneCardViewController::viewDidLoad() {
  KAVRechargeChannelPage::viewDidLoad();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor("#ededf3"));
  setPalette(pal);
  RechargeUi::setTitle(this, U("手机充值卡充值"));
  customNavgationLeftItem();
  // Every load starts with the first card type selected and no field marked as edited.
  card_type_ = 0;
  appearOrNotBool_ = false;

  const int W = platform::DeviceProfile::current().screenSize.width();
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  platform::ScrollIndicator::attach(scroll_);
  table_ = new QWidget();
  table_->setObjectName("mTableView");
  table_->setAutoFillBackground(true);
  table_->setPalette(pal);
  // Section 0: header 60, three rows of 44; section 1: header 50, the form (150), footer 250.
  table_->resize(W, 60 + 3 * 44 + 50 + 150 + 250);
  RechargeUi::label(table_, U("手机充值卡充值"), QRect(14, 28, W, 30), 14, QColor("#6d6d72"));
  for (int i = 0; i < 3; ++i) {
    auto* cell = new KAVAlipayTableViewCell(table_);
    // The rows stack under the 60-pixel header at y 60, 104 and 148.
    cell->setGeometry(0, 60 + 44 * i, W, 44);
    cell->rightLabel->setGeometry(110, 0, W - 124, 44);
    rows_.append(cell);
  }
  // section1 is 60 + 3*44 = 192, the top of the card section's header. The form then starts at 242
  // and the footer at 392.
  const int section1 = 60 + 3 * 44;
  RechargeUi::label(table_, U("请选择充值卡类型"), QRect(14, section1 + 18, W, 30), 14,
                    QColor("#6d6d72"));
  phonePayCell_ = new KAVPhonePayTableViewCell(table_);
  phonePayCell_->setGeometry(0, section1 + 50, W, 150);
  phonePayCell_->cardTypeButton->setGeometry(0, 0, W, 50);
  phonePayCell_->arrowImageView->move(W - 35, 19);
  phonePayCell_->cardNumTextField->resize(W - 28, 40);
  phonePayCell_->cardPWTextField->resize(W - 28, 40);
  connect(phonePayCell_->cardTypeButton, &QPushButton::clicked, this,
          [this] { cardTypeButtonClicked(); });
  for (QLineEdit* f : {phonePayCell_->cardNumTextField, phonePayCell_->cardPWTextField})
    connect(f, &QLineEdit::textEdited, this, [this] { appearOrNotBool_ = true; });
  const int footer = section1 + 50 + 150;
  bonusLabel_ = RechargeUi::label(table_, QString(), QRect(14, footer + 20, W - 28, 50), 14,
                                  QColor("#fc5a58"), Qt::AlignLeft | Qt::AlignTop);
  bonusLabel_->setWordWrap(true);
  // The confirm button lands 164 below the footer on screens wider than 375, else 120; on a
  // 375-wide screen that is y 512.
  payButton_ = RechargeUi::redButton(table_, U("确定"),
                                     QRect(10, footer + (W > 375 ? 164 : 120), W - 20, 44));
  payButton_->setObjectName("confirmButton");
  connect(payButton_, &QPushButton::clicked, this, [this] { payButtonClicked(); });
  scroll_->setWidget(table_);
}

void KAVPhoneCardViewController::viewWillAppear(bool animated) {
  KAVRechargeChannelPage::viewWillAppear(animated);
  // Follows the page's current size each time the page appears.
  scroll_->setGeometry(rect());
  rows_[0]->titleLabel->setText(U("商品名称"));
  // Refilled on every appearance from the amount the recharge screen set, so the rows follow a
  // changed amount.
  platform::setRichText(rows_[0]->rightLabel, OrderSummary::productText(kavMoneyNumString_));
  rows_[1]->titleLabel->setText(U("应付金额"));
  platform::setRichText(rows_[1]->rightLabel, OrderSummary::priceText(kavMoneyNumString_));
  rows_[2]->titleLabel->setText(U("来自"));
  // The company row is plain text, unlike the two rich rows above it.
  rows_[2]->rightLabel->setTextFormat(Qt::PlainText);
  rows_[2]->rightLabel->setText(KAVOrderSummaryViewController::companyName());
  bonusLabel_->setText(
      RechargeUi::bonusText(amountAdditionalString_, amountAdditionalLimitString_));
}

void KAVPhoneCardViewController::finishAction() {
  // Clearing the focus ends editing in whichever field has it.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  appearOrNotBool_ = false;
}

void KAVPhoneCardViewController::cardTypeButtonClicked() {
  if (appearOrNotBool_) finishAction();
  phonePayCell_->arrowImageView->setPixmap(RechargeUi::pixmap("kav_pay_bottomArrow_red"));
  // Any open sheet is closed first so that two sheets never stack. sheet_ is a QPointer, so a
  // sheet that has already been deleted reads as null.
  if (sheet_) sheet_->tappedCancel();
  sheet_ = new DownSheetView();
  sheet_->setDelegate(this);
  // The sheet opens with the current type checked.
  sheet_->selectedTextGetColor(card_type_);
  sheet_->showInView(nullptr);
}

void KAVPhoneCardViewController::selectCard(int code) {
  // The arrow is red while the sheet is open and turns gray again once a type is chosen.
  phonePayCell_->arrowImageView->setPixmap(RechargeUi::pixmap("kav_pay_bottomArrow_gray"));
  card_type_ = code;
  phonePayCell_->cardNameLabel->setText(cardName(code));
}

void KAVPhoneCardViewController::payButtonClicked() {
  if (appearOrNotBool_) finishAction();
  cardNumString_ = phonePayCell_->cardNumTextField->text();
  cardPswString_ = phonePayCell_->cardPWTextField->text();
  // The number is checked before the password, so only the first empty field is reported.
  if (cardNumString_.isEmpty()) {
    UserMessages::current().showAlert(U("温馨提示"), U("请输入卡号"), {U("确定")});
    return;
  }
  if (cardPswString_.isEmpty()) {
    UserMessages::current().showAlert(U("温馨提示"), U("请输入密码"), {U("确定")});
    return;
  }
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1029);
  // The card's number and password go into the request only, never into a log line.
  const QByteArray body =
      HixProtocolHelper::JSONForShenZhouFuWithCardTypePayMoneySnPasswordCardMoney(
          card_type_, 0, cardNumString_, cardPswString_, RechargeUi::yuanOf(kavMoneyNumString_));
  // A missing url or a null body stops here with no alert.
  if (!url || body.isNull()) return;
  POSTDataWithHUD(*url, body, true);
}

void KAVPhoneCardViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVRechargeChannelPage::didFinishLoadingData(data);
  // A missing body shows nothing to the user.
  if (!data) return;
  const QVariant reply = Value::fromJson(*data);
  if (!Value::isDictionary(reply)) {
    qWarning().noquote() << "==> 1029: the reply is not an object";
    showToast(U("数据请求失败"));
    return;
  }
  const QString message = RechargeUi::messageOf(reply);
  // The message is shown whatever the code, so both a failure's text and a success's text appear.
  if (!message.isEmpty()) showToast(message);
  if (ReplyCodes::replyCode(reply) != 200) return;
  GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
  // The page is closed before the notification goes out.
  dismissViewController(true, [] {});
  platform::NotificationCenter::defaultCenter().post(RechargeNotifications::kRecharged);
}

void KAVPhoneCardViewController::didFailWithError(const QString& error) {
  KAVRechargeChannelPage::didFailWithError(error);
  // Every transport failure gets the same network hint, whatever the error text says.
  showToast(U("请检查网络设置"));
}
