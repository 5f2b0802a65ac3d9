/*
 * Gives each test a fresh world, built in SetUp and then advanced by the test in fixed frames.
 * Place acquires an animal from the pool and ties it to the shared spawner, and Run moves the
 * clock. What happens is read back afterwards: hits from the Target, clip names from Played, hub
 * events and XP changes from reports. SetUp builds in order, since the later parts use the earlier
 * ones: the spawner, for one, is handed the popup controller.
 */
#pragma once
// A small world for the wildlife scenarios: flat ground of 160 x 160 m on the "ground" layer with
// a baked navigation mesh, the hub, the game data, popups, sounds, and a stand-in for the
// player's animal (tagged "Player") that records the hits it takes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Wildlife.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "hud/Popup.h"
#include "hud/PopupController.h"
#include "play/GameState.h"
#include "player/IDamagable.h"
#include "progression/GameData.h"
#include "settings/SoundController.h"
#include "wildlife/Bot.h"
#include "wildlife/BotController.h"

namespace WildTest {

using Engine::Vector3;

// A frame time that sums exactly in binary.
constexpr double kFrame = 0.0625;
// These are layer numbers, not masks: a mask is made by shifting, so 1 << kGround is 256.
constexpr int kGround = 8, kPlayer = 9, kAnimals = 10, kItems = 11, kTriggers = 13;

// The player's animal as the bots see it: it takes hits and counts them.
class Target : public Engine::Behaviour, public Quillomb::Game::IDamagable {
  public:
    float health = 1000;
    // World time in seconds of each hit, oldest first; damagers runs parallel to it, so the same
    // index in both means the same hit.
    std::vector<double> hitTimes;
    std::vector<Quillomb::Game::IDamagable*> damagers;
    // Health is not clamped and hits go on being recorded after death. At the 12.5 damage that
    // Species sets, 1000 health lasts 80 hits, enough for a long fight.
    void GetHit(IDamagable* damager, float damage) override {
        health -= damage;
        hitTimes.push_back(world().time().time());
        damagers.push_back(damager);
    }
    // Hands out the live transform, so a caller that keeps the reference sees every later move of
    // the player.
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return health <= 0; }
};

class WildWorld : public ::testing::Test {
  protected:
    Engine::World world{7};
    // The raw pointers here do not own anything: they point at components living in the world and
    // stay null until SetUp reaches them.
    Target* player = nullptr;
    Quillomb::Game::GameState* game = nullptr;
    Quillomb::Game::PopupController* popups = nullptr;
    Quillomb::Game::BotController* spawner = nullptr;  // places nothing; shows popups
    std::shared_ptr<Quillomb::Data::MoneyData> money;
    std::shared_ptr<Quillomb::Skills::SkillData> skills;
    std::vector<std::string> reports;  // hub events and XP, in order

    void SetUp() override {
        auto& layers = world.Service<Engine::Layers>();
        layers.SetLayerName(kGround, "ground");
        layers.SetLayerName(kPlayer, "player");
        layers.SetLayerName(kAnimals, "animals");
        layers.SetLayerName(kItems, "items");
        layers.SetLayerName(kTriggers, "triggers");
        auto& physics = world.Service<Engine::Physics>();
        // Only the pairs named here are switched off; triggers against the player or items keep
        // their default.
        physics.IgnoreLayerCollision(kTriggers, kGround);
        physics.IgnoreLayerCollision(kTriggers, kTriggers);
        physics.IgnoreLayerCollision(kTriggers, kAnimals);

        // 81 points spaced 2 m apart make 80 cells, or 160 m, so from -80 the ground runs to 80
        // with the origin at its centre. The collider and the navigation mesh take the same
        // heights, so rays and agents agree on where the ground is.
        constexpr int kCells = 81;
        const std::vector<float> heights(kCells * kCells, 0.0f);
        auto& ground = world.CreateObject("Ground");
        ground.layer = kGround;
        ground.transform().SetPosition({-80, 0, -80});
        ground.AddComponent<Engine::TerrainCollider>().SetHeights(kCells, kCells, heights, {2, 2});
        Engine::NavMeshGeometry geometry;
        geometry.AddHeightField({-80, 0, -80}, kCells, kCells, heights, {2, 2});
        Engine::NavMeshBuildSettings nav;
        nav.cellSize = 0.5f;
        nav.tileSize = 64;
        // A failed bake ends SetUp here, and gtest then skips the test body, so no test runs with
        // half of the fixture missing.
        ASSERT_TRUE(world.Service<Engine::NavMesh>().Bake(geometry, nav));

        // Game data.
        auto& data = world.CreateObject("GameData").AddComponent<Quillomb::Data::GameData>();
        // The fixture and the game data share one object, so what a test changes through money or
        // skills is what the game reads.
        money = data.moneyData = std::make_shared<Quillomb::Data::MoneyData>();
        skills = data.skillData = std::make_shared<Quillomb::Skills::SkillData>();
        skills->characters.Add(std::make_shared<Quillomb::Skills::SkillData::CharacterSkills>(
            "Player", Quillomb::Skills::SkillData::CharType::Player,
            Quillomb::Skills::SkillData::Gender::Male));
        // Each entry also notes how many popups existed at that moment, which shows whether a
        // popup came before or after the event. The callback reads popups when it fires, and that
        // is still null here, so no XP may change until the controller is made below.
        skills->GetPlayerStats()->XpChanged.Add([this] {
            reports.push_back("xp " + std::to_string(skills->GetPlayerStats()->CurrentXp()) +
                              " popups " + std::to_string(popups->popups.size()));
        });

        // The hub and what listens to it.
        game = &world.CreateObject("GameState").AddComponent<Quillomb::Game::GameState>();
        game->ScoresChanged.Add([this](int s) {
            reports.push_back("scores " + std::to_string(s) + " popups " +
                              std::to_string(popups->popups.size()));
        });
        game->BotKill.Add([this](const std::string& n) { reports.push_back("kill " + n); });
        game->CoinPicked.Add([this] { reports.push_back("coin"); });

        // Popups.
        auto& pool = world.Service<Engine::ObjectPool>();
        for (const char* name : {"Popup", "PopupXp", "PopupCoin"}) {
            // PopupXp and PopupCoin both get the PopupXp component; only the plain one gets Popup.
            const bool xp = std::string(name) != "Popup";
            auto& t = world.CreateTemplate(name);
            world.CreateObject("Text", &t.transform()).AddComponent<Quillomb::Game::TextMesh>();
            if (xp)
                t.AddComponent<Quillomb::Game::PopupXp>();
            else
                t.AddComponent<Quillomb::Game::Popup>();
            pool.Register(t, 2);
        }
        popups = &world.CreateObject("Popups").AddComponent<Quillomb::Game::PopupController>();

        // Sounds: every clip name the species use, on plenty of sources.
        auto& sound = world.CreateObject("Sound");
        auto& sc = sound.AddComponent<Quillomb::Sound::SoundController>();
        for (int i = 0; i < 16; ++i)
            sc.sources.emplace_back(&world.CreateObject("Source", &sound.transform())
                                         .AddComponent<Engine::AudioSource>());
        sc.ambientSource =
            &world.CreateObject("Ambient", &sound.transform()).AddComponent<Engine::AudioSource>();
        Quillomb::Sound::SoundController::SoundDictionary table;
        // Each clip is just fifty zero samples, as sounds are told apart by clip name.
        for (const char* n :
             {"forestAmbient2LQ", "hurt", "die", "Attack_snd", "growl", "coin", "eat", "own_growl"})
            table.emplace(n, Engine::AudioClip::Create(n, 1, 1000, std::vector<float>(50)));
        sc.InitializeSoundDictionary(std::move(table));

        // The player's stand-in, far from everything until a test moves it.
        auto& p = world.CreateObject("Player");
        p.tag = "Player";
        p.layer = kPlayer;
        // The origin is the centre of the ground, so a position given to Place is also the offset
        // from the player until either moves.
        p.transform().SetPosition({0, 0, 0});
        player = &p.AddComponent<Target>();

        // A spawner that only shows popups and takes bots back.
        auto& s = world.CreateObject("Spawner");
        // Kept inactive while its fields are filled in, so it first becomes active with its limit,
        // times and popup already set.
        s.SetActive(false);
        spawner = &s.AddComponent<Quillomb::Game::BotController>();
        spawner->maxObjectCount = 0;
        spawner->spawnTime = 1000;
        // Far more than the ground's diagonal of about 226 m, so no bot on the ground is taken
        // back for its distance.
        spawner->spawnDestroyRadius = 1000;
        spawner->popup = popups;
        s.SetActive(true);
        world.Step(kFrame);
    }

    // A species with round numbers; tests change what they check.
    static Quillomb::Content::SpeciesConfig Species(Quillomb::Content::AnimalKind kind) {
        Quillomb::Content::SpeciesConfig s;
        s.name = "boar";
        s.kind = kind;
        s.speed = 2;
        s.damage = 12.5f;
        s.health = 30;
        s.xp = 25;
        // An animal placed 10 m off is inside the pursue range but outside the attack range, so it
        // must first walk about 7 m, some 3.5 s at speed 2.
        s.attackRange = 3;
        s.pursueRange = 15;
        s.soundOnGetHit = {"hurt"};
        s.soundOnDie = {"die"};
        s.eatableRadius = 1.5f;
        return s;
    }

    // Registers the species and places one copy at `at` through the test spawner.
    Engine::GameObject& Place(const Quillomb::Content::SpeciesConfig& s, Vector3 at) {
        auto& pool = world.Service<Engine::ObjectPool>();
        // The pool is keyed by name and a known name is not registered again, so a changed config
        // under an old name would still yield the first template. A test that places two different
        // species must give them different names.
        if (!pool.Has(s.name)) pool.Register(Quillomb::Content::MakeAnimalTemplate(world, s), 0);
        Engine::GameObject* go = pool.Acquire(s.name, at, Engine::Quaternion::identity());
        EXPECT_NE(go, nullptr);
        auto* bot = go->GetComponent<Quillomb::Game::Bot>();
        // The list entry and the back pointer are set together, as they are for a bot the tests
        // hand to ReturnInPull.
        spawner->spawnedObjects.emplace_back(bot);
        bot->spawner = spawner;
        if (auto* agent = go->GetComponent<Engine::NavMeshAgent>()) agent->Warp(at);
        return *go;
    }

    void Run(double seconds) {
        // Rounds to the nearest whole frame: Run(1) is 16 frames, while Run(0.1) is 1.6 and
        // becomes 2, or 0.125 s. Less than half a frame runs nothing.
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            world.Step(kFrame);
    }

    // Leaves out the forest ambience, so a test sees just the sounds of events. The result is a
    // copy; later sounds need another call.
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : world.Service<Engine::Audio>().silentBackend()->played())
            if (p.clip != "forestAmbient2LQ") out.push_back(p.clip);
        return out;
    }
    float HorizontalSpeed(Engine::NavMeshAgent& agent) {
        Vector3 v = agent.velocity();
        // Drops the vertical part, so climbing or falling does not count as speed: (3, 4, 0) gives
        // 3.
        v.y = 0;
        return v.magnitude();
    }
};

}  // namespace WildTest
