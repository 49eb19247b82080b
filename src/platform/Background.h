#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {

// Replies up to this size are parsed where they arrive; larger ones (a long list) would hold
// the main thread for more than a frame, so they are parsed on a worker thread.
constexpr qsizetype kBackgroundParseThreshold = 128 * 1024;

// Runs work on a worker thread, then done(result) on the main thread, unless owner has gone
// by then. work must not touch widgets or anything the main thread changes meanwhile.
void runInBackground(QObject* owner, std::function<std::shared_ptr<void>()> work,
                     std::function<void(std::shared_ptr<void>)> done);

template <class T>
void runInBackground(QObject* owner, std::function<T()> work, std::function<void(T&)> done) {
  runInBackground(
      owner,
      [work = std::move(work)]() -> std::shared_ptr<void> {
        return std::make_shared<T>(work());
      },
      [done = std::move(done)](std::shared_ptr<void> result) {
        done(*std::static_pointer_cast<T>(result));
      });
}

// Parses a JSON reply (as Value::fromJson) and calls done(value, ok) on the main thread while
// owner lives: at once, before returning, for a small reply; from a worker thread for a large
// one. prepare, when given, runs right after the parse on the same thread (so off the main
// thread for a large reply) and turns the parsed value into what done receives, e.g. a list's
// row models. With rowsFrom > 0 the reply is read as Value::fromJsonWithRows does: its long
// lists of objects (rowsFrom elements or more) come as Value::Rows, read a row at a time.
void parseJsonReply(QObject* owner, const QByteArray& bytes,
                    std::function<void(const QVariant& value, bool ok)> done,
                    std::function<QVariant(const QVariant& parsed)> prepare = nullptr,
                    qsizetype rowsFrom = 0);

}  // namespace platform
