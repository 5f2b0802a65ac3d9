#pragma once
// Caches the game keeps in its data folder (terrain heights, navigation tiles, decoded
// pictures) are made again from their sources whenever they do not match them. One that is
// damaged (a bad checksum, contents that do not hold together, or contents of no use) is not
// deleted: it is moved aside like a damaged save ("<file>.unreadable.1", the newest, up to
// kKeptUnreadableCopies), so that nothing written on the player's machine is lost. A cache that
// comes with the game is read-only input: a damaged one is only logged and passed over.

#include <string>
#include <string_view>

namespace Engine {

class Log;

/// Logs (a warning, when `log` is given) that the cache `what` ("navigation cache") at `path`
/// is damaged because of `why`, and unless `shipped` moves the file aside. Returns whether the
/// path is free to be written: false when the file could not be moved (logged as an error), so
/// that the caller makes its data anew without writing over the only copy.
bool SetDamagedCacheAside(const std::string& path, std::string_view what, const std::string& why,
                          Log* log, bool shipped);

}  // namespace Engine
