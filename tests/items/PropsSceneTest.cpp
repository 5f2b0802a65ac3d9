// The props as the game scene builds them, met by the player's animal as the game builds it.

#include <gtest/gtest.h>

#include "content/ContentError.h"
#include "content/Props.h"
#include "content/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "items/Destructible.h"
#include "player/Fixture.h"

namespace PlayerTests {
namespace {

// Reads a small layout of crates and a barrel from JSON text, places the player's animal among the
// built props and drives it with simulated keys to see where props stand, how they block and what
// a strike does. Each scene test makes a PropsScene of its own, so no knock or score carries over
// to the next. Time moves only through the frames and seconds a test asks for, so each result is
// read after enough of them. The last test skips the world and feeds the parser the same text with
// one fragment made wrong.
constexpr int kItems = 11;

// An "at" pair is x and z on the ground: [0, 3] becomes (0, 0, 3). Built props are numbered within
// their kind, so the two crates are Crate1 and Crate2 and the barrel is Barrel1. The content test
// searches for exact fragments of this text, spacing included, so a change here may need one
// there.
constexpr const char* kProps = R"({
  "layer": "items", "tag": "Destructible",
  "effect": { "name": "PropBreak", "prepared": 1, "seconds": 1.5 },
  "kinds": [
    { "name": "crate", "shape": "box", "size": [0.9, 0.9, 0.9], "color": [0.6, 0.4, 0.2, 1] },
    { "name": "barrel", "shape": "capsule", "size": [0.8, 1.1, 0.8], "color": [0.5, 0.3, 0.2, 1] }
  ],
  "props": [
    { "kind": "crate", "at": [0, 3], "turn": 0 },
    { "kind": "barrel", "at": [-6, 0], "turn": 0 },
    { "kind": "crate", "at": [6, 0], "turn": 45 }
  ]
})";

struct PropsScene : PlayerScene {
    // One entry per score event, so comparing with {5} checks the points and that they came once.
    std::vector<int> scores;
    Engine::Ref<Engine::GameObject> root;

    // The layer gets its name before the layout that refers to "items" is turned into content, and
    // the score listener is in place before anything can be struck.
    PropsScene() {
        world.Service<Engine::Layers>().SetLayerName(kItems, "items");
        game->ScoresChanged.Add([this](int s) { scores.push_back(s); });
        Quillomb::Content::WorldInfo info;
        auto content =
            Quillomb::Content::MakePropsContent(world, Quillomb::Content::ParsePropsConfig(kProps));
        root = &Quillomb::Content::BuildProps(world, *content, info);
        Build();  // the player after the props, as the game scene builds them
        Frames(4);
    }
    // Looks at the direct children of the root only. An unknown name records a failure and returns
    // the root, so the reference stays valid but the test goes on with the wrong object.
    Engine::GameObject& Prop(const char* name) {
        Engine::Transform& props = root->transform();
        for (int i = 0; i < props.childCount(); ++i)
            if (props.GetChild(i)->gameObject().name == name)
                return props.GetChild(i)->gameObject();
        ADD_FAILURE() << "no prop " << name;
        return *root;
    }
};

TEST(PropsInTheWorld, StandWhereTheContentPutsThemWithTheirShapes) {
    PropsScene scene;
    auto& crate = scene.Prop("Crate1");
    EXPECT_EQ(crate.tag, "Destructible");
    EXPECT_EQ(crate.layer, kItems);
    EXPECT_EQ(crate.transform().position(), (Engine::Vector3{0, 0, 3}));
    EXPECT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);  // no body until knocked
    auto* box = crate.GetComponent<Engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    // Half the crate's height of 0.9, so the box rests on the ground while the object's origin is
    // at its base.
    EXPECT_EQ(box->center(), (Engine::Vector3{0, 0.45f, 0}));
    EXPECT_EQ(crate.GetComponent<Quillomb::Game::Destructible>()->fxName, "PropBreak");
    auto& barrel = scene.Prop("Barrel1");
    auto* capsule = barrel.GetComponent<Engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // The radius is half the width, 0.8 / 2; the height is the middle number of the size.
    EXPECT_FLOAT_EQ(capsule->radius(), 0.4f);
    EXPECT_FLOAT_EQ(capsule->height(), 1.1f);
    auto& turned = scene.Prop("Crate2");
    EXPECT_NEAR(turned.transform().eulerAngles().y, 45, 1e-3f);
    EXPECT_EQ(turned.GetComponent<Quillomb::Content::PropSpot>()->start,
              (Engine::Vector3{6, 0, 3 - 3}));
    EXPECT_TRUE(scene.world.Service<Engine::ObjectPool>().Has("PropBreak"));
}

TEST(PropsInTheWorld, TheAnimalStopsAtACrateAndItsAttackKnocksItAwayScoringOnce) {
    PropsScene scene;
    auto& crate = scene.Prop("Crate1");
    // Walking north into the crate: the animal stops in front of it.
    scene.keys().SetAxis("Vertical", 1);
    scene.Seconds(3);
    scene.keys().SetAxis("Vertical", 0);
    scene.Frames(8);
    const float z = scene.animal().transform().position().z;
    EXPECT_GT(z, 1.0f);
    // The crate's near face is at 3 - 0.45 = 2.55, and the animal's origin must stay a further 0.3
    // short of it, below 2.25. The lower bound of 1 shows that it did walk.
    EXPECT_LT(z, 3 - 0.45f - 0.3f);
    // Compared exactly: leaning on a crate that has not been knocked must not shift it at all.
    EXPECT_EQ(crate.transform().position(), (Engine::Vector3{0, 0, 3}));

    // The strike knocks it north and up, 300 N s away from the animal, for 5 points.
    scene.keys().TapButton("Attack1");
    scene.Seconds(0.25);
    auto* prop = crate.GetComponent<Quillomb::Game::Destructible>();
    EXPECT_TRUE(prop->destroyed);
    EXPECT_EQ(scene.scores, std::vector<int>{5});
    ASSERT_NE(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    scene.Seconds(2);
    EXPECT_GT(crate.transform().position().z, 4);

    // Struck again and again wherever it lies: it flies on, the score does not rise.
    for (int i = 0; i < 3; ++i) {
        const Engine::Vector3 at = crate.transform().position();
        // Puts the animal on the ground 1.2 south of the crate; the identity rotation then turns
        // it north, towards the crate.
        scene.animal().transform().SetPosition({at.x, 0, at.z - 1.2f});
        scene.animal().transform().SetRotation(Engine::Quaternion::identity());
        scene.Frames(2);
        scene.keys().TapButton("Attack1");
        scene.Seconds(1);
    }
    EXPECT_EQ(scene.scores, std::vector<int>{5});
    EXPECT_GT(crate.transform().position().z, 6);
}

TEST(PropsInTheWorld, AKnockedCrateIsStruckWhereItLiesOnceItsFlightIsOver) {
    PropsScene scene;
    auto& crate = scene.Prop("Crate1");
    auto& physics = scene.world.Service<Engine::Physics>();
    // Physics queries take a bit mask, not a layer number: layer 11 is bit 11, or 2048.
    const int items = 1 << kItems;
    const Engine::Vector3 stood = crate.transform().position();
    scene.animal().transform().SetPosition({stood.x, 0, stood.z - 1.2f});
    scene.Frames(2);
    scene.keys().TapButton("Attack1");
    scene.Seconds(6);  // the flight, and the body's removal 5 s after the knock
    ASSERT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    const Engine::Vector3 lies = crate.transform().position();
    // The crate must have travelled far enough for the check of its old place not to meet the
    // crate itself.
    ASSERT_GT((lies - stood).magnitude(), 1.5f);

    // No invisible box is left where the crate stood: the animal walks through the spot.
    EXPECT_FALSE(physics.CheckSphere(stood + Engine::Vector3{0, 0.45f, 0}, 0.3f, items));
    // The ray starts 5 above the crate's origin and runs 10 down, so it finds the crate only if
    // its collider came along with the flight.
    const auto hit = physics.Raycast(lies + Engine::Vector3{0, 5, 0}, {0, -1, 0}, 10, items);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), &crate);

    // Struck where it lies, it flies again.
    scene.animal().transform().SetPosition({lies.x, 0, lies.z - 1.2f});
    scene.animal().transform().SetRotation(Engine::Quaternion::identity());
    scene.Frames(2);
    scene.keys().TapButton("Attack1");
    scene.Seconds(1);
    EXPECT_GT((crate.transform().position() - lies).magnitude(), 1);
    EXPECT_EQ(scene.scores, std::vector<int>{5});
}

}  // namespace
}  // namespace PlayerTests

namespace PlayerTests {
namespace {

TEST(PropsContent, AFaultNamesTheFileAndTheField) {
    struct Case {
        const char* from;
        const char* to;
        const char* field;
    };
    // One fault each: an unknown kind, an unknown shape, a zero duration, an unknown key and a
    // repeated name. The indices in the expected paths count from zero, so the barrel, second in
    // "props", is props[1].
    const Case cases[] = {
        {R"("kind": "barrel")", R"("kind": "chest")", "props[1].kind"},
        {R"("shape": "box")", R"("shape": "cone")", "kinds[0].shape"},
        {R"("seconds": 1.5)", R"("seconds": 0)", "effect.seconds"},
        {R"("turn": 45)", R"("turn": 45, "spin": 1)", "props[2].spin"},
        {R"("name": "barrel")", R"("name": "crate")", "kinds[1].name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string text = kProps;
        const auto at = text.find(c.from);
        // Stops the test if the fragment is no longer in the layout; otherwise the replacement
        // would have no valid position to work at.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        try {
            Quillomb::Content::ParsePropsConfig(text, "props.json");
            // Reached only when the parser throws nothing, so a fault that passes unnoticed fails
            // the test.
            ADD_FAILURE() << "accepted";
        } catch (const Quillomb::Content::ContentError& e) {
            EXPECT_EQ(e.file(), "props.json");
            EXPECT_EQ(e.field(), c.field);
        }
    }
    // The shipped file reads.
    const auto shipped = Quillomb::Content::LoadPropsConfig(QUILLOMB_SOURCE_DIR "/content");
    EXPECT_FALSE(shipped.props.empty());
}

}  // namespace
}  // namespace PlayerTests
