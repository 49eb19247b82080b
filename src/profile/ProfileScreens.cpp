/*
 * Registers each profile screen's name with the screen factory and builds the follow, fans and
 * editing screens from those names. Each maker asks the factory for a screen by name and casts it
 * to the class it configures. When the cast fails it configures nothing, so registerAll must have
 * run before any of them is called.
 */
#include "profile/ProfileScreens.h"

#include "platform/ScreenFactory.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "profile/KAVChangePersonInfoViewController.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/KAVNickNameChangeViewController.h"
#include "profile/KAVPersonListViewController.h"
#include "profile/KAVUserProfileViewController.h"

namespace ProfileScreens {

namespace {
using platform::ScreenFactory;
template <typename T>
void nib(const char* name) {
  // The factory keeps this maker and gets a new T from it on each request.
  ScreenFactory::registerNibScreen(name, [] { return new T(); });
}
}  // namespace

void registerAll() {
  nib<KAVHostProfileViewController>("KAVHostProfileViewController");
  nib<KAVUserProfileViewController>("KAVUserProfileViewController");
  nib<KAVCareListViewController>("KAVCareListViewController");
  nib<KAVFansListViewController>("KAVFansListViewController");
  nib<KAVHostOrVisitorProfileViewController>("KAVHostOrVisitorProfileViewController");
  nib<KAVChangePersonInfoViewController>("KAVChangePersonInfoViewController");
  nib<KAVNickNameChangeViewController>("KAVNickNameChangeViewController");
}

platform::ViewController* ownList(int listType, qint64 total) {
  auto* list = qobject_cast<KAVPersonListViewController*>(ScreenFactory::screenFromNib(
      listType == 1 ? "KAVCareListViewController" : "KAVFansListViewController"));
  if (list) list->setTotalNum(total);
  return list;
}

platform::ViewController* userList(qint64 targetId, int listType, qint64 total) {
  // One screen class serves both of another user's lists; setListtype then picks which one it
  // shows.
  auto* list = qobject_cast<KAVPersonListViewController*>(
      ScreenFactory::screenFromNib("KAVHostOrVisitorProfileViewController"));
  if (!list) return nullptr;
  list->setKavTargetId(targetId);
  list->setListtype(listType);
  list->setTotalNum(total);
  return list;
}

platform::ViewController* changePersonInfo(const QVariant& avatarUrl, const QVariant& nickName,
                                           const QVariant& mobileNo,
                                           const std::optional<QString>& sex) {
  auto* screen = qobject_cast<KAVChangePersonInfoViewController*>(
      ScreenFactory::screenFromNib("KAVChangePersonInfoViewController"));
  if (!screen) return nullptr;
  screen->setKavHeadImageViewURLString(avatarUrl);
  screen->setKavNickNameString(nickName);
  // The phone number goes through only when the variant is valid and Value::isNull says it is not
  // null. Otherwise the screen gets std::nullopt, meaning there is no number.
  screen->setMobileNoString(mobileNo.isValid() && !Value::isNull(mobileNo)
                                ? std::optional<QString>(Value::text(mobileNo))
                                : std::nullopt);
  // The sex is set only when it is given, so without one the screen keeps its own starting value.
  if (sex) screen->setKavSexStyleString(sex);
  return screen;
}

}  // namespace ProfileScreens
