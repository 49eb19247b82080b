/*
 * Maps fixed English texts to Chinese for the whole application. install puts one AppStrings
 * translator into QCoreApplication. After that, Qt asks translate for each translatable text and
 * gets the table's entry for that exact literal.
 */
#include "core/AppStrings.h"

#include <QCoreApplication>
#include <QHash>

namespace {

const QHash<QByteArray, QString>& table() {
  static const QHash<QByteArray, QString> entries = {
      {"Failure", QString::fromUtf8("失败")},
      {"Close", QString::fromUtf8("关闭")},
      {"Unable to find stream information", QString::fromUtf8("无法读取视频流信息")},
      {"Unable to find stream", QString::fromUtf8("找不到视频流")},
      {"Unable to find codec", QString::fromUtf8("找不到视频解码器")},
      {"Unable to open codec", QString::fromUtf8("无法打开视频解码器")},
      {"Unable to allocate frame", QString::fromUtf8("无法分配视频帧")},
      {"Unable to setup resampler", QString::fromUtf8("无法设置音频重采样")},
  };
  return entries;
}

}  // namespace

QString AppStrings::translate(const char*, const char* sourceText, const char*, int) const {
  if (!sourceText) return {};
  // The lookup ignores context, disambiguation and count. A text without an entry yields an empty
  // QString, which Qt treats as untranslated, so the English source text shows.
  return table().value(QByteArray(sourceText));
}

void AppStrings::install() {
  static AppStrings* installed = nullptr;
  if (installed || !QCoreApplication::instance()) return;
  // The application, as parent, owns the translator; the static keeps a second call from adding
  // another one.
  installed = new AppStrings(QCoreApplication::instance());
  QCoreApplication::installTranslator(installed);
}
