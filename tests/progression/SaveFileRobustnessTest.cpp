// DecodeSaveFile on damaged input that still reaches its record checks: streams that the Nrbf
// reader accepts but that are no save. Random bytes mostly stop in the reader; these inputs
// are the reader's fuzz corpus (valid graphs of every shape) and byte mutations of a save Mono
// wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "nrbf/Reader.h"
#include "progression/SaveFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using TestSupport::ReadBytes;

struct Tally {
    int decoded = 0;
    int rejectedByRecords = 0;  // read as a stream, refused as a save
};

// Decodes or fails with one line and nothing decoded; never anything else.
void Check(const Bytes& bytes, Tally& tally, const std::string& what) {
    Quillomb::Data::SavableList out;
    std::string error;
    if (Quillomb::Data::DecodeSaveFile(bytes, out, error)) {
        ++tally.decoded;
        for (const auto& record : out)
            ASSERT_TRUE(record) << what;
        return;
    }
    ASSERT_FALSE(error.empty()) << what;
    ASSERT_EQ(error.find('\n'), std::string::npos) << what;
    ASSERT_TRUE(out.empty()) << what;
    if (Nrbf::Read(bytes)) ++tally.rejectedByRecords;
}

TEST(SaveFileRobustness, ReaderFuzzCorpusGivesRecordsOrOneLineErrors) {
    const fs::path corpus = fs::path(QUILLOMB_SOURCE_DIR) / "fuzz" / "corpus" / "nrbf";
    ASSERT_TRUE(fs::is_directory(corpus));
    Tally tally;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        Check(ReadBytes(entry.path()), tally, entry.path().filename().string());
        if (testing::Test::HasFatalFailure()) return;
    }
    // The corpus holds streams of other shapes: the record checks, not the reader, refuse them.
    EXPECT_GT(tally.rejectedByRecords, 10);
}

TEST(SaveFileRobustness, EveryByteOfATypicalSaveMutated) {
    const Bytes good = ReadBytes(fs::path(PROGRESSION_TEST_DATA) / "typical.bin");
    ASSERT_FALSE(good.empty());
    Tally tally;
    for (std::size_t i = 0; i < good.size(); ++i)
        for (std::uint8_t value : {std::uint8_t(good[i] ^ 0x01), std::uint8_t{0xFF}}) {
            if (value == good[i]) continue;
            Bytes mutated = good;
            mutated[i] = value;
            Check(mutated, tally, "byte " + std::to_string(i));
            if (testing::Test::HasFatalFailure()) return;
        }
    // Mutations in names and values decode or fail in the record checks, not only in the reader.
    EXPECT_GT(tally.decoded, 500);
    EXPECT_GT(tally.rejectedByRecords, 500);
}

}  // namespace
