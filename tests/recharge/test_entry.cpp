// The one recharge entry: the first-recharge check by the record's "hasRecharged", the offer and
// its two buttons, and the room's banner.
#include <gtest/gtest.h>

#include "RechargeTestSupport.h"
#include "core/AppLinks.h"
#include "platform/UserDefaults.h"
#include "recharge/FirstPayView.h"
#include "recharge/KAVFirstPayOrNot.h"
#include "recharge/KAVFirstPayView.h"

using namespace rechargetest;

namespace {

// Fixture for the recharge entry. Each test signs a viewer in, opens the entry on root, and then
// looks for the offer or the recharge screen.
class Entry : public RechargeSuite {
 protected:
  // Searches the window's children on every call, so it returns nullptr once the offer has been
  // deleted; the tests poll it to see the offer go.
  KAVFirstPayView* offer() const { return window->findChild<KAVFirstPayView*>(); }
};

// Only the number 0 counts as never recharged: the text "0", the fraction 0.5 and a missing key
// all lead to the recharge screen, with no offer and no banner.
TEST_F(Entry, TheRecordDecidesBetweenOfferAndScreen) {
  struct Case {
    const char* name;
    QVariant hasRecharged;  // invalid: no such key
    bool offer;
  } cases[] = {
      {"never recharged (number 0)", 0, true}, {"recharged (number 1)", 1, false},
      {"key missing", QVariant(), false},      {"a text \"0\"", QString("0"), false},
      {"a fraction 0.5", 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Signing in again on each pass resets the record, so one case's hasRecharged does not leak
    // into the next.
    signInNewbie();
    QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
    if (c.hasRecharged.isValid())
      GlobalData::sharedInstance()->setUserinfoHasRecharged(c.hasRecharged);
    else
      GlobalData::sharedInstance()->setUserinfoHasRecharged(QVariant());
    RechargeEntry::openRecharge(root);
    // One event-loop turn lets the entry present either view before the checks search for it.
    testsupport::processEvents();
    EXPECT_EQ(offer() != nullptr, c.offer);
    // Together with the expectation above, exactly one of the two views must appear for every
    // case.
    EXPECT_EQ(top<KAVNewPayViewController>() != nullptr, !c.offer);
    // The banner follows the same rule.
    EXPECT_EQ(FirstPayView::isFirstPay(), c.offer);
    // Each case cleans up after itself: it closes the offer and waits for it to go, and it
    // dismisses any presented screen, so the next openRecharge starts from an empty window.
    if (KAVFirstPayView* shown = offer()) {
      click(shown->closeButton());
      testsupport::runUntil([&] { return offer() == nullptr; });
    }
    if (root->presentedViewController()) {
      root->dismissViewController(false);
      testsupport::processEvents();
    }
  }
}

// The one way past the check (the gift panel's "马上充值"): the recharge screen itself, also for a
// viewer who never recharged.
TEST_F(Entry, ThePayScreenLinkSkipsTheFirstRechargeCheck) {
  signInNewbie();
  // With hasRecharged at 0, openRecharge would show the offer, so a screen with no offer here
  // shows that openPayScreen goes around the check.
  GlobalData::sharedInstance()->setUserinfoHasRecharged(0);
  AppLinks::Table links;
  RechargeEntry::install(links);
  // install must have filled this entry in the table; asserting stops the test before it calls an
  // empty std::function.
  ASSERT_TRUE(links.openPayScreen);
  links.openPayScreen(root);
  testsupport::processEvents();
  EXPECT_EQ(offer(), nullptr);
  EXPECT_NE(top<KAVNewPayViewController>(), nullptr);
  root->dismissViewController(false);
  testsupport::processEvents();
}

// Both buttons must delete the offer and its KAVFirstPayOrNot delegate. The delegate is held in a
// QPointer, so its deletion shows up as the pointer turning null.
TEST_F(Entry, OfferCloseOnlyClosesAndPayGoesOnToTheScreen) {
  signInNewbie();
  RechargeEntry::openRecharge(root);
  testsupport::processEvents();
  ASSERT_NE(offer(), nullptr);
  QPointer<KAVFirstPayOrNot> check = offer()->delegate();
  ASSERT_TRUE(check);
  click(offer()->closeButton());
  ASSERT_TRUE(testsupport::runUntil([&] { return offer() == nullptr && !check; }))
      << "the offer and its check go";
  // Close only removes the offer: nothing is left presented on root.
  EXPECT_EQ(root->presentedViewController(), nullptr);

  RechargeEntry::openRecharge(root);
  testsupport::processEvents();
  ASSERT_NE(offer(), nullptr);
  // The second openRecharge builds a new offer with a new delegate, so check is taken again.
  check = offer()->delegate();
  click(offer()->payButton());
  // The screen is waited for first; the offer and its check are then expected to go as well.
  ASSERT_TRUE(testsupport::runUntil([&] { return top<KAVNewPayViewController>() != nullptr; }));
  EXPECT_TRUE(testsupport::runUntil([&] { return offer() == nullptr && !check; }));
}

// The offer answers the keys: Esc is its close button, Enter and Space its "立刻充值".
TEST_F(Entry, KeysOnTheOffer) {
  signInNewbie();
  const struct {
    const char* name;
    Qt::Key key;
    bool pays;
  } cases[] = {{"Esc", Qt::Key_Escape, false},
               {"Enter", Qt::Key_Return, true},
               {"Space", Qt::Key_Space, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RechargeEntry::openRecharge(root);
    testsupport::processEvents();
    ASSERT_NE(offer(), nullptr);
    QPointer<KAVFirstPayOrNot> check = offer()->delegate();
    ASSERT_TRUE(check);
    // The key is sent to the window, not to the offer widget, so the offer must catch keys that
    // reach its window.
    QTest::keyClick(window.get(), c.key);
    EXPECT_TRUE(testsupport::runUntil([&] { return offer() == nullptr && !check; }))
        << "the offer and its check go";
    // Extra event turns let a presentation started by a pay key finish before top<> is asked.
    testsupport::processEvents(20);
    EXPECT_EQ(top<KAVNewPayViewController>() != nullptr, c.pays);
    if (root->presentedViewController()) {
      root->dismissViewController(false);
      testsupport::processEvents();
    }
  }
}

// The caller is deleted while the offer is up. A later pay tap must then present nothing on root,
// so the offer does not go on to the screen for a caller that is gone.
TEST_F(Entry, AcceptingAfterTheCallerWentOpensNothing) {
  signInNewbie();
  auto* caller = new platform::ViewController();
  RechargeEntry::openRecharge(caller);
  testsupport::processEvents();
  ASSERT_NE(offer(), nullptr);
  delete caller;
  click(offer()->payButton());
  testsupport::processEvents(20);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(Entry, BannerTapCloseAndGuest) {
  signInNewbie();
  auto* container = new QWidget(root);
  QWidget* banner = RechargeEntry::makeFirstPayBanner(container, root);
  ASSERT_NE(banner, nullptr);
  container->show();
  click(banner);
  EXPECT_NE(offer(), nullptr) << "the tap runs the check: the offer";
  click(offer()->closeButton());
  testsupport::runUntil([&] { return offer() == nullptr; });

  // The container is watched through a QPointer so its deletion by the banner's close button can
  // be waited on.
  QPointer<QWidget> guard(container);
  click(static_cast<FirstPayView*>(banner)->closeButton());
  EXPECT_TRUE(testsupport::runUntil([&] { return !guard; })) << "the container goes";
  // Closing the banner also stores "1" under "isCloseFirstPay" in the user defaults.
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("isCloseFirstPay"), "1");

  // A guest's tap: only the login alert.
  coretest::signInViewer(0, {{"hasRecharged", 0}});
  auto* other = new QWidget(root);
  QWidget* guestBanner = RechargeEntry::makeFirstPayBanner(other, root);
  ASSERT_NE(guestBanner, nullptr);
  other->show();
  // Earlier alerts are cleared so that only the tap's alert is compared.
  messages().clear();
  click(guestBanner);
  EXPECT_EQ(messages().alertTitles(), QStringList{U("提示")});
  EXPECT_EQ(offer(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // Recharged: no banner at all.
  signInViewer01();
  // After signInViewer01 the factory returns nullptr instead of a banner, even for a container
  // that already exists.
  EXPECT_EQ(RechargeEntry::makeFirstPayBanner(other, root), nullptr);
}

}  // namespace
