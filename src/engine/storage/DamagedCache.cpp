/*
 * Logs a damaged cache file and, unless it is a shipped one, moves it away through KeepAside; the
 * result is false only when that move fails.
 */
#include "engine/storage/DamagedCache.h"

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"

namespace Engine {

bool SetDamagedCacheAside(const std::string& path, std::string_view what, const std::string& why,
                          Log* log, bool shipped) {
    const std::string head = std::string(what) + " " + path + " is damaged (" + why + ")";
    if (shipped) {
        if (log) log->Warning("The shipped " + head + "; it is passed over");
        return true;
    }
    std::string keptAs, error;
    if (!KeepAside(path, ".unreadable", kKeptUnreadableCopies, &keptAs, &error)) {
        if (log)
            log->Error("The " + head +
                       " and could not be kept aside, so it is not replaced: " + error);
        return false;
    }
    // keptAs is empty when nothing was at `path` to move; the message then names the path itself.
    if (log)
        log->Warning("The " + head + "; it is kept as " + (keptAs.empty() ? path : keptAs) +
                     " and made anew");
    return true;
}

}  // namespace Engine
