// Holds our Nrbf reader and writer (and optionally another program) to Mono's binary formatter.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "peer/SampleSave.h"

// POSIX leaves it to the program to declare this variable. RunPeer hands it to posix_spawnp so
// that the child inherits our environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each command is a list of words, the program first and then its leading arguments. main fills
// both lists before RUN_ALL_TESTS, and the tests only read them.
std::vector<std::string> gPeer;     // the Mono peer command
std::vector<std::string> gCompare;  // optional second program, same commands

// Runs `command` with `args` appended; stdin from `in` (or /dev/null), stdout to `out`.
int RunPeer(std::vector<std::string> command, const std::vector<std::string>& args,
            const fs::path& in, const fs::path& out) {
    // The command is a by-value copy, so the globals keep their words. The append has to come
    // before argv is filled, because growing the vector afterwards would leave dangling pointers.
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : command)
        argv.push_back(a.data());
    // posix_spawnp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string inPath = in.empty() ? "/dev/null" : in.string();
    std::string outPath = out.empty() ? "/dev/null" : out.string();
    // Both files are opened in the child as descriptors 0 and 1. Descriptor 2 is not redirected,
    // so what the peer prints to stderr lands beside the test output.
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code instead of setting errno, and there is no child to wait
    // for in that case.
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and also gives -1, so callers need only compare
    // the result with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened yields an empty vector, not an error, which is why SetUp checks
// that Mono's bytes are not empty.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Parsing throws on a missing, empty or malformed file, and that ends the calling test as a
// failure.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

struct Sample {
    std::string name;
    nlohmann::json json;
};

std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    for (const char* name : {"first-run", "typical", "edge"})
        samples.push_back(
            {name, ReadJson(fs::path(QUILLOMB_PEER_SAMPLES) / (name + std::string(".json")))});
    // The index follows the order of the names in the loop above. This is a copy because the
    // push_back calls below may reallocate the vector.
    auto typical = samples[1].json;
    // 513 records: capacity 1024, so the list ends in one ObjectNullMultiple of 511; 257 ends in
    // ObjectNullMultiple256 of 255.
    samples.push_back({"chars-257", SampleSave::WithCharacters(typical, 257)});
    // List capacity doubles from 4, so 257 items leave 512 - 257 = 255 free slots, the most a
    // one-byte count can hold, while 513 leave 1024 - 513 = 511 and need the wider record.
    samples.push_back({"chars-513", SampleSave::WithCharacters(typical, 513)});
    samples.push_back({"stress-10000", SampleSave::WithCharacters(typical, 10000)});
    return samples;
}

// Each test starts from a file that Mono has just written from the sample, kept both on disk as
// monoPath_ and in memory as mono_.
class PeerTest : public ::testing::TestWithParam<Sample> {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the sample name keeps samples apart. Tests
        // on the same sample in one process share the path, which works because TearDown removes
        // it each time.
        dir_ = fs::temp_directory_path() /
               ("quillomb-peer-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::create_directories(dir_);
        jsonPath_ = dir_ / "save.json";
        // The temporary stream is destroyed at the end of this statement, so the JSON is flushed
        // and closed before the peer opens it.
        std::ofstream(jsonPath_) << GetParam().json.dump();
        monoPath_ = dir_ / "mono.bin";
        // A fatal failure here makes gtest skip the test body, while TearDown still runs and
        // removes the directory.
        ASSERT_EQ(RunPeer(gPeer, {"write", monoPath_.string()}, jsonPath_, {}), 0);
        mono_ = ReadBytes(monoPath_);
        ASSERT_FALSE(mono_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_, jsonPath_, monoPath_;
    std::vector<std::uint8_t> mono_;
};

TEST_P(PeerTest, OurWriterProducesMonosBytes) {
    Nrbf::Graph graph = SampleSave::GraphFromJson(GetParam().json);
    std::vector<std::uint8_t> ours = Nrbf::Write(graph);
    // Equal sizes are required first, so that the loop below cannot index past the end of mono_.
    ASSERT_EQ(ours.size(), mono_.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], mono_[i]) << "first difference at offset " << i;
}

TEST_P(PeerTest, OurReaderReadsMonosFileWithTheSameValues) {
    auto result = Nrbf::Read(mono_);
    ASSERT_TRUE(result) << result.error.ToString();
    // JSON objects compare by key and value, so the order in which members were read does not
    // matter here.
    EXPECT_EQ(SampleSave::JsonFromGraph(*result.graph), GetParam().json);
    // What we read, written again, is Mono's file byte for byte.
    EXPECT_EQ(Nrbf::Write(*result.graph), mono_);
}

TEST_P(PeerTest, MonoReadsOurFileWithTheSameValues) {
    fs::path ours = dir_ / "ours.bin";
    auto bytes = Nrbf::Write(SampleSave::GraphFromJson(GetParam().json));
    // As in SetUp, the temporary stream closes the file before the peer is started on it.
    std::ofstream(ours, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    fs::path dump = dir_ / "dump.json";
    ASSERT_EQ(RunPeer(gPeer, {"dump", ours.string()}, {}, dump), 0);
    EXPECT_EQ(ReadJson(dump), GetParam().json);
}

TEST_P(PeerTest, ComparedProgramMatchesMono) {
    // The skip concerns only this test's body. SetUp has already run the Mono peer by now.
    if (gCompare.empty()) GTEST_SKIP() << "no --compare program given";
    fs::path theirs = dir_ / "theirs.bin";
    ASSERT_EQ(RunPeer(gCompare, {"write", theirs.string()}, jsonPath_, {}), 0);
    // This check is not fatal, so the dumps below still run and show whether a byte difference
    // also changes the values.
    EXPECT_EQ(ReadBytes(theirs), mono_) << "files differ";
    fs::path dump = dir_ / "theirs.json";
    ASSERT_EQ(RunPeer(gCompare, {"dump", monoPath_.string()}, {}, dump), 0);
    EXPECT_EQ(ReadJson(dump), GetParam().json);
    fs::path monoDump = dir_ / "mono-of-theirs.json";
    ASSERT_EQ(RunPeer(gPeer, {"dump", theirs.string()}, {}, monoDump), 0);
    EXPECT_EQ(ReadJson(monoDump), GetParam().json);
}

// gtest allows only letters, digits and underscores in parameter names, so "first-run" becomes
// "first_run".
INSTANTIATE_TEST_SUITE_P(Saves, PeerTest, ::testing::ValuesIn(Samples()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

TEST(PeerSharedStrings, EqualInternedNamesAreOneStringObject) {
    fs::path dir = fs::temp_directory_path() / ("quillomb-peer-shared-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto json = nlohmann::json::parse(R"([{"type": "Quillomb.Skills.SkillSaveData", "characters": [
      {"name": "Baby", "skillPointsAvailable": 0, "skillLifePoints": 0, "skillEnergyPoints": 0,
       "skillAttackPoints": 0, "level": 1, "currentXp": 0, "charType": "Baby", "gender": "Male"},
      {"name": "Baby", "skillPointsAvailable": 1, "skillLifePoints": 0, "skillEnergyPoints": 0,
       "skillAttackPoints": 0, "level": 2, "currentXp": 5, "charType": "Baby", "gender": "Female"}]}])");
    std::ofstream(dir / "in.json") << json.dump();
    ASSERT_EQ(
        RunPeer(gPeer, {"write-interned", (dir / "shared.bin").string()}, dir / "in.json", {}), 0);
    auto bytes = ReadBytes(dir / "shared.bin");
    // The bytes are already in memory, so the directory can go before the assertions below, which
    // may return early.
    fs::remove_all(dir);

    auto result = Nrbf::Read(bytes);
    ASSERT_TRUE(result) << result.error.ToString();
    EXPECT_EQ(SampleSave::JsonFromGraph(*result.graph), json);
    auto records = Nrbf::ListElements(*Nrbf::AsClass(Nrbf::Value(result.graph->root)));
    auto chars =
        Nrbf::ListElements(*Nrbf::AsClass(*Nrbf::AsClass((*records)[0])->Get("characters")));
    ASSERT_EQ(chars->size(), 2u);
    // Node pointers are compared, not text, so two separate nodes that both hold "Baby" would
    // fail.
    EXPECT_EQ(std::get<Nrbf::Node*>(*Nrbf::AsClass((*chars)[0])->Get("name")),
              std::get<Nrbf::Node*>(*Nrbf::AsClass((*chars)[1])->Get("name")));
    // The shared node is written once and referenced after, as Mono did.
    EXPECT_EQ(Nrbf::Write(*result.graph), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Words are collected for the option named last: "--peer mono peer.exe --compare other" puts
    // two words in gPeer and one in gCompare. Words ahead of both options are dropped.
    std::vector<std::string>* target = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--peer")
            target = &gPeer;
        else if (arg == "--compare")
            target = &gCompare;
        else if (target)
            target->push_back(arg);
    }
    if (gPeer.empty()) {
        std::cerr << "usage: tests_peer [gtest flags] --peer CMD... [--compare CMD...]\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
