/*
 * Turns anchors, pivot, offset and size into rectangles and affine maps, and solves the reverse
 * problem of placing an element at a canvas point. Nothing is cached: ParentRect and LocalToCanvas
 * recurse up the parents until ParentElement gives null, then combine results on the way back
 * down. RectInParent is the shared layout step, and ToParent adds scale and rotation to it. Hit
 * tests and SetCanvasPosition invert the resulting map, so they give up when a scale of 0 makes it
 * singular.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

// `in` acts first, so its translation passes through this map's linear part: scale 2 after a shift
// of 3 shifts by 6.
Affine2 Affine2::operator*(const Affine2& in) const {
    Affine2 r;
    r.m00 = m00 * in.m00 + m01 * in.m10;
    r.m01 = m00 * in.m01 + m01 * in.m11;
    r.m10 = m10 * in.m00 + m11 * in.m10;
    r.m11 = m10 * in.m01 + m11 * in.m11;
    r.tx = m00 * in.tx + m01 * in.ty + tx;
    r.ty = m10 * in.tx + m11 * in.ty + ty;
    return r;
}

// `out` must be another object than this one, since its fields are written while these are still
// being read. The translation comes last because it uses the inverted linear part.
bool Affine2::Inverse(Affine2& out) const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) {
        out = Affine2{};
        return false;
    }
    out.m00 = m11 / det;
    out.m01 = -m01 / det;
    out.m10 = -m10 / det;
    out.m11 = m00 / det;
    out.tx = -(out.m00 * tx + out.m01 * ty);
    out.ty = -(out.m10 * tx + out.m11 * ty);
    return true;
}

namespace {

// The object whose space children are laid out in as the canvas rectangle: the outermost
// canvas, or any object without a RectTransform.
bool IsSpaceRoot(const GameObject& go) {
    // A nested canvas with a RectTransform is laid out like an ordinary element; it is a root only
    // if no ancestor has a Canvas.
    if (!go.GetComponent<RectTransform>()) return true;
    if (!go.GetComponent<Canvas>()) return false;
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

const RectTransform* ParentElement(const RectTransform& rt) {
    const Transform* p = rt.transform().parent();
    if (!p || IsSpaceRoot(p->gameObject())) return nullptr;
    return p->gameObject().GetComponent<RectTransform>();
}

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y});
}

// With size 100, pivot 0.5 and position 10 the corners are -40 and 60. Setting the minimum to -20
// gives an offset of 20, size 80 and position 20, so the maximum is still 60.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + Mul(offset, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + Mul(offset, pivot);
}

// The anchor box already supplies part of the size: in a parent 400 wide with anchors 0 and 1, a
// width of 300 needs sizeDelta.x = -100.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, Vector2 parentSize) {
    if (axis == 0)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

Rect RectTransform::RectInParent(const Rect& parentRect) const {
    Vector2 lo = parentRect.min() + Mul(parentRect.size(), anchorMin) + offsetMin();
    Vector2 hi = parentRect.min() + Mul(parentRect.size(), anchorMax) + offsetMax();
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The parent's origin cannot affect the size, so 0,0 serves here; the result is then shifted to
// put the pivot at the origin.
Rect RectTransform::rect(Vector2 parentSize) const {
    Rect r = RectInParent(Rect{0, 0, parentSize.x, parentSize.y});
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Rect RectTransform::ParentRect(Vector2 canvasSize) const {
    const RectTransform* p = ParentElement(*this);
    if (!p) return {0, 0, canvasSize.x, canvasSize.y};
    return p->rect(p->ParentRect(canvasSize).size());
}

// Scales first, then rotates about the pivot, then moves the pivot to its place. With x scale 2
// and 90 degrees, local (1, 0) lands 2 units above the pivot.
Affine2 RectTransform::ToParent(const Rect& parentRect) const {
    Rect r = RectInParent(parentRect);
    Vector2 at = r.min() + Mul(r.size(), pivot);
    Vector3 s = localScale();
    float a = rotationZ() * kDeg2Rad, c = std::cos(a), si = std::sin(a);
    return Affine2{c * s.x, -si * s.y, si * s.x, c * s.y, at.x, at.y};
}

Affine2 RectTransform::LocalToCanvas(Vector2 canvasSize) const {
    Affine2 local = ToParent(ParentRect(canvasSize));
    const RectTransform* p = ParentElement(*this);
    return p ? p->LocalToCanvas(canvasSize) * local : local;
}

Rect RectTransform::CanvasRect(Vector2 canvasSize) const {
    Affine2 m = LocalToCanvas(canvasSize);
    Rect r = rect(ParentRect(canvasSize).size());
    Vector2 corners[4] = {m.Apply(r.min()), m.Apply({r.x + r.width, r.y}),
                          m.Apply({r.x, r.y + r.height}), m.Apply(r.max())};
    // Starting from a real corner, not from 0, keeps the canvas origin out of the bounds.
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Testing in local space follows the rotated shape itself, where CanvasRect would also accept the
// empty corners of its bounds.
bool RectTransform::ContainsCanvasPoint(Vector2 p, Vector2 canvasSize) const {
    Affine2 inv;
    if (!LocalToCanvas(canvasSize).Inverse(inv)) return false;
    return rect(ParentRect(canvasSize).size()).Contains(inv.Apply(p));
}

void RectTransform::SetCanvasPosition(Vector2 p, Vector2 canvasSize) {
    Vector2 inParent = p;
    if (const RectTransform* parent = ParentElement(*this)) {
        Affine2 inv;
        if (!parent->LocalToCanvas(canvasSize).Inverse(inv)) return;  // parent scaled to 0
        inParent = inv.Apply(p);
    }
    Rect r = RectInParent(ParentRect(canvasSize));
    // Where the pivot would be with anchoredPosition 0. A pivot at 150 with position 50 gives 100,
    // so a target of 130 needs position 30.
    Vector2 anchorReference = r.min() + Mul(r.size(), pivot) - anchoredPosition;
    anchoredPosition = inParent - anchorReference;
}

void RectTransform::SetParentKeepingPlacement(Transform* parent, Vector2 canvasSize) {
    // Must be read before reparenting, which changes the chain of maps; local (0, 0) is the pivot.
    Vector2 at = LocalToCanvas(canvasSize).Apply({0, 0});
    transform().SetParent(parent, true);
    if (transform().parent() != parent) return;  // refused (and logged)
    SetCanvasPosition(at, canvasSize);
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on after a match, so the last canvas found is the outermost.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Vector3 RectTransform::localScale() const {
    return transform().localScale();
}

void RectTransform::SetLocalScale(Vector3 s) {
    transform().SetLocalScale(s);
}

float RectTransform::rotationZ() const {
    float z = transform().localEulerAngles().z;
    // Folds the upper half of the circle to negative angles: 270 becomes -90, while 180 stays.
    return z > 180 ? z - 360 : z;
}

void RectTransform::SetRotationZ(float degrees) {
    transform().SetLocalRotation(Quaternion::Euler(0, 0, degrees));
}

}  // namespace Engine
