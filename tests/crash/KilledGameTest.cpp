// The game killed in the middle of play (SIGKILL: no clean exit, no save on quitting) keeps
// what it had saved on its own while playing: the coins of the last autosave are in the data
// folder and the next start begins with them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `args` (the game binary first) and returns what it printed on stdout and its status.
std::pair<int, std::string> RunGame(const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& a : args)
        command += "'" + a + "' ";
    command += "2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, out};
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    return {::pclose(pipe), out};
}

// The coins of the save file at `path`, read by the game's own `save dump`.
std::optional<long> SavedCoins(const fs::path& path) {
    const auto [status, out] = RunGame({QUILLOMB_BINARY, "save", "dump", path.string()});
    if (status != 0) return std::nullopt;
    const nlohmann::json records = nlohmann::json::parse(out, nullptr, false);
    if (!records.is_array()) return std::nullopt;
    for (const auto& r : records)
        if (r.value("type", "") == "Quillomb.Data.MoneySaveData") return r.value("gold", -1L);
    return std::nullopt;
}

// When the file was last replaced (nanoseconds), or nothing when it is not there.
std::optional<long long> Stamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

class KilledGame : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("quillomb-killed-" + std::to_string(::getpid()));
    pid_t game = -1;
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override {
        if (game > 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, nullptr, 0);
        }
        fs::remove_all(dir);
    }
};

TEST_F(KilledGame, KeepsTheCoinsOfTheLastAutosave) {
    // An hour of headless play (it runs far faster than real time, and is killed long before
    // its end): saves happen only while playing, none on quitting.
    const std::vector<std::string> args{QUILLOMB_BINARY, "sim", "--minutes",  "60",
                                        "--seed",        "2",   "--data-dir", dir.string()};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(::posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Wait for a save written during play that holds earned coins; stop the game there (so
    // that no later save can come between reading it and the kill).
    const fs::path save = dir / "brask.dat";
    std::optional<long long> seen;
    std::optional<long> coins;
    int saves = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, WNOHANG), 0) << "the game ended by itself";
        const std::optional<long long> stamp = Stamp(save);
        if (stamp && stamp != seen) {
            seen = stamp;
            ++saves;
            ASSERT_EQ(::kill(game, SIGSTOP), 0);
            coins = SavedCoins(save);
            if (coins && *coins > 0 && saves >= 2) break;
            ASSERT_EQ(::kill(game, SIGCONT), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(coins && *coins > 0)
        << "no save with earned coins while playing (" << saves << " saves seen)";

    // The kill: no quitting, no last save.
    ASSERT_EQ(::kill(game, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    game = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The data folder still holds those coins, and the next start begins with them.
    EXPECT_EQ(SavedCoins(save), coins);
    const auto [rerun, summary] = RunGame(
        {QUILLOMB_BINARY, "sim", "--minutes", "0.01", "--seed", "2", "--data-dir", dir.string()});
    ASSERT_EQ(rerun, 0);
    const auto at = summary.find("\ncoins:");
    ASSERT_NE(at, std::string::npos) << summary;
    long total = 0, change = 0;
    ASSERT_EQ(std::sscanf(summary.c_str() + at, "\ncoins: %ld (%ld)", &total, &change), 2)
        << summary;
    EXPECT_EQ(total - change, *coins) << summary;
}

}  // namespace
