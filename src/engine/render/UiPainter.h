#pragma once
// Turns the UI model into triangles for the backend.
//
// Canvases are drawn in order of sortingOrder (lowest first, so the highest ends on top); in
// each, objects depth first, parents before children, siblings in Transform order: the order in
// which the UIEventSystem finds the topmost hit. Each active, enabled Graphic is drawn with its
// colour times the CanvasGroup alpha above it:
//  - Image: its sprite (Rendering::FindSprite; a plain rectangle when empty or unknown), in its
//    rectangle (shrunk to the sprite's aspect with preserveAspect); type Filled shows
//    fillAmount of it: Horizontal from the left (fillOrigin 0) or right (1), Vertical from the
//    bottom (0) or top (1), Radial90 around a corner, Radial180 around an edge's middle and
//    Radial360 around the centre, starting at fillOrigin and turning clockwise or not.
//  - RawImage: its texture (by textureId, else by name as a sprite), uvRect of it.
//  - Text: the text service's current font for "default" fonts, laid out in its rectangle with
//    word wrap, explicit line breaks and its alignment; rich-text tags are not shown, and
//    <color=#RRGGBB[AA]> or <color=name> colours what follows until </color>. At most
//    kMaxLaidOutCharacters characters of a text (tags included) are laid out (TextWrap.h).
//    Type Sliced with a sprite that has a border draws nine pieces (SlicedQuads).
// The target graphic of a Selectable is tinted: darker while pressed, greyed out when the
// control is not interactable, a fifth of the way toward white while the mouse is over it
// (UIEventSystem::hovered). A Selectable with a look (SelectableLook) instead draws its target
// graphic in the state's colour and changes its content (the graphics on its object and under
// it) as the look describes: lit while hovered, sunk while pressed, grey while disabled.

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class World;
class Rendering;
class Image;
class Sprite;

/// One piece of a sliced image: where it is drawn (rectangle space) and what part of the
/// sprite's texture it shows (pixels, y from the texture's top).
struct SliceQuad {
    Rect rect;
    Rect uv;
};

/// The nine pieces (fewer where a middle is empty) that draw `sprite` sliced by its border
/// into `r`: corners unstretched (times image.borderScale, shrunk to fit), edges stretched
/// along their side, the middle both ways. Exposed for tests.
std::vector<SliceQuad> SlicedQuads(const Image& image, const Sprite& sprite, Rect r);

/// Appends the UI of every active canvas of `world` on a screen of `screenSize` pixels.
void PaintUi(World& world, Rendering& rendering, Vector2 screenSize, UiDrawList& out);

/// The polygon (in rectangle `r`'s space) that a filled image of `r` shows, as a triangle fan
/// around the first point; empty when nothing shows. Exposed for tests.
std::vector<Vector2> FilledShape(const Image& image, Rect r);

}  // namespace Engine
