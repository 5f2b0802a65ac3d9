/*
 * Tests the bundle's byte format on its own, without files or a world. Bundles are built in memory
 * by the writer, then parsed back intact, with single bytes changed, cut short or damaged at
 * random. The parser returns a table of entries whose offsets point into the original bytes, so
 * the checks cover both the reasons it gives for refusing and the bounds of what it accepts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Engine::BundleEntryKind;

// Uses EXPECT because ASSERT can only be used in functions returning void; a failed write is
// reported and the test carries on with whatever was produced.
Bytes Build(const std::vector<Engine::BundleInput>& inputs) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(Engine::WriteBundle(inputs, out, error)) << error;
    return out;
}

// The names and sizes fix the byte positions that the tests below change, so editing the first
// entry moves those targets. The entry without data covers a size of zero.
const std::vector<Engine::BundleInput> kInputs = {
    {"coin", BundleEntryKind::AudioClip, {1, 2, 3}},
    {"worldmap", BundleEntryKind::Texture, {9, 8}},
    {"empty", BundleEntryKind::AudioClip, {}},
};

TEST(BundleFormat, WrittenBundlesReadBackEntryByEntry) {
    const Bytes b = Build(kInputs);
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    ASSERT_TRUE(Engine::ParseBundle(b, entries, error)) << error;
    ASSERT_EQ(entries.size(), kInputs.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, kInputs[i].name);
        EXPECT_EQ(entries[i].kind, kInputs[i].kind);
        // Offsets count from the start of the whole bundle, not from the end of the header.
        EXPECT_EQ(
            Bytes(b.begin() + entries[i].offset, b.begin() + entries[i].offset + entries[i].size),
            kInputs[i].data);
    }
    // The layout is the documented one: header, then name length, name, kind, reserved, size.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12),
              (Bytes{'Q', 'B', 'D', 'L', 1, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 26),
              (Bytes{4, 0, 'c', 'o', 'i', 'n', 1, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(BundleFormat, WriterRefusesBadNames) {
    Bytes out;
    std::string error;
    // The duplicate pair differs in kind, which shows that names must be unique across the whole
    // bundle and not just within one kind.
    for (const auto& inputs : std::vector<std::vector<Engine::BundleInput>>{
             {{"", BundleEntryKind::AudioClip, {}}},
             {{std::string(1025, 'a'), BundleEntryKind::AudioClip, {}}},
             {{"a", BundleEntryKind::AudioClip, {}}, {"a", BundleEntryKind::Texture, {}}}})
        EXPECT_FALSE(Engine::WriteBundle(inputs, out, error));
}

TEST(BundleFormat, MalformedBundlesAreRefusedWithAReason) {
    const Bytes good = Build(kInputs);
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes dup =
        Build({{"a", BundleEntryKind::AudioClip, {}}, {"b", BundleEntryKind::AudioClip, {}}});
    // An entry with a one-letter name and no data takes 2 + 1 + 1 + 3 + 4 = 11 bytes after the
    // 12-byte header, so the second entry starts at 23 and its name, after the two length bytes,
    // at 25.
    dup[12 + 11 + 2] = 'a';  // the second name becomes "a"
    Bytes trailing = good;
    trailing.push_back(0);
    // The first entry starts at 12, which puts its kind at 18, its reserved bytes from 19 and its
    // size at 22 to 25. Setting byte 24 to 0xFF makes the size 0xFF0003, far past the end.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not an asset bundle", with(0, 'X')},
        {"unsupported bundle version", with(4, 2)},
        {"does not fit the file", with(11, 0x7F)},
        {"bad name length", with(12, 0) /* and the high byte is 0 */},
        {"unknown kind", with(18, 4)},
        {"reserved bytes", with(19, 1)},
        {"data truncated", with(24, 0xFF)},
        {"duplicate entry 'a'", dup},
        {"stray bytes", trailing},
    };
    for (const auto& [reason, bytes] : cases) {
        std::vector<Engine::BundleEntry> entries;
        std::string error;
        EXPECT_FALSE(Engine::ParseBundle(bytes, entries, error)) << reason;
        // Matching the text proves that the intended check refused the bytes, not an earlier one.
        EXPECT_NE(error.find(reason), std::string::npos) << reason << " / got: " << error;
        EXPECT_TRUE(entries.empty()) << reason;
    }
}

TEST(BundleFormat, EveryTruncationAndRandomDamageIsRefusedOrReadWithinBounds) {
    const Bytes good = Build(kInputs);
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(Engine::ParseBundle({good.data(), n}, entries, error)) << n;
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        Bytes b = good;
        for (int k = 0; k < 3; ++k)
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // Changed bytes may fall in names or data and leave a readable bundle, so success is
        // allowed here; what matters is that no accepted entry reaches past the buffer.
        if (!Engine::ParseBundle(b, entries, error)) continue;
        for (const auto& e : entries) {
            ASSERT_LE(e.offset + e.size, b.size());
        }
    }
}

}  // namespace
