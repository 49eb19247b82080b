#pragma once

#include <QString>

// What a page's script alert and confirm do in every web view of the program: an alert shows
// the page's message in an alert without title with the one button "确定" and the page goes on
// at once; a confirmation shows nothing and is answered no.
struct UIWebViewJavaScriptAlert {
  static void runJavaScriptAlertPanelWithMessage(const QString& message);
  static bool runJavaScriptConfirmPanelWithMessage(const QString& message);
};
