// Reading and writing a typical save and a stress save of 10,000 characters with Nrbf, and the
// same files with Mono's BinaryFormatter (through the peer program of tests/peer) in the same run.
//   QUILLOMB_MONO_PEER=path/to/peer.exe overrides where the peer is looked for
//   (default: <build>/tests/peer/peer.exe beside this program's folder).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/peer/SampleSave.h"

// Every measurement here starts from one of two encoded buffers that SaveBytes builds once per
// process from a JSON sample. Read and Write time Nrbf alone and leave the iteration count to the
// benchmark library. VersusMono instead puts the buffer into a temporary file, lets a child
// process time itself on that file, and then times the same number of in-process calls with
// MeanNs. The child answers with one line of text, sent through a second temporary file. Both file
// names carry the process id, so concurrent runs do not share them.
extern char** environ;

namespace {

namespace fs = std::filesystem;

nlohmann::json TypicalJson() {
    std::ifstream in(std::string(QUILLOMB_SOURCE_DIR) + "/tests/peer/samples/typical.json");
    return nlohmann::json::parse(in);
}

// The first call builds both buffers, whichever one is asked for, and the returned reference stays
// valid until the program ends. Callers fetch it before their timing loops, which keeps the
// generation out of the measured time.
const std::vector<std::uint8_t>& SaveBytes(bool stress) {
    static const std::vector<std::uint8_t> typical =
        Nrbf::Write(SampleSave::GraphFromJson(TypicalJson()));
    static const std::vector<std::uint8_t> big =
        Nrbf::Write(SampleSave::GraphFromJson(SampleSave::WithCharacters(TypicalJson(), 10000)));
    return stress ? big : typical;
}

void Read(benchmark::State& state, bool stress) {
    const auto& bytes = SaveBytes(stress);
    for (auto _ : state) {
        auto result = Nrbf::Read(bytes);
        if (!result) state.SkipWithError(result.error.ToString().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Write(benchmark::State& state, bool stress) {
    auto graph = Nrbf::Read(SaveBytes(stress));
    for (auto _ : state) {
        auto bytes = Nrbf::Write(*graph.graph);
        benchmark::DoNotOptimize(bytes);
    }
    // Counts encoded bytes, as Read does, so the two throughput figures are on the same scale.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * SaveBytes(stress).size()));
}

fs::path PeerPath() {
    if (const char* env = std::getenv("QUILLOMB_MONO_PEER")) return env;
    // The link gives the path of the running program. Two parent_path steps drop its name and its
    // folder, so build/bench/prog leads to build/tests/peer/peer.exe.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tests" / "peer" /
           "peer.exe";
}

// Runs "mono peer.exe bench RUNS FILE"; returns its "read_ns R write_ns W" line, or "".
std::string RunMonoBench(int runs, const fs::path& file) {
    fs::path out = fs::temp_directory_path() / ("quillomb-bench-" + std::to_string(getpid()));
    std::vector<std::string> args = {"mono", PeerPath().string(), "bench", std::to_string(runs),
                                     file.string()};
    // These pointers refer into the strings of args, so args must not change or go away before the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the file as descriptor 1 in the child only, so the peer's standard output lands there
    // and this program's own output is unaffected.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "mono", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    std::string line;
    // A signal or a nonzero status leaves the line empty, which VersusMono notices because it then
    // finds no read_ns key.
    if (rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(out);
        std::getline(in, line);
    }
    fs::remove(out);
    return line;
}

// Reads the clock once before and once after the whole batch, so its cost is spread over the
// calls: 2000 calls in 10 ms give 5000 ns. The count must be above zero.
template <class F>
double MeanNs(int runs, F&& f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

// One pass that times Mono and us on the same file and reports both, and the speed-ups.
void VersusMono(benchmark::State& state, bool stress) {
    const auto& bytes = SaveBytes(stress);
    if (!fs::exists(PeerPath())) {
        state.SkipWithError("Mono peer not built (tests/peer/peer.exe); set QUILLOMB_MONO_PEER");
        for (auto _ : state) {
        }
        return;
    }
    fs::path file = fs::temp_directory_path() / ("quillomb-bench-" + std::to_string(getpid()) +
                                                 (stress ? "-stress" : "-typical"));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the peer opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const int runs = stress ? 20 : 2000;
    double monoRead = 0, monoWrite = 0, ourRead = 0, ourWrite = 0;
    for (auto _ : state) {
        std::istringstream line(RunMonoBench(runs, file));
        std::string readKey, writeKey;
        line >> readKey >> monoRead >> writeKey >> monoWrite;
        if (readKey != "read_ns") {
            state.SkipWithError("the Mono peer did not report its times");
            break;
        }
        ourRead = MeanNs(runs, [&] { benchmark::DoNotOptimize(Nrbf::Read(bytes)); });
        auto graph = Nrbf::Read(bytes);
        ourWrite = MeanNs(runs, [&] { benchmark::DoNotOptimize(Nrbf::Write(*graph.graph)); });
    }
    fs::remove(file);
    state.counters["mono_read_us"] = monoRead / 1000;
    state.counters["mono_write_us"] = monoWrite / 1000;
    state.counters["ours_read_us"] = ourRead / 1000;
    state.counters["ours_write_us"] = ourWrite / 1000;
    // After a skipped pass our times are still zero, and the ratio is left out. Otherwise 9000 ns
    // against 3000 ns gives 3.
    if (ourRead > 0) state.counters["read_speedup"] = monoRead / ourRead;
    if (ourWrite > 0) state.counters["write_speedup"] = monoWrite / ourWrite;
}

BENCHMARK_CAPTURE(Read, typical, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Write, typical, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Read, stress_10000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write, stress_10000, true)->Unit(benchmark::kMillisecond);
// A single iteration is enough, since each pass already averages over its own runs and starts a
// peer process.
BENCHMARK_CAPTURE(VersusMono, typical, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VersusMono, stress_10000, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
