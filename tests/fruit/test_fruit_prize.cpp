// The fruit room's feedback: the congratulation view of a won round, the history row from the
// init reply, and the game's sounds (recorded, mixed into the one audio output, none muted).

#include <QLabel>
#include <QTest>

#include "FruitRoomFixture.h"
#include "core/model/GlobalData.h"
#include "fruit/FruitSounds.h"
#include "media/QvAudioManager.h"
#include "platform/ImageView.h"

using namespace fruittest;

namespace {

class FruitPrize : public FruitRoom {
 protected:
  // The sounds are one shared object for the whole process, so releasing them here keeps an output
  // opened by one test from reaching the next.
  void TearDown() override {
    FruitSounds::shared().release();
    FruitRoom::TearDown();
  }
  // Ends one case of a looped test so that the next pin() and open() start fresh. It tells the
  // room it closed (skipped when fruit is already null), drops the window, resets what standin
  // recorded and clears the shared ChatroomInfo.
  void close() {
    if (fruit) fruit->didCloseRoom();
    window.reset();
    standin->reset();
    ChatroomInfo::sharedInstance()->clearData();
  }
};

// Each case pins a round in status 2 with 1 s remaining and one stop cell. It lets the init (300),
// prize (302) and waiting (303) requests go out, and checks the congratulation view's gift and
// value rows.
TEST_F(FruitPrize, AWonRoundListsItsGiftsAndValue) {
  struct Case {
    QVariantList items;
    int cost;
    QStringList counts;
    QStringList digits;
  };
  // The first case has two items costing 500, so the gift row is 100 wide and the value shows
  // three digit pictures. The second has one item and cost 0, which still shows a single "0"
  // digit.
  const Case cases[] = {
      {{QVariantMap{{"giftId", 1110}, {"nums", 2}}, QVariantMap{{"giftId", 1008}, {"nums", 10}}},
       500, {" x2", " x10"}, {"5", "0", "0"}},
      {{QVariantMap{{"giftId", 1106}, {"nums", 1}}}, 0, {" x1"}, {"0"}},
  };
  for (const Case& c : cases) {
    pin({{"status", 2}, {"remaining", 1}, {"waiting", 5}, {"cells", QVariantList{10}},
         {"gifts", QVariantMap{{"items", c.items}, {"cost", c.cost}}}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    settle();
    clock.advance(1000);
    // The 302 request goes out only after the pinned 1 s of remaining time has run on the manual
    // clock.
    ASSERT_TRUE(waitRequests(302, 1));
    settle();
    // The view shows only after the wheel stops; 500 steps of 100 ms bound the wait at 50 s of
    // clock time.
    for (int i = 0; i < 500 && !fruit->congrateView()->isVisible(); ++i) clock.advance(100);
    ASSERT_TRUE(fruit->congrateView()->isVisible()) << c.cost;
    // The gift row: 50 points a gift, centred.
    QWidget* gifts = fruit->giftRow()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(gifts, nullptr);
    const int n = int(c.items.size());
    // With n = 2 and a row width W, the container sits at x = W/2 - 50 and is 100 wide, so its
    // centre is W/2.
    EXPECT_EQ(gifts->geometry(), QRect(fruit->giftRow()->width() / 2 - 25 * n, 0, 50 * n, 20));
    QStringList counts;
    // The labels are named winCount0, winCount1, ... in item order, so the counts line up with the
    // items.
    for (int i = 0; i < n; ++i) counts << gifts->findChild<QLabel*>(QString("winCount%1").arg(i))->text();
    EXPECT_EQ(counts, c.counts);
    // The value row: "价值", a picture per digit, "金豆".
    QWidget* value = fruit->awardRow()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(value, nullptr);
    QStringList digits;
    // Digits are laid left to right with no gap, each where the previous ended. Three digits of
    // width w sit at 30, 30 + w and 30 + 2w.
    int x = 30;
    for (int i = 0; i < c.digits.size(); ++i) {
      auto* d = value->findChild<platform::ImageView*>(QString("digit%1").arg(i));
      ASSERT_NE(d, nullptr);
      digits << d->property("digit").toString();
      EXPECT_EQ(d->x(), x);
      x += d->width();
    }
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(value->findChild<QLabel*>("lblValue")->text(), U("价值"));
    auto* beans = value->findChild<QLabel*>("lblBeans");
    EXPECT_EQ(beans->text(), U("金豆"));
    // The beans label starts where the last digit ended, and the container's width is that start
    // plus 30.
    EXPECT_EQ(beans->x(), x);
    EXPECT_EQ(value->width(), x + 30);
    if (c.cost == 500) {
      // Only the first case is rendered; the 500 ms of events let the gift pictures load before
      // the snapshot.
      testsupport::processEvents(500);  // the gift pictures
      testsupport::renderToPng(window.get(), "fruit_win.png");
    }
    // Waiting (2 s later, once the server told the waiting time) hides it.
    clock.advance(2000);
    ASSERT_TRUE(waitRequests(303, 1));
    // The view hides asynchronously after the 303 reply, so the check polls for up to 10 s.
    EXPECT_TRUE(testsupport::runUntil([&] { return !fruit->congrateView()->isVisible(); }, 10000));
    close();
  }
}

// Each case pins a waiting round with a history list, then reads the four history slots once the
// countdown shows.
TEST_F(FruitPrize, TheHistoryRowShowsTheLatestRoundsFirst) {
  auto round = [](int fruitId, int luck) { return QVariantMap{{"fruitId", fruitId}, {"luck", luck}}; };
  struct Case {
    const char* name;
    QVariantList history;
    QStringList pictures;  // slots 0..3
    QList<bool> lucky;
    bool open1;
  };
  const QString p = "hix_game_fruit_";
  // Slot 0 shows the last entry of the list, slot 1 the one before, and so on. In "six" the last
  // four ids are 6, 7, 8 and 2, shown as 2, 8, 7, 6. Only the 8 has luck 1, so slot 1 alone is
  // lucky. Id 2 shows as grape both in "one" and in slot 0 of "six".
  const Case cases[] = {
      {"none", {}, {"", "", "", ""}, {false, false, false, false}, false},
      {"one", {round(2, 0)}, {p + "grape", "", "", ""}, {false, false, false, false}, false},
      {"four", {round(1, 0), round(3, 0), round(5, 1), round(9, 1)},
       {p + "cherry", p + "pineapple", p + "orange", p + "apple"}, {true, true, false, false}, true},
      {"six", {round(4, 0), round(4, 0), round(6, 0), round(7, 0), round(8, 1), round(2, 0)},
       {p + "grape", p + "melon", p + "pear", p + "banana"}, {false, true, false, false}, false},
  };
  for (const Case& c : cases) {
    pin({{"status", 4}, {"remaining", 20}, {"history", c.history}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    // A non-empty countdown marks the init reply as handled.
    ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
    QStringList pictures;
    QList<bool> lucky;
    for (int i = 0; i < 4; ++i) {
      pictures << fruit->historyPictureName(i);
      lucky << fruit->historyLuck(i)->isVisible();
    }
    EXPECT_EQ(pictures, c.pictures) << c.name;
    EXPECT_EQ(lucky, c.lucky) << c.name;
    // The first open marker shows whenever there is any history; the second shows only in the
    // "four" case.
    EXPECT_EQ(fruit->historyOpen(0)->isVisible(), !c.history.isEmpty()) << c.name;
    EXPECT_EQ(fruit->historyOpen(1)->isVisible(), c.open1) << c.name;
    if (QString(c.name) == "four") testsupport::renderToPng(window.get(), "fruit_history.png");
    close();
  }
}

// For each mute setting, the test pins 2 s of waiting, advances into betting and compares the
// recorded sounds.
TEST_F(FruitPrize, TheWaitingCountsAndBettingOpensWithTheirSoundsUnlessMuted) {
  for (const bool mute : {false, true}) {
    GlobalData::sharedInstance()->setUserInfoFruitMute(mute);
    // Emptying the shared record makes each pass see only its own sounds.
    FruitSounds::shared().clearPlayed();
    pin({{"status", 4}, {"remaining", 2}});
    open();
    ASSERT_TRUE(waitRequests(300, 1));
    ASSERT_TRUE(testsupport::runUntil([&] { return !fruit->countDownText().isEmpty(); }, 10000));
    clock.advance(2000);
    EXPECT_EQ(fruit->game()->currentStatus(), FruitGame::kBetting);
    const QList<FruitSound> heard = FruitSounds::shared().played();
    if (mute) {
      EXPECT_TRUE(heard.isEmpty());
    } else {
      // 17 and 16 counted, betting opens at 15.
      EXPECT_EQ(heard, (QList<FruitSound>{FruitSound::CountDown, FruitSound::CountDown,
                                          FruitSound::PrepareBet}));
      // Played through the one output, which now mixes the effect in.
      QvAudioManager& output = QvAudioManager::audioManager();
      EXPECT_EQ(output.outputBlockOwner(), &FruitSounds::shared());
      // The buffer holds 4096 frames. For stereo 16-bit output that is 4096 × 2 × 2 = 16384 bytes.
      const int bytes = 4096 * int(output.numOutputChannels() * output.numBytesPerSample());
      QByteArray buffer(bytes, 0);
      // One block is pulled from the mixer. A buffer that is not all zero bytes shows the effect
      // was mixed in.
      output.renderForTesting(reinterpret_cast<uint8_t*>(buffer.data()), bytes);
      EXPECT_NE(buffer.count('\0'), bytes);
    }
    close();
    // Leaving lets go of the output.
    EXPECT_NE(QvAudioManager::audioManager().outputBlockOwner(), &FruitSounds::shared());
  }
}

TEST(FruitSoundFiles, OnlyPcmSixteenBitWavesAreRead) {
  // Builds a 44-byte header followed by the data. A non-negative `declared` overrides the data
  // chunk's size, and -1 uses the real size.
  auto wav = [](quint16 format, quint16 channels, quint16 bits, QByteArray data, int declared) {
    // Little-endian: the lowest byte is appended first.
    auto le32 = [](QByteArray& b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i))); };
    auto le16 = [](QByteArray& b, quint16 v) { b.append(char(v)); b.append(char(v >> 8)); };
    QByteArray w("RIFF");
    // The RIFF size is the data plus 36: 4 for "WAVE", 8 + 16 for the fmt chunk and 8 for the data
    // chunk header.
    le32(w, 36 + quint32(data.size()));
    w += "WAVEfmt ";
    le32(w, 16);
    le16(w, format);
    le16(w, channels);
    le32(w, 22050);
    // The byte rate is the sample rate × channels × bytes per sample. For stereo 16-bit that is
    // 22050 × 2 × 2 = 88200.
    le32(w, 22050 * channels * bits / 8);
    le16(w, quint16(channels * bits / 8));
    le16(w, bits);
    w += "data";
    le32(w, quint32(declared < 0 ? data.size() : declared));
    return w + data;
  };
  // Read as signed 16-bit samples, the bytes give 16384 and -16384, which are ±0.5 of 32768.
  const QByteArray four("\x00\x40\x00\xc0", 4);  // +0.5, -0.5
  struct Case {
    const char* name;
    QByteArray bytes;
    int frames;
  };
  // The same four bytes read as stereo make one frame, left +0.5 and right -0.5, which average to
  // 0. The wrong bit depth, format 3, a data size past the end, a non-RIFF start and an empty
  // input all give no samples.
  const Case cases[] = {
      {"mono", wav(1, 1, 16, four, -1), 2},
      {"stereo mixed to mono", wav(1, 2, 16, four, -1), 1},
      {"8-bit", wav(1, 1, 8, four, -1), 0},
      {"float", wav(3, 1, 16, four, -1), 0},
      {"data past the end", wav(1, 1, 16, four, 4000), 0},
      {"not RIFF", QByteArray("OggS") + four, 0},
      {"empty", QByteArray(), 0},
  };
  for (const Case& c : cases) {
    int rate = 0;
    // The rate is an out parameter; only the sample count and values are checked.
    const QVector<float> samples = FruitSounds::readWav(c.bytes, &rate);
    EXPECT_EQ(samples.size(), c.frames) << c.name;
    if (c.frames == 2) {
      EXPECT_NEAR(samples[0], 0.5f, 1e-3) << c.name;
      EXPECT_NEAR(samples[1], -0.5f, 1e-3) << c.name;
    }
    if (c.frames == 1) { EXPECT_NEAR(samples[0], 0.0f, 1e-3) << c.name; }
  }
}

// A session of many rounds must not grow the record of sounds without end.
TEST(FruitSoundFiles, TheRecordOfPlayedSoundsKeepsOnlyTheLatest) {
  FruitSounds& sounds = FruitSounds::shared();
  sounds.clearPlayed();
  // This plays three times the cap, then one Prize. The record must hold exactly the cap with
  // Prize last, so the oldest entries go first.
  for (int i = 0; i < 3 * FruitSounds::kPlayedKept; ++i) sounds.play(FruitSound::ScrollPrize);
  sounds.play(FruitSound::Prize);
  EXPECT_EQ(sounds.played().size(), FruitSounds::kPlayedKept);
  EXPECT_EQ(sounds.played().last(), FruitSound::Prize);
  // Release and clear so that the shared object's state does not carry into other tests.
  sounds.release();
  sounds.clearPlayed();
}

// Leaving the game lets the output device go (SDL's audio thread ends, a sound card is free);
// the next sound opens it again.
TEST(FruitSoundFiles, ReleaseClosesTheOutputAndTheNextSoundOpensIt) {
  FruitSounds& sounds = FruitSounds::shared();
  QvAudioManager& output = QvAudioManager::audioManager();
  // Starts from a released output whatever earlier tests left.
  sounds.release();
  ASSERT_FALSE(output.hasOutputBlock());
  sounds.play(FruitSound::Prize);
  ASSERT_NE(output.outputDeviceId(), 0u) << "no audio device (SDL_AUDIODRIVER=dummy opens one)";
  EXPECT_TRUE(output.playing());
  sounds.release();
  // A device id of 0 means no device is open.
  EXPECT_EQ(output.outputDeviceId(), 0u);
  EXPECT_FALSE(output.playing());
  sounds.play(FruitSound::Prize);
  EXPECT_NE(output.outputDeviceId(), 0u);
  EXPECT_TRUE(output.playing());
  sounds.release();
  sounds.clearPlayed();
}

}  // namespace
