#include "content/Player.h"

#include <string>

#include "content/AnimalMotion.h"
#include "content/Effects.h"
#include "content/Footsteps.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/ParticleSystem.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "player/IDamagable.h"
#include "player/Player.h"
#include "player/PlayerAnimalInput.h"
#include "player/PlayerAttackAim.h"
#include "player/PlayerFixAnimalFall.h"
#include "player/PlayerUpgrades.h"

namespace Quillomb::Content {

namespace {

// The damagable component of the object a collider belongs to, or nullptr.
Engine::Component* DamagableOf(Engine::Collider& collider) {
    // IDamagable is an interface beside the component classes, hence the dynamic_cast. Only the
    // collider's own object is searched, not its parents, and the first live match wins.
    for (const auto& c : collider.gameObject().components())
        if (c->IsAlive() && dynamic_cast<Game::IDamagable*>(c.get())) return c.get();
    return nullptr;
}

}  // namespace

PlayerObjects BuildPlayer(Engine::World& engineWorld, const WorldInfo& world,
                          Game::GameTimeController* time, Game::GameState* game,
                          const PlayerSettings& settings) {
    PlayerObjects out;
    Engine::GameObject& go = engineWorld.CreateObject("Player");
    // Built inactive so that every reference is set before the components wake.
    go.SetActive(false);
    go.tag = "Player";
    go.layer = Engine::LayerMask::NameToLayerOrDefault(engineWorld, "player", "BuildPlayer");
    go.transform().SetPosition(world.startPoint);

    auto& animal = go.AddComponent<Engine::Animal>();
    animal.life = settings.life;
    animal.groundMask = world.groundMask;
    animal.waterMask = world.waterMask;
    animal.obstacleMask = world.propsLayer >= 0 ? 1 << world.propsLayer : 0;
    // The knockable props stand in the way too: they are the solid colliders of the items layer
    // (the pickups there are triggers, which the obstacle rays ignore).
    if (const int items = Engine::LayerMask::NameToLayer(engineWorld, "items"); items >= 0)
        animal.obstacleMask |= 1 << items;
    animal.radius = settings.bodyRadius;
    // Not out onto the strip along the world's edge where no animal can follow.
    if (world.reachMin.x < world.reachMax.x && world.reachMin.y < world.reachMax.y) {
        animal.areaMin = world.reachMin;
        animal.areaMax = world.reachMax;
    }
    animal.shoulderHeight = settings.shoulderHeight;
    // The animals' bodies stop it, and the crowd that walks them keeps them off its body.
    animal.bodyMask =
        1 << Engine::LayerMask::NameToLayerOrDefault(engineWorld, "animals", "BuildPlayer");
    auto& crowdBody = go.AddComponent<Engine::NavMeshAgent>();
    crowdBody.carried = true;
    crowdBody.updatePosition = crowdBody.updateRotation = false;
    crowdBody.SetRadius(settings.bodyRadius);
    crowdBody.SetHeight(settings.bodyHeight);

    auto& body = go.AddComponent<Engine::CapsuleCollider>();
    body.SetRadius(settings.bodyRadius);
    body.SetHeight(settings.bodyHeight);
    body.SetCenter({0, settings.bodyHeight * 0.5f, 0});

    AddMotionStates(go.AddComponent<Engine::Animator>(), false);

    auto& player = go.AddComponent<Game::Player>();
    go.AddComponent<AnimatorHealth>().player = &player;
    auto& input = go.AddComponent<Game::PlayerAnimalInput>();
    auto& fix = go.AddComponent<PlayerFixAnimalFall>();
    fix.animal = &animal;
    fix.timeController = time;
    auto& upgrades = go.AddComponent<Menu::Upgrades::PlayerUpgrades>();

    const int triggerLayer =
        Engine::LayerMask::NameToLayerOrDefault(engineWorld, "triggers", "BuildPlayer");
    const Engine::Ref<Game::Player> playerRef(&player);
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject& volume =
            engineWorld.CreateObject("AttackTrigger" + std::to_string(i + 1), &go.transform());
        volume.layer = triggerLayer;
        volume.transform().SetLocalPosition(settings.attackOffset);
        auto& sphere = volume.AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(settings.attackRadius);
        sphere.SetIsTrigger(true);
        auto& trigger = volume.AddComponent<Engine::AnimalAttackTrigger>();
        trigger.index = i + 1;
        trigger.findTarget = [](Engine::Collider& collider) { return DamagableOf(collider); };
        trigger.hitTarget = [playerRef](Engine::Component& target) {
            Game::Player* p = playerRef.get();
            auto* damagable = dynamic_cast<Game::IDamagable*>(&target);
            if (p && damagable) damagable->GetHit(p, p->Damage());
        };
        out.attackTriggers[static_cast<std::size_t>(i)] = &trigger;
    }

    // A strike goes to the nearest animal within reach a little to either side, and the animal
    // turns to it: the volumes alone would miss one that stands beside their spheres.
    auto& aim = go.AddComponent<Game::PlayerAttackAim>();
    aim.reach = settings.attackReach;
    aim.targetMask = animal.bodyMask;

    if (game) {
        game->player = &player;
        game->playerAttackTrigger1 = out.attackTriggers[0];
        game->playerAttackTrigger2 = out.attackTriggers[1];
        game->playerAttackTrigger3 = out.attackTriggers[2];
    }

    AddAnimalEffects(go, settings.bodyHeight);
    auto& steps = go.AddComponent<Footsteps>();
    steps.animal = &animal;
    steps.waterLevel = world.waterLevel;
    steps.splash = &AddSplash(go);

    out.object = &go;
    out.animal = &animal;
    out.player = &player;
    out.input = &input;
    out.upgrades = &upgrades;
    go.SetActive(true);
    return out;
}

}  // namespace Quillomb::Content
