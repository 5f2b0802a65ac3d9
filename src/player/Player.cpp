/*
 * Adds health, energy and hit handling to the locomotion animal on the same object. Health is the
 * animal's own life, while energy is kept here and moved by Update. Awake has to find the animal
 * before Start can subscribe to its jump and strike events; Unhook undoes that on destruction.
 */
#include "player/Player.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

namespace {

// Both random values are drawn even without a sound controller, so the world's generator advances
// the same either way.
void PlaySound(Engine::World& world, const char* name, float volumeMin, float volumeMax) {
    Sound::SoundController* sound = Sound::SoundController::Instance();
    Engine::Random& random = world.random();
    const float volume = random.Range(volumeMin, volumeMax);
    const float pitch = random.Range(0.8f, 1.2f);
    if (sound) sound->Play(name, volume, pitch);
}

}  // namespace

// A copy takes only the plain values; its animal and last damager start empty, and its own Awake
// and Start find the animal and subscribe to it.
Player::Player(const Player& other)
    : Behaviour(other),
      energy(other.energy),
      maxEnergy(other.maxEnergy),
      maxHealth(other.maxHealth),
      speedUpActivated(other.speedUpActivated),
      lastTimeEnergyUsing(other.lastTimeEnergyUsing),
      invincible_(other.invincible_),
      infiniteEnergy_(other.infiniteEnergy_) {}

void Player::Awake() {
    playerAnimal = GetComponent<Engine::Animal>();
    if (Engine::Animal* animal = playerAnimal.get())
        maxHealth = animal->life;
    else
        world().log().Warning("Player: no locomotion controller on " + gameObject().name);
}

void Player::Start() {
    if (Engine::Animal* animal = playerAnimal.get()) {
        animal->Jumped.Add(this, &Player::PlayJumpSound);
        animal->AttackStarted.Add(this, &Player::OnStrike);
        hooked_ = animal;
    }
}

void Player::Unhook() {
    if (Engine::Animal* animal = hooked_.get()) {
        animal->Jumped.Remove(this, &Player::PlayJumpSound);
        animal->AttackStarted.Remove(this, &Player::OnStrike);
    }
    hooked_.Reset();
}

void Player::OnDisable() {
    StopAllRoutines();
}

void Player::OnDestroy() {
    Unhook();
}

float Player::Health() const {
    const Engine::Animal* animal = playerAnimal.get();
    return animal ? animal->life : 0.0f;
}

void Player::SetHealth(float value) {
    if (Engine::Animal* animal = playerAnimal.get()) {
        animal->life = value;
        // Capped only from above: with maxHealth 100, 120 becomes 100, while a hit may take life
        // below 0, which IsDead counts as dead.
        if (animal->life > maxHealth) animal->life = maxHealth;
    }
    HealthChanged.Raise();
}

void Player::SetMaxHealth(float value) {
    maxHealth = value;
    if (Engine::Animal* animal = playerAnimal.get()) animal->life = value;
}

void Player::SetEnergy(float value) {
    // std::clamp needs a lower bound no greater than the upper one, so a negative maxEnergy is
    // raised to 0 first.
    energy = std::clamp(value, 0.0f, std::max(0.0f, maxEnergy));
    EnergyChanged.Raise();
}

float Player::Damage() const {
    const Engine::Animal* animal = playerAnimal.get();
    return animal ? animal->attackStrength : 0.0f;
}

// An invincible player keeps its health and last damager, yet Attacked is still raised when the
// damager is a component other than this one.
void Player::GetHit(IDamagable* damager, float damage) {
    if (!invincible_) {
        if (damager)
            lastDamager_ = Engine::Ref<Engine::GameObject>(&damager->Position().gameObject());
        SetHealth(Health() - damage);
        PlaySound(world(), "getHit", 0.8f, 1.2f);
    }
    if (auto* attacker = dynamic_cast<Engine::Component*>(damager); attacker && attacker != this)
        Attacked.Raise(*attacker);
}

Engine::Transform& Player::Position() {
    return transform();
}

bool Player::IsDead() const {
    return Health() <= 0;
}

void Player::PlayJumpSound() {
    if (world().time().timeScale() == 0) return;
    PlaySound(world(), "jump2", 0.8f, 1.2f);
}

void Player::OnAttackSnd() {
    if (world().time().timeScale() == 0) return;
    const int index = world().random().Range(0, static_cast<int>(ATTACK_SNDS.size()));
    PlaySound(world(), ATTACK_SNDS[static_cast<std::size_t>(index)], 0.5f, 0.7f);
}

void Player::Update() {
    const float dt = world().time().deltaTime();
    lastTimeEnergyUsing += dt;
    if (speedUpActivated) {
        if (infiniteEnergy_) return;
        SetEnergy(energy - dt);
        // Draining holds the timer at 0, so refilling starts only once more than kRefillDelay
        // seconds have passed since the last draining frame.
        lastTimeEnergyUsing = 0;
    } else if (lastTimeEnergyUsing > kRefillDelay) {
        SetEnergy(energy + kRefillRate * dt);
    }
}

}  // namespace Quillomb::Game
