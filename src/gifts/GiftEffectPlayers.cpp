#include "gifts/GiftEffectPlayers.h"

#include <QPointer>
#include <QWidget>

#include "platform/Scheduler.h"

namespace {

// Until the SWF and formation views are part of the program, such effects end at once so that
// the queue moves on.
class ImmediateEndPlayers : public GiftEffectPlayers {
 public:
  void playSwf(const QString&, const QRect&, QWidget*) override {}
  int swfStatus() const override { return 0; }
  void stopSwf() override {}
  void playFormation(qint64, qint64, QWidget*, std::function<void()> finished) override {
    platform::Scheduler::current().nextTurn(nullptr, std::move(finished));
  }
  void clearFormation() override {}
};

GiftEffectPlayers* installed = nullptr;

}  // namespace

GiftEffectPlayers& GiftEffectPlayers::current() {
  static ImmediateEndPlayers own;
  return installed ? *installed : own;
}

void GiftEffectPlayers::install(GiftEffectPlayers* players) { installed = players; }
