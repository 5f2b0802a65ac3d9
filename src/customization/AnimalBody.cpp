/*
 * Keeps a set of body weights and a sex flag, and derives the proportions of the animal's look
 * from them. Each setter stores its value and then calls Apply, which recomputes every proportion
 * from the stored state instead of adjusting the last result, so repeated calls do not add up.
 */
#include "customization/AnimalBody.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::Menu::Customization {

// baseTail_ is copied as well, because the copied look may already carry a stretched tail that
// must not be taken for the built one.
AnimalBody::AnimalBody(const AnimalBody& other)
    : Component(other),
      look(other.look),
      weights_(other.weights_),
      female_(other.female_),
      baseTail_(other.baseTail_) {}

void AnimalBody::OnCloned(const Engine::CloneMap& map) {
    map.Remap(look);
}

void AnimalBody::Awake() {
    if (!look) look = gameObject().GetComponent<Game::AnimalLook>();
}

Game::AnimalLook* AnimalBody::Look() {
    // Searches again when Awake found no look or the one it had is gone.
    if (!look && IsAlive()) look = gameObject().GetComponent<Game::AnimalLook>();
    return look.get();
}

float AnimalBody::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= kBlendShapeCount) return 0;
    return weights_[static_cast<std::size_t>(index)];
}

void AnimalBody::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= kBlendShapeCount) {
        world().log().Error("AnimalBody: no blend shape " + std::to_string(index));
        return;
    }
    weights_[static_cast<std::size_t>(index)] = std::clamp(weight, 0.0f, kMaxWeight);
    Apply();
}

void AnimalBody::SetFemale(bool female) {
    female_ = female;
    Apply();
}

void AnimalBody::Apply() {
    Game::AnimalLook* l = Look();
    if (!l) return;
    // Read once, before Reshape overwrites the tail. Reading it again would compound the factor:
    // at full tail weight the length would double with every Apply.
    if (baseTail_ < 0) baseTail_ = l->tail;
    Reshape(weights_, baseTail_, female_, *l);
    l->MarkChanged();
}

void AnimalBody::Reshape(const std::array<float, kBlendShapeCount>& weights, float baseTail,
                         bool female, Game::AnimalLook& look) {
    auto w = [&](int i) {
        return std::clamp(weights[static_cast<std::size_t>(i)], 0.0f, kMaxWeight) / kMaxWeight;
    };
    // In the order of the body values: eyes, face1, face2, ears, bellyThin, bellyFat, back,
    // neckThin, tail, legsFrontThin, legsBackThin, legsFrontThick, legsBackThick.
    look.eyeSize = 1 + 1.2f * w(0);
    look.snout = 1 + 0.9f * w(1);
    look.headWidth = 1 + 0.45f * w(2);
    look.earSize = 1 + 1.3f * w(3);
    // Thin and fat weights offset each other: both at 100 give 1 - 0.3 + 0.5 = 1.2.
    look.torsoWidth = 1 - 0.3f * w(4) + 0.5f * w(5);
    look.torsoHeight = 1 + 0.35f * w(6) + 0.15f * w(5);
    look.neckWidth = 1 - 0.55f * w(7);
    look.tail = baseTail * (1 + w(8));
    look.tailLength = 1 + w(8);
    look.frontLegWidth = 1 - 0.5f * w(9) + 0.9f * w(11);
    look.backLegWidth = 1 - 0.5f * w(10) + 0.9f * w(12);
    if (!female) return;
    // These factors multiply values freshly assigned above, so they apply once per call: eyes at
    // weight 50 give 1.6 x 1.2 = 1.92.
    look.eyeSize *= 1.2f;
    look.snout *= 0.85f;
    look.headWidth *= 0.85f;
    look.earSize *= 1.25f;
    look.torsoWidth *= 0.8f;
    look.torsoHeight *= 0.9f;
    look.neckWidth *= 0.75f;
    look.frontLegWidth *= 0.8f;
    look.backLegWidth *= 0.8f;
}

}  // namespace Quillomb::Menu::Customization
