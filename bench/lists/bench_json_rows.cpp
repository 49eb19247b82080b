// Reading a long reply: the full value tree (fromJson) against the checked document with lazy
// rows (fromJsonWithRows), for a ranking-like reply of N rows in each of four lists, and the
// cost of reading a screenful of rows from it. Run by hand:
//
//   bench/lists/bench_json_rows [rows per list, e.g. 1000,10000]

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

#include "platform/Value.h"
#include "platform/ValueRows.h"
#include "platform/Memory.h"

namespace {

QByteArray reply(int rows) {
  QByteArray out = R"({"code":200,"message":"\u6210\u529f","data":{)";
  const char* lists[] = {"day", "week", "month", "total"};
  for (int l = 0; l < 4; ++l) {
    if (l) out += ',';
    out += '"';
    out += lists[l];
    out += "\":[";
    for (int i = 0; i < rows; ++i) {
      if (i) out += ',';
      out +=
          QStringLiteral(
              R"({"userId":%1,"nickname":"主播 #%1","imgUrl":"http://127.0.0.1:8080/static/avatar/%2.png","level":%3,"live":%4,"roomId":"%5","score":%6.5,"vip":null,"tags":["a","b"]})")
              .arg(100000 + i)
              .arg(i % 97)
              .arg(i % 40)
              .arg(i % 2 ? "true" : "false")
              .arg(5000 + i)
              .arg(i * 3)
              .toUtf8();
    }
    out += ']';
  }
  out += "}}";
  return out;
}

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  platform::keepOneHeap();  // as the program: before any thread
  const QStringList sizes = QString(argc > 1 ? argv[1] : "1000,10000").split(',');
  for (const QString& size : sizes) {
    const QByteArray bytes = reply(size.toInt());
    QElapsedTimer t;
    t.start();
    bool ok = false;
    QVariant tree = Value::fromJson(bytes, &ok);
    const double full = ms(t);
    t.restart();
    tree = Value::parseJson(bytes, &ok);
    const double own = ms(t);
    tree = {};
    t.restart();
    const QVariant lazy = Value::fromJsonWithRows(bytes, &ok);
    const double checked = ms(t);
    t.restart();
    const Value::Rows rows = Value::Rows::of(lazy.toMap().value("data").toMap().value("month"));
    int names = 0;
    for (int i = 0; i < 20; ++i)
      names += rows.mapAt(rows.size() - 1 - i).value("nickname").toString().size();
    const double screenful = ms(t);
    // The ratio: what a screen waits for before its first rows, the whole tree against the
    // checked document and a screenful of rows read from it (same bytes, same thread).
    std::printf(
        "rows=%s bytes_kb=%lld fromJson_ms=%.1f parseJson_ms=%.1f withRows_ms=%.1f "
        "screenful_ms=%.3f ratio=%.1f ok=%d\n",
        qPrintable(size), static_cast<long long>(bytes.size() / 1024), full, own, checked,
        screenful, full / (checked + screenful), ok && names > 0);
  }
  return 0;
}
