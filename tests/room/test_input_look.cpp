// The chat input as the viewer sees it, drawn to PNG under build/test-output/room/: the input bar
// with its emotion picker, the target pop-over, the horn composer, the cost reminder, a horn
// banner half way across and a fly-screen line in flight.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "InputTestSupport.h"
#include "core/model/GlobalData.h"
#include "core/widgets/DialogView.h"
#include "support/ManualClock.h"

namespace {

using coretest::U;

TEST(InputLook, BarsPickerPopoverComposerBannerAndFlyingLine) {
  coretest::ScreenState state;
  widgettest::useBuildResources();
  coretest::signInViewer(roomtest::kViewer);
  roomtest::enterRoomState()->richLevel = 9;
  platform::setAnimationsInstant(false);
  testsupport::ManualClock clock;
  inputtest::FakeRoom host;
  host.root.setAutoFillBackground(true);
  QPalette pal = host.root.palette();
  pal.setColor(QPalette::Window, QColor(0x1f, 0x1b, 0x2e));
  host.root.setPalette(pal);
  auto* video = new QWidget(&host.root);
  video->setGeometry(0, 0, 375, 281);
  video->setAutoFillBackground(true);
  QPalette black = video->palette();
  black.setColor(QPalette::Window, QColor(30, 40, 60));
  video->setPalette(black);
  RoomChatInput input(&host);
  host.root.show();

  // The bar with the picker open under it, a whisper to a chosen user being typed.
  FacePanel* bar = input.facePanel();
  bar->setGeometry(0, 667 - bar->height(), 375, bar->height());
  input.didClickPrivateChatBtn({555, U("阿狸")});
  bar->iTextfieldChat()->setText(U("晚上好`赞"));
  input.setChatSomeControls(111);
  testsupport::processEvents(50);
  testsupport::renderToPng(bar, "room/input_bar_and_emotions.png");

  // The target pop-over over the room.
  input.didClickChatUserList();
  testsupport::processEvents(50);
  ASSERT_TRUE(input.popover());
  testsupport::renderToPng(&host.root, "room/input_target_popover.png");
  input.closePopover();

  // A horn banner half way across, a fly-screen line in flight.
  ExtensionLabel* fly = input.makeFlyScreen(video);
  fly->addMsg(U("小鱼儿说:今晚的歌太好听了！"));
  input.showHorn(video, QRect(0, 281 - 30, 375, 30), U("大喇叭:"),
                 U("全站喇叭：今晚八点`赞不见不散`飞吻"));
  clock.advance(4000 + 3000);
  testsupport::processEvents(50);
  testsupport::renderToPng(&host.root, "room/input_horn_and_fly.png");

  // The horn composer in emotion mode over the horn pane.
  host.pane.setAutoFillBackground(true);
  QPalette paneColours = host.pane.palette();
  paneColours.setColor(QPalette::Window, QColor(0x2a, 0x25, 0x40));
  host.pane.setPalette(paneColours);
  input.ibtnSendLaba();
  input.hornFacelPanel()->hornTextField()->setText(U("全站的朋友们好`欢迎"));
  input.hornFaceBtnClicked();
  testsupport::processEvents(50);
  testsupport::renderToPng(&host.root, "room/input_horn_composer.png");

  // The cost reminder of the horn.
  GlobalData::sharedInstance()->setUserInfoHornMindViewShow(0);
  input.hornSendChatBtnClicked();
  clock.advance(500);
  testsupport::processEvents(50);
  ASSERT_TRUE(input.dialogView());
  testsupport::renderToPng(&host.root, "room/input_horn_reminder.png");
  input.stop();
}

}  // namespace
