#include "autoplay/GameQuery.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "content/Props.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "family/ConsortFamily.h"
#include "family/FamilySpawner.h"
#include "items/Destructible.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SkillData.h"

namespace Quillomb::Autoplay {

PlayTally::~PlayTally() {
    Unfollow();
}

void PlayTally::Unfollow() {
    if (Game::GameState* hub = hub_.get()) {
        hub->BotKill.Remove(killToken_);
        hub->Dead.Remove(deadToken_);
    }
    hub_.Reset();
}

void PlayTally::Follow() {
    Game::GameState* hub = Game::GameState::instance();
    if (hub != hub_.get()) {
        Unfollow();
        start.reset();
        robotStart.reset();
        if (!hub) return;
        hub_ = hub;
        killToken_ = hub->BotKill.Add([this](const std::string&) { ++kills; });
        deadToken_ = hub->Dead.Add([this] { ++deaths; });
    }
    if (hub && !start)
        if (Game::Player* p = hub->player.get()) start = p->transform().position();
    if (Engine::World* world = Engine::World::Current(); hub && !robotStart && world)
        if (auto* robot = world->FindObjectOfType<Game::Character>())
            robotStart = robot->transform().position();
}

std::optional<double> QueryValue(Engine::World& world, std::string_view name,
                                 const PlayTally& tally) {
    if (name == "frame") return world.time().frameCount();
    if (name == "paused") return world.time().timeScale() == 0 ? 1 : 0;
    if (name == "kills") return tally.kills;
    if (name == "deaths") return tally.deaths;
    Data::GameData* data = Data::GameData::Instance();
    if (name == "coins" || name == "food") {
        if (!data || !data->moneyData) return std::nullopt;
        return name == "coins" ? data->moneyData->Money() : data->moneyData->Food();
    }
    if (name == "level" || name == "xp" || name == "skillpoints") {
        auto record = data && data->skillData ? data->skillData->GetPlayerStats() : nullptr;
        if (!record) return std::nullopt;
        if (name == "level") return record->Level();
        if (name == "xp") return record->CurrentXp();
        return record->SkillPointsAvailable();
    }
    if (name == "knocked") {
        int knocked = 0;
        for (Game::Destructible* prop : world.FindObjectsOfType<Game::Destructible>())
            knocked += prop->destroyed ? 1 : 0;
        return knocked;
    }
    if (name == "propmoved") {
        double farthest = 0;
        for (Content::PropSpot* spot : world.FindObjectsOfType<Content::PropSpot>()) {
            const Engine::Vector3 d = spot->transform().position() - spot->start;
            farthest = std::max(farthest, static_cast<double>(std::sqrt(d.x * d.x + d.z * d.z)));
        }
        return farthest;
    }
    if (name == "robotmoved") {
        auto* robot = world.FindObjectOfType<Game::Character>();
        if (!robot || !tally.robotStart) return std::nullopt;
        const Engine::Vector3 d = robot->transform().position() - *tally.robotStart;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    Game::GameState* hub = Game::GameState::instance();
    if (name == "score") {
        if (!hub) return std::nullopt;
        return hub->Scores();
    }
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return std::nullopt;
    if (name == "health") return player->Health();
    if (name == "maxhealth") return player->MaxHealth();
    if (name == "energy") return player->Energy();
    if (name == "maxenergy") return player->MaxEnergy();
    if (name == "invincible") return player->Invincible() ? 1 : 0;
    if (name == "infiniteenergy") return player->InfiniteEnergy() ? 1 : 0;
    if (name == "family") {
        auto* skills = data ? data->skillData.get() : nullptr;
        if (!skills) return std::nullopt;
        return static_cast<double>(
            skills->GetCharsOfType(Skills::SkillData::CharType::Consort).size() +
            skills->GetCharsOfType(Skills::SkillData::CharType::Baby).size());
    }
    if (name == "consortdistance") {
        for (Family::ConsortFamily* member : world.FindObjectsOfType<Family::ConsortFamily>())
            // The consort keeps the name of the template it came from (candidate or consort).
            if (member->gameObject().name != Family::FamilySpawner::BABY) {
                const Engine::Vector3 d =
                    member->transform().position() - player->transform().position();
                return std::sqrt(d.x * d.x + d.z * d.z);
            }
        return std::nullopt;
    }
    if (name == "distance") {
        if (!tally.start) return std::nullopt;
        const Engine::Vector3 d = player->transform().position() - *tally.start;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    return std::nullopt;
}

}  // namespace Quillomb::Autoplay
