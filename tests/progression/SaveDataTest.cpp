#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Fixture.h"
#include "SaveTool.h"
#include "content/GameDataObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "progression/SaveData.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;
using Bytes = std::vector<std::uint8_t>;
using CharacterSkills = Skills::SkillData::CharacterSkills;
using CharType = Skills::SkillData::CharType;
using Gender = Skills::SkillData::Gender;

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One run of the game: a fresh world on a shared data folder.
struct GameRun {
    Engine::World world{3};
    Content::DataAssets assets;
    Data::GameData* hub = nullptr;

    explicit GameRun(const std::string& folder) {
        world.EmplaceService<Engine::DataFolder>(folder);
        assets = Content::LoadDataAssets(ProgressionTest::ContentDir());
        Content::CreateGameDataObject(world, assets);
        hub = Data::GameData::Instance();
    }
    Data::SaveData& save() { return *hub->saveData; }
    bool Logged(const std::string& text) const {
        for (const auto& e : const_cast<Engine::World&>(world).log().Entries())
            if (e.text == text) return true;
        return false;
    }
    std::size_t Errors() {
        std::size_t n = 0;
        for (const auto& e : world.log().Entries())
            n += e.level == Engine::LogLevel::Error;
        return n;
    }
};

class SaveDataTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("quillomb-progression-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / "brask.dat"; }

    static void ExpectFirstRun(GameRun& run) {
        const auto& skills = *run.assets.skillData;
        ASSERT_EQ(skills.characters.Count(), 1u);
        EXPECT_EQ(skills.characters[0]->Name(), "Player");
        EXPECT_EQ(skills.characters[0]->Level(), 1);
        EXPECT_EQ(run.assets.moneyData->Money(), 0);
        EXPECT_TRUE(run.assets.customiztionData->firstLaunch);
    }
};

TEST_F(SaveDataTest, FirstStartUsesDefaultsAndWritesNothing) {
    GameRun run(dir.string());
    ExpectFirstRun(run);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(run.world.log().Entries().empty());
}

TEST_F(SaveDataTest, EveryValueSurvivesASaveAndTheNextRun) {
    {
        GameRun run(dir.string());
        auto& a = run.assets;
        for (std::size_t i = 0; i < a.upgradeData->elements.size(); ++i)
            a.upgradeData->elements[i].currentUpgradeLevel = static_cast<int>(i) + 1;
        a.customiztionData->firstLaunch = false;
        a.customiztionData->showTutorial = false;
        a.customiztionData->skins[2].bought = true;
        a.customiztionData->magic[1].bought = true;
        a.customiztionData->spots[3].bought = true;
        a.customiztionData->skinCurrentIndex = 2;
        a.customiztionData->magicCurrentIndex = 1;
        a.customiztionData->spotCurrentIndex = 3;
        a.customiztionData->phenotype.eyes = 11;
        a.customiztionData->phenotype.legsBackThick = -4;
        a.levelData->Item(1).completed = 5;
        a.moneyData->SetMoney(321);
        a.moneyData->SetFood(6);
        auto& player = *a.skillData->GetPlayerStats();
        player.SetName("Rex");
        player.AddXp(250);
        player.AddSkillPoint(Skills::SkillData::Skill::Energy);
        a.skillData->characters.Add(std::make_shared<CharacterSkills>(
            "Mate", 3, 0, 0, 0, 4, 120, CharType::Consort, Gender::Female));
        run.save().Save();
        EXPECT_TRUE(run.Logged("<b>File saved at: </b>" + dir.string() + "/brask.dat"));
    }
    GameRun run(dir.string());
    EXPECT_TRUE(run.Logged("<b>Load File:</b> " + dir.string() + "/brask.dat"));
    auto& a = run.assets;
    for (std::size_t i = 0; i < a.upgradeData->elements.size(); ++i)
        EXPECT_EQ(a.upgradeData->elements[i].currentUpgradeLevel, static_cast<int>(i) + 1);
    EXPECT_FALSE(a.customiztionData->firstLaunch);
    EXPECT_FALSE(a.customiztionData->showTutorial);
    EXPECT_TRUE(a.customiztionData->skins[0].bought);
    EXPECT_FALSE(a.customiztionData->skins[1].bought);
    EXPECT_TRUE(a.customiztionData->skins[2].bought);
    EXPECT_TRUE(a.customiztionData->magic[1].bought);
    EXPECT_TRUE(a.customiztionData->spots[3].bought);
    EXPECT_EQ(a.customiztionData->skinCurrentIndex, 2);
    EXPECT_EQ(a.customiztionData->magicCurrentIndex, 1);
    EXPECT_EQ(a.customiztionData->spotCurrentIndex, 3);
    EXPECT_EQ(a.customiztionData->phenotype.eyes, 11);
    EXPECT_EQ(a.customiztionData->phenotype.legsBackThick, -4);
    EXPECT_EQ(a.levelData->Item(1).completed, 5);
    EXPECT_EQ(a.levelData->Item(0).completed, 0);
    EXPECT_EQ(a.moneyData->Money(), 321);
    EXPECT_EQ(a.moneyData->Food(), 6);
    ASSERT_EQ(a.skillData->characters.Count(), 2u);
    const auto& p = *a.skillData->characters[0];
    EXPECT_EQ(p.Name(), "Rex");
    EXPECT_EQ(p.Level(), 2);
    EXPECT_EQ(p.CurrentXp(), 150);
    EXPECT_EQ(p.EnergySkillPoints(), 1);
    EXPECT_EQ(p.SkillPointsAvailable(), 0);
    const auto& m = *a.skillData->characters[1];
    EXPECT_EQ(m.Name(), "Mate");
    EXPECT_EQ(m.SkillPointsAvailable(), 3);
    EXPECT_EQ(m.Level(), 4);
    EXPECT_EQ(m.CurrentXp(), 120);
    EXPECT_EQ(m.charType, CharType::Consort);
    EXPECT_EQ(m.gender, Gender::Female);
    EXPECT_FALSE(m.XpChanged.HasSubscribers());

    // Loading and saving again gives the same bytes.
    const Bytes first = ReadBytes(file());
    run.save().Save();
    EXPECT_EQ(ReadBytes(file()), first);
}

TEST_F(SaveDataTest, UnreadableFilesGiveFirstRunAndAreKeptAsideBeforeTheNextSave) {
    Bytes valid;
    {
        GameRun run(dir.string());
        run.assets.moneyData->SetMoney(77);
        run.save().Save();
        valid = ReadBytes(file());
    }
    std::mt19937 gen(5);
    Bytes random(500);
    for (auto& b : random)
        b = static_cast<std::uint8_t>(gen());
    // The first flipped byte past the header that breaks the stream (names may flip unnoticed).
    Bytes flipped;
    for (std::size_t i = 120; flipped.empty() && i < valid.size(); ++i) {
        Bytes b = valid;
        b[i] ^= 0xFF;
        Data::SavableList out;
        std::string error;
        if (!Data::DecodeSaveFile(b, out, error)) flipped = b;
    }
    ASSERT_FALSE(flipped.empty());
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"truncated", Bytes(valid.begin(), valid.begin() + 300)},
        {"bit-flipped", flipped},
        {"random", random},
    };
    for (const auto& [what, bytes] : cases) {
        fs::remove(dir / "brask.dat.unreadable");
        WriteBytes(file(), bytes);
        SCOPED_TRACE(what);
        {
            GameRun run(dir.string());
            ExpectFirstRun(run);
            EXPECT_EQ(run.Errors(), 1u);
            EXPECT_EQ(ReadBytes(file()), bytes) << "the bad file stays until the next save";
            run.save().Save();
            EXPECT_EQ(ReadBytes(dir / "brask.dat.unreadable"), bytes);
        }
        GameRun next(dir.string());
        EXPECT_EQ(next.Errors(), 0u);
        EXPECT_TRUE(next.Logged("<b>Load File:</b> " + dir.string() + "/brask.dat"));
    }
}

TEST_F(SaveDataTest, FailedSaveIsLoggedAndLeavesTheOldFileIntact) {
    GameRun run(dir.string());
    run.assets.skillData->characters.Add(
        std::make_shared<CharacterSkills>(std::string(2000, 'x'), CharType::Baby, Gender::Male));
    run.save().Save();
    const Bytes old = ReadBytes(file());
    ASSERT_GT(old.size(), 1024u);
    run.assets.moneyData->SetMoney(5);

    // Files may grow to 1 KiB only: the write of the new file fails part-way.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::size_t errorsBefore = run.Errors();
    run.save().Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(run.Errors(), errorsBefore + 1);
    EXPECT_EQ(ReadBytes(file()), old);
    EXPECT_EQ(run.assets.moneyData->Money(), 5);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "brask.dat") << "no temporary file left behind";
}

TEST_F(SaveDataTest, ClearDataRemovesFileAndSettingsAndResetsLiveData) {
    GameRun run(dir.string());
    run.assets.moneyData->SetMoney(40);
    run.save().Save();
    auto& settings = run.world.Service<Engine::Settings>();
    settings.SetInt("indQual", 2);
    settings.SetString("freePrize", "x");
    run.save().ClearData();
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(settings.HasKey("indQual"));
    EXPECT_FALSE(settings.HasKey("freePrize"));
    ExpectFirstRun(run);
}

TEST_F(SaveDataTest, QuitSavesAndALaterCopyOfTheHubNeitherLoadsNorStays) {
    {
        GameRun run(dir.string());
        run.assets.moneyData->SetMoney(9);
        run.save().Save();
        run.assets.moneyData->SetMoney(10);  // unsaved progress
        auto& copy = Content::CreateGameDataObject(run.world, run.assets);
        EXPECT_FALSE(copy.IsAlive());
        EXPECT_EQ(run.assets.moneyData->Money(), 10);
        EXPECT_EQ(Data::GameData::Instance(), run.hub);
        run.world.Quit();
    }
    GameRun next(dir.string());
    EXPECT_EQ(next.assets.moneyData->Money(), 10);
}

// ---------------------------------------------------------------------------------------------
// The save tool

struct Tool {
    int status = 0;
    std::string out, err;
};
Tool RunTool(std::vector<std::string> args, const std::string& folder,
             const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    Tool t;
    t.status = RunSaveTool(args, folder, in, out, err);
    t.out = out.str();
    t.err = err.str();
    return t;
}

const char* kSaveJson = R"([
  {"type": "Quillomb.Data.UpgradeSaveData", "currentUpgradeLevel": [1, 0, 2]},
  {"type": "Quillomb.Data.CustomizationSaveData", "firstLaunch": false, "showTutorial": true,
   "boughtMagic": [true, false], "boughtSkins": [true], "boughtSpots": [true, true],
   "phenotype": {"eyes": 1, "face1": 2, "face2": 3, "ears": 4, "bellyThin": 5, "bellyFat": 6,
                 "back": 7, "neckThin": 8, "tail": 9, "legsFrontThin": 10, "legsBackThin": 11,
                 "legsFrontThick": 12, "legsBackThick": 13},
   "tuskCurrentIndex": 1, "skinCurrentIndex": 0, "spotsCurrentIndex": 1},
  {"type": "Quillomb.Data.Levels.LevelSaveData", "completedLevels": [3]},
  {"type": "Quillomb.Data.MoneySaveData", "gold": 42, "food": -1},
  {"type": "Quillomb.Skills.SkillSaveData", "characters": [
    {"name": "Player", "skillPointsAvailable": 1, "skillLifePoints": 2, "skillEnergyPoints": 3,
     "skillAttackPoints": 4, "level": 5, "currentXp": 6, "charType": "Player", "gender": "Female"},
    {"name": "Kit", "skillPointsAvailable": 0, "skillLifePoints": 0, "skillEnergyPoints": 0,
     "skillAttackPoints": 0, "level": 1, "currentXp": 0, "charType": "Baby", "gender": "Male"}]}
])";

TEST_F(SaveDataTest, ToolWritesWhatItDumpsAndTheGameLoadsIt) {
    const auto path = (dir / "x.dat").string();
    ASSERT_EQ(RunTool({"write", path}, dir.string(), kSaveJson).status, 0);
    const Tool dump = RunTool({"dump", path}, dir.string());
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(dump.out), nlohmann::ordered_json::parse(kSaveJson));
    EXPECT_EQ(dump.out.find("LevelChanged"), std::string::npos);

    // Without FILE both commands use the game's own save.
    ASSERT_EQ(RunTool({"write"}, dir.string(), kSaveJson).status, 0);
    EXPECT_EQ(ReadBytes(file()), ReadBytes(path));
    EXPECT_EQ(RunTool({"dump"}, dir.string()).out, dump.out);
    GameRun run(dir.string());
    EXPECT_EQ(run.assets.moneyData->Money(), 42);
    EXPECT_EQ(run.assets.skillData->characters[1]->Name(), "Kit");
}

TEST_F(SaveDataTest, ToolDumpsMonoWrittenFilesInStoredOrder) {
    const Tool dump = RunTool({"dump", std::string(PROGRESSION_TEST_DATA) + "/reversed.bin"}, "");
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto j = nlohmann::json::parse(dump.out);
    ASSERT_EQ(j.size(), 5u);
    EXPECT_EQ(j[0]["type"], "Quillomb.Skills.SkillSaveData");
    EXPECT_EQ(j[0]["characters"][1]["charType"], "Consort");
    EXPECT_EQ(j[1]["type"], "Quillomb.Data.MoneySaveData");
    EXPECT_EQ(j[1]["gold"], 99);
}

TEST_F(SaveDataTest, ToolRejectsWhatDoesNotFitWithOneLineAndWritesNothing) {
    const auto path = (dir / "out.dat").string();
    const auto bad = (dir / "bad.dat").string();
    WriteBytes(bad, {0, 1, 2});
    const std::string good = kSaveJson;
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        const char* fragment;
    } cases[] = {
        {{"dump", (dir / "missing.dat").string()}, "", 1, "missing.dat"},
        {{"dump", bad}, "", 1, "not a save file"},
        {{"dump", std::string(PROGRESSION_TEST_DATA) + "/other.bin"}, "", 1, "not a save file"},
        {{"write", path}, "not json", 1, "not valid JSON"},
        {{"write", path}, "{}", 1, "array"},
        {{"write", path}, replace("\"gold\": 42", "\"gold\": 4.5"), 1, "gold"},
        {{"write", path}, replace("\"gold\": 42", "\"gold\": 4294967296"), 1, "32 bits"},
        {{"write", path}, replace("\"food\": -1", "\"food\": -1, \"gems\": 1"), 1, "gems"},
        {{"write", path}, replace("\"tail\": 9, ", ""), 1, "tail"},
        {{"write", path}, replace("\"Baby\"", "\"baby\""), 1, "charType"},
        {{"write", path},
         replace("Quillomb.Data.MoneySaveData", "Quillomb.Data.Money"),
         1,
         "not a save record"},
        {{"write", path}, replace("[true, false]", "[true, 1]"), 1, "boughtMagic[1]"},
        {{}, "", 2, "usage"},
        {{"load"}, "", 2, "usage"},
        {{"dump", "a", "b"}, "", 2, "usage"},
    };
    for (const auto& c : cases) {
        const Tool t = RunTool(c.args, dir.string(), c.input);
        const std::string what = (c.args.empty() ? "" : c.args[0]) + " " + c.input.substr(0, 20);
        EXPECT_EQ(t.status, c.status) << what << " " << t.err;
        EXPECT_NE(t.err.find(c.fragment), std::string::npos) << what << ": " << t.err;
        EXPECT_EQ(std::count(t.err.begin(), t.err.end(), '\n'), 1) << what;
        EXPECT_TRUE(t.out.empty()) << what;
        EXPECT_FALSE(fs::exists(path)) << what;
    }
}

}  // namespace
