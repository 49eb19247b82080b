/*
 * Shows a web page's JavaScript alert as an app alert with a single 确定 button and no callback;
 * every confirm panel gets false without showing anything.
 */
#include "core/UIWebViewJavaScriptAlert.h"

#include "core/UserMessages.h"

void UIWebViewJavaScriptAlert::runJavaScriptAlertPanelWithMessage(const QString& message) {
  UserMessages::current().showAlert(QString(), message, {QString::fromUtf8("确定")});
}

bool UIWebViewJavaScriptAlert::runJavaScriptConfirmPanelWithMessage(const QString&) {
  return false;
}
