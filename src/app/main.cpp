#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "shell/AppDelegate.h"
#include "core/AppStrings.h"
#include "core/api/LogMasking.h"
#include "core/api/ServerConfig.h"
#include "media/QvMovieDecoder.h"
#include "core/widgets/CommonWidgetMessages.h"
#include "core/widgets/UIWebViewJavaScriptAlert.h"
#include "core/widgets/UserMessages.h"
#include "platform/DeviceProfile.h"
#include "platform/GraphicsDefaults.h"
#include "platform/WebView.h"
#include "platform/WebSandbox.h"
#include "platform/WebProcesses.h"
#include "platform/WindowScale.h"
#include "swf/SwfLog.h"
#include "rtmp/RtmpLog.h"
#include "platform/Memory.h"

namespace {

// The available height of the primary screen, read through a short-lived application: Qt takes
// its scale factor only when the application is made, so the real one comes after. The probe
// gets a copy of the arguments, leaving the Qt options in them to the real application.
int probeAvailableScreenHeight(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  int probeArgc = argc;
  QGuiApplication probe(probeArgc, args.data());
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().height() : 0;
}

// Scales the whole window (text and drawing at the scaled resolution) so that the phone layout
// fills most of the screen's height: KAVUNO_SCALE when it is a valid scale, else the largest
// step that fits. A QT_SCALE_FACTOR the user set is left alone.
void chooseWindowScale(int argc, char** argv) {
  const QString asked = qEnvironmentVariable("KAVUNO_SCALE");
  std::optional<double> scale = platform::parseWindowScale(asked);
  if (!asked.isEmpty() && !scale)
    qWarning().noquote() << "KAVUNO_SCALE" << asked << "is not a scale from 0.5 to 4; ignored";
  if (!scale) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
    scale = platform::windowScaleForScreen(platform::DeviceProfile::current().screenSize.height(),
                                           probeAvailableScreenHeight(argc, argv));
  }
  qputenv("QT_SCALE_FACTOR", QByteArray::number(*scale));
}

}  // namespace

// Starts the application loop with AppDelegate as the application's delegate. The service
// address override (KAVUNO_SERVICE_BASE) is read by the server configuration.
int main(int argc, char** argv) {
  // Requests, replies and the login record are logged: the session id, passwords and tokens in
  // them are masked in every line.
  LogMasking::install();
  // Before any thread: freed memory can then all be handed back.
  platform::keepOneHeap();
  // Before the web engine starts: as root it runs only without its sandbox.
  platform::chooseWebSandboxForUser();
  // The program's own pages share one renderer, kept from room to room.
  platform::chooseWebProcessModel();
  // Web views share GL contexts with the widgets; Qt WebEngine needs this before QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  chooseWindowScale(argc, argv);
  QApplication app(argc, argv);
  // Before the first web view: software drawing where OpenGL is software only.
  const QString renderer = platform::sharedContextRenderer();
  if (platform::chooseWebRenderingForMachine(renderer))
    qInfo().noquote() << "web views draw in software; OpenGL renderer:"
                      << (renderer.isEmpty() ? QStringLiteral("none") : renderer);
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
