#pragma once
// The root of a UI tree, and groups that fade or block a whole subtree.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class GameObject;
class World;

/// The root of a UI tree drawn over the screen. Its children are laid out in the canvas
/// rectangle (0,0)..CanvasSize, in canvas units. Canvas units follow the screen scaled so that
/// the reference resolution fits it: the scale factor is (screen/reference) per axis, blended
/// between width (matchWidthOrHeight 0) and height (1) logarithmically.
class Canvas : public Component {
  public:
    /// Canvas units the layout was designed for.
    Vector2 referenceResolution{800, 600};
    /// 0 = scale by width, 1 = by height, in between blended.
    float matchWidthOrHeight = 0;
    /// Canvases with a higher order are drawn on top and hit first.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for a screen of `screenSize` pixels (1 for a bad size).
    float ScaleFactor(Vector2 screenSize) const;
    /// The canvas size, in canvas units, on a screen of `screenSize` pixels.
    Vector2 CanvasSize(Vector2 screenSize) const;
    /// A screen point (pixels, origin lower left, y up) in canvas units.
    Vector2 ScreenToCanvas(Vector2 screenPoint, Vector2 screenSize) const;
};

/// The active, enabled canvases of `world` that lie under no other canvas, in drawing order:
/// lower sortingOrder first, equal orders in the order the World finds them. Transient.
std::vector<Canvas*> RootCanvasesInDrawingOrder(World& world);

/// Fades, disables and makes click-through a whole subtree. Groups combine down the tree
/// (alpha multiplies; interactable and blocksRaycasts must hold on every group) unless a group
/// sets ignoreParentGroups. Disabled groups have no effect.
class CanvasGroup : public Component {
  public:
    /// 0..1, multiplies the alpha of everything below.
    float alpha = 1;
    /// When false, no Selectable below takes input.
    bool interactable = true;
    /// When false, nothing below is hit by the pointer (clicks go to what lies beneath).
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined alpha of the groups on `object` and its parents.
    static float EffectiveAlpha(const GameObject& object);
    /// Whether the groups on `object` and its parents let its Selectables take input.
    static bool AllowsInteraction(const GameObject& object);
    /// Whether the groups on `object` and its parents let the pointer hit it.
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace Engine
