// The converted art is CC-BY-SA: every package file the art tools take must be attributed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kArtSourcesFolder = fs::path(QUILLOMB_SOURCE_DIR) / "tools" / "art" / "sources";

// The (file, package path) lines of a sources folder's SOURCES.txt.
std::vector<std::pair<std::string, std::string>> ListedSources(const fs::path& folder) {
    // A file that cannot be opened gives an empty list, which the test reports as listing nothing.
    std::ifstream in(folder / "SOURCES.txt");
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string file, path;
        // Words are split at white space, so neither part may contain a space, and words after the
        // second are ignored. A line with one word leaves the path empty, which the test reports.
        words >> file >> path;
        out.emplace_back(file, path);
    }
    return out;
}

// Checks both directions: each listed file must exist and be credited, and each kept file must be
// listed.
TEST(ArtCredits, EveryArtSourceIsListedWithItsPackagePathAndCredited) {
    std::ifstream creditsFile(fs::path(QUILLOMB_SOURCE_DIR) / "CREDITS.md");
    ASSERT_TRUE(creditsFile) << "no CREDITS.md";
    const std::string credits((std::istreambuf_iterator<char>(creditsFile)), {});
    for (const char* kind : {"animals", "world"}) {
        const fs::path folder = kArtSourcesFolder / kind;
        const auto listed = ListedSources(folder);
        ASSERT_FALSE(listed.empty()) << kind << ": SOURCES.txt lists nothing";
        std::set<std::string> names;
        for (const auto& [file, path] : listed) {
            names.insert(file);
            EXPECT_TRUE(fs::exists(folder / file)) << kind << "/" << file << " is listed, not kept";
            EXPECT_FALSE(path.empty()) << kind << "/" << file << " has no package path";
            // The row must match to the character, spaces and backquotes included. A file fox.pmd
            // under animals needs a row that starts with "| `animals/fox.pmd` | `".
            const std::string row = "| `" + std::string(kind) + "/" + file + "` | `" + path + "` |";
            EXPECT_NE(credits.find(row), std::string::npos) << row << " is not in CREDITS.md";
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The list itself, the manifests and other text files need no entry.
            if (name == "SOURCES.txt" || name.ends_with(".json") || name.ends_with(".txt"))
                continue;
            EXPECT_TRUE(names.count(name))
                << kind << "/" << name << " is kept but not listed in SOURCES.txt";
        }
    }
}

}  // namespace
