#pragma once
// The hat side of the scripted person, beside a ShopPlayer on the same object: a new player
// wants a hat. Through the UI buttons only, it
//  - saves for the cheapest hat it does not own once it has bought its first upgrade (the
//    ShopPlayer's `reserve` keeps that much back from upgrades until a hat is bought);
//  - opens the customization menu with the HUD's "Customize" button when the coins reach
//    that price, pages the hat picker with ">" until it shows a hat it can buy, buys it and
//    closes the menu (it closes it too when a full round of the hats offers none).
// One click per `clickInterval` real seconds; it acts only while the player lives and game
// time runs, or while the menu it opened is open. It draws no random numbers.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Quillomb::Autoplay {

class ShopPlayer;

class HatPlayer : public Engine::Behaviour {
  public:
    /// Real seconds between two clicks.
    float clickInterval = 0.3f;

    // Tally since the component started.
    int hatsBought = 0;

    HatPlayer() = default;
    HatPlayer(const HatPlayer&) = delete;
    HatPlayer& operator=(const HatPlayer&) = delete;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// One step in the open menu; false once it closed it.
    bool ActInMenu();

    Engine::Ref<ShopPlayer> shop_;
    Engine::EventToken upgraded_{};
    bool upgradeBought_ = false, menuOpenedByMe_ = false;
    int pages_ = 0;
    float clickIn_ = 0;
};

}  // namespace Quillomb::Autoplay
