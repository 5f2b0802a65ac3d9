#pragma once
// A hat or a spot pattern. An entry without a material stands for wearing nothing of its kind.

#include <string>

#include "customization/CustomizationItem.h"
#include "engine/render/Material.h"

namespace Quillomb::Menu::Customization {

class Dress : public CustomizationItem {
  public:
    /// The entry's name; shown nowhere.
    std::string dressName;
    /// Name of the material shown on the item's renderer; empty hides the renderer.
    std::string material;
    /// The material itself (named `material`, in the item's colour), shared by the catalogue:
    /// renderers get copies of it. Null when `material` is empty.
    Engine::MaterialPtr materialAsset;

    Dress() = default;
    Dress(const Dress&) = default;
    Dress& operator=(const Dress&) = default;
    ~Dress() override = default;
};

}  // namespace Quillomb::Menu::Customization
