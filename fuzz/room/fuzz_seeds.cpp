// Seed text from the room's message server through the dispatcher to the chat lines: inputs
// that begin with '{' are seed text as it comes, others are turned into seeds field by field.

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "core/api/ServerConfig.h"
#include "platform/AppPaths.h"
#include "platform/ManualScheduler.h"
#include "platform/UserDefaults.h"
#include "room/ChatroomInfo.h"
#include "room/SeedDispatcher.h"

namespace {

// Collects the lines; the sizes keep the work from being optimised away.
class Sink : public SeedRoomHost {
 public:
  qsizetype total = 0;
  void appendPublicLine(const QString& html) override { total += html.size(); }
  void appendPrivateLine(const QString& html) override { total += html.size(); }
  void appendHornLine(const QString& html) override { total += html.size(); }
  void appendSelfEnterLine(const QString& html) override { total += html.size(); }
  void appendRoomPrivateNotice(const QString& html) override { total += html.size(); }
  void showHorn(const QString& content) override { total += content.size(); }
  void showSystemLottery(const QString& text) override { total += text.size(); }
  void showMountEntrance(const QString& name, const QString& html, const QString& path) override {
    total += name.size() + html.size() + path.size();
  }
};

struct World {
  World() {
    static int argc = 1;
    static char name[] = "fuzz_room_seeds";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
    // Nothing per input goes to the log: a run makes millions of them.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    platform::setAppDataDir(dir.path());
    platform::UserDefaults::resetStandard(dir.path());
    // Pictures are never fetched from afar.
    ServerConfig::setServiceBase("http://127.0.0.1:9");
    platform::Scheduler::setCurrent(&scheduler);
    ChatroomInfo* room = ChatroomInfo::sharedInstance();
    room->uid = 10001;
    room->hostId = 20001;
    room->zNickName = "host";
  }
  QCoreApplication* app;
  QTemporaryDir dir;
  platform::ManualScheduler scheduler;
  Sink sink;
  SeedDispatcher dispatcher{&sink};
  // The fruit room's table on the same seeds: once as the server's word, once relayed.
  SeedDispatcher fruit{&sink, nullptr, SeedDispatcher::Flavour::FruitRoom};
  void recv(const QString& seed) {
    dispatcher.recvSeed(seed);
    fruit.recvSeed(seed, false);
    fruit.recvSeed(seed, true);
  }
};

// Seeds built from the bytes, so that every input reaches the room's code as a JSON object
// (Qt's JSON parser is not instrumented: raw bytes alone give the fuzzer nothing to follow).
// Each pair of a key byte and a value: a small number, a number as text, or a short string.
QString seedFromBytes(const uint8_t*& p, const uint8_t* end) {
  static const char* const keys[] = {"code",  "type",         "act",          "fi",        "fn",
                                     "ti",    "tn",           "msg",          "info",      "roomId",
                                     "from",  "userBadgeIds", "lianSongTime", "timestamp", "mtype",
                                     "mlink", "content",      "badge",        "carPng"};
  constexpr int kKeys = int(sizeof keys / sizeof *keys);
  QJsonObject seed;
  while (p < end) {
    const uint8_t b = *p++;
    if (b == 0xFF) break;  // the next seed of the same call
    const QString key = QString::fromLatin1(keys[b % kKeys]);
    const int kind = (b / kKeys) % 3;
    if (p >= end) break;
    if (kind == 0) {
      seed.insert(key, int(*p++) - 1);
    } else if (kind == 1) {
      seed.insert(key, QString::number(int(*p++) - 1));
    } else {
      int length = *p++ % 48;
      if (length > end - p) length = int(end - p);
      seed.insert(key, QString::fromUtf8(reinterpret_cast<const char*>(p), length));
      p += length;
    }
  }
  return QString::fromUtf8(QJsonDocument(seed).toJson(QJsonDocument::Compact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  if (size > 0 && data[0] == '{') {
    // Seed text as the server sends it; one server call may carry several seeds.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& piece : text.split(QStringLiteral("$%^")))
      world->recv(piece);
  } else {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end) world->recv(seedFromBytes(p, end));
  }
  world->scheduler.advance(301 * 1000);
  return 0;
}
