/*
 * Checks the save from both sides: the game, which loads when its data object is created and saves
 * on request, on a timer, on focus loss and on quit, and the command line tool that dumps and
 * writes the same format. Each test has its own folder, and a GameRun stands for one start of the
 * program on it, so two runs in a row show what survives on disk. Faults come from damaged bytes,
 * system limits and a hook in the storage layer. The rule behind most cases is that a failure may
 * cost the new save but never the old file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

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
#include "TestFiles.h"
#include "content/GameDataObject.h"
#include "engine/app/Application.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveData.h"
#include "progression/SaveFile.h"
#include "progression/SkillSaveData.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;
using Bytes = std::vector<std::uint8_t>;
using CharacterSkills = Skills::SkillData::CharacterSkills;
using CharType = Skills::SkillData::CharType;
using Gender = Skills::SkillData::Gender;

using TestSupport::ReadBytes;
// Replaces the whole file. The unnamed stream closes at the end of the statement, so the bytes are
// on their way to the file system before the next line reads them.
void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One run of the game: a fresh world on a shared data folder.
struct GameRun {
    Engine::World world{3};
    Content::DataAssets assets;
    // Points to an object owned by the world above, so it is valid only as long as this run.
    Data::GameData* hub = nullptr;

    // The folder must be registered before the data object is created, because the save is loaded
    // from it at that point. The hub is then taken from a global instance, so the tests end one
    // run before they start the next.
    explicit GameRun(const std::string& folder) {
        world.EmplaceService<Engine::DataFolder>(folder);
        assets = Content::LoadDataAssets(ProgressionTest::ContentDir());
        Content::CreateGameDataObject(world, assets);
        hub = Data::GameData::Instance();
    }
    Data::SaveData& save() { return *hub->saveData; }
    // Compares the whole text of an entry. The cast is needed because log() can't be called on a
    // const world.
    bool Logged(const std::string& text) const {
        for (const auto& e : const_cast<Engine::World&>(world).log().Entries())
            if (e.text == text) return true;
        return false;
    }
    std::size_t Errors() {
        // Each comparison adds 1 or 0, so warnings and plain entries leave the count alone.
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
        // The process id and the test's name keep both parallel programs and the tests of one
        // program apart.
        dir = fs::temp_directory_path() /
              ("quillomb-progression-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, so its leftovers go first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / "brask.dat"; }

    static void ExpectFirstRun(GameRun& run) {
        const auto& skills = *run.assets.skillData;
        // Stops the helper before it would index an empty list. It returns only from the helper,
        // so the calling test carries on.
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
    // A missing save is the normal case on a first start and must not be logged as a problem.
    EXPECT_TRUE(run.world.log().Entries().empty());
}

TEST_F(SaveDataTest, EveryValueSurvivesASaveAndTheNextRun) {
    {
        GameRun run(dir.string());
        auto& a = run.assets;
        // Each element gets a different level above 0, so a lost or swapped entry shows up.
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
        // A negative value proves that the sign is kept.
        a.customiztionData->phenotype.legsBackThick = -4;
        a.levelData->Item(1).completed = 5;
        a.moneyData->SetMoney(321);
        a.moneyData->SetFood(6);
        auto& player = *a.skillData->GetPlayerStats();
        player.SetName("Rex");
        // Of the 250 points 100 go into reaching level 2, which leaves 150 and brings one skill
        // point. The next line spends that point on energy, so after the load none is available.
        player.AddXp(250);
        player.AddSkillPoint(Skills::SkillData::Skill::Energy);
        a.skillData->characters.Add(std::make_shared<CharacterSkills>(
            "Mate", 3, 0, 0, 0, 4, 120, CharType::Consort, Gender::Female));
        // The run ends without a quit, so what the next run finds comes from this call alone.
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
    // The test never bought this skin; it counts as bought from the start, while the untouched
    // second one must stay unbought.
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
    // A listener can't outlive the run it belonged to, so a loaded record has to come without any.
    EXPECT_FALSE(m.XpChanged.HasSubscribers());

    // Loading and saving again gives the same bytes.
    const Bytes first = ReadBytes(file());
    run.save().Save();
    EXPECT_EQ(ReadBytes(file()), first);
}

// The cases share one folder that is not emptied between them, so the copies put aside pile up and
// their numbering is tested too.
TEST_F(SaveDataTest, UnreadableFilesGiveFirstRunAndAreKeptAsideBeforeTheNextSave) {
    Bytes valid;
    {
        GameRun run(dir.string());
        run.assets.moneyData->SetMoney(77);
        run.save().Save();
        valid = ReadBytes(file());
    }
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(5);
    Bytes random(500);
    for (auto& b : random)
        b = static_cast<std::uint8_t>(gen());
    // The first flipped byte past the header that breaks the stream (names may flip unnoticed).
    Bytes flipped;
    // Tries one position after another until a single changed byte makes decoding fail, and then
    // stops.
    for (std::size_t i = 120; flipped.empty() && i < valid.size(); ++i) {
        // Starts again from the valid bytes, so exactly one byte differs in each try.
        Bytes b = valid;
        b[i] ^= 0xFF;
        Data::SavableList out;
        std::string error;
        if (!Data::DecodeSaveFile(b, out, error)) flipped = b;
    }
    // If nothing broke the stream, the case below would silently be a second empty file.
    ASSERT_FALSE(flipped.empty());
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"truncated", Bytes(valid.begin(), valid.begin() + 300)},
        {"bit-flipped", flipped},
        {"random", random},
    };
    int kept = 0;
    for (const auto& [what, bytes] : cases) {
        WriteBytes(file(), bytes);
        SCOPED_TRACE(what);
        {
            GameRun run(dir.string());
            ExpectFirstRun(run);
            // One bad file gives one error, not one for each record or default.
            EXPECT_EQ(run.Errors(), 1u);
            EXPECT_EQ(ReadBytes(file()), bytes) << "the bad file stays until the next save";
            run.save().Save();
            ++kept;
            // The newest copy takes number 1 and the older ones move up. After the third case 1
            // holds the bit-flipped file, 2 the truncated one and 3 the empty one, which is what
            // kept - n picks out: 3 - 2 is index 1 and 3 - 3 is index 0.
            EXPECT_EQ(ReadBytes(dir / "brask.dat.unreadable.1"), bytes);
            // No earlier copy is lost.
            for (int n = 2; n <= kept; ++n)
                EXPECT_EQ(ReadBytes(dir / ("brask.dat.unreadable." + std::to_string(n))),
                          cases[static_cast<std::size_t>(kept - n)].second)
                    << n;
        }
        // The save made from the defaults must be a sound file, so the next start reads it without
        // an error.
        GameRun next(dir.string());
        EXPECT_EQ(next.Errors(), 0u);
        EXPECT_TRUE(next.Logged("<b>Load File:</b> " + dir.string() + "/brask.dat"));
    }
}

TEST_F(SaveDataTest, FailedSaveIsLoggedAndLeavesTheOldFileIntact) {
    GameRun run(dir.string());
    // The long name makes the save larger than the limit of 1024 bytes set below; a smaller file
    // would be written without trouble.
    run.assets.skillData->characters.Add(
        std::make_shared<CharacterSkills>(std::string(2000, 'x'), CharType::Baby, Gender::Male));
    run.save().Save();
    const Bytes old = ReadBytes(file());
    ASSERT_GT(old.size(), 1024u);
    run.assets.moneyData->SetMoney(5);

    // Files may grow to 1 KiB only: the write of the new file fails part-way.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a file passes the limit. When it is ignored,
    // the write returns an error instead, which is what the save has to handle.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; a lowered hard limit could not be raised again by an
    // ordinary process.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::size_t errorsBefore = run.Errors();
    run.save().Save();
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(run.Errors(), errorsBefore + 1);
    EXPECT_EQ(ReadBytes(file()), old);
    // A failed save must not touch the live data, so the player can go on and save later.
    EXPECT_EQ(run.assets.moneyData->Money(), 5);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "brask.dat") << "no temporary file left behind";
}

TEST_F(SaveDataTest, ClearDataRemovesFileAndSettingsAndResetsLiveData) {
    GameRun run(dir.string());
    run.assets.moneyData->SetMoney(40);
    run.save().Save();
    auto& settings = run.world.Service<Engine::Settings>();
    // One number and one string stand for the settings, which live apart from the save file and
    // must go with it.
    settings.SetInt("indQual", 2);
    settings.SetString("freePrize", "x");
    run.save().ClearData();
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(settings.HasKey("indQual"));
    EXPECT_FALSE(settings.HasKey("freePrize"));
    // No new run is started, so the objects already in use must have gone back to their defaults.
    ExpectFirstRun(run);
}

TEST_F(SaveDataTest, QuitSavesAndALaterCopyOfTheHubNeitherLoadsNorStays) {
    {
        GameRun run(dir.string());
        run.assets.moneyData->SetMoney(9);
        run.save().Save();
        // If the copy created next loaded the file, this 10 would fall back to the saved 9.
        run.assets.moneyData->SetMoney(10);  // unsaved progress
        auto& copy = Content::CreateGameDataObject(run.world, run.assets);
        // The second data object removes itself, and the global instance must still be the first
        // one.
        EXPECT_FALSE(copy.IsAlive());
        EXPECT_EQ(run.assets.moneyData->Money(), 10);
        EXPECT_EQ(Data::GameData::Instance(), run.hub);
        // Nothing has saved the 10 so far, so the next run can find it only if quitting saves.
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
// Runs the tool inside the test with string streams for its input and output. The folder stands
// for the game's data folder, which is used when the arguments name no file.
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

// The thirteen phenotype values all differ, so two fields swapped in reading or writing can't go
// unnoticed. The food of -1 covers a negative number.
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

// kSaveJson with its character list left open ("CHARACTERS").
const char* kSaveJsonForPlayers = R"([
  {"type": "Quillomb.Data.UpgradeSaveData", "currentUpgradeLevel": [1, 0, 2]},
  {"type": "Quillomb.Data.CustomizationSaveData", "firstLaunch": false, "showTutorial": true,
   "boughtMagic": [true, false], "boughtSkins": [true], "boughtSpots": [true, true],
   "phenotype": {"eyes": 1, "face1": 2, "face2": 3, "ears": 4, "bellyThin": 5, "bellyFat": 6,
                 "back": 7, "neckThin": 8, "tail": 9, "legsFrontThin": 10, "legsBackThin": 11,
                 "legsFrontThick": 12, "legsBackThick": 13},
   "tuskCurrentIndex": 1, "skinCurrentIndex": 0, "spotsCurrentIndex": 1},
  {"type": "Quillomb.Data.Levels.LevelSaveData", "completedLevels": [3]},
  {"type": "Quillomb.Data.MoneySaveData", "gold": 42, "food": -1},
  {"type": "Quillomb.Skills.SkillSaveData", "characters": [CHARACTERS]}
])";

// Installs a fault hook of the storage layer for one scope.
struct FaultHook {
    // The hook is asked at each storage step; returning 0 lets the step go on and an errno value
    // makes it fail with that error.
    explicit FaultHook(Engine::FileFaultHook hook) { Engine::SetFileFaultHook(std::move(hook)); }
    // Puts an empty hook back when the scope ends, also when an exception leaves it, so no fault
    // leaks into later steps.
    ~FaultHook() { Engine::SetFileFaultHook({}); }
};

// The level must match as well, so a warning does not pass for an error.
bool LoggedContaining(Engine::World& world, const std::string& fragment, Engine::LogLevel level) {
    for (const auto& e : world.log().Entries())
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::vector<std::string> FolderEntries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
}

// A save of a player with 77 coins, as the game wrote it.
Bytes SaveWithCoins(const fs::path& dir, int coins) {
    // Everything but the money stays at its default, and the run is over when the caller gets the
    // bytes.
    GameRun run(dir.string());
    run.assets.moneyData->SetMoney(coins);
    run.save().Save();
    return ReadBytes(dir / "brask.dat");
}

// A file that can't be read may still be sound, so it is treated differently from a damaged one:
// it stays in place, no copy is put aside, and this run does not write over it.
TEST_F(SaveDataTest, AFileThatCannotBeReadIsLeftAndNotSavedOverInThatRun) {
    const Bytes real = SaveWithCoins(dir, 77);
    using Engine::FileStep;
    // Covers lasting errors such as EACCES and passing ones such as EAGAIN, at opening, at asking
    // for the size and at reading.
    const std::pair<FileStep, int> faults[] = {
        {FileStep::Open, EIO},    {FileStep::Open, EACCES}, {FileStep::Open, ENOMEM},
        {FileStep::Open, EAGAIN}, {FileStep::Stat, EIO},    {FileStep::Stat, ENOMEM},
        {FileStep::Read, EIO},    {FileStep::Read, EAGAIN},
    };
    for (const auto& [step, err] : faults) {
        SCOPED_TRACE(testing::Message()
                     << "step " << static_cast<int>(step) << ": " << std::strerror(err));
        {
            // The run is created inside the hook's scope but has to live on after it, which
            // optional allows. The fault therefore hits the load only, and the saves below are
            // held back by the run's own decision.
            std::optional<GameRun> run;
            {
                FaultHook hook([step = step, err = err](FileStep s, const std::string& path) {
                    // Only the save itself fails; other files in the folder are opened as usual.
                    return s == step && path.ends_with("/brask.dat") ? err : 0;
                });
                run.emplace(dir.string());
            }
            ExpectFirstRun(*run);
            // The log has to give the reason as well as the path, so that the player can find the
            // file and the cause.
            EXPECT_TRUE(LoggedContaining(run->world, std::strerror(err), Engine::LogLevel::Error));
            EXPECT_TRUE(LoggedContaining(run->world, file().string(), Engine::LogLevel::Error));
            run->assets.moneyData->SetMoney(1);
            run->save().Save();
            // Quitting saves too, so this second way to overwrite the 77 coins with 1 is tried as
            // well.
            run->world.Quit();
            EXPECT_EQ(ReadBytes(file()), real);
            EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"brask.dat"});
        }
        GameRun next(dir.string());
        EXPECT_EQ(next.assets.moneyData->Money(), 77) << "a later run reads the real save";
    }
}

TEST_F(SaveDataTest, AFifoAtTheSavePathNeitherHangsNorIsReplaced) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. If that
    // happened, the alarm would end the program after 20 seconds rather than leave it stuck.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    ::alarm(20);  // a blocking open would hang here
    GameRun run(dir.string());
    ::alarm(0);
    ExpectFirstRun(run);
    EXPECT_TRUE(LoggedContaining(run.world, "not a regular file", Engine::LogLevel::Error));
    // Saving must not replace the FIFO by renaming a new file over it, nor leave a temporary file
    // beside it.
    run.save().Save();
    EXPECT_TRUE(fs::is_fifo(file()));
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"brask.dat"});
}

TEST_F(SaveDataTest, AnOversizedFileIsRefusedUnreadAndKeptAside) {
    { std::ofstream(file(), std::ios::binary) << "x"; }
    // Extends the one byte to one more than the limit, without the test having to write all that
    // data.
    fs::resize_file(file(), Data::kMaxSaveFileBytes + 1);
    int reads = 0;
    std::optional<GameRun> run;
    {
        FaultHook hook([&](Engine::FileStep step, const std::string&) {
            // Counts the read steps and lets each go on, so the hook only watches. A count of 0
            // shows that the size alone led to the refusal.
            reads += step == Engine::FileStep::Read;
            return 0;
        });
        run.emplace(dir.string());
    }
    EXPECT_EQ(reads, 0);
    ExpectFirstRun(*run);
    EXPECT_TRUE(LoggedContaining(run->world, "allowed", Engine::LogLevel::Error));
    // The load leaves the file where it is; this save moves it aside and then writes one of normal
    // size.
    run->save().Save();
    EXPECT_EQ(fs::file_size(dir / "brask.dat.unreadable.1"), Data::kMaxSaveFileBytes + 1);
    EXPECT_LT(fs::file_size(file()), 10000u);
}

TEST_F(SaveDataTest, ASaveFollowedByOtherBytesLoadsWithAWarning) {
    Bytes bytes = SaveWithCoins(dir, 77);
    // The records end before these three bytes, so the coins can still be read; the extra data is
    // worth a warning but not an error.
    bytes.insert(bytes.end(), {1, 2, 3});
    WriteBytes(file(), bytes);
    GameRun run(dir.string());
    EXPECT_EQ(run.assets.moneyData->Money(), 77);
    EXPECT_TRUE(LoggedContaining(run.world, "3 bytes after the end", Engine::LogLevel::Warning));
    EXPECT_EQ(run.Errors(), 0u);
}

TEST_F(SaveDataTest, StaleTemporaryFilesOfAKilledSaveAreRemovedAtStart) {
    SaveWithCoins(dir, 5);
    // The child ends at once and is waited for, so its number belongs to no running process. _exit
    // leaves out the exit handlers and buffered output that the child shares with the test.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The process number in the name tells whose temporary file it is, and with that process gone
    // the file can be removed.
    WriteBytes(dir / (".brask.dat.tmp-" + std::to_string(dead) + "-0"), {1, 2});
    // A copy that was put aside is not a temporary file and must survive the same cleaning.
    WriteBytes(dir / "brask.dat.unreadable.1", {1, 2});
    GameRun run(dir.string());
    EXPECT_EQ(FolderEntries(dir),
              (std::vector<std::string>{"brask.dat", "brask.dat.unreadable.1"}));
}

TEST_F(SaveDataTest, AfterALoadExactlyOnePlayerRecordExists) {
    auto characters = [](const std::string& list) {
        std::string json = kSaveJsonForPlayers;
        // The search is case-sensitive, so it finds the placeholder and not the "characters" key
        // before it; 10 is the placeholder's length.
        json.replace(json.find("CHARACTERS"), 10, list);
        return json;
    };
    auto character = [](const char* name, const char* kind) {
        return std::string("{\"name\": \"") + name +
               "\", \"skillPointsAvailable\": 0, \"skillLifePoints\": 0, "
               "\"skillEnergyPoints\": 0, \"skillAttackPoints\": 0, \"level\": 3, "
               "\"currentXp\": 0, \"charType\": \"" +
               kind + "\", \"gender\": \"Female\"}";
    };
    struct Case {
        std::string list;
        // A missing player is put in front, as with Mate alone, which gives Player, Mate. Of two
        // players the first stays and the second goes, and a player that is not first keeps its
        // place.
        std::vector<std::string> names;  // after the load, in order
        const char* logged;
    } cases[] = {
        {"", {"Player"}, "no player record"},
        {character("Mate", "Consort"), {"Player", "Mate"}, "no player record"},
        {character("Rex", "Player") + ", " + character("Mate", "Consort") + ", " +
             character("Rex2", "Player"),
         {"Rex", "Mate"},
         "second player record"},
        {character("Mate", "Consort") + ", " + character("Rex", "Player"), {"Mate", "Rex"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_EQ(RunTool({"write"}, dir.string(), characters(c.list)).status, 0);
        GameRun run(dir.string());
        const auto& list = run.assets.skillData->characters;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.Count(); ++i)
            names.push_back(list[i]->Name());
        EXPECT_EQ(names, c.names);
        const auto player = run.assets.skillData->GetPlayerStats();
        ASSERT_TRUE(player);
        // An empty text means that the list was fine, and then even a harmless extra entry in the
        // log is a failure.
        if (*c.logged) {
            EXPECT_TRUE(LoggedContaining(run.world, c.logged, Engine::LogLevel::Warning));
        } else {
            EXPECT_EQ(run.world.log().Entries().size(), 1u) << "only the load line";
        }
        EXPECT_EQ(run.assets.moneyData->Money(), 42) << "the rest of the save is used";
    }
}

// Every call of the storage layer during a save fails once in turn, by an error or by the
// program dying there. Afterwards the save on disk is the old one or the new one, and a damaged
// file is still kept, in its place or aside.
TEST_F(SaveDataTest, ASaveFailingAtAnyStepLeavesTheOldFileOrTheNewOne) {
    // Thrown from the hook to stop the save at that very step, as if the program had ended there;
    // the rest of the save never runs.
    struct Crash {};
    // Too short and broken to decode, so the save has to put it aside first.
    const Bytes damaged = {0, 1, 0, 0, 0, 0xFF};
    for (bool overDamaged : {false, true}) {
        const Bytes old = overDamaged ? damaged : SaveWithCoins(dir, 77);
        WriteBytes(file(), old);
        // The calls of one save, in order.
        std::size_t calls = 0;
        {
            GameRun run(dir.string());
            run.assets.moneyData->SetMoney(88);
            // Installed after the load, so it counts only the steps of the save. The comma counts
            // the call and returns 0, which lets it go on.
            FaultHook hook([&](Engine::FileStep, const std::string&) { return ++calls, 0; });
            run.save().Save();
        }
        // Guards against a loop that tests nothing if the hook is no longer called. Keeping the
        // damaged file adds at least one step, and with 9 and 10 steps the two modes give 38 saves
        // that are cut short.
        ASSERT_GE(calls, overDamaged ? 10u : 9u);
        for (bool crash : {false, true})
            for (std::size_t failing = 0; failing < calls; ++failing) {
                SCOPED_TRACE(testing::Message()
                             << (overDamaged ? "over a damaged file, " : "") << "call " << failing
                             << (crash ? " crashes" : " fails"));
                // Copies put aside or temporary files from the step before would otherwise make
                // this one look better than it is.
                for (const auto& e : fs::directory_iterator(dir))
                    fs::remove(e.path());
                WriteBytes(file(), old);
                {
                    GameRun run(dir.string());
                    run.assets.moneyData->SetMoney(88);
                    std::size_t n = 0;
                    FaultHook hook([&](Engine::FileStep, const std::string&) {
                        // Only one call fails; those before and after it go through, so the
                        // clean-up that follows an error runs normally.
                        if (n++ != failing) return 0;
                        if (crash) throw Crash{};
                        return EIO;
                    });
                    try {
                        run.save().Save();
                    } catch (const Crash&) {
                    }
                }
                const Bytes now = ReadBytes(file());
                if (overDamaged) {
                    // The copy may already have been made or the file may not have moved yet;
                    // either is fine as long as the bytes exist once.
                    const bool kept =
                        now == damaged || ReadBytes(dir / "brask.dat.unreadable.1") == damaged;
                    EXPECT_TRUE(kept) << "the damaged file is lost";
                    // Kept aside before the write failed: the next run starts afresh, as it
                    // would have from the damaged file.
                    if (!fs::exists(file())) continue;
                }
                // The old save is still there, so there is nothing new to decode.
                if (now == old) continue;
                Data::SavableList records;
                std::string error;
                // Whatever is neither the old file nor missing must be a complete new save; half a
                // file would fail here.
                ASSERT_TRUE(Data::DecodeSaveFile(now, records, error)) << error;
                GameRun next(dir.string());
                EXPECT_EQ(next.assets.moneyData->Money(), 88);
            }
    }
}

TEST_F(SaveDataTest, ToolWritesWhatItDumpsAndTheGameLoadsIt) {
    const auto path = (dir / "x.dat").string();
    ASSERT_EQ(RunTool({"write", path}, dir.string(), kSaveJson).status, 0);
    const Tool dump = RunTool({"dump", path}, dir.string());
    ASSERT_EQ(dump.status, 0) << dump.err;
    // The ordered form also compares the order of the fields, so the dump has to list them as they
    // were written.
    EXPECT_EQ(nlohmann::ordered_json::parse(dump.out), nlohmann::ordered_json::parse(kSaveJson));
    // Event members of the game's classes are no part of the player's data and must not show up in
    // the dump.
    EXPECT_EQ(dump.out.find("LevelChanged"), std::string::npos);

    // Without FILE both commands use the game's own save.
    ASSERT_EQ(RunTool({"write"}, dir.string(), kSaveJson).status, 0);
    // The same input must give the same bytes whichever way the path was found.
    EXPECT_EQ(ReadBytes(file()), ReadBytes(path));
    EXPECT_EQ(RunTool({"dump"}, dir.string()).out, dump.out);
    GameRun run(dir.string());
    EXPECT_EQ(run.assets.moneyData->Money(), 42);
    EXPECT_EQ(run.assets.skillData->characters[1]->Name(), "Kit");
}

TEST_F(SaveDataTest, ToolWriteCreatesTheMissingDataFolderAndDumpRefusesAFifo) {
    // Two levels are missing here, so creating just the last one would not be enough.
    const fs::path folder = dir / "a" / "quillomb";
    const Tool write = RunTool({"write"}, folder.string(), kSaveJson);
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "brask.dat"));

    const auto fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(20);  // a blocking open would hang here
    const Tool dump = RunTool({"dump", fifo}, dir.string());
    ::alarm(0);
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("not a regular file"), std::string::npos) << dump.err;

    // A save followed by other bytes dumps, with a warning.
    Bytes bytes = ReadBytes(folder / "brask.dat");
    // One extra byte is enough for the warning, which goes to the error stream so that the output
    // stays identical to a dump of the whole file.
    bytes.push_back(0);
    WriteBytes(dir / "tail.dat", bytes);
    const Tool tail = RunTool({"dump", (dir / "tail.dat").string()}, dir.string());
    EXPECT_EQ(tail.status, 0);
    EXPECT_NE(tail.err.find("1 bytes after the end"), std::string::npos) << tail.err;
    EXPECT_EQ(tail.out, RunTool({"dump"}, folder.string()).out);
}

TEST_F(SaveDataTest, ToolDumpsMonoWrittenFilesInStoredOrder) {
    const Tool dump = RunTool({"dump", std::string(PROGRESSION_TEST_DATA) + "/reversed.bin"}, "");
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto j = nlohmann::json::parse(dump.out);
    ASSERT_EQ(j.size(), 5u);
    // The skills come first in this file and the money second, the reverse of their order in
    // kSaveJson, so the dump must follow the file and not a fixed list.
    EXPECT_EQ(j[0]["type"], "Quillomb.Skills.SkillSaveData");
    EXPECT_EQ(j[0]["characters"][1]["charType"], "Consort");
    EXPECT_EQ(j[1]["type"], "Quillomb.Data.MoneySaveData");
    EXPECT_EQ(j[1]["gold"], 99);
}

TEST_F(SaveDataTest, ToolRejectsWhatDoesNotFitWithOneLineAndWritesNothing) {
    // All write cases share this path, and since none may create it, one existence check after
    // each is enough.
    const auto path = (dir / "out.dat").string();
    const auto bad = (dir / "bad.dat").string();
    WriteBytes(bad, {0, 1, 2});
    const std::string good = kSaveJson;
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // If the text to replace is not in the JSON, find gives npos and replace throws, so a case
        // can't pass by leaving the input unchanged.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Status 1 stands for input that was refused and 2 for a wrong command line. The numbers sit
    // just past their limits: 4294967296 is 2 to the power of 32, and the name has 26 characters
    // where 25 are allowed.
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
        {{"write", path},
         replace("\"name\": \"Player\"", "\"name\": \"" + std::string(26, 'a') + "\""),
         1,
         "longer than 25 characters"},
        {{"write", path},
         replace("\"gold\": 42", "\"gold\": 42, \"gold\": 43"),
         1,
         "\"gold\" appears twice"},
        {{"write", path},
         replace("\"tail\": 9", "\"tail\": 9, \"tail\": 9"),
         1,
         "\"tail\" appears twice"},
        {{}, "", 2, "usage"},
        {{"load"}, "", 2, "usage"},
        {{"dump", "a", "b"}, "", 2, "usage"},
    };
    for (const auto& c : cases) {
        const Tool t = RunTool(c.args, dir.string(), c.input);
        // Only the first 20 characters of the input go into the message, since most inputs are
        // whole saves.
        const std::string what = (c.args.empty() ? "" : c.args[0]) + " " + c.input.substr(0, 20);
        EXPECT_EQ(t.status, c.status) << what << " " << t.err;
        EXPECT_NE(t.err.find(c.fragment), std::string::npos) << what << ": " << t.err;
        // One line break means one line: neither silence nor a list of follow-up errors.
        EXPECT_EQ(std::count(t.err.begin(), t.err.end(), '\n'), 1) << what;
        EXPECT_TRUE(t.out.empty()) << what;
        EXPECT_FALSE(fs::exists(path)) << what;
    }
}

}  // namespace

// A crash or a killed window loses at most a minute of play, and nothing from before the window
// lost the focus.
TEST_F(SaveDataTest, PlayIsSavedEveryMinuteAndWhenTheWindowLosesTheFocus) {
    {
        GameRun run(dir.string());
        run.assets.moneyData->SetMoney(5);
        // 590 steps of 0.1 s make 59 seconds, just short of the minute.
        run.world.Run(59 * 10, 0.1);
        EXPECT_FALSE(fs::exists(file())) << "saved before a minute of play";
        // Another 1.5 seconds bring the total to 60.5, half a second past the mark, so rounding in
        // the summed steps does not matter.
        run.world.Run(15, 0.1);
        ASSERT_TRUE(fs::exists(file()));
        run.assets.moneyData->SetMoney(7);
        // No step follows the change to 7, so the timer can't have saved it and the loss of focus
        // must have.
        run.world.Service<Engine::Application>().SetFocus(false);
        // No quit: the process ends here as a killed one would, with what is on disk.
    }
    {
        GameRun after(dir.string());
        EXPECT_EQ(after.assets.moneyData->Money(), 7);
    }
    // Paused play is not play: no saves of its own while the time stands still.
    fs::remove(file());
    GameRun paused(dir.string());
    paused.world.time().SetTimeScale(0);
    // 1200 steps of 0.1 s would be two minutes of play, enough for two saves if the timer ignored
    // the time scale.
    paused.world.Run(2 * 60 * 10, 0.1);
    EXPECT_FALSE(fs::exists(file()));
}

// A name longer than the first-launch field takes (a save written by another program) is cut to
// its first 25 characters when the save is loaded, with a warning; nothing else is lost.
TEST_F(SaveDataTest, AStoredNameLongerThanTheNameFieldIsCutWithAWarning) {
    // 26 is the first length over the limit; two million shows that a huge name is cut just the
    // same and does not make the load fail.
    for (const std::size_t length : {std::size_t{26}, std::size_t{2'000'000}}) {
        SCOPED_TRACE(length);
        // The limit counts characters, not bytes: 25 of these letters take 50 bytes, and a cut at
        // 25 bytes would split one in the middle.
        std::string name;
        for (std::size_t i = 0; i < length; ++i)
            name += "\xc3\xbc";  // two bytes a character
        Data::SavableList records;
        auto money = std::make_unique<Data::MoneySaveData>();
        money->gold = 77;
        // The money stands before the long name in the file and the second character after it, so
        // the checks notice a loss on either side.
        records.push_back(std::move(money));
        auto skills = std::make_unique<Skills::SkillSaveData>();
        skills->characters.push_back(std::make_shared<Skills::SkillData::CharacterSkills>(
            name, 3, 1, 2, 0, 6, 40, Skills::SkillData::CharType::Player,
            Skills::SkillData::Gender::Female));
        skills->characters.push_back(std::make_shared<Skills::SkillData::CharacterSkills>(
            "Mate", Skills::SkillData::CharType::Consort, Skills::SkillData::Gender::Male));
        records.push_back(std::move(skills));
        // The file is encoded directly from these records, because the name has to reach the disk
        // uncut.
        WriteBytes(file(), Data::EncodeSaveFile(records));

        GameRun run(dir.string());
        const auto player = run.assets.skillData->GetPlayerStats();
        ASSERT_TRUE(player);
        std::string cut;
        for (int i = 0; i < 25; ++i)
            cut += "\xc3\xbc";
        EXPECT_EQ(player->Name(), cut);
        // Level and gender belong to the same record as the name, so cutting the name must not
        // shift or reset them.
        EXPECT_EQ(player->Level(), 6);
        EXPECT_EQ(player->gender, Skills::SkillData::Gender::Female);
        EXPECT_EQ(run.assets.skillData->characters[1]->Name(), "Mate");
        EXPECT_EQ(run.assets.moneyData->Money(), 77);
        // The warning gives the stored length in characters, 26 in the first case, although the
        // name takes 52 bytes.
        EXPECT_TRUE(LoggedContaining(run.world, "name of " + std::to_string(length) + " characters",
                                     Engine::LogLevel::Warning));
    }
}
