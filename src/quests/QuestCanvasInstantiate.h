#pragma once
// An item-placing button that quest content carries: pressed, it casts a ray down beside and
// ahead of the player's animal and, where it meets the ground, places a copy of its template and
// reports the item to the hub. The button belongs to the content (a copy of the content carries
// a copy of its button); the click handler goes when this component goes.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Data::Levels {

class QuestCanvasInstantiate : public Engine::Behaviour {
  public:
    /// Metres the ray reaches down from 1.8 m above the player.
    static constexpr float kRayLength = 20;

    std::string soundOnInstantiate;
    /// Layers of the ground the ray meets.
    int mask = 0;
    std::string itemName;
    /// Localisation key of the button's label.
    std::string localizationText;
    /// Placed where the ray meets the ground; may be absent.
    Engine::Ref<Engine::GameObject> instantiateObj;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Text> buttonText;
    Engine::Ref<Engine::Transform> player;

    /// Shows or hides the button's own object.
    void ActivateCanvas(bool activate);
    void OnClick();

    void OnCloned(const Engine::CloneMap& map) override {
        map.Remap(button);
        map.Remap(buttonText);
    }

  protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Quillomb::Data::Levels
