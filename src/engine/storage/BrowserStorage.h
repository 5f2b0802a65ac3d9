#pragma once
// The data folder of the browser build, kept in the browser's IndexedDB through emscripten's
// IDBFS. The folder itself lives in memory; MountBrowserStorage fills it from IndexedDB once at
// start, and SyncBrowserStorage writes it back (WriteFileAtomically calls it after every file it
// replaces). Only the browser build (__EMSCRIPTEN__) has these functions.

#ifdef __EMSCRIPTEN__

#include <string>

namespace Engine {

/// Makes `folder` (and its parents) and mounts IndexedDB-backed storage there, then reads what
/// was stored into it. `ready` is called once that read has ended, on the main thread and after
/// the caller has returned to the browser; a failed read is logged to the console and `ready`
/// still runs, with whatever the folder holds. Call it once.
void MountBrowserStorage(const std::string& folder, void (*ready)());

/// Writes the mounted folder back to IndexedDB, asynchronously. A request made while a write is
/// running starts another write once it ends, so the last state always reaches the storage.
/// Does nothing before MountBrowserStorage.
void SyncBrowserStorage();

}  // namespace Engine

#endif
