#pragma once

#include <QWidget>
#include <functional>

namespace platform {

// A layer that a tap beside it closes: catcher is the area beside the layer (or the board under
// it), close what a tap there does. Esc does the same while the catcher shows and open() holds
// (when given), so a layer that closes on a tap beside it closes on Esc through this one
// registration and cannot be made without it. The tap acts on the release, which the catcher
// takes; with passPress it acts on the press, which goes on to the catcher (a board that stays
// in use under the layer).
void closeOnTapBeside(QWidget* catcher, std::function<void()> close,
                      std::function<bool()> open = {}, bool passPress = false);

}  // namespace platform
