#pragma once
// A family member wears the player's look: the same skin, hat, spot pattern and body values,
// on its own build (a baby's smaller body). A mate candidate wears it from the moment it joins
// the family (its ConsortFamily appears).

#include "engine/core/Component.h"

namespace Quillomb::Menu::Customization {

class FamilyCustomization : public Engine::Component {
  public:
    /// Applies the player's current look to the AnimalBody of this object, if it is a family
    /// member.
    void Apply();
    bool wearsLook() const { return worn_; }

  protected:
    void Start() override { Apply(); }
    void Update() override;

  private:
    bool worn_ = false;
};

}  // namespace Quillomb::Menu::Customization
