#pragma once
// Rectangle layout of a UI element.
//
// A UI element is an object with a RectTransform under an object carrying a Canvas. Its place is
// given relative to its parent's rectangle:
//  - anchorMin / anchorMax: corners of the anchor box, as fractions of the parent rectangle
//    (0,0 = bottom left, 1,1 = top right);
//  - anchoredPosition: the pivot's offset from the anchor box's reference point (the point of
//    the anchor box at `pivot`), in canvas units;
//  - sizeDelta: the rectangle's size minus the anchor box's size, in canvas units;
//  - pivot: the point of the rectangle it is placed, scaled and rotated by (fractions);
//  - offsetMin / offsetMax: the rectangle's lower-left and upper-right corners relative to the
//    anchor box's corners (derived from the three values above).
// Scale and rotation are the object's Transform's localScale (x, y) and local rotation about the
// z axis (its Euler z angle, degrees, counter-clockwise); sibling order (drawing order, later =
// on top) is the Transform's child order. The Transform's position is not used for UI placement.
//
// Spaces: an element's local space has its origin at its pivot, unscaled and unrotated (`rect`
// is expressed in it). Canvas space has its origin at the canvas's lower-left corner, y up, in
// canvas units; a canvas of size (w, h) covers (0,0)..(w,h). Functions that need the rectangles
// of parents take the canvas size (Canvas::CanvasSize gives it for a screen size).

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Canvas;

/// An axis-aligned rectangle: lower-left corner (x, y) and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True for points with min <= p < max on both axes.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

/// A 2D affine map p -> (m00 p.x + m01 p.y + tx, m10 p.x + m11 p.y + ty).
struct Affine2 {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const {
        return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty};
    }
    /// This map after `inner` (this(inner(p))).
    Affine2 operator*(const Affine2& inner) const;
    float Determinant() const { return m00 * m11 - m01 * m10; }
    /// The inverse map; false (and identity) when the map collapses the plane (a zero scale).
    bool Inverse(Affine2& out) const;
};

class RectTransform : public Component {
  public:
    /// Fractions of the parent rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Fractions of the own rectangle.
    Vector2 pivot{0.5f, 0.5f};
    /// Canvas units.
    Vector2 anchoredPosition{0, 0};
    /// Canvas units.
    Vector2 sizeDelta{100, 100};

    /// Lower-left corner relative to the anchor box's lower-left corner, canvas units.
    Vector2 offsetMin() const;
    /// Moves the lower-left corner; the upper-right corner stays.
    void SetOffsetMin(Vector2 value);
    /// Upper-right corner relative to the anchor box's upper-right corner, canvas units.
    Vector2 offsetMax() const;
    /// Moves the upper-right corner; the lower-left corner stays.
    void SetOffsetMax(Vector2 value);

    /// Sets width (axis 0) or height (axis 1) to `size` for the current anchors, given the
    /// parent rectangle's size (canvas units).
    void SetSizeWithCurrentAnchors(int axis, float size, Vector2 parentSize);

    /// The rectangle in its own local space (origin at the pivot) for a parent of `parentSize`.
    Rect rect(Vector2 parentSize) const;
    /// The unscaled, unrotated rectangle in the parent's local space, given the parent's own
    /// rectangle in that space (for a canvas child: (0, 0, canvas width, canvas height)).
    Rect RectInParent(const Rect& parentRect) const;
    /// The parent's rectangle in the parent's local space (the canvas rectangle when the parent
    /// is the canvas or carries no RectTransform).
    Rect ParentRect(Vector2 canvasSize) const;

    /// Maps this element's local space to canvas space (scales and rotations of every
    /// RectTransform up to the canvas included).
    Affine2 LocalToCanvas(Vector2 canvasSize) const;
    /// The axis-aligned bounds of the (scaled, rotated) rectangle in canvas space.
    Rect CanvasRect(Vector2 canvasSize) const;
    /// True when canvas point `p` lies in the rectangle; false when it is scaled to 0.
    bool ContainsCanvasPoint(Vector2 p, Vector2 canvasSize) const;
    /// Moves the element so that its pivot lies at canvas point `p` (changes anchoredPosition).
    void SetCanvasPosition(Vector2 p, Vector2 canvasSize);
    /// Reparents keeping the pivot's canvas position, scale and rotation as they appear on screen
    /// (sizeDelta and anchors stay); `parent` may be nullptr. Logged and refused like
    /// Transform::SetParent.
    void SetParentKeepingPlacement(Transform* parent, Vector2 canvasSize);

    /// The outermost Canvas among this object and its parents, or nullptr. Transient.
    Canvas* rootCanvas() const;

    /// The Transform's local scale (x and y scale the rectangle about the pivot).
    Vector3 localScale() const;
    void SetLocalScale(Vector3 s);
    /// The Transform's rotation about the screen axis, degrees counter-clockwise, -180..180.
    float rotationZ() const;
    /// Sets the Transform's local rotation to `degrees` about the screen axis only.
    void SetRotationZ(float degrees);

  private:
    // Maps this element's local space into its parent's local space.
    Affine2 ToParent(const Rect& parentRect) const;
};

}  // namespace Engine
