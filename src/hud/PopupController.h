#pragma once
// Floating texts in the world (damage numbers, pickups, XP), taken from the object pool's
// "Popup" and "PopupXp" templates and handed back when they have faded.

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace Quillomb::Game {

class PopupController : public Engine::Behaviour {
  public:
    static constexpr const char* kPopupTemplate = "Popup";
    static constexpr const char* kPopupXpTemplate = "PopupXp";
    /// Coins paid for a kill: a PopupXp template whose icon is the coin and whose colour the
    /// coins' yellow.
    static constexpr const char* kPopupCoinTemplate = "PopupCoin";

    /// The popups shown now.
    std::vector<Engine::Ref<Engine::GameObject>> popups;
    /// What popups turn to face (the game camera's transform).
    Engine::Ref<Engine::Transform> gameCamera;

    /// A "Popup" at world `position` showing `text` in `color`: still for `freezeTime` game
    /// seconds, then rising and fading out over the rest of `time`.
    void Show(Engine::Vector3 position, const std::string& text, Engine::Color color, float time,
              float freezeTime = 0);
    /// The same with a "PopupXp" in its XP colour.
    void ShowXp(Engine::Vector3 position, const std::string& text, float time,
                float freezeTime = 0);
    /// The same with a "PopupCoin": the coin icon beside `text`.
    void ShowCoins(Engine::Vector3 position, const std::string& text, float time,
                   float freezeTime = 0);
    /// Forgets `gameobj` and returns it to the pool.
    void Release(Engine::GameObject& gameobj);

  protected:
    void Start() override { popups.clear(); }

  private:
    /// A copy of the PopupXp template `name` showing `text`.
    void ShowIconPopup(const char* name, Engine::Vector3 position, const std::string& text,
                       float time, float freezeTime);
};

}  // namespace Quillomb::Game
