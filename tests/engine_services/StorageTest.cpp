#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"

namespace {

using Engine::DataFolder;

DataFolder::EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataFolder, FlagThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* flag;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const std::map<std::string, std::string> all{
        {"QUILLOMB_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}};
    const std::vector<Case> cases{
        {"/flag/dir", all, "/flag/dir"},
        {"", all, "/env/dir"},
        {"", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/quillomb"},
        {"", {{"HOME", "/home/u"}}, "/home/u/.local/share/quillomb"},
        // Empty values count as unset; a relative XDG_DATA_HOME is invalid.
        {"",
         {{"QUILLOMB_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/quillomb"},
        {"", {{"XDG_DATA_HOME", "rel/xdg"}, {"HOME", "/h"}}, "/h/.local/share/quillomb"},
        // No trailing slash, so "<folder>/brask.dat" is well formed.
        {"/flag/dir//", all, "/flag/dir"},
        {"", {{"QUILLOMB_DATA_DIR", "/env/dir/"}}, "/env/dir"},
    };
    for (const auto& c : cases) {
        DataFolder folder(c.flag, Env(c.env));
        EXPECT_EQ(folder.Path(), c.expected) << "flag=" << c.flag;
    }
    EXPECT_EQ(DataFolder("/d", Env({})).FilePath("settings.json"), "/d/settings.json");
}

TEST(DataFolder, RelativeFlagBecomesAbsolute) {
    DataFolder folder("some/dir", Env({}));
    EXPECT_EQ(folder.Path(), (std::filesystem::current_path() / "some/dir").string());
}

TEST(DataFolder, EnsureCreatesNestedFoldersAndReportsWhatBlocksIt) {
    TempDir tmp;
    DataFolder nested(tmp / "a/b/quillomb", Env({}));
    Engine::Log log;
    ASSERT_TRUE(nested.Ensure(log));
    EXPECT_TRUE(std::filesystem::is_directory(nested.Path()));
    EXPECT_TRUE(nested.Ensure(log)) << "an existing folder is fine";
    struct stat st {};
    ASSERT_EQ(::stat(nested.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(log.Entries().empty());

    tmp.Write("file", "x");
    for (const std::string& blocked : {tmp / "file", tmp / "file/sub"}) {
        DataFolder folder(blocked, Env({}));
        EXPECT_FALSE(folder.Ensure(log));
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ(log.Entries().back().level, Engine::LogLevel::Error);
        EXPECT_NE(log.Entries().back().text.find(blocked), std::string::npos)
            << log.Entries().back().text;
    }
}

TEST(AtomicFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    TempDir tmp;
    const std::string target = tmp / "brask.dat";
    std::string error;
    ASSERT_TRUE(Engine::WriteFileAtomically(target, std::string_view("old contents"), &error))
        << error;
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0};
    ASSERT_TRUE(Engine::WriteFileAtomically(target, bytes, &error)) << error;

    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Engine::ReadFile(target, back, &error)) << error;
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"brask.dat"});
}

TEST(AtomicFile, FailedRenameKeepsTheOldTargetAndRemovesTheTemporary) {
    // A non-empty folder in the target's place cannot be renamed over (root included).
    TempDir tmp;
    const std::string target = tmp / "brask.dat";
    std::filesystem::create_directory(target);
    tmp.Write("brask.dat/inside", "precious");

    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomically(target, std::string_view("new"), &error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_EQ(tmp.Read("brask.dat/inside"), "precious");
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"brask.dat"});
}

TEST(AtomicFile, MissingFolderFailsWithAMessage) {
    TempDir tmp;
    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomically(tmp / "no/such/file", std::string_view("x"), &error));
    EXPECT_NE(error.find(tmp / "no/such/file"), std::string::npos) << error;
    EXPECT_TRUE(tmp.Entries().empty());
}

TEST(AtomicFile, ReadTellsAMissingFileFromAnUnreadableOne) {
    TempDir tmp;
    std::string bytes = "kept", error;
    bool notFound = false;
    EXPECT_FALSE(Engine::ReadFile(tmp / "absent", bytes, &error, &notFound));
    EXPECT_TRUE(notFound);
    EXPECT_NE(error.find(tmp / "absent"), std::string::npos);

    EXPECT_FALSE(Engine::ReadFile(tmp.path(), bytes, &error, &notFound)) << "a folder";
    EXPECT_FALSE(notFound);
    EXPECT_EQ(bytes, "kept") << "output untouched on failure";
}

}  // namespace
