// The save's own writer and reader against the general path (the records' object graph through
// the Nrbf writer and reader): the writer must give the same bytes for every record list, and
// the reader must never decide differently from the general reader, only faster.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveFile.h"
#include "progression/SaveFileReader.h"
#include "progression/SaveStreamFormat.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace {

using namespace Quillomb::Data;
using Bytes = std::vector<std::uint8_t>;
using Quillomb::Skills::SkillData;

Bytes ReadDataFile(const std::string& name) {
    std::ifstream in(std::string(PROGRESSION_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A record list of random shape: records of every kind in any order, repeated or missing,
// null entries, arrays and character lists of any length (empty, past a list's capacity),
// names of any length (long ones need a longer length prefix) and non-ASCII ones.
SavableList RandomRecords(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto number = [&] { return std::uniform_int_distribution<std::int32_t>(-100000, 100000)(rng); };
    auto ints = [&] {
        std::vector<std::int32_t> v(static_cast<std::size_t>(pick(12)));
        for (auto& x : v)
            x = number();
        return v;
    };
    auto bools = [&] {
        std::vector<bool> v(static_cast<std::size_t>(pick(12)));
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = pick(2) == 1;
        return v;
    };
    const char* names[] = {"Player", "", "Rosa", "Grüße ñ 名前", "x"};
    SavableList list;
    const int count = pick(9);
    for (int i = 0; i < count; ++i) {
        switch (pick(6)) {
            case 0: {
                auto r = std::make_unique<UpgradeSaveData>();
                r->currentUpgradeLevel = ints();
                list.push_back(std::move(r));
                break;
            }
            case 1: {
                auto r = std::make_unique<CustomizationSaveData>();
                r->firstLaunch = pick(2);
                r->showTutorial = pick(2);
                r->boughtMagic = bools();
                r->boughtSkins = bools();
                r->boughtSpots = bools();
                for (auto field : SaveStream::kPhenotypeFields)
                    r->phenotype.*field = number();
                r->tuskCurrentIndex = number();
                r->skinCurrentIndex = number();
                r->spotsCurrentIndex = number();
                list.push_back(std::move(r));
                break;
            }
            case 2: {
                auto r = std::make_unique<Levels::LevelSaveData>();
                r->completedLevels = ints();
                list.push_back(std::move(r));
                break;
            }
            case 3: {
                auto r = std::make_unique<MoneySaveData>();
                r->gold = number();
                r->food = number();
                list.push_back(std::move(r));
                break;
            }
            case 4: {
                auto r = std::make_unique<Quillomb::Skills::SkillSaveData>();
                const int characters = pick(3) == 0 ? pick(40) : pick(4);
                for (int c = 0; c < characters; ++c) {
                    if (pick(10) == 0) {
                        r->characters.push_back(nullptr);
                        continue;
                    }
                    std::string name = pick(8) == 0 ? std::string(130 + pick(300), 'n')
                                                    : names[pick(std::size(names))];
                    r->characters.push_back(std::make_shared<SkillData::CharacterSkills>(
                        name, number(), number(), number(), number(), number(), number(),
                        static_cast<SkillData::CharType>(pick(3)),
                        static_cast<SkillData::Gender>(pick(2))));
                }
                list.push_back(std::move(r));
                break;
            }
            default:
                list.push_back(nullptr);
                break;
        }
    }
    return list;
}

// The same decision from DecodeSaveFile and the general path: both decode, to the same records
// (written again the same), or both refuse with the same error.
void ExpectSameDecision(const Bytes& bytes, const std::string& what) {
    SavableList fast, general;
    std::string fastError, generalError;
    DecodeNotes fastNotes, generalNotes;
    const bool a = DecodeSaveFile(bytes, fast, fastError, &fastNotes);
    const bool b = SaveStream::DecodeThroughGraph(bytes, general, generalError, &generalNotes);
    ASSERT_EQ(a, b) << what << ": " << fastError << generalError;
    EXPECT_EQ(fastError, generalError) << what;
    EXPECT_EQ(fastNotes.trailingBytes, generalNotes.trailingBytes) << what;
    if (a) {
        EXPECT_EQ(SaveStream::EncodeThroughGraph(fast), SaveStream::EncodeThroughGraph(general))
            << what;
    }
}

TEST(SaveStream, TheWriterGivesTheGeneralWritersBytesForAnyRecordList) {
    std::mt19937 rng(20);
    for (int i = 0; i < 400; ++i) {
        const SavableList records = RandomRecords(rng);
        const Bytes bytes = EncodeSaveFile(records);
        ASSERT_EQ(bytes, SaveStream::EncodeThroughGraph(records)) << "list " << i;
    }
}

TEST(SaveStream, TheReaderTakesEverySaveTheGameWritesAndDecodesItAsTheGeneralReaderDoes) {
    std::mt19937 rng(21);
    int taken = 0;
    for (int i = 0; i < 400; ++i) {
        const Bytes bytes = EncodeSaveFile(RandomRecords(rng));
        SavableList out;
        std::size_t end = 0;
        const bool hasNull = [&] {
            SavableList general;
            std::string error;
            return !SaveStream::DecodeThroughGraph(bytes, general, error, nullptr);
        }();
        // Saves with null entries are refused by both, with the general reader's words.
        EXPECT_EQ(SaveFileReader().Read(bytes, out, end), !hasNull) << "list " << i;
        if (!hasNull) {
            ++taken;
            EXPECT_EQ(end, bytes.size());
            EXPECT_EQ(EncodeSaveFile(out), bytes) << "list " << i;
        }
        ExpectSameDecision(bytes, "list " + std::to_string(i));
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(taken, 100);
}

// Streams of other writers go to the general reader, and so do damaged ones: every single-byte
// change of a save, and every truncation, ends the same way on both paths.
TEST(SaveStream, OtherAndDamagedStreamsEndAsTheyDoInTheGeneralReader) {
    for (const char* name : {"typical.bin", "other.bin", "otherlib.bin", "reversed.bin",
                             "sharedname.bin", "nochars.bin", "family_distinct.bin"}) {
        const Bytes bytes = ReadDataFile(name);
        ASSERT_FALSE(bytes.empty()) << name;
        ExpectSameDecision(bytes, name);
        Bytes longer = bytes;
        longer.insert(longer.end(), {1, 2, 3});
        ExpectSameDecision(longer, std::string(name) + " with trailing bytes");
    }
    const Bytes typical = ReadDataFile("typical.bin");
    SavableList out;
    std::size_t end = 0;
    EXPECT_TRUE(SaveFileReader().Read(typical, out, end));  // Mono's own save
    for (std::size_t i = 0; i < typical.size(); ++i) {
        for (std::uint8_t value : {std::uint8_t(typical[i] ^ 0x01), std::uint8_t(typical[i] ^ 0x80),
                                   std::uint8_t(0), std::uint8_t(0xff)}) {
            Bytes changed = typical;
            if (changed[i] == value) continue;
            changed[i] = value;
            ExpectSameDecision(changed, "byte " + std::to_string(i));
            if (testing::Test::HasFatalFailure()) return;
        }
        ExpectSameDecision(Bytes(typical.begin(), typical.begin() + static_cast<long>(i)),
                           "cut at " + std::to_string(i));
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
