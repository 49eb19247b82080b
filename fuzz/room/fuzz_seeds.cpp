// Seed text from the room's message server through the dispatcher to the chat lines.

#include <QCoreApplication>
#include <QDir>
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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // One server call may carry several seeds.
  for (const QString& piece : text.split(QStringLiteral("$%^"))) world->dispatcher.recvSeed(piece);
  world->scheduler.advance(301 * 1000);
  return 0;
}
