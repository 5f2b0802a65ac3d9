// Writes the generated part of the seed corpora: valid inputs made by the game's own writers,
// and broken variants of them that each stop a reader at a different check. The save corpus
// also holds files written by .NET (copied from the tests' data); this program leaves the other
// files of a corpus folder alone. The content seeds are the shipped content files.
//
//   build/default/tests/fuzz/fuzz_make_seeds fuzz/corpus

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <DetourNavMesh.h>

#include "CacheInputs.h"
#include "ContentEdits.h"
#include "content/Sprites.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/Wav.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveFile.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Creates the folder when needed and replaces a file of the same name. A failure ends the program
// with status 1, so callers need no check.
void Write(const fs::path& file, const Bytes& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

// Takes the bytes by length, not up to a NUL. The content seeds rely on this, as the first of them
// begins with a zero byte.
void Write(const fs::path& file, std::string_view text) {
    Write(file, Bytes(text.begin(), text.end()));
}

// Works on a copy, so the caller's bytes stay whole for the next variant. The size must not exceed
// the present one, or the result would be padded with zeros instead of cut.
Bytes Truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Also changes a copy, so calls can be nested to patch several bytes. An offset past the end
// throws instead of writing outside the array.
Bytes Patched(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// The offsets patched below follow the bundle's layout: the version at byte 4, the entry count at
// 8 to 11, and the first entry from 12. An entry is a two-byte name length, the name, a kind byte
// with three reserved bytes, a four-byte size and the data. With "coin" first, its name fills
// bytes 14 to 17 and its kind is byte 18. A change to the layout or to the first name moves these
// offsets.
void Bundles(const fs::path& dir) {
    std::vector<float> wave;
    // Four rising ramps of 16 samples, from -1 to 0.875, so no sample leaves the range -1 to 1.
    for (int i = 0; i < 64; ++i)
        wave.push_back(static_cast<float>((i % 16) - 8) / 8.0f);
    const Bytes mono = Engine::EncodeWav16(wave, 1, 22050);
    const Bytes stereo = Engine::EncodeWav16(wave, 2, 44100);
    Engine::Texture2D picture("worldmap", 3, 2, Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // One pixel of another colour and alpha, so the picture is not uniform.
    picture.SetPixel(1, 1, Engine::Color(1, 0, 0, 0.5f));
    const Bytes png = Engine::EncodePng(picture);

    auto bundle = [](const std::vector<Engine::BundleInput>& inputs) {
        Bytes out;
        std::string error;
        // The writer must accept these inputs. The refused variants are made by damaging its
        // output afterwards.
        if (!Engine::WriteBundle(inputs, out, error)) {
            std::fprintf(stderr, "bundle: %s\n", error.c_str());
            std::exit(1);
        }
        return out;
    };
    using Kind = Engine::BundleEntryKind;
    const Bytes sounds =
        bundle({{"coin", Kind::AudioClip, mono}, {"hit", Kind::AudioClip, stereo}});
    const Bytes sprites = bundle({{"worldmap", Kind::Texture, png}});
    const Bytes mixed = bundle({{"coin", Kind::AudioClip, mono},
                                {"worldmap", Kind::Texture, png},
                                {"empty", Kind::AudioClip, {}}});
    Write(dir / "sounds.qbdl", sounds);
    Write(dir / "sprites.qbdl", sprites);
    Write(dir / "mixed.qbdl", mixed);
    Write(dir / "no-entries.qbdl", bundle({}));
    // Entries whose data is no WAV or no picture: the bundle reads, the asset is refused.
    Write(dir / "bad-assets.qbdl", bundle({{"noise", Kind::AudioClip, {'R', 'I', 'F', 'F', 9}},
                                           {"blank", Kind::Texture, Truncated(png, 20)}}));
    // A WAV whose data chunk claims more than the file holds.
    Bytes longWav = mono;
    // A plain 44-byte WAV header holds the data size in bytes 40 to 43, low byte first. Here it is
    // 64 samples of 2 bytes, 128, and the two patched bytes raise it to 65535.
    longWav[40] = 0xff;
    longWav[41] = 0xff;
    Write(dir / "wav-data-too-long.qbdl", bundle({{"coin", Kind::AudioClip, longWav}}));

    Write(dir / "empty.qbdl", Bytes{});
    // Twelve bytes are exactly the head, which still announces two entries.
    Write(dir / "header-only.qbdl", Truncated(sounds, 12));
    // Byte 20 lies inside the first entry's head, after its name and kind but before its size.
    Write(dir / "truncated-entry.qbdl", Truncated(sounds, 20));
    // Every entry head is complete here, and only the last byte of the last clip is gone.
    Write(dir / "truncated-data.qbdl", Truncated(sounds, sounds.size() - 1));
    Bytes stray = sounds;
    stray.push_back(0);
    Write(dir / "stray-byte.qbdl", stray);
    Write(dir / "version-2.qbdl", Patched(sounds, 4, 2));
    // Byte 11 is the high byte of the count, so 2 becomes 0x7f000002, far more entries than the
    // file could hold.
    Write(dir / "count-too-large.qbdl", Patched(sounds, 11, 0x7f));
    Write(dir / "name-length-zero.qbdl", Patched(Patched(sounds, 12, 0), 13, 0));
    Write(dir / "name-with-nul.qbdl", Patched(sounds, 14, 0));
    Write(dir / "unknown-kind.qbdl", Patched(sounds, 18, 3));
    Write(dir / "reserved-set.qbdl", Patched(sounds, 19, 1));
    // Made a duplicate after writing, which the writer would refuse.
    Bytes duplicate = bundle({{"coin", Kind::AudioClip, {1}}, {"coix", Kind::AudioClip, {2}}});
    // Counted back from the end: one byte of data, four of size, four of kind and reserved bytes,
    // then the last letter of the name. This turns "coix" into a second "coin".
    duplicate[duplicate.size() - 1 - 4 - 4 - 1] = 'n';
    Write(dir / "duplicate-name.qbdl", duplicate);
}

void SettingsFiles(const fs::path& dir) {
    const fs::path folder = fs::temp_directory_path() / "quillomb-make-seeds";
    // Anything left by an earlier run goes first, so the settings start from an empty folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Engine::Log log;
    Engine::Settings settings(log, folder.string());
    settings.SetInt("indQual", 2);
    settings.SetString("sndState", "Off");
    settings.SetString("freePrize", "638400000000000000");
    settings.SetInt("ButtonTutorialShown", 1);
    settings.SetFloat("volume", 0.5f);
    // About the smallest magnitude a normal float can have, to test that it survives being written
    // as text.
    settings.SetFloat("tiny", -1.17549435e-38f);
    // The lowest int is written as a difference because 2147483648 alone does not fit an int.
    settings.SetInt("min", -2147483647 - 1);
    // Letters outside ASCII, quotes, a backslash and a line break, which the JSON writer must
    // encode or escape.
    settings.SetString("text", "Gr\xc3\xbc\xc3\x9f \"quoted\" \\ \n");
    if (!settings.Save()) std::exit(1);
    fs::create_directories(dir);
    // The file is made in a temporary folder and copied, so nothing else the settings might leave
    // there enters the corpus.
    fs::copy_file(folder / Engine::Settings::kFileName, dir / "written.json",
                  fs::copy_options::overwrite_existing);
    fs::remove_all(folder);

    Write(dir / "empty.json", "");
    Write(dir / "empty-object.json", "{}");
    // The outer closing brace is missing, so the text ends in the middle of an object.
    Write(dir / "not-json.json", "{\"indQual\": {\"type\": \"int\", \"value\": 2}");
    Write(dir / "array.json", "[1, 2, 3]");
    Write(dir / "bom.json", "\xef\xbb\xbf{\"a\": {\"type\": \"int\", \"value\": 1}}");
    // Each entry breaks one rule, and the last is valid. The integers lie one step outside the int
    // range, and 1e39 fits a double but not a float.
    Write(dir / "bad-entries.json",
          R"({"noObject": 3, "noType": {"value": 1}, "typeNotText": {"type": 1, "value": 1},
              "noValue": {"type": "int"}, "intTooLarge": {"type": "int", "value": 2147483648},
              "intTooSmall": {"type": "int", "value": -2147483649},
              "intIsFloat": {"type": "int", "value": 1.5},
              "floatTooLarge": {"type": "float", "value": 1e39},
              "floatIsText": {"type": "float", "value": "1"},
              "stringIsNumber": {"type": "string", "value": 1},
              "unknown": {"type": "double", "value": 1},
              "good": {"type": "int", "value": 7}})");
    // The two entries under one key also differ in type, so a reader that mixed them up would show
    // it.
    Write(dir / "duplicate-keys.json",
          R"({"a": {"type": "int", "value": 1}, "a": {"type": "string", "value": "x"}})");
    // Brackets nested 2000 deep load a recursive parser's stack. They are balanced, so depth is
    // the only thing unusual about them.
    Write(dir / "deep.json", std::string(2000, '[') + std::string(2000, ']'));
    // The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte character that the closing
    // quote cuts short.
    Write(dir / "invalid-utf8.json", "{\"a\xff\": {\"type\": \"string\", \"value\": \"\xc3\"}}");
    // The raw string leaves the escapes for the JSON parser. The key ends in a valid surrogate
    // pair, while the value holds an escaped NUL and a high surrogate without its partner.
    Write(dir / "escapes.json",
          R"({"\u00fc\ud83d\ude00": {"type": "string", "value": "\u0000\ud800"}})");
}

void Saves(const fs::path& dir) {
    using namespace Quillomb;
    using Skills::SkillData;
    // Builds one record of each kind. Only the number of characters and the first one's name vary.
    // The lists have different lengths, one of them empty, and one amount is negative, so that a
    // single file covers several shapes.
    auto records = [](int characters, const std::string& name) {
        Data::SavableList out;
        auto upgrades = std::make_unique<Data::UpgradeSaveData>();
        upgrades->currentUpgradeLevel = {0, 1, 2, 3, 4};
        out.push_back(std::move(upgrades));
        auto look = std::make_unique<Data::CustomizationSaveData>();
        look->firstLaunch = true;
        look->boughtMagic = {true, false};
        look->boughtSkins = {true, false, true};
        look->boughtSpots = {};
        look->phenotype.eyes = 40;
        look->skinCurrentIndex = 2;
        out.push_back(std::move(look));
        auto levels = std::make_unique<Data::Levels::LevelSaveData>();
        levels->completedLevels = {1, 0, 3};
        out.push_back(std::move(levels));
        auto money = std::make_unique<Data::MoneySaveData>();
        money->gold = 1250;
        money->food = -1;
        out.push_back(std::move(money));
        auto skills = std::make_unique<Skills::SkillSaveData>();
        // The remainders keep both enum values in range and vary them: four characters get types
        // 0, 1, 2, 0 and genders 0, 1, 0, 1.
        for (int i = 0; i < characters; ++i)
            skills->characters.push_back(std::make_shared<SkillData::CharacterSkills>(
                i == 0 ? name : "Baby", 1, 2, 3, 4, 5 + i, 60,
                static_cast<SkillData::CharType>(i % 3), static_cast<SkillData::Gender>(i % 2)));
        out.push_back(std::move(skills));
        return out;
    };
    const Bytes typical = Data::EncodeSaveFile(records(4, "Brask"));
    Write(dir / "written-typical.dat", typical);
    Write(dir / "written-one-character.dat", Data::EncodeSaveFile(records(1, "")));
    // The skills record is still written here, with an empty list, unlike in the next file, which
    // has no records at all.
    Write(dir / "written-no-characters.dat", Data::EncodeSaveFile(records(0, "")));
    Write(dir / "written-no-records.dat", Data::EncodeSaveFile({}));
    Bytes tail = typical;
    // The save before these three bytes is complete, so they test what a reader does with data
    // after the end.
    tail.insert(tail.end(), {0x0b, 0x00, 0x01});
    Write(dir / "trailing-bytes.dat", tail);
    Write(dir / "truncated.dat", Truncated(typical, typical.size() / 2));
    // Just the last byte is dropped, so all the records before it are intact.
    Write(dir / "no-end-record.dat", Truncated(typical, typical.size() - 1));
    Write(dir / "empty.dat", Bytes{});
}

// The tiles of a navigation cache's body (after its head): count, then each size and bytes.
std::vector<Bytes> Tiles(const Bytes& body) {
    // Byte 0 is the framing byte, so the count is at 1 and the first tile's size at 5. The sizes
    // are used unchecked, so this is only for a body taken from a cache that was just written.
    std::vector<Bytes> tiles;
    std::uint32_t count = 0;
    std::memcpy(&count, body.data() + 1, 4);
    std::size_t at = 5;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        // Copied out because tiles of odd length can leave a size at an unaligned address.
        std::memcpy(&size, body.data() + at, 4);
        tiles.emplace_back(body.begin() + std::ptrdiff_t(at + 4),
                           body.begin() + std::ptrdiff_t(at + 4 + size));
        // A tile of 100 bytes whose size is at 5 puts the next size at 109.
        at += 4 + size;
    }
    return tiles;
}

// The reverse of Tiles. The leading zero marks the input as framed, so the fuzz target adds the
// head and a matching checksum, and the altered tiles reach the checks behind it.
Bytes Body(const std::vector<Bytes>& tiles) {
    Bytes body{0};
    auto put = [&body](std::uint32_t v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        body.insert(body.end(), p, p + 4);
    };
    put(static_cast<std::uint32_t>(tiles.size()));
    for (const Bytes& t : tiles) {
        // The size is taken from the tile as it now is, so a shortened tile is still framed
        // correctly.
        put(static_cast<std::uint32_t>(t.size()));
        body.insert(body.end(), t.begin(), t.end());
    }
    return body;
}

void NavCaches(const fs::path& dir) {
    const FuzzInputs::Scratch scratch("quillomb-make-seeds-nav");
    Engine::World world(3);
    auto& nav = world.Service<Engine::NavMesh>();
    // Must come before the bake, which leaves its cache file in this folder.
    nav.SetCacheFolder(scratch.path().string());
    if (!nav.Bake(FuzzInputs::NavGround(), FuzzInputs::NavSettings())) std::exit(1);
    const Bytes file = FuzzInputs::ReadBytes(scratch.path() / "navmesh.cache");
    // The head of this cache is 20 bytes long. The number must follow the format, or the body
    // would start at the wrong byte.
    const Bytes body = FuzzInputs::Unframed(file, 20);
    Write(dir / "framed.bin", body);
    // An odd first byte tells the target to take the rest as the whole file, with its own head and
    // checksum.
    Bytes raw{1};
    raw.insert(raw.end(), file.begin(), file.end());
    Write(dir / "raw.bin", raw);
    // The damage is in the middle and the stored checksum stays as it was, so the two should
    // disagree.
    Write(dir / "raw-damaged.bin", Patched(raw, raw.size() / 2, 0x5a));
    // Framing gives this one a matching checksum, so the extra byte has to be noticed by its
    // length alone.
    Write(dir / "framed-stray-byte.bin", [&] {
        Bytes b = body;
        b.push_back(0);
        return b;
    }());

    // Tiles that lie, each about one thing, in the first tile that holds polygons.
    const std::vector<Bytes> tiles = Tiles(body);
    std::size_t first = 0;
    // A tile without polygons is stored with no bytes. It has no header to alter, and the helpers
    // below would read past its end.
    while (first < tiles.size() && tiles[first].empty())
        ++first;
    if (first == tiles.size()) std::exit(1);
    // Starts from a fresh copy of all tiles each time, so every file carries a single change and
    // the other tiles stay valid.
    auto lie = [&](const char* name, const std::function<void(Bytes&)>& change) {
        std::vector<Bytes> t = tiles;
        change(t[first]);
        Write(dir / name, Body(t));
    };
    // A tile begins with Detour's header. It is copied out and back because the byte array
    // promises no alignment for the struct.
    auto header = [](Bytes& tile, const std::function<void(dtMeshHeader&)>& change) {
        dtMeshHeader h;
        std::memcpy(&h, tile.data(), sizeof h);
        change(h);
        std::memcpy(tile.data(), &h, sizeof h);
    };
    auto poly = [&](Bytes& tile, const std::function<void(dtPoly&)>& change) {
        dtMeshHeader h;
        std::memcpy(&h, tile.data(), sizeof h);
        // Detour puts the vertices after the header, rounded up to 4 bytes, and the polygons after
        // them. A vertex is three floats, 12 bytes, so a 100-byte header and 10 vertices put the
        // first polygon at byte 220. Only that polygon is changed.
        const std::size_t at = ((sizeof h + 3) & ~std::size_t{3}) + std::size_t(h.vertCount) * 12;
        dtPoly p;
        std::memcpy(&p, tile.data() + at, sizeof p);
        change(p);
        std::memcpy(tile.data() + at, &p, sizeof p);
    };
    // The header promises 64 more polygons than the tile holds, while the tile's length stays the
    // same.
    lie("more-polygons.bin",
        [&](Bytes& t) { header(t, [](dtMeshHeader& h) { h.polyCount += 64; }); });
    lie("more-vertices.bin",
        [&](Bytes& t) { header(t, [](dtMeshHeader& h) { h.vertCount += 100000; }); });
    // The largest int, so that a size in bytes computed from it in 32 bits would overflow.
    lie("more-links.bin",
        [&](Bytes& t) { header(t, [](dtMeshHeader& h) { h.maxLinkCount = 0x7fffffff; }); });
    lie("no-links.bin", [&](Bytes& t) { header(t, [](dtMeshHeader& h) { h.maxLinkCount = 0; }); });
    // Comparisons with NaN are false, so a check that only looks for values too low or too high
    // lets it through.
    lie("nan-bounds.bin",
        [&](Bytes& t) { header(t, [](dtMeshHeader& h) { h.bmin[1] = std::nanf(""); }); });
    // Sixteen bytes are fewer than the header needs, so a reader has to check the length before it
    // looks at any field.
    lie("short-tile.bin", [](Bytes& t) { t.resize(16); });
    // Detour keeps the area in six bits, so 40 can be stored and read back like any other.
    lie("area-40.bin", [&](Bytes& t) { poly(t, [](dtPoly& p) { p.setArea(40); }); });
    // The largest value without the top bit, which Detour uses to mark an edge on the tile's
    // border. It therefore reads as a neighbour inside the tile.
    lie("neighbour-out-of-range.bin",
        [&](Bytes& t) { poly(t, [](dtPoly& p) { p.neis[0] = 0x7fff; }); });
    lie("corner-out-of-range.bin",
        [&](Bytes& t) { poly(t, [](dtPoly& p) { p.verts[1] = 0xffff; }); });
    // Detour's polygons have room for six corners, so a loop up to this count would leave the
    // arrays.
    lie("seven-corners.bin", [&](Bytes& t) { poly(t, [](dtPoly& p) { p.vertCount = 7; }); });
    // The number of tiles is right, but none holds any ground.
    std::vector<Bytes> empty(tiles.size());
    Write(dir / "empty-tiles.bin", Body(empty));
}

void TerrainCaches(const fs::path& dir) {
    const FuzzInputs::Scratch scratch("quillomb-make-seeds-terrain");
    // The returned terrain is not needed. The call is made for the cache it writes into the
    // scratch folder.
    Engine::GenerateTerrain(FuzzInputs::TerrainSettings(), scratch.path().string());
    const Bytes file = FuzzInputs::ReadBytes(scratch.path() / "terrain.cache");
    // This head is 28 bytes, longer than that of the other two caches.
    const Bytes body = FuzzInputs::Unframed(file, 28);
    Write(dir / "framed.bin", body);
    Bytes raw{1};
    raw.insert(raw.end(), file.begin(), file.end());
    Write(dir / "raw.bin", raw);
    // Overwrites one height in a copy of the body. Heights are four-byte floats after the framing
    // byte, so index 40 starts at byte 161.
    auto height = [&](const char* name, std::size_t index, float h) {
        Bytes b = body;
        std::memcpy(b.data() + 1 + index * 4, &h, 4);
        Write(dir / name, b);
    };
    height("nan.bin", 40, std::nanf(""));
    height("infinite.bin", 3, INFINITY);
    // Finite, so a test for NaN and infinity alone does not stop it.
    height("absurd.bin", 100, 1e30f);
    // An unremarkable number, but put in place of the height this terrain's settings produced.
    height("not-this-ground.bin", 0, 123.0f);
    Write(dir / "zeros.bin", [&] {
        Bytes b = body;
        // Starts after the framing byte and clears all the rest of the body, not single heights as
        // above.
        std::fill(b.begin() + 1, b.end(), 0);
        return b;
    }());
    Write(dir / "short.bin", Truncated(body, body.size() / 2));
}

void SpriteCaches(const fs::path& dir) {
    // Two folders, because the sprites are read from the content and the cache is written to the
    // data folder.
    const FuzzInputs::Scratch content("quillomb-make-seeds-content");
    const FuzzInputs::Scratch data("quillomb-make-seeds-data");
    fs::create_directories(content.path() / "StreamingAssets");
    FuzzInputs::WriteBytes(content.path() / "StreamingAssets" / "sprites",
                           FuzzInputs::SpriteBundle());
    {
        Engine::World world(3);
        // The data folder has to be in place before the sprites are loaded, as their cache goes
        // there.
        world.EmplaceService<Engine::DataFolder>(data.path().string());
        // The bundle holds two pictures. Any other number means loading failed, and the cache
        // would be no valid seed.
        if (Quillomb::Content::LoadSprites(world, content.path()).size() != 2) std::exit(1);
    }
    const Bytes file = FuzzInputs::ReadBytes(data.path() / "sprites.cache");
    const Bytes body = FuzzInputs::Unframed(file, 20);
    Write(dir / "framed.bin", body);
    Bytes raw{1};
    raw.insert(raw.end(), file.begin(), file.end());
    Write(dir / "raw.bin", raw);
    // Body: count, then per picture: name length, name, width, height, pixels.
    auto picture = [](const std::string& name, std::int32_t w, std::int32_t h) {
        Bytes b;
        auto put = [&b](const void* v, std::size_t n) {
            const auto* p = static_cast<const std::uint8_t*>(v);
            b.insert(b.end(), p, p + n);
        };
        const auto length = static_cast<std::uint32_t>(name.size());
        put(&length, 4);
        put(name.data(), length);
        put(&w, 4);
        put(&h, 4);
        // Four bytes per pixel, so 5 by 3 gives 60. The sides are widened before they are
        // multiplied, and a side of 0 gives no pixels at all.
        b.insert(b.end(), std::size_t(w) * std::size_t(h) * 4, 0x80);
        return b;
    };
    // The count is passed apart from the pictures so that it can disagree with them.
    auto body2 = [&](std::uint32_t count, const std::vector<Bytes>& pictures) {
        Bytes b{0};
        const auto* p = reinterpret_cast<const std::uint8_t*>(&count);
        b.insert(b.end(), p, p + 4);
        for (const Bytes& pic : pictures)
            b.insert(b.end(), pic.begin(), pic.end());
        return b;
    };
    // Names and count match the bundle, but the sizes do not: its pictures are 5 by 3 and 2 by 4.
    Write(dir / "tiny.bin", body2(2, {picture("worldmap", 1, 1), picture("coin", 1, 1)}));
    // Well formed in itself, but it lacks the bundle's second picture.
    Write(dir / "missing.bin", body2(1, {picture("worldmap", 5, 3)}));
    Write(dir / "renamed.bin", body2(2, {picture("worldmap", 5, 3), picture("coins", 2, 4)}));
    // A height of 0 lets a very wide picture agree with its missing pixels, so the sizes
    // themselves have to be checked.
    Write(dir / "huge.bin", body2(1, {picture("worldmap", 8192, 0)}));
    Write(dir / "count-too-large.bin", body2(0x7fffffff, {}));
}

using TestSupport::WithFirstNumber;

// The shipped content files, each as the input of its reader (content_fuzz.cpp's kReaders),
// as shipped and with its first number beyond a double's range.
void ContentFiles(const fs::path& dir) {
    // The order must be that of kReaders, since the index becomes the input's first byte. The
    // quests file is listed twice because two readers take it.
    const char* files[] = {"world.json",     "species.json",       "items.json",    "props.json",
                           "character.json", "customization.json", "upgrades.json", "quests.json",
                           "quests.json",    "scenes.json",        "theme.json"};
    const fs::path content = fs::path(QUILLOMB_SOURCE_DIR) / "content";
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const Bytes shipped = FuzzInputs::ReadBytes(content / files[i]);
        // A file that cannot be opened also reads as empty, so a missing one stops the program
        // here.
        if (shipped.empty()) std::exit(1);
        const std::string text(shipped.begin(), shipped.end());
        const std::string prefix(1, static_cast<char>(i));
        // The index in the name keeps the two quests entries apart, as "7-quests" and "8-quests".
        const std::string name = std::to_string(i) + "-" + fs::path(files[i]).stem().string();
        Write(dir / (name + ".json"), prefix + text);
        Write(dir / (name + "-1e999.json"), prefix + WithFirstNumber(text, "1e999", false));
        // The largest unsigned 64-bit integer: it parses as a whole number but does not fit any
        // signed type of that width.
        Write(dir / (name + "-huge-integer.json"),
              prefix + WithFirstNumber(text, "18446744073709551615", true));
        // Half of the text, so the JSON breaks off before its outermost value is closed.
        Write(dir / (name + "-not-json.json"), prefix + text.substr(0, text.size() / 2));
    }
}

}  // namespace

// Returns 2 for a wrong call, while a failure to make a seed exits with 1. The steps share no
// data, so their order does not matter, but the first failure leaves the later folders as they
// were.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    Bundles(corpus / "bundle");
    SettingsFiles(corpus / "settings");
    Saves(corpus / "save");
    NavCaches(corpus / "navmesh");
    TerrainCaches(corpus / "terrain");
    SpriteCaches(corpus / "sprites");
    ContentFiles(corpus / "content");
    return 0;
}
