// The shipped sounds against the art tool that makes them: the Ogg Vorbis sounds of
// content/sounds must be what tools/art/make_sounds.sh makes of its committed sources, and the
// "sounds" bundle must hold exactly the loose sound files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Keys each file by its name without the extension, so `rain.ogg` is found under `rain` and one
// sound can be looked up across folders. Subfolders are not searched, `ext` includes the dot, and
// a missing `dir` throws.
std::map<std::string, fs::path> SoundFiles(const fs::path& dir, const std::string& ext) {
    std::map<std::string, fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ext) files[e.path().stem().string()] = e.path();
    return files;
}

// Runs `sh SCRIPT ARG` with its output in `log` (no shell between: the paths are arguments);
// the exit status, or -1 when it could not run.
int RunScript(const std::string& script, const std::string& arg, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child applies these actions in the order they were added: stdout must point at the log
    // before stderr is made a copy of it, or stderr would keep going to the old stdout.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // `argv` takes pointers to writable characters, so these local copies own the text and must
    // live until the spawn call returns.
    std::string sh = "sh", s = script, a = arg;
    char* argv[] = {sh.data(), s.data(), a.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno; on anything but 0 there is no
    // child to wait for.
    if (spawned != 0) return -1;
    int status = 0;
    // A script ended by a signal has no exit status, so it also gives -1, which the caller's
    // comparison with 0 rejects.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SoundArtTest, ShippedOggSoundsAreWhatTheArtToolMakesOfItsSources) {
    const fs::path out = TestSupport::FreshFolder("sound_art");
    const std::string log = out.string() + ".log";
    ASSERT_EQ(RunScript(QUILLOMB_SOURCE_DIR "/tools/art/make_sounds.sh", out.string(), log), 0)
        << "tools/art/make_sounds.sh failed; see " << log;
    const auto made = SoundFiles(out, ".ogg");
    const auto shipped = SoundFiles(fs::path(TestSupport::ContentDir()) / "sounds", ".ogg");
    // Two empty folders would compare equal below and the test would pass without checking a
    // sound.
    ASSERT_FALSE(made.empty());
    // The maps hold paths from different folders and can never be equal, so only their names are
    // compared; this catches both a missing and a surplus sound.
    std::set<std::string> madeNames, shippedNames;
    for (const auto& [name, path] : made)
        madeNames.insert(name);
    for (const auto& [name, path] : shipped)
        shippedNames.insert(name);
    EXPECT_EQ(madeNames, shippedNames)
        << "content/sounds does not match tools/art/sounds.txt: run tools/art/make_sounds.sh";
    for (const auto& [name, path] : made) {
        const auto it = shipped.find(name);
        // The comparison of names has already reported this one, and there is no shipped file to
        // read.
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
    // The search includes the backticks and the whole path, so a sound's bare name elsewhere in
    // the credits does not count.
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
    // Added after the .wav files so that an .ogg of the same name takes the entry's place.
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
        // Offsets count from the start of the bundle file: offset 100 and size 20 give bytes 100
        // to 119.
        const std::vector<std::uint8_t> data(
            bytes.begin() + static_cast<std::ptrdiff_t>(e.offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(e.offset + e.size));
        EXPECT_EQ(data, TestSupport::ReadBytes(it->second))
            << e.name << ": content/StreamingAssets/sounds is stale: run tools/make_bundles.sh";
    }
    // The loop above finds entries without a loose file; this one finds loose files without an
    // entry.
    for (const auto& [name, path] : loose)
        EXPECT_TRUE(inBundle.count(name)) << name << " is missing from the sounds bundle";
}

}  // namespace
