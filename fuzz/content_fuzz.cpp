// Fuzz target for the content readers: the input's first byte chooses the content file (see
// kReaders), the rest is its text, read the way the game reads that file at start-up. Every
// input must be read or refused with a ContentError naming that file; any other exception ends
// the target (libFuzzer reports it), as it would end the game.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CacheInputs.h"
#include "content/AltCharacter.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Props.h"
#include "content/QuestContent.h"
#include "content/Scenes.h"
#include "content/UiTheme.h"
#include "content/Wildlife.h"
#include "content/World.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb::Content;

struct ContentReaderCase {
    const char* file;
    void (*read)(const std::string& text, const fs::path& folder);
};

// Readers of files given as text read the text; the others read the file written for them.
constexpr ContentReaderCase kReaders[] = {
    {"world.json", [](const std::string& t, const fs::path&) { ParseWorldConfig(t); }},
    {"species.json",
     [](const std::string& t, const fs::path&) {
         WildlifeConfig c;
         ParseSpecies(c, t);
     }},
    {"items.json",
     [](const std::string& t, const fs::path&) {
         WildlifeConfig c;
         ParseItems(c, t);
     }},
    {"props.json", [](const std::string& t, const fs::path&) { ParsePropsConfig(t); }},
    {"character.json", [](const std::string& t, const fs::path&) { ParseAltCharacterConfig(t); }},
    {"customization.json", [](const std::string&, const fs::path& d) { LoadCustomizationData(d); }},
    {"upgrades.json", [](const std::string&, const fs::path& d) { LoadUpgradeData(d); }},
    {"quests.json", [](const std::string&, const fs::path& d) { LoadLevelData(d); }},
    {"quests.json", [](const std::string& t, const fs::path&) { ParseQuestContent(t); }},
    {"scenes.json", [](const std::string&, const fs::path& d) { LoadSceneValues(d); }},
    {"theme.json", [](const std::string& t, const fs::path&) { ReadUiTheme(t, "theme.json"); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzInputs::Scratch scratch("quillomb-content-fuzz");
    if (size == 0) return 0;
    const ContentReaderCase& reader = kReaders[data[0] % std::size(kReaders)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        std::ofstream out(scratch.path() / reader.file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) abort();
    }
    try {
        reader.read(text, scratch.path());
    } catch (const ContentError& e) {
        if (e.file().find(reader.file) == std::string::npos) abort();
    }
    return 0;
}
