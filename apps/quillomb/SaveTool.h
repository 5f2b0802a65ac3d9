#pragma once
// `quillomb save dump [FILE]` and `quillomb save write [FILE]`: the save file as JSON.

#include <iosfwd>
#include <string>
#include <vector>

/// Runs the save tool. `args` are the words after "save"; without FILE the game's own save in
/// `dataFolder` is used. Returns 0 on success, 1 when the file or the JSON does not fit (one
/// line on `err`, nothing written), 2 on a usage error.
int RunSaveTool(const std::vector<std::string>& args, const std::string& dataFolder,
                std::istream& in, std::ostream& out, std::ostream& err);
