// The save file's bytes against files written by Mono's binary formatter for C# classes that
// mirror the records (data/Records.cs.txt, data/MakeFiles.cs.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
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
using Bytes = std::vector<std::uint8_t>;
using CharType = Skills::SkillData::CharType;
using Gender = Skills::SkillData::Gender;

// A file that cannot be opened fails the test without stopping it: the caller then gets empty
// bytes and goes on.
Bytes ReadData(const std::string& name) {
    std::ifstream in(std::string(PROGRESSION_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A failed decode is reported with its error text but does not stop the test, so callers check the
// size of the list before they index into it.
Data::SavableList Decode(const Bytes& bytes) {
    Data::SavableList out;
    std::string error;
    EXPECT_TRUE(Data::DecodeSaveFile(bytes, out, error)) << error;
    return out;
}

// The list starts empty and must still be empty after the refusal, so a decode that fails halfway
// may not leave records behind.
std::string DecodeError(const Bytes& bytes) {
    Data::SavableList out;
    std::string error;
    EXPECT_FALSE(Data::DecodeSaveFile(bytes, out, error));
    EXPECT_TRUE(out.empty());
    return error;
}

// Throws when record i has another type or is null, which ends the calling test as failed; at()
// does the same for an index past the end. The result refers to the record held by the list, so
// the list must outlive it.
template <class T>
const T& As(const Data::SavableList& list, std::size_t i) {
    auto* r = dynamic_cast<const T*>(list.at(i).get());
    if (!r) throw std::runtime_error("record " + std::to_string(i) + " has another type");
    return *r;
}

TEST(SaveFile, TypicalFileDecodesToEveryValue) {
    const auto list = Decode(ReadData("typical.bin"));
    ASSERT_EQ(list.size(), 5u);
    // The extra parentheses keep the macro from taking the commas between the braces as separators
    // of its own arguments.
    EXPECT_EQ(As<Data::UpgradeSaveData>(list, 0).currentUpgradeLevel,
              (std::vector<std::int32_t>{1, 2, 0, 0, 3}));
    const auto& looks = As<Data::CustomizationSaveData>(list, 1);
    EXPECT_FALSE(looks.firstLaunch);
    EXPECT_TRUE(looks.showTutorial);
    EXPECT_EQ(looks.boughtMagic, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(looks.boughtSkins, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(looks.boughtSpots, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(looks.phenotype.eyes, 5);
    // A negative value shows that the stored number keeps its sign.
    EXPECT_EQ(looks.phenotype.face1, -3);
    EXPECT_EQ(looks.phenotype.legsBackThick, 100);
    EXPECT_EQ(looks.tuskCurrentIndex, 2);
    EXPECT_EQ(looks.skinCurrentIndex, 1);
    EXPECT_EQ(looks.spotsCurrentIndex, 3);
    EXPECT_EQ(As<Data::Levels::LevelSaveData>(list, 2).completedLevels,
              (std::vector<std::int32_t>{0, 2, 0, 0, 0, 7}));
    EXPECT_EQ(As<Data::MoneySaveData>(list, 3).gold, 1234);
    EXPECT_EQ(As<Data::MoneySaveData>(list, 3).food, 17);
    const auto& chars = As<Skills::SkillSaveData>(list, 4).characters;
    ASSERT_EQ(chars.size(), 2u);
    const auto& p = *chars[0];
    EXPECT_EQ(p.Name(), "Player");
    EXPECT_EQ(p.SkillPointsAvailable(), 3);
    // The three skills hold different values, 1, 2 and 0, so that mixing up two of them in the
    // decoder shows.
    EXPECT_EQ(p.LifeSkillPoints(), 1);
    EXPECT_EQ(p.EnergySkillPoints(), 2);
    EXPECT_EQ(p.AttackSkillPoints(), 0);
    EXPECT_EQ(p.Level(), 4);
    EXPECT_EQ(p.CurrentXp(), 120);
    EXPECT_EQ(p.charType, CharType::Player);
    EXPECT_EQ(p.gender, Gender::Female);
    EXPECT_EQ(chars[1]->Name(), "Mate");
    EXPECT_EQ(chars[1]->charType, CharType::Consort);
    EXPECT_EQ(chars[1]->gender, Gender::Male);
}

// Decodes each file and encodes the records again. Comparing whole files also covers what the
// records do not show, such as the order of the stored objects and the spare capacity of lists.
TEST(SaveFile, EncodingIsByteIdenticalToTheDotNetFormatter) {
    // No characters, one, two and five (list capacities 0, 4 and 8), empty and full arrays.
    for (const char* name : {"typical.bin", "firstrun.bin", "family_distinct.bin", "nochars.bin"}) {
        const Bytes original = ReadData(name);
        EXPECT_EQ(Data::EncodeSaveFile(Decode(original)), original) << name;
    }
}

TEST(SaveFile, AcceptsOtherLibrariesOrdersCapacitiesAndSharedStrings) {
    const auto other = Decode(ReadData("otherlib.bin"));
    // The result is typical.bin itself, so nothing that sets otherlib.bin apart survives in the
    // decoded records.
    EXPECT_EQ(Data::EncodeSaveFile(other), ReadData("typical.bin"));

    // Stored in reverse order in a list of capacity 20.
    const auto reversed = Decode(ReadData("reversed.bin"));
    // The records keep the order of the file: the skills, last at index 4 in typical.bin, are at
    // index 0 here.
    ASSERT_EQ(reversed.size(), 5u);
    EXPECT_EQ(As<Skills::SkillSaveData>(reversed, 0).characters.size(), 2u);
    EXPECT_EQ(As<Data::MoneySaveData>(reversed, 1).gold, 99);
    EXPECT_EQ(As<Data::Levels::LevelSaveData>(reversed, 2).completedLevels,
              (std::vector<std::int32_t>{3}));
    EXPECT_EQ(As<Data::CustomizationSaveData>(reversed, 3).tuskCurrentIndex, 1);
    EXPECT_EQ(As<Data::UpgradeSaveData>(reversed, 4).currentUpgradeLevel,
              (std::vector<std::int32_t>{7}));

    // Two characters referring to one string object.
    const auto shared = Decode(ReadData("sharedname.bin"));
    const auto& chars = As<Skills::SkillSaveData>(shared, 4).characters;
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->Name(), "Baby");
    EXPECT_EQ(chars[1]->Name(), "Baby");
    EXPECT_EQ(chars[1]->Level(), 2);
    // Compares the pointers: sharing a name string must not merge the two characters into one
    // object.
    EXPECT_NE(chars[0], chars[1]);
}

// Replaces the first occurrence of `from` (which must exist) by `to`.
Bytes Patch(Bytes bytes, const Bytes& from, const Bytes& to) {
    auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(it, bytes.end());
    // Without this return, erase would be handed a range starting at the end of the bytes.
    if (it == bytes.end()) return bytes;
    // Erasing and then inserting lets the two patterns differ in length. Length prefixes elsewhere
    // in the stream are not adjusted, so a caller that changes a name keeps its length.
    it = bytes.erase(it, it + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(it, to.begin(), to.end());
    return bytes;
}
// Copies by the string's length, not up to a zero byte, so patterns may contain zeros if the
// caller gives the string its length.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(SaveFile, FilesThatDoNotFitAreErrorsNamingTheProblem) {
    // In the pattern below, 9 and the id 3 form the reference, then _size and _version follow as 5
    // and 5, each in four bytes with the lowest first. The first case raises _size to 9, one more
    // than the 8 elements of _items.
    const Bytes good = ReadData("typical.bin");
    // The root list's _items reference, _size and _version.
    const Bytes rootValues = {9, 3, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0};
    // In the case of the wrong type, the length 12 counts gold (4), a length byte (1), food (4),
    // two zeros and one type byte. It ends at the type of gold and leaves that of food alone. The
    // literal is split after \x04 because the f of food would otherwise be read as another hex
    // digit.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* expected;
    } cases[] = {
        {"empty", {}, "unexpected end"},
        {"text", Text("{\"gold\": 5}"), "offset 0: the stream does not start with a header"},
        {"other classes", ReadData("other.bin"), "not a list of save records"},
        {"_size beyond _items", Patch(good, rootValues, {9, 3, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0}),
         "_size 9 does not fit _items of length 8"},
        {"wrong member type",
         Patch(good,
               Text(std::string("gold\x04"
                                "food\x00\x00\x08\x08",
                                12)),
               Text(std::string("gold\x04"
                                "food\x00\x00\x0f\x08",
                                12))),
         "gold is not an Int32"},
        {"missing member", Patch(good, Text("\x04gold"), Text("\x04golf")),
         "lacks the member gold"},
        {"unknown record class", Patch(good, Text("MoneySaveData"), Text("MoneySaveDatb")),
         "is not a save record"},
    };
    for (const auto& c : cases) {
        const std::string error = DecodeError(c.bytes);
        // Looks for a part of the message only, so its wording around that part may change.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(SaveFile, BytesAfterTheEndRecordAreCountedAndIgnored) {
    const Bytes good = ReadData("typical.bin");
    Data::SavableList expected, out;
    std::string error;
    ASSERT_TRUE(Data::DecodeSaveFile(good, expected, error)) << error;
    for (const Bytes& tail : {Bytes{0}, Bytes(1000, 0xAB), good}) {
        Bytes b = good;
        b.insert(b.end(), tail.begin(), tail.end());
        Data::DecodeNotes notes;
        // From the second round on, out still holds the records of the round before. The size
        // check below thus also shows that decoding replaces the list and does not append to it.
        ASSERT_TRUE(Data::DecodeSaveFile(b, out, error, &notes)) << error;
        EXPECT_EQ(notes.trailingBytes, tail.size());
        ASSERT_EQ(out.size(), expected.size());
        EXPECT_EQ(Data::EncodeSaveFile(out), Data::EncodeSaveFile(expected));
    }
}

TEST(SaveFile, TruncatedFlippedAndRandomBytesNeverCrash) {
    const Bytes good = ReadData("family_distinct.bin");
    // Tries every proper prefix, from no bytes to all but the last one. Each must be refused.
    for (std::size_t n = 0; n < good.size(); ++n)
        DecodeError(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    Data::SavableList out;
    std::string error;
    for (std::size_t i = 0; i < good.size(); ++i) {  // one bit of every byte
        Bytes flipped = good;
        // The bit moves on with the index: byte 0 has bit 0 flipped, byte 9 bit 1. A flip inside a
        // value may still decode, so only a refusal is checked, for having a message.
        flipped[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        if (!Data::DecodeSaveFile(flipped, out, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 gen(42);
    for (int i = 0; i < 2000; ++i) {
        Bytes noise(gen() % 300);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(gen());
        // Odd rounds start with the 17 header bytes of a real save, which takes the noise past the
        // header check. The minimum guards noise shorter than that, as lengths run from 0 to 299.
        if (i % 2)
            std::copy_n(good.begin(), std::min<std::size_t>(17, noise.size()), noise.begin());
        Data::DecodeSaveFile(noise, out, error);
    }
    // A huge run of nulls claimed in a few bytes must not be materialised.
    Bytes huge = Patch(good, {9, 3, 0, 0, 0, 5, 0, 0, 0}, {9, 3, 0, 0, 0, 0x40, 0, 0, 0});
    EXPECT_FALSE(Data::DecodeSaveFile(huge, out, error));
}

}  // namespace
