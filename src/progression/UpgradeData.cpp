#include "progression/UpgradeData.h"

#include <cmath>

namespace Quillomb::Menu::Upgrades {

std::int32_t UpgradeData::UpgradeInfo::Price() const {
    const std::int32_t level = currentUpgradeLevel;
    // Single precision on purpose: 0.6f lies a hair above 0.6, so P = 100 at level 1 costs 261.
    float q = static_cast<float>(startPrice) * 0.6f;
    q = q * static_cast<float>(level);
    q = q * static_cast<float>(level);
    const float up = std::ceil(q);
    // Out-of-range values only come from nonsensical catalogue or save data; keep them defined.
    const double extra = std::isfinite(up) && std::fabs(up) < 2147483647.0 ? up : 0.0;
    const std::int64_t price = static_cast<std::int64_t>(startPrice) * (std::int64_t{level} + 1) +
                               static_cast<std::int64_t>(extra);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(price)));
}

UpgradeData::UpgradeInfo* UpgradeData::GetUpgradeByName(std::string_view name) {
    for (auto& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

const UpgradeData::UpgradeInfo* UpgradeData::GetUpgradeByName(std::string_view name) const {
    for (const auto& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace Quillomb::Menu::Upgrades
