// The PMD and PSA readers against small files written here byte by byte: what they read back,
// and a clear error for every short, lying or out-of-range file.

#include "Pmd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the little-endian layout of the package's files.
struct ArtBytes {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    // The low byte goes first: 0x0102 is written as 02 01.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F(float f) {
        std::uint32_t bits;
        // Copying the bytes gives the float's bit pattern without reading it through a pointer of
        // another type, which would be undefined.
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Text(const std::string& s) {
        // Strings carry their length in front and have no terminator.
        U32(static_cast<std::uint32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    // Writes the characters without a length, as a magic needs.
    void Raw(const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }
    // Prefixes magic, version and the size of what follows.
    std::vector<std::uint8_t> File(const char* magic, std::uint32_t version) const {
        // The header takes 12 bytes: the magic at 0, the version at 4 and the size at 8. The size
        // counts only the body, not the header. The tests that damage a header rely on these
        // offsets.
        ArtBytes out;
        out.Raw(magic);
        out.U32(version);
        out.U32(static_cast<std::uint32_t>(b.size()));
        out.b.insert(out.b.end(), b.begin(), b.end());
        return out.b;
    }
};

// A mesh file that is valid as it stands, with fields a test can change to make it lie. The
// vertex, face and bone counts are written as given, but the data behind them stays at three
// vertices, one face and two bones. Only uvSets changes how much is written.
struct PmdFixture {
    std::uint32_t vertexCount = 3;
    std::uint32_t uvSets = 2;
    std::uint32_t faceCount = 1;
    std::uint16_t lastIndex = 2;
    std::uint32_t boneCount = 2;
    std::uint8_t vertexBone = 1;
    std::uint8_t propBone = 1;

    std::vector<std::uint8_t> Bytes() const {
        ArtBytes body;
        body.U32(vertexCount);
        body.U32(uvSets);
        for (std::uint32_t v = 0; v < 3; ++v) {
            // Position, then normal: vertex v stands at (v, 2, 3) and points up.
            for (float f : {1.0f * v, 2.0f, 3.0f, 0.0f, 1.0f, 0.0f})
                body.F(f);
            for (std::uint32_t s = 0; s < uvSets; ++s) {
                // Each vertex and set gets its own value, so mixing them up shows: vertex 2 has
                // 0.25 * 2 + 0 = 0.5 in set 0 and 1.5 in set 1.
                body.F(0.25f * v + s);
                body.F(0.5f);
            }
            for (std::uint8_t bone : {std::uint8_t(0), vertexBone, kNone, kNone})
                body.U8(bone);
            for (float w : {0.75f, 0.25f, 0.0f, 0.0f})
                body.F(w);
        }
        body.U32(faceCount);
        for (std::uint16_t i : {std::uint16_t(0), std::uint16_t(1), lastIndex})
            body.U16(i);
        body.U32(boneCount);
        for (std::uint32_t bone = 0; bone < 2; ++bone) {
            // Translation, then rotation with w last: bone 1 is moved by 1 along y, and neither
            // bone is rotated.
            for (float f : {0.0f, 1.0f * bone, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
                body.F(f);
        }
        // One prop point: its name, its translation and rotation, and the bone it hangs on.
        body.U32(1);
        body.Text("head");
        for (float f : {0.1f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f, 1.0f})
            body.F(f);
        body.U8(propBone);
        return body.File("PSMD", 4);
    }
    static constexpr std::uint8_t kNone = Art::kNoBone;
};

// The number of keys written is separate from bones * frames, so that a header can promise more
// than the file holds. Key k has x = k, which tells a test which key it was given.
std::vector<std::uint8_t> PsaBytes(std::uint32_t bones, std::uint32_t frames, float frameMs,
                                   std::uint32_t keysWritten) {
    ArtBytes body;
    body.Text("walk");
    body.F(frameMs);
    body.U32(bones);
    body.U32(frames);
    for (std::uint32_t k = 0; k < keysWritten; ++k) {
        for (float f : {1.0f * k, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            body.F(f);
    }
    return body.File("PSSA", 1);
}

// Returns the message of the FormatError, or an empty string if nothing was thrown, in which case
// the searches for a message fail. An exception of another type passes through and fails the test.
std::string ErrorOf(auto read) {
    try {
        read();
    } catch (const Art::FormatError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(PmdReader, ReadsEveryPartOfAMesh) {
    const Art::PmdMesh mesh = Art::ReadPmd(PmdFixture{}.Bytes());
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.uvSetCount, 2u);
    const Art::PmdVertex& v = mesh.vertices[2];
    EXPECT_FLOAT_EQ(v.position.x, 2.0f);
    EXPECT_FLOAT_EQ(v.position.z, 3.0f);
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f);
    ASSERT_EQ(v.uvs.size(), 2u);
    EXPECT_FLOAT_EQ(v.uvs[0][0], 0.5f);
    EXPECT_FLOAT_EQ(v.uvs[1][0], 1.5f);
    EXPECT_EQ(v.bones[1], 1);
    EXPECT_EQ(v.bones[2], Art::kNoBone);
    EXPECT_FLOAT_EQ(v.weights[0], 0.75f);
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0].indices[2], 2);
    ASSERT_EQ(mesh.restPoses.size(), 2u);
    EXPECT_FLOAT_EQ(mesh.restPoses[1].translation.y, 1.0f);
    EXPECT_FLOAT_EQ(mesh.restPoses[1].rotation.w, 1.0f);
    ASSERT_EQ(mesh.propPoints.size(), 1u);
    EXPECT_EQ(mesh.propPoints[0].name, "head");
    EXPECT_FLOAT_EQ(mesh.propPoints[0].translation.z, 0.3f);
    EXPECT_EQ(mesh.propPoints[0].bone, 1);
}

TEST(PmdReader, EveryShortFileIsAnError) {
    const std::vector<std::uint8_t> whole = PmdFixture{}.Bytes();
    // Cuts the file at every length from nothing to one byte short, so the end falls in the header
    // and in every field of the body.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        EXPECT_THROW(Art::ReadPmd(cut), Art::FormatError) << n << " bytes";
    }
}

TEST(PmdReader, LyingOrOutOfRangeFieldsAreNamed) {
    struct Case {
        const char* name;
        PmdFixture fixture;
        const char* message;
    };
    PmdFixture manyVertices, manyFaces, badIndex, badBone, badProp, manyBones;
    // The messages give these counts in decimal: 0x10000000 is 268435456 and 0x40000000 is
    // 1073741824.
    manyVertices.vertexCount = 0x10000000;
    manyFaces.faceCount = 0x40000000;
    // The first value out of range: three vertices allow 0 to 2. The vertex bone below is likewise
    // 2 where two bones allow 0 and 1.
    badIndex.lastIndex = 3;
    badBone.vertexBone = 2;
    badProp.propBone = 7;
    manyBones.boneCount = 1000;
    const Case cases[] = {
        {"vertex count", manyVertices, "268435456 vertices need"},
        {"face count", manyFaces, "1073741824 faces need"},
        {"face index", badIndex, "face 0 names vertex 3 of 3"},
        {"vertex bone", badBone, "vertex 0 names bone 2 of 2"},
        {"prop bone", badProp, "prop point \"head\" names bone 7 of 2"},
        {"bone count", manyBones, "1000 bones"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf([&] { Art::ReadPmd(c.fixture.Bytes()); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }

    std::vector<std::uint8_t> wrongMagic = PmdFixture{}.Bytes();
    wrongMagic[0] = 'X';
    EXPECT_NE(ErrorOf([&] { Art::ReadPmd(wrongMagic); }).find("not a PMD file"), std::string::npos);
    std::vector<std::uint8_t> wrongVersion = PmdFixture{}.Bytes();
    // The low byte of the version, which turns 4 into 3.
    wrongVersion[4] = 3;
    EXPECT_NE(ErrorOf([&] { Art::ReadPmd(wrongVersion); }).find("version 3"), std::string::npos);
    std::vector<std::uint8_t> longerSize = PmdFixture{}.Bytes();
    // The low byte of the size, so the header promises one byte more than follows.
    longerSize[8] += 1;
    EXPECT_NE(ErrorOf([&] { Art::ReadPmd(longerSize); }).find("header announces"),
              std::string::npos);
}

TEST(PsaReader, ReadsKeysFrameByFrame) {
    const Art::PsaAnimation anim = Art::ReadPsa(PsaBytes(2, 3, 40.0f, 6));
    EXPECT_EQ(anim.name, "walk");
    EXPECT_FLOAT_EQ(anim.frameLengthMs, 40.0f);
    EXPECT_EQ(anim.boneCount, 2u);
    EXPECT_EQ(anim.frameCount, 3u);
    // The keys of frame 2 are the fifth and sixth written.
    EXPECT_FLOAT_EQ(anim.Key(2, 0).translation.x, 4.0f);
    // Keys are stored frame by frame, so the index is frame * boneCount + bone, here 2 * 2 + 1 =
    // 5.
    EXPECT_FLOAT_EQ(anim.Key(2, 1).translation.x, 5.0f);
}

TEST(PsaReader, ShortLyingAndBrokenFilesAreErrors) {
    const std::vector<std::uint8_t> whole = PsaBytes(2, 3, 40.0f, 6);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        EXPECT_THROW(Art::ReadPsa(cut), Art::FormatError) << n << " bytes";
    }
    // Two bones in four frames need 8 keys, but only 6 are written.
    EXPECT_NE(ErrorOf([] { Art::ReadPsa(PsaBytes(2, 4, 40.0f, 6)); }).find("8 keys need"),
              std::string::npos);
    // Counts whose product overflows 32 bits still fail cleanly instead of wrapping.
    EXPECT_NE(ErrorOf([] {
                  // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits and look like a
                  // file that needs no keys.
                  Art::ReadPsa(PsaBytes(0x10000, 0x10000, 40.0f, 6));
              }).find("4294967296 keys need"),
              std::string::npos);
    EXPECT_NE(ErrorOf([] { Art::ReadPsa(PsaBytes(2, 3, 0.0f, 6)); }).find("frame length"),
              std::string::npos);
    // NaN gets its own check because every ordering comparison with it is false, so a test such as
    // "not above zero" written as <= 0 would let it through.
    EXPECT_NE(ErrorOf([] { Art::ReadPsa(PsaBytes(2, 3, NAN, 6)); }).find("not a finite"),
              std::string::npos);
}

TEST(ArtFiles, AMissingFileIsAnError) {
    // A file that cannot be opened raises the same exception type as a malformed one, so callers
    // can handle both in one place.
    EXPECT_THROW(Art::ReadFileBytes("/nonexistent/fox.pmd"), Art::FormatError);
}
