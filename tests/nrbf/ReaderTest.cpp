/*
 * Streams built byte by byte, and one save file, are fed to Read, and the tests check the
 * resulting graph or the reported error. Valid streams are mostly passed on to Write as well,
 * which must return the same bytes, so a detail lost in reading shows up even where no expectation
 * names it. Broken streams must fail with the offset of the problem, counted from the start of the
 * input. The last tests cover hostile sizes and depths, then cut and flip the save at each byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "nrbf/Nrbf.h"
#include "nrbf/StreamBytes.h"

namespace {

using namespace Nrbf;

// Stream buffer iterators take the bytes as they are, without skipping white space. A file that
// cannot be opened gives an empty vector, not an error, so callers have to notice that themselves.
std::vector<std::uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(std::string(QUILLOMB_NRBF_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The cast is unchecked: use it only after a successful read of a stream whose root is an array.
const ArrayNode& RootArray(const ReadResult& r) {
    return static_cast<const ArrayNode&>(*r.graph->root);
}

TEST(Reader, EveryPrimitiveKindAsTypedMembersOfAnObjectArray) {
    StreamBytes s;
    s.header().u8(16).i32(1).i32(16);  // ArraySingleObject of 16
    // Record 8 carries its own primitive type code, which an object array needs because its slots
    // declare no type. The fifteen typed values and the closing null fill the 16 slots.
    auto typed = [&](std::uint8_t type) -> StreamBytes& { return s.u8(8).u8(type); };
    typed(1).u8(1);
    typed(2).u8(200);
    typed(3).u8(0xc3).u8(0xa9);  // 'é' as UTF-8
    typed(5).str("-12.50");
    double d = 2.5;
    typed(6);
    // The raw bytes of the double are copied in host order, which matches the stream on a
    // little-endian machine.
    s.bytes.insert(s.bytes.end(), reinterpret_cast<std::uint8_t*>(&d),
                   reinterpret_cast<std::uint8_t*>(&d) + 8);
    // The low byte comes first: fe ff is 0xfffe, which is -2 as an Int16.
    typed(7).u8(0xfe).u8(0xff);
    typed(8).i32(-7);
    // 64-bit values are made of two halves, low half first, so this is 5 + 1 * 2^32.
    typed(9).i32(5).i32(1);
    typed(10).u8(0x80);
    float f = -0.5f;
    typed(11);
    s.bytes.insert(s.bytes.end(), reinterpret_cast<std::uint8_t*>(&f),
                   reinterpret_cast<std::uint8_t*>(&f) + 4);
    typed(12).i32(10).i32(0);
    typed(13).i32(3).i32(0x40000000);
    typed(14).u8(0xff).u8(0xff);
    typed(15).i32(-1);
    typed(16).i32(-1).i32(-1);
    s.u8(10).end();  // one null
    auto r = Read(s.bytes);
    ASSERT_TRUE(r) << r.error.ToString();
    const auto& e = RootArray(r).elements;
    // Comparing variants compares the held type before the value, so a 200 read as Int32 would not
    // equal the Byte 200 here.
    std::vector<Value> expected = {true,
                                   std::uint8_t{200},
                                   Char{0xe9},
                                   Decimal{"-12.50"},
                                   2.5,
                                   std::int16_t{-2},
                                   std::int32_t{-7},
                                   std::int64_t{(std::int64_t{1} << 32) + 5},
                                   std::int8_t{-128},
                                   -0.5f,
                                   TimeSpan{10},
                                   DateTime{(std::uint64_t{0x40000000} << 32) + 3},
                                   std::uint16_t{0xffff},
                                   std::uint32_t{0xffffffff},
                                   std::numeric_limits<std::uint64_t>::max(),
                                   std::monostate{}};
    EXPECT_EQ(e, expected);
    // Written back, each becomes MemberPrimitiveTyped again: the bytes are the same.
    EXPECT_EQ(Write(*r.graph), s.bytes);
}

TEST(Reader, UntypedClassRecordsAndClassWithIdReuseTheirLayout) {
    StreamBytes s;
    s.header().u8(16).i32(1).i32(2).u8(9).i32(2).u8(9).i32(3);
    s.u8(12).i32(4).str("Lib");
    // This record names its members but gives no types, so each value that follows must be a
    // record of its own: the Int32 5 comes as record 8 with type code 8, not as four bare bytes.
    s.u8(3).i32(2).str("A").i32(2).str("x").str("y").i32(4);  // ClassWithMembers, library 4
    s.u8(8).u8(8).i32(5).u8(6).i32(5).str("text");
    // Object 3 names object 2 as the source of its layout, so no member names are repeated and
    // both nodes must end up with the same layout.
    s.u8(1).i32(3).i32(2).u8(10).u8(9).i32(5);  // ClassWithId using A's layout
    s.end();
    auto r = Read(s.bytes);
    ASSERT_TRUE(r) << r.error.ToString();
    const auto* a = AsClass(RootArray(r).elements[0]);
    const auto* b = AsClass(RootArray(r).elements[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->layout, b->layout);
    EXPECT_FALSE(a->layout->hasMemberTypes);
    EXPECT_EQ(a->layout->library, "Lib");
    EXPECT_EQ(AsPrimitive<std::int32_t>(*a->Get("x")), 5);
    EXPECT_EQ(AsString(*a->Get("y")), "text");
    EXPECT_TRUE(IsNull(*b->Get("x")));
    // The backward reference resolves to the very string node that `a` holds.
    EXPECT_EQ(std::get<Node*>(*b->Get("y")), std::get<Node*>(*a->Get("y")));
    EXPECT_EQ(Write(*r.graph), s.bytes);
}

TEST(Reader, EndOffsetIsTheByteAfterMessageEndWhateverFollows) {
    StreamBytes s;
    s.header().u8(6).i32(1).str("root").end();
    const std::size_t length = s.size();
    for (std::size_t extra : {0u, 1u, 7u}) {
        std::vector<std::uint8_t> bytes = s.bytes;
        // The filler 0x0b is itself the MessageEnd code, so a reader that ran on to the last such
        // byte would report an end beyond 28.
        bytes.insert(bytes.end(), extra, 0x0b);
        auto r = Read(bytes);
        ASSERT_TRUE(r) << r.error.ToString();
        EXPECT_EQ(r.endOffset, length) << extra << " bytes after the stream";
    }
    // Without its last byte the stream has a complete string but no MessageEnd. That is a failure,
    // and endOffset stays 0.
    std::vector<std::uint8_t> truncated(s.bytes.begin(), s.bytes.end() - 1);
    auto r = Read(truncated);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.endOffset, 0u);
}

TEST(Reader, ForwardReferencesAndSelfReferenceResolve) {
    StreamBytes s;
    // Id 2 is referred to before its record has come, and id 1 while its own array is still being
    // filled, so neither can be resolved by looking at finished objects alone.
    s.header().u8(16).i32(1).i32(3).u8(9).i32(2).u8(9).i32(1).u8(9).i32(2);
    s.u8(17).i32(2).i32(2).u8(6).i32(3).str("a").u8(9).i32(3);  // string[] {"a", same "a"}
    s.end();
    auto r = Read(s.bytes);
    ASSERT_TRUE(r) << r.error.ToString();
    const auto& root = RootArray(r);
    EXPECT_EQ(std::get<Node*>(root.elements[1]), r.graph->root);  // a cycle through itself
    const auto* strings = AsArray(root.elements[0]);
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->record, RecordType::ArraySingleString);
    EXPECT_EQ(std::get<Node*>(strings->elements[0]), std::get<Node*>(strings->elements[1]));
    EXPECT_EQ(Write(*r.graph), s.bytes);
}

TEST(Reader, BinaryArraysWithRanksBoundsAndJaggedElements) {
    StreamBytes s;
    // Shape 5 has a lower bound for each rank after the lengths: 2 x 3 elements, with indices
    // starting at -1 and 10. The element type Int32 is declared once, so the six values follow as
    // bare integers.
    s.header().u8(7).i32(1).u8(5).i32(2).i32(2).i32(3).i32(-1).i32(10).u8(0).u8(8);
    for (int i = 0; i < 6; ++i)
        s.i32(i);
    s.end();
    auto r = Read(s.bytes);
    ASSERT_TRUE(r) << r.error.ToString();
    const auto& a = RootArray(r);
    EXPECT_EQ(a.shape, ArrayShape::RectangularOffset);
    EXPECT_EQ(a.lengths, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(a.lowerBounds, (std::vector<std::int32_t>{-1, 10}));
    EXPECT_EQ(a.elements.size(), 6u);
    // Elements are kept in one flat list in stream order, so the last of the 2 * 3 values is at
    // index 5.
    EXPECT_EQ(a.elements[5], Value(std::int32_t{5}));
    EXPECT_EQ(Write(*r.graph), s.bytes);

    StreamBytes j;  // int[][] { int[] {7}, null }
    // The outer array declares its elements as primitive arrays of Int32. They are still
    // references or nulls in its slots, and the inner array comes later as a record of its own.
    j.header().u8(7).i32(1).u8(1).i32(1).i32(2).u8(7).u8(8).u8(9).i32(2).u8(10);
    j.u8(15).i32(2).i32(1).u8(8).i32(7).end();
    auto jr = Read(j.bytes);
    ASSERT_TRUE(jr) << jr.error.ToString();
    EXPECT_EQ(AsArray(RootArray(jr).elements[0])->elements[0], Value(std::int32_t{7}));
    EXPECT_EQ(Write(*jr.graph), j.bytes);
}

TEST(Reader, LibraryRecordsMayStandBetweenMemberValues) {
    StreamBytes s;  // a system class whose member holds an inline value type of a new library
    s.header().u8(4).i32(1).str("Holder").i32(1).str("e").u8(2);
    // The library record fills no member slot. The value of `e` is the class record after it,
    // written in place under the negative id -3, and its library id 2 is known only because that
    // record came first.
    s.u8(12).i32(2).str("Lib").u8(5).i32(-3).str("E").i32(1).str("value__").u8(0).u8(8).i32(2).i32(
        9);
    s.end();
    auto r = Read(s.bytes);
    ASSERT_TRUE(r) << r.error.ToString();
    const auto* holder = static_cast<const ClassNode*>(r.graph->root);
    EXPECT_EQ(AsEnum(*holder->Get("e")), 9);
    EXPECT_TRUE(AsClass(*holder->Get("e"))->valueType);
}

TEST(Reader, InvalidUtf8BecomesReplacementCharacters) {
    StreamBytes s;
    s.header().u8(6).i32(1).str("a\xff\xc3").end();
    auto r = Read(s.bytes);
    ASSERT_TRUE(r);
    // 0xff can start no UTF-8 sequence, and 0xc3 starts a two-byte one that the end of the string
    // cuts off. Each becomes one U+FFFD, whose bytes are EF BF BD.
    EXPECT_EQ(static_cast<const StringNode*>(r.graph->root)->value, "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// One broken stream with the error it must give. `offset` is where the error is reported and
// `message` is a part of its text, not the whole.
struct BadStream {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t offset;
    const char* message;
};

// The header takes 17 bytes, so the first record starts at offset 17, its id is at 18 and the
// field after the id is at 22. An error in a field is reported at that field. A bad null run,
// reference or duplicate id is reported at the first byte of its record.
std::vector<BadStream> BadStreams() {
    std::vector<BadStream> cases;
    // The stream is taken by value because the chained calls return a reference to a temporary
    // that is gone after the full expression.
    auto add = [&](const char* name, StreamBytes s, std::size_t offset, const char* message) {
        cases.push_back({name, std::move(s.bytes), offset, message});
    };
    add("empty", StreamBytes{}, 0, "unexpected end of input");
    add("no header", StreamBytes{}.u8(0x2a).i32(1), 0, "does not start with a header");
    // The major version follows the record byte, the root id and the header id: 1 + 4 + 4 = 9.
    add("version", StreamBytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0), 9, "version 2.0");
    add("unknown record", StreamBytes{}.header().u8(0x2a), 17, "unknown record type 0x2a");
    add("remoting record", StreamBytes{}.header().u8(0x15), 17, "unknown record type 0x15");
    add("null at top level", StreamBytes{}.header().u8(10), 17, "record type 0x0a not allowed");
    add("no message end", StreamBytes{}.header().u8(6).i32(1).str("x"), 24,
        "unexpected end of input");
    // The length is compared with the bytes that are left before elements are read, so a few bytes
    // cannot ask for two billion integers.
    add("huge primitive array", StreamBytes{}.header().u8(15).i32(1).i32(0x7fffffff).u8(8).i32(0),
        22, "longer than the rest of the input");
    add("huge rank product",
        StreamBytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(0x10000).i32(0x10000).u8(2).u8(10), 27,
        "longer than the rest of the input");
    StreamBytes past64;  // 2^16 x 2^24 x 2^24 elements: 2^64, which wraps to 0 in 64 bits
    past64.header().u8(7).i32(1).u8(2).i32(3).i32(0x10000).i32(0x1000000).i32(0x1000000);
    add("rank product past 64 bits", past64.u8(2).u8(10), 27, "longer than the rest of the input");
    add("negative length", StreamBytes{}.header().u8(16).i32(1).i32(-1), 22,
        "negative array length");
    // The length bytes ff 7f mean 127 + 127 * 128 = 16383, while a single byte follows.
    add("string past end", StreamBytes{}.header().u8(6).i32(1).u8(0xff).u8(0x7f).u8('a'), 22,
        "runs past the end");
    // The run of 3 has a count that is valid in itself, but the array has only 2 slots to fill.
    add("null run too long", StreamBytes{}.header().u8(16).i32(1).i32(2).u8(13).u8(3).end(), 26,
        "null run of 3");
    add("unknown reference", StreamBytes{}.header().u8(16).i32(1).i32(1).u8(9).i32(7).end(), 26,
        "unknown object id 7");
    add("duplicate id", StreamBytes{}.header().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(),
        24, "duplicate object id 1");
    add("unknown metadata", StreamBytes{}.header().u8(1).i32(1).i32(4).end(), 22,
        "unknown metadata id 4");
    add("unknown library", StreamBytes{}.header().u8(5).i32(1).str("C").i32(0).i32(3).end(), 28,
        "unknown library id 3");
    add("bad binary type", StreamBytes{}.header().u8(4).i32(1).str("C").i32(1).str("m").u8(9), 30,
        "invalid binary type 9");
    add("bad primitive type",
        StreamBytes{}.header().u8(4).i32(1).str("C").i32(1).str("m").u8(0).u8(4), 31,
        "invalid primitive type 4");
    // A root id with no object is reported at the header field that names it, at offset 1,
    // although it can be known only after the records are read.
    add("missing root", StreamBytes{}.header(5).u8(6).i32(1).str("a").end(), 1, "root object id 5");
    add("impossible member count", StreamBytes{}.header().u8(2).i32(1).str("C").i32(1000), 24,
        "member count 1000");
    return cases;
}

TEST(Reader, ReportsTheFirstProblemWithItsOffset) {
    for (const auto& c : BadStreams()) {
        auto r = Read(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error.offset, c.offset) << c.name << ": " << r.error.ToString();
        EXPECT_NE(r.error.message.find(c.message), std::string::npos)
            << c.name << ": " << r.error.ToString();
    }
}

TEST(Reader, ErrorTextNamesTheOffset) {
    auto r = Read(StreamBytes{}.header().u8(0x2a).bytes);
    EXPECT_EQ(r.error.ToString(), "offset 17: unknown record type 0x2a");
}

TEST(Reader, DeepNestingStopsAtTheLimitWithoutRecursingFurther) {
    StreamBytes s;
    s.header();
    const int levels = 100000;
    // Each level takes 9 bytes: the record code, the id and the length. The root and 64 levels
    // below it are accepted, so the error is at the start of the next array, 17 + 65 * 9 = 602.
    for (int i = 0; i < levels; ++i)
        s.u8(16).i32(i + 1).i32(1);  // object[] holding the next
    auto r = Read(s.bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.message.find("nested deeper than 64"), std::string::npos);
    EXPECT_EQ(r.error.offset, 17u + 65u * 9u);
}

TEST(Reader, NullRunsCannotDescribeMoreSlotsThanTheInputCarries) {
    StreamBytes s;  // each 14-byte array claims 2^15 null slots
    s.header().u8(16).i32(1).i32(4096);
    for (int i = 0; i < 4096; ++i)
        s.u8(9).i32(i + 2);
    // Together the arrays claim 4096 * 32768 = 2^27 slots from a stream of under 80,000 bytes.
    // Each array is valid when taken alone, so the limit has to count across the whole input.
    for (int i = 0; i < 4096; ++i)
        s.u8(16).i32(i + 2).i32(32768).u8(14).i32(32768);
    s.end();
    auto r = Read(s.bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.message.find("more members and elements than its size allows"),
              std::string::npos)
        << r.error.ToString();
}

TEST(Reader, EveryTruncationOfASaveFailsAtOrBeforeItsEnd) {
    auto bytes = ReadFile("typical.bin");
    // This catches a missing or tiny file, which would otherwise leave the loop below with little
    // or nothing to check.
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_TRUE(Read(bytes));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        auto r = Read(std::span(bytes.data(), cut));
        ASSERT_FALSE(r) << "cut at " << cut;
        EXPECT_LE(r.error.offset, cut);
    }
}

TEST(Reader, BitFlipsOfASaveReadOrFailAndWhatReadsWritesBack) {
    auto bytes = ReadFile("typical.bin");
    int failures = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (std::uint8_t mask : {static_cast<std::uint8_t>(1 << (i % 8)), std::uint8_t{0xff}}) {
            auto flipped = bytes;
            flipped[i] ^= mask;
            auto r = Read(flipped);
            if (!r) {
                ++failures;
                EXPECT_LE(r.error.offset, flipped.size());
                continue;
            }
            // A flip may hit plain data and leave a valid stream. Its graph must then be writable
            // and readable again, but its bytes are not compared.
            auto again = Read(Write(*r.graph));
            ASSERT_TRUE(again) << "flip " << i << ":" << int(mask) << " " << again.error.ToString();
        }
    EXPECT_GT(failures, 0);
}

}  // namespace
