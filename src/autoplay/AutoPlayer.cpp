#include "autoplay/AutoPlayer.h"
#include "autoplay/PlayWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "autoplay/Bearings.h"
#include "autoplay/UiChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Selectables.h"
#include "hud/GameMessage.h"
#include "items/CoinItem.h"
#include "items/HealthPackItem.h"
#include "play/GameOverState.h"
#include "play/GameState.h"
#include "play/PauseState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"
#include "wildlife/AnimalBot.h"
#include "wildlife/AnimalBotCommon.h"
#include "wildlife/AnimalBotCoward.h"
#include "wildlife/AnimalBotPeasful.h"
#include "wildlife/EatableBot.h"
#include "wildlife/FoodController.h"

namespace Quillomb::Autoplay {

namespace {

using Engine::Vector3;

// An animal bot's attack cooldown, game seconds.
constexpr float kBotAttackSeconds = 2;
// Where the player's attack volumes reach, from its centre: offset plus radius (Player.h).
constexpr float kReach = 2.0f;
// Distance kept from a hunted animal while striking.
constexpr float kStandOff = 1.1f;

Vector3 Turned(Vector3 dir, float degrees) {
    const float r = degrees / kRad2Deg, c = std::cos(r), s = std::sin(r);
    // Positive degrees turn from +z towards +x, the way a positive yaw does.
    return {dir.x * c + dir.z * s, 0, dir.z * c - dir.x * s};
}

bool Alive(const Game::AnimalBotCommon& bot) {
    return bot.CurrHealth() > 0;
}

// How much the scripted player likes hunting `bot`, as a factor on its distance: cowards first
// (but a scared one runs whenever it is approached), then peaceful ones, then hostile ones.
float Preference(const Game::AnimalBotCommon& bot) {
    float f = 1.5f;
    if (auto* c = dynamic_cast<const Game::AnimalBotCoward*>(&bot))
        f = c->currentCowardice ? 1.4f : 1.0f;
    else if (dynamic_cast<const Game::AnimalBotPeasful*>(&bot))
        f = 1.25f;
    return f;
}

// The strikes `bot` still takes, as a factor on its distance: the fewer, the nearer it counts.
float StrikesFactor(const Game::AnimalBotCommon& bot, float damage) {
    const float strikes = damage > 0 ? std::ceil(std::max(0.0f, bot.CurrHealth()) / damage) : 100;
    return 1 + std::min(strikes, 100.0f) / 10;
}

// Whether `bot` would fight the player back (or already does).
bool FightsBack(const Game::AnimalBotCommon& bot) {
    return dynamic_cast<const Game::AnimalBotCoward*>(&bot) == nullptr;
}

// Whether `bot` goes after the player on its own now.
bool Pursues(const Game::AnimalBotCommon& bot) {
    // A peaceful animal is a hostile one held back until its first hit.
    if (auto* p = dynamic_cast<const Game::AnimalBotPeasful*>(&bot)) return p->currentAgressiveness;
    return dynamic_cast<const Game::AnimalBot*>(&bot) != nullptr;
}

// XP needed to leave `level`, as the record computes it.
std::int64_t NeedXp(std::int32_t level) {
    Skills::SkillData::CharacterSkills probe("", Skills::SkillData::CharType::Player,
                                             Skills::SkillData::Gender::Male);
    probe.level = level;
    return probe.NeedXpForLevelUp();
}

class Fnv {
  public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    void Float(float v) {
        std::uint32_t bits = 0;
        if (v == 0) v = 0;  // -0 and 0 are the same state
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Point(Vector3 p) {
        Float(p.x);
        Float(p.y);
        Float(p.z);
    }
    std::uint64_t value() const { return hash_ ? hash_ : 1; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

float ExpectedDamage(const Game::AnimalBotCommon& bot, float damage, float strikeSeconds) {
    if (!FightsBack(bot)) return 0;
    if (!(damage > 0)) return std::numeric_limits<float>::infinity();
    const float strikes = std::ceil(std::max(0.0f, bot.CurrHealth()) / damage);
    const float fightSeconds = strikes * std::max(0.0f, strikeSeconds);
    const float hits = 1 + std::floor(fightSeconds / kBotAttackSeconds);
    return hits * std::max(0.0f, bot.damage);
}

bool CanBeat(const Game::AnimalBotCommon& bot, float health, float damage, float strikeSeconds,
             float margin) {
    return ExpectedDamage(bot, damage, strikeSeconds) < margin * health;
}

std::uint64_t StateHash(Engine::World& world) {
    Fnv h;
    h.Int(world.time().frameCount());
    if (Game::GameState* hub = Game::GameState::instance())
        if (Game::Player* p = hub->player.get()) {
            h.Point(p->transform().position());
            h.Float(p->Health());
            h.Float(p->Energy());
        }
    if (Data::GameData* data = Data::GameData::Instance()) {
        if (data->moneyData) {
            h.Int(data->moneyData->Money());
            h.Int(data->moneyData->Food());
        }
        if (data->skillData)
            if (auto record = data->skillData->GetPlayerStats()) {
                h.Int(record->Level());
                h.Int(record->CurrentXp());
            }
    }
    for (Game::AnimalBotCommon* bot : world.FindObjectsOfType<Game::AnimalBotCommon>()) {
        h.Text(bot->gameObject().name);
        h.Point(bot->transform().position());
        h.Float(bot->CurrHealth());
    }
    return h.value();
}

int AutoPlayer::TotalKills() const {
    int n = 0;
    for (const auto& [name, count] : kills)
        n += count;
    return n;
}

void AutoPlayer::OnDestroy() {
    Unfollow();
}

void AutoPlayer::Follow(Game::GameState* hub) {
    Unfollow();
    hub_ = hub;
    deathCounted_ = restartDone_ = false;
    deadSeconds_ = pausedSeconds_ = 0;
    target_.Reset();
    chosen_.Reset();
    hasRoamTarget_ = false;
    avoided_.clear();
    threats_.clear();
    decideIn_ = 0;
    stuckCount_ = 0;
    unstickFor_ = 0;
    checkIn_ = 0;
    terrain_ = world().FindObjectOfType<Engine::Terrain>();
    if (!hub) return;
    hub->BotKill.Add(this, &AutoPlayer::OnBotKill);
    hub->Dead.Add(this, &AutoPlayer::OnDead);
    hub->CoinPicked.Add(this, &AutoPlayer::OnCoinPicked);
}

void AutoPlayer::Unfollow() {
    if (Game::GameState* hub = hub_.get()) {
        hub->BotKill.Remove(this, &AutoPlayer::OnBotKill);
        hub->Dead.Remove(this, &AutoPlayer::OnDead);
        hub->CoinPicked.Remove(this, &AutoPlayer::OnCoinPicked);
    }
    hub_.Reset();
}

void AutoPlayer::OnBotKill(const std::string& name) {
    ++kills[name];
}

void AutoPlayer::OnDead() {
    if (deathCounted_) return;
    deathCounted_ = true;
    ++deaths;
}

void AutoPlayer::OnCoinPicked() {
    ++coinsPicked;
}

void AutoPlayer::TrackXp() {
    Data::GameData* data = Data::GameData::Instance();
    auto record = data && data->skillData ? data->skillData->GetPlayerStats() : nullptr;
    if (!record) return;
    if (record_.lock() != record) {
        // A new record (a save was loaded): its XP so far is not this run's gain.
        record_ = record;
        lastLevel_ = record->Level();
        lastXp_ = record->CurrentXp();
        return;
    }
    std::int32_t level = lastLevel_;
    std::int64_t xp = lastXp_;
    while (level < record->Level()) {
        xpGained += NeedXp(level) - xp;
        xp = 0;
        ++level;
    }
    xpGained += record->CurrentXp() - xp;
    lastLevel_ = record->Level();
    lastXp_ = record->CurrentXp();
}

void AutoPlayer::Update() {
    Engine::Input& input = world().Service<Engine::Input>();
    const float realDt = world().time().unscaledDeltaTime();
    Game::GameState* hub = Game::GameState::instance();
    if (hub != hub_.get()) Follow(hub);
    TrackXp();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    Engine::Animal* animal = player ? player->playerAnimal.get() : nullptr;
    if (!player || !animal) {
        activity_ = AutoActivity::Waiting;
        Release(input);
        return;
    }
    if (player->IsDead()) {
        HandleDeath(input, realDt);
        return;
    }
    deadSeconds_ = 0;
    if (!(world().time().timeScale() > 0)) {
        Release(input);
        HandlePause(realDt);
        return;
    }
    pausedSeconds_ = 0;
    Play(*hub, *player, *animal, input);
}

void AutoPlayer::HandleDeath(Engine::Input& input, float realDt) {
    activity_ = AutoActivity::Dead;
    Release(input);
    OnDead();
    if (restartDone_) return;
    deadSeconds_ += realDt;
    restartDone_ = RestartAfterDeath(world(), deadSeconds_, restartDelay, deadTimeout, restarts);
}

void AutoPlayer::HandlePause(float realDt) {
    pausedSeconds_ += realDt;
    if (pausedSeconds_ < modalDelay) return;
    pausedSeconds_ = 0;
    CloseWindowOverPlay(world(), restarts);
}

void AutoPlayer::UseFood(Game::GameState& hub, Game::Player& player) {
    Game::FoodController* food = hub.foodController.get();
    if (!food || food->eatables.empty() || clickIn_ > 0) return;
    if (player.Health() < player.MaxHealth()) {
        if (!Pressable(food->eatFoodBtn)) return;
        ++eatClicks;
        food->eatFoodBtn->Click();
    } else {
        if (!Pressable(food->pickUpFoodBtn)) return;
        ++pickUpClicks;
        food->pickUpFoodBtn->Click();
    }
    clickIn_ = 0.25f;
    decideIn_ = 0;
}

bool AutoPlayer::Sees(Vector3 p, Vector3 from) const {
    if (profile != AutoProfile::Novice) return true;
    if (FlatDistance(p, from) > sightRange) return false;
    const Engine::Camera* camera = Engine::Camera::main(world());
    if (!camera) return false;
    const Vector3 v = camera->WorldToViewportPoint(p + Vector3{0, 0.5f, 0});
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

bool AutoPlayer::Avoiding(const Engine::Component& bot) const {
    const float now = world().time().time();
    for (const Avoided& a : avoided_)
        if (a.bot.get() == &bot && a.until > now) return true;
    return false;
}

void AutoPlayer::Avoid(Engine::Component& bot, float seconds) {
    const float now = world().time().time();
    std::erase_if(avoided_, [now](const Avoided& a) { return !a.bot || a.until <= now; });
    avoided_.push_back({Engine::Ref<Engine::Component>(&bot), now + seconds});
}

float AutoPlayer::GroundAt(Vector3 at) const {
    const Engine::Terrain* t = terrain_.get();
    return t ? t->SampleHeight(at.x, at.z) : at.y;
}

bool AutoPlayer::Wet(Vector3 at) const {
    const Engine::Terrain* t = terrain_.get();
    return t && t->IsWater(at.x, at.z);
}

bool AutoPlayer::NearEdge(Vector3 at) const {
    const Engine::Terrain* t = terrain_.get();
    const auto& data = t ? t->data() : nullptr;
    if (!data || data->columns < 2 || data->rows < 2) return false;
    // The animals' walkable surface stops short of the ground's edge: a player up against it
    // is out of their reach, and one driven there by a flight stays pinned.
    constexpr float kMargin = 6;
    const float maxX = data->origin.x + static_cast<float>(data->columns - 1) * data->cellSize.x;
    const float maxZ = data->origin.z + static_cast<float>(data->rows - 1) * data->cellSize.y;
    return at.x < data->origin.x + kMargin || at.x > maxX - kMargin ||
           at.z < data->origin.z + kMargin || at.z > maxZ - kMargin;
}

Vector3 AutoPlayer::DryDirection(Vector3 from, Vector3 dir) {
    auto dry = [&](Vector3 d) {
        for (const float ahead : {4.0f, 9.0f})
            if (Wet(from + d * ahead) || NearEdge(from + d * ahead)) return false;
        return true;
    };
    if (dry(dir)) return dir;
    for (float a : {30.0f, 60.0f, 90.0f, 120.0f, 150.0f}) {
        // Try the side that worked last time first, so that a shore is followed one way.
        const Vector3 first = Turned(dir, a * unstickSide_),
                      second = Turned(dir, -a * unstickSide_);
        if (dry(first)) return first;
        if (dry(second)) {
            unstickSide_ = -unstickSide_;
            return second;
        }
    }
    return dir;
}

bool AutoPlayer::PickRoamTarget(Vector3 from) {
    const Engine::Terrain* t = terrain_.get();
    const auto& data = t ? t->data() : nullptr;
    Engine::Random& random = world().random();
    float minX = -400, maxX = 400, minZ = -400, maxZ = 400;
    if (data && data->columns > 1 && data->rows > 1) {
        constexpr float kEdge = 30;
        minX = data->origin.x + kEdge;
        minZ = data->origin.z + kEdge;
        maxX = data->origin.x + static_cast<float>(data->columns - 1) * data->cellSize.x - kEdge;
        maxZ = data->origin.z + static_cast<float>(data->rows - 1) * data->cellSize.y - kEdge;
    }
    int bestWet = std::numeric_limits<int>::max();
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float angle = random.Range(0.0f, 360.0f);
        const float distance = random.Range(roamMin, roamMax);
        Vector3 p = from + Turned(Vector3::forward(), angle) * distance;
        p.x = std::clamp(p.x, minX, maxX);
        p.z = std::clamp(p.z, minZ, maxZ);
        if (Wet(p)) continue;
        // Count the wet stretches on the straight way there.
        const Vector3 way = Flat(p - from);
        const int samples = std::max(1, static_cast<int>(way.magnitude() / 10));
        int wet = 0;
        for (int i = 1; i <= samples; ++i)
            wet += Wet(from + way * (static_cast<float>(i) / static_cast<float>(samples)));
        if (wet < bestWet) {
            bestWet = wet;
            roamTarget_ = p;
        }
        if (wet == 0) break;
    }
    hasRoamTarget_ = bestWet != std::numeric_limits<int>::max();
    roamSince_ = world().time().time();
    return hasRoamTarget_;
}

void AutoPlayer::Decide(Game::Player& player, Engine::Animal& animal) {
    const Vector3 at = player.transform().position();
    const float health = player.Health(), damage = player.Damage();
    const float now = world().time().time();
    const auto bots = world().FindObjectsOfType<Game::AnimalBotCommon>();

    const bool novice = profile == AutoProfile::Novice;
    // Animals it cannot beat that would come after it; a novice only runs when badly hurt, from
    // what it sees coming.
    threats_.clear();
    for (Game::AnimalBotCommon* bot : bots) {
        if (!Alive(*bot) || !Pursues(*bot)) continue;
        const Vector3 p = bot->transform().position();
        if (FlatDistance(p, at) > bot->pursueRangeDist + fleeMargin) continue;
        if (novice) {
            if (health < fleeHealthShare * player.MaxHealth() && Sees(p, at)) threats_.push_back(p);
        } else if (!CanBeat(*bot, health, damage, animal.attackDuration, fightMargin)) {
            threats_.push_back(p);
        }
    }
    if (!threats_.empty()) {
        activity_ = AutoActivity::Flee;
        target_.Reset();
        return;
    }

    const AutoActivity before = activity_;
    const Engine::Component* was = target_.get();
    auto choose = [&](AutoActivity activity, Engine::Component* target, Vector3 point) {
        activity_ = activity;
        target_ = target;
        point_ = point;
        // A flight in between does not restart the patience with a target.
        if (target != chosen_.get()) {
            chosen_ = target;
            huntSince_ = now;
        }
    };

    // A kill quest's own animal is prey, not a place: walking up to it would stand beside it
    // for good. It is hunted below, ahead of the rest, when it is worth the fight.
    Game::AnimalBotCommon* quarry = nullptr;
    if (Engine::Component* goal = errand ? errand() : nullptr) {
        quarry = goal->gameObject().GetComponent<Game::AnimalBotCommon>();
        if (!quarry) {
            choose(AutoActivity::Collect, goal, goal->transform().position());
            return;
        }
    }
    if (Engine::Component* wanted = visit.get();
        wanted && wanted->gameObject().activeInHierarchy()) {
        choose(AutoActivity::Collect, wanted, wanted->transform().position());
        huntSince_ = now;  // the other part decides how long it is worth the walk
        return;
    }

    // A carcass to eat or take.
    Game::AnimalBotCommon* carcass = nullptr;
    float best = feedRadius;
    for (Game::AnimalBotCommon* bot : bots) {
        if (Alive(*bot) || !bot->eatableBot || Avoiding(*bot)) continue;
        if (!Sees(bot->transform().position(), at)) continue;
        const float d = FlatDistance(bot->transform().position(), at);
        if (d < best) {
            best = d;
            carcass = bot;
        }
    }
    if (carcass) {
        choose(AutoActivity::Feed, carcass, carcass->transform().position());
        return;
    }

    // The nearest animal worth hunting; the one already hunted is kept unless another is much
    // nearer, so that it does not swap targets back and forth.
    Game::AnimalBotCommon* prey = nullptr;
    float preyScore = std::numeric_limits<float>::infinity();
    for (Game::AnimalBotCommon* bot : bots) {
        if (!Alive(*bot) || Avoiding(*bot)) continue;
        const Vector3 p = bot->transform().position();
        const float d = FlatDistance(p, at);
        // The quest's animal is followed wherever the arrow shows it.
        const bool wanted = bot == quarry;
        if ((d > huntRadius && !wanted) || Wet(p)) continue;
        if (novice) {
            // Whatever it sees, nearest first.
            if (!wanted && !Sees(p, at)) continue;
        } else if (!CanBeat(*bot, health, damage, animal.attackDuration, fightMargin)) {
            continue;
        }
        float score = novice ? d : d * Preference(*bot) * StrikesFactor(*bot, damage);
        if (seekFights && bot->damage > 0) score *= 0.1f;
        if (wanted) score *= 0.1f;
        if (bot == was && before == AutoActivity::Hunt) score *= 0.6f;
        if (score < preyScore) {
            preyScore = score;
            prey = bot;
        }
    }

    // A coin, or a health pack while hurt, on dry ground: taken on the way when it is clearly
    // nearer than the prey.
    Engine::Component* item = nullptr;
    float itemScore = coinRadius;
    auto consider = [&](Game::InterractibleItem* it, float factor) {
        const Vector3 p = it->transform().position();
        // Items in water or up on a rock are left where they are.
        if (it->used || Avoiding(*it) || Wet(p) || p.y > GroundAt(p) + 1) return;
        if (!Sees(p, at)) return;
        float score = FlatDistance(p, at) * factor;
        if (it == was && before == AutoActivity::Collect) score *= 0.6f;
        if (score < itemScore) {
            itemScore = score;
            item = it;
        }
    };
    for (Game::CoinItem* coin : world().FindObjectsOfType<Game::CoinItem>())
        consider(coin, 1.0f);
    if (health < player.MaxHealth() && !seekFights)
        for (Game::HealthPackItem* pack : world().FindObjectsOfType<Game::HealthPackItem>())
            consider(pack, 0.7f);
    if (item && (!prey || itemScore * 5 < preyScore)) {
        choose(AutoActivity::Collect, item, item->transform().position());
        return;
    }
    if (prey) {
        choose(AutoActivity::Hunt, prey, prey->transform().position());
        return;
    }

    if (before != AutoActivity::Roam) hasRoamTarget_ = false;
    activity_ = AutoActivity::Roam;
    target_.Reset();
    if (!hasRoamTarget_ || FlatDistance(roamTarget_, at) < 8 || now - roamSince_ > 90)
        PickRoamTarget(at);
}

void AutoPlayer::Play(Game::GameState& hub, Game::Player& player, Engine::Animal& animal,
                      Engine::Input& input) {
    const float dt = world().time().deltaTime();
    const float now = world().time().time();
    const Engine::Transform& body = player.transform();
    const Vector3 at = body.position();
    clickIn_ -= dt;
    if (useFood) UseFood(hub, player);

    // Being stuck: little ground covered while it wanted to go forward.
    checkIn_ -= dt;
    if (checkIn_ <= 0) {
        // wantedForward_ sums the forward input over the window (input x seconds); even the
        // slowest gait covers 1.5 m per unit of it.
        const bool stuck =
            wantedForward_ > 0.6f && FlatDistance(at, checkFrom_) < 0.4f * wantedForward_;
        checkFrom_ = at;
        checkIn_ = 2;
        wantedForward_ = 0;
        if (stuck) {
            ++stuckCount_;
            unstickFor_ = 1.2f;
            unstickSide_ = world().random().value() < 0.5f ? -1.0f : 1.0f;
            input.TapButton("Jump");
            if (activity_ == AutoActivity::Roam) hasRoamTarget_ = false;
            if (stuckCount_ >= 3 && target_) {
                Avoid(*target_, 30);
                target_.Reset();
                decideIn_ = 0;
            }
        } else {
            stuckCount_ = 0;
        }
    }
    if (unstickFor_ > 0) {
        unstickFor_ -= dt;
        Steer(input, body, Turned(Flat(body.forward()), 100 * unstickSide_), 1, false);
        return;
    }

    decideIn_ -= dt;
    const bool lost = activity_ != AutoActivity::Roam && activity_ != AutoActivity::Flee &&
                      (!target_ || !target_->gameObject().activeInHierarchy());
    if (decideIn_ <= 0 || lost) {
        decideIn_ = profile == AutoProfile::Novice ? reactionSeconds : decisionInterval;
        Decide(player, animal);
    }
    // A chase or a walk that takes too long is given up for a while.
    const float patience = activity_ == AutoActivity::Hunt ? 45.0f : 20.0f;
    if (target_ && now - huntSince_ > patience && !(errand && target_.get() == errand())) {
        Avoid(*target_, 40);
        target_.Reset();
        Decide(player, animal);
    }

    switch (activity_) {
        case AutoActivity::Flee: {
            Vector3 away;
            for (const Vector3& p : threats_) {
                const Vector3 d = Flat(at - p);
                const float len = std::max(d.magnitude(), 1.0f);
                away = away + d * (1 / (len * len));
            }
            if (away.sqrMagnitude() < 1e-8f) away = Flat(body.forward());
            Steer(input, body, DryDirection(at, away.normalized()), 1, true);
            break;
        }
        case AutoActivity::Hunt:
        case AutoActivity::Feed:
        case AutoActivity::Collect: {
            if (target_) point_ = target_->transform().position();
            // A running animal is met where it is going: its position a moment ahead, up to a
            // second.
            Vector3 velocity;
            if (activity_ == AutoActivity::Hunt)
                if (auto* prey = dynamic_cast<Game::AnimalBotCommon*>(target_.get()))
                    if (const Engine::NavMeshAgent* agent = prey->agent.get())
                        velocity = Flat(agent->velocity());
            const float ahead = std::min(FlatDistance(point_, at) / 7, 1.0f);
            Vector3 to = Flat(point_ + velocity * ahead - at);
            const float d = FlatDistance(point_, at);
            to = to.sqrMagnitude() > 1e-8f ? to.normalized() : Flat(body.forward());
            if (d > 10) to = DryDirection(at, to);
            if (activity_ != AutoActivity::Hunt) {
                // Close by, turn first and then walk in, so as not to circle around it.
                const float off = std::abs(DeltaAngle(YawOf(body.forward()), YawOf(to)));
                Steer(input, body, to, d > 3 ? 1.0f : (off > 20 ? 0.0f : 0.6f), false);
                break;
            }
            const float angle = std::abs(DeltaAngle(YawOf(body.forward()), YawOf(to)));
            // Full speed down to the stand-off: a slower walk falls behind a wandering animal.
            const float v = d < kStandOff ? 0.0f : 1.0f;
            const bool sprint = d > 2.5f;
            Steer(input, body, to, v, sprint);
            // Strike when it is in reach, or will be within the strike's first part.
            const float soon = FlatDistance(point_ + velocity * 0.25f, at);
            if ((d < kReach || soon < kReach) && angle < 30 && !animal.isAttacking())
                input.TapButton("Attack1");
            break;
        }
        case AutoActivity::Roam: {
            if (!hasRoamTarget_) PickRoamTarget(at);
            Vector3 to = Flat(roamTarget_ - at);
            to = to.sqrMagnitude() > 1e-6f ? to.normalized() : Flat(body.forward());
            Steer(input, body, DryDirection(at, to), 1, false);
            break;
        }
        default:
            Release(input);
            break;
    }
}

void AutoPlayer::Steer(Engine::Input& input, const Engine::Transform& body, Vector3 dir, float v,
                       bool sprint) {
    const float diff = DeltaAngle(YawOf(body.forward()), YawOf(dir));
    float h = std::clamp(diff / 25.0f, -1.0f, 1.0f);
    // The player's input drops steering below 0.2: small corrections are made at 0.2.
    if (std::abs(h) < 0.2f) h = std::abs(diff) > 3 ? std::copysign(0.2f, diff) : 0.0f;
    // Facing away: turn nearly on the spot first.
    if (std::abs(diff) > 70) {
        v = std::min(v, 0.3f);
        sprint = false;
    }
    // Sprinting steers a third as hard: sprint only when the heading is about right.
    if (std::abs(diff) > 25) sprint = false;
    input.SetAxis("Horizontal", h);
    input.SetAxis("Vertical", v);
    wantedForward_ += v * world().time().deltaTime();
    if (sprint != sprinting_) {
        if (sprint)
            input.PressButton("Shift");
        else
            input.ReleaseButton("Shift");
        sprinting_ = sprint;
    }
}

void AutoPlayer::Release(Engine::Input& input) {
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);
    if (sprinting_) input.ReleaseButton("Shift");
    sprinting_ = false;
}

}  // namespace Quillomb::Autoplay
