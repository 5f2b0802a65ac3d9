/*
 * Checks that each content loader turns an unreadable number into a ContentError that names the
 * file. The shipped JSON files are copied to a temporary folder; one file at a time is damaged
 * there, read through its loader and put back before the next.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ContentDir.h"
#include "ContentEdits.h"
#include "content/AltCharacter.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Props.h"
#include "content/QuestContent.h"
#include "content/Scenes.h"
#include "content/Wildlife.h"
#include "content/World.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

fs::path ShippedContent() {
    return TestSupport::ContentDir();
}

// Binary mode keeps the bytes as they are, so a file written back from this text equals the
// shipped one.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using TestSupport::WithFirstNumber;

// Pairs the file to damage with a loader that takes the folder.
struct Reader {
    const char* file;
    std::function<void(const fs::path&)> read;
};

// A number beyond a double's range in any content file is a content error naming that file,
// like every other fault of the content, not an exception that ends the program.
TEST(ContentReaders, ANumberBeyondADoublesRangeIsAContentErrorNamingTheFile) {
    // A file appears twice when two loaders read it, as quests.json does, and one loader appears
    // twice when it reads two files, as for species.json and items.json.
    const Reader readers[] = {
        {"world.json", [](const fs::path& d) { Content::LoadWorldConfig(d); }},
        {"species.json", [](const fs::path& d) { Content::LoadWildlifeConfig(d); }},
        {"items.json", [](const fs::path& d) { Content::LoadWildlifeConfig(d); }},
        {"props.json", [](const fs::path& d) { Content::LoadPropsConfig(d); }},
        {"character.json", [](const fs::path& d) { Content::LoadAltCharacterConfig(d); }},
        {"customization.json", [](const fs::path& d) { Content::LoadCustomizationData(d); }},
        {"upgrades.json", [](const fs::path& d) { Content::LoadUpgradeData(d); }},
        {"quests.json", [](const fs::path& d) { Content::LoadLevelData(d); }},
        {"quests.json", [](const fs::path& d) { Content::LoadQuestContent(d); }},
        {"scenes.json", [](const fs::path& d) { Content::LoadSceneValues(d); }},
    };
    std::string dir = (fs::temp_directory_path() / "qcontent-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder must be taken from dir afterwards.
    ASSERT_TRUE(::mkdtemp(dir.data()));
    const fs::path folder = dir;
    for (const auto& entry : fs::directory_iterator(ShippedContent()))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.file);
        const std::string shipped = Read(ShippedContent() / r.file);
        // The undamaged copy has to load first; otherwise the later error might have another
        // cause.
        ASSERT_NO_THROW(r.read(folder));
        // The first number of the file made one beyond range.
        const std::string broken = WithFirstNumber(shipped, "1e999", false);
        ASSERT_NE(broken, shipped);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader opens it.
        std::ofstream(folder / r.file, std::ios::binary | std::ios::trunc) << broken;
        try {
            r.read(folder);
            ADD_FAILURE() << "read without a fault";
        } catch (const Content::ContentError& e) {
            EXPECT_NE(e.file().find(r.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("JSON"), std::string::npos) << e.what();
        }
        std::ofstream(folder / r.file, std::ios::binary | std::ios::trunc) << shipped;
    }
    fs::remove_all(folder);
}

}  // namespace
