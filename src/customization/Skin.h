#pragma once
// A skin: the texture that replaces the body material's main texture.

#include <string>

#include "customization/CustomizationItem.h"

namespace Quillomb::Menu::Customization {

class Skin : public CustomizationItem {
  public:
    /// Name of the body texture.
    std::string playerSkin;

    Skin() = default;
    Skin(const Skin&) = default;
    Skin& operator=(const Skin&) = default;
    ~Skin() override = default;
};

}  // namespace Quillomb::Menu::Customization
