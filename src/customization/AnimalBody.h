#pragma once
// The body of an animal that wears the player's look: the thirteen blend-shape weights of its
// body values and what they do to the drawn body (its Game::AnimalLook on the same object). It
// stands where an engine with skinned meshes would use the body's skinned renderer.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Quillomb::Game {
class AnimalLook;
}

namespace Quillomb::Menu::Customization {

class AnimalBody : public Engine::Component {
  public:
    static constexpr int kBlendShapeCount = 13;
    /// The largest weight; weights are kept within 0..kMaxWeight.
    static constexpr float kMaxWeight = 100;

    AnimalBody() = default;
    AnimalBody(const AnimalBody& other);

    /// The look the weights reshape: the AnimalLook of the same object when not set.
    Engine::Ref<Game::AnimalLook> look;

    /// The weight of blend shape `index` (order of CustomizationPhenotype::BlendShapes); 0 for
    /// an index out of range.
    float GetBlendShapeWeight(int index) const;
    /// Sets one weight (clamped to 0..kMaxWeight) and reshapes the look; an index out of range
    /// is logged and ignored.
    void SetBlendShapeWeight(int index, float weight);
    /// The look, or nullptr when the object has none. Transient.
    Game::AnimalLook* Look();
    bool IsFemale() const { return female_; }
    /// Gives the body the build of a female (slimmer, a finer head, larger ears and eyes) or of
    /// a male (the species' build) and reshapes the look.
    void SetFemale(bool female);

    /// Writes the proportions that `weights` give onto `look`; `baseTail` is the tail length of
    /// the species' build (metres). For a male every factor is 1 at weight 0, except the eyes,
    /// which the wearer always shows (1); a female's build scales them (see SetFemale).
    static void Reshape(const std::array<float, kBlendShapeCount>& weights, float baseTail,
                        bool female, Game::AnimalLook& look);

    /// A copy reshapes its own look.
    void OnCloned(const Engine::CloneMap& map) override;

  protected:
    void Awake() override;

  private:
    void Apply();

    std::array<float, kBlendShapeCount> weights_{};
    bool female_ = false;
    // The tail as built, taken from the look before the first reshape (negative: not yet).
    float baseTail_ = -1;
};

}  // namespace Quillomb::Menu::Customization
