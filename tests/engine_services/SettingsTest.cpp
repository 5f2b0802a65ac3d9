#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"

namespace {

using Engine::Log;
using Engine::Settings;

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
        Settings s(log, tmp.path());
        EXPECT_FALSE(s.HasKey("indQual"));
        s.SetInt("indQual", -2147483647 - 1);
        s.SetFloat("volume", 0.1f);
        s.SetString("sndState", "Off");
        s.SetString("name", "Ünïcode \"quoted\"\n");
        ASSERT_TRUE(s.Save());
    }
    Settings s(log, tmp.path());
    EXPECT_EQ(s.GetInt("indQual", 7), -2147483647 - 1);
    EXPECT_EQ(s.GetFloat("volume", 7.0f), 0.1f);
    EXPECT_EQ(s.GetString("sndState", "On"), "Off");
    EXPECT_EQ(s.GetString("name"), "Ünïcode \"quoted\"\n");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"settings.json"});
}

TEST(Settings, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    Log log;
    Settings s(log);
    s.SetInt("k", 3);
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
    s.DeleteKey("never set");
    ASSERT_TRUE(s.Save());
    Settings reloaded(log, tmp.path());
    EXPECT_TRUE(reloaded.HasKey("a"));
    EXPECT_FALSE(reloaded.HasKey("b"));
    EXPECT_TRUE(reloaded.HasKey("c"));

    reloaded.DeleteAll();
    EXPECT_FALSE(reloaded.HasKey("a"));
    ASSERT_TRUE(reloaded.Save());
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
        // Play goes on: the store works and the next save repairs the file.
        s.SetInt("indQual", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Settings(log, tmp.path()).GetInt("indQual"), 1);
    }
}

TEST(Settings, BadEntriesAreLoggedAndDroppedWhileGoodOnesStay) {
    TempDir tmp;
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
        EXPECT_TRUE(LoggedWarningNaming(log, std::string("\"") + bad + "\"")) << bad;
    }
    EXPECT_EQ(log.Entries().size(), 10u);
    EXPECT_TRUE(LoggedWarningNaming(log, tmp / "settings.json"));
}

TEST(Settings, FailedSaveIsLoggedAndKeepsThePreviousFile) {
    TempDir tmp;
    Log log;
    Settings s(log, tmp.path());
    s.SetInt("indQual", 1);
    ASSERT_TRUE(s.Save());
    const std::string before = tmp.Read("settings.json");

    Settings elsewhere(log, tmp / "missing-folder");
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
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(s.FilePath().empty());

    TempDir tmp;
    tmp.Write("settings.json", R"({"b": {"type": "int", "value": 2}})");
    s.Open(tmp.path());
    EXPECT_FALSE(s.HasKey("a")) << "opening replaces what was in memory";
    EXPECT_EQ(s.GetInt("b"), 2);

    s.Open("");
    EXPECT_TRUE(s.FilePath().empty()) << "an empty folder is not the root folder";
    EXPECT_FALSE(s.HasKey("b"));
}

}  // namespace
