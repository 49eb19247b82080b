/*
 * Fills the program's link table with what the profiles offer. install registers the profile
 * screens with the factory first, because each link makes its screen by name through
 * ScreenFactory::screenFromNib. Only then does it set the profile, own-profile, badge pop-up and
 * catalogue-request entries.
 */
#include "profile/ProfileLinks.h"

#include <QDebug>

#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/KAVPersonBadgeView.h"
#include "profile/ProfileScreens.h"
#include "profile/UserBadgeDownload.h"

namespace ProfileLinks {

void openProfile(AppLinks::Screen* from, qint64 uid, bool isHost) {
  if (!from) return;
  // The cast gives nullptr when the name makes no KAVHostProfileViewController, and then nothing
  // opens.
  auto* profile = qobject_cast<KAVHostProfileViewController*>(
      platform::ScreenFactory::screenFromNib("KAVHostProfileViewController"));
  if (!profile) return;
  profile->setKav_uid(uid);
  profile->set_titleNameString(QString::fromUtf8(isHost ? "主播档案" : "个人档案"));
  if (platform::NavigationController* nav = from->navigationController()) {
    nav->pushViewController(profile, true);
  } else {
    from->presentViewController(new platform::NavigationController(profile), true);
  }
}

void install(AppLinks::Table& links) {
  ProfileScreens::registerAll();
  links.openProfile = &openProfile;
  // The own profile is always presented in a new navigation controller, never pushed.
  links.openOwnProfile = [](AppLinks::Screen* from) {
    if (!from) return;
    if (platform::ViewController* own =
            platform::ScreenFactory::screenFromNib("KAVUserProfileViewController"))
      from->presentViewController(new platform::NavigationController(own), true);
  };
  links.badgeDetailView = [](int badgeId, std::function<void()> onClose) -> QWidget* {
    auto* view = new KAVPersonBadgeView();
    view->resize(KAVPersonBadgeView::kWidth, KAVPersonBadgeView::kHeight);
    // The pop-up reads the catalogue as held in memory, which is loaded from the file first if it
    // is still empty.
    view->initBadgeDataWithBadgeId(UserBadgeDownload::sharedInstance()->getUserBadgeInfo(),
                                   badgeId);
    view->setOnClose(std::move(onClose));
    return view;
  };
  links.checkAndDownloadUserBadge = [] {
    UserBadgeDownload::sharedInstance()->requestUserBadgePlist();
  };
}

}  // namespace ProfileLinks
