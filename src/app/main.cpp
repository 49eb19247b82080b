#include <QApplication>
#include <QDebug>
#include <QGuiApplication>

#include "shell/AppDelegate.h"
#include "core/AppStrings.h"
#include "core/api/ServerConfig.h"
#include "media/QvMovieDecoder.h"
#include "core/widgets/CommonWidgetMessages.h"
#include "core/widgets/UIWebViewJavaScriptAlert.h"
#include "core/widgets/UserMessages.h"
#include "platform/WebView.h"
#include "swf/SwfLog.h"
#include "rtmp/RtmpLog.h"

// Starts the application loop with AppDelegate as the application's delegate. The service
// address override (KAVUNO_SERVICE_BASE) is read by the server configuration.
int main(int argc, char** argv) {
  // Web views share GL contexts with the widgets; Qt WebEngine needs this before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName("kavuno");
  QApplication::setOrganizationName("kavuno");

  // Toasts, alerts and the loading overlay of the request layer are the shared widgets; page
  // script dialogs go to the program's own alert.
  UserMessages::setCurrent(&CommonWidgetMessages::instance());
  // Texts written as English literals below the subsystems reach the user in Chinese.
  AppStrings::install();
  platform::WebView::scriptAlertHandler() =
      &UIWebViewJavaScriptAlert::runJavaScriptAlertPanelWithMessage;
  platform::WebView::scriptConfirmHandler() =
      &UIWebViewJavaScriptAlert::runJavaScriptConfirmPanelWithMessage;

  // The RTMP client has no Qt of its own: its diagnostics join the program's log.
  kavuno::rtmp::setLogSink([](kavuno::rtmp::LogLevel level, const char* line) {
    switch (level) {
      case kavuno::rtmp::LogLevel::Error:
        qCritical().noquote() << line;
        break;
      case kavuno::rtmp::LogLevel::Warning:
        qWarning().noquote() << line;
        break;
      case kavuno::rtmp::LogLevel::Info:
        qInfo().noquote() << line;
        break;
      default:
        qDebug().noquote() << line;
        break;
    }
  });

  // The SWF engine has no Qt either: its lines join the same log.
  swf::SetLogSink([](swf::LogLevel level, const char* line) {
    switch (level) {
      case swf::LogLevel::Error:
        qCritical().noquote() << line;
        break;
      case swf::LogLevel::Warning:
        qWarning().noquote() << line;
        break;
      case swf::LogLevel::Info:
        qInfo().noquote() << line;
        break;
      default:
        qDebug().noquote() << line;
    }
  });

  // Both RTMP connections present the client the service configuration names; the message
  // connection takes the same texts from the room when it connects.
  QvMovieDecoder::setConnectionTexts(ServerConfig::flashVersion(), ServerConfig::playerAddress());

  AppDelegate delegate;
  delegate.followQtApplicationState();
  delegate.didFinishLaunchingWithOptions({});
  return app.exec();
}
