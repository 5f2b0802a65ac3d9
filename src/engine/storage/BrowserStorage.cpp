/*
 * Connects an in-memory folder to IndexedDB through two JavaScript functions that share
 * Module.quillombStorage. Mounting starts an asynchronous load, whose end sets `mounted` and calls
 * back into C++; syncs requested before that are dropped, as they could overwrite stored files
 * with a folder not yet filled.
 */
#include "engine/storage/BrowserStorage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <filesystem>

namespace Engine {

namespace {

void (*readyCallback)() = nullptr;

// clang-format off
EM_JS(void, MountIdbfs, (const char* path), {
    var folder = UTF8ToString(path);
    FS.mount(IDBFS, {}, folder);
    Module.quillombStorage = { folder: folder, mounted: false, busy: false, again: false };
    FS.syncfs(true, function (err) {
        if (err) console.error('cannot read the saved game from the browser storage', err);
        Module.quillombStorage.mounted = true;
        Module._quillomb_storage_ready();
    });
});

EM_JS(void, SyncIdbfs, (), {
    var s = Module.quillombStorage;
    if (!s || !s.mounted) return;
    if (s.busy) { s.again = true; return; }
    var write = function () {
        // `again` is a flag, not a count: three requests during one write lead to a single further
        // write.
        s.busy = true;
        s.again = false;
        FS.syncfs(false, function (err) {
            if (err) console.error('cannot keep the game in the browser storage', err);
            s.busy = false;
            if (s.again) write();
        });
    };
    write();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quillomb_storage_ready() {
    if (auto ready = readyCallback) {
        // Cleared before the call, so the callback runs only once.
        readyCallback = nullptr;
        ready();
    }
}

void MountBrowserStorage(const std::string& folder, void (*ready)()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    readyCallback = ready;
    MountIdbfs(folder.c_str());
}

void SyncBrowserStorage() {
    SyncIdbfs();
}

}  // namespace Engine

#endif
