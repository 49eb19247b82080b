#pragma once

#include <QString>
#include <QVariantList>

namespace gifts {

// The seven figures of mass gifts, read once from the property lists under
// <resources>/gifts/formations/. A table is an array: element 0 the figure's box {"width",
// "height"}, elements 1 to 30 one frame each (arrays of {"x", "y"}, box units, y upwards).
// A table whose file is missing or unreadable is empty.
class FormationTables {
 public:
  // Reads every table from folder (default: the resources' formation folder).
  explicit FormationTables(const QString& folder = defaultFolder());

  // The process-wide tables, loaded on first use.
  static const FormationTables& shared();
  static QString defaultFolder();

  // The resource name serving count: "v" 50-98, "xin" 99, "xiaolian" 100-519, "x" 520-998,
  // "v520" 999-1313, "v1314" 1314-3343, "v3344" from 3344; empty below 50.
  static QString resourceNameForCount(qint64 count);

  // The table for count, or an empty list below 50 (no formation).
  QVariantList getGiftConfigPathname(qint64 count) const;

  QVariantList animationFramesPositions_V_50;    // "v"
  QVariantList animationFramesPositions_V_99;    // "xin"
  QVariantList animationFramesPositions_V_100;   // "xiaolian"
  QVariantList animationFramesPositions_V_520;   // "x"
  QVariantList animationFramesPositions_V_999;   // "v520"
  QVariantList animationFramesPositions_V_1314;  // "v1314"
  QVariantList animationFramesPositions_V_3344;  // "v3344"
};

}  // namespace gifts
