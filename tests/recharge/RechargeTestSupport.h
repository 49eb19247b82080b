#pragma once

// Shared set-up of the recharge tests: a clean process state, the stand-in service, the build's
// pictures, a key window whose root screen opens recharge, and the viewers of the stand-in
// world: "newbie" (10003, never recharged) and "viewer01" (10001, recharged).

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/model/GlobalData.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "recharge/KAVNewPayViewController.h"
#include "recharge/RechargeEntry.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace rechargetest {

using coretest::Standin;
using coretest::U;

inline void signInNewbie(const QVariantMap& extra = {}) {
  QVariantMap fields{
      {"nickName", U("新来的")}, {"sessionId", "SESSION-NEWBIE"}, {"hasRecharged", 0}, {"vip", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) fields.insert(it.key(), it.value());
  coretest::signInViewer(10003, fields);
  // The record keeps what the login screens keep; the flag is theirs to set.
  GlobalData::sharedInstance()->setUserinfoHasRecharged(fields.value("hasRecharged"));
}

inline void signInViewer01() {
  coretest::signInViewer(10001);
  GlobalData::sharedInstance()->setUserinfoHasRecharged(1);
}

inline void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  testsupport::processEvents();
}

// A click where the user sees w: on whatever the window shows at w's centre (a list's row
// leaves its taps to the list under it).
inline void tap(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  QWidget* top = w->window();
  const QPoint at = w->mapTo(top, w->rect().center());
  QWidget* hit = top->childAt(at);
  if (!hit) hit = top;
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(top, at));
  testsupport::processEvents();
}

class RechargeSuite : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    coretest::StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    // The channel stand-ins tell this stand-in service of paid orders, as scripts/run asks.
    qputenv("KAVUNO_STANDIN_PAY_NOTIFY", "1");
    widgettest::useBuildResources();
    RechargeEntry::registerScreens();
    window = std::make_unique<platform::MainWindow>();
    root = new platform::ViewController();
    root->setObjectName("root");
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }
  void TearDown() override {
    window.reset();
    testsupport::processEvents();
    state.reset();
  }

  RecordingUserMessages& messages() { return state->messages; }

  // The navigation controller the root presents, and its top screen.
  platform::NavigationController* presentedNav() const {
    return qobject_cast<platform::NavigationController*>(root->presentedViewController());
  }
  template <typename T>
  T* top() const {
    platform::NavigationController* nav = presentedNav();
    return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
  }
  // Waits for the flow to be dismissed (nothing presented any more).
  bool waitDismissed(int ms = 10000) {
    return testsupport::runUntil([&] { return root->presentedViewController() == nullptr; }, ms);
  }

  // The recharge screen opened straight away (the viewer has recharged), with both requests done.
  KAVNewPayViewController* openPayScreen() {
    RechargeEntry::presentPayScreen(root);
    testsupport::processEvents();
    auto* pay = top<KAVNewPayViewController>();
    if (pay) {
      testsupport::runUntil(
          [&] {
            return standin->requests(1033).size() >= 1 && standin->requests(2117).size() >= 1;
          },
          10000);
      testsupport::processEvents(50);
    }
    return pay;
  }

  // The balance the service holds for a user (its 1033 reply).
  qint64 balanceOf(qint64 uid, const char* session) {
    Q_UNUSED(uid);
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(standin->base() + "/app/open/open.do?ACID=1033&VERS=4.0"));
    request.setRawHeader("sessionId", session);
    QNetworkReply* reply = nam.post(
        request, Value::toJson(QVariantMap{{"requeststamp", "1"},
                                           {"data", QVariantMap{{"uid", uid}, {"type", "1214"}}}}));
    testsupport::runUntil([reply] { return reply->isFinished(); }, 10000);
    const qint64 out = Value::fromJson(reply->readAll()).toMap().value("jdnumber").toLongLong();
    reply->deleteLater();
    return out;
  }

  std::unique_ptr<coretest::ScreenState> state;
  std::unique_ptr<platform::MainWindow> window;
  platform::ViewController* root = nullptr;
};

}  // namespace rechargetest
