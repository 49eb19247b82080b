#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <functional>

namespace platform {

// One switch for every animation of the screens: when instant, transitions, drawer movements and
// fades finish inside the call that starts them, so tests see the end state at once.
void setAnimationsInstant(bool instant);
bool animationsInstant();

// Runs step(t) for t from 0 to 1 over durationMs (ease in-out), then done(). Without animation
// (animated false, or the instant switch on) it calls step(1) and done() before returning and
// gives a null handle. The animation belongs to context and stops silently when context goes.
QPointer<QVariantAnimation> animate(QObject* context, int durationMs, bool animated,
                                    std::function<void(double)> step, std::function<void()> done);

// Jumps a running animation to its end: its last step and its done() run now.
void finishAnimation(QVariantAnimation* animation);

}  // namespace platform
