#pragma once

#include "core/AppLinks.h"

// What the profiles offer the rest of the program through the table of links: the profile of
// a user or host, the badge pop-up and the badge catalogue check; and the profile screen's
// name with the screen factory.
namespace ProfileLinks {
void install(AppLinks::Table& links);
// Opens the profile of uid from a screen: pushed on its navigation controller, presented in a
// new one where it has none.
void openProfile(AppLinks::Screen* from, qint64 uid, bool isHost);
}  // namespace ProfileLinks
