// Text from the service stays text: with the stand-in putting hostile texts (markup, entities,
// quotes, a script end, direction marks, a long text, empty, null, a number, an array) into the
// names and titles of its replies, each screen shows them as the characters they are: labels
// read back with their plain-text format, nothing bold, no picture, never "(null)".
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CompositionFixture.h"
#include "HostileText.h"
#include "core/api/ServerConfig.h"
#include "core/model/GlobalData.h"
#include "platform/NavigationController.h"
#include "profile/KAVChangePersonInfoViewController.h"
#include "profile/KAVUserProfileViewController.h"
#include "profile/ProfileCells.h"
#include "profile/UserBadgeDownload.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ViewController.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;
using hostiletest::Hostile;

QList<Hostile> hostileTexts() { return hostiletest::texts(); }

void expectNoLabelReadsMarkup(QWidget* root, const QString& shown) {
  hostiletest::expectLabelsShowItAsTyped(root, Hostile{"", QVariant(), shown});
}

class HostileText : public apptest::ClockedSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
    ServerConfig::setServiceBase(standin->base());
    UserBadgeDownload::resetSharedInstance();
    Composition::install();
  }
  void TearDown() override {
    standin->control("hostile", {{"off", true}});
    testsupport::processEvents();
    UserBadgeDownload::resetSharedInstance();
    state.reset();
  }
  std::unique_ptr<coretest::ScreenState> state;
};

TEST_F(HostileText, DrawerHeaderOwnProfileAndItsEditScreenShowNamesAsTyped) {
  for (int k = 0; k < hostileTexts().size(); ++k) {
    const Hostile h = hostileTexts()[k];
    SCOPED_TRACE(h.what);
    standin->control("hostile", {{"index", k}});
    // The stored record as the sign-in left it, with the service's name in it; no password,
    // so that no automatic login changes the card under the test.
    coretest::signInViewer(10001, {{"nickName", h.value}});
    const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
    GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
        stored, stored.value("email"), QVariant(), stored.value("zoneId"));
    AppDelegate app;
    app.didFinishLaunchingWithOptions({});
    auto* drawer = qobject_cast<ViewController*>(app.window()->rootViewController());
    ASSERT_NE(drawer, nullptr);
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    LeftViewController* menu = app.leftVC();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->userNickName()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(h.shown.isEmpty() ? menu->userNickName()->text().isEmpty()
                                  : hostiletest::shows(menu->userNickName()->text(), h.shown));
    expectNoLabelReadsMarkup(menu, h.shown);

    // The own profile from the header, its name from the service's reply.
    QWidget* header = menu->childAt(QPoint(150, 80));
    while (header && !qobject_cast<QPushButton*>(header)) header = header->parentWidget();
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton);
    testsupport::processEvents();
    auto* nav = qobject_cast<platform::NavigationController*>(menu->presentedViewController());
    ASSERT_NE(nav, nullptr);
    auto* own = qobject_cast<KAVUserProfileViewController*>(nav->topViewController());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(pump([&] {
      return own->NetRequestState() != KAVHttpViewController::kRequestRunning &&
             own->cellAt(0, 0) != nullptr;
    }));
    expectNoLabelReadsMarkup(own, h.shown);
    auto* headerCell = qobject_cast<KAVUserProfileHeaderTableViewCell*>(own->cellAt(0, 0));
    ASSERT_NE(headerCell, nullptr);
    bool nameShown = h.shown.isEmpty();
    for (QLabel* l : headerCell->findChildren<QLabel*>())
      if (hostiletest::shows(l->text(), h.shown) && l->textFormat() == Qt::PlainText)
        nameShown = true;
    EXPECT_TRUE(nameShown);

    // Its edit screen: the nickname row.
    QTest::mouseClick(headerCell->changeUserInfoButton, Qt::LeftButton);
    ASSERT_TRUE(pump([&] {
      return qobject_cast<KAVChangePersonInfoViewController*>(nav->topViewController());
    }));
    auto* edit = qobject_cast<KAVChangePersonInfoViewController*>(nav->topViewController());
    QLabel* nickRow = edit->relationCell(1)->rightLabel;
    EXPECT_EQ(nickRow->textFormat(), Qt::PlainText);
    EXPECT_TRUE(h.shown.isEmpty() ? nickRow->text().isEmpty()
                                  : hostiletest::shows(nickRow->text(), h.shown));
    expectNoLabelReadsMarkup(edit, h.shown);
    if (k == 0) testsupport::renderToPng(app.window(), "app/hostile_profile_edit.png");
    own->leftButtonItemClicked();
    pump([&] { return menu->presentedViewController() == nullptr; });
  }
}

}  // namespace
