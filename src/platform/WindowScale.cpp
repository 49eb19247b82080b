#include "platform/WindowScale.h"

#include <cmath>

namespace platform {

double windowScaleForScreen(int layoutHeight, int availableHeight) {
  double chosen = kWindowScaleSteps[0];
  if (layoutHeight <= 0 || availableHeight <= 0) return chosen;
  const double room = availableHeight * kWindowScaleHeightShare;
  for (const double step : kWindowScaleSteps) {
    if (layoutHeight * step <= room) chosen = step;
  }
  return chosen;
}

std::optional<double> parseWindowScale(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < 0.5 || value > 4.0) return std::nullopt;
  return value;
}

}  // namespace platform
