/*
 * Implements the send-code button. A click clears focus, checks the stored phone number, posts the
 * send-code request and starts a one-second repeating countdown on the platform scheduler. While
 * counting, the button is disabled and paints the disabled background with the disabled title.
 * countDown rewrites that title on each tick, and stopTimer re-enables the button with a new
 * normal title. The timer id is the shared state: zero means idle, and both the destructor and
 * startTimer cancel any live timer first.
 */
#include "account/MyCountDownButton.h"

#include <QDebug>
#include <QPainter>
#include <QRegularExpression>

#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/widgets/UserMessages.h"
#include "platform/ImageLoader.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

MyCountDownButton::MyCountDownButton(QWidget* parent) : QPushButton(parent) {
  normalTitle_ = QString::fromUtf8("发送验证码");
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QPushButton::clicked, this, [this] { clickAction(); });
}

MyCountDownButton::~MyCountDownButton() {
  if (timer_) platform::Scheduler::current().cancel(timer_);
}

void MyCountDownButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The enabled and disabled states each paint their own background image under the same centred
  // white title.
  p.drawImage(rect(), platform::imageNamed(isEnabled() ? "kav_register_normalVerificationCode"
                                                       : "kav_register_sendVerificationCode"));
  p.setPen(Qt::white);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, currentTitle());
}

void MyCountDownButton::clickAction() {
  // The screen's end-of-editing handler stores the typed number first.
  if (parentWidget()) {
    if (QWidget* focused = parentWidget()->focusWidget()) focused->clearFocus();
  }
  if (!isValidatePhoneNumber()) {
    UserMessages::current().showToast(QString::fromUtf8("请输入正确的手机号码"), parentWidget());
    return;
  }
  sendVerificationCode();
  startTimer();
}

bool MyCountDownButton::isValidatePhoneNumber() const {
  // Anchored, so the whole number must be a 1 followed by exactly ten digits: "12345678901"
  // matches, but "+8612345678901" or a ten-digit number does not.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern("1[0-9]{10}"));
  return pattern.match(phoneNumber_).hasMatch();
}

void MyCountDownButton::sendVerificationCode() {
  const QVariant stored = GlobalData::sharedInstance()->getUserInfo().value("uid");
  // A stored uid that is not a signed-in one is replaced by -1, and when no URL exists for the
  // action nothing is sent.
  const QVariant uid = GlobalData::isSignedInUid(stored) ? stored : QVariant(-1);
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kSendVerificationCode);
  if (!url) return;
  (new JsonClient())
      ->POST(
          *url, HixProtocolHelper::JSONForSendeVerificationCodeWithUidMobileNo(uid, phoneNumber_),
          [](const QVariant& reply) {
            const QVariantMap map = reply.toMap();
            if (HixHelper::intForKey(map, "code") == 200)
              qInfo().noquote() << "==> get verificationCode success";
            else
              UserMessages::current().showToast(Value::text(map.value("message")), nullptr);
          },
          [](const QString& error) { qWarning().noquote() << "==> send code failed:" << error; });
}

void MyCountDownButton::startTimer() {
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = platform::Scheduler::current().repeat(this, 1000, [this] { countDown(); });
  // The countdown restarts from the full count even if a previous one was still running.
  second_ = kSeconds;
  disabledTitle_ = QString::fromUtf8("重新发送(%1)").arg(kSeconds);
  setEnabled(false);
  update();
}

void MyCountDownButton::countDown() {
  disabledTitle_ = QString::fromUtf8("重新发送(%1)").arg(second_);
  // Post-decrement: starting from 60, the ticks show 60, 59, … 0, and the tick that shows 0 stops
  // the timer, leaving second_ at -1.
  const int before = second_--;
  if (before == 0) stopTimer();
  update();
}

void MyCountDownButton::stopTimer() {
  if (timer_) platform::Scheduler::current().cancel(timer_);
  timer_ = 0;
  // From now on the enabled title is the resend text, not the first-send text.
  normalTitle_ = QString::fromUtf8("重新发送");
  setEnabled(true);
  update();
}
