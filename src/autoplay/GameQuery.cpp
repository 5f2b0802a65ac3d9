#include "autoplay/GameQuery.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "family/ConsortFamily.h"
#include "family/FamilySpawner.h"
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
        if (!hub) return;
        hub_ = hub;
        killToken_ = hub->BotKill.Add([this](const std::string&) { ++kills; });
        deadToken_ = hub->Dead.Add([this] { ++deaths; });
    }
    if (hub && !start)
        if (Game::Player* p = hub->player.get()) start = p->transform().position();
}

std::optional<double> QueryValue(Engine::World& world, std::string_view name,
                                 const PlayTally& tally) {
    if (name == "frame") return world.time().frameCount();
    if (name == "quality") return world.Service<Engine::QualitySettings>().GetQualityLevel();
    if (name == "volume") return world.Service<Engine::Audio>().masterVolume();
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
