/*
 * Turns a character description in JSON into a complete robot in the scene. Loading reads the
 * file's text and passes it to the parser, which checks each value against its range and fills an
 * AltCharacterConfig. The builder then assembles the body, stats, animator, weapon, ground probes
 * and input on an inactive object, and activates it at the end. The hand-over control is added
 * only when a HUD is given.
 */
#include "content/AltCharacter.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "character/Character.h"
#include "character/CharacterDamager.h"
#include "character/CharacterStats.h"
#include "character/ChracterAnimator.h"
#include "content/ContentError.h"
#include "content/ContentReader.h"
#include "content/RobotControl.h"
#include "content/SceneBuilder.h"
#include "content/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ThirdPersonCamera.h"
#include "player/Player.h"
#include "player/PlayerInput.h"

namespace Quillomb::Content {

using json = nlohmann::json;

// Each nested object gets a reader of its own in its own scope. Done closes a reader once its
// fields are read and reports any left over, so a new field has to be read before the Done of its
// object.
AltCharacterConfig ParseAltCharacterConfig(const std::string& text, const std::string& file) {
    const json root = ParseContentJson(text, file);
    ContentReader r(file, root, "");
    AltCharacterConfig c;
    c.name = r.String("name");
    // Exactly two numbers are asked for, which is what makes the indexing of at[0] and at[1] below
    // valid; the weapon's offset does the same with three.
    const auto at = r.Numbers("at", 2, -10000, 10000);
    c.at = {at[0], at[1]};
    c.turn = r.Number("turn", -360, 360);
    c.layer = r.String("layer");
    c.groundLayers = r.Strings("groundLayers", false);
    c.weaponLayer = r.String("weaponLayer");
    c.mass = r.Number("mass", 0.1f, 10000);
    {
        ContentReader body = r.Object("body");
        c.bodyRadius = body.Number("radius", 0.05f, 5);
        c.bodyHeight = body.Number("height", 0.1f, 10);
        body.Done();
    }
    {
        ContentReader weapon = r.Object("weapon");
        c.weaponRadius = weapon.Number("radius", 0.05f, 10);
        const auto offset = weapon.Numbers("offset", 3, -10, 10);
        c.weaponOffset = {offset[0], offset[1], offset[2]};
        c.weaponMultiplierDamage = weapon.Number("weaponMultiplierDamage", 0, 1000);
        weapon.Done();
    }
    {
        ContentReader s = r.Object("stats");
        c.health = s.Number("health", 0, 1e6f);
        c.maxHealth = s.Number("maxHealth", 0, 1e6f);
        c.speed = s.Number("speed", 0, 100);
        c.rotationSpeed = s.Number("rotationSpeed", 0, 3600);
        c.damage = s.Number("damage", 0, 1e6f);
        c.jumpForce = s.Number("jumpForce", 0, 1e6f);
        s.Done();
    }
    c.controlRange = r.Number("controlRange", 0, 100);
    r.Done();
    return c;
}

AltCharacterConfig LoadAltCharacterConfig(const std::filesystem::path& contentDir) {
    const std::filesystem::path path = contentDir / "character.json";
    // Binary mode hands the parser the bytes as stored, without newline translation on platforms
    // that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string(), "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseAltCharacterConfig(text.str(), path.string());
}

namespace {

// These names and types have to match what ChracterAnimator sets and reads by string; a parameter
// added there needs a declaration here too.
void DeclareParameters(Engine::Animator& animator) {
    using Type = Engine::AnimatorParameterType;
    animator.AddParameter("Rnd", Type::Int);
    for (const char* name : {"Speed", "Turn"})
        animator.AddParameter(name, Type::Float);
    for (const char* name : {"Attacking", "Running", "Jumping", "Death"})
        animator.AddParameter(name, Type::Bool);
    for (const char* name : {"Attack", "GetHit", "Run", "Jump"})
        animator.AddParameter(name, Type::Trigger);
}

}  // namespace

Engine::Ref<Game::Character> BuildAltCharacter(Engine::World& world,
                                               const AltCharacterConfig& config,
                                               const WorldInfo& info,
                                               const AltCharacterSceneRefs& refs) {
    Engine::GameObject& go = world.CreateObject(config.name);
    // Inactive until every part is in place, so that the parts find each other on waking.
    go.SetActive(false);
    go.layer = Engine::LayerMask::NameToLayerOrDefault(world, config.layer, "BuildAltCharacter");
    // The second component of `at` runs along z, not up: a start point of x 100, z 50 with `at`
    // (3, -4) gives x 103, z 46. The ground height is then sampled at that shifted point rather
    // than at the start point, so the robot fits the terrain where it stands.
    const float x = info.startPoint.x + config.at.x, z = info.startPoint.z + config.at.y;
    // The extra 0.05 starts the capsule slightly above the sampled ground instead of touching or
    // cutting into it.
    go.transform().SetPosition({x, info.HeightAt(x, z) + 0.05f, z});
    go.transform().SetRotation(Engine::Quaternion::Euler(0, config.turn, 0));

    auto& body = go.AddComponent<Engine::Rigidbody>();
    body.SetMass(config.mass);
    body.SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(config.bodyRadius);
    capsule.SetHeight(config.bodyHeight);
    // Raising the centre by half the height puts the capsule's bottom at the object's origin: with
    // a height of 1.8 the centre is at 0.9 and the capsule spans 0 to 1.8. The probes below rely
    // on the origin being at the feet.
    capsule.SetCenter({0, config.bodyHeight * 0.5f, 0});

    auto& stats = go.AddComponent<Game::CharacterStats>();
    stats.maxHealth = config.maxHealth;
    stats.health = config.health;
    stats.speed = config.speed;
    stats.rotationSpeed = config.rotationSpeed;
    stats.damage = config.damage;
    stats.jumpForce = config.jumpForce;
    DeclareParameters(go.AddComponent<Engine::Animator>());
    go.AddComponent<Game::ChracterAnimator>();

    Engine::GameObject& weapon = world.CreateObject("Weapon", &go.transform());
    weapon.layer =
        Engine::LayerMask::NameToLayerOrDefault(world, config.weaponLayer, "BuildAltCharacter");
    weapon.transform().SetLocalPosition(config.weaponOffset);
    auto& sphere = weapon.AddComponent<Engine::SphereCollider>();
    sphere.SetRadius(config.weaponRadius);
    // A trigger reports overlaps without pushing, so the weapon sphere does not shove what it
    // reaches.
    sphere.SetIsTrigger(true);
    weapon.AddComponent<Game::CharacterDamager>().weaponMultiplierDamage =
        config.weaponMultiplierDamage;

    auto& character = go.AddComponent<Game::Character>();
    // Each layer number becomes one bit of the mask: layers 3 and 5 give 8 | 32 = 40. A layer
    // listed twice changes nothing.
    for (const std::string& layer : config.groundLayers)
        character.groundMask |=
            1 << Engine::LayerMask::NameToLayerOrDefault(world, layer, "BuildAltCharacter");
    // One probe sits under the middle, one ahead and one behind, all 0.1 above the feet. A body
    // radius of 0.4 puts them at z 0, 0.2 and -0.2, well within the capsule's outline.
    const float foot = config.bodyRadius * 0.5f;
    const Engine::Vector3 probes[] = {{0, 0.1f, 0}, {0, 0.1f, foot}, {0, 0.1f, -foot}};
    // The count has to equal the size of `probes`; the names start from 1, so index 0 becomes
    // "GroundProbe1".
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject& probe =
            world.CreateObject("GroundProbe" + std::to_string(i + 1), &go.transform());
        probe.transform().SetLocalPosition(probes[i]);
        character.checkGroundPos.emplace_back(&probe.transform());
    }
    auto& input = go.AddComponent<Game::PlayerInput>();
    // Switched off while the object is still inactive, so the input is never enabled on waking.
    input.SetEnabled(false);

    // Without a HUD there is neither button nor RobotControl, and the robot stands in the scene
    // with its input disabled.
    if (refs.hud) {
        SceneBuilder b(world);
        auto& button = b.Button(*refs.hud, "RobotControlButton", RobotControl::kTakeKey,
                                {{0.5f, 0}, {0.5f, 0}}, {0, 300}, {380, 80});
        button.gameObject().SetActive(false);
        auto& control = go.AddComponent<RobotControl>();
        control.robot = &character;
        control.robotInput = &input;
        control.player = refs.player;
        control.camera = refs.camera;
        control.button = &button;
        control.label = button.gameObject().GetComponentInChildren<Engine::Text>(true);
        control.range = config.controlRange;
    }
    // Keep this after the last AddComponent and child: components wake here and look for their
    // neighbours. The returned reference points to a component that belongs to the object.
    go.SetActive(true);
    return Engine::Ref<Game::Character>(&character);
}

}  // namespace Quillomb::Content
