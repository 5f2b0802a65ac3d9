/*
 * Plays the game scene headless at a fixed frame time and reports how the play went. RunSim checks
 * the options, sets up a World and its services, puts the scripted players on one object that
 * outlives scene loads, and loads the scene. Each pass of its loop steps the world, the ads and
 * the spending tally by one frame, while StallWatch decides whether game time still moves. The
 * state hash and the end figures are read before the world quits and saves; the log is counted
 * after that. The small helpers format the printed summary.
 */
#include "SimCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/FamilyPlayer.h"
#include "autoplay/HatPlayer.h"
#include "autoplay/PersonPlayer.h"
#include "autoplay/QuestPlayer.h"
#include "autoplay/ShopPlayer.h"
#include "autoplay/SpendingTally.h"
#include "autoplay/TutorialPlayer.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/app/ContentFolder.h"
#include "engine/app/WallClock.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/storage/Settings.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::App {

namespace {

// In minutes, and inclusive: RunSim accepts 1440 and refuses anything above it.
constexpr double kMaxMinutes = 24 * 60;
// The summary's kills are counted in stretches of this much game time, seconds.
constexpr double kStretch = 600;

// Prints with a set number of decimals, so 2.5 with 2 decimals gives "2.50". snprintf cuts a text
// that would overrun the buffer.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Pads to 16 digits, so 255 gives "00000000000000ff" and hashes of two runs line up. The cast
// makes the argument match %llx whatever type std::uint64_t is.
std::string Hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Coins and food at one moment; RunSim fills one before the first frame and another after the
// last, and prints the differences.
struct Start {
    int money = 0, food = 0;
};

// Both figures stay 0 while there is no GameData or it has no money data.
Start Read() {
    Start s;
    if (Data::GameData* data = Data::GameData::Instance())
        if (data->moneyData) {
            s.money = data->moneyData->Money();
            s.food = data->moneyData->Food();
        }
    return s;
}

// Only the plus needs adding, since to_string writes the minus itself: 5 gives "+5", 0 gives "+0",
// -3 gives "-3".
std::string Signed(long long value) {
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

// Game seconds as "M:SS.s" ("never" for none).
std::string When(const std::optional<float>& seconds) {
    // 125.5 seconds are 2 whole minutes and a rest of 5.5, printed as "2:05.5"; the width of 4 in
    // the format supplies the leading zero. Negative times count as 0.
    if (!seconds) return "never";
    const double s = std::max(0.0, static_cast<double>(*seconds));
    const int minutes = static_cast<int>(s / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", minutes, s - minutes * 60.0);
    return text;
}

}  // namespace

// Turns both limits into frame counts, rounded up. With frames of 0.5 s and a span of 600 s, the
// pause limit is 600 / 0.5 = 1200 frames and the run limit 600 / 0.5 * 3 = 3600. A frameTime of 0
// would divide by zero, so RunSim checks it first.
StallWatch::StallWatch(double span, double frameTime)
    : pauseLimit_(static_cast<long long>(std::ceil(kLongestPause / frameTime))),
      runLimit_(static_cast<long long>(std::ceil(span / frameTime * kRunFactor))) {}

// A frame counts as running only if game time passed its highest value so far, and one such frame
// clears the standing count. The running count is never cleared, which is how a crawling game
// reaches its limit. The frame that reaches either limit already returns false.
bool StallWatch::Frame(double gameTime) {
    if (gameTime > last_) {
        last_ = gameTime;
        standing_ = 0;
        ++running_;
    } else {
        ++standing_;
    }
    return standing_ < pauseLimit_ && running_ < runLimit_;
}

// Works in a strict order: options, data folder, services, content, players, scene, frames, save,
// summary. Bad options return before the folder is touched, and a content error returns before any
// player exists.
int RunSim(const SimOptions& options, const Engine::DataFolder& folder, std::ostream& out,
           std::ostream& err) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(options.minutes > 0) || options.minutes > kMaxMinutes) {
        err << "quillomb: sim needs --minutes above 0 and at most " << kMaxMinutes << "\n";
        return static_cast<int>(ExitCode::Usage);
    }
    // Later code tests only for "person" and "novice"; this check is what makes everything else
    // mean "expert".
    if (options.player != "expert" && options.player != "novice" && options.player != "person") {
        err << "quillomb: sim --player is expert, novice or person, not '" << options.player
            << "'\n";
        return static_cast<int>(ExitCode::Usage);
    }
    if (!(options.frameTime > 0) || options.frameTime > 1) {
        err << "quillomb: sim needs a frame time above 0 and at most 1 second\n";
        return static_cast<int>(ExitCode::Usage);
    }
    std::string error;
    // Must succeed before the world is built, because the settings are kept under this folder's
    // path.
    if (!folder.Ensure(&error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }

    Engine::World world(options.seed);
    world.EmplaceService<Engine::DataFolder>(folder);
    world.EmplaceService<Engine::Settings>(world.log(), folder.Path());
    const std::string content = Engine::ContentFolder();
    world.EmplaceService<Engine::TextService>(world.log(), content + "/locale");
    // No ad breaks, rewarded videos on the frame clock, and the same play in Debug and Release
    // builds.
    Engine::AdSdkConfig ads;
    ads.mode = Engine::AdSdkMode::AlwaysLoaded;
    ads.loadingTypes = Engine::RewardedVideo;
    // Goes with the sdk.Advance() call in the frame loop, which hands the ads the same frame time
    // as the world.
    ads.steppedClock = true;
    auto& sdk = world.Service<Engine::AdSdk>();
    sdk.Configure(ads);
    world.Service<Engine::Application>().SetDevelopmentBuild(false);
    world.Service<Engine::Application>().SetHeadless(true);
    // The wall clock runs with the frames from a fixed noon, so the hourly prize comes at the same
    // frames in every run.
    std::tm noon{};
    // tm_year counts from 1900. The fields not set here are zero from the braces, so minutes and
    // seconds are 0 too.
    noon.tm_year = 126;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    world.Service<Engine::WallClock>().FollowFrames(world.time(),
                                                    Engine::WallClock::FromLocalFields(noon));
    world.Service<Engine::Input>();
    // Scenes have to be registered before LoadScene("game") below can ask for one by name.
    try {
        const Content::DataAssets assets = Content::LoadDataAssets(content);
        Content::RegisterScenes(world, assets, content);
    } catch (const Content::ContentError& e) {
        err << "quillomb: content error: " << e.what() << "\n";
        return static_cast<int>(ExitCode::Failure);
    }

    Engine::GameObject& botObject = world.CreateObject("AutoPlayer");
    // The players are created before the game scene loads and have to survive that load and any
    // later one.
    world.DontDestroyOnLoad(botObject);
    // The person plays on its own; the scripted players beside it act through the UI only.
    const bool person = options.player == "person";
    // Exactly one of these two is set below. The kill count and the summary rely on that to pick
    // whose figures to show.
    Engine::Ref<Autoplay::AutoPlayer> botRef;
    Engine::Ref<Autoplay::PersonPlayer> personRef;
    if (person) {
        personRef = &botObject.AddComponent<Autoplay::PersonPlayer>();
    } else {
        auto& bot = botObject.AddComponent<Autoplay::AutoPlayer>();
        if (options.player == "novice") bot.profile = Autoplay::AutoProfile::Novice;
        botRef = &bot;
    }
    const Engine::Ref<Autoplay::ShopPlayer> shopperRef(
        &botObject.AddComponent<Autoplay::ShopPlayer>());
    const Engine::Ref<Autoplay::QuestPlayer> questRef(
        &botObject.AddComponent<Autoplay::QuestPlayer>());
    const Engine::Ref<Autoplay::FamilyPlayer> familyRef(
        &botObject.AddComponent<Autoplay::FamilyPlayer>());
    const Engine::Ref<Autoplay::TutorialPlayer> tutorialRef(
        &botObject.AddComponent<Autoplay::TutorialPlayer>());
    // A new player wants a hat, too.
    Engine::Ref<Autoplay::HatPlayer> hatRef;
    if (person) hatRef = &botObject.AddComponent<Autoplay::HatPlayer>();
    world.scenes().LoadScene("game");
    // Updated once before the first frame and then after every step, so purchases are noticed in
    // the frame they happen.
    Autoplay::SpendingTally spending(world);
    spending.Update();
    // Read before the first step, so that the summary's differences cover the simulated frames.
    const Start start = Read();
    int startLevel = 0;
    if (Data::GameData* data = Data::GameData::Instance())
        if (data->skillData)
            if (auto record = data->skillData->GetPlayerStats()) startLevel = record->Level();

    const double span = options.minutes * 60;
    // Built from the same span and frame time as the loop, so its limits fit this run.
    StallWatch watch(span, options.frameTime);
    long long frames = 0;
    // Kills in each stretch of game time, and the count where the running one began.
    std::vector<int> stretchKills;
    int stretchFrom = 0;
    // Asks through the Refs on each call and falls back to 0 when neither player is there.
    const auto killsNow = [&botRef, &personRef] {
        if (const Autoplay::AutoPlayer* b = botRef.get()) return b->TotalKills();
        if (const Autoplay::PersonPlayer* p = personRef.get()) return p->TotalKills();
        return 0;
    };
    // A steady clock, so changes to the system time do not distort the speed line, the only output
    // that uses it.
    const auto wallStart = std::chrono::steady_clock::now();
    // Runs on game time, not on a frame count: frames during which the game stands still add to
    // `frames` but bring the end no closer.
    while (world.time().time() < span) {
        world.Step(options.frameTime);
        sdk.Advance(options.frameTime);
        spending.Update();
        ++frames;
        const double now = world.time().time();
        // size() + 1 is the number of the stretch now running, so the first closes at 600 s and
        // the second at 1200 s. With 7 kills in total at 600 s and 12 at 1200 s, the entries are 7
        // and 5.
        while (now >= kStretch * static_cast<double>(stretchKills.size() + 1)) {
            stretchKills.push_back(killsNow() - stretchFrom);
            stretchFrom = killsNow();
        }
        // This exit comes before Quit() and Save() and prints no summary, only the error line.
        if (!watch.Frame(now)) {
            err << "quillomb: the game stopped advancing at " << Fixed(now, 1)
                << " s of game time after " << frames << " frames\n";
            return static_cast<int>(ExitCode::Failure);
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Taken before quitting and saving, so it describes the state in which play ended.
    const std::uint64_t hash = Autoplay::StateHash(world);
    const double gameSeconds = world.time().time();
    const Start end = Read();

    // Save as quitting the game does.
    const std::size_t logged = world.log().Entries().size();
    std::string savePath;
    if (Data::GameData* data = Data::GameData::Instance())
        if (data->saveData) savePath = data->saveData->FullPath();
    world.Quit();
    world.Service<Engine::Settings>().Save();
    std::string saveError;
    // Starts at the count noted before quitting, so an error logged during play is not taken for a
    // failed save. Only the first error is kept.
    for (std::size_t i = logged; i < world.log().Entries().size(); ++i)
        if (world.log().Entries()[i].level == Engine::LogLevel::Error) {
            saveError = world.log().Entries()[i].text;
            break;
        }

    int warnings = 0, errors = 0;
    std::set<std::string> errorTexts;
    for (const Engine::LogEntry& e : world.log().Entries()) {
        if (e.level == Engine::LogLevel::Warning) ++warnings;
        if (e.level == Engine::LogLevel::Error) {
            ++errors;
            // Prints at most five different texts. A repeated text fails the insert and is not
            // printed again, though `errors` still counts it.
            if (errorTexts.size() < 5 && errorTexts.insert(e.text).second)
                err << "quillomb: logged error: " << e.text << "\n";
        }
    }

    // At most one of these is non-null, so the choices below try `b` first and then `pp`.
    const Autoplay::AutoPlayer* b = botRef.get();
    const Autoplay::PersonPlayer* pp = personRef.get();
    out << "quillomb sim: seed " << options.seed << ", " << Fixed(options.minutes, 2)
        << " minutes of game time, frames of " << Fixed(options.frameTime * 1000, 2) << " ms\n";
    if (options.player == "novice")
        out << "player:     novice (a first 5 minutes should cost at most 1 death and give at "
               "least 5 kills)\n";
    if (person)
        out << "player:     person (plays by keys on what the screen shows, reacts after 0.6 to "
               "0.8 s, learns an animal's kind from what it does)\n";
    out << "game time:  " << Fixed(gameSeconds, 1) << " s\n";
    out << "frames:     " << frames << "\n";
    if (b || pp) {
        const std::map<std::string, int>& kills = b ? b->kills : pp->kills;
        out << "kills:      " << (b ? b->TotalKills() : pp->TotalKills());
        // The first entry opens the bracket and later ones get a comma, as in "12 (x 8, y 4)".
        // With no kills neither bracket is printed.
        const char* sep = " (";
        for (const auto& [name, count] : kills) {
            out << sep << name << " " << count;
            sep = ", ";
        }
        out << (kills.empty() ? "" : ")") << "\n";
        // A stretch without kills shows a world (or a player) that stopped hunting.
        out << "kills/10 min: ";
        const char* comma = "";
        for (const int count : stretchKills) {
            out << comma << count;
            comma = ", ";
        }
        // The part of the span after the last full stretch. 25 minutes are 1500 s with two
        // stretches closed, so 300 s remain and print as "5.00 min"; 20 minutes leave 0 and print
        // nothing more. Half a frame is the tolerance for rounding.
        const double rest = span - kStretch * static_cast<double>(stretchKills.size());
        if (rest > options.frameTime / 2)
            out << comma << killsNow() - stretchFrom << " in the last " << Fixed(rest / 60, 2)
                << " min";
        out << "\n";
    }
    if (Data::GameData* data = Data::GameData::Instance())
        if (data->skillData)
            if (auto record = data->skillData->GetPlayerStats())
                out << "xp:         "
                    << Signed(b    ? b->xpGained
                              : pp ? pp->xpGained
                                   : 0)
                    << ", level " << record->Level() << " (from " << startLevel << "), "
                    << record->CurrentXp() << "/" << record->NeedXpForLevelUp()
                    << " xp to the next\n";
    out << "coins:      " << end.money << " (" << Signed(end.money - start.money) << ")\n";
    out << "food:       " << end.food << " (" << Signed(end.food - start.food) << ")\n";
    if (b || pp) {
        out << "carcasses:  " << (b ? b->eatClicks : pp->eatClicks) << " eaten, "
            << (b ? b->pickUpClicks : pp->pickUpClicks) << " taken\n";
        out << "deaths:     " << (b ? b->deaths : pp->deaths) << "\n";
    }
    out << "spending:   " << spending.earned << " coins earned, " << spending.spent << " spent\n";
    out << "purchases:  first " << When(spending.firstPurchase) << ", first upgrade "
        << When(spending.firstUpgrade) << ", first hat " << When(spending.firstHat)
        << " (game time)\n";
    // The shop, prize and video lines are left out if the component is gone by the end of the run.
    if (const Autoplay::ShopPlayer* s = shopperRef.get()) {
        out << "upgrades:   " << s->upgradesBought << " bought\n";
        if (const Autoplay::HatPlayer* h = hatRef.get())
            out << "hats:       " << h->hatsBought << " bought\n";
        out << "prizes:     " << s->prizes << " (" << Signed(s->prizeCoins) << " coins)\n";
        out << "videos:     " << s->videosWatched << " watched, " << s->offersTaken
            << " bonus offers taken\n";
    }
    if (const Autoplay::QuestPlayer* q = questRef.get()) {
        // Shared by the won and lost counts; an empty map prints nothing, not even brackets.
        auto byKind = [&out](const std::map<std::string, int>& counts) {
            const char* sep = " (";
            for (const auto& [kind, count] : counts) {
                out << sep << kind << " " << count;
                sep = ", ";
            }
            out << (counts.empty() ? "" : ")");
        };
        out << "quests:     " << q->TotalWon() << " won";
        byKind(q->won);
        out << ", " << q->TotalLost() << " lost";
        byKind(q->lost);
        out << "\n";
    }
    if (Data::GameData* data = Data::GameData::Instance())
        if (data->skillData) {
            using Skills::SkillData;
            // Only the first consort is named, while every baby's level is listed: two babies of
            // levels 3 and 1 give "2 babies (levels 3, 1)".
            const auto consorts = data->skillData->GetCharsOfType(SkillData::CharType::Consort);
            const auto babies = data->skillData->GetCharsOfType(SkillData::CharType::Baby);
            out << "family:     ";
            if (consorts.empty())
                out << "no consort";
            else
                out << "consort " << consorts[0]->Name() << " (level " << consorts[0]->Level()
                    << ")";
            out << ", " << babies.size() << (babies.size() == 1 ? " baby" : " babies");
            const char* sep = " (levels ";
            for (const auto& baby : babies) {
                out << sep << baby->Level();
                sep = ", ";
            }
            out << (babies.empty() ? "" : ")") << "\n";
        }
    if (const Autoplay::FamilyPlayer* f = familyRef.get())
        out << "family play: " << f->skillPointsSpent << " skill points spent, " << f->feeds
            << " feeds, " << f->screenVisits << " visits to the family screen\n";
    if (const Autoplay::TutorialPlayer* t = tutorialRef.get()) {
        const Data::GameData* data = Data::GameData::Instance();
        // Without the data that holds the flag, the tutorial is reported as still to run.
        const bool done = data && data->customiztionData && !data->customiztionData->showTutorial;
        out << "first launch: " << (t->dialogConfirmed ? "dialog confirmed, " : "")
            << (done ? "tutorial done" : "tutorial still to run") << " (" << t->tutorialActions
            << " actions), " << t->tipsClosed << " tip windows closed\n";
    }
    out << "log:        " << warnings << " warnings, " << errors << " errors\n";
    out << "state hash: " << Hex(hash) << "\n";
    // Checked this late so that the summary of the play is printed even when saving failed; only
    // the last two lines are missing then.
    if (!saveError.empty()) {
        err << "quillomb: the save failed: " << saveError << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    out << "saved:      " << savePath << "\n";
    // Guards against a run too short for the clock to measure. 18000 frames covering 600 s of game
    // time in 10 s give 1800 frames per second and 60.0x.
    const double fps = wallSeconds > 0 ? static_cast<double>(frames) / wallSeconds : 0;
    out << "speed:      " << Fixed(fps, 0) << " frames per second ("
        << Fixed(wallSeconds > 0 ? gameSeconds / wallSeconds : 0, 1) << "x real time, "
        << Fixed(wallSeconds, 1) << " s)\n";
    return 0;
}

}  // namespace Quillomb::App
