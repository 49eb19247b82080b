#pragma once
// A gift panel in a room-sized host, against the stand-in service: the catalogue fetched by a
// real check, the signed-in viewer 10001 in room 123 of host 10002.
#include <QPushButton>

#include "gifts/GiftDownload.h"
#include "gifts/GiftPanel.h"
#include "gifts/GiftRoomState.h"
#include "room/ChatroomInfo.h"
#include "platform/UserDefaults.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace giftstest {

inline QString U(const char* s) { return QString::fromUtf8(s); }

class PanelSuite : public coretest::StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    ServerConfig::setServiceBase(standin->base());
    widgettest::useBuildResources();
    GiftDownload::resetSharedInstance();
    ChatroomInfo::sharedInstance()->clearData();
    ChatroomInfo::installRoomStateAccess();
    setRoom(5, "2");
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    panel = nullptr;
    GiftDownload::resetSharedInstance();
    ChatroomInfo::sharedInstance()->clearData();
    testsupport::processEvents(20);
    state.reset();
  }

  // The room state as the room's entry leaves it: viewer 10001 in room 123 of host 10002.
  static void setRoom(int richLevel, const QString& vip) {
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->uid = 10001;
    room->roomId = "123";
    room->hostId = 10002;
    room->zNickName = U("夏天主播");
    room->richLevel = richLevel;
    room->vip = vip;
  }
  // The catalogue into the user defaults, as the hall's check leaves it.
  void fetchCatalogue() {
    GiftDownload::sharedInstance()->loadGiftPlist();
    ASSERT_TRUE(testsupport::runUntil([] {
      return !platform::UserDefaults::standard().arrayForKey("clientGiftData").isEmpty();
    }));
  }
  // A room-sized host with a panel built for whoever is signed in now, slid up into view.
  void buildPanel() {
    fetchCatalogue();
    host = new QWidget();
    host->resize(375, 667);
    panel = new GiftPanel(host);
    panel->initInstance();
    panel->move(0, host->height() - panel->height());
    panel->isShow = true;
    host->show();
  }
  // A room-sized host with a built panel slid up into view.
  void makePanel(bool signedIn = true) {
    if (signedIn) {
      coretest::signInViewer(10001, {{"richLevel", 5}});
      GlobalData::sharedInstance()->setUserInfoBeanNum(8800);
    }
    buildPanel();
    if (signedIn) waitFor(1101, 1);
    waitFor(2179, 1);
    testsupport::processEvents(50);
  }
  // Waits until the service has seen n requests of acid and their replies came back.
  void waitFor(int acid, int n) {
    ASSERT_TRUE(testsupport::runUntil([&] { return standin->requests(acid).size() >= n; }));
    testsupport::processEvents(100);
    testsupport::runUntil([] { return false; }, 150);
  }
  int count(int acid) { return static_cast<int>(standin->requests(acid).size()); }
  QVariantMap lastData(int acid) {
    return coretest::Standin::dataOf(standin->requests(acid).last());
  }
  QList<int> ids(const GiftList& gifts) {
    QList<int> out;
    for (const auto& g : gifts) out.append(g->id);
    return out;
  }
  GiftInfoPtr find(int tab, int id) {
    for (const auto& g : *panel->tabList(tab))
      if (g->id == id) return g;
    return nullptr;
  }
  // Taps the cell that shows gift id on a tab.
  void tapGift(int tab, int id) {
    GiftPage* page = panel->page(tab);
    for (int i = 0; i < page->arrayGift->size(); ++i) {
      if (page->arrayGift->at(i)->id != id) continue;
      const int section = i / 8, within = i % 8;
      for (int r = 0; r < 8; ++r)
        if (GiftPage::resetRow(r) == within) return page->didSelectItemAtIndexPath(section, r);
    }
    FAIL() << "no cell shows gift " << id;
  }

  std::unique_ptr<coretest::ScreenState> state;
  QWidget* host = nullptr;
  GiftPanel* panel = nullptr;
};

}  // namespace giftstest
