#pragma once

// Shared set-up of the hall's tests: a clean process state, the stand-in service, the build's
// pictures, and the hall in a navigation controller in a key window of a chosen phone.

#include <QScrollBar>
#include <QTest>
#include <memory>

#include "hall/HallCells.h"
#include "hall/HallTabs.h"
#include "hall/KAVSearchAnchorViewController.h"
#include "hall/LiveHallViewController.h"
#include "room/RoomEntry.h"
#include "platform/ImageLoader.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "room/ChatroomInfo.h"
#include "room/ChatService.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace halltest {

using coretest::signInViewer;
using coretest::Standin;
using coretest::U;

class HallSuite : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    coretest::StandinSuite::SetUp();
    widgettest::useBuildResources();
    platform::ImageLoader::resetShared();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::installRoomStateAccess();
    if (ChatService* service = ChatService::existingInstance())
      service->setChatRoomViewControler(nullptr);
    // The room screen is a stand-in that only names itself: these tests are about entering.
    platform::ScreenFactory::registerScreen("ChatRoom", "ChatRoom", [] {
      auto* room = new platform::ViewController();
      room->setObjectName("KAVChatRoomViewController");
      return room;
    });
  }
  void TearDown() override {
    window.reset();
    testsupport::processEvents();
  }

  // The hall as the program's front page on a phone of this size.
  void open(QSize screen = QSize(375, 667)) {
    platform::DeviceProfile profile;
    profile.screenSize = screen;
    platform::DeviceProfile::setCurrent(profile);
    window = std::make_unique<platform::MainWindow>();
    hall = new LiveHallViewController();
    nav = new platform::NavigationController(hall);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testsupport::processEvents();
  }

  AllViewController* all() const { return hall->allVC(); }
  // Waits for a tab to hold n cards.
  bool waitCards(HallListViewController* tab, int n, int ms = 10000) {
    return testsupport::runUntil(
        [&] { return tab->cards().size() == n && !tab->isRequestRunning(); }, ms);
  }
  // The pages asked for so far (2075) of one tab.
  QStringList pagesAsked(const QString& tabId) {
    QStringList out;
    for (const QVariant& r : standin->requests(2075)) {
      const QVariantMap data = Standin::dataOf(r);
      if (data.value("tabId") == tabId) out.append(data.value("pagenum").toString());
    }
    return out;
  }
  // A fault whose body is this reply, for the next request of acid.
  void replyOnce(int acid, const QVariantMap& reply) {
    standin->fault(
        {{"acid", acid}, {"times", 1}, {"body", QString::fromUtf8(Value::toJson(reply))}});
  }
  // Brings the last card of a grid into view.
  static void showLastCard(HallCollectionView* grid, int count) {
    grid->scrollToItem(count - 1);
    testsupport::processEvents();
  }
  // Clicks the middle of item index of a grid (it must be in view).
  static void tapItem(HallCollectionView* grid, int index) {
    const QRect r = grid->rectForItem(index).translated(0, -grid->verticalScrollBar()->value());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    testsupport::processEvents();
  }
  QString topScreenName() const {
    return nav && nav->topViewController() ? nav->topViewController()->objectName() : QString();
  }

  coretest::ScreenState state;
  std::unique_ptr<platform::MainWindow> window;
  LiveHallViewController* hall = nullptr;
  platform::NavigationController* nav = nullptr;
  // The room screen the message service was given.
  static QObject* messageServiceRoom() {
    ChatService* service = ChatService::existingInstance();
    return service ? service->chatRoomViewControler() : nullptr;
  }
};

// One host card dictionary.
inline QVariantMap hostCard(int uid, const QVariant& roomId, const QString& name, int isLive = 1) {
  return {{"uid", uid},        {"level", 7},       {"isLive", isLive},    {"isEmcee", 1},
          {"roomPeople", 321}, {"nickName", name}, {"imgUrl", ""},        {"roomId", roomId},
          {"tag", "0"},        {"avatarUrl", ""},  {"virtualCurrency", 0}};
}

// A 2075 reply of one list (and, for the all tab, a banner).
inline QVariantMap pageReply(const QString& listKey, const QVariantList& cards,
                             const QVariant& banner = QVariant()) {
  QVariantMap index{{listKey, cards}};
  if (banner.isValid()) index.insert("banner", banner);
  return {{"code", 200}, {"message", U("成功")}, {"data", QVariantMap{{"index", index}}}};
}

}  // namespace halltest
