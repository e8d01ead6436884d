#pragma once
// Called after each atomic write of a persistent file (a save, the preferences). In the browser
// the data directory lives in memory and is copied to IndexedDB here, so that a reload right
// after a save keeps it (the page's script queues the copy and reports when it is done).
// Everywhere else the file system already keeps what was written, and this does nothing.

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

inline void PersistentFilesChanged() {
#ifdef __EMSCRIPTEN__
  EM_ASM(if (Module.salvoSyncFiles) Module.salvoSyncFiles(););
#endif
}

}  // namespace engine
