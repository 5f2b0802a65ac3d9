// The shipped sounds against the art tool that makes them: the Ogg Vorbis sounds of
// content/sounds must be what tools/art/make_sounds.sh makes of its committed sources, and the
// "sounds" bundle must hold exactly the loose sound files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../ContentDir.h"
#include "../TestFiles.h"
#include "engine/assets/BundleFormat.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, fs::path> SoundFiles(const fs::path& dir, const std::string& ext) {
    std::map<std::string, fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ext) files[e.path().stem().string()] = e.path();
    return files;
}

TEST(SoundArtTest, ShippedOggSoundsAreWhatTheArtToolMakesOfItsSources) {
    const fs::path out = TestSupport::FreshFolder("sound_art");
    const std::string command = "sh '" QUILLOMB_SOURCE_DIR "/tools/art/make_sounds.sh' '" +
                                out.string() + "' >'" + out.string() + ".log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "tools/art/make_sounds.sh failed; see " << out.string() << ".log";
    const auto made = SoundFiles(out, ".ogg");
    const auto shipped = SoundFiles(fs::path(TestSupport::ContentDir()) / "sounds", ".ogg");
    ASSERT_FALSE(made.empty());
    std::set<std::string> madeNames, shippedNames;
    for (const auto& [name, path] : made)
        madeNames.insert(name);
    for (const auto& [name, path] : shipped)
        shippedNames.insert(name);
    EXPECT_EQ(madeNames, shippedNames)
        << "content/sounds does not match tools/art/sounds.txt: run tools/art/make_sounds.sh";
    for (const auto& [name, path] : made) {
        const auto it = shipped.find(name);
        if (it == shipped.end()) continue;
        EXPECT_EQ(TestSupport::ReadBytes(path), TestSupport::ReadBytes(it->second))
            << "content/sounds/" << name << ".ogg is stale: run tools/art/make_sounds.sh";
        // A sound of the package replaces the synthesised one of that name.
        EXPECT_FALSE(fs::exists(fs::path(TestSupport::ContentDir()) / "sounds" / (name + ".wav")))
            << name;
    }
}

TEST(SoundArtTest, TheCreditsNameEveryConvertedSound) {
    const auto text = TestSupport::ReadBytes(QUILLOMB_SOURCE_DIR "/CREDITS.md");
    const std::string credits(text.begin(), text.end());
    ASSERT_NE(credits.find("CC-BY-SA 3.0"), std::string::npos);
    ASSERT_NE(credits.find("Wildfire Games"), std::string::npos);
    for (const auto& [name, path] :
         SoundFiles(fs::path(TestSupport::ContentDir()) / "sounds", ".ogg"))
        EXPECT_NE(credits.find("`content/sounds/" + name + ".ogg`"), std::string::npos)
            << name << " is not in CREDITS.md";
}

TEST(SoundArtTest, TheSoundsBundleHoldsExactlyTheLooseSoundFiles) {
    const auto bytes =
        TestSupport::ReadBytes(fs::path(TestSupport::ContentDir()) / "StreamingAssets" / "sounds");
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    ASSERT_TRUE(Engine::ParseBundle(bytes, entries, error)) << error;
    std::map<std::string, fs::path> loose =
        SoundFiles(fs::path(TestSupport::ContentDir()) / "sounds", ".wav");
    for (const auto& [name, path] :
         SoundFiles(fs::path(TestSupport::ContentDir()) / "sounds", ".ogg"))
        loose[name] = path;
    std::set<std::string> inBundle;
    for (const auto& e : entries) {
        EXPECT_EQ(e.kind, Engine::BundleEntryKind::AudioClip) << e.name;
        inBundle.insert(e.name);
        const auto it = loose.find(e.name);
        if (it == loose.end()) {
            ADD_FAILURE() << "the bundle's " << e.name << " is no file of content/sounds";
            continue;
        }
        const std::vector<std::uint8_t> data(
            bytes.begin() + static_cast<std::ptrdiff_t>(e.offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(e.offset + e.size));
        EXPECT_EQ(data, TestSupport::ReadBytes(it->second))
            << e.name << ": content/StreamingAssets/sounds is stale: run tools/make_bundles.sh";
    }
    for (const auto& [name, path] : loose)
        EXPECT_TRUE(inBundle.count(name)) << name << " is missing from the sounds bundle";
}

}  // namespace
