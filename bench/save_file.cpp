// Encoding and decoding the save file through the game's API (records to bytes and back): a
// typical save and a stress save of 10,000 character records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveFile.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace {

using namespace Quillomb;
using CharType = Skills::SkillData::CharType;
using Gender = Skills::SkillData::Gender;

// One list of five save records is built in memory, and the time to encode and decode it is
// measured. The benchmark argument sets the number of characters in the skill record, while the
// other four records stay fixed. BM_SaveAgainstMono also hands the encoded bytes to an external
// process through MonoTimes, then times the game's own calls with MedianNs and divides the
// results. All values come from constants or the loop index, so equal arguments give equal
// records.
Data::SavableList Records(int characters) {
    Data::SavableList list;
    auto upgrades = std::make_unique<Data::UpgradeSaveData>();
    upgrades->currentUpgradeLevel = {1, 2, 0, 0, 3};
    list.push_back(std::move(upgrades));
    auto looks = std::make_unique<Data::CustomizationSaveData>();
    looks->showTutorial = true;
    looks->boughtMagic = {true, false, true, false};
    looks->boughtSkins = {true, true, false, false};
    looks->boughtSpots = {true, false, false, true};
    looks->phenotype.eyes = 5;
    looks->tuskCurrentIndex = 2;
    list.push_back(std::move(looks));
    auto levels = std::make_unique<Data::Levels::LevelSaveData>();
    levels->completedLevels = {0, 2, 0, 0, 0, 7};
    list.push_back(std::move(levels));
    auto money = std::make_unique<Data::MoneySaveData>();
    money->gold = 1234;
    money->food = 17;
    list.push_back(std::move(money));
    auto skills = std::make_unique<Skills::SkillSaveData>();
    // Index 0 becomes the player, and the others alternate between types 1 and 2. For i = 3 the
    // type is 1 + 3 % 2 = 2 and the gender value is 1.
    for (int i = 0; i < characters; ++i)
        skills->characters.push_back(std::make_shared<Skills::SkillData::CharacterSkills>(
            i == 0 ? std::string("Player") : "Character " + std::to_string(i), i % 7, i % 11,
            i % 17, i % 13, 1 + i % 30, i * 3,
            i == 0 ? CharType::Player : static_cast<CharType>(1 + i % 2),
            static_cast<Gender>(i % 2)));
    list.push_back(std::move(skills));
    return list;
}

void BM_EncodeSaveFile(benchmark::State& state) {
    const Data::SavableList records = Records(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = Data::EncodeSaveFile(records);
        // Kept outside the loop's scope because bytes is gone when the counter is set.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_DecodeSaveFile(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const auto bytes = Data::EncodeSaveFile(Records(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // Each pass decodes into a new, empty list. Allocating and freeing the records is
        // therefore part of the measured time.
        Data::SavableList out;
        std::string error;
        if (!Data::DecodeSaveFile(bytes, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Median nanoseconds of one call of `fn`, over batches of `runs` calls.
template <class F>
double MedianNs(int runs, F&& fn) {
    std::vector<double> batches;
    for (int b = 0; b < 7; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            fn();
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        batches.push_back(took.count() / runs);
    }
    // Once the seven batch means are sorted, index 7 / 2 = 3 is the middle one. A few batches
    // slowed down by other work on the machine then do not shift the result, as they would shift a
    // mean.
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

// Mono's binary formatter on the same file, timed by the peer program ("read_ns R write_ns W").
bool MonoTimes(const std::vector<std::uint8_t>& bytes, int runs, double& readNs, double& writeNs,
               std::string& error) {
#if defined(QUILLOMB_MONO) && defined(QUILLOMB_PEER_EXE)
    const auto path = std::filesystem::temp_directory_path() /
                      ("quillomb-bench-save-" + std::to_string(::getpid()) + ".dat");
    {
        // The enclosing block closes the stream, and so flushes the file, before the command below
        // reads it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command = std::string(QUILLOMB_MONO) + " " + QUILLOMB_PEER_EXE + " bench " +
                                std::to_string(runs) + " " + path.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    bool ok = false;
    if (pipe) {
        // fscanf returns the number of values it converted, so 2 means that both times were read.
        ok = std::fscanf(pipe, "read_ns %lf write_ns %lf", &readNs, &writeNs) == 2;
        // pclose stands on the left so that it runs, and waits for the child, even when parsing
        // failed. With the operands swapped, a false ok would skip the call.
        ok = ::pclose(pipe) == 0 && ok;
    }
    std::filesystem::remove(path);
    if (!ok) error = "the Mono peer did not run: " + command;
    return ok;
#else
    (void)bytes, (void)runs, (void)readNs, (void)writeNs;
    // The times keep the caller's values on this path, and the false result makes
    // BM_SaveAgainstMono skip with this message.
    error = "built without Mono (mono-runtime, mono-mcs)";
    return false;
#endif
}

// Ours against Mono's formatter on the same records in the same run: the counters write_x and
// read_x are how many times faster the game's EncodeSaveFile / DecodeSaveFile are.
void BM_SaveAgainstMono(benchmark::State& state) {
    const Data::SavableList records = Records(static_cast<int>(state.range(0)));
    const auto bytes = Data::EncodeSaveFile(records);
    const int runs = state.range(0) > 100 ? 20 : 2000;
    double monoRead = 0, monoWrite = 0;
    std::string error;
    // For 2 characters this asks the peer for 10,000 runs, and MedianNs later makes 7 batches of
    // 2000 calls. For the stress save the figures are 100 and 7 batches of 20. The call comes
    // before the loop, so a peer that cannot run ends the benchmark early.
    if (!MonoTimes(bytes, runs * 5, monoRead, monoWrite, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // This loop only supplies the time that the library itself reports, for one encode followed by
    // one decode. The counters come from the separate measurements after it.
    for (auto _ : state) {
        auto again = Data::EncodeSaveFile(records);
        Data::SavableList out;
        std::string decodeError;
        Data::DecodeSaveFile(again, out, decodeError);
        benchmark::DoNotOptimize(out.data());
    }
    const double write = MedianNs(runs, [&] {
        auto b = Data::EncodeSaveFile(records);
        benchmark::DoNotOptimize(b.data());
    });
    // Decodes the same bytes that were given to Mono, so both sides read identical input.
    const double read = MedianNs(runs, [&] {
        Data::SavableList out;
        std::string decodeError;
        Data::DecodeSaveFile(bytes, out, decodeError);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["write_ns"] = write;
    state.counters["read_ns"] = read;
    state.counters["mono_write_ns"] = monoWrite;
    state.counters["mono_read_ns"] = monoRead;
    // Mono's time goes on top: 90,000 ns against 30,000 ns gives 3, and a value below 1 means that
    // Mono was faster.
    state.counters["write_x"] = monoWrite / write;
    state.counters["read_x"] = monoRead / read;
}

// 2 characters: a typical save; 10,000: the stress save.
BENCHMARK(BM_EncodeSaveFile)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSaveFile)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);
// The fixed count stops the library from calling the function repeatedly to find one, which would
// repeat the peer run and the median batches each time.
BENCHMARK(BM_SaveAgainstMono)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
