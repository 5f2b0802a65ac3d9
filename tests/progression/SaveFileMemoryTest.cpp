// What refusing a hostile save costs in memory, counted by replacing the global allocation
// functions of this test program: every block is counted while it lives.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "nrbf/Builder.h"
#include "nrbf/Nrbf.h"
#include "progression/SaveFile.h"

namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};
// Beyond this the allocation fails, so that a fault costs the test, not the machine.
std::atomic<std::size_t> gCap{SIZE_MAX};
std::atomic<bool> gCapHit{false};

void* Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const std::size_t live = gLive.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    if (live > gCap.load()) {
        gLive.fetch_sub(malloc_usable_size(p));
        std::free(p);
        gCapHit = true;
        throw std::bad_alloc();
    }
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    gLive.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kSize = Quillomb::Data::kMaxSaveFileBytes;

void Put32(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

Bytes Header() {
    Bytes b{0};
    Put32(b, 1);   // root id
    Put32(b, -1);  // header id
    Put32(b, 1);
    Put32(b, 0);
    return b;
}

// An object array of almost kSize elements, all null, described by one null run.
Bytes NullRun() {
    Bytes b = Header();
    const auto length = static_cast<std::int32_t>(kSize - 64);
    b.push_back(16);  // ArraySingleObject
    Put32(b, 1);
    Put32(b, length);
    b.push_back(14);  // ObjectNullMultiple
    Put32(b, length);
    b.push_back(11);  // MessageEnd
    b.resize(kSize, 0);
    return b;
}

// A Boolean array of almost kSize one-byte elements.
Bytes Booleans() {
    Bytes b = Header();
    b.push_back(15);  // ArraySinglePrimitive
    Put32(b, 1);
    Put32(b, static_cast<std::int32_t>(kSize - 32));
    b.push_back(1);  // Boolean
    b.resize(kSize - 1, 0);
    b.push_back(11);
    return b;
}

// A real save whose character list holds one character, with a name of most of kSize bytes,
// 200,000 times over: every entry refers to the same stored object.
Bytes SharedCharacter() {
    std::ifstream in(std::string(PROGRESSION_TEST_DATA) + "/typical.bin", std::ios::binary);
    const Bytes typical{std::istreambuf_iterator<char>(in), {}};
    Nrbf::ReadResult read = Nrbf::Read(typical);
    EXPECT_TRUE(read) << read.error.ToString();
    Nrbf::Graph& graph = *read.graph;
    Nrbf::ClassNode* character = nullptr;
    Nrbf::ClassNode* list = nullptr;
    for (const auto& node : graph.Nodes()) {
        if (node->Kind() != Nrbf::NodeKind::Class) continue;
        auto* c = static_cast<Nrbf::ClassNode*>(node.get());
        if (!character && c->ClassName() == "Quillomb.Skills.SkillData+CharacterSkills")
            character = c;
        if (c->ClassName().find("List`1[[Quillomb.Skills.SkillData+CharacterSkills") !=
            std::string::npos)
            list = c;
    }
    EXPECT_TRUE(character && list);
    if (!character || !list) return {};
    constexpr std::size_t kCopies = 200000;
    *character->Get("name") =
        static_cast<Nrbf::Node*>(graph.NewString(std::string(kSize - 3 * kMB / 2, 'n')));
    std::vector<Nrbf::Value> items(kCopies, static_cast<Nrbf::Node*>(character));
    *list->Get("_items") = static_cast<Nrbf::Node*>(
        Nrbf::NewArray(graph,
                       Nrbf::TypeInfo::Class("Quillomb.Skills.SkillData+CharacterSkills",
                                             character->layout->library),
                       std::move(items)));
    *list->Get("_size") = static_cast<std::int32_t>(kCopies);
    Bytes out = Nrbf::Write(graph);
    EXPECT_LE(out.size(), kSize);
    return out;
}

TEST(SaveFileMemory, CraftedFilesOfTheLargestSizeAreRefusedUsingUnder200MB) {
    struct Case {
        const char* what;
        Bytes (*make)();
    } cases[] = {
        {"a null run", NullRun},
        {"one-byte values", Booleans},
        {"one character referenced many times", SharedCharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.make();
        ASSERT_GT(bytes.size(), kSize - kMB);
        ASSERT_LE(bytes.size(), kSize);
        gCapHit = false;
        gCap = gLive.load() + 1000 * kMB;
        gPeak = gLive.load();
        const std::size_t before = gLive.load();
        Quillomb::Data::SavableList out;
        std::string error;
        const bool decoded = Quillomb::Data::DecodeSaveFile(bytes, out, error);
        const std::size_t peak = gPeak.load();
        gCap = SIZE_MAX;
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(gCapHit.load()) << "refused only because memory ran out";
        EXPECT_NE(error.find("than its size allows"), std::string::npos) << error;
        // The input itself counts as well.
        EXPECT_LT(peak - before + bytes.size(), 200 * kMB) << (peak - before) / kMB << " MB";
    }
}

}  // namespace
