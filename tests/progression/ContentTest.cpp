/*
 * Loads the shipped catalogues and checks that their texts exist in every language file, then
 * breaks copies of them one field at a time. Each broken copy must end in a ContentError that
 * names the file and the path of the field. The shipped files are only read; the edits happen in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Fixture.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"

namespace {

namespace fs = std::filesystem;
using Quillomb::Content::ContentError;

TEST(Content, ShippedCataloguesLoadAndEveryKeyHasATextInEveryLanguage) {
    const auto assets = Quillomb::Content::LoadDataAssets(ProgressionTest::ContentDir());
    std::vector<std::string> keys;
    for (const auto& e : *assets.upgradeData) {
        keys.push_back(e.Name());
        keys.push_back(e.Description());
    }
    for (const auto& l : assets.levelData->levels)
        keys.push_back(l->description);
    // The first skin must cost nothing; at() throws on an empty list, so a missing skin fails the
    // test as well.
    EXPECT_EQ(assets.customiztionData->skins.at(0).price, 0);
    EXPECT_GE(assets.customiztionData->magic.size(), 2u);
    EXPECT_GE(assets.customiztionData->spots.size(), 2u);
    // The languages come from the folder's contents, so a new language file is checked without a
    // change here.
    for (const auto& entry : fs::directory_iterator(ProgressionTest::ContentDir() + "/locale")) {
        std::ifstream in(entry.path());
        const auto texts = nlohmann::json::parse(in).at("texts");
        for (const auto& k : keys)
            EXPECT_TRUE(texts.contains(k)) << entry.path().filename() << " lacks " << k;
    }
}

class ContentErrors : public ::testing::Test {
  protected:
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quillomb-content-" + std::to_string(::getpid()));
    // Starts from fresh copies whatever was there before, which is why the test can call it again
    // between cases.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"upgrades.json", "customization.json", "quests.json"})
            fs::copy_file(ProgressionTest::ContentDir() + "/" + f, dir / f);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Edit(const char* file, const std::function<void(nlohmann::json&)>& change) {
        std::ifstream in(dir / file);
        auto j = nlohmann::json::parse(in);
        // The parse has read the whole file by now, so opening it for writing, which empties it,
        // loses nothing.
        change(j);
        std::ofstream(dir / file) << j.dump();
    }
};

TEST_F(ContentErrors, NameTheFileAndTheField) {
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> change;
        const char* field;
    } cases[] = {
        {"upgrades.json", [](auto& j) { j["elements"][2]["startPrice"] = "ten"; },
         "elements[2].startPrice"},
        {"upgrades.json", [](auto& j) { j["elements"][0].erase("name"); }, "elements[0].name"},
        {"upgrades.json", [](auto& j) { j["elements"][1]["colour"] = 1; }, "elements[1].colour"},
        {"upgrades.json", [](auto& j) { j["elements"].erase(4); }, "elements"},
        {"customization.json", [](auto& j) { j["magic"][0]["price"] = 5; }, "magic[0].price"},
        {"customization.json", [](auto& j) { j["spots"] = nlohmann::json::array(); }, "spots"},
        {"customization.json", [](auto& j) { j["magic"][1].erase("color"); }, "magic[1].color"},
        {"quests.json", [](auto& j) { j["levels"][0]["reward"] = 1.5; }, "levels[0].reward"},
        {"quests.json",
         [](auto& j) {
             // Each level is valid alone, so the error must name the list and not one entry.
             for (auto& l : j["levels"])
                 l["minLevel"] = 3;
         },
         "levels"},
    };
    for (const auto& c : cases) {
        // Without this the previous case's mistake would still be in the folder and could be
        // reported first.
        SetUp();
        Edit(c.file, c.change);
        try {
            Quillomb::Content::LoadDataAssets(dir);
            ADD_FAILURE() << c.field << ": no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(fs::path(e.file()).filename(), c.file);
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
    // The other two files are whole here, since the last case edited only this one, so the error
    // can come only from its absence.
    fs::remove(dir / "quests.json");
    EXPECT_THROW(Quillomb::Content::LoadDataAssets(dir), ContentError);
}

}  // namespace
