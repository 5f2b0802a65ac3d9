#pragma once
// Marks an image that the Amazon store build replaces; it does nothing in this build.

#include <string>

#include "engine/core/World.h"

namespace Quillomb::Utils {

class ChangeImageForAMAZON : public Engine::Behaviour {
  public:
    /// The picture of the Amazon store build.
    std::string amazonVersionSprite;
};

}  // namespace Quillomb::Utils
