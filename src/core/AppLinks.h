#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QWidget;
namespace platform {
class ViewController;
}

// The one table of links between subsystems that may not include each other (room -> hall,
// profile, ranking, fruit, recharge; hall -> gifts, profile; account -> hall; ...). Core owns
// the table so every subsystem can call through it; the shell's composition root fills every
// entry at start-up, so a call always reaches something. `unset()` names what is still empty
// (the composition test reads it).
// Main thread only.
namespace AppLinks {

using Screen = platform::ViewController;

struct Table {
  // ---- recharge ----
  // The one recharge entry: the first-recharge check, then the offer or the recharge screen,
  // shown from `from` (a guest gets the login alert).
  std::function<void(Screen* from)> openRecharge;
  // The recharge screen itself, without the first-recharge check (the gift panel's "马上充值").
  std::function<void(Screen* from)> openPayScreen;
  // The first-recharge banner a screen places (the room's `firstPayView`); nullptr when the
  // viewer has recharged already. The banner's tap runs the recharge entry from `from`.
  std::function<QWidget*(QWidget* parent, Screen* from)> makeFirstPayBanner;

  // ---- hall: pages, mall, activities, tasks ----
  // An in-app web page with the link bridge. `isEmcee` is the viewer's host flag where the opener
  // knows it (1 refuses room links); an invalid QVariant where it does not (never refuses).
  std::function<void(Screen* from, const QString& url, const QString& title,
                     const QVariant& isEmcee)>
      openWebPage;
  // The mall (`from`: 1 from the room).
  std::function<void(Screen* from, int fromType)> openMall;
  // The activity centre, or one activity's page when `activity` names one.
  std::function<void(Screen* from, const QVariantMap& activity)> openActivity;
  // The task state request (after an update alert, after registering, after login).
  std::function<void()> requestAllTaskState;

  // ---- gifts: catalogues kept at start-up and on the hall's appearance ----
  std::function<void()> checkAndDownloadGift;   // 1066
  std::function<void()> checkAndDownloadMount;  // 2184

  // ---- profiles ----
  // The profile of a user or host (`KAVHostProfileViewController`).
  std::function<void(Screen* from, qint64 uid, bool isHost)> openProfile;
  // The viewer's own profile.
  std::function<void(Screen* from)> openOwnProfile;
  // The badge pop-up of one badge; `onClose` runs when it goes.
  std::function<QWidget*(int badgeId, std::function<void()> onClose)> badgeDetailView;
  // The badge catalogue check (2183) at start-up.
  std::function<void()> checkAndDownloadUserBadge;

  // ---- family ----
  // A family's home; 0 for the viewer's own family.
  std::function<void(Screen* from, qint64 familyId)> openFamilyHome;

  // ---- rankings ----
  // The room's fans ranking for a room id.
  std::function<void(Screen* from, const QString& roomId)> openFansRank;
  // The honour page of the room screen `room` (its fourth tab), made as a child of `parent`.
  std::function<QWidget*(QWidget* parent, Screen* room)> makeHonourPane;

  // ---- fruit ----
  // The fruit room, opened from a screen (the left menu, the room's menu or horn banner).
  std::function<void(Screen* from)> openFruit;

  // ---- account: the login screen opened from inside a screen (the room) ----
  // Presents the login screen (no server-zone choice) in a navigation controller from `from`.
  // `onSuccess` runs on a login or registration made from it, with the room state's uid and
  // bean balance; `onGone` runs once the login screen has gone, whatever the outcome.
  std::function<void(Screen* from,
                     std::function<void(const QVariant& uid, const QVariant& amount)> onSuccess,
                     std::function<void()> onGone)>
      openLogin;
};

// The process's table.
Table& table();

// The names of the entries still empty (none once the composition root has run).
QStringList unset();

// Empties every entry (tests that compose a second time).
void reset();

}  // namespace AppLinks
