#pragma once
// The scripted player's shopping and rewards, beside AutoPlayer in `quillomb sim`: through the
// UI buttons only, like a person, it
//  - collects the free prize whenever its button is clickable, and closes the prize window;
//  - opens the shop when the coins buy a level of some upgrade, buys the cheapest level it can
//    afford (again while coins last), then closes the shop;
//  - takes every bonus offer that slides in, which plays a rewarded video for the bonus.
// It acts only while the player lives and game time runs (or its own window is open), and
// leaves the rest of the game to AutoPlayer. It draws no random numbers.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Quillomb::Autoplay {

class ShopPlayer : public Engine::Behaviour {
  public:
    /// Real seconds between two clicks.
    float clickInterval = 0.3f;
    /// Coins it leaves unspent on upgrades (another part saves them for something else).
    int reserve = 0;

    // Tally since the component started.
    /// Upgrade levels bought (the shop's Upgraded announcements).
    int upgradesBought = 0;
    /// Free prizes collected, and the coins they paid.
    int prizes = 0;
    int prizeCoins = 0;
    /// Bonus offers taken, and rewarded videos watched to the end.
    int offersTaken = 0;
    int videosWatched = 0;

    ShopPlayer() = default;
    ShopPlayer(const ShopPlayer&) = delete;
    ShopPlayer& operator=(const ShopPlayer&) = delete;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Follow();
    bool Shop();
    bool Prize();
    bool Offer();

    float clickIn_ = 0;
    Engine::EventToken upgraded_{}, watched_{};
    Engine::Ref<Engine::Component> network_;
};

}  // namespace Quillomb::Autoplay
