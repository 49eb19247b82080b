#include "core/AppLinks.h"

namespace AppLinks {

Table& table() {
  static Table links;
  return links;
}

QStringList unset() {
  const Table& t = table();
  QStringList names;
  auto check = [&names](bool set, const char* name) {
    if (!set) names << QString::fromLatin1(name);
  };
  check(bool(t.openRecharge), "openRecharge");
  check(bool(t.openPayScreen), "openPayScreen");
  check(bool(t.makeFirstPayBanner), "makeFirstPayBanner");
  check(bool(t.openWebPage), "openWebPage");
  check(bool(t.openMall), "openMall");
  check(bool(t.openActivity), "openActivity");
  check(bool(t.requestAllTaskState), "requestAllTaskState");
  check(bool(t.checkAndDownloadGift), "checkAndDownloadGift");
  check(bool(t.checkAndDownloadMount), "checkAndDownloadMount");
  check(bool(t.openProfile), "openProfile");
  check(bool(t.openOwnProfile), "openOwnProfile");
  check(bool(t.badgeDetailView), "badgeDetailView");
  check(bool(t.checkAndDownloadUserBadge), "checkAndDownloadUserBadge");
  check(bool(t.openFamilyHome), "openFamilyHome");
  check(bool(t.openFansRank), "openFansRank");
  check(bool(t.makeHonourPane), "makeHonourPane");
  check(bool(t.openFruit), "openFruit");
  check(bool(t.openLogin), "openLogin");
  return names;
}

void reset() { table() = Table(); }

}  // namespace AppLinks
