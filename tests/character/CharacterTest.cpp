/*
 * Drives a robot character through a stepped world and checks its steering, jumping, weapon,
 * health and the handing over of its controls. RobotScene adds layer names, a sound table and the
 * robot to the player's scene, and Config() supplies the numbers the expectations are worked out
 * from. A test sets a request such as SetJump or SetAttack, steps frames so that the robot acts on
 * it, then reads flags, animator parameters, sounds played and health. Dummy is a target that logs
 * what the weapon does to it. The HUD and camera exist just for the tests in which the player
 * takes control.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/CharacterDamager.h"
#include "character/CharacterStats.h"
#include "character/ChracterAnimator.h"
#include "content/AltCharacter.h"
#include "content/ContentError.h"
#include "content/RobotControl.h"
#include "content/World.h"
#include "engine/anim/Animator.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "player/Fixture.h"
#include "player/PlayerInput.h"

namespace PlayerTests {
namespace {

using Quillomb::Game::Character;
using State = Quillomb::Game::ChracterAnimator::State;

// Layer slots that RobotScene names "items" and "props", the names Config() lists among the
// robot's ground layers.
constexpr int kItems = 11, kProps = 12;

// Something the robot's weapon can hit; dead after `lives` hits.
struct Dummy : Engine::Component, Quillomb::Game::IDamagable {
    // Tests write this directly: 1 makes the next hit fatal, 0 makes the dummy dead without a hit
    // being logged.
    int lives = 100;
    // Runs parallel to damages: entry i of both belongs to the same hit. The times are game time
    // in seconds.
    std::vector<double> hitTimes;
    std::vector<float> damages;
    // One life goes per hit whatever the damage, so a test chooses the fatal hit by setting lives
    // and not by adding up damage.
    void GetHit(IDamagable*, float damage) override {
        hitTimes.push_back(world().time().time());
        damages.push_back(damage);
        --lives;
    }
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return lives <= 0; }
};

// The expectations in the tests follow from these values: damage 10 times the multiplier 1.5 gives
// the 15 a dummy logs, speed 2 gives 4 m in two seconds at full steering, and a controlRange of 3
// takes in an animal placed 2.5 m away. Changing one here means reworking the tests that count on
// it.
Quillomb::Content::AltCharacterConfig Config() {
    Quillomb::Content::AltCharacterConfig c;
    c.name = "Robot";
    c.at = {0, 10};
    c.turn = 0;
    c.layer = "animals";
    c.groundLayers = {"ground", "items", "props"};
    c.weaponLayer = "triggers";
    c.mass = 80;
    c.bodyRadius = 0.4f;
    c.bodyHeight = 1.8f;
    c.weaponRadius = 0.6f;
    // RobotScene::InFront() repeats this offset. The two have to change together, or the dummies
    // are no longer placed at the middle of the weapon's volume.
    c.weaponOffset = {0, 0.9f, 1.0f};
    c.weaponMultiplierDamage = 1.5f;
    c.health = 100;
    c.maxHealth = 100;
    c.speed = 2;
    c.damage = 10;
    c.jumpForce = 480;
    c.controlRange = 3;
    return c;
}

struct RobotScene : PlayerScene {
    Engine::Ref<Character> robot;
    Engine::Ref<Engine::ThirdPersonCamera> camera;
    Engine::Ref<Engine::GameObject> hud;

    // The steps are ordered: layers are named and sounds registered before the robot is built,
    // since its config refers to layers by name. Without withHud the camera and hud refs stay
    // empty, so a test that reads scene.camera has to pass true.
    explicit RobotScene(bool withHud = false) : PlayerScene(false, true) {
        auto& layers = world.Service<Engine::Layers>();
        layers.SetLayerName(kItems, "items");
        layers.SetLayerName(kProps, "props");
        Quillomb::Sound::SoundController::SoundDictionary table;
        // Tests count get_hit, jump and robotAttack by these names through Played(), so the
        // spelling here and there must agree.
        for (const char* n : {"forestAmbient2LQ", "get_hit", "jump", "robotAttack"})
            table.emplace(n, Clip(n));
        Quillomb::Sound::SoundController::Instance()->InitializeSoundDictionary(std::move(table));
        Quillomb::Content::AltCharacterSceneRefs refs;
        refs.player = &player();
        if (withHud) {
            Engine::GameObject& canvas = world.CreateObject("HUD");
            canvas.AddComponent<Engine::RectTransform>();
            hud = &canvas;
            refs.hud = &canvas.transform();
            Engine::GameObject& cam = world.CreateObject("Camera");
            camera = &cam.AddComponent<Engine::ThirdPersonCamera>();
            camera->target = &player().transform();
            refs.camera = camera.get();
        }
        Quillomb::Content::WorldInfo info;
        robot = Quillomb::Content::BuildAltCharacter(world, Config(), info, refs);
        Seconds(1);  // settles on the ground
    }
    Character& R() { return *robot; }
    Engine::Animator& Anim() { return *robot->gameObject().GetComponent<Engine::Animator>(); }
    // Degrees that may wrap at the full circle, so a difference of two readings has to be brought
    // back to -180..180 before it is compared.
    float Yaw() { return R().transform().eulerAngles().y; }
    // The weapon learns of a new dummy when frames are stepped, not when it is created; callers
    // run two frames before they count on it being listed.
    Dummy& DummyAt(Engine::Vector3 at) {
        Engine::GameObject& go = world.CreateObject("Dummy");
        go.layer = kAnimals;
        go.transform().SetPosition(at);
        go.AddComponent<Engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
        return go.AddComponent<Dummy>();
    }
    // The spot in the middle of the weapon's volume.
    Engine::Vector3 InFront() { return R().transform().TransformPoint({0, 0.9f, 1.0f}); }
};

TEST(AlternateCharacter, StandsOnTheGroundAndSteersAlongItsFacing) {
    struct Case {
        float vertical, horizontal;
        float turnPerSecond;  // degrees
        bool moves;
    };
    // Turning at 0.3 gives 27 degrees in the second, a rate of 90 per unit of horizontal, while
    // 0.24 gives none: the threshold lies between the two. The last case stands still although its
    // vertical is larger than that of the first two; its two inputs add up to zero.
    const Case cases[] = {
        {0.1f, 0.3f, 27, true},  // slowly forward while turning
        {0.1f, 0.24f, 0, true},  // below the turning threshold
        {-1, 0, 0, true},        // backward along its facing
        {0.15f, -0.15f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + " " + std::to_string(c.horizontal));
        // A new scene for each case, so that position, yaw and steering from the one before cannot
        // leak into it.
        RobotScene scene;
        ASSERT_TRUE(scene.R().grounded);
        const Engine::Vector3 from = scene.R().transform().position();
        const float yaw = scene.Yaw();
        scene.R().SetVertical(c.vertical);
        scene.R().SetHorizontal(c.horizontal);
        scene.Seconds(1);
        float turned = scene.Yaw() - yaw;
        // Undoes the wrap of the yaw. Starting at 0 and ending a hair to the left reads as 359.9;
        // less 360 that is -0.1, within the half degree allowed.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        EXPECT_NEAR(turned, c.turnPerSecond, 0.5f);
        // Height is left out of the distance, so settling on the ground does not count as moving.
        const Engine::Vector3 d = scene.R().transform().position() - from;
        const float moved = std::sqrt(d.x * d.x + d.z * d.z);
        if (c.moves) {
            // Speed 2 x vertical, less what the ground's friction takes within each frame.
            EXPECT_NEAR(moved, 2 * std::abs(c.vertical), 0.07f);
            // The robot starts with yaw 0, facing +z, so the sign of z tells forward from
            // backward. The 27 degrees of the turning case are too few to change that sign.
            EXPECT_EQ(d.z > 0, c.vertical > 0);
            EXPECT_FLOAT_EQ(scene.Anim().GetFloat("Speed"), c.vertical);
            EXPECT_FLOAT_EQ(scene.Anim().GetFloat("Turn"), c.horizontal);
            EXPECT_TRUE(scene.Anim().GetBool("Running"));
        } else {
            EXPECT_LT(moved, 0.01f);
            EXPECT_FALSE(scene.Anim().GetBool("Running"));
            EXPECT_FLOAT_EQ(scene.Anim().GetFloat("Speed"), 0);
        }
        EXPECT_FALSE(scene.Anim().GetBool("Jumping"));
    }
}

// A request made in the air must be kept, not dropped: the Attack flag stays set until the robot
// serves it, and the loop watches for the frame in which it clears.
TEST(AlternateCharacter, AnAttackAskedForInTheAirIsServedOnTheFirstFrameOnTheGround) {
    RobotScene scene;
    const float y0 = scene.R().transform().position().y;
    scene.R().SetJump(true);
    // One frame is enough to consume the jump request, start the jump and play its sound.
    scene.Frames(1);
    EXPECT_FALSE(scene.R().Jump());
    EXPECT_TRUE(scene.R().justJumped);
    EXPECT_TRUE(scene.Anim().GetBool("Jumping"));
    EXPECT_EQ(scene.Played("jump"), 1);
    // Gives the body time to leave the ground, so that the attack below is truly asked for in the
    // air.
    scene.Frames(6);
    ASSERT_FALSE(scene.R().grounded);
    scene.R().SetAttack(true);
    float top = y0;
    int landedFrame = -1, attackFrame = -1;
    // Ends as soon as the attack is served. The limit of 200 frames keeps a robot that never lands
    // or never strikes from hanging the test; the indices then stay -1 and the checks below fail.
    for (int i = 0; i < 200 && attackFrame < 0; ++i) {
        // Read before the frame is stepped, so that landing shows as a change from airborne to
        // grounded within one pass of the loop. Read afterwards, the change could never be seen.
        const bool airborne = !scene.R().grounded;
        scene.Frames(1);
        top = std::max(top, scene.R().transform().position().y);
        if (airborne && scene.R().grounded && landedFrame < 0) landedFrame = i;
        if (!scene.R().Attack()) attackFrame = i;
    }
    EXPECT_GT(top, y0 + 0.5f);
    ASSERT_GE(landedFrame, 0);
    EXPECT_EQ(attackFrame, landedFrame);
    EXPECT_EQ(scene.Played("robotAttack"), 1);
    EXPECT_TRUE(scene.Anim().GetBool("Attacking"));
}

// The timeline from t0: the first attack is asked for at 0 s and the second at 0.3 s, the check at
// 0.4 s still finds one hit, and by 0.9 s the second has landed, 0.5 s after the first.
TEST(AlternateCharacter, TwoAttacksWithinTheLockHitOnceThenOnceMoreWhenItEnds) {
    RobotScene scene;
    Dummy& dummy = scene.DummyAt(scene.InFront());
    scene.Frames(2);
    const double t0 = scene.world.time().time();
    scene.R().SetAttack(true);
    scene.Seconds(0.3);
    scene.R().SetAttack(true);
    scene.Seconds(0.1);
    ASSERT_EQ(dummy.hitTimes.size(), 1u);
    EXPECT_TRUE(scene.R().Attack());  // waits for the lock
    // Runs well past the end of the lock. Exactly two hits by then also shows that the waiting
    // request is served once and not repeated.
    scene.Seconds(0.5);
    ASSERT_EQ(dummy.hitTimes.size(), 2u);
    // Hits land on whole frames, so each time may be off by a frame or so; two frames of slack
    // cover that.
    EXPECT_NEAR(dummy.hitTimes[1] - dummy.hitTimes[0], 0.5, 2 * kFrame);
    EXPECT_NEAR(dummy.hitTimes[0] - t0, 0, 2 * kFrame);
    // The stats' damage times the weapon's multiplier.
    EXPECT_FLOAT_EQ(dummy.damages[0], 15);
    EXPECT_EQ(scene.Played("robotAttack"), 2);
}

TEST(AlternateCharacter, TheWeaponHitsTheFirstLivingUnitThatEnteredAndForgetsTheDead) {
    RobotScene scene;
    // This test calls the weapon's Attack directly. That goes round the robot's request flag and
    // its lock, so several swings can follow one another without stepping time.
    auto* weapon = scene.R().damager.get();
    ASSERT_NE(weapon, nullptr);
    // The robot's own body in its weapon's volume is not a unit.
    EXPECT_TRUE(weapon->damagables.empty());
    // The dummies stand 0.2 m to either side of the middle, well inside the weapon's radius of
    // 0.6. The frames run between creating them fix the order in which they enter.
    Dummy& first = scene.DummyAt(scene.InFront() + Engine::Vector3{-0.2f, 0, 0});
    scene.Frames(2);
    Dummy& second = scene.DummyAt(scene.InFront() + Engine::Vector3{0.2f, 0, 0});
    scene.Frames(2);
    ASSERT_EQ(weapon->damagables.size(), 2u);
    // With one life left, the next swing kills it, which makes the swing after that choose the
    // second dummy.
    first.lives = 1;
    weapon->Attack(&scene.R(), 10);
    EXPECT_EQ(first.hitTimes.size(), 1u);
    EXPECT_TRUE(second.hitTimes.empty());
    weapon->Attack(&scene.R(), 10);  // the first is dead now
    EXPECT_EQ(first.hitTimes.size(), 1u);
    EXPECT_EQ(second.hitTimes.size(), 1u);
    // Killed without a hit, so its log stays at one entry and shows that the last swing struck
    // nobody.
    second.lives = 0;
    weapon->Attack(&scene.R(), 10);  // nobody alive: the dead are forgotten
    EXPECT_TRUE(weapon->damagables.empty());
    EXPECT_EQ(second.hitTimes.size(), 1u);

    // Leaving the volume takes a unit out.
    Dummy& third = scene.DummyAt(scene.InFront());
    scene.Frames(2);
    ASSERT_EQ(weapon->damagables.size(), 1u);
    // Far outside the volume. The frames after it let the weapon notice that the unit has left;
    // moving the transform alone does not update the list.
    third.transform().SetPosition({50, 0, 50});
    scene.Frames(2);
    EXPECT_TRUE(weapon->damagables.empty());
}

// The robot is the player's: a swing never strikes what a locomotion controller drives (the
// player's own animal waiting beside it, the family, a quest companion), though it stands in the
// weapon's volume.
TEST(AlternateCharacter, TheWeaponPassesThePlayersSideBy) {
    for (const char* who : {"Player", "Consort", "Companion"}) {
        SCOPED_TRACE(who);
        RobotScene scene;
        auto* weapon = scene.R().damager.get();
        ASSERT_NE(weapon, nullptr);
        // The player's own animal already exists in the scene and is merely moved into the volume;
        // the other two are built as dummies with a locomotion controller.
        if (std::string(who) == "Player") {
            scene.player().transform().SetPosition(scene.InFront());
        } else {
            // A family member or companion: a body driven by the locomotion controller, hit
            // through its collider on a child.
            Dummy& ally = scene.DummyAt(scene.InFront());
            ally.gameObject().name = who;
            // Added before any frame is stepped, so the controller is already there when the
            // weapon first meets the body.
            ally.gameObject().AddComponent<Engine::Animal>();
        }
        // The counterpart that must be hit. Without it, a weapon that detects nothing at all would
        // pass as one that spares the player's side.
        Dummy& other = scene.DummyAt(scene.InFront() + Engine::Vector3{0.2f, 0, 0});
        scene.Frames(2);
        ASSERT_EQ(weapon->damagables.size(), 1u) << "only the other unit";
        weapon->Attack(&scene.R(), 10);
        EXPECT_EQ(other.hitTimes.size(), 1u);
    }
}

TEST(AlternateCharacter, AHitTakesHealthUpToTheMaximumAndAtZeroItFallsThenGetsUpRepaired) {
    RobotScene scene;
    auto* stats = scene.robot->gameObject().GetComponent<Quillomb::Game::CharacterStats>();
    int changes = 0;
    stats->HealthChanged.Add([&] { ++changes; });
    // A negative hit heals: 100 - 30 is 70, and 70 + 50 would be 120 but stops at 100.
    scene.R().GetHit(nullptr, 30);
    EXPECT_FLOAT_EQ(stats->health, 70);
    scene.R().GetHit(nullptr, -50);  // capped at the maximum
    EXPECT_FLOAT_EQ(stats->health, 100);
    scene.R().AddHealth(5);
    EXPECT_FLOAT_EQ(stats->health, 100);
    // All three calls raise the event, even AddHealth at full health, where the value does not
    // change. The hit sound belongs to GetHit alone, the healing one included, hence two.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(scene.Played("get_hit"), 2);
    EXPECT_FALSE(scene.R().IsDead());

    // The last of its health: it falls and lies still, whatever it is asked.
    scene.R().SetVertical(1);
    scene.Seconds(0.5);
    // Exactly the health that is left, so the fall is tested at zero and not below it. The robot
    // is walking at this moment, which makes the check that it lies still mean something.
    scene.R().GetHit(nullptr, 100);
    EXPECT_TRUE(scene.R().IsDead());
    EXPECT_TRUE(scene.R().IsDown());
    EXPECT_TRUE(scene.Anim().GetBool("Death"));
    const Engine::Vector3 fellAt = scene.R().transform().position();
    scene.R().SetVertical(1);
    scene.R().SetJump(true);
    scene.R().SetAttack(true);
    scene.Seconds(2);
    EXPECT_LT((scene.R().transform().position() - fellAt).magnitude(), 0.1f);
    EXPECT_EQ(scene.Played("jump"), 0);
    EXPECT_EQ(scene.Played("robotAttack"), 0);
    // Lying, it takes no more hits.
    scene.R().GetHit(nullptr, 10);
    EXPECT_FLOAT_EQ(stats->health, 0);
    EXPECT_EQ(scene.Played("get_hit"), 3);

    // After secondsDown it gets up with full health and answers its controls again.
    scene.Seconds(scene.R().secondsDown - 2 - 0.2);
    EXPECT_TRUE(scene.R().IsDown());
    scene.Seconds(0.4);
    EXPECT_FALSE(scene.R().IsDown());
    EXPECT_FLOAT_EQ(stats->health, stats->maxHealth);
    EXPECT_FALSE(scene.Anim().GetBool("Death"));
    scene.R().SetVertical(1);
    const float z = scene.R().transform().position().z;
    scene.Seconds(0.5);
    EXPECT_GT(scene.R().transform().position().z, z + 0.5f);
}

TEST(AlternateCharacter, ThePlayerTakesItsControlsNearItAndGivesThemBack) {
    RobotScene scene(true);
    auto* control = scene.robot->gameObject().GetComponent<Quillomb::Content::RobotControl>();
    ASSERT_NE(control, nullptr);
    Engine::Button* button = control->button.get();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(control->label.get(), nullptr);
    // Reads the text anew at each call, since taking and leaving control changes it.
    auto label = [&] { return control->label->text; };
    // Ten metres away: no button.
    EXPECT_FALSE(button->gameObject().activeSelf());
    EXPECT_FALSE(control->Take());

    // At 2.5 m the animal is inside the control range of 3. It stands behind the robot, so driving
    // forward along +z takes the robot away from it.
    scene.animal().transform().SetPosition(scene.R().transform().position() +
                                           Engine::Vector3{0, 0, -2.5f});
    scene.Frames(2);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(label(), "RobotControl");  // no texts loaded: the key
    button->Click();
    EXPECT_TRUE(control->controlling());
    EXPECT_EQ(label(), "RobotLeave");
    EXPECT_EQ(scene.camera->target.get(), &scene.R().transform());

    // The keys now steer the robot, and the animal stands.
    const Engine::Vector3 animalAt = scene.animal().transform().position();
    const Engine::Vector3 robotAt = scene.R().transform().position();
    scene.keys().SetAxis("Vertical", 1);
    // Two seconds at speed 2 make about 4 m, and with the 2.5 m at the start the robot ends well
    // beyond the control range. The button still showing proves that range is not what keeps it
    // while controlling.
    scene.Seconds(2);
    EXPECT_GT(scene.R().transform().position().z, robotAt.z + 3);
    EXPECT_LT((scene.animal().transform().position() - animalAt).magnitude(), 0.05f);
    // Far from the animal the button stays, to come back.
    EXPECT_TRUE(button->gameObject().activeSelf());
    scene.keys().SetAxis("Vertical", 0);
    // The same button gives the controls back. No frame is stepped before the checks below, so the
    // camera's target and the robot's zero steering come from the click itself.
    button->Click();
    EXPECT_FALSE(control->controlling());
    EXPECT_EQ(scene.camera->target.get(), &scene.animal().transform());
    EXPECT_EQ(scene.R().Vertical(), 0);
    scene.Frames(2);
    EXPECT_FALSE(button->gameObject().activeSelf());  // out of range again
    // The same key as before now has to move the animal and leave the robot where it stands.
    scene.keys().SetAxis("Vertical", 1);
    const Engine::Vector3 robotLeft = scene.R().transform().position();
    scene.Seconds(1);
    EXPECT_GT(scene.animal().transform().position().z, animalAt.z + 1);
    EXPECT_LT((scene.R().transform().position() - robotLeft).magnitude(), 0.2f);
}

// A robot that falls under the player's steering gives the controls back to the animal, and is
// not offered again until it has got up.
TEST(AlternateCharacter, AFallenRobotGivesTheControlsBackAndIsOfferedOnlyOnceUp) {
    RobotScene scene(true);
    auto* control = scene.robot->gameObject().GetComponent<Quillomb::Content::RobotControl>();
    ASSERT_NE(control, nullptr);
    Engine::GameObject& button = control->button->gameObject();
    scene.animal().transform().SetPosition(scene.R().transform().position() +
                                           Engine::Vector3{0, 0, -2.5f});
    scene.Frames(2);
    ASSERT_TRUE(control->Take());
    // Far more than the robot's health, so it falls at once while the player is steering it.
    scene.R().GetHit(nullptr, 1000);
    scene.Frames(2);
    EXPECT_FALSE(control->controlling());
    EXPECT_EQ(scene.camera->target.get(), &scene.animal().transform());
    EXPECT_FALSE(button.activeSelf());
    // The animal is still within range here, so the refusal comes from the robot lying down and
    // not from distance.
    EXPECT_FALSE(control->Take());
    scene.Seconds(scene.R().secondsDown + 0.1);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_TRUE(control->Take());
}

TEST(AlternateCharacterContent, TheShippedFileReadsAndAFaultNamesItsField) {
    const auto shipped = Quillomb::Content::LoadAltCharacterConfig(QUILLOMB_SOURCE_DIR "/content");
    EXPECT_EQ(shipped.name, "Robot");
    try {
        // The text is valid JSON with a name and nothing else, so the fault is a missing field,
        // and the error must name "at".
        Quillomb::Content::ParseAltCharacterConfig(R"({"name": "Robot"})", "character.json");
        ADD_FAILURE() << "accepted";
    } catch (const Quillomb::Content::ContentError& e) {
        EXPECT_EQ(e.field(), "at");
    }
}

}  // namespace
}  // namespace PlayerTests
