#pragma once

// The fruit room opened over a plain root screen against the stand-in's fruit server, with the
// manual clock; the stand-in's log of fruit requests.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "fruit/KAVFruitViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace fruittest {

using namespace coretest;

inline const QString kRoom = QString::fromLatin1(KAVFruitViewController::kRoomId);

class FruitRoom : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    widgettest::useBuildResources();
    ChatroomInfo::sharedInstance()->clearData();
    signInViewer();
  }
  void TearDown() override {
    window.reset();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    ChatService::setMsgDelegate(nullptr);
    testsupport::processEvents();
  }

  // Opens the fruit room presented over a plain root screen, as the left menu does.
  void open() {
    window = std::make_unique<platform::MainWindow>();
    root = new platform::ViewController();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    fruit = new KAVFruitViewController();
    root->presentViewController(new platform::NavigationController(fruit), false);
    testsupport::processEvents();
  }
  // Waits until the room's two chat panes have loaded their page. A busy machine's web engine
  // takes its time (tens of seconds with two cores kept busy), so the wait follows the loads, not
  // a clock: it ends when both pages are ready, or at once when a load fails or a page's renderer
  // goes. The bound only catches a load that never ends; the message then says whether the
  // engine started a renderer for the page at all.
  ::testing::AssertionResult panesReady() {
    const std::pair<const char*, KAVChatPaneBase*> panes[] = {{"public", fruit->publicPane()},
                                                              {"private", fruit->privatePane()}};
    const auto ready = [&] { return panes[0].second->isReady() && panes[1].second->isReady(); };
    QString failed;
    QObject watch;
    for (const auto& [name, pane] : panes) {
      if (!pane->webView())
        return ::testing::AssertionFailure() << "the " << name << " pane has no page";
      QWebEnginePage* page = pane->webView()->engineView()->page();
      QObject::connect(page, &QWebEnginePage::loadFinished, &watch, [&failed, name](bool ok) {
        if (!ok && failed.isEmpty()) failed = QString("the %1 pane's page did not load").arg(name);
      });
      QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &watch, [&failed, name] {
        if (failed.isEmpty()) failed = QString("the %1 pane's renderer went").arg(name);
      });
    }
    testsupport::runUntil([&] { return ready() || !failed.isEmpty(); }, 120000);
    if (ready()) return ::testing::AssertionSuccess();
    if (!failed.isEmpty()) return ::testing::AssertionFailure() << failed.toStdString();
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "after 120 s";
    for (const auto& [name, pane] : panes) {
      if (pane->isReady()) continue;
      result << ", the " << name << " pane's page still loads";
      if (pane->webView()->engineView()->page()->renderProcessPid() == 0)
        result << " (no renderer process started)";
    }
    return result;
  }
  QVariantList fruitRequests(int op = 0) {
    QVariantList out;
    QNetworkAccessManager nam;
    QNetworkReply* r = nam.get(QNetworkRequest(QUrl(standin->base() + "/__standin/fruit-log")));
    testsupport::runUntil([r] { return r->isFinished(); }, 10000);
    for (const QVariant& v : Value::fromJson(r->readAll()).toMap().value("requests").toList())
      if (op == 0 || v.toMap().value("op").toInt() == op) out << v;
    r->deleteLater();
    return out;
  }
  bool waitRequests(int op, int n) {
    return testsupport::runUntil([&] { return fruitRequests(op).size() >= n; }, 10000);
  }
  // Lets the replies in flight arrive (the game's own clock does not move).
  void settle() { testsupport::processEvents(300); }
  void pin(const QVariantMap& args) { standin->control("fruit", args); }

  ScreenState state;
  testsupport::ManualClock clock;
  std::unique_ptr<platform::MainWindow> window;
  platform::ViewController* root = nullptr;
  QPointer<KAVFruitViewController> fruit;
};

}  // namespace fruittest
