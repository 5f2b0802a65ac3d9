/*
 * Holds the binary writer to exact bytes, in two ways. Stored files are compared with what the
 * writer makes of a graph built from the matching JSON, then read, turned back into JSON and
 * written again. Smaller graphs are built by hand and checked against a stream spelled out field
 * by field, or against the list fields and exceptions they must give. Comparing bytes also fixes
 * the order of ids and records, which a comparison of values would miss.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "TestFiles.h"
#include "nrbf/Nrbf.h"
#include "nrbf/StreamBytes.h"
#include "peer/SampleSave.h"

namespace {

using namespace Nrbf;

using TestSupport::ReadBytes;

// A file that cannot be opened leaves nothing to parse, so parse throws and the test fails here
// instead of comparing an empty value.
nlohmann::json Sample(const std::string& name) {
    std::ifstream in(std::string(QUILLOMB_PEER_SAMPLES) + "/" + name + ".json");
    return nlohmann::json::parse(in);
}

// Files Mono wrote for the peer samples: our writer must give the same bytes for the same
// records, and our reader the same values.
class Golden : public ::testing::TestWithParam<const char*> {};

// Writer and reader are tested apart before they are joined: the first check needs no reader, the
// JSON check no writer. The last one shows that reading keeps what the bytes depend on beyond the
// values, such as which nodes are shared.
TEST_P(Golden, WriterMatchesMonoAndReaderGivesTheSameValues) {
    auto mono = ReadBytes(std::string(QUILLOMB_NRBF_DATA) + "/" + GetParam() + ".bin");
    auto json = Sample(GetParam());
    EXPECT_EQ(Write(SampleSave::GraphFromJson(json)), mono);
    auto r = Read(mono);
    ASSERT_TRUE(r) << r.error.ToString();
    EXPECT_EQ(SampleSave::JsonFromGraph(*r.graph), json);
    EXPECT_EQ(Write(*r.graph), mono);
}

// Each name stands for two files, a .bin in the data directory and a .json among the peer samples.
INSTANTIATE_TEST_SUITE_P(Mono, Golden, ::testing::Values("first-run", "typical", "edge"));

TEST(Golden, EqualNamesInternedByMonoAreOneNodeAndStayShared) {
    auto mono = ReadBytes(std::string(QUILLOMB_NRBF_DATA) + "/shared-names.bin");
    auto r = Read(mono);
    ASSERT_TRUE(r) << r.error.ToString();
    auto records = ListElements(*AsClass(Value(r.graph->root)));
    auto chars = ListElements(*AsClass(*AsClass((*records)[0])->Get("characters")));
    ASSERT_EQ(chars->size(), 2u);
    Node* first = std::get<Node*>(*AsClass((*chars)[0])->Get("name"));
    // Compares node addresses, not text. Two separate nodes with equal text would pass a value
    // check, yet the second name would no longer be written as a reference to the first.
    EXPECT_EQ(first, std::get<Node*>(*AsClass((*chars)[1])->Get("name")));
    EXPECT_EQ(static_cast<StringNode*>(first)->value, "Baby");
    EXPECT_EQ(Write(*r.graph), mono);
}

// Capacity starts at 4 with the first item and doubles when full: 5 items need 8, 257 need 512,
// and 10000 need 16384. The version goes up once per add, so it equals the count.
TEST(List, CapacityAndVersionFollowDotNetsListAfterOneByOneAdds) {
    struct Case {
        std::size_t count, capacity;
    } cases[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}, {257, 512}, {10000, 16384}};
    for (auto [count, capacity] : cases) {
        EXPECT_EQ(ListCapacity(count), capacity) << count;
        Graph g;
        std::vector<Value> items(count, std::int32_t{3});
        ClassNode* list = NewList(g, TypeInfo::Primitive(PrimitiveType::Int32), items);
        EXPECT_EQ(list->ClassName(), "System.Collections.Generic.List`1[[System.Int32, " +
                                         std::string(kMscorlib) + "]]");
        EXPECT_EQ(AsPrimitive<std::int32_t>(*list->Get("_size")), static_cast<int>(count));
        EXPECT_EQ(AsPrimitive<std::int32_t>(*list->Get("_version")), static_cast<int>(count));
        const ArrayNode* array = AsArray(*list->Get("_items"));
        ASSERT_EQ(array->elements.size(), capacity);
        // Spare slots hold the element type's zero, not null. With 0 or 4 items there is no spare
        // slot, and the index would be past the end.
        if (capacity > count) {
            EXPECT_EQ(array->elements[count], Value(std::int32_t{0}));
        }
        EXPECT_EQ(ListElements(*list)->size(), count);
    }
}

// One null has a record of its own, up to 255 take a one-byte count, and from 256 the count is
// four bytes, low byte first: 0, 1, 0, 0.
TEST(Writer, NullRunsInArraysTakeTheRecordDotNetChooses) {
    struct Case {
        std::size_t nulls;
        std::vector<std::uint8_t> record;
    } cases[] = {{1, {10}}, {2, {13, 2}}, {255, {13, 255}}, {256, {14, 0, 1, 0, 0}}};
    for (const auto& c : cases) {
        Graph g;
        g.root = NewArray(g, TypeInfo::Object(), std::vector<Value>(c.nulls));
        StreamBytes expected;
        expected.header().u8(16).i32(1).i32(static_cast<std::int32_t>(c.nulls));
        expected.bytes.insert(expected.bytes.end(), c.record.begin(), c.record.end());
        expected.end();
        EXPECT_EQ(Write(g), expected.bytes) << c.nulls;
    }
}

// One counter serves everything: Root 1, its library 2, Later 3, the string 4. The inline enum
// uses up 5 but is written as -5.
TEST(Writer, IdsFollowFirstEncounterWithStringsAndValueTypesInline) {
    const std::string lib = "L";
    Graph g;
    StringNode* shared = g.NewString("s");
    ClassNode* later = ObjectBuilder(g, "Later", lib).Int32("v", 1).Build();
    g.root = ObjectBuilder(g, "Root", lib)
                 .Object("a", "Later", lib, later)
                 .StringRef("s1", shared)
                 .Enum("e", "E", lib, 4)
                 .StringRef("s2", shared)
                 .Object("b", "Later", lib, later)
                 .Build();
    StreamBytes x;
    x.header().u8(12).i32(2).str("L");
    x.u8(5).i32(1).str("Root").i32(5).str("a").str("s1").str("e").str("s2").str("b");
    // Five type tags come first, then details for the three class members only, since strings need
    // none. The final 2 is Root's own library id.
    x.u8(4).u8(1).u8(4).u8(1).u8(4).str("Later").i32(2).str("E").i32(2).str("Later").i32(2).i32(2);
    x.u8(9).i32(3);           // a: Later gets id 3, written later
    x.u8(6).i32(4).str("s");  // s1: inline string, id 4
    x.u8(5).i32(-5).str("E").i32(1).str("value__").u8(0).u8(8).i32(2).i32(4);  // e: id -5
    x.u8(9).i32(4);  // s2: the same string
    x.u8(9).i32(3);  // b: the same object
    x.u8(5).i32(3).str("Later").i32(1).str("v").u8(0).u8(8).i32(2).i32(1);
    x.end();
    EXPECT_EQ(Write(g), x.bytes);
}

TEST(Writer, OwnLibraryFirstAndABoxedEnumInAnObjectFieldIsAReferenceAsMonoWrites) {
    auto mono = ReadBytes(std::string(QUILLOMB_NRBF_DATA) + "/boxed-enum.bin");
    const std::string aa = "aa, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string bb = "bb, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    Graph g;
    ClassNode* boxed = NewEnumValue(g, "BB.E", bb, 9);
    boxed->valueType = false;  // the box an object field holds is an object of its own
    g.root = ObjectBuilder(g, "Holder", aa)
                 .Member("e", TypeInfo::Object(), boxed)
                 .Enum("f", "BB.E", bb, 9)
                 .Build();
    EXPECT_EQ(Write(g), mono);
    auto r = Read(mono);
    ASSERT_TRUE(r) << r.error.ToString();
    EXPECT_EQ(Write(*r.graph), mono);
}

TEST(Writer, RejectsGraphsItCannotWrite) {
    Graph empty;
    EXPECT_THROW(Write(empty), WriteError);

    Graph mismatch;
    ClassNode* node = ObjectBuilder(mismatch, "C", "L").Int32("v", 1).Build();
    // Set after Build, so the layout still declares Int32 while the value no longer fits it.
    node->values[0] = true;  // a Boolean in an Int32 member
    mismatch.root = node;
    EXPECT_THROW(Write(mismatch), WriteError);

    Graph cycle;  // value types holding each other cannot be written inline
    // The member starts empty because the node must exist before it can hold itself.
    ClassNode* a = ObjectBuilder(cycle, "A", "L").Member("o", TypeInfo::Object(), {}).Build(true);
    a->values[0] = static_cast<Node*>(a);
    cycle.root = ObjectBuilder(cycle, "R", "L").Member("o", TypeInfo::Object(), a).Build();
    EXPECT_THROW(Write(cycle), WriteError);
}

}  // namespace
