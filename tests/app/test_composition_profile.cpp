// The profiles in the program's own composition: from a live room, the audience row's "资料"
// entry (entry 6 of the user card's actions) opens the host's profile, whose follow reaches the
// room; the badge pop-up and the catalogue check come through the table of links; from the left
// menu's header the own profile, its editing, a new nickname and a new avatar that the left
// menu then shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "CompositionFixture.h"
#include "core/AppLinks.h"
#include "core/api/ServerConfig.h"
#include "platform/NavigationController.h"
#include "platform/ScreenFactory.h"
#include "profile/KAVHostProfileViewController.h"
#include "profile/KAVPersonBadgeView.h"
#include "profile/UserBadgeDownload.h"
#include "room/ChatService.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomExtras.h"
#include "profile/KAVUserProfileViewController.h"
#include "profile/KAVChangePersonInfoViewController.h"
#include "profile/KAVNickNameChangeViewController.h"
#include "profile/ProfileCells.h"
#include "platform/ImageCropView.h"
#include "platform/ImagePicker.h"
#include "platform/ImageView.h"
#include "core/model/GlobalData.h"
#include "core/model/LocalAvatarPath.h"
#include "platform/AppPaths.h"
#include "shell/AppDelegate.h"
#include "shell/Composition.h"
#include "shell/LeftViewController.h"
#include "shell/ViewController.h"
#include "platform/MainWindow.h"
#include "support/ManualClock.h"
#include "support/core/ScreenState.h"
#include "support/core/StandinFixture.h"
#include "support/core/WidgetTestSupport.h"

namespace {

using coretest::U;

class CompositionProfile : public apptest::ClockedSuite {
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
    if (nav) delete nav.data();
    if (ChatService* s = ChatService::existingInstance()) s->close();
    testsupport::processEvents();
    UserBadgeDownload::resetSharedInstance();
    state.reset();
  }

  // The way to the own profile's edit screen: the drawer, its card (once it hands out the upload
  // address), the own profile, its header's edit entry.
  struct EditPath {
    LeftViewController* menu = nullptr;
    platform::NavigationController* nav = nullptr;
    KAVUserProfileViewController* own = nullptr;
    KAVChangePersonInfoViewController* edit = nullptr;
  };
  void openEditScreen(AppDelegate& app, EditPath& path) {
    app.didFinishLaunchingWithOptions({});
    auto* drawer = qobject_cast<ViewController*>(app.window()->rootViewController());
    ASSERT_NE(drawer, nullptr);
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    testsupport::processEvents();
    path.menu = app.leftVC();
    ASSERT_NE(path.menu, nullptr);
    ASSERT_TRUE(pump([] {
      return !GlobalData::sharedInstance()->getUserInfo().value("uploadHeadImageUrl").toString().isEmpty();
    }));
    QWidget* header = path.menu->childAt(QPoint(150, 80));
    while (header && !qobject_cast<QPushButton*>(header)) header = header->parentWidget();
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton);
    testsupport::processEvents();
    path.nav = qobject_cast<platform::NavigationController*>(path.menu->presentedViewController());
    ASSERT_NE(path.nav, nullptr);
    path.own = qobject_cast<KAVUserProfileViewController*>(path.nav->topViewController());
    ASSERT_NE(path.own, nullptr);
    ASSERT_TRUE(pump([&] {
      return path.own->userProfileInfo().nickname.isValid() &&
             path.own->NetRequestState() != KAVHttpViewController::kRequestRunning;
    }));
    auto* headerCell = qobject_cast<KAVUserProfileHeaderTableViewCell*>(path.own->cellAt(0, 0));
    ASSERT_NE(headerCell, nullptr);
    QTest::mouseClick(headerCell->changeUserInfoButton, Qt::LeftButton);
    ASSERT_TRUE(pump([&] {
      return qobject_cast<KAVChangePersonInfoViewController*>(path.nav->topViewController());
    }));
    path.edit = qobject_cast<KAVChangePersonInfoViewController*>(path.nav->topViewController());
  }

  // The avatar row through the picker (the file it hands over), the crop (cropShown runs while
  // it is up) and "完成" to the upload's end.
  void uploadAvatar(KAVChangePersonInfoViewController* edit,
                    const std::function<void()>& cropShown = {}) {
    QTest::mouseClick(edit->cellAt(0), Qt::LeftButton, {}, QPoint(150, 30));
    ASSERT_TRUE(pump([&] { return edit->customAlertView() != nullptr; }));
    auto* chooser = qobject_cast<KAVHeaderImageChangeView*>(edit->customAlertView()->containerView());
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->button(1), Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return edit->cropView() != nullptr; }));
    if (cropShown) cropShown();
    QTest::mouseClick(edit->navRightBtn(), Qt::LeftButton);
    ASSERT_TRUE(pump([&] { return !edit->isUploading(); }));
    testsupport::processEvents();
  }

  // The viewer in host 20001's room 1234, entered as the hall hands a room over.
  KAVChatRoomViewController* enterRoom() {
    coretest::signInViewer();
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    ChatroomInfo::installRoomStateAccess();
    room->clearData();
    room->uid = 10001;
    room->hostId = 20001;
    room->roomId = "1234";
    auto* root = new platform::ViewController;
    nav = new platform::NavigationController(root);
    nav->resize(375, 667);
    nav->show();
    auto* screen = qobject_cast<KAVChatRoomViewController*>(
        platform::ScreenFactory::instantiate("ChatRoom", "ChatRoom"));
    if (!screen) return nullptr;
    nav->pushViewController(screen, false);
    ChatService::sharedInstance()->setChatRoomViewControler(screen);
    return screen;
  }

  std::unique_ptr<coretest::ScreenState> state;
  QPointer<platform::NavigationController> nav;
};

TEST_F(CompositionProfile, AudienceProfileEntryOpensTheHostsProfile) {
  KAVChatRoomViewController* room = enterRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(pump([&] { return room->extras() != nullptr; }));
  KAVAudienceViewController* audience = room->extras()->audience();
  ASSERT_TRUE(pump([&] { return !audience->rows().isEmpty(); }));
  room->didRoomClickTabButtonAction(2);  // the audience tab
  ASSERT_TRUE(pump([&] { return audience->tableViewAudience()->numberOfRows(0) > 0; }));
  int hostRow = -1;
  for (int i = 0; i < audience->rows().size(); ++i)
    if (audience->rows()[i].userId == 20001) hostRow = i;
  ASSERT_GE(hostRow, 0);

  // The host's row's "资料" entry (its context menu's action; the menu itself is the room's).
  audience->didSelectAttachment(hostRow, 6);

  ASSERT_TRUE(pump([&] {
    return qobject_cast<KAVHostProfileViewController*>(nav->topViewController()) != nullptr;
  }));
  auto* profile = qobject_cast<KAVHostProfileViewController*>(nav->topViewController());
  EXPECT_EQ(profile->kav_uid(), 20001);
  EXPECT_EQ(profile->titleNameString(), U("主播档案"));
  ASSERT_TRUE(pump([&] {
    return profile->hostProfileInfo().userNickname.isValid() &&
           profile->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_EQ(profile->hostProfileInfo().userNickname.toString(), U("主播甜甜"));

  // Following from the profile marks the room's host as followed.
  ChatroomInfo::sharedInstance()->isFollow = 0;
  ASSERT_TRUE(profile->careButton() && profile->careButton()->isVisible());
  QTest::mouseClick(profile->careButton(), Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return ChatroomInfo::sharedInstance()->isFollow == 1; }));
  ASSERT_TRUE(pump([&] { return profile->careButton() && !profile->careButton()->isEnabled(); }));
  testsupport::renderToPng(nav, "app/profile_from_room.png");
}

TEST_F(CompositionProfile, BadgePopUpAndCatalogueCheckThroughTheTable) {
  coretest::signInViewer();
  AppLinks::table().checkAndDownloadUserBadge();
  ASSERT_TRUE(pump([] {
    return UserBadgeDownload::sharedInstance()->getUserBadgeInfo().contains("badgeData");
  }));
  bool closed = false;
  QWidget* view = AppLinks::table().badgeDetailView(7, [&] { closed = true; });
  auto* popUp = qobject_cast<KAVPersonBadgeView*>(view);
  ASSERT_NE(popUp, nullptr);
  std::unique_ptr<QWidget> owner(view);
  EXPECT_EQ(popUp->size(), QSize(313, 336));
  EXPECT_EQ(popUp->nameLabel()->text(), U("新人"));
  popUp->show();
  QTest::mouseClick(popUp->knowButton(), Qt::LeftButton);
  EXPECT_TRUE(closed);
  pump([] { return false; }, 300);  // the picture arrives
  testsupport::renderToPng(popUp, "app/badge_pop_up.png");
}

TEST_F(CompositionProfile, LeftMenuHeaderOpensTheOwnProfile) {
  coretest::signInViewer();
  // The record keeps no password: the hall's automatic login would change the card under us.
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
  // The header: the user card's tap area over the avatar and name.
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
    return own->userProfileInfo().nickname.isValid() &&
           own->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_EQ(own->userProfileInfo().nickname.toString(), U("小鱼儿"));
  testsupport::renderToPng(app.window(), "app/own_profile_from_menu.png");
  own->leftButtonItemClicked();
  EXPECT_TRUE(pump([&] { return menu->presentedViewController() == nullptr; }));
}

// The picture the desktop dialog would hand over, read from a file.
class FilePicker : public platform::ImagePicker {
 public:
  explicit FilePicker(QString file) : file_(std::move(file)) { setCurrent(this); }
  ~FilePicker() override { setCurrent(nullptr); }
  bool isSourceTypeAvailable(Source s) const override { return s == Source::PhotoLibrary; }
  void pickImage(QWidget*, Source, Completion done) override { done(QImage(file_)); }
  void setFile(QString file) { file_ = std::move(file); }

 private:
  QString file_;
};

// A one-colour picture saved where a picker can hand it over.
QString savedPicture(const char* name, const QColor& colour) {
  QImage picture(240, 240, QImage::Format_RGB32);
  picture.fill(colour);
  const QString file = testsupport::outputPath(QStringLiteral("app/%1.png").arg(name));
  QDir().mkpath(QFileInfo(file).absolutePath());
  return picture.save(file) ? file : QString();
}

// The colour at a picture's middle, as "#rrggbb" (empty for no picture).
QString centre(const QImage& image) {
  return image.isNull() ? QString()
                        : QColor(image.pixel(image.width() / 2, image.height() / 2)).name();
}

TEST_F(CompositionProfile, OwnProfileEditsNicknameAndAvatarThatTheLeftMenuShows) {
  coretest::signInViewer();
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  QImage picture(240, 240, QImage::Format_RGB32);
  picture.fill(QColor(20, 160, 60));
  const QString pictureFile = testsupport::outputPath("app/picked_avatar.png");
  QDir().mkpath(QFileInfo(pictureFile).absolutePath());
  ASSERT_TRUE(picture.save(pictureFile));
  FilePicker picker(pictureFile);

  AppDelegate app;
  EditPath path;
  ASSERT_NO_FATAL_FAILURE(openEditScreen(app, path));
  auto [menu, nav, own, edit] = path;
  EXPECT_EQ(edit->relationCell(1)->rightLabel->text(), U("小鱼儿"));
  EXPECT_EQ(edit->relationCell(3)->rightLabel->text(), "138****0001");
  testsupport::renderToPng(app.window(), "app/profile_edit_from_menu.png");

  // The nickname row, typing, "完成".
  QTest::mouseClick(edit->cellAt(1), Qt::LeftButton, {}, QPoint(150, 30));
  ASSERT_TRUE(pump([&] { return qobject_cast<KAVNickNameChangeViewController*>(nav->topViewController()); }));
  auto* nick = qobject_cast<KAVNickNameChangeViewController*>(nav->topViewController());
  nick->nickNameTextField()->selectAll();
  for (const QChar ch : U("大鱼儿"))  // typed as an input method hands the characters over
    QTest::sendKeyEvent(QTest::Click, nick->nickNameTextField(), Qt::Key_unknown, QString(ch),
                        Qt::NoModifier);
  testsupport::renderToPng(app.window(), "app/nickname_from_menu.png");
  QTest::mouseClick(nick->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(pump([&] { return nav->topViewController() == edit; }));
  EXPECT_EQ(edit->relationCell(1)->rightLabel->text(), U("大鱼儿"));
  EXPECT_EQ(coretest::Standin::dataOf(standin->requests(1008).last()).value("info"), U("大鱼儿"));

  // The avatar row: the album, the crop, "完成", the upload.
  ASSERT_NO_FATAL_FAILURE(uploadAvatar(edit, [&] {
    testsupport::renderToPng(app.window(), "app/avatar_crop_from_menu.png");
  }));
  EXPECT_TRUE(state->messages.toastTexts().contains(U("头像上传成功")));

  // Back on the own profile: the service's new name and picture.
  edit->leftButtonItemClicked();
  ASSERT_TRUE(pump([&] { return nav->topViewController() == own; }));
  ASSERT_TRUE(pump([&] {
    return own->userProfileInfo().nickname.toString() == U("大鱼儿") &&
           own->NetRequestState() != KAVHttpViewController::kRequestRunning;
  }));
  EXPECT_TRUE(own->userProfileInfo().avatarUrlString.toString().contains("/static/uploaded-avatar/10001-"));
  testsupport::renderToPng(app.window(), "app/own_profile_after_edit.png");
  own->leftButtonItemClicked();
  EXPECT_TRUE(pump([&] { return menu->presentedViewController() == nullptr; }));
  // The menu, on screen again, shows the record's new nickname and the uploaded picture.
  EXPECT_EQ(menu->userNickName()->text(), U("大鱼儿"));
  const QImage shown = menu->userHead()->image();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(20, 160, 60));
  testsupport::renderToPng(app.window(), "app/left_menu_after_edit.png");
}

// An accepted avatar, then one the service refuses: the kept file, the drawer and the record stay
// with the accepted picture, and the attempt leaves no file behind.
TEST_F(CompositionProfile, RefusedAvatarLeavesTheAcceptedOneShown) {
  coretest::signInViewer();
  const QVariantMap stored = GlobalData::sharedInstance()->getUserInfo();
  GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
      stored, stored.value("email"), QVariant(), stored.value("zoneId"));
  const QColor green(20, 160, 60), magenta(200, 0, 200);
  const QString accepted = savedPicture("accepted_avatar", green);
  const QString refused = savedPicture("refused_avatar", magenta);
  ASSERT_FALSE(accepted.isEmpty());
  ASSERT_FALSE(refused.isEmpty());
  FilePicker picker(accepted);

  AppDelegate app;
  EditPath path;
  ASSERT_NO_FATAL_FAILURE(openEditScreen(app, path));
  auto [menu, nav, own, edit] = path;

  ASSERT_NO_FATAL_FAILURE(uploadAvatar(edit));
  EXPECT_TRUE(state->messages.toastTexts().contains(U("头像上传成功")));
  const QVariant keptName = GlobalData::sharedInstance()->getUserInfo().value("localAvatarUrl");
  const QString keptFile = LocalAvatarPath::toFile(keptName);
  QFile kept(keptFile);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << keptFile.toStdString();
  const QByteArray keptBytes = kept.readAll();
  kept.close();
  EXPECT_EQ(centre(QImage::fromData(keptBytes)), green.name());
  const QDir documents(platform::documentsDir());
  const QStringList filesAfterSuccess = documents.entryList(QDir::Files | QDir::Hidden);

  state->messages.clear();
  picker.setFile(refused);
  standin->fault({{"acid", "avatar"}, {"code", 500}, {"times", 1}});
  ASSERT_NO_FATAL_FAILURE(uploadAvatar(edit));
  EXPECT_TRUE(state->messages.toastTexts().contains(U("头像上传失败")))
      << state->messages.toastTexts().join(",").toStdString();
  EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("localAvatarUrl"), keptName);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray keptNow = kept.readAll();
  kept.close();
  EXPECT_TRUE(keptNow == keptBytes) << "the kept file now shows "
                                    << centre(QImage::fromData(keptNow)).toStdString();
  EXPECT_EQ(documents.entryList(QDir::Files | QDir::Hidden), filesAfterSuccess);

  // Back to the drawer: it draws the kept picture again on appearing.
  edit->leftButtonItemClicked();
  ASSERT_TRUE(pump([&] { return nav->topViewController() == own; }));
  own->leftButtonItemClicked();
  ASSERT_TRUE(pump([&] { return menu->presentedViewController() == nullptr; }));
  testsupport::processEvents();
  EXPECT_EQ(centre(menu->userHead()->image()), green.name());
  testsupport::renderToPng(app.window(), "app/left_menu_after_refused_avatar.png");
}

}  // namespace
