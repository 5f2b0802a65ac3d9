/*
 * Checks how Settings keeps typed values in settings.json and what it does when that file is
 * missing, damaged or unreadable. Opening a folder loads the file at once, changes stay in memory
 * until Save, and a second Settings on the same folder shows what reached the disk. The load
 * decides what Save may do: a missing file is simply created, a damaged one is first kept as a
 * numbered copy, and one that could not be read blocks the save. Read errors are simulated through
 * a process-wide fault hook, which has to be cleared again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Settings.h"

namespace {

using Engine::Log;
using Engine::Settings;

// Level and text must match in the same entry, so an error that names the file does not count, nor
// does a warning about something else.
bool LoggedWarningNaming(const Log& log, const std::string& fragment) {
    for (const auto& e : log.Entries())
        if (e.level == Engine::LogLevel::Warning && e.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

TEST(Settings, AllThreeTypesSurviveSaveAndLoad) {
    TempDir tmp;
    Log log;
    {
        // This store is gone before the next one opens the folder, so the values read back can
        // only come from the file.
        Settings s(log, tmp.path());
        EXPECT_FALSE(s.HasKey("indQual"));
        // The lowest int, spelled as a subtraction because 2147483648 does not fit an int and its
        // negation would have a wider type.
        s.SetInt("indQual", -2147483647 - 1);
        s.SetFloat("volume", 0.1f);
        s.SetString("sndState", "Off");
        s.SetString("name", "Ünïcode \"quoted\"\n");
        ASSERT_TRUE(s.Save());
    }
    Settings s(log, tmp.path());
    EXPECT_EQ(s.GetInt("indQual", 7), -2147483647 - 1);
    // Exact comparison is intended: the number written to the file must have enough digits to give
    // back the same float.
    EXPECT_EQ(s.GetFloat("volume", 7.0f), 0.1f);
    EXPECT_EQ(s.GetString("sndState", "On"), "Off");
    EXPECT_EQ(s.GetString("name"), "Ünïcode \"quoted\"\n");
    EXPECT_TRUE(log.Entries().empty());
    // The exact listing also shows that the save left no temporary file behind.
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"settings.json"});
}

TEST(Settings, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    Log log;
    Settings s(log);
    s.SetInt("k", 3);
    // There is no conversion between types: the int 3 is not read as 3.0f, and the caller's
    // default comes back instead.
    EXPECT_EQ(s.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("k", "d"), "d");
    s.SetString("k", "text");
    EXPECT_EQ(s.GetInt("k", 9), 9) << "setting another type replaces the value";
    EXPECT_EQ(s.GetString("k"), "text");
    EXPECT_EQ(s.GetInt("absent", 4), 4);
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetString("absent"), "");
}

TEST(Settings, DeletionsAreSaved) {
    TempDir tmp;
    Log log;
    Settings s(log, tmp.path());
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    s.DeleteKey("b");
    // Deleting a key that does not exist does nothing and does not disturb the save.
    s.DeleteKey("never set");
    ASSERT_TRUE(s.Save());
    Settings reloaded(log, tmp.path());
    EXPECT_TRUE(reloaded.HasKey("a"));
    EXPECT_FALSE(reloaded.HasKey("b"));
    EXPECT_TRUE(reloaded.HasKey("c"));

    reloaded.DeleteAll();
    EXPECT_FALSE(reloaded.HasKey("a"));
    ASSERT_TRUE(reloaded.Save());
    // DeleteAll changes memory only, so a fresh store is opened to see that the Save after it
    // emptied the file.
    EXPECT_FALSE(Settings(log, tmp.path()).HasKey("c"));
}

TEST(Settings, MissingFileIsEmptyWithoutAWord) {
    TempDir tmp;
    Log log;
    Settings s(log, tmp.path());
    EXPECT_FALSE(s.HasKey("indQual"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Settings, CorruptFileIsLoggedWithItsNameAndReadAsEmpty) {
    // The first three are not valid JSON and the others are valid but have no object at the top.
    // An empty file counts as damaged and is logged, unlike a missing one.
    const std::vector<std::string> corrupt{
        "\x89PNG garbage \xff\xfe",
        "",
        "{\"indQual\": {\"type\": \"int\", \"value\": 2}",  // cut short
        "[1, 2, 3]",
        "\"just text\"",
        "null",
    };
    for (const auto& text : corrupt) {
        TempDir tmp;
        tmp.Write("settings.json", text);
        Log log;
        Settings s(log, tmp.path());
        EXPECT_FALSE(s.HasKey("indQual")) << text;
        EXPECT_TRUE(LoggedWarningNaming(log, tmp / "settings.json")) << text;
        // Play goes on: the store works and the next save repairs the file, after keeping it.
        s.SetInt("indQual", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Settings(log, tmp.path()).GetInt("indQual"), 1);
        EXPECT_EQ(tmp.Read("settings.json.unreadable.1"), text);
    }
}

TEST(Settings, EveryDamagedFileIsKeptInNumberedCopies) {
    TempDir tmp;
    Log log;
    // Each save moves the older copies up by one number. After the third pass .1 holds "broken 3",
    // .2 "broken 2" and .3 "broken 1".
    for (int i = 1; i <= 3; ++i) {
        tmp.Write("settings.json", "broken " + std::to_string(i));
        Settings s(log, tmp.path());
        ASSERT_TRUE(s.Save());
    }
    EXPECT_EQ(tmp.Read("settings.json.unreadable.1"), "broken 3");
    EXPECT_EQ(tmp.Read("settings.json.unreadable.3"), "broken 1");
    // No value was ever set, so what replaces the damaged file is an empty object.
    EXPECT_EQ(tmp.Read("settings.json"), "{}\n");
}

// A file that cannot be read now may be sound: it is neither replaced nor moved.
TEST(Settings, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string stored = R"({"indQual": {"type": "int", "value": 2}})";
    for (Engine::FileStep step : {Engine::FileStep::Open, Engine::FileStep::Read})
        for (int err : {EIO, EACCES, EAGAIN}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(step) << " " << err);
            TempDir tmp;
            tmp.Write("settings.json", stored);
            Log log;
            // The hook is active only while the constructor loads. It is cleared before Save, so
            // the refusal below comes from what the store remembers of the load and not from a new
            // error.
            Engine::SetFileFaultHook(
                [&](Engine::FileStep s, const std::string&) { return s == step ? err : 0; });
            Settings s(log, tmp.path());
            Engine::SetFileFaultHook({});
            EXPECT_FALSE(s.HasKey("indQual"));
            EXPECT_TRUE(LoggedWarningNaming(log, tmp / "settings.json"));
            s.SetInt("sndState", 1);
            EXPECT_FALSE(s.Save()) << "the quit-time save must not write {} over it";
            EXPECT_EQ(log.Entries().back().level, Engine::LogLevel::Error);
            EXPECT_EQ(tmp.Read("settings.json"), stored);
            // Neither a numbered copy nor a temporary file may appear: the refused save leaves the
            // folder as it was.
            EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"settings.json"});
        }
}

TEST(Settings, AFifoInTheFilesPlaceNeitherHangsNorIsReplaced) {
    TempDir tmp;
    // Opening a fifo for reading normally waits for a writer. None comes here, so a blocking open
    // would last until the alarm ends the process.
    ASSERT_EQ(::mkfifo((tmp / "settings.json").c_str(), 0600), 0);
    ::alarm(20);  // a blocking open would hang here
    Log log;
    Settings s(log, tmp.path());
    ::alarm(0);
    EXPECT_TRUE(LoggedWarningNaming(log, "not a regular file"));
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(std::filesystem::is_fifo(tmp / "settings.json"));
}

TEST(Settings, OpeningRemovesTheTemporaryFileOfAKilledSave) {
    TempDir tmp;
    // A child that has exited and been waited for yields a process id with no process behind it.
    // Without the wait it would remain as a zombie, which still counts as existing.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    tmp.Write(".settings.json.tmp-" + std::to_string(dead) + "-0", "{\"half");
    tmp.Write("settings.json", "{}");
    Log log;
    Settings s(log, tmp.path());
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"settings.json"});
}

TEST(Settings, BadEntriesAreLoggedAndDroppedWhileGoodOnesStay) {
    TempDir tmp;
    // Ten entries are bad and three are good. 2147483648 is one more than the largest int, and
    // 1e300 is beyond the range of float. A whole number is accepted for a float, so 2 loads as
    // 2.0f.
    tmp.Write("settings.json", R"({
        "good": {"type": "int", "value": 5},
        "notObject": 5,
        "noType": {"value": 5},
        "noValue": {"type": "int"},
        "unknownType": {"type": "bool", "value": true},
        "intAsText": {"type": "int", "value": "5"},
        "intFraction": {"type": "int", "value": 2.5},
        "intTooBig": {"type": "int", "value": 2147483648},
        "floatAsText": {"type": "float", "value": "0.5"},
        "floatTooBig": {"type": "float", "value": 1e300},
        "stringAsNumber": {"type": "string", "value": 3},
        "floatFromInteger": {"type": "float", "value": 2},
        "sndState": {"type": "string", "value": "Off"}
    })");
    Log log;
    Settings s(log, tmp.path());
    EXPECT_EQ(s.GetInt("good"), 5);
    EXPECT_EQ(s.GetFloat("floatFromInteger"), 2.0f);
    EXPECT_EQ(s.GetString("sndState"), "Off");
    for (const char* bad :
         {"notObject", "noType", "noValue", "unknownType", "intAsText", "intFraction", "intTooBig",
          "floatAsText", "floatTooBig", "stringAsNumber"}) {
        EXPECT_FALSE(s.HasKey(bad)) << bad;
        // The quotes are part of the search, so a key matches only as a whole name and not inside
        // a longer one.
        EXPECT_TRUE(LoggedWarningNaming(log, std::string("\"") + bad + "\"")) << bad;
    }
    // Exactly one warning for each bad entry, and none for the good ones or for the file as a
    // whole.
    EXPECT_EQ(log.Entries().size(), 10u);
    EXPECT_TRUE(LoggedWarningNaming(log, tmp / "settings.json"));

    // The file as it was is kept before the save replaces it; the good entries stay.
    const std::string original = tmp.Read("settings.json");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(tmp.Read("settings.json.unreadable.1"), original);
    Settings reloaded(log, tmp.path());
    EXPECT_EQ(reloaded.GetInt("good"), 5);
    EXPECT_EQ(reloaded.GetString("sndState"), "Off");
}

TEST(Settings, FailedSaveIsLoggedAndKeepsThePreviousFile) {
    TempDir tmp;
    Log log;
    Settings s(log, tmp.path());
    s.SetInt("indQual", 1);
    ASSERT_TRUE(s.Save());
    const std::string before = tmp.Read("settings.json");

    Settings elsewhere(log, tmp / "missing-folder");
    // Save does not create the missing folder, so it has to fail, while the file of the first
    // store stays untouched.
    elsewhere.SetInt("indQual", 2);
    EXPECT_FALSE(elsewhere.Save());
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().back().level, Engine::LogLevel::Error);
    EXPECT_NE(log.Entries().back().text.find(tmp / "missing-folder/settings.json"),
              std::string::npos);
    EXPECT_EQ(tmp.Read("settings.json"), before);
}

TEST(Settings, WithoutAFolderValuesStayInMemory) {
    Log log;
    Settings s(log);
    s.SetInt("a", 1);
    // With no folder there is nothing to write and Save still succeeds, so callers need no special
    // case.
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(s.FilePath().empty());

    TempDir tmp;
    tmp.Write("settings.json", R"({"b": {"type": "int", "value": 2}})");
    s.Open(tmp.path());
    EXPECT_FALSE(s.HasKey("a")) << "opening replaces what was in memory";
    EXPECT_EQ(s.GetInt("b"), 2);

    // Opening an empty folder name returns the store to memory only and drops the values loaded
    // from the previous folder.
    s.Open("");
    EXPECT_TRUE(s.FilePath().empty()) << "an empty folder is not the root folder";
    EXPECT_FALSE(s.HasKey("b"));
}

}  // namespace
