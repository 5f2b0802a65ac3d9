#pragma once
// The customization menu's thirteen body sliders: each edits its body value of the shared
// Phenotype and the same-named blend shape of the preview body.

#include <array>

#include "customization/CustomizationData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Slider;
}

namespace Quillomb::Menu::Customization {

class AnimalBody;

class CustomizationPhenotype : public Engine::Component {
  public:
    /// The blend-shape index of each body value, the same on the in-game and the preview body.
    enum class BlendShapes {
        Eyes = 0,
        Face1 = 1,
        Face2 = 2,
        Ears = 3,
        BellyThin = 4,
        BellyFat = 5,
        Back = 6,
        NeckThin = 7,
        Tail = 8,
        LegsFrontThin = 9,
        LegsBackThin = 10,
        LegsFrontThick = 11,
        LegsBackThick = 12,
    };

    Engine::Ref<Engine::Slider> eyesSlider;
    Engine::Ref<Engine::Slider> face1Slider;
    Engine::Ref<Engine::Slider> face2Slider;
    Engine::Ref<Engine::Slider> earsSlider;
    Engine::Ref<Engine::Slider> bellyThinSlider;
    Engine::Ref<Engine::Slider> bellyFatSlider;
    Engine::Ref<Engine::Slider> backSlider;
    Engine::Ref<Engine::Slider> neckThinSlider;
    Engine::Ref<Engine::Slider> tailSlider;
    Engine::Ref<Engine::Slider> legsFrontThinSlider;
    Engine::Ref<Engine::Slider> legsBackThinSlider;
    Engine::Ref<Engine::Slider> legsFrontThickSlider;
    Engine::Ref<Engine::Slider> legsBackThickSlider;
    /// The preview model's body.
    Engine::Ref<AnimalBody> customizationSMR;

    /// Each slider shows its body value.
    void SetPhenotype(const CustomizationData::Phenotype& phenotype);
    /// Each preview blend shape takes the body value of the same name.
    void SetAllBlendShapes(const CustomizationData::Phenotype& phenotype);
    void SetBlendShape(BlendShapes blendShape, int value);

    /// The sliders in the order of the blend shapes.
    std::array<Engine::Slider*, 13> Sliders() const;
    /// The body value of `blendShape` in `phenotype`.
    static std::int32_t& ValueOf(CustomizationData::Phenotype& phenotype, BlendShapes blendShape);

  protected:
    void Start() override;

  private:
    CustomizationData::Phenotype* phenotype_ = nullptr;
    // Keeps the shared data alive while the sliders write into its Phenotype.
    std::shared_ptr<CustomizationData> data_;
};

}  // namespace Quillomb::Menu::Customization
