#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace Engine {

QualitySettings::QualitySettings() {
    // Low suits a weak phone: a short view into early fog, coarse ground beyond 60 m and trees
    // only near by, blob shadows and plain ground textures. High is the full view (the fog closes
    // at 420 m) with a fine shadow map and the richest ground.
    SetLevels({
        {"QualityLow", 220, 40, 200, 60, 160, 0, 0, 0},
        {"QualityMedium", 330, 60, 310, 100, 280, 1024, 45, 1},
        {"QualityHigh", 450, 80, 420, 140, 450, 2048, 60, 2},
    });
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) return;
    levels_ = std::move(levels);
    current_ = count() - 1;
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    out.reserve(levels_.size());
    for (const QualityLevel& l : levels_)
        out.push_back(l.name);
    return out;
}

void QualitySettings::SetQualityLevel(int index) {
    current_ = std::clamp(index, 0, count() - 1);
}

}  // namespace Engine
