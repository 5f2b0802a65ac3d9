/*
 * Boots one world in a fixed order: layer names and ground first, then the hub with its
 * catalogues, the sound controller, and last the two controllers the player is handed. Build then
 * creates the player and keeps its parts in `objects`, which player(), animal(), input() and
 * stats() dereference. A test changes records or input, moves time with Frames or Seconds, and
 * reads the player, the animal controller or the list of played clips. A test that passes `build`
 * as false must call Build or fill `objects` itself before it uses those accessors.
 */
#pragma once
// A game scene reduced to what the player's animal needs: flat ground, the game data with a
// player record and the upgrade catalogue, a sound controller that records what it plays, a
// time controller and the hub, and the player built as the game scene builds it.

#include <algorithm>
#include <memory>
#include <string>

#include "content/Player.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "player/Player.h"
#include "player/PlayerAnimalInput.h"
#include "player/PlayerUpgrades.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"
#include "progression/UpgradeData.h"
#include "settings/SoundController.h"

namespace PlayerTests {

using Quillomb::Skills::SkillData;
using CharType = SkillData::CharType;
using Gender = SkillData::Gender;

/// An exact binary fraction: 64 frames are one second, sums stay exact.
constexpr double kFrame = 1.0 / 64.0;
constexpr int kGround = 8, kPlayer = 9, kAnimals = 10, kTriggers = 13;

// The samples are all zero, so clips differ by name alone, and the name is what Played compares.
inline Engine::AudioClipPtr Clip(const std::string& name) {
    return Engine::AudioClip::Create(name, 1, 1000, std::vector<float>(100));
}

struct PlayerScene {
    // Declared first, so it is built before the members below and destroyed after them. `time` and
    // `game` point at components that live in this world and own nothing.
    Engine::World world{11};
    std::shared_ptr<SkillData> skills = std::make_shared<SkillData>();
    std::shared_ptr<Quillomb::Menu::Upgrades::UpgradeData> upgrades =
        std::make_shared<Quillomb::Menu::Upgrades::UpgradeData>();
    SkillData::CharacterPtr hero;
    Quillomb::Game::GameTimeController* time = nullptr;
    Quillomb::Game::GameState* game = nullptr;
    Quillomb::Content::PlayerObjects objects;

    /// `mobile` is the platform flag the input copies on its first frame; `build` false leaves
    /// the player to the test.
    explicit PlayerScene(bool mobile = false, bool build = true) {
        world.Service<Engine::Application>().SetMobilePlatform(mobile);
        auto& layers = world.Service<Engine::Layers>();
        layers.SetLayerName(kGround, "ground");
        layers.SetLayerName(kPlayer, "player");
        layers.SetLayerName(kAnimals, "animals");
        layers.SetLayerName(kTriggers, "triggers");

        Engine::GameObject& ground = world.CreateObject("Ground");
        ground.layer = kGround;
        // The box is 1 high and centred at -0.5, so its top lies at y 0, the height of the start
        // point in Build.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>().SetSize({400, 1, 400});

        for (const char* name : {"lifeUpgradeName", "powerUpgrName", "hunterUpgrName",
                                 "runnerUpgrName", "economyUpgrName"}) {
            Quillomb::Menu::Upgrades::UpgradeData::UpgradeInfo info;
            info.name = name;
            info.maxUpgradeLevel = 5;
            info.startPrice = 100;
            upgrades->elements.push_back(info);
        }
        hero = std::make_shared<SkillData::CharacterSkills>("Hero", CharType::Player, Gender::Male);
        skills->characters.Add(hero);

        Engine::GameObject& data = world.CreateObject("GameData");
        // The object stays inactive while the hub is added and given both catalogues, so nothing
        // that runs on activation finds them unset.
        data.SetActive(false);
        auto& hub = data.AddComponent<Quillomb::Data::GameData>();
        hub.skillData = skills;
        hub.upgradeData = upgrades;
        data.SetActive(true);

        Engine::GameObject& soundObject = world.CreateObject("SoundController");
        auto& sound = soundObject.AddComponent<Quillomb::Sound::SoundController>();
        for (int i = 0; i < 4; ++i)
            sound.sources.emplace_back(&world.CreateObject("Source", &soundObject.transform())
                                            .AddComponent<Engine::AudioSource>());
        sound.ambientSource = &world.CreateObject("Ambient", &soundObject.transform())
                                   .AddComponent<Engine::AudioSource>();
        Quillomb::Sound::SoundController::SoundDictionary table;
        for (const char* name : {"forestAmbient2LQ", "getHit", "jump2", "tarnelAttack1",
                                 "tarnelAttack2", "tarnelAttack3"})
            table.emplace(name, Clip(name));
        sound.InitializeSoundDictionary(std::move(table));

        time = &world.CreateObject("GameTimeController")
                    .AddComponent<Quillomb::Game::GameTimeController>();
        game = &world.CreateObject("GameState").AddComponent<Quillomb::Game::GameState>();
        if (build) Build();
    }

    // Hands the content code a hand-made world description: start at the origin and a mask with
    // the single ground bit set, 1 << 8 = 256. `time` and `game` must already be set, which is why
    // the constructor calls this last.
    void Build() {
        Quillomb::Content::WorldInfo info;
        info.startPoint = {0, 0, 0};
        info.groundLayer = kGround;
        info.groundMask = 1 << kGround;
        objects = Quillomb::Content::BuildPlayer(world, info, time, game);
    }

    Quillomb::Game::Player& player() { return *objects.player; }
    Engine::Animal& animal() { return *objects.animal; }
    Quillomb::Game::PlayerAnimalInput& input() { return *objects.input; }
    Quillomb::Menu::Upgrades::PlayerUpgrades& stats() { return *objects.upgrades; }
    Engine::Input& keys() { return world.Service<Engine::Input>(); }

    void Frames(int n) { world.Run(n, kFrame); }
    // Rounds to the nearest whole frame, for times of zero or more: 0.25 s gives 16 frames, and
    // 1.45 s is 92.8 and gives 93.
    void Seconds(double s) { Frames(static_cast<int>(s * 64 + 0.5)); }

    /// How often the clip `name` was played.
    int Played(const std::string& name) {
        const auto& played = world.Service<Engine::Audio>().silentBackend()->played();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const auto& p) { return p.clip == name; }));
    }
    // Sums the three attack clips, so a test need not know which of them an attack picked.
    int AttackSounds() {
        return Played("tarnelAttack1") + Played("tarnelAttack2") + Played("tarnelAttack3");
    }

    // The record joins the shared catalogue at once, and that change is what the family tests rely
    // on. The returned pointer is the same record, so a test can edit it or remove it again.
    SkillData::CharacterPtr AddMember(CharType type, int life, int attack, int energy) {
        auto member = std::make_shared<SkillData::CharacterSkills>(
            type == CharType::Baby ? "Baby" : "Mate", 0, life, attack, energy, 1, 0, type,
            Gender::Female);
        skills->characters.Add(member);
        return member;
    }
    // The lookup result is used without a check, so `name` must be one of the five the constructor
    // adds. A level set before the stats are computed enters the first result; tests that change
    // one later raise UpgradeController::Upgraded themselves.
    void SetLevel(const char* name, int level) {
        upgrades->GetUpgradeByName(name)->SetCurrentUpgradeLevel(level);
    }
};

}  // namespace PlayerTests
