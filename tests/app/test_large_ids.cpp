// User ids past 31 and 32 bits, whole on every path that reads, keeps or sends one: the viewer's
// uid in the Yeepay parameters, the service pages' user query, the avatar upload, the gift
// panel's store fetch and sends, the drawer's card request and the "logged in" checks; the
// room's member and card records, the audience refresh's merge and the gift receiver. Requests
// go to the stand-in over loopback and the test reads what it received. One table: a row per id.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

#include "../gifts/GiftPanelFixture.h"
#include "core/widgets/CustomAlertView.h"
#include "hall/WebPageLinks.h"
#include "profile/AvatarUpload.h"
#include "recharge/KAVYeepayViewController.h"
#include "room/extras/KAVAudienceViewController.h"
#include "room/extras/RoomUsers.h"
#include "shell/LeftViewController.h"
#include "shell/ViewController.h"

namespace {

using giftstest::U;

struct Id {
  const char* what;
  qint64 id;
};

const Id kIds[] = {
    {"2^31 + 1", (qint64(1) << 31) + 1},
    {"2^32", qint64(1) << 32},
    {"2^32 + 10001", (qint64(1) << 32) + 10001},
    {"53 bits", (qint64(1) << 53) - 1},
};

QString queryValue(const QUrl& url, const char* key) {
  return QUrlQuery(url).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

class LargeIds : public giftstest::PanelSuite {
 protected:
  void TearDown() override {
    delete drawer;
    drawer = nullptr;
    PanelSuite::TearDown();
  }

  // A gift panel for the signed-in viewer (its store fetch is the panel's "logged in" check).
  void openPanel() {
    delete host;
    buildPanel();
  }

  // The avatar upload as the profile screen sends it; returns the query the stand-in received.
  QString uploadAvatar() {
    const QVariantMap record = GlobalData::sharedInstance()->getUserInfo();
    const std::optional<QUrl> url =
        AvatarUpload::address(standin->base() + "/app/upload/avatar", "20150603100570421512",
                              record.value("uid"), "SESSION-VIEWER01");
    if (!url) return "no address";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    AvatarUploader uploader;
    bool done = false;
    uploader.start(AvatarUpload::request(*url, "SESSION-VIEWER01"), AvatarUpload::body(png),
                   [&](const std::optional<QByteArray>&) { done = true; });
    if (!testsupport::runUntil([&] { return done; })) return "no reply";
    return standin->control("avatar-uploads")
        .value("uploads")
        .toList()
        .last()
        .toMap()
        .value("query")
        .toString();
  }

  ViewController* drawer = nullptr;
};

TEST_F(LargeIds, EveryPathKeepsTheWholeId) {
  for (const Id& row : kIds) {
    SCOPED_TRACE(row.what);
    const QString text = QString::number(row.id);
    coretest::signInViewer(row.id);
    GlobalData::sharedInstance()->setUserInfoBeanNum(8800);
    ChatroomInfo::sharedInstance()->uid = row.id;

    // The "logged in" checks: the helper, and the login alert that guards the room's actions.
    EXPECT_TRUE(GlobalData::isSignedInUid(row.id));
    EXPECT_TRUE(GlobalData::isSignedInUid(text));
    state->messages.clear();
    EXPECT_FALSE(CustomAlertView().showLoginAlertViewWithTag(0));
    EXPECT_TRUE(state->messages.alertTitles().isEmpty());

    // Yeepay's parameters.
    {
      KAVYeepayViewController yeepay;
      EXPECT_EQ(queryValue(QUrl(yeepay.yeepayAddress()), "uid"), text);
    }

    // The mall's and the activity pages' user query.
    EXPECT_EQ(queryValue(QUrl(WebPageLinks::mallAddress(0)), "userId"), text);
    EXPECT_EQ(
        queryValue(QUrl(WebPageLinks::pageAddress(standin->base() + "/activity/1")), "userId"),
        text);

    // The avatar upload, as the stand-in received it.
    EXPECT_EQ(QUrlQuery(uploadAvatar()).queryItemValue("userId"), text);

    // The gift panel: signed in (its store is fetched for the viewer, the balance shown), and a
    // send from the viewer to a receiver whose id is as long.
    const int stores = count(1101), sends = count(1006);
    openPanel();
    waitFor(1101, stores + 1);
    EXPECT_EQ(lastData(1101).value("userId").toString(), text);
    EXPECT_EQ(panel->lblMyGoldBean->text(), "8800");
    panel->insertUser(GiftUserInfo{row.id, U("新来的")});
    panel->setButtonSelectedAtIndex(0);
    panel->didGiftCellSelectWithGiftInfo(nullptr, find(0, 1110));
    panel->btnSend->click();
    waitFor(1006, sends + 1);
    EXPECT_EQ(Value::longLongValue(lastData(1006).value("uid")), row.id);
    EXPECT_EQ(Value::longLongValue(lastData(1006).value("receiveUid")), row.id);

    // The drawer: the signed-in card, its data asked for this viewer.
    const int cards = count(1075);
    delete drawer;
    auto* left = new LeftViewController();
    drawer = ViewController::drawerWithLeftMenu(left);
    drawer->resize(375, 667);
    drawer->show();
    drawer->openDrawerSide(platform::DrawerController::Side::Left, false);
    waitFor(1075, cards + 1);
    EXPECT_TRUE(left->showsSignedInCard());
    EXPECT_EQ(Value::longLongValue(lastData(1075).value("uid")), row.id);

    // The room's records of a member, a card and an audience row, the id as a number or text.
    for (const QVariant& sent : {QVariant(row.id), QVariant(text)}) {
      EXPECT_EQ(UserInfo::initWithDic({{"uid", sent}}).userId, row.id);
      EXPECT_EQ(KAVPersonCardInfo::initWithDic({{"userId", sent}}).userId, row.id);
      // A pretty number stands for the id on the card.
      EXPECT_EQ(KAVPersonCardInfo::initWithDic({{"goodnum", sent}}).goodnum, row.id);
      const AudienceRows audience = AudienceRows::fromList(
          QVariantList{QVariantMap{{"uid", 10001}}, QVariantMap{{"uid", sent}}});
      EXPECT_EQ(audience.userIdAt(1), row.id);
      EXPECT_EQ(audience.rowOfUser(row.id), 1);
      EXPECT_EQ(audience.at(1).userId, row.id);
    }

    // The timed refresh merging its first page into a scrolled-down audience: the user is
    // matched by the whole id, never taken for user 10001 (whose low 32 bits it may share) nor
    // dropped as a member without a uid (2^32's low bits are 0).
    {
      auto member = [](const QVariant& uid, const char* name) {
        return QVariant(QVariantMap{{"uid", uid}, {"nickName", U(name)}});
      };
      auto shown = [](const AudienceRows& rows) {
        QStringList out;
        for (const UserInfo& user : rows) out << QString::number(user.userId) + " " + user.nickName;
        return out.join(" | ").toStdString();
      };
      AudienceRows newcomer = AudienceRows::fromList(QVariantList{member(10001, "老友")});
      EXPECT_EQ(newcomer.takeInFirstPage(AudienceRows::fromList(
                    QVariantList{member(text, "新来的"), member(10001, "老友")})),
                1);
      EXPECT_EQ(shown(newcomer), (text + U(" 新来的 | 10001 老友")).toStdString());

      AudienceRows listed = AudienceRows::fromList(
          QVariantList{member(10001, "老友"), member(row.id, "旧名")});
      EXPECT_EQ(listed.takeInFirstPage(AudienceRows::fromList(
                    QVariantList{member(row.id, "新名"), member(10001, "老友改名")})),
                0);
      EXPECT_EQ(shown(listed), (U("10001 老友改名 | ") + text + U(" 新名")).toStdString());
    }
  }
}

}  // namespace
