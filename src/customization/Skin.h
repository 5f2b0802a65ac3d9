#pragma once
// A skin: the texture that replaces the body material's main texture.

#include <string>

#include "customization/CustomizationItem.h"
#include "engine/math/Math.h"

namespace Quillomb::Menu::Customization {

class Skin : public CustomizationItem {
  public:
    /// Name of the body texture.
    std::string playerSkin;
    /// The coat and the lighter belly and face the skin gives the body (drawn as vertex colours).
    Engine::Color color{0.86f, 0.45f, 0.16f, 1};
    Engine::Color secondaryColor{0.95f, 0.88f, 0.78f, 1};

    Skin() = default;
    Skin(const Skin&) = default;
    Skin& operator=(const Skin&) = default;
    ~Skin() override = default;
};

}  // namespace Quillomb::Menu::Customization
