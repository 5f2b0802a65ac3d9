/*
 * Makes the templates of the family's members and sets up the family's part of a scene.
 * MakeFamilyContent gets both templates from MakeFamilyTemplate, whose baby flag shrinks the body
 * and decides which components go on last. BuildFamily hands those templates to the object pool,
 * then builds the buttons, the spawner, the controller and the screen and joins them by
 * references. The templates have to be made first, and the references set before the builder's
 * Activate call wakes the waiting objects.
 */
#include "content/Family.h"

#include <algorithm>

#include "content/AnimalMotion.h"
#include "content/CustomizationScreen.h"
#include "content/FamilyScreen.h"
#include "content/Icons.h"
#include "content/SceneBuilder.h"
#include "content/Wildlife.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAI.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "family/Consort.h"
#include "family/ConsortFamily.h"
#include "family/FamilyController.h"
#include "family/FamilyInfoController.h"
#include "family/FamilySpawner.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameTimeController.h"
#include "player/SkillUpgrade.h"
#include "wildlife/AnimalLook.h"
#include "wildlife/Bot.h"

namespace Quillomb::Content {

namespace {

// The player's animal as the window dresses it: members are of its species.
constexpr Engine::Vector3 kPlayerBody{1.3f, 0.9f, 0.45f};  // length, height, width
constexpr float kPlayerTail = 0.55f;
// A baby's size against a grown animal's.
constexpr float kBabyScale = 0.55f;
// Members stop this far from the player they follow, metres.
constexpr float kFollowDistance = 3;

// A pink heart-like float over the candidate: two balls and a cone point down.
Engine::GameObject& AddMarker(Engine::World& world, Engine::GameObject& go, float height) {
    Engine::GameObject& fx = world.CreateObject("MateMarker", &go.transform());
    fx.transform().SetLocalPosition({0, height + 0.9f, 0});
    const Engine::Color pink{0.95f, 0.35f, 0.55f, 1};
    Engine::MeshBuilder b;
    b.Ellipsoid({-0.13f, 0.12f, 0}, {0.17f, 0.17f, 0.1f}, pink);
    b.Ellipsoid({0.13f, 0.12f, 0}, {0.17f, 0.17f, 0.1f}, pink);
    // Set after the balls, so that only the cone is turned over and raised by 0.1; a shape added
    // below would be turned too.
    b.transform = Engine::Matrix4::TRS({0, 0.1f, 0}, Engine::Quaternion::Euler(180, 0, 0),
                                       Engine::Vector3::one());
    b.Cone({}, 0.28f, 0.32f, pink, 10);
    fx.AddComponent<Engine::MeshRenderer>().mesh = b.Build("MateMarker");
    fx.SetActive(false);  // shown by the candidate
    return fx;
}

}  // namespace

Engine::GameObject& MakeFamilyTemplate(Engine::World& world, const SpeciesConfig& s,
                                       const std::string& name, bool baby) {
    const float scale = baby ? kBabyScale : 1.0f;
    Engine::GameObject& go = world.CreateTemplate(name);
    go.layer = Engine::LayerMask::NameToLayerOrDefault(world, "animals", "BuildFamily");
    auto& agent = go.AddComponent<Engine::NavMeshAgent>();
    agent.SetSpeed(s.speed);
    agent.SetAcceleration(s.acceleration);
    agent.SetAngularSpeed(s.angularSpeed);
    agent.SetStoppingDistance(s.stoppingDistance);
    // Only the body shrinks for a baby: the speed, acceleration and stopping distance above stay
    // the species' own. Animal below gets the same scaled radius and height, so change the two
    // pairs together.
    agent.SetRadius(s.bodyRadius * scale);
    agent.SetHeight(s.bodyHeight * scale);

    auto& animal = go.AddComponent<Engine::Animal>();
    animal.groundMask = Engine::LayerMask::GetMask(world, s.groundLayers);
    animal.waterMask = Engine::LayerMask::GetMask(world, s.waterLayers);
    animal.obstacleMask = Engine::LayerMask::GetMask(world, {"props"});
    animal.bodyMask = Engine::LayerMask::GetMask(world, {"animals", "player"});
    animal.radius = s.bodyRadius * scale;
    animal.height = s.bodyHeight * scale;
    // Their bodies are the player's kind: the shoulders near the top of the back.
    animal.shoulderHeight = kPlayerBody.y * 0.95f * scale;
    AddMotionStates(go.AddComponent<Engine::Animator>(), false);
    auto& ai = go.AddComponent<Engine::AnimalAI>();
    ai.stoppingDistance = kFollowDistance;

    auto& look = go.AddComponent<Game::AnimalLook>();
    look.body = kPlayerBody * scale;
    look.tail = kPlayerTail * scale;
    look.color = kPlayerColor;
    look.secondaryColor = kPlayerSecondary;

    WearPlayerLook(go);

    // Members walk in the crowd without a solid body; this one meets nothing and is there for the
    // camera, which fades a member standing between it and the player.
    if (const int seeThrough = Engine::LayerMask::NameToLayer(world, "seeThrough");
        seeThrough >= 0) {
        // A child of its own because a layer belongs to a whole object, and the root has to stay
        // on the animals layer. A world without this layer gets members without the volume.
        Engine::GameObject& sight = world.CreateObject("SightVolume", &go.transform());
        sight.layer = seeThrough;
        // Around the body the window draws (kPlayerBody, the head raised over its front).
        auto& box = sight.AddComponent<Engine::BoxCollider>();
        // kPlayerBody runs length, height, width, while the box takes width on x, height on y and
        // length on z. With the margins that is 0.6 by 1.2 by 1.6 for a grown member, and 0.33 by
        // 0.66 by 0.88 for a baby.
        const Engine::Vector3 size{kPlayerBody.z + 0.15f, kPlayerBody.y + 0.3f,
                                   kPlayerBody.x + 0.3f};
        box.SetSize(size * scale);
        // Raised by half its own height, 0.6 for a grown member and 0.33 for a baby, so that the
        // bottom of the box is level with the member's origin.
        box.SetCenter({0, size.y * scale / 2, 0});
    }

    go.AddComponent<Game::Bot>();
    auto& upgrade = go.AddComponent<Skills::SkillUpgrade>();
    // The object comes in as an argument and go is not captured: go is the template, while the
    // stats belong on the member being set up.
    upgrade.addMemberStats = [](Engine::GameObject& object) -> Skills::IMemberStats* {
        return &object.AddComponent<Family::ConsortFamily>();
    };
    // A baby ends here, without the trigger, the Consort or the marker. A part that both kinds
    // need goes above this line.
    if (baby) {
        go.AddComponent<Family::ConsortFamily>();
        return go;
    }
    // A trigger notices who comes near without blocking the way. Its sizes need no scale, as only
    // grown members get this far.
    auto& volume = go.AddComponent<Engine::SphereCollider>();
    volume.SetIsTrigger(true);
    volume.SetRadius(kMateVolumeRadius);
    volume.SetCenter({0, s.bodyHeight / 2, 0});
    go.AddComponent<Family::Consort>().fx = &AddMarker(world, go, s.bodyHeight);
    return go;
}

std::shared_ptr<FamilyContent> MakeFamilyContent(Engine::World& world,
                                                 const SpeciesConfig& mateCandidate) {
    auto content = std::make_shared<FamilyContent>();
    content->consortTemplate =
        &MakeFamilyTemplate(world, mateCandidate, Family::FamilySpawner::CONSORT, false);
    content->babyTemplate =
        &MakeFamilyTemplate(world, mateCandidate, Family::FamilySpawner::BABY, true);
    return content;
}

// With neither a HUD nor a canvas the templates are still registered, but nothing is built and the
// returned references are empty. With just one of them, it holds both the buttons and the screen.
FamilyObjects BuildFamily(Engine::World& world, const FamilyContent& content,
                          const FamilySceneRefs& refs) {
    auto& pool = world.Service<Engine::ObjectPool>();
    if (content.consortTemplate) pool.Register(*content.consortTemplate, 0);
    if (content.babyTemplate) pool.Register(*content.babyTemplate, 0);

    SceneBuilder b(world);
    FamilyObjects out;
    Engine::Transform* hud = refs.hud ? refs.hud : refs.canvas;
    if (!hud) return out;
    auto& makeFamily = b.Button(*hud, "MakeFamilyButton", "FamilyMake", {{0.5f, 0}, {0.5f, 0}},
                                {0, 200}, {320, 80});
    makeFamily.gameObject().SetActive(false);  // shown at a candidate
    auto& open = b.Button(*hud, "FamilyButton", "Family", kTopRight, {-345, -50}, {220, 72});
    AddButtonIcon(b, open, "familyIcon");

    auto& spawner = b.Waiting("FamilySpawner").AddComponent<Family::FamilySpawner>();
    auto& controller = b.Waiting("FamilyController").AddComponent<Family::FamilyController>();
    controller.familySpawner = &spawner;
    controller.message = refs.message;
    controller.makeFamily = &makeFamily;
    Family::FamilyInfoController& screen =
        BuildFamilyScreen(b, refs.canvas ? *refs.canvas : *hud, open, refs.time);
    // BuildFamilyScreen is not given the controller, so this link is made here, while the screen's
    // object is still inactive.
    screen.familyController = &controller;
    b.Activate();
    out.controller = &controller;
    out.spawner = &spawner;
    out.screen = &screen;
    return out;
}

}  // namespace Quillomb::Content
