#include "profile/ProfileScreens.h"

#include "core/screens/PlaceholderScreen.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/KAVUserProfileViewController.h"

namespace ProfileScreens {

namespace {
using platform::ScreenFactory;
template <typename T>
void nib(const char* name) {
  ScreenFactory::registerNibScreen(name, [] { return new T(); });
}
}  // namespace

void registerAll() {
  nib<KAVHostProfileViewController>("KAVHostProfileViewController");
  nib<KAVUserProfileViewController>("KAVUserProfileViewController");
  nib<KAVCareListViewController>("KAVCareListViewController");
  nib<KAVFansListViewController>("KAVFansListViewController");
  nib<KAVHostOrVisitorProfileViewController>("KAVHostOrVisitorProfileViewController");
  // Profile editing comes later: a placeholder under its name until then.
  if (!ScreenFactory::hasNib("KAVChangePersonInfoViewController"))
    ScreenFactory::registerNibScreen("KAVChangePersonInfoViewController", [] {
      return new PlaceholderScreenOf<KAVHttpViewController>("KAVChangePersonInfoViewController",
                                                            QString::fromUtf8("编辑资料"));
    });
}

platform::ViewController* ownList(int listType, qint64 total) {
  auto* list = qobject_cast<KAVPersonListViewController*>(ScreenFactory::screenFromNib(
      listType == 1 ? "KAVCareListViewController" : "KAVFansListViewController"));
  if (list) list->setTotalNum(total);
  return list;
}

platform::ViewController* userList(qint64 targetId, int listType, qint64 total) {
  auto* list = qobject_cast<KAVPersonListViewController*>(
      ScreenFactory::screenFromNib("KAVHostOrVisitorProfileViewController"));
  if (!list) return nullptr;
  list->setKavTargetId(targetId);
  list->setListtype(listType);
  list->setTotalNum(total);
  return list;
}

platform::ViewController* changePersonInfo(const QVariant&, const QVariant&, const QVariant&,
                                           const std::optional<QString>&) {
  return ScreenFactory::screenFromNib("KAVChangePersonInfoViewController");
}

}  // namespace ProfileScreens
