/*
 * Registers a default factory for each shell screen with platform::ScreenFactory: nib screens by
 * name, storyboard screens by board and identifier. Every registration is skipped when that key
 * already has a factory. A factory registered earlier, by a subsystem or a test, is therefore
 * kept, and calling registerDefaults again changes nothing.
 */
#include "core/ShellScreens.h"

#include "core/KAVChatRoomViewController.h"
#include "core/KAVFruitViewController.h"
#include "core/KAVNewPayViewController.h"
#include "core/KAVRegisterGuideViewController.h"
#include "core/KAVShareViewController.h"
#include "core/KAVUserProfileViewController.h"
#include "core/KAVWebViewController.h"
#include "core/LeftViewController.h"
#include "core/LiveHallViewController.h"
#include "core/LoginViewController.h"
#include "core/RegisterViewController.h"
#include "platform/ScreenFactory.h"

namespace {

using platform::ScreenFactory;

template <typename T>
void nib(const char* name) {
  // Each call of the factory builds a fresh T with no parent; the check leaves any earlier
  // registration under this name in place.
  if (!ScreenFactory::hasNib(name)) ScreenFactory::registerNibScreen(name, [] { return new T(); });
}

template <typename T>
void storyboard(const char* board, const char* identifier) {
  // Keyed by board and identifier together, as the check passes both.
  if (!ScreenFactory::hasScreen(board, identifier))
    ScreenFactory::registerScreen(board, identifier, [] { return new T(); });
}

}  // namespace

namespace ShellScreens {

void registerDefaults() {
  nib<LeftViewController>("LeftViewController");
  nib<KAVShareViewController>("KAVShareViewController");
  nib<KAVRegisterGuideViewController>("KAVRegisterGuideViewController");
  nib<LoginViewController>("LoginViewController");
  nib<RegisterViewController>("RegisterViewController");
  nib<KAVNewPayViewController>("KAVNewPayViewController");
  nib<KAVUserProfileViewController>("KAVUserProfileViewController");
  nib<KAVWebViewController>("KAVWebViewController");
  storyboard<LiveHallViewController>("LiveHall", "LiveVC");
  storyboard<KAVFruitViewController>("Fruit", "Fruit");
  storyboard<KAVChatRoomViewController>("ChatRoom", "ChatRoom");
}

}  // namespace ShellScreens
