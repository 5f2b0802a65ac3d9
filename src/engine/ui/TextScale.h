#pragma once
// One factor every UI text's font size is drawn at (a player's larger text): the renderer and
// the layout checks multiply Text::fontSize by it. Rectangles are not scaled: texts wrap in them.

#include "engine/core/World.h"

namespace Engine {

class TextScale {
  public:
    explicit TextScale(World&) {}
    /// Drawn font size = fontSize x factor.
    float factor = 1;

    /// The factor of `world` (1 when nobody set one).
    static float Of(World& world) {
        return world.HasService<TextScale>() ? world.Service<TextScale>().factor : 1.0f;
    }
};

}  // namespace Engine
