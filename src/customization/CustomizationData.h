#pragma once
// The appearance catalogue and what the player has bought and chosen.

#include <cstdint>
#include <vector>

#include "customization/Dress.h"
#include "customization/Skin.h"

namespace Quillomb::Menu::Customization {

class CustomizationData {
  public:
    /// Thirteen body values, each the weight of the body mesh's blend shape of the same name.
    class Phenotype {
      public:
        std::int32_t eyes = 0;
        std::int32_t face1 = 0;
        std::int32_t face2 = 0;
        std::int32_t ears = 0;
        std::int32_t bellyThin = 0;
        std::int32_t bellyFat = 0;
        std::int32_t back = 0;
        std::int32_t neckThin = 0;
        std::int32_t tail = 0;
        std::int32_t legsFrontThin = 0;
        std::int32_t legsBackThin = 0;
        std::int32_t legsFrontThick = 0;
        std::int32_t legsBackThick = 0;

        Phenotype() = default;
        Phenotype(const Phenotype& other) = default;
        Phenotype& operator=(const Phenotype&) = default;

        /// Copies all thirteen values from `other`.
        void SetValues(const Phenotype& other) { *this = other; }

        bool operator==(const Phenotype&) const = default;
    };

    /// True until the first-launch sex and name dialog was confirmed.
    bool firstLaunch = false;
    /// True while the guided tutorial still has to run.
    bool showTutorial = false;
    std::vector<Skin> skins;
    /// The hat catalogue.
    std::vector<Dress> magic;
    /// The spot-pattern catalogue.
    std::vector<Dress> spots;
    std::int32_t skinCurrentIndex = 0;
    std::int32_t magicCurrentIndex = 0;
    std::int32_t spotCurrentIndex = 0;
    Phenotype phenotype;
};

}  // namespace Quillomb::Menu::Customization
