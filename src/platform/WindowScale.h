#pragma once

#include <QString>
#include <optional>

namespace platform {

// The whole window is scaled by one of these steps, so that the phone layout (in points) reads
// well on a desktop screen. Qt scales by device pixel ratio, so text and vector drawing stay
// sharp; the layout itself never sees anything but points.
inline constexpr double kWindowScaleSteps[] = {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};

// The share of the screen's available height the scaled window may take.
inline constexpr double kWindowScaleHeightShare = 0.85;

// The largest step whose scaled layout height fits the share of availableHeight (both in the
// screen's own logical pixels); 1 when none fits or the height is unknown (0 or less).
double windowScaleForScreen(int layoutHeight, int availableHeight);

// A scale the user asked for (KAVUNO_SCALE): a number from 0.5 to 4 ("1.5", "2"); nullopt when
// empty or not such a number.
std::optional<double> parseWindowScale(const QString& text);

}  // namespace platform
