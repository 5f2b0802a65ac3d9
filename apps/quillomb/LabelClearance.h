#pragma once
// World labels (the popups' numbers and coins) keep clear of the HUD's counters: a label whose
// place on screen would lie over the health and energy bars, the coins, the food, the score,
// the combo or the level is drawn just below them instead.

#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class World;
}

namespace Quillomb::App {

/// The screen rectangles (pixels, origin lower left, y up) of the HUD's counters that are
/// shown now, on a screen of `screen` pixels; none without a HUD.
std::vector<Engine::Rect> HudCounterRects(Engine::World& world, Engine::Vector2 screen);

/// The centre of a label of `size` wanted at `at`, moved down below every one of `keepClear`
/// it would overlap (in screen pixels, y up).
Engine::Vector2 KeepClear(Engine::Vector2 at, Engine::Vector2 size,
                          const std::vector<Engine::Rect>& keepClear);

}  // namespace Quillomb::App
