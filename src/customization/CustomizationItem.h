#pragma once
// Base of every customization catalogue entry.

#include <cstdint>

namespace Quillomb::Menu::Customization {

class CustomizationItem {
  public:
    /// The player owns it.
    bool bought = false;
    /// Coins.
    std::int32_t price = 0;

    virtual ~CustomizationItem() = 0;

  protected:
    CustomizationItem() = default;
    CustomizationItem(const CustomizationItem&) = default;
    CustomizationItem& operator=(const CustomizationItem&) = default;
};

inline CustomizationItem::~CustomizationItem() = default;

}  // namespace Quillomb::Menu::Customization
