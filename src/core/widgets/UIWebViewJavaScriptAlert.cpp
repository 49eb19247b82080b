/*
 * Answers page script dialogs: alerts go to the current user messages and return at once, and
 * confirmations are declined with nothing shown.
 */
#include "core/widgets/UIWebViewJavaScriptAlert.h"

#include "core/widgets/UserMessages.h"

void UIWebViewJavaScriptAlert::runJavaScriptAlertPanelWithMessage(const QString& message) {
  UserMessages::current().showAlert(QString(), message, {QString::fromUtf8("确定")});
}

bool UIWebViewJavaScriptAlert::runJavaScriptConfirmPanelWithMessage(const QString&) {
  return false;
}
