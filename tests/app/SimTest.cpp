#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "SaveTool.h"

#include "SimCommand.h"

namespace {

namespace fs = std::filesystem;
using Quillomb::App::RunSim;
using Quillomb::App::SimOptions;
using Quillomb::App::StallWatch;

struct SimRun {
    int status;
    std::string out, err;
};

SimRun Sim(const SimOptions& options, const fs::path& dir) {
    std::ostringstream out, err;
    const int status = RunSim(options, Engine::DataFolder(dir.string()), out, err);
    return {status, out.str(), err.str()};
}

// The value after "<label>:" on its summary line.
std::string Line(const std::string& summary, const std::string& label) {
    // The newline in the key pins the label to the start of a line, so "coins" cannot match in the
    // middle of another line. A missing label gives an empty string.
    const std::string key = "\n" + label + ":";
    const auto at = summary.find(key);
    if (at == std::string::npos) return "";
    auto from = summary.find_first_not_of(' ', at + key.size());
    // On a last line without a newline, npos - from is larger than what is left, and substr then
    // takes the rest of the text.
    return summary.substr(from, summary.find('\n', from) - from);
}

// "12 (+3)" -> {12, 3}.
std::pair<long, long> Amount(const std::string& value) {
    std::istringstream in(value);
    long total = 0, change = 0;
    // Takes the '(' so that the next read starts at the sign: "+3)" is read as 3 and stops at the
    // bracket.
    char open = 0;
    in >> total >> open >> change;
    return {total, change};
}

class SimTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("quillomb-simcmd-" + std::to_string(::getpid()));
    // Clears leftovers but does not create the folder, because the range test checks that it is
    // still absent at its end.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SimTest, PrintsTheSummaryAndSavesLikeQuittingSoTheNextRunStartsFromIt) {
    SimOptions options;
    options.minutes = 0.5;
    options.seed = 2;  // a seed whose first half minute finds coins (and a mate)
    const SimRun first = Sim(options, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Line(first.out, "game time"), "30.0 s");
    // 900 frames of game time, and more while a window (the shop, a video, a quest's windows)
    // stops it.
    EXPECT_GE(std::stol(Line(first.out, "frames")), 900);
    EXPECT_NE(Line(first.out, "upgrades"), "");
    EXPECT_EQ(Line(first.out, "prizes").rfind("1 (", 0), 0u) << first.out;  // ready at once
    EXPECT_NE(Line(first.out, "videos"), "");
    EXPECT_NE(Line(first.out, "quests"), "");
    EXPECT_NE(Line(first.out, "kills"), "");
    // Half a minute is less than one stretch of kills: all of them are in it.
    EXPECT_EQ(Line(first.out, "kills/10 min"),
              std::to_string(std::stol(Line(first.out, "kills"))) + " in the last 0.50 min");
    EXPECT_NE(Line(first.out, "xp"), "");
    EXPECT_NE(Line(first.out, "log").find(", 0 errors"), std::string::npos) << first.out;
    EXPECT_EQ(Line(first.out, "saved"), (dir / "brask.dat").string());
    EXPECT_TRUE(fs::exists(dir / "brask.dat"));
    EXPECT_NE(Line(first.out, "speed").find("frames per second"), std::string::npos);
    const auto [coins, gained] = Amount(Line(first.out, "coins"));
    EXPECT_EQ(coins, gained);  // a fresh data folder starts without coins
    EXPECT_GT(coins, 0);
    // A fresh data folder is a first launch: the scripted player gets through it.
    EXPECT_EQ(Line(first.out, "first launch").rfind("dialog confirmed, tutorial done", 0), 0u)
        << first.out;

    // The next run loads that save: it starts with the coins the first one ended with.
    options.seed = 5;
    const SimRun second = Sim(options, dir);
    ASSERT_EQ(second.status, 0) << second.err;
    const auto [coins2, gained2] = Amount(Line(second.out, "coins"));
    EXPECT_EQ(coins2 - gained2, coins);
    EXPECT_EQ(Line(second.out, "first launch").rfind("tutorial done (0 actions)", 0), 0u)
        << second.out;
}

// Game seconds from "M:SS.s"; -1 for "never".
double Seconds(const std::string& when) {
    if (when == "never") return -1;
    const auto colon = when.find(':');
    return std::stod(when.substr(0, colon)) * 60 + std::stod(when.substr(colon + 1));
}

// Game seconds of a first purchase on the summary's purchases line ("first 0:00.1, first
// upgrade 0:00.1, first hat never (game time)"): `label` is "first ", "first upgrade " or
// "first hat "; -1 for never.
double Purchase(const std::string& summary, const std::string& label) {
    const std::string purchases = Line(summary, "purchases");
    const auto at = purchases.find(label);
    if (at == std::string::npos) return -2;
    const auto from = at + label.size();
    return Seconds(purchases.substr(from, purchases.find_first_of(", ", from) - from));
}

// Every player's summary tells its kills, deaths, the coins earned and spent (which add up to
// the change of the coins) and when it first bought something.
TEST_F(SimTest, EveryPlayerTellsItsCoinsEarnedAndSpentAndItsFirstPurchases) {
    for (const char* player : {"expert", "novice", "person"}) {
        SCOPED_TRACE(player);
        fs::remove_all(dir);
        SimOptions options;
        options.minutes = 1.5;
        options.seed = 2;
        options.player = player;
        const SimRun o = Sim(options, dir);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(Line(o.out, "kills"), "");
        EXPECT_NE(Line(o.out, "deaths"), "");

        long earned = -1, spent = -1;
        std::string unit, word;
        std::istringstream spending(Line(o.out, "spending"));
        spending >> earned >> unit >> word >> spent;
        EXPECT_EQ(unit + " " + word, "coins earned,") << o.out;
        const auto [coins, gained] = Amount(Line(o.out, "coins"));
        EXPECT_EQ(earned - spent, gained) << o.out;

        const double first = Purchase(o.out, "first "), upgrade = Purchase(o.out, "first upgrade ");
        const double hat = Purchase(o.out, "first hat ");
        const long bought = std::stol(Line(o.out, "upgrades"));
        // A fresh folder's free prize is ready at once; it does not reach the cheapest upgrade,
        // the play of the next minute does.
        EXPECT_GT(bought, 0) << o.out;
        EXPECT_GT(spent, 0);
        EXPECT_GT(upgrade, 1);
        EXPECT_LE(upgrade, 90);
        EXPECT_GE(first, 0);
        EXPECT_LE(first, upgrade);
        if (std::string(player) == "person") {
            EXPECT_EQ(Line(o.out, "player").rfind("person", 0), 0u) << o.out;
            EXPECT_NE(Line(o.out, "hats"), "");
            EXPECT_LE(hat, 90);
        } else {
            // Only the person shops for hats.
            EXPECT_EQ(hat, -1);
        }
    }
}

// The shop pauses the game while the scripted player buys: with many coins that lasts longer
// than a short run's own frames, and the run went on to its end all the same.
TEST_F(SimTest, AShortRunFromARichSaveShopsInThePauseAndEnds) {
    SimOptions options;
    options.minutes = 0.01;
    ASSERT_EQ(Sim(options, dir).status, 0);
    std::istringstream none;
    std::ostringstream dump, quiet;
    ASSERT_EQ(RunSaveTool({"dump"}, dir.string(), none, dump, quiet), 0) << quiet.str();
    nlohmann::json records = nlohmann::json::parse(dump.str());
    for (auto& record : records)
        if (record.contains("gold")) record["gold"] = 100000;
    std::istringstream rich(records.dump());
    ASSERT_EQ(RunSaveTool({"write"}, dir.string(), rich, dump, quiet), 0) << quiet.str();

    options.minutes = 0.05;
    const SimRun o = Sim(options, dir);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(Line(o.out, "game time"), "3.0 s");
    // Every level of every upgrade but one, a pause several times as long as the 90 frames
    // of game time.
    EXPECT_GE(std::stol(Line(o.out, "upgrades")), 40) << o.out;
    EXPECT_GT(std::stol(Line(o.out, "frames")), 3 * 90);
}

TEST(StallWatchTest, AGameThatStandsStillTooLongOrCrawlsHasStoppedAndPausesInBetweenDoNot) {
    constexpr double kFrame = 0.5;
    constexpr int kPauseFrames = static_cast<int>(StallWatch::kLongestPause / kFrame);
    // A run as stretches of frames: game seconds gained per frame, and how many frames.
    struct Stretch {
        double gain;
        int frames;
    };
    const struct {
        const char* what;
        std::vector<Stretch> run;
        bool stops;
    } cases[] = {
        {"plain", {{kFrame, 200}}, false},
        {"a pause just short of the longest",
         {{kFrame, 50}, {0, kPauseFrames - 1}, {kFrame, 150}},
         false},
        {"a pause at the start", {{0, kPauseFrames - 1}, {kFrame, 200}}, false},
        // Pauses many times as long as the run altogether, each a short one.
        {"many pauses", {{kFrame, 20}, {0, 1000}, {kFrame, 80}, {0, 1000}, {kFrame, 100}}, false},
        {"a pause for good", {{kFrame, 50}, {0, kPauseFrames}}, true},
        {"a crawl", {{kFrame / 10, 2000}}, true},
    };
    for (const auto& c : cases) {
        StallWatch watch(100, kFrame);
        double time = 0;
        bool stopped = false;
        for (const Stretch& s : c.run)
            for (int i = 0; i < s.frames && !stopped && time < 100; ++i) {
                time += s.gain;
                stopped = !watch.Frame(time);
            }
        EXPECT_EQ(stopped, c.stops) << c.what;
    }
}

// What a new player gets from the game's balance, as the scripted person plays it from a first
// launch, by play alone: the free prize was collected just before (the sim's clock starts at
// noon on 2026-01-01), so no prize comes in these 15 minutes. On every seed: its first five
// minutes give at least 3 kills and cost at most 1 death; its coins buy a first upgrade before
// minute 5 and a first hat before minute 15. It plays 100 game minutes (36 s in the
// optimised build), so it does not run under the sanitizers.
TEST_F(SimTest, APersonKillsSafelyAndEarnsAFirstUpgradeAndHatByPlayOnEverySeed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "100 game minutes of play: the optimised build runs it";
#endif
    for (const int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (const double minutes : {5.0, 15.0}) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::ofstream(dir / "settings.json")
                << R"({ "freePrize": { "type": "string", "value": "2026-01-01 12:00:00" } })";
            SimOptions options;
            options.minutes = minutes;
            options.seed = seed;
            options.player = "person";
            const SimRun o = Sim(options, dir);
            ASSERT_EQ(o.status, 0) << o.err;
            ASSERT_EQ(Line(o.out, "prizes").rfind("0 ", 0), 0u) << o.out;
            if (minutes == 5) {
                EXPECT_GE(std::stol(Line(o.out, "kills")), 3) << o.out;
                EXPECT_LE(std::stol(Line(o.out, "deaths")), 1) << o.out;
            } else {
                const double upgrade = Purchase(o.out, "first upgrade ");
                const double hat = Purchase(o.out, "first hat ");
                EXPECT_GE(upgrade, 0) << o.out;
                EXPECT_LT(upgrade, 5 * 60) << o.out;
                EXPECT_GE(hat, 0) << o.out;
                EXPECT_LT(hat, 15 * 60) << o.out;
            }
        }
    }
}

TEST_F(SimTest, OptionsOutOfRangeAreUsageErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double minutes, frameTime;
    } bad[] = {{0, 1.0 / 30}, {-1, 1.0 / 30}, {nan, 1.0 / 30}, {1e9, 1.0 / 30}, {1, 0}, {1, 2}};
    for (const auto& b : bad) {
        SimOptions options;
        options.minutes = b.minutes;
        options.frameTime = b.frameTime;
        const SimRun o = Sim(options, dir);
        EXPECT_EQ(o.status, 2) << b.minutes << " " << b.frameTime;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    EXPECT_FALSE(fs::exists(dir));  // nothing was made
}

}  // namespace
