#pragma once

// The fruit room opened over a plain root screen against the stand-in's fruit server, with the
// manual clock; the stand-in's log of fruit requests.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "fruit/KAVFruitViewController.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/Value.h"
#include "platform/WebView.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatPanes.h"
#include "support/ManualClock.h"
#include "support/core/PageReady.h"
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
  // Waits until the room's two chat panes have loaded their page.
  ::testing::AssertionResult panesReady() {
    return coretest::pagesReady({coretest::paneToLoad("the public pane", fruit->publicPane()),
                                 coretest::paneToLoad("the private pane", fruit->privatePane())});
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
