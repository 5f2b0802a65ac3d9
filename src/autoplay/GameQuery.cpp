/*
 * Turns named questions about the running game into numbers. QueryValue compares the name against
 * one group after another: engine settings and screen checks first, then progress records and
 * props, then whatever needs a player. Nearest serves the names built from a kind and a measure,
 * and PlayTally supplies what cannot be read from the present state, namely kills, deaths and
 * starting positions. The tally has to be brought up to date through Follow, since QueryValue only
 * reads it. An empty result means that the name is unknown or its value does not exist at the
 * moment.
 */
#include "autoplay/GameQuery.h"

#include <algorithm>
#include <cmath>

#include "autoplay/LayoutCheck.h"
#include "character/Character.h"
#include "content/Props.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/TextScale.h"
#include "family/ConsortFamily.h"
#include "family/FamilySpawner.h"
#include "hud/KindMark.h"
#include "hud/ThreatMarker.h"
#include "items/CoinItem.h"
#include "items/Destructible.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SkillData.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCommon.h"
#include "wildlife/AnimalBotPeasful.h"

namespace Quillomb::Autoplay {

// The hub's handlers hold a pointer to this tally, so they have to be taken off before it goes.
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

// Meant to be called repeatedly. A changed hub moves the handlers over and clears the starting
// positions, while the kill and death counts run on across plays. With an unchanged hub it only
// fills in starting positions that are still unset.
void PlayTally::Follow() {
    Game::GameState* hub = Game::GameState::instance();
    if (hub != hub_.get()) {
        Unfollow();
        start.reset();
        robotStart.reset();
        if (!hub) return;
        hub_ = hub;
        killToken_ = hub->BotKill.Add([this](const std::string& name) {
            ++kills;
            ++killsOf[name];
        });
        deadToken_ = hub->Dead.Add([this] { ++deaths; });
    }
    // The player may appear later than the hub, so the position is taken on the first call that
    // finds one and then kept.
    if (hub && !start)
        if (Game::Player* p = hub->player.get()) start = p->transform().position();
    if (Engine::World* world = Engine::World::Current(); hub && !robotStart && world)
        if (auto* robot = world->FindObjectOfType<Game::Character>())
            robotStart = robot->transform().position();
}

namespace {

// The query names built from a kind and a measure: "harekills", "foxdistance", "treebearing",
// "goathealth".
constexpr std::string_view kKinds[] = {"hare", "fox",  "wolf",    "boar",
                                       "goat", "tree", "carcass", "coin"};
constexpr std::string_view kMeasures[] = {"kills", "distance", "bearing", "health"};
// hostiledistance while no hostile animal is out.
constexpr double kNoHostile = 1000000;

// Null when there is no main camera or it carries no ThirdPersonCamera.
Engine::ThirdPersonCamera* Rig(Engine::World& world) {
    Engine::Camera* camera = Engine::Camera::main(world);
    return camera ? camera->GetComponent<Engine::ThirdPersonCamera>() : nullptr;
}

}  // namespace

// Distance is measured on the ground, height left out, and bearing is in degrees from the way the
// player faces, positive towards +x when facing +z. A player facing +z with a target 5 m along
// both x and z gets a bearing of 45. Empty without a player or a match.
std::optional<Sighting> Nearest(Engine::World& world, std::string_view kind) {
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return std::nullopt;
    const Engine::Transform& self = player->transform();
    const Engine::Vector3 from = self.position();
    std::optional<Engine::Vector3> best;
    float bestSqr = 0;
    double bestHealth = 0;
    // Compares squared distances and leaves the one square root to the end. `best` being empty
    // lets the first candidate in, as `bestSqr` starts at 0; on equal distances the earlier
    // candidate stays. Callers that pass no health report 0.
    auto consider = [&](Engine::Vector3 p, double health = 0) {
        const float dx = p.x - from.x, dz = p.z - from.z;
        const float sqr = dx * dx + dz * dz;
        if (!best || sqr < bestSqr) best = p, bestSqr = sqr, bestHealth = health;
    };
    // Trees are read from the terrain's data, not found as objects in the world.
    if (kind == "tree") {
        for (Engine::Terrain* terrain : world.FindObjectsOfType<Engine::Terrain>())
            if (const auto& data = terrain->data())
                for (const Engine::TerrainProp& tree : data->trees)
                    consider(tree.position);
    } else if (kind == "coin") {
        for (Game::CoinItem* coin : world.FindObjectsOfType<Game::CoinItem>())
            consider(coin->transform().position());
    } else if (kind == "hostile") {
        // Peaceful animals are hostile bots that wait to be struck first.
        for (Game::AnimalBot* bot : world.FindObjectsOfType<Game::AnimalBot>())
            if (!bot->IsDead() && !dynamic_cast<Game::AnimalBotPeasful*>(bot))
                consider(bot->transform().position());
    } else {
        // Any other word is taken as an animal's object name and must match it exactly. A carcass
        // is a dead animal of whatever name, while a named kind counts only living ones.
        const bool carcass = kind == "carcass";
        for (Game::AnimalBotCommon* bot : world.FindObjectsOfType<Game::AnimalBotCommon>())
            if (carcass ? bot->IsDead() : !bot->IsDead() && bot->gameObject().name == kind)
                consider(bot->transform().position(), bot->CurrHealth());
    }
    if (!best) return std::nullopt;
    const Engine::Vector3 forward = self.forward();
    const double heading = std::atan2(forward.x, forward.z);
    const double toward = std::atan2(best->x - from.x, best->z - from.z);
    // The remainder brings the difference into -180 to 180, the shorter way round. Heading 170 and
    // target at -170 differ by -340, which becomes 20.
    double bearing =
        std::remainder(toward - heading, 2 * 3.14159265358979323846) * 180 / 3.14159265358979323846;
    return Sighting{std::sqrt(bestSqr), bearing, bestHealth};
}

// The order of the tests matters: names handled above the player check can be answered without a
// player, those below it cannot. Yes-or-no questions answer 1 or 0.
std::optional<double> QueryValue(Engine::World& world, std::string_view name,
                                 const PlayTally& tally) {
    if (name == "frame") return world.time().frameCount();
    if (name == "quality") return world.Service<Engine::QualitySettings>().GetQualityLevel();
    if (name == "volume") return world.Service<Engine::Audio>().masterVolume();
    // Only a time scale of exactly 0 counts as paused; slowed time does not.
    if (name == "paused") return world.time().timeScale() == 0 ? 1 : 0;
    if (name == "textscale") return Engine::TextScale::Of(world);
    if (name == "textsoutside" || name == "overlappingbuttons" || name == "textsunder12px") {
        // What the layout checks find on the screen now, counted (for pages that cannot read
        // a walkthrough's expect lines).
        const auto& app = world.Service<Engine::Application>();
        const Engine::Vector2 screen{static_cast<float>(app.screenWidth()),
                                     static_cast<float>(app.screenHeight())};
        if (name == "textsoutside") return TextsOutsideTheScreen(world, screen).size();
        if (name == "overlappingbuttons") return OverlappingButtons(world, screen).size();
        return TextsSmallerThan(world, screen, 12).size();
    }
    if (name == "marks" || name == "safemarks") {
        // The animals' marks drawn now, and those of them in the red-green safe palette.
        int shown = 0, safe = 0;
        for (Game::ThreatMarker* m : world.FindObjectsOfType<Game::ThreatMarker>())
            if (Engine::MeshRenderer* r = m->shape.get(); r && r->isActiveAndEnabled()) {
                ++shown;
                // The mesh is tested for null first, as a missing mesh would otherwise equal a
                // safe mesh that was not set. A threat marker has two safe meshes, calm and
                // winding up, and either counts.
                if (r->mesh && (r->mesh == m->safeCalmMesh || r->mesh == m->safeWindUpMesh)) ++safe;
            }
        for (Game::KindMark* m : world.FindObjectsOfType<Game::KindMark>())
            if (Engine::MeshRenderer* r = m->shape.get(); r && r->isActiveAndEnabled()) {
                ++shown;
                if (r->mesh && r->mesh == m->safeMesh) ++safe;
            }
        return name == "marks" ? shown : safe;
    }
    if (name == "kills") return tally.kills;
    if (name == "deaths") return tally.deaths;
    Data::GameData* data = Data::GameData::Instance();
    if (name == "coins" || name == "food") {
        // Money and food come from the saved progress, so without it the answer is empty and not
        // 0.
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
    // Reports the one prop that has moved farthest along the ground, and 0 when there are no
    // props. A shift of 3 in x, 4 in z and any amount in height gives 5.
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
        // Needs the position that Follow stored; until then there is nothing to measure from.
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
    // From here on a player is required, even for the kill counts by species further down, whereas
    // the plain "kills" above is not bound to one.
    if (!player) return std::nullopt;
    if (name == "health") return player->Health();
    if (name == "maxhealth") return player->MaxHealth();
    if (name == "energy") return player->Energy();
    if (name == "maxenergy") return player->MaxEnergy();
    if (name == "invincible") return player->Invincible() ? 1 : 0;
    if (name == "infiniteenergy") return player->InfiniteEnergy() ? 1 : 0;
    if (name == "swimming") {
        const Engine::Animal* animal = player->playerAnimal.get();
        return animal && animal->isSwimming() ? 1 : 0;
    }
    // One consort and two babies make 3; the player is not counted.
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
    if (name == "cameradistance" || name == "camerapulled" || name == "cameracrown" ||
        name == "camerafaded" || name == "cameraclear" || name == "cameraorbit") {
        // All the camera names share this lookup and are empty without a rig. "cameraorbit" has no
        // test of its own: it is the name left over at the end of the block.
        Engine::ThirdPersonCamera* rig = Rig(world);
        if (!rig) return std::nullopt;
        if (name == "cameradistance") return rig->currentDistance();
        if (name == "camerapulled") return rig->pulledIn() ? 1 : 0;
        if (name == "cameracrown") {
            // The world builder names each tree's crown collider "Crown".
            for (const Engine::Ref<Engine::Collider>& c : rig->fading())
                if (c && c->gameObject().name == "Crown") return 1;
            return 0;
        }
        if (name == "cameraclear") {
            // Whether anything solid that the camera does not fade lies on the line from the
            // camera to the point above the animal it looks at.
            const Engine::Transform* target = rig->target.get();
            if (!target) return std::nullopt;
            const Engine::Vector3 eye = rig->transform().position();
            const Engine::Vector3 look =
                target->position() + Engine::Vector3{0, rig->lookHeight, 0};
            // Left at full length, because its magnitude is also the ray's reach: anything beyond
            // the point looked at does not count. Triggers are ignored.
            const Engine::Vector3 sight = look - eye;
            for (const Engine::RaycastHit& hit : world.Service<Engine::Physics>().RaycastAll(
                     eye, sight, sight.magnitude(), Engine::Physics::AllLayers,
                     Engine::QueryTriggerInteraction::Ignore)) {
                const Engine::Collider* c = hit.collider.get();
                // The ray ends close to the animal, so the target's own colliders would otherwise
                // be taken for something in the way.
                if (!c || c->transform().IsChildOf(*target)) continue;
                const auto& fading = rig->fading();
                // A single hit missing from the fading list settles the answer. The list is
                // compared by collider, so it holds only for what the rig is fading now.
                if (std::find(fading.begin(), fading.end(), hit.collider) == fading.end()) return 0;
            }
            return 1;
        }
        if (name == "camerafaded") {
            int faded = 0;
            // Entries back at full opacity, or whose renderer is gone, are not counted.
            for (const auto& f : rig->faded())
                if (f.renderer && f.opacity < 1) ++faded;
            return faded;
        }
        return rig->orbitYaw();
    }
    // The length test makes the name exactly kind plus measure. Without it the two ends alone
    // would match, and letters between them would slip through: "foxdistance" is 3 + 8 = 11
    // letters and passes, "foxydistance" has 12 and does not.
    for (std::string_view kind : kKinds)
        for (std::string_view measure : kMeasures)
            if (name.size() == kind.size() + measure.size() && name.starts_with(kind) &&
                name.ends_with(measure)) {
                if (measure == "kills") {
                    // Looked up without inserting, as the tally is read-only here; a species with
                    // no kills yet answers 0.
                    const auto it = tally.killsOf.find(kind);
                    return it == tally.killsOf.end() ? 0 : it->second;
                }
                const auto seen = Nearest(world, kind);
                if (!seen) return std::nullopt;
                // Trees and coins carry no health, so for them this is 0 whenever one exists.
                if (measure == "health") return seen->health;
                return measure == "distance" ? seen->distance : seen->bearing;
            }
    // Answers for the whole world, not just for the nearest animal: one bot winding up is enough.
    if (name == "windup") {
        for (Game::AnimalBot* bot : world.FindObjectsOfType<Game::AnimalBot>())
            if (bot->IsWindingUp()) return 1;
        return 0;
    }
    if (name == "hostiledistance") {
        if (!player) return std::nullopt;
        // "hostile" is not among the kinds listed above, so the loop passes this name by. No
        // hostile animal gives a very large distance and not an empty answer, which lets a test
        // such as "farther than 20" hold.
        const auto seen = Nearest(world, "hostile");
        return seen ? seen->distance : kNoHostile;
    }
    // The straight line on the ground from where the player was first seen in this play, not the
    // path walked: 30 m out and back again gives 0.
    if (name == "distance") {
        if (!tally.start) return std::nullopt;
        const Engine::Vector3 d = player->transform().position() - *tally.start;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    return std::nullopt;
}

}  // namespace Quillomb::Autoplay
