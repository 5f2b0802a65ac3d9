#pragma once
// The quest catalogue, in a fixed order that the save file follows.

#include <cstddef>
#include <memory>
#include <vector>

#include "quests/Level.h"

namespace Quillomb::Data::Levels {

class LevelData {
  public:
    /// Goals in catalogue order.
    std::vector<std::shared_ptr<Level>> levels;

    /// levels[index]; the index must be valid.
    Level& Item(std::size_t index) const { return *levels.at(index); }
    int Count() const { return static_cast<int>(levels.size()); }
};

}  // namespace Quillomb::Data::Levels
