/*
 * Plays the game through key presses and button clicks, choosing from what PersonSight has
 * noticed. Each frame Update attaches to the current hub, tallies XP, and then handles death, a
 * pause or live play. In live play, Play refreshes the sight first, because the later steps read
 * it; then come food, the stuck check, Decide a few times a second, and Act every frame. Decide
 * leaves its choice in activity_ and target_, and Act turns that into held keys through Steer and
 * Hold. Delays in steering and striking come from short histories of past bearings and glances.
 */
#include "autoplay/PersonPlayer.h"
#include "autoplay/PlayWindows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autoplay/Bearings.h"
#include "autoplay/UiChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/random/Random.h"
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
#include "wildlife/AnimalBotCommon.h"
#include "wildlife/EatableBot.h"
#include "wildlife/FoodController.h"

namespace Quillomb::Autoplay {

namespace {

using Engine::Key;
using Engine::Vector3;

// Game seconds between two looks at the whole scene (what it steers by is followed every
// frame).
constexpr float kDecisionSeconds = 0.25f;
// Energy at or below which the game stops a sprint.
constexpr float kSprintFloor = 2;

// Yaw 0 points along +z and 90 along +x, so FromYaw(90) is about (1, 0, 0).
Vector3 FromYaw(float degrees) {
    const float r = degrees / kRad2Deg;
    return {std::sin(r), 0, std::cos(r)};
}

}  // namespace

int PersonPlayer::TotalKills() const {
    int total = 0;
    for (const auto& [name, count] : kills)
        total += count;
    return total;
}

void PersonPlayer::OnDestroy() {
    Unfollow();
}

// Clears everything that belongs to one play. The tallies of kills, deaths and XP are left, so
// they add up over several plays. Time marks of -1 count as already past, which makes the first
// Explore step draw a heading. A null hub is allowed and just leaves nothing subscribed.
void PersonPlayer::Follow(Game::GameState* hub) {
    Unfollow();
    hub_ = hub;
    deathCounted_ = restartDone_ = false;
    deadSeconds_ = pausedSeconds_ = 0;
    target_.Reset();
    chosen_.Reset();
    avoided_.clear();
    threats_.clear();
    bearings_.clear();
    sight.Clear();
    fleeUntil_ = lookAroundUntil_ = headingUntil_ = unstickUntil_ = -1;
    turnUntil_ = lookAgainAt_ = -1;
    turning_ = 0;
    decideIn_ = checkIn_ = forwardHeld_ = 0;
    // Far below any game time, so the first bite of the new play counts as one not yet reacted to.
    reactedToBite_ = -1e30f;
    terrain_ = world().FindObjectOfType<Engine::Terrain>();
    if (hub) hub->BotKill.Add(this, &PersonPlayer::OnBotKill);
}

void PersonPlayer::Unfollow() {
    if (Game::GameState* hub = hub_.get()) hub->BotKill.Remove(this, &PersonPlayer::OnBotKill);
    hub_.Reset();
}

void PersonPlayer::OnBotKill(const std::string& name) {
    ++kills[name];
}

void PersonPlayer::TrackXp() {
    Data::GameData* data = Data::GameData::Instance();
    auto record = data && data->skillData ? data->skillData->GetPlayerStats() : nullptr;
    if (!record) return;
    // Compared by identity: another record object means a load, so its level and XP become the new
    // baseline and add nothing.
    if (record_.lock() != record) {
        // A record just loaded: what it holds is not this run's gain.
        record_ = record;
        lastLevel_ = record->Level();
        lastXp_ = record->CurrentXp();
        return;
    }
    // Adds up the gain across level-ups. Say level 3 needs 100 XP and level 4 needs 150: going
    // from level 3 with 40 to level 5 with 10 gives 60 + 150 + 10 = 220.
    std::int64_t xp = lastXp_;
    for (std::int32_t level = lastLevel_; level < record->Level(); ++level) {
        // A throwaway record set to each level passed tells what that level needed, leaving the
        // player's own record untouched.
        Skills::SkillData::CharacterSkills probe("", Skills::SkillData::CharType::Player,
                                                 Skills::SkillData::Gender::Male);
        probe.level = level;
        xpGained += probe.NeedXpForLevelUp() - xp;
        xp = 0;
    }
    xpGained += record->CurrentXp() - xp;
    lastLevel_ = record->Level();
    lastXp_ = record->CurrentXp();
}

void PersonPlayer::Update() {
    const float realDt = world().time().unscaledDeltaTime();
    Game::GameState* hub = Game::GameState::instance();
    // Must come before anything reads the per-play state, or timers and targets of the last play
    // would carry over.
    if (hub != hub_.get()) Follow(hub);
    TrackXp();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player || !player->playerAnimal) {
        activity_ = PersonActivity::Waiting;
        ReleaseAll();
        return;
    }
    // Death is tested before the time scale, so a dead player is handled by HandleDeath even while
    // game time stands still.
    if (player->IsDead()) {
        HandleDeath(realDt);
        return;
    }
    deadSeconds_ = 0;
    // Game time is stopped, so the wait in HandlePause runs on real seconds.
    if (!(world().time().timeScale() > 0)) {
        ReleaseAll();
        HandlePause(realDt);
        return;
    }
    pausedSeconds_ = 0;
    Play(*hub, *player);
}

void PersonPlayer::HandleDeath(float realDt) {
    activity_ = PersonActivity::Dead;
    ReleaseAll();
    // deathCounted_ stays set until Follow sees a new hub, so the many frames spent dead add one
    // death.
    if (!deathCounted_) {
        deathCounted_ = true;
        ++deaths;
    }
    if (restartDone_) return;
    deadSeconds_ += realDt;
    // Called each frame with the real seconds spent dead until it returns true; after that nothing
    // more is done until a new hub appears.
    restartDone_ = RestartAfterDeath(world(), deadSeconds_, restartDelay, deadTimeout, restarts);
}

void PersonPlayer::HandlePause(float realDt) {
    pausedSeconds_ += realDt;
    if (pausedSeconds_ < modalDelay) return;
    // Starting again from zero gives a window that is still open, or the next one, a full
    // modalDelay before another attempt.
    pausedSeconds_ = 0;
    CloseWindowOverPlay(world(), restarts);
}

void PersonPlayer::Play(Game::GameState& hub, Game::Player& player) {
    const float dt = world().time().deltaTime();
    const float now = world().time().time();
    // A strike is a press of one frame. If J stayed in held_, the next Hold(Key::J, true) would
    // send no new key press.
    if (jHeld_) {
        Hold(Key::J, false);
        jHeld_ = false;
    }
    sight.Look(world(), player.transform(), player.Health());
    UseFood(hub, player);

    // Stuck: W held for a while and little ground covered. It jumps and turns away.
    const Vector3 at = player.transform().position();
    // Checked every 2 game seconds: W held for all of them must have covered at least 1 m. After
    // Follow the first check comes at once, but forwardHeld_ is still 0, so it only sets the
    // starting point.
    checkIn_ -= dt;
    if (checkIn_ <= 0) {
        const bool stuck =
            forwardHeld_ > 1.5f && FlatDistance(at, checkFrom_) < 0.5f * forwardHeld_;
        checkFrom_ = at;
        checkIn_ = 2;
        forwardHeld_ = 0;
        if (stuck) {
            // Act follows heading_ alone for 1.2 s, whatever the activity. The heading stays valid
            // for 4 s, so exploring afterwards does not turn straight back.
            unstickUntil_ = now + 1.2f;
            heading_ = YawOf(player.transform().forward()) +
                       (world().random().value() < 0.5f ? -120.0f : 120.0f);
            headingUntil_ = now + 4;
            // Space goes down and up at once, outside Hold, so it never enters held_ and needs no
            // later release.
            Engine::Input& input = world().Service<Engine::Input>();
            input.KeyDown(Key::Space);
            input.KeyUp(Key::Space);
            if (target_) {
                // Without this the next decision could pick the same thing and walk into the same
                // obstacle again.
                Avoid(*target_, now, 20);
                target_.Reset();
            }
        }
    }

    decideIn_ -= dt;
    // These four activities need a target in view; when it is gone or no longer noticed, the next
    // decision is made at once instead of after the interval.
    const bool lost = (activity_ == PersonActivity::Hunt || activity_ == PersonActivity::Fight ||
                       activity_ == PersonActivity::Feed || activity_ == PersonActivity::Collect) &&
                      (!target_ || !sight.Noticed(*target_, now));
    if (decideIn_ <= 0 || lost) {
        decideIn_ = kDecisionSeconds;
        Decide(player, now);
    }
    Act(player, now, dt);
}

// Runs before the decision in Play. The click timer counts down even while no button shows, but
// the reaction time starts over each time the buttons vanish.
void PersonPlayer::UseFood(Game::GameState& hub, Game::Player& player) {
    const float dt = world().time().deltaTime();
    foodClickIn_ -= dt;
    Game::FoodController* food = hub.foodController.get();
    const bool shown = food && !food->eatables.empty() &&
                       (Pressable(food->eatFoodBtn) || Pressable(food->pickUpFoodBtn));
    if (!shown) {
        foodShownFor_ = 0;
        return;
    }
    foodShownFor_ += dt;
    // The buttons are read and pressed a reaction time after they show, then as fast as a
    // person clicks.
    if (foodShownFor_ < sight.reactionMin || foodClickIn_ > 0) return;
    // Eats only when hurt. At full health, or when eating is not possible, it picks the food up;
    // if only the eat button works at full health, it clicks nothing.
    if (player.Health() < player.MaxHealth() && Pressable(food->eatFoodBtn)) {
        ++eatClicks;
        food->eatFoodBtn->Click();
    } else if (Pressable(food->pickUpFoodBtn)) {
        ++pickUpClicks;
        food->pickUpFoodBtn->Click();
    } else {
        return;
    }
    foodClickIn_ = strikeInterval;
    // Makes Play decide again in this same frame, since the click may have changed what is worth
    // doing.
    decideIn_ = 0;
}

// The cases are tried in order of urgency and the first that fits returns: flee, turn on a biter,
// look round, feed, collect, hunt, and lastly explore.
void PersonPlayer::Decide(Game::Player& player, float now) {
    const Vector3 at = player.transform().position();
    const float health = player.Health(), maxHealth = player.MaxHealth();
    const bool low = health < lowHealthShare * maxHealth;
    // A bite matters from the moment it is noticed until 3 seconds after it happened.
    const bool bitten = sight.biteNoticeAt() <= now && now - sight.lastBite() < 3;
    Game::AnimalBotCommon* biter = sight.biter.get();
    const PersonSight::Sighting* biterSeen = biter ? sight.Noticed(*biter, now) : nullptr;

    auto choose = [&](PersonActivity activity, Engine::Component* thing) {
        activity_ = activity;
        target_ = thing;
        // The patience clock and the misjudged distance are renewed only for a different thing.
        // Choosing the same one every quarter second must not restart the clock. chosen_ outlasts
        // target_, so coming back to it after a detour keeps the old clock too.
        if (thing != chosen_.get()) {
            chosen_ = thing;
            chosenSince_ = now;
            judgement_ = world().random().Range(judgeMin, judgeMax);
            glances_.clear();
        }
    };

    // Badly hurt: away from what bit it and from what it knows bites.
    if (low) {
        std::vector<Vector3> from;
        // A biter it has not noticed is taken to be 2 m behind the player, which makes straight
        // ahead the way to flee.
        if (bitten) {
            if (biterSeen)
                from.push_back(biterSeen->seenAt);
            else
                from.push_back(at - Flat(player.transform().forward()) * 2);
        }
        for (const PersonSight::Sighting& s : sight.sightings()) {
            Game::AnimalBotCommon* bot = s.bot();
            if (!bot || bot->IsDead() || !s.noticed(now)) continue;
            if (sight.KindOf(*bot) == AnimalKind::Biter && FlatDistance(s.seenAt, at) < fleeRadius)
                from.push_back(s.seenAt);
        }
        // threats_ is replaced only when there is something to flee from, so it keeps running from
        // the remembered places when nothing is in view.
        if (!from.empty()) {
            threats_ = from;
            fleeUntil_ = now + fleeSeconds;
        }
    }
    // Fleeing ends when the time is up or as soon as health is back at the low mark, whichever
    // comes first.
    if (now < fleeUntil_ && low) {
        activity_ = PersonActivity::Flee;
        target_.Reset();
        return;
    }

    // Bitten: it turns on what bit it, or looks round for it.
    if (bitten && reactedToBite_ < sight.lastBite()) {
        // Each bite is answered once; otherwise every decision in the next 3 seconds would extend
        // the look round.
        reactedToBite_ = sight.lastBite();
        if (biterSeen && !biter->IsDead()) {
            choose(PersonActivity::Fight, biter);
            return;
        }
        lookAroundUntil_ = now + 2;
    }
    // A fight goes on while its animal is alive and noticed. Returning here skips the patience
    // limit and the search for something nearer.
    if (activity_ == PersonActivity::Fight && target_ && sight.Noticed(*target_, now)) {
        auto* bot = dynamic_cast<Game::AnimalBotCommon*>(target_.get());
        if (bot && !bot->IsDead()) return;
    }
    if (now < lookAroundUntil_) {
        // What comes into sight close by is what bit it.
        for (const PersonSight::Sighting& s : sight.sightings()) {
            // Takes the first living animal within range in the order of the sightings, whatever
            // its kind, not the nearest one.
            Game::AnimalBotCommon* bot = s.bot();
            if (bot && !bot->IsDead() && s.noticed(now) &&
                FlatDistance(s.seenAt, at) < sight.biteReach + 2) {
                lookAroundUntil_ = -1;
                choose(PersonActivity::Fight, bot);
                return;
            }
        }
        activity_ = PersonActivity::LookAround;
        target_.Reset();
        return;
    }

    // A chase that takes too long is given up for a while.
    if (target_ && target_.get() == chosen_.get() && now - chosenSince_ > patience) {
        Avoid(*target_, now, 40);
        target_.Reset();
        // With chosen_ empty, picking the thing again after the 40 seconds starts a fresh patience
        // clock.
        chosen_.Reset();
    }

    const Engine::Component* was = target_.get();
    Game::AnimalBotCommon* carcass = nullptr;
    Game::AnimalBotCommon* prey = nullptr;
    Engine::Component* item = nullptr;
    // Carcass and item start at their radius, so one comparison checks both range and nearness.
    // Prey starts at infinity and has its own huntRadius test.
    float carcassBest = feedRadius, preyBest = std::numeric_limits<float>::infinity(),
          itemBest = coinRadius;
    const bool cautious = health < cautiousShare * maxHealth;
    for (const PersonSight::Sighting& s : sight.sightings()) {
        Engine::Component* thing = s.thing.get();
        if (!thing || !s.noticed(now) || Avoiding(*thing, now)) continue;
        float d = FlatDistance(s.seenAt, at);
        // Favours what it is already after, so it does not waver between two things about equally
        // far. A target at 10 m counts as 6 m, so a rival must be nearer than 6 m. The same
        // discount lets the target stay in range out to about 1.67 times the radius.
        if (thing == was) d *= 0.6f;
        if (Game::AnimalBotCommon* bot = s.bot()) {
            if (bot->IsDead()) {
                if (bot->eatableBot && d < carcassBest) {
                    carcassBest = d;
                    carcass = bot;
                }
                continue;
            }
            if (d > huntRadius || Wet(s.seenAt)) continue;
            // Only kinds the sight already rates as biters are skipped; others remain prey even
            // when it is cautious.
            if (cautious && sight.KindOf(*bot) == AnimalKind::Biter) continue;
            if (d < preyBest) {
                preyBest = d;
                prey = bot;
            }
            continue;
        }
        const bool pack = dynamic_cast<Game::HealthPackItem*>(thing) != nullptr;
        // A health pack is passed over at full health; other items are taken at any health.
        if (pack && health >= maxHealth) continue;
        if (Wet(s.seenAt)) continue;
        if (d < itemBest) {
            itemBest = d;
            item = thing;
        }
    }
    if (carcass) {
        choose(PersonActivity::Feed, carcass);
        return;
    }
    // An item wins only when it is over three times nearer than the prey: at 3 m it beats prey at
    // 10 m, but not prey at 8 m.
    if (item && (!prey || itemBest * 3 < preyBest)) {
        choose(PersonActivity::Collect, item);
        return;
    }
    if (prey) {
        choose(PersonActivity::Hunt, prey);
        return;
    }
    activity_ = PersonActivity::Explore;
    target_.Reset();
}

// Carries out the last decision every frame, with fresh positions, so movement stays smooth
// between decisions.
void PersonPlayer::Act(Game::Player& player, float now, float dt) {
    const Engine::Transform& body = player.transform();
    const Vector3 at = body.position();
    const float facing = YawOf(body.forward());
    if (now < unstickUntil_) {
        Steer(DeltaAngle(facing, heading_), true, false, player, now);
        forwardHeld_ += dt;
        return;
    }
    switch (activity_) {
        case PersonActivity::Flee: {
            Vector3 away;
            for (const Vector3& p : threats_) {
                const Vector3 d = Flat(at - p);
                const float len = std::max(d.magnitude(), 1.0f);
                // Each threat pushes with strength 1/distance: 0.5 at 2 m, 0.1 at 10 m. The floor
                // of 1 m on len avoids a division by zero when it stands on the spot.
                away = away + d * (1 / (len * len));
            }
            // Threats on opposite sides can cancel out; then it runs the way it faces.
            if (away.sqrMagnitude() < 1e-8f) away = Flat(body.forward());
            float yaw = YawOf(away);
            // Water or the world's edge seen ahead: it runs along it instead.
            for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
                // The smallest turns are tried first, at a point 8 m ahead. If all seven are
                // blocked, yaw stays directly away from the threats.
                const Vector3 ahead = at + FromYaw(yaw + turn) * 8;
                if (!Wet(ahead) && !NearEdge(ahead)) {
                    yaw += turn;
                    break;
                }
            }
            Steer(DeltaAngle(facing, yaw), true, true, player, now);
            forwardHeld_ += dt;
            break;
        }
        case PersonActivity::Hunt:
        case PersonActivity::Fight:
        case PersonActivity::Feed:
        case PersonActivity::Collect: {
            const PersonSight::Sighting* s = target_ ? sight.Noticed(*target_, now) : nullptr;
            if (!s) {
                Steer(0, false, false, player, now);
                break;
            }
            const float d = FlatDistance(s->seenAt, at);
            const float off = DeltaAngle(facing, YawOf(Flat(s->seenAt - at)));
            const bool fighting =
                activity_ == PersonActivity::Hunt || activity_ == PersonActivity::Fight;
            // Close by and well off to the side, it turns before it walks on, so as not to
            // circle round the thing.
            bool forward = d > (fighting ? 1.2f : 0.5f);
            if (d < 4 && std::abs(off) > 60) forward = false;
            const bool sprint = d > (fighting ? 6.0f : 15.0f);
            Steer(off, forward, sprint, player, now);
            if (forward) forwardHeld_ += dt;
            // The strike follows what the screen showed a moment ago, as the eye judged it.
            glances_.push_back({now, d * judgement_, off});
            // Glances are stored in time order, so the last match is the newest one at least
            // steerLag old. choose() clears the list, so a new target cannot be struck before that
            // lag has passed. With judgement_ at 1.25, a thing 2 m away is taken to be 2.5 m away.
            const Glance* judged = nullptr;
            for (const Glance& g : glances_)
                if (g.at <= now - steerLag) judged = &g;
            // Worked out before the old glances are erased, because judged points into that list.
            const bool inReach =
                judged && judged->distance <= reach && std::abs(judged->degrees) < 30;
            std::erase_if(glances_, [&](const Glance& g) { return g.at < now - steerLag - 0.5f; });
            if (fighting && inReach && strikeIn_ <= 0) {
                Hold(Key::J, true);
                jHeld_ = true;
                // Counted down at the end of Act, which keeps strikes at least strikeInterval
                // apart.
                strikeIn_ = strikeInterval;
                if (auto* bot = s->bot()) sight.Struck(*bot, now);
            }
            break;
        }
        case PersonActivity::LookAround:
            // The bearing is always 90 degrees to the right, so it keeps turning on the spot
            // without walking.
            Steer(90, false, false, player, now);
            break;
        case PersonActivity::Explore: {
            if (now >= headingUntil_) NewHeading(at, now);
            const Vector3 ahead = at + FromYaw(heading_) * 10;
            if (Wet(ahead) || NearEdge(ahead)) NewHeading(at, now);
            Steer(DeltaAngle(facing, heading_), true, false, player, now);
            forwardHeld_ += dt;
            break;
        }
        default:
            ReleaseAll();
            break;
    }
    strikeIn_ -= dt;
}

void PersonPlayer::NewHeading(Vector3 at, float now) {
    Engine::Random& random = world().random();
    // A new direction, mostly ahead; one that leads into water or off the world is not taken.
    float yaw = heading_;
    // The first four tries turn up to 120 degrees, the last four up to 180. If all eight are
    // blocked, the last one is used anyway.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const float turn = random.Range(-120.0f, 120.0f) * (attempt < 4 ? 1.0f : 1.5f);
        yaw = heading_ + turn;
        const Vector3 ahead = at + FromYaw(yaw) * 12;
        if (!Wet(ahead) && !NearEdge(ahead)) break;
    }
    // Wraps the yaw into -180..180: 250 becomes 790, then 70, then -110.
    heading_ = std::fmod(yaw + 540.0f, 360.0f) - 180.0f;
    headingUntil_ = now + random.Range(5.0f, 12.0f);
}

// Turns a wanted angle (positive to the right) into held keys. It is meant to be called every
// frame, since each call also records the bearing that later calls act on. Until the history
// reaches back steerLag, the oldest bearing is used.
void PersonPlayer::Steer(float degrees, bool forward, bool sprint, Game::Player& player,
                         float now) {
    bearings_.push_back({now, degrees});
    // What the screen showed steerLag ago is what the fingers act on now.
    float seen = bearings_.front().degrees;
    for (const Bearing& b : bearings_)
        if (b.at <= now - steerLag) seen = b.degrees;
    std::erase_if(bearings_, [&](const Bearing& b) { return b.at < now - steerLag - 0.5f; });

    // After a turn it waits steerLag before judging again. The delayed bearing still shows the
    // angle from before the turn, and acting on it would turn a second time.
    if (turning_ != 0 && now >= turnUntil_) {
        turning_ = 0;
        lookAgainAt_ = now + steerLag;
    }
    if (turning_ == 0 && now >= lookAgainAt_ && std::abs(seen) > turnStart) {
        // Direction and length are fixed when the turn starts. At a turnRate of 120, 60 degrees
        // takes 0.5 s, so the key is held for 0.55 to 0.7 s.
        turning_ = seen > 0 ? 1 : -1;
        // Held for the turn it reckons, a little longer than it takes.
        turnUntil_ = now + std::abs(seen) / turnRate * (1 + world().random().Range(0.1f, 0.4f));
    }
    Hold(Key::A, turning_ < 0);
    Hold(Key::D, turning_ > 0);
    Hold(Key::W, forward);

    // It sprints until the energy bar is empty, then waits for it to fill up again.
    const float energy = player.Energy();
    // Two separate marks keep the sprint from flickering: it stops at kSprintFloor and is allowed
    // again only from 90 percent of full energy.
    if (exhausted_ && energy >= 0.9f * player.MaxEnergy()) exhausted_ = false;
    if (sprint && !exhausted_ && energy <= kSprintFloor && !player.InfiniteEnergy())
        exhausted_ = true;
    Hold(Key::LeftShift, sprint && !exhausted_);
}

// held_ lists the keys currently down. Input is sent only when that state changes, so callers can
// repeat the same request every frame.
void PersonPlayer::Hold(Key key, bool down) {
    Engine::Input& input = world().Service<Engine::Input>();
    const auto it = std::find(held_.begin(), held_.end(), key);
    if (down && it == held_.end()) {
        held_.push_back(key);
        input.KeyDown(key);
    } else if (!down && it != held_.end()) {
        held_.erase(it);
        input.KeyUp(key);
    }
}

void PersonPlayer::ReleaseAll() {
    Engine::Input& input = world().Service<Engine::Input>();
    for (Key key : held_)
        input.KeyUp(key);
    held_.clear();
    // These must match the emptied held_. Clearing turning_ also stops an old turn from being
    // resumed when play goes on.
    jHeld_ = false;
    turning_ = 0;
}

// Expired entries may still be in the list until the next Avoid, so the time is checked here as
// well.
bool PersonPlayer::Avoiding(const Engine::Component& thing, float now) const {
    for (const Avoided& a : avoided_)
        if (a.thing.get() == &thing && a.until > now) return true;
    return false;
}

void PersonPlayer::Avoid(const Engine::Component& thing, float now, float seconds) {
    // Drops entries whose thing is gone or whose time is up, which keeps the list from growing
    // through a long play.
    std::erase_if(avoided_, [now](const Avoided& a) { return !a.thing || a.until <= now; });
    avoided_.push_back(
        {Engine::Ref<Engine::Component>(const_cast<Engine::Component*>(&thing)), now + seconds});
}

// Without a terrain nothing counts as water, so movement is never blocked by it.
bool PersonPlayer::Wet(Vector3 at) const {
    const Engine::Terrain* t = terrain_.get();
    return t && t->IsWater(at.x, at.z);
}

bool PersonPlayer::NearEdge(Vector3 at) const {
    const Engine::Terrain* t = terrain_.get();
    const auto& data = t ? t->data() : nullptr;
    if (!data || data->columns < 2 || data->rows < 2) return false;
    constexpr float kMargin = 8;
    // A grid of N columns spans N - 1 cells: from origin 0, 101 columns of 2 m end at 200, so x
    // below 8 or above 192 is near the edge. cellSize.y is the size along z.
    const float maxX = data->origin.x + static_cast<float>(data->columns - 1) * data->cellSize.x;
    const float maxZ = data->origin.z + static_cast<float>(data->rows - 1) * data->cellSize.y;
    return at.x < data->origin.x + kMargin || at.x > maxX - kMargin ||
           at.z < data->origin.z + kMargin || at.z > maxZ - kMargin;
}

}  // namespace Quillomb::Autoplay
