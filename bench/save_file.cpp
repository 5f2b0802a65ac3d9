// Encoding and decoding the save file through the game's API (records to bytes and back): a
// typical save and a stress save of 10,000 character records.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_DecodeSaveFile(benchmark::State& state) {
    const auto bytes = Data::EncodeSaveFile(Records(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Data::SavableList out;
        std::string error;
        if (!Data::DecodeSaveFile(bytes, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// 2 characters: a typical save; 10,000: the stress save.
BENCHMARK(BM_EncodeSaveFile)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSaveFile)->Arg(2)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
