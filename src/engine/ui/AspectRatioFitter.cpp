/*
 * Resizes a RectTransform to a width-to-height ratio, either deriving one side from the other or
 * fitting the whole rectangle to its parent.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void AspectRatioFitter::Apply(Vector2 canvasSize) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || aspectMode == AspectMode::None) return;
    float ratio = aspectRatio;
    // Written as a negated comparison so that NaN also falls back to 1, which keeps the divisions
    // below valid.
    if (!(ratio > 0)) {
        world().log().Warning("AspectRatioFitter on '" + name() + "': aspect ratio must be > 0");
        ratio = 1;
    }
    Vector2 parent = rt->ParentRect(canvasSize).size();
    Rect r = rt->rect(parent);
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(1, r.width / ratio, parent);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(0, r.height * ratio, parent);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // Stretch over the parent, then size to the ratio inside or around it.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->anchoredPosition = {0, 0};
            Vector2 size = parent;
            bool fit = aspectMode == AspectMode::FitInParent;
            // For a 200x100 parent and ratio 1, 100 < 200 holds: fitting narrows x to 100,
            // enveloping raises y to 200.
            if ((parent.y * ratio < parent.x) == fit)
                size.x = parent.y * ratio;
            else
                size.y = parent.x / ratio;
            // With stretched anchors sizeDelta is relative to the parent's size, so fitting gives
            // zero or negative values.
            rt->sizeDelta = size - parent;
            break;
        }
        case AspectMode::None:
            break;
    }
}

}  // namespace Engine
