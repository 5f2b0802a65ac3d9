/*
 * Converts between screen pixels and canvas units, picks the root canvases to draw, and combines
 * the CanvasGroup settings that apply to an object. Both conversions divide by ScaleFactor, so
 * layout and pointer positions agree.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

float Canvas::ScaleFactor(Vector2 screenSize) const {
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return 1;
    // Blending logarithms makes doubling and halving cancel out: at twice the reference width,
    // equal height and match 0.5, the factor is 2^0.5, about 1.41.
    float logW = std::log2(screenSize.x / referenceResolution.x);
    float logH = std::log2(screenSize.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::CanvasSize(Vector2 screenSize) const {
    return screenSize / ScaleFactor(screenSize);
}

std::vector<Canvas*> RootCanvasesInDrawingOrder(World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled()) continue;
        bool nested = false;
        // A parent canvas counts even when disabled, so its nested canvases do not become roots.
        for (const Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            nested = t->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint, Vector2 screenSize) const {
    return screenPoint / ScaleFactor(screenSize);
}

namespace {
// Walks the groups from `object` upwards until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Runs before the flag test, so a group that ignores its parents still counts itself.
            // Disabled groups were skipped above and cannot end the walk.
            fn(*g);
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    // Each alpha is clamped before multiplying, so two groups at 0.5 give 0.25 and no group can
    // brighten another; without groups the result is 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= Mathf::Clamp01(g.alpha); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace Engine
