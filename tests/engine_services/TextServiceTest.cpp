/*
 * Checks how language files are loaded, how a key becomes a text, and when a change is announced.
 * Most tests write small JSON files into a temporary folder, build a service over it, and read
 * back texts, fonts and log entries. A lookup goes from the current language to English and then
 * to the key itself. The rest checks the locale files in the content folder, the search for that
 * folder, and the refusal of font names that are paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/app/ContentFolder.h"
#include "engine/i18n/TextService.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"

namespace {

using Engine::Log;
using Engine::TextService;

// Pastes its arguments into the JSON without escaping. `texts` must therefore be ready-made
// members such as "On": "An", and a backslash in any argument must already be escaped for JSON.
std::string LocaleFile(const std::string& code, const std::string& name, const std::string& font,
                       const std::string& texts) {
    return R"({"language": {"code": ")" + code + R"(", "name": ")" + name + R"(", "font": ")" +
           font + R"("}, "texts": {)" + texts + "}}";
}

// The tests build the service themselves after SetUp, so they can first replace, add or remove
// files that its constructor will read.
class TextServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The files differ in coverage so that fallback shows: only English has "onlyEn", and
        // French lacks "Off". The text file must be passed over without a log entry.
        dir.Write("en.json", LocaleFile("en", "English", "EnFont",
                                        R"("On": "On", "Off": "Off", "onlyEn": "English only")"));
        dir.Write("de.json", LocaleFile("de", "Deutsch", "DeFont", R"("On": "An", "Off": "Aus")"));
        dir.Write("fr.json", LocaleFile("fr", "Français", "FrFont", R"("On": "Oui")"));
        dir.Write("README.txt", "not a language");
    }
    TempDir dir;
    Log log;
};

TEST_F(TextServiceTest, EnglishComesFirstThenTheOthersByCode) {
    TextService texts(log, dir.path());
    // Sorting by code alone would put "de" before "en"; English leads whatever its place in the
    // alphabet.
    EXPECT_EQ(texts.LanguageCodes(), (std::vector<std::string>{"en", "de", "fr"}));
    EXPECT_EQ(texts.CurrentLanguage(), "en");
    EXPECT_EQ(texts.DisplayName("fr"), "Français");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TextServiceTest, TextFallsBackToEnglishThenToTheKey) {
    TextService texts(log, dir.path());
    ASSERT_TRUE(texts.SetCurrentLanguage("de"));
    EXPECT_EQ(texts.Get("On"), "An");
    EXPECT_EQ(texts.Get("onlyEn"), "English only");
    EXPECT_EQ(texts.Get("nowhere"), "nowhere");
    EXPECT_TRUE(texts.HasText("onlyEn"));
    EXPECT_FALSE(texts.HasText("nowhere"));
    EXPECT_EQ(texts.FontName(), "DeFont");
    EXPECT_EQ(texts.FontName("fr"), "FrFont");
    ASSERT_TRUE(texts.SetCurrentLanguage("fr"));
    EXPECT_EQ(texts.Get("Off"), "Off") << "French lacks it: English, not the previous language";
}

TEST_F(TextServiceTest, SettingALanguageRaisesLanguageChangedEvenWhenUnchanged) {
    TextService texts(log, dir.path());
    std::vector<std::string> seen;
    // The handler asks for the current language while the event is being raised, so the list also
    // proves that the new language is set before listeners run.
    texts.LanguageChanged.Add([&] { seen.push_back(texts.CurrentLanguage()); });
    texts.SetCurrentLanguage("de");
    texts.SetCurrentLanguage("de");
    EXPECT_EQ(seen, (std::vector<std::string>{"de", "de"}));
}

TEST_F(TextServiceTest, VariantsAndPlaceholdersPickTheDevicesTextAndTheChosenKeys) {
    // A variant's text is stored under the key, an "@" and the variant's name. Braces around
    // something that is not a known placeholder stay in the text as written.
    dir.Write("en.json", LocaleFile("en", "English", "EnFont",
                                    R"("jump": "Jump with {key.jump}", "jump@pad": "Jump with A",)"
                                    R"("braces": "{not a key} {key.jump}")"));
    dir.Write("de.json",
              LocaleFile("de", "Deutsch", "DeFont", R"("jump": "Spring mit {key.jump}")"));
    TextService texts(log, dir.path());
    int changes = 0;
    texts.LanguageChanged.Add([&] { ++changes; });
    EXPECT_EQ(texts.Get("jump"), "Jump with {key.jump}") << "no placeholders set yet";

    texts.SetVariant("", {{"key.jump", "Space"}});
    EXPECT_EQ(texts.Get("jump"), "Jump with Space");
    EXPECT_EQ(texts.Get("braces"), "{not a key} Space");
    texts.SetVariant("pad", {{"key.jump", "Space"}});
    EXPECT_EQ(texts.Get("jump"), "Jump with A");
    // The first call brought new placeholder values (1 change) and the second a new variant with
    // the same values (2 changes). This one repeats both, so the count stays at 2.
    texts.SetVariant("pad", {{"key.jump", "Space"}});
    EXPECT_EQ(changes, 2) << "an unchanged variant and values raise nothing";
    // German has no pad text: its own plain text comes before the English pad text.
    texts.SetCurrentLanguage("de");
    EXPECT_EQ(texts.Get("jump"), "Spring mit Space");
    // Neither file has a text for "touch", so the plain German one is used, now with the new value
    // in its placeholder.
    texts.SetVariant("touch", {{"key.jump", "Leertaste"}});
    EXPECT_EQ(texts.Get("jump"), "Spring mit Leertaste");
}

TEST_F(TextServiceTest, UnknownLanguageIsLoggedAndKeepsTheCurrentOne) {
    TextService texts(log, dir.path());
    texts.SetCurrentLanguage("de");
    int raised = 0;
    // Added after the switch to German, so the count covers only the two refused calls.
    texts.LanguageChanged.Add([&] { ++raised; });
    EXPECT_FALSE(texts.SetCurrentLanguage("xx"));
    EXPECT_FALSE(texts.SetCurrentLanguage(""));
    EXPECT_EQ(texts.CurrentLanguage(), "de");
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log.Contains("\"xx\""));
}

TEST_F(TextServiceTest, CorruptLanguageFilesAreLoggedWithTheirNameAndSkipped) {
    // Each of these files breaks one rule and must be dropped whole: invalid JSON, a root that is
    // not an object, missing metadata, a missing font, a code that differs from the file name, or
    // texts that are not an object.
    const std::vector<std::pair<std::string, std::string>> broken{
        {"aa", "{ not json"},
        {"bb", "[]"},
        {"cc", R"({"texts": {"On": "x"}})"},                                  // no metadata
        {"dd", R"({"language": {"code": "dd", "name": "D"}, "texts": {}})"},  // no font
        {"ee", LocaleFile("xx", "E", "F", R"("On": "x")")},                   // code != name
        {"ff", R"({"language": {"code": "ff", "name": "F", "font": "F"}, "texts": []})"},
    };
    for (const auto& [code, text] : broken)
        dir.Write(code + ".json", text);
    dir.Write("gg.json", LocaleFile("gg", "G", "G", R"("On": "Gon", "Off": 5)"));

    TextService texts(log, dir.path());
    EXPECT_EQ(texts.LanguageCodes(), (std::vector<std::string>{"en", "de", "fr", "gg"}));
    for (const auto& [code, text] : broken)
        EXPECT_TRUE(log.Contains(dir / (code + ".json"))) << code;
    // A single bad text drops that text only.
    ASSERT_TRUE(texts.SetCurrentLanguage("gg"));
    EXPECT_EQ(texts.Get("On"), "Gon");
    // The number 5 is not a text, so the lookup goes on to the English "Off" as if the key were
    // absent.
    EXPECT_EQ(texts.Get("Off"), "Off");
    EXPECT_TRUE(log.Contains("\"Off\""));
}

TEST_F(TextServiceTest, WithoutEnglishKeysShowAsThemselves) {
    std::filesystem::remove(dir / "en.json");
    TextService texts(log, dir.path());
    EXPECT_TRUE(log.Contains(dir / "en.json"));
    EXPECT_EQ(texts.LanguageCodes(), (std::vector<std::string>{"de", "fr"}));
    // German has "An" for this key, but no other language steps in for the missing English: until
    // one is set, the key itself is shown.
    EXPECT_EQ(texts.Get("On"), "On");
    EXPECT_TRUE(texts.SetCurrentLanguage("fr"));
    EXPECT_EQ(texts.Get("On"), "Oui");
    EXPECT_EQ(texts.Get("Off"), "Off");

    Log other;
    TextService none(other, dir / "no-such-folder");
    EXPECT_TRUE(none.LanguageCodes().empty());
    EXPECT_EQ(none.Get("On"), "On");
    EXPECT_TRUE(other.Contains(dir / "no-such-folder"));
}

// Each language is compared with the union of all keys, not with English alone. A key added to a
// single file is thus reported for every other language.
TEST(ShippedLocales, EveryLanguageHasEveryKeyOfEveryOtherSortedByKey) {
    const std::string folder = Engine::ContentFolder() + "/locale";
    Log log;
    TextService texts(log, folder);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    ASSERT_GE(texts.LanguageCodes().size(), 4u);
    EXPECT_EQ(texts.LanguageCodes()[0], "en");

    // Key -> text, in file order.
    auto textsOf = [&](const std::string& code) {
        std::ifstream in(folder + "/" + code + ".json");
        // The plain json type keeps object keys sorted, which would make the sorting check below
        // pass for any file; ordered_json keeps the order of the file.
        auto json = nlohmann::ordered_json::parse(in);
        std::vector<std::pair<std::string, nlohmann::ordered_json>> entries;
        for (auto it = json["texts"].begin(); it != json["texts"].end(); ++it)
            entries.emplace_back(it.key(), it.value());
        return entries;
    };
    std::map<std::string, std::set<std::string>> keysOf;
    std::set<std::string> every;
    for (const auto& code : texts.LanguageCodes()) {
        const auto entries = textsOf(code);
        std::vector<std::string> order;
        for (const auto& [key, value] : entries) {
            order.push_back(key);
            keysOf[code].insert(key);
            every.insert(key);
            EXPECT_TRUE(value.is_string() && !value.get<std::string>().empty())
                << "language " << code << ": key \"" << key << "\" has no text";
        }
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << code << " is not sorted by key";
        EXPECT_FALSE(texts.FontName(code).empty()) << code;
        EXPECT_FALSE(texts.DisplayName(code).empty()) << code;
    }
    // Needs a second pass, because the union is complete only after the last language has been
    // read.
    for (const auto& code : texts.LanguageCodes())
        for (const auto& key : every)
            if (!keysOf[code].count(key))
                ADD_FAILURE() << "language " << code << " (" << code
                              << ".json) has no text for key \"" << key << "\"";
}

TEST(ContentFolder, EnvironmentThenBesideTheExecutableThenTheSourceTree) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "install/content/locale");
    std::filesystem::create_directories(tmp / "install/build/debug/bin");
    std::filesystem::create_directories(tmp / "bare/bin");

    // A path from the environment wins and is returned without its trailing slash, even though
    // nothing here creates that folder.
    EXPECT_EQ(Engine::ContentFolder("/from/env/", tmp / "install/build/debug/bin/quillomb"),
              "/from/env");
    // The search climbs from the executable's folder: bin, debug and build have no content folder,
    // but install does.
    EXPECT_EQ(Engine::ContentFolder("", tmp / "install/build/debug/bin/quillomb"),
              tmp / "install/content");
    EXPECT_EQ(Engine::ContentFolder("", tmp / "bare/bin/quillomb"),
              std::string(QUILLOMB_SOURCE_DIR) + "/content");
}

}  // namespace

// A language's font name is joined into a file path: one that is a path is refused, by the
// language file's reader and by the font library.
TEST_F(TextServiceTest, AFontNameThatIsAPathIsRefused) {
    for (const std::string font :
         {"../../../etc/passwd", "fonts/Evil", "..", "a\\\\b" /* read as a\b */}) {
        SCOPED_TRACE(font);
        dir.Write("es.json", LocaleFile("es", "Español", font, R"("On": "Sí")"));
        // The same file is rewritten on each pass, so each needs its own log; otherwise an earlier
        // "refused" could satisfy the check.
        Log own;
        TextService texts(own, dir.path());
        ASSERT_TRUE(texts.HasLanguage("es"));
        // Only the font name is dropped. The language stays listed and its texts still work.
        EXPECT_EQ(texts.FontName("es"), "");
        EXPECT_TRUE(own.Contains("refused"));
        ASSERT_TRUE(texts.SetCurrentLanguage("es"));
        EXPECT_EQ(texts.Get("On"), "Sí");
    }
}

TEST(FontLibrary, AFontNameThatIsAPathIsNotOpened) {
    TempDir dir;
    // The font must be installed at this path: copy_file throws when the source is missing, which
    // fails the test.
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::create_directories(dir.path() + "/fonts");
    std::filesystem::copy_file(dejavu, dir.path() + "/fonts/DejaVuSans.ttf");
    std::filesystem::copy_file(dejavu, dir.path() + "/Outside.ttf");
    Log log;
    Engine::FontLibrary fonts(log);
    fonts.searchPaths = {dir.path() + "/fonts"};
    // Joined to the search path, this name would reach the copy of the font one level above it.
    // The library must instead report the name as not found and return a substitute, which the
    // name "DejaVuSans" reveals.
    const Engine::Font* outside = fonts.Get("../Outside");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->name(), "DejaVuSans");
    EXPECT_TRUE(log.Contains("not found"));
    EXPECT_EQ(fonts.Get("DejaVuSans")->name(), "DejaVuSans");
}
