// Profile editing and the nickname screen against the stand-in: the nickname rules and the
// service's answers, the sex chooser, the phone row and its binding, and the avatar from the
// picker through the crop to the multipart upload (success, refusals, no reply, an unreadable
// picture, the main thread free meanwhile).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ProfileTestSupport.h"
#include "account/BindPhoneNumberController.h"
#include "account/MyCountDownButton.h"
#include "core/model/LocalAvatarPath.h"
#include "core/widgets/DialogView.h"
#include "platform/AppPaths.h"
#include "platform/ImageCropView.h"
#include "platform/ImagePicker.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "profile/AvatarUpload.h"
#include "profile/KAVChangePersonInfoViewController.h"
#include "profile/KAVNickNameChangeViewController.h"
#include "profile/ProfileScreens.h"
#include "support/ManualClock.h"

using namespace profiletest;

namespace {

// Answers every pick with one picture (a null one: a file that is no picture), or a cancel.
class FakePicker : public platform::ImagePicker {
 public:
  FakePicker() { setCurrent(this); }
  ~FakePicker() override { setCurrent(nullptr); }
  bool isSourceTypeAvailable(Source s) const override { return s == Source::PhotoLibrary; }
  void pickImage(QWidget*, Source source, Completion done) override {
    sources.append(source);
    done(answer);
  }
  std::optional<QImage> answer;
  QList<Source> sources;
};

// Types text into a field key by key, as a keyboard with an input method does.
void typeText(QWidget* field, const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
    i += n - 1;
  }
}

// A picture with a red left half and a blue right half.
QImage twoColourPicture() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int y = 0; y < 300; ++y)
    for (int x = 200; x < 400; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
  return image;
}

TEST(NicknameRules, CheckedBeforeAnythingIsSent) {
  struct Case {
    const char* text;
    const char* refusal;  // nullptr: may be sent
  };
  const Case cases[] = {
      {"", "请输入昵称"},
      {"一二三四五六七八九十", nullptr},                   // 10 units
      {"一二三四五六七八九十1", "昵称长度不能超过10个字符"},  // 11 units
      {"一二三四五六七八九\xF0\x9F\x98\x80", "昵称长度不能超过10个字符"},  // a pair counts twice
      {"a<>b", "昵称中包含违规符号"},
      {"<a>", nullptr},  // apart they are allowed
      {"   ", nullptr},  // no trimming
      {"<>一二三四五六七八九十", "昵称长度不能超过10个字符"},  // length first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QString> refused = KAVNickNameChangeViewController::refusal(U(c.text));
    if (c.refusal)
      EXPECT_EQ(refused, std::optional<QString>(U(c.refusal)));
    else
      EXPECT_EQ(refused, std::nullopt);
  }
}

TEST(PhoneMask, CoversOnlyTheCharactersThatExist) {
  const QList<QPair<QString, QString>> cases = {
      {"13800000001", "138****0001"}, {"13800", "138**"}, {"138", "138"}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(KAVChangePersonInfoViewController::maskedNumber(c.first), c.second) << c.first.toStdString();
}

TEST(AvatarUploadRequest, AddressAndBodyAsTheServiceReadsThem) {
  // The body, byte for byte.
  const QByteArray png("\x89PNG\r\n\x1a\nDATA", 12);
  EXPECT_EQ(AvatarUpload::body(png),
            QByteArray("\r\n------IOSFormBoundary461647731\r\n"
                       "Content-Disposition: form-data; name=\"pic\";filename=\"userAvatar.png\"\r\n"
                       "Content-Type: image/png\r\n\r\n") +
                png + "\r\n------IOSFormBoundary461647731--\r\n");
  struct Case {
    QVariant upload;
    QString session;
    const char* address;  // nullptr: no usable address
  };
  const QList<Case> cases = {
      {"http://h/up", "S1", "http://h/up?requeststamp=T%201&type=1&userId=10001&sessionId=S1"},
      {"http://h/up?uid=1", "S1",
       "http://h/up?uid=1&requeststamp=T%201&type=1&userId=10001&sessionId=S1"},
      {"http://h/up", U("a b&c=d+e/é"),
       "http://h/up?requeststamp=T%201&type=1&userId=10001&sessionId=a%20b%26c%3Dd%2Be%2F%C3%A9"},
      {QVariant(), "S1", nullptr},
      {"", "S1", nullptr},
      {42, "S1", nullptr},
      {"ftp://h/up", "S1", nullptr},
      {"not an address", "S1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload.toString().toStdString() + " " + c.session.toStdString());
    const std::optional<QUrl> url = AvatarUpload::address(c.upload, "T 1", 10001, c.session);
    if (!c.address) {
      EXPECT_FALSE(url.has_value());
      continue;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toEncoded(), QByteArray(c.address));
  }
  const QNetworkRequest request = AvatarUpload::request(QUrl("http://h/up"), "S1");
  EXPECT_EQ(request.rawHeader("Content-Type"),
            "multipart/form-data; boundary=----IOSFormBoundary461647731");
  EXPECT_EQ(request.rawHeader("SessionId"), "S1");
}

TEST(LocalAvatarRecord, StoredRelativeAndJoinedWhenRead) {
  coretest::ScreenState state;
  const QString file = QDir(platform::documentsDir()).filePath("quorvelaVATAR.png");
  EXPECT_EQ(LocalAvatarPath::toStored(file), "Documents/quorvelaVATAR.png");
  EXPECT_EQ(LocalAvatarPath::toFile("Documents/quorvelaVATAR.png"), file);
  EXPECT_EQ(LocalAvatarPath::toStored("/elsewhere/a.png"), "/elsewhere/a.png");
  EXPECT_EQ(LocalAvatarPath::toFile("/elsewhere/a.png"), "/elsewhere/a.png");
  EXPECT_EQ(LocalAvatarPath::toFile(QVariant()), "");
  EXPECT_EQ(LocalAvatarPath::toFile(7), "");
  // Format directives in the stored text are plain characters.
  EXPECT_EQ(LocalAvatarPath::toFile("Documents/%@%d.png"),
            QDir(platform::appDataDir()).filePath("Documents/%@%d.png"));
}

class ProfileEditing : public StandinSuite {
 protected:
  void SetUp() override {
    StandinSuite::SetUp();
    state = std::make_unique<ProfileState>();
    ServerConfig::setServiceBase(standin->base());
    signInViewer();
    GlobalData::sharedInstance()->setUserInfoUploadHeadImage(standin->base() +
                                                             "/app/upload/avatar?uid=10001");
  }
  void TearDown() override { state.reset(); }

  // Profile editing pushed as the own profile pushes it.
  KAVChangePersonInfoViewController* open(const QVariant& mobileNo = "13800000001",
                                          std::optional<QString> sex = U("男")) {
    auto* screen = qobject_cast<KAVChangePersonInfoViewController*>(ProfileScreens::changePersonInfo(
        standin->base() + "/static/avatar/10001.png", U("小鱼儿"), mobileNo, sex));
    if (!screen) return nullptr;
    state->nav->pushViewController(screen, false);
    testsupport::processEvents();
    return screen;
  }
  void clickRow(KAVChangePersonInfoViewController* screen, int row) {
    QTest::mouseClick(screen->cellAt(row), Qt::LeftButton, {}, QPoint(150, 30));
    testsupport::processEvents();
  }
  QString rowValue(KAVChangePersonInfoViewController* screen, int row) {
    return screen->relationCell(row)->rightLabel->text();
  }
  QList<QVariantMap> uploads() {
    QList<QVariantMap> out;
    for (const QVariant& u : standin->control("avatar-uploads").value("uploads").toList())
      out << u.toMap();
    return out;
  }

  std::unique_ptr<ProfileState> state;
};

TEST_F(ProfileEditing, NicknameChangeAndTheServicesAnswers) {
  testsupport::ManualClock clock;
  struct Case {
    const char* typed;
    QVariantMap fault;        // the service's answer in place of its own
    const char* toast;        // the screen's toast
    bool sent;
    bool accepted;
  };
  const QList<Case> cases = {
      {"一二三四五六七八九十1", {}, "昵称长度不能超过10个字符", false, false},
      {"a<>b", {}, "昵称中包含违规符号", false, false},
      {"", {}, "请输入昵称", false, false},
      {"夏天主播", {}, "昵称不能重复", true, false},
      {"我是敏感词", {}, "不能输入敏感词", true, false},
      {"小鱼", {{"acid", 1008}, {"code", 501}}, "服务器异常", true, false},
      {"小鱼", {{"acid", 1008}, {"nonJson", true}}, "数据请求失败", true, false},
      {"小鱼", {{"acid", 1008}, {"body", "[200]"}}, "数据请求失败", true, false},
      {"小鱼", {{"acid", 1008}, {"body", QString("{\"code\":200,\"pad\":\"%1\"}").arg(QString(3 << 20, 'x'))}},
       "修改成功", true, true},  // a huge reply is still one reply
      {"<新>名字", {}, "修改成功", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    standin->reset();
    state->messages.clear();
    if (!c.fault.isEmpty()) {
      QVariantMap once = c.fault;
      once["times"] = 1;
      standin->fault(once);
    }
    GlobalData::sharedInstance()->setUserInfoNickname(U("小鱼儿"));
    KAVChangePersonInfoViewController* edit = open();
    ASSERT_NE(edit, nullptr);
    NotificationRecorder posts({U("刷新昵称")});
    clickRow(edit, 1);
    auto* screen = qobject_cast<KAVNickNameChangeViewController*>(state->nav->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->nickNameTextField()->text(), U("小鱼儿"));
    QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);  // hidden: a click does nothing
    screen->cancelButtonClicked();
    EXPECT_EQ(screen->nickNameTextField()->text(), "");
    typeText(screen->nickNameTextField(), U(c.typed));
    QTest::mouseClick(screen->doneButton(), Qt::LeftButton);
    if (c.sent) {
      ASSERT_TRUE(waitForReply(standin, screen, 1008, 1));
      const QVariantMap sent = Standin::dataOf(standin->requests(1008).first());
      EXPECT_EQ(sent, (QVariantMap{{"uid", 10001}, {"info", U(c.typed)}, {"type", 0}}));
    } else {
      testsupport::processEvents(50);
      EXPECT_TRUE(standin->requests(1008).isEmpty());
    }
    testsupport::processEvents();
    EXPECT_TRUE(state->messages.toastTexts().contains(U(c.toast))) << state->messages.toastTexts().join(",").toStdString();
    if (c.accepted) {
      EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("nickName"), U(c.typed));
      EXPECT_EQ(posts.names(), QStringList{U("刷新昵称")});
      clock.advance(999);
      EXPECT_EQ(state->nav->topViewController(), screen);
      clock.advance(1);
      ASSERT_TRUE(waitFor([&] { return state->nav->topViewController() == edit; }));
      EXPECT_EQ(rowValue(edit, 1), U(c.typed));
      EXPECT_EQ(edit->kavNickNameString(), U(c.typed));
    } else {
      EXPECT_EQ(GlobalData::sharedInstance()->getUserInfo().value("nickName"), U("小鱼儿"));
      EXPECT_TRUE(posts.names().isEmpty());
      clock.advance(2000);
      EXPECT_EQ(state->nav->topViewController(), screen);  // stays open with the text as typed
      EXPECT_EQ(screen->nickNameTextField()->text(), U(c.typed));
      EXPECT_EQ(rowValue(edit, 1), U("小鱼儿"));
    }
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(ProfileEditing, SexChooserSendsOnlyAChange) {
  struct Case {
    std::optional<QString> sex;
    int tapped;
    QVariant sentInfo;  // invalid: nothing sent
    QString shown;
  };
  const QList<Case> cases = {
      {U("男"), KAVSexStyleChangeView::kFemaleTag, 2, U("女")},
      {U("女"), KAVSexStyleChangeView::kMaleTag, 1, U("男")},
      {U("男"), KAVSexStyleChangeView::kMaleTag, QVariant(), U("男")},
      {std::nullopt, KAVSexStyleChangeView::kFemaleTag, QVariant(), ""},  // unset counts as "女"
      {std::nullopt, KAVSexStyleChangeView::kMaleTag, 1, U("男")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sex.value_or("none").toStdString() + " " + std::to_string(c.tapped));
    standin->reset();
    KAVChangePersonInfoViewController* edit = open("13800000001", c.sex);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(rowValue(edit, 2), c.sex.value_or(""));
    clickRow(edit, 2);
    ASSERT_NE(edit->customAlertView(), nullptr);
    auto* chooser = qobject_cast<KAVSexStyleChangeView*>(edit->customAlertView()->containerView());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->chosenTag(), c.sex == U("男") ? KAVSexStyleChangeView::kMaleTag
                                                     : KAVSexStyleChangeView::kFemaleTag);
    QTest::mouseClick(chooser->button(c.tapped), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return edit->customAlertView() == nullptr; }));
    if (c.sentInfo.isValid()) {
      ASSERT_TRUE(waitForReply(standin, edit, 1008, 1));
      EXPECT_EQ(Standin::dataOf(standin->requests(1008).first()),
                (QVariantMap{{"uid", 10001}, {"info", c.sentInfo}, {"type", 2}}));
    } else {
      testsupport::processEvents(50);
      EXPECT_TRUE(standin->requests(1008).isEmpty());
    }
    EXPECT_EQ(rowValue(edit, 2), c.shown);
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
  // A refusal or a reply that is no answer leaves the row as it was.
  const QList<std::pair<QVariantMap, const char*>> bad = {
      {{{"code", 701}}, "服务器异常"},
      {{{"nonJson", true}}, "数据请求失败"},
      {{{"body", "[200]"}}, "数据请求失败"},
      {{{"body", "{\"result\":200}"}}, nullptr},  // no code: no success
  };
  for (const auto& [fault, toast] : bad) {
    SCOPED_TRACE(Value::toJson(fault).toStdString());
    standin->reset();
    state->messages.clear();
    QVariantMap once = fault;
    once["acid"] = 1008;
    once["times"] = 1;
    standin->fault(once);
    KAVChangePersonInfoViewController* edit = open();
    ASSERT_NE(edit, nullptr);
    clickRow(edit, 2);
    ASSERT_NE(edit->customAlertView(), nullptr);
    auto* chooser = qobject_cast<KAVSexStyleChangeView*>(edit->customAlertView()->containerView());
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->button(KAVSexStyleChangeView::kFemaleTag), Qt::LeftButton);
    ASSERT_TRUE(waitForReply(standin, edit, 1008, 1));
    testsupport::processEvents();
    EXPECT_EQ(rowValue(edit, 2), U("男"));
    if (toast) {
      EXPECT_TRUE(state->messages.toastTexts().contains(U(toast)))
          << state->messages.toastTexts().join(",").toStdString();
    }
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(ProfileEditing, PhoneRowBindsWhileNoNumberIsBound) {
  platform::ScreenFactory::registerNibScreen("BindPhoneNumberController",
                                             [] { return new BindPhoneNumberController(); });
  struct Case {
    QVariant given;
    QString value, hint;
    bool opensBinding;
  };
  const QList<Case> cases = {
      {"13800000001", "138****0001", "", false},
      {"", U("未绑定"), U("绑定手机号可领取金豆奖励"), true},
      {QVariant(), "", "", false},  // not given at all: nothing shown, nothing opened
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.toString().toStdString());
    KAVChangePersonInfoViewController* edit = open(c.given);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(rowValue(edit, 3), c.value);
    EXPECT_EQ(edit->relationCell(3)->tiShiLabel->text(), c.hint);
    clickRow(edit, 3);
    auto* presented = qobject_cast<platform::NavigationController*>(edit->presentedViewController());
    EXPECT_EQ(presented != nullptr, c.opensBinding);
    if (presented) {
      auto* bind = qobject_cast<BindPhoneNumberController*>(presented->topViewController());
      ASSERT_NE(bind, nullptr);
      // A binding against the service: the number, the code it sent, "绑定".
      bind->phoneNumberTextField()->setText("13912345678");
      bind->phoneNumberTextField()->setFocus();
      bind->verificationCode()->setFocus();  // ends the number's editing
      QTest::mouseClick(bind->sendVerificationBtn(), Qt::LeftButton);
      QString code;
      ASSERT_TRUE(waitFor([&] {
        code = standin->control("verification-code", {{"mobileNo", "13912345678"}})
                   .value("code")
                   .toString();
        return !code.isEmpty();
      }));
      bind->verificationCode()->setText(code);
      QTest::mouseClick(bind->bindButton(), Qt::LeftButton);
      ASSERT_TRUE(waitFor([&] { return rowValue(edit, 3) == "139****5678"; }));
      EXPECT_EQ(edit->relationCell(3)->tiShiLabel->text(), "");
      edit->dismissViewController(false);
      EXPECT_TRUE(waitFor([&] { return edit->presentedViewController() == nullptr; }));
      clickRow(edit, 3);
      EXPECT_EQ(edit->presentedViewController(), nullptr);  // bound now: nothing to open
    }
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
}

TEST_F(ProfileEditing, AvatarFromThePickerThroughTheCropToTheUpload) {
  testsupport::ManualClock clock;
  FakePicker picker;
  picker.answer = twoColourPicture();
  KAVChangePersonInfoViewController* edit = open();
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->navRightBtn()->isVisible());  // "完成" only while cropping
  NotificationRecorder posts({U("刷新头像")});
  clickRow(edit, 0);
  ASSERT_NE(edit->customAlertView(), nullptr);
  auto* chooser = qobject_cast<KAVHeaderImageChangeView*>(edit->customAlertView()->containerView());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->button(0), nullptr);  // no camera here: only the album
  testsupport::renderToPng(state->window.get(), "profile/avatar_chooser.png");
  QTest::mouseClick(chooser->button(1), Qt::LeftButton);
  testsupport::processEvents();
  EXPECT_EQ(picker.sources, QList<platform::ImagePicker::Source>{platform::ImagePicker::Source::PhotoLibrary});

  // Cropping: the table hidden, "完成" shown; dragging right brings the red half under the frame.
  ASSERT_NE(edit->cropView(), nullptr);
  EXPECT_FALSE(edit->mTableView()->isVisible());
  EXPECT_TRUE(edit->navRightBtn()->isVisible());
  EXPECT_TRUE(QFile::exists(edit->path()));
  edit->cropView()->moveBy(QPointF(400, 0));
  testsupport::renderToPng(state->window.get(), "profile/avatar_crop.png");
  EXPECT_TRUE(uploads().isEmpty());  // nothing before "完成"

  // The upload is slow; the main thread and its timers go on meanwhile.
  standin->fault({{"acid", "avatar"}, {"delay", 0.5}, {"times", 1}});
  bool ticked = false;
  QObject owner;
  platform::Scheduler::current().after(&owner, 100, [&] { ticked = true; });
  QTest::mouseClick(edit->navRightBtn(), Qt::LeftButton);
  EXPECT_TRUE(edit->isUploading());
  EXPECT_TRUE(edit->mTableView()->isVisible());
  EXPECT_FALSE(edit->navRightBtn()->isVisible());
  EXPECT_EQ(edit->cropView(), nullptr);
  clock.advance(100);
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(edit->isUploading());
  ASSERT_TRUE(waitFor([&] { return !edit->isUploading(); }));

  const QList<QVariantMap> sent = uploads();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].value("accepted").toBool()) << sent[0].value("reason").toString().toStdString();
  EXPECT_TRUE(state->messages.toastTexts().contains(U("头像上传成功")));
  EXPECT_EQ(posts.names(), QStringList{U("刷新头像")});
  const QVariant stored = GlobalData::sharedInstance()->getUserInfo().value("localAvatarUrl");
  EXPECT_EQ(stored, "Documents/quorvelaVATAR.png");
  const QImage kept(LocalAvatarPath::toFile(stored));
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept.width(), kept.height());
  EXPECT_EQ(QColor(kept.pixel(kept.width() / 2, kept.height() / 2)), QColor(Qt::red));
  EXPECT_EQ(edit->headCell()->headImageView->image().size(), kept.size());
  testsupport::renderToPng(state->window.get(), "profile/edit_screen_after_upload.png");
}

TEST_F(ProfileEditing, AvatarUploadFailuresChangeNothing) {
  struct Case {
    const char* name;
    std::optional<QImage> picked;
    QVariantMap fault;
    bool noAddress;
    const char* toast;
    bool reachesService;
  };
  const QImage picture = twoColourPicture();
  const QList<Case> cases = {
      {"refused", picture, {{"acid", "avatar"}, {"code", 10090}, {"times", 1}}, false, "头像上传失败", true},
      {"not JSON", picture, {{"acid", "avatar"}, {"nonJson", true}, {"times", 1}}, false, "头像上传失败", true},
      // (every time: the network layer sends a request again once when its connection drops)
      {"dropped", picture, {{"acid", "avatar"}, {"drop", true}}, false, "网络错误,上传失败", true},
      {"no upload address", picture, {}, true, "网络错误,上传失败", false},
      {"unreadable picture", QImage(), {}, false, "头像上传失败", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin->reset();
    state->messages.clear();
    if (!c.fault.isEmpty()) standin->fault(c.fault);
    GlobalData::sharedInstance()->setUserInfoUploadHeadImage(
        c.noAddress ? QVariant() : QVariant(standin->base() + "/app/upload/avatar?uid=10001"));
    FakePicker picker;
    picker.answer = c.picked;
    KAVChangePersonInfoViewController* edit = open();
    ASSERT_NE(edit, nullptr);
    NotificationRecorder posts({U("刷新头像")});
    clickRow(edit, 0);
    auto* chooser = qobject_cast<KAVHeaderImageChangeView*>(edit->customAlertView()->containerView());
    QTest::mouseClick(chooser->button(1), Qt::LeftButton);
    testsupport::processEvents();
    if (edit->cropView()) QTest::mouseClick(edit->navRightBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !edit->isUploading(); }));
    testsupport::processEvents();
    EXPECT_TRUE(state->messages.toastTexts().contains(U(c.toast)))
        << state->messages.toastTexts().join(",").toStdString();
    EXPECT_EQ(!uploads().isEmpty(), c.reachesService);
    EXPECT_TRUE(posts.names().isEmpty());
    EXPECT_FALSE(GlobalData::sharedInstance()->getUserInfo().contains("localAvatarUrl"));
    EXPECT_TRUE(edit->mTableView()->isVisible());
    state->nav->popToRootViewController(false);
    testsupport::processEvents();
  }
  // A cancelled pick does nothing at all.
  FakePicker picker;
  KAVChangePersonInfoViewController* edit = open();
  clickRow(edit, 0);
  auto* chooser = qobject_cast<KAVHeaderImageChangeView*>(edit->customAlertView()->containerView());
  QTest::mouseClick(chooser->button(1), Qt::LeftButton);
  EXPECT_EQ(edit->cropView(), nullptr);
  EXPECT_TRUE(edit->mTableView()->isVisible());
}

TEST_F(ProfileEditing, RowsStandInThePhonesColumnWhateverTheWindowsWidthWhenOpened) {
  // Opened in a maximised window, then made smaller and larger again.
  state->window->resize(1920, 1080);
  testsupport::processEvents();
  KAVChangePersonInfoViewController* edit = open();
  ASSERT_NE(edit, nullptr);
  for (const QSize size : {QSize(1920, 1080), QSize(375, 667), QSize(800, 1000)}) {
    SCOPED_TRACE(size.width());
    state->window->resize(size);
    testsupport::processEvents();
    ASSERT_EQ(edit->width(), size.width());
    const QRect column(QPoint((size.width() - 375) / 2, 0), QSize(375, 4 * 60));
    for (int row = 0; row < 4; ++row) {
      QWidget* cell = edit->cellAt(row);
      EXPECT_EQ(QRect(cell->mapTo(edit, QPoint(0, 0)), cell->size()).left(), column.left());
      EXPECT_EQ(cell->width(), 375) << row;
    }
    // The values at the rows' right show whole.
    QLabel* value = edit->relationCell(1)->rightLabel;
    const QRect at(value->mapTo(edit, QPoint(0, 0)), value->size());
    EXPECT_TRUE(edit->rect().contains(at)) << at.x() << "+" << at.width();
  }
}

TEST_F(ProfileEditing, ScreensAsDrawn) {
  KAVChangePersonInfoViewController* edit = open("");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(rowValue(edit, 1), U("小鱼儿"));
  testsupport::renderToPng(state->window.get(), "profile/edit_screen.png");
  clickRow(edit, 2);
  testsupport::renderToPng(state->window.get(), "profile/sex_chooser.png");
  edit->closeCustomAlertView(KAVSexStyleChangeView::kMaleTag);
  testsupport::processEvents(300);
  clickRow(edit, 1);
  testsupport::renderToPng(state->window.get(), "profile/nickname_screen.png");
}

}  // namespace
