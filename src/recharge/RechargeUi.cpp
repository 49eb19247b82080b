/*
 * Shared helpers for the recharge screens. redSpan clamps its bounds before building highlighted
 * rich text, and makeString and makeString2 are fixed cuts of it. yuanOf, hasNotRecharged and
 * confirmButtonY turn texts, the user record and a width into plain values. postNewer sends a
 * request through the screen's own client and guards its callbacks with a QPointer, and
 * loadFailurePage wraps an escaped message in a small local page.
 */
#include "recharge/RechargeUi.h"

#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "platform/Escape.h"
#include "platform/Value.h"
#include "platform/ValueText.h"

namespace RechargeUi {

platform::Html redSpan(const QString& text, int from, int to) {
  // Clamping keeps both cuts inside the text and keeps to from falling below from, so mid never
  // gets a negative length. For example, from 5 and to 2 on a 10-character text give an empty red
  // part.
  from = qBound(0, from, int(text.size()));
  to = qBound(from, to, int(text.size()));
  return platform::Html::build(R"(%1<span style="color:#ff0000">%2</span>%3)", text.left(from),
                               text.mid(from, to - from), text.mid(to));
}

platform::Html makeString(const QString& text) {
  if (text.size() <= 4) return {};
  // Example: "望岚秀场100金豆" has 9 characters, so this is redSpan(text, 4, 7). That gives "望岚秀场", then
  // a red "100", then "金豆".
  return redSpan(text, 4, int(text.size()) - 2);
}

platform::Html makeString2(const QString& text) {
  if (text.size() <= 2) return {};
  // Example: "30元" has 3 characters, so this is redSpan(text, 0, 2). That gives a red "30"
  // followed by a plain "元".
  return redSpan(text, 0, int(text.size()) - 1);
}

QString bonusText(const QString& amountAdditional, const QString& amountAdditionalLimit) {
  // Only an amount of exactly "100" picks the launch wording. Both texts put the amount at %1 and
  // the daily limit at %2.
  if (amountAdditional == "100")
    return U("1. 庆祝iOS版本发布,每充值1元额外奖励%1金豆,每天最多可奖励%2金豆!")
        .arg(amountAdditional, amountAdditionalLimit);
  return U("1. 每充值1元额外奖励%1金豆,每天最多可奖励%2金豆!")
      .arg(amountAdditional, amountAdditionalLimit);
}

int yuanOf(const QString& amount) {
  bool ok = false;
  // The fast path: " 50 " gives 50. Any text that is not a plain integer falls back to HixHelper's
  // key-based conversion through a one-entry map.
  const int value = amount.trimmed().toInt(&ok);
  if (ok) return value;
  return HixHelper::intForKey(QVariantMap{{"v", amount}}, "v");
}

bool hasNotRecharged() {
  const QVariant value =
      HixHelper::numberForKey(GlobalData::sharedInstance()->getUserInfo(), "hasRecharged");
  // An absent value returns false, so the user counts as recharged and gets no offer or banner.
  // Only a value equal to 0 means not recharged.
  if (Value::isAbsent(value)) return false;
  return Value::doubleValue(value) == 0.0;
}

int confirmButtonY(int width) {
  // Examples: a width of 414 gives 375, 375 gives 310, and 320 or less gives 210.
  if (width > 375) return 375;
  if (width <= 320) return 210;
  return 310;
}

}  // namespace RechargeUi

#include <QDebug>
#include <QPointer>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/screens/KAVHttpViewController.h"

namespace RechargeUi {

void postNewer(KAVHttpViewController* screen, int acid, const QVariantMap& envelope,
               std::function<void(const QVariant& reply)> done, std::function<void()> unreachable) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(acid);
  // With no address, nothing is sent, and unreachable runs synchronously before postNewer returns.
  if (!url) {
    qWarning().noquote() << "==> no server address for action" << acid << "; nothing sent";
    if (unreachable) unreachable();
    return;
  }
  // The QPointer makes done and unreachable silent once the screen is destroyed before the reply
  // arrives. The screen itself must be non-null at call time, because it is dereferenced right
  // away.
  QPointer<KAVHttpViewController> self(screen);
  screen->getAfManager()->POST(
      *url, envelope,
      [self, done](const QVariant& reply) {
        if (self && done) done(reply);
      },
      [self, acid, unreachable](const QString& error) {
        qWarning().noquote() << "==> action" << acid << "failed:" << error;
        if (self && unreachable) unreachable();
      });
}

QString messageOf(const QVariant& reply) {
  return Value::text(reply.toMap().value("message"));
}

}  // namespace RechargeUi

namespace RechargeUi {

void setTitle(KAVHttpViewController* screen, const QString& title, int fontSize) {
  screen->customNavgationItemTitleWithFont(title, fontSize);
  // The width is only adjusted when the title view is a QLabel. It is the text's advance plus 12
  // px, with 100 px as the minimum; a 150 px title gets 162.
  if (auto* label = qobject_cast<QLabel*>(screen->navigationItem()->titleView()))
    label->setFixedWidth(qMax(100, label->fontMetrics().horizontalAdvance(title) + 12));
}

}  // namespace RechargeUi

namespace RechargeUi {

QString loadFailurePage(const QString& message) {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title></title>"
             "<style>body{margin:0;background:#f2f2f2;color:#666;font-size:16px;display:flex;"
             "align-items:center;justify-content:center;height:100vh;font-family:sans-serif}"
             "</style></head><body><p id=\"loadFailure\">") +
         platform::htmlEscape(message) + QStringLiteral("</p></body></html>");
}

}  // namespace RechargeUi
