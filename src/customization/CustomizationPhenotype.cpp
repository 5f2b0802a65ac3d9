/*
 * Connects thirteen sliders to the shared Phenotype and to the preview body. At start the stored
 * values go out to the sliders and the blend shapes, and from then on each slider change goes the
 * other way, into the Phenotype and on to the body. One number from 0 to 12 ties the three
 * together: it is the slider's place in Sliders(), the BlendShapes value and the blend-shape index
 * on the body. Edits land directly in the shared data, and nothing here saves them.
 */
#include "customization/CustomizationPhenotype.h"

#include "customization/AnimalBody.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectables.h"
#include "progression/GameData.h"

namespace Quillomb::Menu::Customization {

// Returns a reference so that one switch serves both reading and writing; the slider handlers
// assign through it.
std::int32_t& CustomizationPhenotype::ValueOf(CustomizationData::Phenotype& p, BlendShapes shape) {
    switch (shape) {
        case BlendShapes::Eyes:
            return p.eyes;
        case BlendShapes::Face1:
            return p.face1;
        case BlendShapes::Face2:
            return p.face2;
        case BlendShapes::Ears:
            return p.ears;
        case BlendShapes::BellyThin:
            return p.bellyThin;
        case BlendShapes::BellyFat:
            return p.bellyFat;
        case BlendShapes::Back:
            return p.back;
        case BlendShapes::NeckThin:
            return p.neckThin;
        case BlendShapes::Tail:
            return p.tail;
        case BlendShapes::LegsFrontThin:
            return p.legsFrontThin;
        case BlendShapes::LegsBackThin:
            return p.legsBackThin;
        case BlendShapes::LegsFrontThick:
            return p.legsFrontThick;
        case BlendShapes::LegsBackThick:
            return p.legsBackThick;
    }
    // Reached only by a number cast to BlendShapes that names no enumerator, such as 13; it then
    // lands on eyes.
    return p.eyes;
}

std::array<Engine::Slider*, 13> CustomizationPhenotype::Sliders() const {
    // The order must match the BlendShapes values, since the loops cast the array index to the
    // enum: bellyThinSlider is element 4 and BellyThin is 4. Swapping two entries would make each
    // slider edit the other's value.
    return {eyesSlider.get(),          face1Slider.get(),        face2Slider.get(),
            earsSlider.get(),          bellyThinSlider.get(),    bellyFatSlider.get(),
            backSlider.get(),          neckThinSlider.get(),     tailSlider.get(),
            legsFrontThinSlider.get(), legsBackThinSlider.get(), legsFrontThickSlider.get(),
            legsBackThickSlider.get()};
}

void CustomizationPhenotype::Start() {
    const Data::GameData* hub = Data::GameData::Instance();
    if (!hub || !hub->customiztionData) return;
    data_ = hub->customiztionData;
    phenotype_ = &data_->phenotype;
    SetPhenotype(*phenotype_);
    SetAllBlendShapes(*phenotype_);
    // The sliders show their values before the handlers exist: the start changes nothing.
    const auto sliders = Sliders();
    Engine::Ref<CustomizationPhenotype> self(this);
    for (int i = 0; i < 13; ++i) {
        Engine::Slider* slider = sliders[static_cast<std::size_t>(i)];
        if (!slider) continue;
        const auto shape = static_cast<BlendShapes>(i);
        slider->onValueChanged.AddListener([self, shape](float v) {
            CustomizationPhenotype* me = self.get();
            if (!me || !me->phenotype_) return;
            // The fraction is dropped before both uses, so data and preview agree: a slider at
            // 37.9 stores 37 and the body gets 37.
            const auto value = static_cast<std::int32_t>(v);  // toward zero
            ValueOf(*me->phenotype_, shape) = value;
            me->SetBlendShape(shape, value);
        });
    }
}

void CustomizationPhenotype::SetPhenotype(const CustomizationData::Phenotype& phenotype) {
    // ValueOf takes a non-const reference, so the const argument is copied first.
    CustomizationData::Phenotype p(phenotype);
    const auto sliders = Sliders();
    for (int i = 0; i < 13; ++i)
        if (Engine::Slider* slider = sliders[static_cast<std::size_t>(i)])
            slider->SetValue(static_cast<float>(ValueOf(p, static_cast<BlendShapes>(i))));
}

void CustomizationPhenotype::SetAllBlendShapes(const CustomizationData::Phenotype& phenotype) {
    CustomizationData::Phenotype p(phenotype);
    for (int i = 0; i < 13; ++i)
        SetBlendShape(static_cast<BlendShapes>(i), ValueOf(p, static_cast<BlendShapes>(i)));
}

void CustomizationPhenotype::SetBlendShape(BlendShapes blendShape, int value) {
    if (AnimalBody* body = customizationSMR.get())
        body->SetBlendShapeWeight(static_cast<int>(blendShape), static_cast<float>(value));
}

}  // namespace Quillomb::Menu::Customization
