#pragma once

class QLayout;

namespace platform {

// Keeps what layout lays out to the device profile's screen width, centred, however wide its
// widget grows: for screens whose rows are drawn for the phone's width, which in a wider
// window would otherwise stand at the left with nothing at their right. The widget's own
// background shows at both sides. The layout's vertical margins are kept.
void keepToPhoneWidth(QLayout* layout);

}  // namespace platform
