#pragma once

class QWidget;

// The stacking of the room screen's children. Banners (horns, lottery and gift banners, mount
// entrances) run over the video and the chat but stay under the room's own buttons and under
// every pop-up: a banner is placed just under the lowest of those present.
namespace RoomLayers {

// Marks w (a button of the room, a panel or pop-up the room opens) as kept above banners.
void keepAboveBanners(QWidget* w);
bool isKeptAboveBanners(const QWidget* w);
// Shows banner in its parent under every sibling kept above banners (on top when none).
void placeBanner(QWidget* banner);

}  // namespace RoomLayers
