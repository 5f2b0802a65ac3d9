// The animal art tool: the shipped bundle is what the committed sources give, it holds every
// animal the game draws with the clips the game plays, and the conversion turns, weighs and
// cuts as it says.

#include "AnimalArt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "ContentDir.h"
#include "TestFiles.h"
#include "engine/assets/BundleFormat.h"

namespace {

const std::filesystem::path kSources =
    std::filesystem::path(QUILLOMB_SOURCE_DIR) / "tools/art/sources/animals";

std::filesystem::path ShippedBundle() {
    return std::filesystem::path(TestSupport::ContentDir()) / "StreamingAssets/animals";
}

// A four-vertex body facing -z (its tall head end at z = -1) on three bones named as a package
// skeleton would name them.
Art::PmdMesh BackwardMesh() {
    Art::PmdMesh m;
    m.uvSetCount = 1;
    // The weight not given to `bone` goes to bone 0, so the weights add up to 1; the last two
    // slots are unused and weigh nothing.
    auto vertex = [](float y, float z, std::uint8_t bone, float weight) {
        Art::PmdVertex v;
        v.position = {0, y, z};
        v.normal = {0, 0, -1};
        v.uvs = {{0.5f, 0.5f}};
        v.bones = {bone, 0, Art::kNoBone, Art::kNoBone};
        v.weights = {weight, 1 - weight, 0, 0};
        return v;
    };
    // The first vertex is the highest, at the front and wholly on bone 1; the third is the lowest,
    // at the other end and mostly on bone 2. The part guesses checked below rest on these
    // positions.
    m.vertices = {vertex(2, -1, 1, 1), vertex(1, 0, 0, 0.5f), vertex(0.1f, 1, 2, 0.7f),
                  vertex(1, 1, 0, 1)};
    m.faces = {{{0, 1, 2}}, {{1, 2, 3}}};
    m.restPoses.resize(3);
    // Only bone 1 is moved from its default rest pose, so that the test can see the rest poses
    // turn along with the vertices.
    m.restPoses[1].translation = {0, 1.8f, -0.9f};
    return m;
}

}  // namespace

TEST(AnimalBundle, ShippedBundleIsWhatTheSourcesGive) {
    const std::vector<std::uint8_t> built = Art::BuildAnimalBundle(kSources);
    const std::vector<std::uint8_t> shipped = TestSupport::ReadBytes(ShippedBundle());
    ASSERT_FALSE(shipped.empty()) << ShippedBundle();
    // The whole bundle is compared byte by byte, so building must give the same bytes each time.
    // Comparing inside EXPECT_TRUE keeps the bytes themselves out of the failure message.
    EXPECT_TRUE(built == shipped)
        << "content/StreamingAssets/animals is stale: run tools/art/make_animals.sh";
}

TEST(AnimalBundle, EverySpeciesHasItsModelCoatAndClips) {
    const std::vector<std::uint8_t> bytes = TestSupport::ReadBytes(ShippedBundle());
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    ASSERT_TRUE(Engine::ParseBundle(bytes, entries, error)) << error;
    // Matches on name and kind together. The result is a view into `bytes`, not a copy, so `bytes`
    // must stay alive and unchanged; an absent entry gives an empty span.
    auto find = [&](const std::string& name, Engine::BundleEntryKind kind) {
        for (const auto& e : entries)
            if (e.name == name && e.kind == kind)
                return std::span<const std::uint8_t>(bytes.data() + e.offset, e.size);
        return std::span<const std::uint8_t>();
    };
    std::ifstream speciesFile(std::filesystem::path(TestSupport::ContentDir()) / "species.json");
    const nlohmann::json species = nlohmann::json::parse(speciesFile);
    // Being a set, this counts the wolf once even if species.json lists it too.
    std::set<std::string> animals{"wolf"};  // the player's kind
    for (const auto& s : species.at("species"))
        animals.insert(s.at("name").get<std::string>());
    EXPECT_EQ(animals.size(), 6u);
    for (const std::string& name : animals) {
        Engine::SkinnedModel model;
        ASSERT_TRUE(Engine::ReadSkinnedModel(find(name, Engine::BundleEntryKind::SkinnedModel),
                                             model, error))
            << name << ": " << error;
        EXPECT_GE(model.headBone, 0) << name;
        for (const char* kind : {"idle", "walk", "run", "attack", "hit", "death", "eat"}) {
            Engine::AnimationClip clip;
            ASSERT_TRUE(Engine::ReadAnimationClip(
                find(name + "." + kind, Engine::BundleEntryKind::AnimationClip), clip, error))
                << name << "." << kind << ": " << error;
            // A clip is played on the model's skeleton, so it must have keys for exactly the
            // model's bones.
            EXPECT_EQ(static_cast<std::size_t>(clip.boneCount), model.bones.size()) << name;
            // A single frame would be a still pose; movement needs at least two.
            EXPECT_GE(clip.frameCount, 2) << name << "." << kind;
        }
    }
    EXPECT_FALSE(find("animal_wolf_grey", Engine::BundleEntryKind::Texture).empty());
}

TEST(AnimalBundle, ConvertedMeshFacesForwardWithBytesOfWeightAndNamedParts) {
    bool turned = false;
    // The names run parallel to the bones: the second belongs to bone 1 and the third to bone 2.
    // `turned` is set by the call and reports whether the mesh had to be turned.
    const Engine::SkinnedModel m =
        Art::ConvertMesh(BackwardMesh(), "test", turned, {"Fox_root", "Fox_head", "Fox_Tail1"});
    EXPECT_TRUE(turned);
    EXPECT_FLOAT_EQ(m.vertices[0].position.z, 1);  // the head end now at +z
    EXPECT_FLOAT_EQ(m.vertices[0].normal.z, 1);
    EXPECT_FLOAT_EQ(m.bones[1].rest.translation.z, 0.9f);
    // The byte weights must add up to exactly 255. Rounding each one alone would not do: two
    // halves are 127.5 each, which gives 256 when both go up and 254 when both go down.
    for (const Engine::SkinnedVertex& v : m.vertices)
        EXPECT_EQ(v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3], 255);
    EXPECT_EQ(m.bones[1].role, Engine::BoneRole::Head);
    EXPECT_EQ(m.bones[2].role, Engine::BoneRole::Tail);
    EXPECT_EQ(m.headBone, 1);
    EXPECT_FLOAT_EQ(m.hatAnchor.y, 2);  // the crown: the head's highest vertex

    // Without names the parts come from where the bones' vertices lie: the head is the front.
    const Engine::SkinnedModel unnamed = Art::ConvertMesh(BackwardMesh(), "test", turned);
    EXPECT_EQ(unnamed.bones[1].role, Engine::BoneRole::Ear);  // the topmost front point
    // Bone 2's main vertex is at height 0.1 and, once turned, at z = -1: low and at the back.
    EXPECT_EQ(unnamed.bones[2].role, Engine::BoneRole::LegBack);

    Art::PmdMesh tooMany = BackwardMesh();
    // The vertices still name only the first three bones, so it is the number of bones itself that
    // is refused.
    tooMany.restPoses.resize(65);
    EXPECT_THROW(Art::ConvertMesh(tooMany, "test", turned), Art::FormatError);
    // One name for three bones: a list of names must fit the skeleton.
    EXPECT_THROW(Art::ConvertMesh(BackwardMesh(), "test", turned, {"one"}), Art::FormatError);
}

TEST(AnimalBundle, ClipsAreCutSpedAndPlayedBack) {
    Art::PsaAnimation source;
    source.name = "walk";
    // Eleven frames have ten steps between them, so 10 * 100 ms makes the 1 s.
    source.frameLengthMs = 100;
    source.boneCount = 1;
    source.frameCount = 11;  // 1 s: the bone moves from z = 0 to z = -10 (backward)
    for (std::uint32_t f = 0; f < 11; ++f) {
        Art::BonePose key;
        key.translation = {0, 0, -static_cast<float>(f)};
        source.keys.push_back(key);
    }
    struct Case {
        const char* what;
        Art::ClipRecipe recipe;
        float length, lastZ;
    };
    // `half` stops at 0.5 s, where the source stands at z = -5. `fast` covers all of it in 1 / 2 =
    // 0.5 s. `back` plays the first half and then returns, so it lasts 0.5 + 0.5 = 1 s and ends at
    // 0.
    Art::ClipRecipe half, fast, back;
    half.to = 0.5f;
    fast.speed = 2;
    back.to = 0.5f;
    back.back = true;
    const Case cases[] = {{"whole", {}, 1, 10},
                          {"first half", half, 0.5f, 5},
                          {"twice as fast", fast, 0.5f, 10},
                          {"there and back", back, 1, 0}};
    for (const Case& c : cases) {
        // The fourth argument is the longest length allowed; 6 is above every case here. The z
        // values come out with their sign flipped, as the mesh's do when it is turned, so the
        // source's -10 is expected as 10.
        const Engine::AnimationClip clip = Art::ConvertClip(source, c.recipe, 20, 6, true, 1);
        EXPECT_NEAR(clip.length(), c.length, 1e-4) << c.what;
        EXPECT_NEAR(clip.Key(clip.frameCount - 1, 0).translation.z, c.lastZ, 1e-4) << c.what;
    }
    Art::ClipRecipe capped;
    // The source lasts 1 s, so here the limit of 0.25 s decides the length.
    EXPECT_NEAR(Art::ConvertClip(source, capped, 20, 0.25f, true, 1).length(), 0.25f, 1e-4);
    // The source has keys for one bone, so asking for two is an error.
    EXPECT_THROW(Art::ConvertClip(source, {}, 20, 6, true, 2), Art::FormatError);
}

TEST(AnimalBundle, ManifestNamesOnlyFilesOfItsFolder) {
    const std::filesystem::path dir = TestSupport::FreshFolder("animal_manifest");
    // One name climbs out of the folder, one is absolute and one starts with a dot. Joining a
    // folder with an absolute path drops the folder, so checking the joined path alone would not
    // keep the second one inside.
    for (const char* name : {"../fox.pmd", "/etc/passwd", ".hidden"}) {
        // The stream is a temporary that closes at the end of this statement, so the manifest is
        // fully written before it is read. Each pass replaces the one before.
        std::ofstream(dir / "animals.json")
            << R"({"animals": [{"name": "fox", "mesh": ")" << name << R"("}]})";
        // A plain try block is used rather than EXPECT_THROW because the message matters too: a
        // file that merely could not be opened must not pass for a refused name.
        try {
            Art::BuildAnimalBundle(dir);
            ADD_FAILURE() << name << " was read";
        } catch (const Art::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a file of the folder"), std::string::npos)
                << e.what();
        }
    }
}
