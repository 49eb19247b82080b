#include "core/widgets/CustomAlertView.h"

#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/Value.h"

bool CustomAlertView::showLoginAlertViewWithTag(int tag) {
  const QVariant uid = GlobalData::sharedInstance()->getUserInfo().value(QStringLiteral("uid"));
  if (GlobalData::isSignedInUid(uid)) return false;
  // The alert's delegate is the one set now, held weakly like the alert view holds it.
  QPointer<QObject> delegate = alertDelegate_;
  UserMessages::current().showAlert(
      QString::fromUtf8("提示"), QString::fromUtf8("此功能需要您登录后才能使用"),
      {QString::fromUtf8("稍后登录"), QString::fromUtf8("现在登录")}, [delegate, tag](int index) {
        if (auto* d = dynamic_cast<CustomAlertViewDelegate*>(delegate.data()))
          d->alertViewClickedButtonAtIndex(tag, index);
      });
  return true;
}
