/*
 * Prepares once the byte sequences that stay the same from save to save: the opening records, the
 * metadata of each class and the element types of the two object arrays. Build takes the class
 * layouts from LayoutTemplates and serializes them through Bytes, and TheFormat keeps the result
 * for the rest of the program. SaveFileWriter copies these bytes and SaveFileReader compares
 * against them, so a change here alters both sides alike.
 */
#include "progression/SaveStreamFormat.h"

#include <stdexcept>
#include <string>

#include "nrbf/Nrbf.h"
#include "progression/SaveFile.h"

namespace Quillomb::Data::SaveStream {

namespace {

using Nrbf::BinaryType;

// A growing byte vector written through the pointer helpers.
class Bytes {
  public:
    void Byte(std::uint8_t b) { out.push_back(b); }
    void Int32(std::int32_t v) {
        std::uint8_t buf[4], *p = buf;
        Put32(p, v);
        out.insert(out.end(), buf, buf + 4);
    }
    void String(std::string_view text) {
        std::vector<std::uint8_t> buf(PrefixSize(text.size()) + text.size());
        std::uint8_t* p = buf.data();
        PutString(p, text);
        out.insert(out.end(), buf.begin(), buf.end());
    }
    // A type's additional info, as the Nrbf writer gives it (the game's classes are all in the
    // one library).
    void Additional(const Nrbf::TypeInfo& type) {
        // Only these types carry extra bytes: a primitive type code, a class name, or a class name
        // with its library id. For the others the type byte is enough.
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(type.primitiveType));
                break;
            case BinaryType::SystemClass:
                String(type.className);
                break;
            case BinaryType::Class:
                if (type.libraryName != kGameLibraryName)
                    throw std::logic_error("save format: a class of another library");
                String(type.className);
                Int32(kLibraryId);
                break;
            default:
                break;
        }
    }

    std::vector<std::uint8_t> out;
};

// record and body are kept apart because the object's id, which differs each time, stands between
// them on the stream.
Metadata MetadataOf(const Nrbf::ClassLayout& layout) {
    Metadata m;
    m.record = static_cast<std::uint8_t>(layout.IsSystem()
                                             ? Nrbf::RecordType::SystemClassWithMembersAndTypes
                                             : Nrbf::RecordType::ClassWithMembersAndTypes);
    Bytes b;
    b.String(layout.name);
    b.Int32(static_cast<std::int32_t>(layout.memberNames.size()));
    for (const std::string& name : layout.memberNames)
        b.String(name);
    // The type bytes of all members come first, then their additional info: an Int32 member and a
    // class member give two type bytes, then a primitive code, a class name and a library id.
    for (const Nrbf::TypeInfo& type : layout.memberTypes)
        b.Byte(static_cast<std::uint8_t>(type.binaryType));
    for (const Nrbf::TypeInfo& type : layout.memberTypes)
        b.Additional(type);
    if (!layout.IsSystem()) b.Int32(kLibraryId);
    m.body = std::move(b.out);
    return m;
}

Format Build() {
    const Nrbf::Graph& templates = LayoutTemplates();
    // Takes the first class node with that name. A name without a layout throws, so Build fails as
    // a whole instead of giving a partial format.
    auto layout = [&](std::string_view name) -> const Nrbf::ClassLayout& {
        for (const auto& node : templates.Nodes()) {
            if (node->Kind() != Nrbf::NodeKind::Class) continue;
            const auto& c = static_cast<const Nrbf::ClassNode&>(*node);
            if (c.ClassName() == name) return *c.layout;
        }
        throw std::logic_error("save format: no layout " + std::string(name));
    };
    auto list = [](std::string_view element) {
        return "System.Collections.Generic.List`1[[" + std::string(element) + ", " +
               std::string(kGameLibraryName) + "]]";
    };
    Format f;
    // Each kind that the reader or writer passes to Header needs a row; without one its metadata
    // entry would stay at its default and not describe the class.
    const std::pair<Kind, std::string> names[] = {
        {Kind::RootList, list("Quillomb.Data.ISavable")},
        {Kind::Upgrade, "Quillomb.Data.UpgradeSaveData"},
        {Kind::Customization, "Quillomb.Data.CustomizationSaveData"},
        {Kind::Phenotype, "Quillomb.Menu.Customization.CustomizationData+Phenotype"},
        {Kind::Level, "Quillomb.Data.Levels.LevelSaveData"},
        {Kind::Money, "Quillomb.Data.MoneySaveData"},
        {Kind::Skill, "Quillomb.Skills.SkillSaveData"},
        {Kind::CharacterList, list("Quillomb.Skills.SkillData+CharacterSkills")},
        {Kind::Character, "Quillomb.Skills.SkillData+CharacterSkills"},
        {Kind::CharType, "Quillomb.Skills.SkillData+CharType"},
        {Kind::Gender, "Quillomb.Skills.SkillData+Gender"},
    };
    for (const auto& [kind, name] : names)
        f.metadata[static_cast<int>(kind)] = MetadataOf(layout(name));

    Bytes start;
    start.Byte(static_cast<std::uint8_t>(Nrbf::RecordType::SerializedStreamHeader));
    // Has to equal the id that Run and Write give the root list.
    start.Int32(1);   // root id
    start.Int32(-1);  // header id
    start.Int32(1);   // major version
    start.Int32(0);   // minor version
    start.Byte(static_cast<std::uint8_t>(Nrbf::RecordType::BinaryLibrary));
    start.Int32(kLibraryId);
    start.String(kGameLibraryName);
    f.start = std::move(start.out);

    // What follows the length in a BinaryArray record: the element's type byte, class name and
    // library id.
    Bytes records;
    records.Byte(static_cast<std::uint8_t>(BinaryType::Class));
    records.Additional(
        Nrbf::TypeInfo::Class("Quillomb.Data.ISavable", std::string(kGameLibraryName)));
    f.recordArrayType = std::move(records.out);
    Bytes characters;
    characters.Byte(static_cast<std::uint8_t>(BinaryType::Class));
    characters.Additional(Nrbf::TypeInfo::Class("Quillomb.Skills.SkillData+CharacterSkills",
                                                std::string(kGameLibraryName)));
    f.characterArrayType = std::move(characters.out);
    return f;
}

}  // namespace

const Format& TheFormat() {
    // Built on the first call, and once even if threads race for it. If Build throws, the next
    // call tries again; SaveFileReader::Read turns such an exception into a declined stream.
    static const Format format = Build();
    return format;
}

}  // namespace Quillomb::Data::SaveStream
