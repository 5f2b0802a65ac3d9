#pragma once
// The floating health bar over an animal bot: a child object of the bot whose pivot is scaled in
// width by the bot's health, turning to face the main camera while a camera sees it. The bar's
// object is hidden while the bot is dead (its carcass) and shown again when its health is
// above 0.

#include "engine/core/World.h"

namespace Quillomb::Game {

class AnimalBotBase;

class HealthBar : public Engine::Behaviour {
  public:
    /// Scaled in x by health / maximum health, clamped into 0..1.
    Engine::Ref<Engine::Transform> pivotTransform;
    /// The bot on the parent object (taken on the first frame).
    Engine::Ref<AnimalBotBase> animal;
    /// Set while a camera sees the bar.
    bool lookOnCamera = false;
    /// The main camera's transform (taken on the first frame).
    Engine::Ref<Engine::Transform> mainCameraTr;

    /// Scales the pivot to the bot's health; hides the bar while the bot is dead.
    void Refresh();
    void OnBecameVisible() override { lookOnCamera = true; }
    void OnBecameInvisible() override { lookOnCamera = false; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// A copy's pivot and bot are the copy's own.
    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace Quillomb::Game
