#pragma once
// The game scene built from the shipped content in a scratch data folder, with what the family
// tests reach: the records, the family's components, the make-family button, the saves made.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "family/Consort.h"
#include "family/ConsortFamily.h"
#include "family/FamilyController.h"
#include "family/FamilyInfoController.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameState.h"
#include "player/IDamagable.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"

namespace FamilyTest {

namespace fs = std::filesystem;
using namespace Quillomb;
using Engine::Vector3;
using Skills::SkillData;

using TestSupport::ContentDir;

// Something to hit: counts the hits it takes and dies at 0 health.
class Dummy : public Engine::Behaviour, public Game::IDamagable {
  public:
    float health = 1000;
    int hits = 0;
    void GetHit(IDamagable* /*damager*/, float damage) override {
        health -= damage;
        ++hits;
    }
    Engine::Transform& Position() override { return transform(); }
    bool IsDead() const override { return health <= 0; }
};

class FamilyScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.05;
    TestSupport::ScratchFolder folder{"quillomb-family"};
    fs::path dir = folder.path();
    std::unique_ptr<Engine::World> world;

    // A first launch (tests may call it again for a fresh start).
    void SetUp() override {
        world.reset();
        folder.Clear();
        Start();
    }
    void TearDown() override { world.reset(); }
    // A new World on the same data folder: the next start of the game.
    void Start() {
        world.reset();
        world = TestSupport::StartShippedGame(folder.path());
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        Run(0.5);
    }
    void Run(double seconds) { TestSupport::Run(*world, seconds, kFrame); }
    void StepUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += kFrame)
            world->Step(kFrame);
        ASSERT_TRUE(done());
    }

    SkillData& Skills() { return *Data::GameData::Instance()->skillData; }
    SkillData::CharacterPtr PlayerRecord() { return Skills().GetPlayerStats(); }
    Family::FamilyController& Controller() {
        auto* c = world->FindObjectOfType<Family::FamilyController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Engine::Transform& PlayerBody() { return Game::GameState::instance()->player->transform(); }
    Engine::GameObject& MakeFamilyButton() { return Controller().makeFamily->gameObject(); }
    std::string Text(const char* key) { return world->Service<Engine::TextService>().Get(key); }
    int Saves() const {
        const auto& e = world->log().Entries();
        return static_cast<int>(std::count_if(e.begin(), e.end(), [](const Engine::LogEntry& l) {
            return l.text.find("File saved at") != std::string::npos;
        }));
    }
    std::vector<SkillData::CharacterPtr> Of(SkillData::CharType type) {
        return Skills().GetCharsOfType(type);
    }
    std::vector<Family::ConsortFamily*> Members() {
        return world->FindObjectsOfType<Family::ConsortFamily>();
    }

    // Waits for the mate spawner's candidate and walks the player up to it (the candidate is
    // set beside the player), until the make-family button shows.
    Family::Consort& MeetCandidate() {
        Family::Consort* found = nullptr;
        for (double t = 0; t < 30 && !(found = world->FindObjectOfType<Family::Consort>());
             t += kFrame)
            world->Step(kFrame);
        EXPECT_NE(found, nullptr) << "no mate candidate was placed";
        // Its first frame comes after the frame's trigger contacts: let it start first.
        world->Step(kFrame);
        found->transform().SetPosition(PlayerBody().position() + Vector3{1, 0, 0});
        for (int i = 0; i < 10 && !MakeFamilyButton().activeSelf(); ++i)
            world->Step(kFrame);
        EXPECT_TRUE(MakeFamilyButton().activeSelf());
        return *found;
    }
    void PressMakeFamily() {
        MakeFamilyButton().GetComponent<Engine::Button>()->Click();
        world->Step(kFrame);
    }
    Dummy& PlaceDummy(Vector3 at) {
        auto& go = world->CreateObject("Dummy");
        go.transform().SetPosition(at);
        return go.AddComponent<Dummy>();
    }
};

}  // namespace FamilyTest
