#pragma once
// What the hostile, the coward and the peaceful animal share: their editor-set values, health,
// hit handling and rewards, wandering, striking, dying and being eaten. Each behaviour adds its
// own states and decision on top.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "player/IDamagable.h"
#include "wildlife/AnimalBotBase.h"

namespace Engine {
class Animator;
class NavMeshAgent;
}  // namespace Engine
namespace Quillomb::Utils {
class Timer;
}

namespace Quillomb::Game {

class EatableBot;

class AnimalBotCommon : public AnimalBotBase, public IDamagable {
  public:
    static constexpr const char* ATTACK_SND = "Attack_snd";

    // Editor-set values of the species.
    int groundMask = 0;
    /// Walking speed, navigation-agent metres per game second.
    float speed = 2;
    std::vector<std::string> soundOnGetHit;
    std::vector<std::string> soundOnDie;
    /// The sound of a strike, played 0.8 s after it starts; the species' own voice where it
    /// has one.
    std::string attackSound = ATTACK_SND;
    /// XP the player receives for the kill.
    std::int32_t xp = 10;
    /// Coins the player receives for the kill.
    std::int32_t coins = 0;
    /// Damage of one strike.
    float damage = 5;
    /// Maximum health (MaxHealth).
    float health = 50;
    float attackRangeDist = 2;
    float pursueRangeDist = 15;

    // State.
    float currHealth = 0;
    Engine::Ref<Utils::Timer> timerAttack;
    Engine::Ref<Engine::NavMeshAgent> agent;
    float attackRangeSqrDist = 0;
    float pursueRangeSqrDist = 0;
    Engine::Ref<Engine::Animator> animator;
    std::int32_t animSpeed = 0, animDeath = 0, animAttck = 0, animRandAttck = 0;
    /// The first eatable part on the object or its children; may be empty.
    Engine::Ref<EatableBot> eatableBot;
    std::int32_t groundAndWaterMask = 0;
    /// The current target's component (an IDamagable); empty for none.
    Engine::Ref<Engine::Component> enemy;

    float CurrHealth() const override { return currHealth; }
    /// Stores the value (no clamping) and raises HealthChanged.
    void SetCurrHealth(float value) override;
    float MaxHealth() const override { return health; }
    void SetMaxHealth(float value) override { health = value; }

    Engine::Transform& Position() override;
    bool IsDead() const override { return currHealth <= 0; }

    /// The carcass was eaten: stops every routine (the death wait among them) and hands the bot
    /// back to its spawner at once.
    void Eaten();

    /// The current target, or nullptr. Transient.
    IDamagable* Enemy() const;
    void SetEnemy(IDamagable* target);

    /// A wander target on dry ground within about `range` metres.
    Engine::Vector3 FindNewDestination(float range);

  protected:
    /// The first-frame set-up shared by all three: components, agent speed, parameter ids,
    /// squared ranges, the 2 s cooldown, the player as enemy, the ground-and-water mask.
    void SetUpOnFirstFrame(bool animatorInChildren);
    /// The enabling reset shared by all three: full health, no enemy.
    void ResetOnEnable();
    void OnDisable() override;

    /// The navigation agent is active, enabled and on the walkable surface.
    bool AgentReady() const;
    /// Squared 3D distance to the enemy (the enemy must exist).
    float SqrDistanceToEnemy() const;

    // State actions shared by the behaviours.
    void IdleActions();
    void MoveActions(float wanderRange);
    void PursueActions();
    /// Stops, strikes, turns to the enemy and plays a random strike animation.
    void AttackActions();
    void DeathActions(bool zeroSpeed);

    /// The damage number over the enemy, the hit, then the strike sound after 0.8 s.
    void Attack(float dmg);

    /// Steps of a hit before the behaviour's own flag: false (and nothing done) when dead;
    /// otherwise the first enemy is kept, health drops and the damage number shows.
    bool TakeHit(IDamagable* damager, float dmg);
    /// Steps after it: the hurt sound, or the death sound, the death state (EnterDeath) and the
    /// kill's reports.
    void FinishHit();
    /// Pays the kill's coins and shows them over the carcass with the coin icon.
    void PayCoins();
    virtual void EnterDeath() = 0;

    /// Plays one of `sounds` at a volume and pitch of 0.8..1.2.
    void PlayOneOf(const std::vector<std::string>& sounds);
    void SetAnimatorSpeed(float value);

    Engine::Routine DeathRoutine();
    Engine::Routine AttackSoundRoutine();

  private:
    void ReturnToSpawner();
    mutable Engine::Ref<Engine::Component> enemyCachedFor_;
    mutable IDamagable* enemyDamagable_ = nullptr;
    // The last MoveActions changed nothing of the agent at this revision (and nothing has
    // written the animator's speed since): the next one may be skipped until it changes. The
    // agent is the one found at the first frame; enabling again forgets the mark.
    bool moveSettled_ = false;
    std::uint64_t settledRevision_ = 0;
};

/// The shortest decimal text of a float (10, 12.5).
std::string FloatText(float value);

}  // namespace Quillomb::Game
