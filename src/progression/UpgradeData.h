#pragma once
// The catalogue of shop upgrades.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quillomb::Menu::Upgrades {

class UpgradeData {
  public:
    /// One shop entry.
    class UpgradeInfo {
      public:
        /// Name of the icon sprite shown in the shop.
        std::string elementSprite;
        std::int32_t maxUpgradeLevel = 0;
        /// 0 at first run; saved.
        std::int32_t currentUpgradeLevel = 0;
        /// Coins for the first level.
        std::int32_t startPrice = 0;
        /// The entry's key, also the localisation key of its title.
        std::string name;
        /// Localisation key of the description.
        std::string description;

        const std::string& Sprite() const { return elementSprite; }
        std::int32_t MaxUpgradeLevel() const { return maxUpgradeLevel; }
        const std::string& Name() const { return name; }
        const std::string& Description() const { return description; }
        std::int32_t CurrentUpgradeLevel() const { return currentUpgradeLevel; }
        void SetCurrentUpgradeLevel(std::int32_t value) { currentUpgradeLevel = value; }

        /// Coins for the next level: P*(L+1) + ceil(P*0.6*L*L), the second term in single
        /// precision, multiplied in that order.
        std::int32_t Price() const;
    };

    /// Entries in catalogue order (shop order and saved order).
    std::vector<UpgradeInfo> elements;

    /// The entry at `index`; the index must be valid.
    UpgradeInfo& Item(std::size_t index) { return elements.at(index); }
    const UpgradeInfo& Item(std::size_t index) const { return elements.at(index); }
    void SetItem(std::size_t index, UpgradeInfo value) { elements.at(index) = std::move(value); }
    int Count() const { return static_cast<int>(elements.size()); }
    /// The first entry whose name equals `name` exactly (case-sensitive), or nullptr.
    UpgradeInfo* GetUpgradeByName(std::string_view name);
    const UpgradeInfo* GetUpgradeByName(std::string_view name) const;

    using iterator = std::vector<UpgradeInfo>::iterator;
    using const_iterator = std::vector<UpgradeInfo>::const_iterator;
    iterator begin() { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }
};

}  // namespace Quillomb::Menu::Upgrades
