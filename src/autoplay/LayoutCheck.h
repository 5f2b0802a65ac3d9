#pragma once
// Checks of a screen's layout as a person would judge it: every text drawn lies inside the
// window, and no two buttons a person could press overlap. Read from the UI model the window
// draws, laid out for a screen of the given size. Read-only.
//
// A text's extent is where its glyphs are drawn (its lines as the painter wraps them in its
// rectangle, with its alignment), not its rectangle, which may be larger than its words.
// Texts of canvases drawn under every other canvas (world labels over animals, sortingOrder
// below 0) follow the world, not the layout, and are not checked. Buttons count when a person
// could press them: active, interactable, drawn (a target graphic that is not fully
// transparent), not parked wholly outside the window and not under another window (the
// pointer at their middle or near a corner reaches them); two of them overlap when their
// rectangles share more than one pixel each way.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class World;
}

namespace Quillomb::Autoplay {

struct LayoutProblem {
    /// What is wrong, for a report: "text "Shop" (Canvas/HUD/ShopButton/Text) reaches outside
    /// the window", "buttons Canvas/A and Canvas/B overlap".
    std::string what;
};

/// Texts whose glyphs reach outside a screen of `screenSize` pixels. A text wholly outside, on
/// an element that lies wholly outside (itself or one it lies on: parked beside the screen by
/// design, as a withdrawn offer), is not seen and not reported.
std::vector<LayoutProblem> TextsOutsideTheScreen(Engine::World& world, Engine::Vector2 screenSize);
/// Texts a person can see (drawn, at least partly inside the window, nothing over the middle of
/// what is inside) whose font size on screen, through the canvas's and the rectangles' scales,
/// is below `pixels`. Texts of every canvas count, world labels too.
std::vector<LayoutProblem> TextsSmallerThan(Engine::World& world, Engine::Vector2 screenSize,
                                            float pixels);
/// Pairs of pressable buttons whose rectangles overlap on a screen of `screenSize` pixels.
std::vector<LayoutProblem> OverlappingButtons(Engine::World& world, Engine::Vector2 screenSize);

/// Where the glyphs of `text` (plain, without tags) of `fontSize` with `alignment` are drawn
/// when laid out in `rect` (canvas units, y up) with `font`'s advances; exposed for tests.
Engine::Rect TextExtent(const std::string& text, int fontSize, int alignment, Engine::Rect rect,
                        const class FontMetrics& metrics);

/// The widths the layout needs of a font: the advance of each code point and the line height,
/// in units of a size-1 font.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    virtual float Advance(char32_t codepoint) const = 0;
    virtual float LineHeight() const = 0;
};

}  // namespace Quillomb::Autoplay
