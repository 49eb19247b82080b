#include "recharge/KAVNewPayViewController.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QValidator>
#include <QVBoxLayout>
#include <functional>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "platform/DeviceProfile.h"
#include "platform/NavigationController.h"
#include "platform/ScrollIndicator.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "recharge/KAVAlipayViewController.h"
#include "recharge/KAVNewPayPopSelectView.h"
#include "recharge/KAVPayPluginViewController.h"
#include "recharge/KAVPhoneCardViewController.h"
#include "recharge/KAVWXPayViewController.h"
#include "recharge/KAVYeepayViewController.h"
#include "recharge/RechargeUi.h"
#include "platform/Label.h"

using RechargeUi::U;

namespace {

constexpr int kPayStyleTag = 10000;
constexpr int kTileTags[] = {6, 30, 128, 328};

// The custom amount: digits only, at most six of them. A longer text is refused with the
// toast; deleting is always allowed.
class AmountValidator : public QValidator {
 public:
  AmountValidator(QWidget* toastView, QObject* parent) : QValidator(parent), view_(toastView) {}
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (!c.isDigit() || c.unicode() > 127) return Invalid;
    if (input.size() >= 7) {
      UserMessages::current().showCenterToast(U("数字长度不能超过6位"), view_, 0.5);
      return Invalid;
    }
    return Acceptable;
  }

 private:
  QPointer<QWidget> view_;
};

}  // namespace

KAVUpdateVipInfo::KAVUpdateVipInfo(const QVariantMap& dic)
    : tipsType(dic.value("tipsType")),
      vipChargeAmt(dic.value("vipChargeAmt")),
      currVipLevel(dic.value("currVipLevel")),
      currVipChargeAmt(dic.value("currVipChargeAmt")),
      nextVipChargeAmt(dic.value("nextVipChargeAmt")) {}

const QStringList& KAVNewPayViewController::payTypes() {
  static const QStringList types{U("支付宝支付"), U("微信支付"), U("易宝支付"), U("手机充值卡")};
  return types;
}

QString KAVNewPayViewController::iconForPayType(const QString& payType) {
  static const QStringList icons{"pop_pay_alipay_icon", "pop_pay_WX_icon", "pop_pay_yee_icon",
                                 "pop_pay_iphone_payCard_icon"};
  const int i = payTypes().indexOf(payType);
  return i < 0 ? QString() : icons[i];
}

KAVNewPayViewController::KAVNewPayViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("KAVNewPayViewController");
}

KAVNewPayViewController::~KAVNewPayViewController() {
  if (payMethodDialog_) payMethodDialog_->deleteLater();
  if (sheet_) sheet_->deleteLater();
}

void KAVNewPayViewController::buildNib() {
  const int W = platform::DeviceProfile::current().screenSize.width();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor("#ededf3"));
  setPalette(pal);
  scrollView_ = new QScrollArea(this);
  scrollView_->setFrameShape(QFrame::NoFrame);
  scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A short screen scrolls the form under the thin indicator.
  platform::ScrollIndicator::attach(scrollView_);
  auto* content = new QWidget();
  content->setAutoFillBackground(true);
  content->setPalette(pal);
  content->resize(W, 460);

  RechargeUi::label(content, U("请选择充值金额"), QRect(14, 10, W - 28, 20), 14, QColor("#6d6d72"));
  const int tileW = (W - 20 - 3 * 10) / 4;
  for (int i = 0; i < 4; ++i) {
    const int tag = kTileTags[i];
    auto* tile = new QWidget(content);
    tile->setObjectName(QString("tile%1").arg(tag));
    tile->setProperty("tag", tag);
    tile->setGeometry(10 + i * (tileW + 10), 36, tileW, 56);
    tile->setAutoFillBackground(true);
    QPalette white = tile->palette();
    white.setColor(QPalette::Window, Qt::white);
    tile->setPalette(white);
    tile->setCursor(Qt::PointingHandCursor);
    RechargeUi::label(tile, U("%1元").arg(tag), QRect(0, 0, tileW, 56), 17, QColor("#585858"),
                      Qt::AlignCenter)
        ->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* check =
        RechargeUi::imageView(tile, "kav_pay_select", QRect(tileW - 18, 56 - 18, 16, 16));
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->setVisible(tag == 6);  // the amount starts at 6
    tile->installEventFilter(this);
    tiles_.append(tile);
    checks_.append(check);
  }

  someView_ = new QWidget(content);
  someView_->setGeometry(10, 102, W - 20, 44);
  someView_->setAutoFillBackground(true);
  QPalette white = someView_->palette();
  white.setColor(QPalette::Window, Qt::white);
  someView_->setPalette(white);
  RechargeUi::label(someView_, U("其他金额"), QRect(10, 0, 80, 44), 15, QColor("#585858"));
  uTextField_ = new QLineEdit(someView_);
  uTextField_->setObjectName("uTextField");
  uTextField_->setGeometry(90, 6, W - 20 - 130, 32);
  uTextField_->setFrame(false);
  uTextField_->setPlaceholderText(U("请输入6元以上的整数金额"));
  uTextField_->setValidator(new AmountValidator(this, uTextField_));
  uTextField_->installEventFilter(this);
  connect(uTextField_, &QLineEdit::returnPressed, uTextField_,
          [this] { uTextField_->clearFocus(); });
  RechargeUi::label(someView_, U("元"), QRect(W - 20 - 34, 0, 24, 44), 15, QColor("#585858"));

  payStyleView_ = new QWidget(content);
  payStyleView_->setObjectName("payStyleView");
  payStyleView_->setProperty("tag", kPayStyleTag);
  payStyleView_->setGeometry(10, 156, W - 20, 50);
  payStyleView_->setAutoFillBackground(true);
  payStyleView_->setPalette(white);
  payStyleView_->setCursor(Qt::PointingHandCursor);
  RechargeUi::label(payStyleView_, U("支付方式"), QRect(10, 0, 80, 50), 15, QColor("#585858"))
      ->setAttribute(Qt::WA_TransparentForMouseEvents);
  payIconImageView_ =
      RechargeUi::imageView(payStyleView_, QString(), QRect(W - 20 - 150, 13, 24, 24));
  payIconImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  payTypeLabel_ = RechargeUi::label(payStyleView_, QString(), QRect(W - 20 - 120, 0, 110, 50), 15,
                                    QColor("#585858"), Qt::AlignRight | Qt::AlignVCenter);
  payTypeLabel_->setObjectName("payTypeLabel");
  payTypeLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  payStyleView_->installEventFilter(this);

  vipImageView_ =
      RechargeUi::label(content, "VIP", QRect(14, 216, 36, 20), 12, Qt::white, Qt::AlignCenter);
  vipImageView_->setStyleSheet("QLabel { color: white; background: #f5a623; border-radius: 4px; }");
  vipLabel_ =
      RechargeUi::label(content, QString(), QRect(56, 216, W - 70, 20), 13, QColor("#fc5a58"));
  vipImageView_->hide();  // the nib hides the hint until the service says otherwise
  vipLabel_->hide();
  youhuiOneLabel_ = RechargeUi::label(content, QString(), QRect(14, 244, W - 28, 40), 13,
                                      QColor("#fc5a58"), Qt::AlignLeft | Qt::AlignTop);
  youhuiOneLabel_->setWordWrap(true);
  youhuiTwoLabel_ = RechargeUi::label(content, U("2. 金豆可用于送礼、购买座驾和道具"),
                                      QRect(14, 286, W - 28, 20), 13, QColor("#fc5a58"));
  nextbutton_ = nullptr;
  scrollView_->setWidget(content);
  // The form is laid out for the phone's width: in a wider window it stands centred.
  scrollView_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void KAVNewPayViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  buildNib();
  RechargeUi::setTitle(this, U("充值"));
  auto* back = RechargeUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  back->setObjectName("kav_main_back");
  back->setFixedSize(30, 30);
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);

  const QSize screen = platform::DeviceProfile::current().screenSize;
  const int W = screen.width();
  // The application frame is the screen less its 20-point status bar.
  const int appHeightPlus20 = screen.height();
  int y = appHeightPlus20 - 100;
  if (appHeightPlus20 == 480) y = 420;
  if (appHeightPlus20 == 568) y = 438;
  payButton_ = RechargeUi::redButton(this, U("下一步"), QRect(10, y, W - 20, 44));
  payButton_->setObjectName("nextButton");
  // It keeps its distance from the bottom and its place under the form as the window grows.
  payButtonFromBottom_ = appHeightPlus20 - y;
  connect(payButton_, &QPushButton::clicked, this, [this] { payButtonClicked(); });

  moneyNum_ = "6";
  setPayType(payTypes()[0], iconForPayType(payTypes()[0]));
  requestVip();
  requestJindou();
}

void KAVNewPayViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  if (scrollView_) scrollView_->setGeometry(rect());
  if (!payButton_) return;
  const QSize screen = platform::DeviceProfile::current().screenSize;
  const int extra = qMax(0, window()->height() - screen.height());
  payButton_->move(qMax(0, (width() - screen.width()) / 2) + 10,
                   screen.height() - payButtonFromBottom_ + extra);
}

void KAVNewPayViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  scrollView_->setGeometry(rect());
  const QString border = "border: 0.5px solid #8e8e93;";
  for (QWidget* w : tiles_)
    w->setStyleSheet("QWidget#" + w->objectName() + " { background: white; " + border + " }");
  someView_->setStyleSheet("QWidget { background: white; } QWidget#someView { " + border + " }");
  someView_->setObjectName("someView");
  payStyleView_->setStyleSheet("QWidget#payStyleView { background: white; " + border + " }");
  payButton_->raise();
}

QWidget* KAVNewPayViewController::tile(int tag) const {
  for (QWidget* t : tiles_)
    if (t->property("tag").toInt() == tag) return t;
  return nullptr;
}

QLabel* KAVNewPayViewController::checkMark(int tag) const {
  for (int i = 0; i < tiles_.size(); ++i)
    if (tiles_[i]->property("tag").toInt() == tag) return checks_[i];
  return nullptr;
}

bool KAVNewPayViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == uTextField_ && event->type() == QEvent::FocusIn) textFieldDidBeginEditing();
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (tiles_.contains(w) || w == payStyleView_)) {
      tapped(w->property("tag").toInt());
      return true;
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void KAVNewPayViewController::leftButtonItemClicked() {
  if (uTextField_) uTextField_->clearFocus();
  dismissViewController(true);
}

void KAVNewPayViewController::tapped(int tag) {
  const int index = QList<int>{6, 30, 128, 328}.indexOf(tag);
  if (index >= 0) {
    moneyNum_ = QString::number(tag);
    for (int i = 0; i < checks_.size(); ++i) checks_[i]->setVisible(i == index);
  } else if (tag == kPayStyleTag) {
    // The pay-method pop-up is built afresh each time, but the sheet is what the user sees.
    if (payMethodDialog_) payMethodDialog_->deleteLater();
    payMethodDialog_ = new DialogView();
    auto* pop = new KAVNewPayPopSelectView(QRect(0, 0, 275, 176));
    pop->setStyleSheet("QWidget#KAVNewPayPopSelectView { border-radius: 8px; }");
    pop->setDelegate(this);
    pop->initWithData();
    payMethodDialog_->setContainerView(pop);
    showActionSheet();
  }
  if (tag != kPayStyleTag && !uTextField_->text().isEmpty()) uTextField_->clear();
}

void KAVNewPayViewController::showActionSheet() {
  const QSize screen = platform::DeviceProfile::current().screenSize;
  auto* content = new QWidget();
  content->setObjectName("payTypeSheet");
  const QStringList titles = payTypes() + QStringList{U("取消")};
  const int rowH = 50;
  const int height = titles.size() * rowH + 8;
  content->resize(screen.width(), height);
  content->setStyleSheet(
      "QWidget#payTypeSheet { background: #e5e5ea; }"
      "QPushButton { background: white; border: none; font-size: 18px;"
      " color: #007aff; }");
  for (int i = 0; i < titles.size(); ++i) {
    auto* b = new QPushButton(titles[i], content);
    b->setObjectName(QString("sheetButton%1").arg(i));
    const int y = i * rowH + (i == titles.size() - 1 ? 8 : 0);
    b->setGeometry(0, y, screen.width(), rowH - 1);
    connect(b, &QPushButton::clicked, this, [this, i] { actionSheetClickedButtonAtIndex(i); });
  }
  auto* sheet = new XQCustomActionSheet(content, float(height));
  sheet_ = sheet;
  connect(sheet, &QObject::destroyed, this, [this] { sheet_ = nullptr; });
  sheet->showInView(this);
}

void KAVNewPayViewController::actionSheetClickedButtonAtIndex(int index) {
  if (auto* sheet = qobject_cast<XQCustomActionSheet*>(sheet_.data())) sheet->done();
  if (index < 0 || index >= payTypes().size()) return;  // cancel
  setPayType(payTypes()[index], iconForPayType(payTypes()[index]));
}

void KAVNewPayViewController::closePopViewIcon(const QString& name, const QString& icon) {
  setPayType(name, icon);
  if (payMethodDialog_) payMethodDialog_->close();
}

void KAVNewPayViewController::setPayType(const QString& name, const QString& icon) {
  payType_ = name;
  payTypeLabel_->setText(name);
  payIconImageView_->setPixmap(RechargeUi::pixmap(icon));
}

void KAVNewPayViewController::textFieldDidBeginEditing() {
  for (QLabel* c : checks_) c->hide();
  moneyNum_.clear();
}

void KAVNewPayViewController::payButtonClicked() {
  const QString amount = !moneyNum_.isEmpty() ? moneyNum_ : uTextField_->text();
  if (amount.isEmpty()) {
    showToast(U("请选择充值金额"));
    return;
  }
  if (RechargeUi::yuanOf(amount) <= 5) {
    showToast(U("充值金额不能少于6元!"));
    return;
  }
  using Make = std::function<KAVRechargeChannelPage*()>;
  static const QList<QPair<QString, Make>> channels{
      {U("支付宝支付"), [] { return new KAVAlipayViewController(); }},
      {U("微信支付"), [] { return new KAVWXPayViewController(); }},
      {U("易宝支付"), [] { return new KAVYeepayViewController(); }},
      {U("手机充值卡"), [] { return new KAVPhoneCardViewController(); }},
      {U("银联支付"), [] { return new KAVPayPluginViewController(); }},
  };
  for (const auto& [name, make] : channels) {
    if (name != payType_) continue;
    KAVRechargeChannelPage* page = make();
    page->setKavMoneyNumString(amount);
    page->setAmountAdditionalString(amountAdditionalString_);
    page->setAmountAdditionalLimitString(amountAdditionalLimitString_);
    if (navigationController()) {
      navigationController()->pushViewController(page, true);
    } else {
      qWarning().noquote() << "==> the recharge screen has no navigation controller";
      delete page;
    }
    return;
  }
}

void KAVNewPayViewController::requestVip() {
  const QVariantMap envelope = HixProtocolHelper::JSONForUpdateVipInfoUid(
      GlobalData::sharedInstance()->getUserInfo().value("uid"));
  QPointer<KAVNewPayViewController> self(this);
  RechargeUi::postNewer(
      this, 2117, envelope,
      [self](const QVariant& reply) {
        if (!Value::isDictionary(reply)) {
          qWarning().noquote() << "==> 2117: the reply is not an object";
          return;
        }
        const QVariantMap map = reply.toMap();
        if (ReplyCodes::replyCode(map) != ReplyCodes::kOk) {
          const QString message = RechargeUi::messageOf(reply);
          if (!message.isEmpty()) self->showToast(message);
          return;
        }
        self->updateVipInfo_ = KAVUpdateVipInfo(map.value("data").toMap());
        const KAVUpdateVipInfo& info = self->updateVipInfo_;
        switch (Value::intValue(info.tipsType)) {
          case 2:
            self->vipImageView_->show();
            self->vipLabel_->show();
            platform::setOneLineText(
                self->vipLabel_, U("再充值%1金豆,即可升级到VIP%2")
                                     .arg(platform::isolated(Value::text(info.nextVipChargeAmt)),
                                          QString::number(Value::intValue(info.currVipLevel) + 1)));
            break;
          case 1:
            self->vipImageView_->show();
            self->vipLabel_->show();
            platform::setOneLineText(
                self->vipLabel_, U("再充值%1金豆,就可以保级")
                                     .arg(platform::isolated(Value::text(info.currVipChargeAmt))));
            break;
          case 0:
            self->vipImageView_->hide();
            self->vipLabel_->hide();
            break;
          default:
            break;
        }
      },
      [] {});
}

void KAVNewPayViewController::requestJindou() {
  const std::optional<QVariantMap> envelope = HixProtocolHelper::JSONForUserRemainGold();
  QPointer<KAVNewPayViewController> self(this);
  auto broken = [self](const QString& toast) {
    self->youhuiOneLabel_->setText(U("数据错误！"));
    if (!toast.isEmpty()) self->showToast(toast);
  };
  if (!envelope) {
    broken(U("系统错误"));
    return;
  }
  RechargeUi::postNewer(
      this, 1033, *envelope,
      [self, broken](const QVariant& reply) {
        const QVariantMap map = reply.toMap();
        if (!Value::isDictionary(reply) || ReplyCodes::replyCode(reply) == -1) {
          qWarning().noquote() << "==> 1033: the reply is not a recharge reply";
          broken(U("系统错误"));
          return;
        }
        if (ReplyCodes::replyCode(map) != ReplyCodes::kOk) {
          broken(RechargeUi::messageOf(reply));
          return;
        }
        auto text = [](const QVariant& v) {
          return Value::text(v);
        };
        self->amountAdditionalString_ = text(map.value("amountAdditional"));
        self->amountAdditionalLimitString_ = text(map.value("amountAdditionalLimit"));
        self->youhuiTwoLabel_->hide();
        if (self->amountAdditionalString_ != "100" && self->amountAdditionalString_.isEmpty()) {
          self->amountAdditionalString_ = "10";
          self->amountAdditionalLimitString_ = "50000";
        }
        self->youhuiOneLabel_->setText(RechargeUi::bonusText(self->amountAdditionalString_,
                                                             self->amountAdditionalLimitString_));
      },
      [broken] { broken(U("系统错误")); });
}
