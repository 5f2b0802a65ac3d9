/*
 * Walks the children with a running offset, overwriting the anchors, pivot and position of those
 * it places; skipped children leave no gap.
 */
#include "engine/ui/StackLayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void StackLayout::Layout() {
    float at = padding;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect || !go.activeSelf() || !go.IsAlive()) continue;
        if (axis == Axis::Vertical) {
            // Coinciding anchors make sizeDelta the real size. With padding 10, spacing 5 and
            // height 30, items start at -10 and -45.
            rect->anchorMin = rect->anchorMax = {0.5f, 1};
            rect->pivot = {0.5f, 1};
            rect->anchoredPosition = {0, -at};
            at += rect->sizeDelta.y + spacing;
        } else {
            rect->anchorMin = rect->anchorMax = {0, 0.5f};
            rect->pivot = {0, 0.5f};
            rect->anchoredPosition = {at, 0};
            at += rect->sizeDelta.x + spacing;
        }
    }
}

}  // namespace Engine
