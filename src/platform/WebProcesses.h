#pragma once

namespace platform {

// How the web engine spreads pages over renderer processes. Call before the application (and
// with it the engine) starts, after the sandbox choice.
//
// The engine runs one renderer process per site: the program's own pages, local files to the
// engine and so all of one site, share one renderer, while each remote site's pages get one of
// their own. (Otherwise every page starts a renderer: three for each room entered.) Kept in the
// engine's switches (QTWEBENGINE_CHROMIUM_FLAGS), after what the environment put there.
void chooseWebProcessModel();

// Keeps the renderer of the program's own pages for the rest of the run, with a hidden page of
// their site (started at the first call, started again after that renderer ended; nothing
// without the process model above). Called by each load of a local page: entering a room then
// starts no renderer, and leaving one ends none.
void keepLocalPagesRenderer();

}  // namespace platform
