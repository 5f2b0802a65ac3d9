#pragma once
// The fixed parts of the save stream, prepared once for the save's own writer and reader
// (SaveFileWriter, SaveFileReader): the metadata records of the game's record classes exactly
// as the Nrbf writer lays them out, and the stream's order of objects and ids.
//
// The stream of a record list, as .NET's binary formatter writes it: the header; the game's
// library (id 2); the root List<ISavable> (id 1) with its _items array (id 3); then the objects
// breadth first, each getting the next id when a reference to it is first written: the records
// in list order, then what each refers to (the arrays, the phenotype, the character list), then
// what those refer to. A class's first object carries its metadata, later ones refer to it
// (ClassWithId). A character's name string is written where it is referred to, and its two
// enumeration values are boxed inline with negative ids, each taking the next id as well.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "customization/CustomizationData.h"
#include "nrbf/Model.h"
#include "progression/SaveFile.h"

namespace Nrbf {
class Graph;
}

namespace Quillomb::Data::SaveStream {

/// A record type as the byte that starts the record.
constexpr std::uint8_t R(Nrbf::RecordType r) {
    return static_cast<std::uint8_t>(r);
}

enum class Kind : int {
    RootList,
    Upgrade,
    Customization,
    Phenotype,
    Level,
    Money,
    Skill,
    CharacterList,
    Character,
    CharType,
    Gender,
};
inline constexpr int kKindCount = 11;

/// The id the stream gives the game's library.
inline constexpr std::int32_t kLibraryId = 2;

struct Metadata {
    /// SystemClassWithMembersAndTypes or ClassWithMembersAndTypes.
    std::uint8_t record = 0;
    /// What follows the object id: class name, members, their types, the library id.
    std::vector<std::uint8_t> body;
};

struct Format {
    Metadata metadata[kKindCount];
    /// The header and the library record: the stream's first bytes, the same in every save.
    std::vector<std::uint8_t> start;
    /// The element type of the records array and of the characters array (after the length).
    std::vector<std::uint8_t> recordArrayType, characterArrayType;
};

/// Built on first use from the layouts the general writer uses.
const Format& TheFormat();

/// A graph of one record of each kind (defined with the encoding in SaveFile.cpp): the
/// layouts the format is built from.
const Nrbf::Graph& LayoutTemplates();

/// The general path: the records' object graph through the Nrbf writer, and the Nrbf reader's
/// graph checked member by member. What the save's own writer must equal byte for byte, and
/// what reads every stream the own reader does not take.
std::vector<std::uint8_t> EncodeThroughGraph(const SavableList& records);
bool DecodeThroughGraph(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error,
                        DecodeNotes* notes);

/// The phenotype's members in stored order.
using Phenotype = Menu::Customization::CustomizationData::Phenotype;
inline constexpr const char* kPhenotypeMembers[] = {
    "eyes",     "face1", "face2",         "ears",         "bellyThin",      "bellyFat",     "back",
    "neckThin", "tail",  "legsFrontThin", "legsBackThin", "legsFrontThick", "legsBackThick"};
inline constexpr std::int32_t Phenotype::*kPhenotypeFields[] = {
    &Phenotype::eyes,          &Phenotype::face1,        &Phenotype::face2,
    &Phenotype::ears,          &Phenotype::bellyThin,    &Phenotype::bellyFat,
    &Phenotype::back,          &Phenotype::neckThin,     &Phenotype::tail,
    &Phenotype::legsFrontThin, &Phenotype::legsBackThin, &Phenotype::legsFrontThick,
    &Phenotype::legsBackThick};
static_assert(std::size(kPhenotypeMembers) == std::size(kPhenotypeFields));

/// Little-endian numbers and length-prefixed strings, as the stream holds them.
inline void Put32(std::uint8_t*& p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
    p += 4;
}
inline std::int32_t Get32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
/// Bytes of a string's length prefix (at most 5).
inline std::size_t PrefixSize(std::size_t length) {
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}
inline void PutString(std::uint8_t*& p, std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    do {
        std::uint8_t b = length & 0x7f;
        length >>= 7;
        if (length) b |= 0x80;
        *p++ = b;
    } while (length);
    for (char c : text)
        *p++ = static_cast<std::uint8_t>(c);
}

}  // namespace Quillomb::Data::SaveStream
