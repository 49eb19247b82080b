#include "gifts/effects/FormationTables.h"

#include <QDebug>

#include "platform/ImageLoader.h"
#include "platform/PropertyList.h"

namespace gifts {

namespace {

QVariantList readTable(const QString& folder, const QString& name) {
  bool ok = false;
  QVariant root = platform::readPropertyList(folder + "/" + name + ".plist", &ok);
  if (!ok || root.typeId() != QMetaType::QVariantList) {
    qWarning() << "==> formation table missing or unreadable:" << name;
    return {};
  }
  return root.toList();
}

}  // namespace

FormationTables::FormationTables(const QString& folder)
    : animationFramesPositions_V_50(readTable(folder, "v")),
      animationFramesPositions_V_99(readTable(folder, "xin")),
      animationFramesPositions_V_100(readTable(folder, "xiaolian")),
      animationFramesPositions_V_520(readTable(folder, "x")),
      animationFramesPositions_V_999(readTable(folder, "v520")),
      animationFramesPositions_V_1314(readTable(folder, "v1314")),
      animationFramesPositions_V_3344(readTable(folder, "v3344")) {}

const FormationTables& FormationTables::shared() {
  static const FormationTables tables;
  return tables;
}

QString FormationTables::defaultFolder() { return platform::resourceDir() + "/gifts/formations"; }

QString FormationTables::resourceNameForCount(qint64 count) {
  // From the largest threshold down.
  if (count >= 3344) return "v3344";
  if (count >= 1314) return "v1314";
  if (count >= 999) return "v520";
  if (count >= 520) return "x";
  if (count >= 100) return "xiaolian";
  if (count >= 99) return "xin";
  if (count >= 50) return "v";
  return {};
}

QVariantList FormationTables::getGiftConfigPathname(qint64 count) const {
  if (count >= 3344) return animationFramesPositions_V_3344;
  if (count >= 1314) return animationFramesPositions_V_1314;
  if (count >= 999) return animationFramesPositions_V_999;
  if (count >= 520) return animationFramesPositions_V_520;
  if (count >= 100) return animationFramesPositions_V_100;
  if (count >= 99) return animationFramesPositions_V_99;
  if (count >= 50) return animationFramesPositions_V_50;
  return {};
}

}  // namespace gifts
