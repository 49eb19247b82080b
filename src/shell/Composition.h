#pragma once

// The program's composition root: registers every screen made by name and fills every link of
// the table in core/AppLinks.h and the subsystems' own hook points (the gift panel of the room,
// the account screens' room login, the start-up checks). main() runs it through AppDelegate;
// the composition test runs the same function offscreen. Idempotent.
namespace Composition {

void install();

}  // namespace Composition
