#include "platform/Background.h"

#include <QRunnable>
#include <QThreadPool>

#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "platform/ValueRows.h"

namespace platform {

void runInBackground(QObject* owner, std::function<std::shared_ptr<void>()> work,
                     std::function<void(std::shared_ptr<void>)> done) {
  QPointer<QObject> guard(owner);
  QThreadPool::globalInstance()->start(
      [guard, work = std::move(work), done = std::move(done)]() mutable {
        std::shared_ptr<void> result = work();
        postToMain([guard, result, done = std::move(done)] {
          if (guard) done(result);
        });
      });
}

namespace {
struct Parsed {
  QVariant value;
  bool ok = false;
};

Parsed parse(const QByteArray& bytes, const std::function<QVariant(const QVariant&)>& prepare,
             qsizetype rowsFrom) {
  Parsed out;
  out.value = rowsFrom > 0 ? Value::fromJsonWithRows(bytes, &out.ok, rowsFrom)
                           : Value::fromJson(bytes, &out.ok);
  if (out.ok && prepare) out.value = prepare(out.value);
  return out;
}
}  // namespace

void parseJsonReply(QObject* owner, const QByteArray& bytes,
                    std::function<void(const QVariant& value, bool ok)> done,
                    std::function<QVariant(const QVariant& parsed)> prepare, qsizetype rowsFrom) {
  if (bytes.size() <= kBackgroundParseThreshold) {
    const Parsed parsed = parse(bytes, prepare, rowsFrom);
    done(parsed.value, parsed.ok);
    return;
  }
  runInBackground<Parsed>(
      owner,
      [bytes, prepare = std::move(prepare), rowsFrom] { return parse(bytes, prepare, rowsFrom); },
      [done = std::move(done)](Parsed& parsed) { done(parsed.value, parsed.ok); });
}

}  // namespace platform
