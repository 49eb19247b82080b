// The widgets that tell the user something: the shared toast, the loading overlay, the login
// alert, the dialog view, the picture toast, the spinning loading picture and the action sheet.
// Timings run on the manual clock; each look is rendered to a PNG under test-output/widgets.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "../platform/HeldHttpServer.h"
#include "support/core/WidgetTestSupport.h"
#include "core/widgets/AlertView.h"
#include "core/widgets/CommonWidgetMessages.h"
#include "core/widgets/CustomAlertView.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/LoadingHud.h"
#include "platform/Value.h"
#include "core/widgets/MyLoadingView.h"
#include "core/widgets/RFToast.h"
#include "core/widgets/ViewToast.h"
#include "core/widgets/XQCustomActionSheet.h"
#include "platform/ImageView.h"

namespace {

using widgettest::WindowFixture;

QString U(const char* s) { return QString::fromUtf8(s); }

// A plain screen-sized view inside the key window.
QWidget* hostIn(QWidget* window, QSize size = QSize(375, 667)) {
  auto* host = new QWidget(window);
  host->setGeometry(QRect(QPoint(0, 0), size));
  host->setAutoFillBackground(true);
  QPalette pal = host->palette();
  pal.setColor(QPalette::Window, QColor(236, 240, 245));
  host->setPalette(pal);
  auto* text = new QLabel(U("直播大厅的内容"), host);
  text->setGeometry(20, 80, 300, 30);
  host->show();
  return host;
}

// A tap where a finger would land: on the topmost widget under the point.
void tapAt(QWidget* window, QPoint point) {
  QWidget* target = window->childAt(point);
  if (!target) target = window;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

QSize measuredToastText(const QString& text) {
  QFont f;
  f.setPixelSize(12);
  const QRect r =
      QFontMetrics(f).boundingRect(QRect(0, 0, 170, 100), Qt::TextWordWrap | Qt::AlignLeft, text);
  return QSize(qMin(r.width(), 170), qMin(r.height(), 100));
}

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The toast is one per process: let any earlier one finish first.
    RFToast* toast = RFToast::sharedInstance();
    if (!toast->isStopped()) delete toast;
    UserMessages::setCurrent(&CommonWidgetMessages::instance());
  }
  void TearDown() override { UserMessages::setCurrent(nullptr); }
  WindowFixture fx;
};

// ---- RFToast -----------------------------------------------------------------------------------

TEST_F(Widgets, ToastFadesInHoldsAndFadesOutOnTheClock) {
  QWidget* host = hostIn(fx.window.get());
  RFToast* toast = RFToast::sharedInstance();
  const QString word = U("已关注");
  toast->showToastInView(word, host);

  const QSize text = measuredToastText(word);
  EXPECT_EQ(toast->parentWidget(), host);
  EXPECT_EQ(toast->size(), text + QSize(20, 20));
  EXPECT_EQ(toast->label()->geometry(), QRect(QPoint(10, 10), text));
  EXPECT_NEAR(toast->geometry().center().x() + 0.5, host->width() / 2.0, 1.0);
  EXPECT_EQ(toast->geometry().bottom() + 1, host->height() - 75);
  EXPECT_FALSE(toast->isStopped());
  EXPECT_DOUBLE_EQ(toast->alpha(), 0.0);

  fx.clock.advance(150);
  EXPECT_GT(toast->alpha(), 0.3);
  EXPECT_LT(toast->alpha(), 0.8);
  fx.clock.advance(150);  // 0.3 s: fully in
  EXPECT_DOUBLE_EQ(toast->alpha(), 0.8);
  testsupport::renderToPng(host, "widgets/toast.png");

  fx.clock.advance(200);  // 0.5 s: a second call is dropped, not queued
  toast->showToastInView(U("第二条"), host);
  EXPECT_EQ(toast->text(), word);
  fx.clock.advance(800);  // 1.3 s: the hold ends
  EXPECT_DOUBLE_EQ(toast->alpha(), 0.8);
  fx.clock.advance(150);
  EXPECT_GT(toast->alpha(), 0.0);
  EXPECT_LT(toast->alpha(), 0.8);
  EXPECT_FALSE(toast->isStopped());
  fx.clock.advance(150);  // 1.6 s: gone
  EXPECT_TRUE(toast->isStopped());
  EXPECT_EQ(toast->parentWidget(), nullptr);
  EXPECT_FALSE(toast->isVisible());

  toast->showToastInView(U("第二条"), host);  // after both fades a call shows again
  EXPECT_EQ(toast->text(), U("第二条"));
  EXPECT_EQ(toast->parentWidget(), host);
  fx.clock.advance(2000);
  EXPECT_TRUE(toast->isStopped());
  EXPECT_EQ(fx.clock.pendingCount(), 0);
}

TEST_F(Widgets, ToastOfALongTextIsCutToTwoLinesInABoundedBox) {
  QWidget* host = hostIn(fx.window.get());
  RFToast* toast = RFToast::sharedInstance();
  const QString text =
      U("您的金豆余额不足，请先充值再送礼物。充值后可以继续为喜欢的主播送出礼物，"
        "还可以开通守护和贵宾，享受更多特权与专属标识，快去看看吧！");
  toast->showToastInView(text, host);
  fx.clock.advance(300);
  EXPECT_LE(toast->width(), 190);
  EXPECT_LE(toast->height(), 120);
  EXPECT_GE(toast->width(), 190 - 12);  // a full line of 12-point characters
  EXPECT_EQ(toast->shownLines().size(), 2);
  EXPECT_TRUE(text.startsWith(toast->shownLines().join("")));
  testsupport::renderToPng(host, "widgets/toast_long.png");
  fx.clock.advance(2000);
}

TEST_F(Widgets, ToastInTheKeyWindowSitsHigherAndThereIsOneInstance) {
  RFToast* toast = RFToast::sharedInstance();
  EXPECT_EQ(RFToast::sharedInstance(), toast);
  EXPECT_EQ(RFToast::alloc(), nullptr);
  EXPECT_EQ(toast->copy(), toast);

  toast->showToast(U("网络不稳定"));
  EXPECT_EQ(toast->parentWidget(), fx.window.get());
  EXPECT_EQ(toast->geometry().bottom() + 1, fx.window->height() - 65);

  // A host that goes while the toast shows takes the toast with it; the next use makes a new one.
  QWidget* host = hostIn(fx.window.get());
  fx.clock.advance(2000);
  RFToast::sharedInstance()->showToastInView(U("再见"), host);
  delete host;
  RFToast* again = RFToast::sharedInstance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isStopped());
  again->showToast(U("又来了"));
  EXPECT_FALSE(again->isStopped());
  fx.clock.advance(2000);
  EXPECT_TRUE(again->isStopped());
}

// ---- LoadingHud --------------------------------------------------------------------------------

TEST_F(Widgets, LoadingOverlayShowsHidesTheLastAndDrivesTheIndicator) {
  RecordingUserMessages recorder;
  UserMessages::setCurrent(&recorder);
  QWidget* host = hostIn(fx.window.get());

  LoadingHud* first = LoadingHud::showHUDAddedToAnimated(host, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parentWidget(), host);
  EXPECT_EQ(first->geometry(), host->rect());
  EXPECT_EQ(first->labelText(), U("正在加载..."));
  EXPECT_TRUE(recorder.networkIndicatorOn());
  fx.clock.advance(LoadingHud::kSpinStepMs * 3);
  EXPECT_EQ(first->spinnerPhase(), 3);
  testsupport::renderToPng(host, "widgets/loading_overlay.png");

  LoadingHud* second = LoadingHud::showHUDAddedToAnimated(host, true);
  fx.clock.advance(150);
  EXPECT_GT(second->opacity(), 0.0);
  EXPECT_LT(second->opacity(), 1.0);
  fx.clock.advance(150);
  EXPECT_DOUBLE_EQ(second->opacity(), 1.0);
  QPointer<LoadingHud> firstGuard(first), secondGuard(second);

  // The later one goes (after its fade); the other stays.
  EXPECT_TRUE(LoadingHud::hideHUDForViewAnimated(host, true));
  EXPECT_FALSE(recorder.networkIndicatorOn());
  EXPECT_EQ(LoadingHud::HUDForView(host), first);
  fx.clock.advance(300);
  testsupport::processEvents();
  EXPECT_TRUE(secondGuard.isNull());
  EXPECT_FALSE(firstGuard.isNull());
  EXPECT_TRUE(first->isVisible());

  EXPECT_TRUE(LoadingHud::hideHUDForViewAnimated(host, false));
  testsupport::processEvents();
  EXPECT_TRUE(firstGuard.isNull());

  // None left: NO, and the indicator is left as it is.
  recorder.setNetworkActivityIndicatorVisible(true);
  EXPECT_FALSE(LoadingHud::hideHUDForViewAnimated(host, true));
  EXPECT_TRUE(recorder.networkIndicatorOn());
  EXPECT_EQ(fx.clock.pendingCount(), 0);  // no spinner keeps turning
}

TEST_F(Widgets, LoadingMessageDimsTheKeyWindowAndRemovesItselfWhenHidden) {
  QPointer<LoadingHud> hud = LoadingHud::showMessagToView(U("正在提交..."), nullptr);
  ASSERT_FALSE(hud.isNull());
  EXPECT_EQ(hud->parentWidget(), fx.window.get());
  EXPECT_EQ(hud->labelText(), U("正在提交..."));
  EXPECT_TRUE(hud->dimBackground());
  EXPECT_TRUE(hud->removeFromSuperViewOnHide());
  EXPECT_TRUE(CommonWidgetMessages::instance().networkIndicatorOn());
  fx.clock.advance(300);
  testsupport::renderToPng(fx.window.get(), "widgets/loading_message.png");
  hud->hideAnimated(true);
  fx.clock.advance(300);
  testsupport::processEvents();
  EXPECT_TRUE(hud.isNull());
}

// ---- CustomAlertView and AlertView -------------------------------------------------------------

class AlertReceiver : public QObject, public CustomAlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(int tag, int index) override { presses.append({tag, index}); }
  QList<QPair<int, int>> presses;
};

TEST_F(Widgets, LoginAlertOnlyForUsersWithoutAUidOfOneOrMore) {
  struct Case {
    const char* uidJson;  // the reply's uid ("" for none)
    bool alert;
  } cases[] = {{"", true},        {"0", true},  {"-3", true},     {"\"0\"", true},
               {"\"abc\"", true}, {"1", false}, {"10001", false}, {"\"25\"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uidJson);
    coretest::freshDataDir();
    if (*c.uidJson) {
      const QByteArray reply =
          QByteArray("{\"code\":200,\"uid\":") + c.uidJson + ",\"sessionId\":\"S\"}";
      GlobalData::sharedInstance()->setUserInfoWithDictMailPasswordZone(
          Value::fromJson(reply).toMap(), U("a"), U("b"), 1);
    }
    RecordingUserMessages recorder;
    UserMessages::setCurrent(&recorder);
    AlertReceiver receiver;
    CustomAlertView alert;
    alert.setAlertDelegate(&receiver);
    EXPECT_EQ(alert.showLoginAlertViewWithTag(7), c.alert);
    ASSERT_EQ(recorder.alertTitles().size(), c.alert ? 1 : 0);
    if (!c.alert) continue;
    const auto shown = recorder.eventsOf(RecordingUserMessages::Kind::Alert).first();
    EXPECT_EQ(shown.title, U("提示"));
    EXPECT_EQ(shown.text, U("此功能需要您登录后才能使用"));
    EXPECT_EQ(shown.buttons, QStringList({U("稍后登录"), U("现在登录")}));
    recorder.tapAlertButton(0, 1);
    EXPECT_EQ(receiver.presses, (QList<QPair<int, int>>{{7, 1}}));
  }
}

TEST_F(Widgets, LoginAlertDelegateIsNotOwnedAndMayGo) {
  RecordingUserMessages recorder;
  UserMessages::setCurrent(&recorder);
  CustomAlertView alert;
  auto* receiver = new AlertReceiver;
  alert.setAlertDelegate(receiver);
  EXPECT_TRUE(alert.showLoginAlertViewWithTag(3));
  delete receiver;
  EXPECT_EQ(alert.alertDelegate(), nullptr);
  recorder.tapAlertButton(0, 0);  // nobody to tell, nothing fails
}

TEST_F(Widgets, LoginAlertOnScreenReportsTheTappedButton) {
  AlertReceiver receiver;
  CustomAlertView alert;
  alert.setAlertDelegate(&receiver);
  ASSERT_TRUE(alert.showLoginAlertViewWithTag(12));
  const QList<AlertView*> shown = AlertView::alertsIn(fx.window.get());
  ASSERT_EQ(shown.size(), 1);
  AlertView* view = shown.first();
  EXPECT_EQ(view->title(), U("提示"));
  EXPECT_EQ(view->button(0)->text(), U("稍后登录"));
  EXPECT_EQ(view->button(1)->text(), U("现在登录"));
  EXPECT_NEAR(view->boxRect().center().x(), fx.window->rect().center().x(), 1);
  testsupport::renderToPng(fx.window.get(), "widgets/login_alert.png");
  QTest::mouseClick(view->button(1), Qt::LeftButton);
  EXPECT_EQ(receiver.presses, (QList<QPair<int, int>>{{12, 1}}));
  testsupport::processEvents();
  EXPECT_TRUE(AlertView::alertsIn(fx.window.get()).isEmpty());
}

// ---- DialogView --------------------------------------------------------------------------------

TEST_F(Widgets, FamilyShowWithoutContentPresentsABlankDialogThatGrowsIn) {
  hostIn(fx.window.get());
  auto* dialog = new DialogView;
  dialog->familyShow();
  ASSERT_NE(dialog->dialogView(), nullptr);
  EXPECT_EQ(dialog->parentWidget(), fx.window.get());
  EXPECT_EQ(dialog->geometry(), QRect(0, 0, 375, 667));
  EXPECT_EQ(dialog->dialogView(), dialog->containerView());
  EXPECT_EQ(dialog->dialogView()->geometry(), QRect((375 - 300) / 2, (667 - 150) / 2, 300, 150));
  EXPECT_DOUBLE_EQ(dialog->backdropAlpha(), 0.0);
  EXPECT_DOUBLE_EQ(dialog->dialogOpacity(), 0.5);
  EXPECT_DOUBLE_EQ(dialog->dialogScale(), 1.3);
  fx.clock.advance(100);
  EXPECT_GT(dialog->dialogScale(), 1.0);
  EXPECT_LT(dialog->dialogScale(), 1.3);
  fx.clock.advance(100);
  EXPECT_DOUBLE_EQ(dialog->backdropAlpha(), 0.4);
  EXPECT_DOUBLE_EQ(dialog->dialogOpacity(), 1.0);
  EXPECT_DOUBLE_EQ(dialog->dialogScale(), 1.0);
  EXPECT_TRUE(dialog->dialogView()->isVisible());
  EXPECT_FALSE(dialog->button(0));
}

TEST_F(Widgets, CustomDialogHasAButtonRowUnderTheContentAndCloses) {
  hostIn(fx.window.get());
  QPointer<DialogView> dialog = new DialogView;
  auto* content = new QWidget;
  content->resize(280, 180);
  content->setStyleSheet("background: white; border-radius: 0px;");
  auto* text = new QLabel(U("确定要退出家族吗？退出后需要重新申请加入。"), content);
  text->setWordWrap(true);
  text->setGeometry(20, 40, 240, 100);
  dialog->setContainerView(content);
  dialog->setButtonTitles({U("取消"), U("确定")});
  QList<int> taps;
  dialog->setOnButtonTouchUpInside([&taps](DialogView* d, int index) {
    taps.append(index);
    d->close();
  });
  dialog->showCustomDialog();
  EXPECT_EQ(dialog->dialogSize(), QSize(280, 180 + 51));
  EXPECT_EQ(dialog->dialogView()->geometry(), QRect((375 - 280) / 2, (667 - 231) / 2, 280, 231));
  EXPECT_EQ(content->parentWidget(), dialog->dialogView());
  fx.clock.advance(100);
  testsupport::renderToPng(fx.window.get(), "widgets/dialog_growing.png");
  fx.clock.advance(100);
  testsupport::renderToPng(fx.window.get(), "widgets/dialog.png");
  ASSERT_TRUE(dialog->button(1));
  EXPECT_EQ(dialog->button(1)->geometry().top(), 181);
  EXPECT_EQ(dialog->button(1)->height(), 50);
  QTest::mouseClick(dialog->button(1), Qt::LeftButton);
  EXPECT_EQ(taps, QList<int>{1});
  fx.clock.advance(200);
  testsupport::processEvents();
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(Widgets, DialogPresentsInItsParentViewWhenOneIsSet) {
  QWidget* host = hostIn(fx.window.get());
  platform::setAnimationsInstant(true);
  auto* dialog = new DialogView(host);
  dialog->showCustomDialog();
  EXPECT_EQ(dialog->parentWidget(), host);
  EXPECT_DOUBLE_EQ(dialog->backdropAlpha(), 0.4);
  EXPECT_EQ(dialog->dialogView()->size(), QSize(300, 150));
  // Without titles there is no button row and a tap has nothing to hit.
  EXPECT_FALSE(dialog->button(0));
  platform::setAnimationsInstant(false);
}

// ---- the picture toast -------------------------------------------------------------------------

TEST_F(Widgets, PictureToastShowsThePictureBesideTheMessage) {
  QWidget* host = hostIn(fx.window.get());
  EXPECT_EQ(ViewToast::viewForMessageTitleImageUrl(host, QString(), QString(), QString()), nullptr);

  // The picture's address comes from the service: served over http.
  HeldHttpServer server;
  QFile icon(widgettest::resourceFolder() + "/AppIconLumora.png");
  ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
  ViewToast::makeToastDurationPositionImageUrl(host, U("恭喜获得 幸运礼物 ×10"), 2.0,
                                               ViewToast::kPositionCenter,
                                               server.url("icon.png").toString());
  ASSERT_TRUE(testsupport::runUntil([&] { return server.held().size() == 1; }, 10000));
  ASSERT_TRUE(server.release("icon.png", icon.readAll()));
  QWidget* box = nullptr;
  for (QObject* child : host->children())
    if (child->findChild<platform::ImageView*>("toastImage")) box = qobject_cast<QWidget*>(child);
  ASSERT_NE(box, nullptr);
  auto* image = box->findChild<platform::ImageView*>("toastImage");
  auto* message = box->findChild<QLabel*>("toastMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(image->geometry(), QRect(10, 10, 64, 64));
  EXPECT_TRUE(testsupport::runUntil([&] { return !image->image().isNull(); }, 10000));
  EXPECT_EQ(message->x(), 84);
  EXPECT_EQ(box->width(), 84 + message->width() + 10);
  EXPECT_EQ(box->height(), 84);
  EXPECT_NEAR(box->geometry().center().y(), host->rect().center().y(), 1);
  fx.clock.advance(200);
  testsupport::renderToPng(host, "widgets/picture_toast.png");
  QPointer<QWidget> guard(box);
  fx.clock.advance(2000 + 200);
  testsupport::processEvents();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(Widgets, PictureToastWithAMissingPictureLeavesTheImageViewEmpty) {
  QWidget* host = hostIn(fx.window.get());
  QWidget* box = ViewToast::viewForMessageTitleImageUrl(
      host, U("消息"), U("标题"),
      QUrl::fromLocalFile(testsupport::tempDir() + "/none.png").toString());
  ASSERT_NE(box, nullptr);
  auto* image = box->findChild<platform::ImageView*>("toastImage");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->image().isNull());
  auto* title = box->findChild<QLabel*>("toastTitle");
  auto* message = box->findChild<QLabel*>("toastMessage");
  ASSERT_TRUE(title && message);
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(message->y(), title->y() + title->height() + 10);
  // Texts are bounded by 80% of the host less the picture.
  QWidget* wide = ViewToast::viewForMessageTitleImageUrl(host, QString(2000, QChar(0x5B57)),
                                                         QString(), QString("x"));
  auto* wideMessage = wide->findChild<QLabel*>("toastMessage");
  EXPECT_LE(wideMessage->width(), int(375 * 0.8) - 64);
  EXPECT_LE(wideMessage->height(), int(667 * 0.8));
  delete box;
  delete wide;
}

// ---- MyLoadingView -----------------------------------------------------------------------------

TEST_F(Widgets, LoadingPictureSpinsOnceASecondAndStopsStill) {
  QWidget* host = hostIn(fx.window.get());
  auto* spinner = new MyLoadingView(QRect(150, 300, 80, 80));
  EXPECT_FALSE(spinner->isVisible());
  spinner->setParent(host);  // a new superview: 60 by 60 about the same centre
  EXPECT_EQ(spinner->geometry(), QRect(160, 310, 60, 60));
  spinner->startAnimating();
  spinner->startAnimating();
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_EQ(spinner->animationKeys(), QStringList{"rotate"});
  fx.clock.advance(250);
  EXPECT_NEAR(spinner->rotation(), M_PI / 2, 0.11);
  fx.clock.advance(125);
  testsupport::renderToPng(spinner, "widgets/loading_picture.png");
  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isVisible());
  EXPECT_TRUE(spinner->animationKeys().isEmpty());
  EXPECT_DOUBLE_EQ(spinner->rotation(), 0.0);
  EXPECT_EQ(fx.clock.pendingCount(), 0);
}

// ---- XQCustomActionSheet -----------------------------------------------------------------------

TEST(ActionSheet, PanelAtTheBottomTapsOutsideDismiss) {
  WindowFixture fx(QSize(320, 568));
  auto* content = new QWidget;
  content->setGeometry(10, 20, 300, 60);
  auto* button = new QPushButton(U("分享到微信"), content);
  button->setGeometry(0, 0, 300, 44);
  QPointer<XQCustomActionSheet> sheet = new XQCustomActionSheet(content, 200);
  sheet->showInView(nullptr);
  EXPECT_EQ(sheet->parentWidget(), fx.window.get());
  EXPECT_EQ(sheet->geometry(), QRect(0, 0, 320, 568));
  EXPECT_EQ(sheet->backGroundView()->geometry(), QRect(0, 368, 320, 200));
  EXPECT_EQ(content->parentWidget(), sheet->backGroundView());
  EXPECT_EQ(content->geometry(), QRect(10, 20, 300, 60));
  testsupport::renderToPng(fx.window.get(), "widgets/action_sheet.png");

  tapAt(fx.window.get(), QPoint(160, 400));  // on the panel
  fx.clock.advance(300);
  ASSERT_FALSE(sheet.isNull());
  EXPECT_DOUBLE_EQ(sheet->alpha(), 1.0);

  tapAt(fx.window.get(), QPoint(160, 300));  // above it
  fx.clock.advance(125);
  EXPECT_GT(sheet->backGroundView()->y(), 368);
  EXPECT_LT(sheet->alpha(), 1.0);
  fx.clock.advance(125);
  testsupport::processEvents();
  EXPECT_TRUE(sheet.isNull());
}

// A dialog and a sheet shown in the window cover it at any size it is given afterwards: the
// dialog centred, the sheet's panel along the bottom.
TEST_F(Widgets, DialogsAndSheetsFollowTheWindowsSize) {
  platform::setAnimationsInstant(true);
  QPointer<DialogView> dialog = new DialogView;
  dialog->showCustomDialog();
  auto* content = new QWidget;
  content->setGeometry(10, 20, 300, 60);
  QPointer<XQCustomActionSheet> sheet = new XQCustomActionSheet(content, 200);
  sheet->showInView(nullptr);
  for (const QSize size : {QSize(800, 1000), QSize(1536, 864), QSize(375, 667)}) {
    SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    fx.window->resize(size);
    testsupport::processEvents();
    ASSERT_EQ(fx.window->size(), size);
    const QRect whole(QPoint(0, 0), size);
    ASSERT_TRUE(dialog && sheet);
    EXPECT_EQ(dialog->geometry(), whole);
    EXPECT_EQ(dialog->dialogView()->geometry(),
              QRect((size.width() - 300) / 2, (size.height() - 150) / 2, 300, 150));
    EXPECT_EQ(sheet->geometry(), whole);
    EXPECT_EQ(sheet->backGroundView()->geometry(),
              QRect(0, size.height() - 200, size.width(), 200));
  }
  platform::setAnimationsInstant(false);
}

// ---- Esc ---------------------------------------------------------------------------------------

// Esc leaves the overlay in front: an alert as its first (cancel) button, a dialog and a sheet
// as a tap outside would; the newest first.
TEST_F(Widgets, EscapeLeavesAlertsDialogsAndSheetsNewestFirst) {
  hostIn(fx.window.get());
  QList<int> taps;
  UserMessages::current().showAlert(U("温馨提示"), U("确定要退出吗？"), {U("取消"), U("确定")},
                                    [&taps](int i) { taps.append(i); });
  QPointer<DialogView> dialog = new DialogView;
  dialog->setButtonTitles({U("好")});
  dialog->show();
  fx.clock.advance(200);
  auto* content = new QWidget;
  content->resize(300, 60);
  QPointer<XQCustomActionSheet> sheet = new XQCustomActionSheet(content, 120);
  sheet->showInView(nullptr);

  ASSERT_TRUE(fx.window->escape());
  fx.clock.advance(300);
  testsupport::processEvents();
  EXPECT_TRUE(sheet.isNull());
  EXPECT_FALSE(dialog.isNull());
  ASSERT_TRUE(fx.window->escape());
  fx.clock.advance(200);
  testsupport::processEvents();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(taps.isEmpty());
  ASSERT_TRUE(fx.window->escape());
  testsupport::processEvents();
  EXPECT_EQ(taps, QList<int>{0});
  EXPECT_TRUE(AlertView::alertsIn(fx.window.get()).isEmpty());
  EXPECT_FALSE(fx.window->escape());
}

// While an alert, a dialog or a sheet shows it has the keyboard. The feedback screen's case: a
// focused send button that shows an alert on each press; Space again closes the alert through
// its own button rather than pressing the send button behind it (one more alert per press).
TEST_F(Widgets, AlertsDialogsAndSheetsTakeTheKeyboard) {
  QWidget* host = hostIn(fx.window.get());
  fx.window->activateWindow();
  auto* send = new QPushButton(U("发送"), host);
  send->setFocusPolicy(Qt::StrongFocus);
  send->show();
  send->setFocus();
  QList<int> taps;
  QObject::connect(send, &QPushButton::clicked, [&taps] {
    UserMessages::current().showAlert(QString(), U("请输入您的宝贵意见！"), {U("确定")},
                                      [&taps](int i) { taps.append(i); });
  });
  const auto alerts = [&] { return AlertView::alertsIn(fx.window.get()).size(); };
  QTest::keyClick(send, Qt::Key_Space);
  EXPECT_EQ(alerts(), 1);
  // Each further Space closes the alert (its one button) or, with none up, sends again.
  for (int i = 1; i <= 6; ++i) {
    QTest::keyClick(send, Qt::Key_Space);
    EXPECT_EQ(alerts(), i % 2 ? 0 : 1) << "press " << i + 1;
  }
  EXPECT_EQ(taps, QList<int>({0, 0, 0}));
  while (alerts()) QTest::keyClick(send, Qt::Key_Escape);
  testsupport::processEvents();

  // Two buttons: Enter takes the second, Esc the first (cancel); a key behind does nothing.
  taps.clear();
  UserMessages::current().showAlert(U("温馨提示"), U("确定要退出吗？"), {U("取消"), U("确定")},
                                    [&taps](int i) { taps.append(i); });
  QTest::keyClick(send, Qt::Key_A);
  QTest::keyClick(send, Qt::Key_Return);
  UserMessages::current().showAlert(U("温馨提示"), U("确定要退出吗？"), {U("取消"), U("确定")},
                                    [&taps](int i) { taps.append(i); });
  QTest::keyClick(send, Qt::Key_Escape);
  EXPECT_EQ(taps, QList<int>({1, 0}));
  EXPECT_EQ(alerts(), 0);

  // A dialog: Enter presses its last button, once.
  QList<int> dialogTaps;
  QPointer<DialogView> dialog = new DialogView;
  dialog->setButtonTitles({U("取消"), U("确定")});
  dialog->setOnButtonTouchUpInside([&dialogTaps](DialogView* d, int index) {
    dialogTaps.append(index);
    d->close();
  });
  dialog->show();
  fx.clock.advance(200);
  QTest::keyClick(send, Qt::Key_Enter);
  QTest::keyClick(send, Qt::Key_Space);  // closing: no second press
  EXPECT_EQ(dialogTaps, QList<int>{1});
  fx.clock.advance(200);
  testsupport::processEvents();
  EXPECT_TRUE(dialog.isNull());

  // A sheet: keys only cancel it; nothing behind is pressed meanwhile.
  int sends = 0;
  QObject::disconnect(send, nullptr, nullptr, nullptr);
  QObject::connect(send, &QPushButton::clicked, [&sends] { ++sends; });
  auto* content = new QWidget;
  content->resize(300, 60);
  QPointer<XQCustomActionSheet> sheet = new XQCustomActionSheet(content, 120);
  sheet->showInView(nullptr);
  fx.clock.advance(300);
  QTest::keyClick(send, Qt::Key_Space);
  QTest::keyClick(send, Qt::Key_Return);
  EXPECT_EQ(sends, 0);
  EXPECT_FALSE(sheet.isNull());
  QTest::keyClick(send, Qt::Key_Escape);
  fx.clock.advance(300);
  testsupport::processEvents();
  EXPECT_TRUE(sheet.isNull());
  QTest::keyClick(send, Qt::Key_Space);
  EXPECT_EQ(sends, 1);
}

// A dialog whose content holds its own buttons (a pop-up shown with familyShow): Enter and
// Space press the default button, Esc the cancel button; with no cancel button set Esc closes
// the dialog, and a content of one button has that one as its default.
TEST_F(Widgets, DialogsWithTheirOwnButtonsAnswerEnterSpaceAndEsc) {
  hostIn(fx.window.get());
  struct Case {
    const char* name;
    int buttons;  // content buttons: "close", then "buy", then "other"
    bool setDefault, setCancel;
    int key;
    const char* pressed;  // "" none
    bool closes;          // closed without a press
  } cases[] = {
      {"Enter presses the default", 2, true, true, Qt::Key_Return, "buy", false},
      {"Space presses the default", 2, true, true, Qt::Key_Space, "buy", false},
      {"Esc presses the cancel button", 2, true, true, Qt::Key_Escape, "close", false},
      {"Esc without a cancel button closes", 2, true, false, Qt::Key_Escape, "", true},
      {"no default among several: Enter does nothing", 3, false, false, Qt::Key_Enter, "", false},
      {"the one button is the default", 1, false, false, Qt::Key_Enter, "close", false},
  };
  const char* names[] = {"close", "buy", "other"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList pressed;
    auto* content = new QWidget;
    content->resize(270, 180);
    QList<QPushButton*> buttons;
    for (int i = 0; i < c.buttons; ++i) {
      auto* b = new QPushButton(names[i], content);
      b->setGeometry(10 + 80 * i, 120, 70, 40);
      QObject::connect(b, &QPushButton::clicked, [&pressed, i, &names] { pressed << names[i]; });
      buttons << b;
    }
    QPointer<DialogView> dialog = new DialogView;
    dialog->setContainerView(content);
    if (c.setDefault) dialog->setDefaultButton(buttons[1]);
    if (c.setCancel) dialog->setCancelButton(buttons[0]);
    dialog->familyShow();
    fx.clock.advance(200);
    QTest::keyClick(fx.window.get(), Qt::Key(c.key));
    EXPECT_EQ(pressed, QString(c.pressed).isEmpty() ? QStringList() : QStringList{c.pressed});
    fx.clock.advance(200);
    testsupport::processEvents();
    EXPECT_EQ(dialog.isNull(), c.closes);
    if (dialog) {
      dialog->close();
      fx.clock.advance(200);
      testsupport::processEvents();
    }
  }
  // While it grows the keys already press its buttons: Esc right away is still its cancel
  // button, not a silent close. A hidden or disabled default is not pressed.
  QStringList pressed;
  auto* content = new QWidget;
  content->resize(270, 180);
  auto* buy = new QPushButton("buy", content);
  QObject::connect(buy, &QPushButton::clicked, [&pressed] { pressed << "buy"; });
  QPointer<DialogView> dialog = new DialogView;
  dialog->setContainerView(content);
  dialog->setDefaultButton(buy);
  dialog->setCancelButton(buy);
  dialog->familyShow();
  QTest::keyClick(fx.window.get(), Qt::Key_Escape);
  EXPECT_EQ(pressed, QStringList{"buy"});
  pressed.clear();
  fx.clock.advance(200);
  buy->setEnabled(false);
  QTest::keyClick(fx.window.get(), Qt::Key_Return);
  buy->setEnabled(true);
  buy->hide();
  QTest::keyClick(fx.window.get(), Qt::Key_Return);
  EXPECT_TRUE(pressed.isEmpty());
  buy->show();
  QTest::keyClick(fx.window.get(), Qt::Key_Return);
  EXPECT_EQ(pressed, QStringList{"buy"});
  dialog->close();
  fx.clock.advance(200);
  testsupport::processEvents();
}

// ---- the user messages of the running program --------------------------------------------------

TEST_F(Widgets, CommonWidgetMessagesBackTheRequestLayersCalls) {
  QWidget* host = hostIn(fx.window.get());
  UserMessages& messages = UserMessages::current();
  messages.showLoading(host);
  EXPECT_NE(LoadingHud::HUDForView(host), nullptr);
  EXPECT_TRUE(CommonWidgetMessages::instance().networkIndicatorOn());
  EXPECT_TRUE(messages.hideLoading(host));
  EXPECT_FALSE(messages.hideLoading(host));
  EXPECT_FALSE(CommonWidgetMessages::instance().networkIndicatorOn());

  messages.showCenterToast(U("与服务器连接失败"), host, 1.0);
  messages.showToast(U("您还未登录，请登录再试"), host);
  EXPECT_EQ(RFToast::sharedInstance()->parentWidget(), host);
  fx.clock.advance(300);
  testsupport::renderToPng(host, "widgets/center_and_shared_toast.png");
  fx.clock.advance(3000);
  testsupport::processEvents();
  EXPECT_TRUE(RFToast::sharedInstance()->isStopped());

  bool tapped = false;
  messages.showAlert(QString(), U("页面提示"), {U("确定")}, [&tapped](int i) { tapped = i == 0; });
  ASSERT_EQ(AlertView::alertsIn(fx.window.get()).size(), 1);
  QTest::mouseClick(AlertView::alertsIn(fx.window.get()).first()->button(0), Qt::LeftButton);
  EXPECT_TRUE(tapped);

  // An alert whose labels are asked to be left-aligned has them so; others stay centred.
  messages.showAlertAligned(U("开播提醒"), U("夏天主播开始啦～ 赶快进入房间！\n"), {U("确定")},
                            Qt::AlignLeft);
  messages.showAlert(U("温馨提示"), U("居中"), {U("确定")});
  const QList<AlertView*> alerts = AlertView::alertsIn(fx.window.get());
  ASSERT_EQ(alerts.size(), 2);
  EXPECT_EQ(alerts[0]->messageLabel()->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(alerts[0]->titleLabel()->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(alerts[1]->messageLabel()->alignment(), Qt::AlignHCenter | Qt::AlignTop);
  alerts[1]->dismiss();
  testsupport::renderToPng(fx.window.get(), "widgets/alert_left_aligned.png");
}

}  // namespace
