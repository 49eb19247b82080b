/*
 * Builds the older recharge method list: four fixed method rows, a red bonus prompt and a next
 * button, then asks action 1033 for the bonus rule. selectRow stores the chosen method's code in
 * selectTag_, and reloadData repaints the marks and the prompt. The reply or a failure sets the
 * two bonus strings, which fall back to 10 and 50000 when the code is not 200 or the request
 * fails.
 */
#include "recharge/KAVPayViewController.h"

#include <QLabel>
#include <QPushButton>

#include "core/api/HixProtocolHelper.h"
#include "core/api/ReplyCodes.h"
#include "platform/DeviceProfile.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "recharge/KAVNewPayPopSelectView.h"
#include "recharge/RechargeUi.h"

using RechargeUi::U;

namespace {
// A method row's label and the code that selectTag_ stores. Row order and code differ: row 1 has
// code 4 and row 2 has code 2, so a row index is never compared with selectTag_ directly.
struct Method {
  const char* name;
  int code;
};
constexpr Method kMethods[] = {{"支付宝", 1}, {"微信", 4}, {"易宝支付", 2}, {"手机充值卡", 3}};
}  // namespace

KAVPayViewController::KAVPayViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("KAVPayViewController");
}

void KAVPayViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  RechargeUi::setTitle(this, U("充值"));
  auto* back = RechargeUi::imageButton(nullptr, "kav_main_back", QRect(0, 0, 30, 30));
  back->setObjectName("kav_main_back");
  back->setFixedSize(30, 30);
  connect(back, &QPushButton::clicked, this, [this] { leftButtonItemClicked(); });
  navigationItem()->setLeftItem(back);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor("#ededf3"));
  setPalette(pal);

  const int W = platform::DeviceProfile::current().screenSize.width();
  RechargeUi::label(this, U("支付方式"), QRect(14, 28, W, 30), 14, QColor("#6d6d72"));
  for (int row = 0; row < 4; ++row) {
    auto* cell = new KAVPayTableViewCell(this);
    cell->setGeometry(0, 60 + 45 * row, W, 44);
    cell->beOrNotSelectImageView->move(W - 40, 12);
    cell->payCountLabel->hide();
    cell->nameLabel->setText(U(kMethods[row].name));
    connect(cell, &KAVPayTableViewCell::clicked, this, [this, row] { selectRow(row); });
    cells_.append(cell);
  }
  const int footer = 60 + 4 * 45;
  promptLabel_ = RechargeUi::label(this, QString(), QRect(14, footer + 20, W - 28, 50), 14,
                                   QColor("#fc5a58"), Qt::AlignLeft | Qt::AlignTop);
  promptLabel_->setWordWrap(true);
  // Offset of the next button below the list, chosen by screen width: width 414 gives 330, width
  // 375 gives 265 and width 320 gives 165.
  const int y = W > 375 ? 330 : (W > 320 ? 265 : 165);
  nextButton_ = RechargeUi::redButton(this, U("下一步"), QRect(10, footer + y, W - 20, 44));
  nextButton_->setObjectName("nextButton");
  connect(nextButton_, &QPushButton::clicked, this, [this] { payButtonClicked(); });
  // Marks the first row (code 1) before the first repaint.
  selectTag_ = 1;
  reloadData();
  request();
}

void KAVPayViewController::request() {
  kavReqACID_ = 1033;
  const std::optional<QVariantMap> envelope = HixProtocolHelper::JSONForUserRemainGold();
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(1033);
  // Without an envelope or a url the request is skipped silently. The bonus strings then stay
  // empty, and reloadData shows them as the defaults.
  if (!envelope || !url) return;
  POSTDataWithHUD(*url, HixProtocolHelper::prettyJson(*envelope), true);
}

void KAVPayViewController::didFinishLoadingData(const std::optional<QByteArray>& data) {
  KAVHttpViewController::didFinishLoadingData(data);
  const QVariant reply = data ? Value::fromJson(*data) : QVariant();
  const QVariantMap map = reply.toMap();
  // Only a 200 reply supplies the bonus pair; any other code gets the default pair.
  if (ReplyCodes::replyCode(reply) == 200) {
    auto text = [](const QVariant& v) {
      return Value::text(v);
    };
    amountAdditionalString_ = text(map.value("amountAdditional"));
    amountAdditionalLimitString_ = text(map.value("amountAdditionalLimit"));
  } else {
    amountAdditionalString_ = "10";
    amountAdditionalLimitString_ = "50000";
  }
  reloadData();
}

void KAVPayViewController::didFailWithError(const QString& error) {
  KAVHttpViewController::didFailWithError(error);
  amountAdditionalString_ = "10";
  amountAdditionalLimitString_ = "50000";
  reloadData();
}

void KAVPayViewController::selectRow(int row) {
  // Out-of-range rows and a tap on the method already marked do nothing, so a repaint happens only
  // on a change.
  if (row < 0 || row >= 4 || kMethods[row].code == selectTag_) return;
  selectTag_ = kMethods[row].code;
  reloadData();
}

void KAVPayViewController::reloadData() {
  // A row's mark is on exactly when its method's code equals selectTag_.
  for (int row = 0; row < cells_.size(); ++row)
    cells_[row]->changeSelectImageView(kMethods[row].code == selectTag_);
  QString bonus = amountAdditionalString_, limit = amountAdditionalLimitString_;
  // An empty bonus, such as one from a 200 reply without "amountAdditional", is shown as 10 with
  // limit 50000. A non-empty bonus keeps the limit it came with.
  if (bonus != "100" && bonus.isEmpty()) {
    bonus = "10";
    limit = "50000";
  }
  promptLabel_->setText(RechargeUi::bonusText(bonus, limit));
}
