#pragma once
// Keeps a UI element's rectangle at a width-to-height ratio.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

/// The layout pass (the renderer, or a test) calls Apply before drawing; the component only
/// holds the rule.
class AspectRatioFitter : public Component {
  public:
    enum class AspectMode {
        None,
        /// The width is kept; the height becomes width / aspectRatio.
        WidthControlsHeight,
        /// The height is kept; the width becomes height x aspectRatio.
        HeightControlsWidth,
        /// The largest rectangle of the ratio inside the parent (anchors stretched, anchored
        /// position 0: placed by the pivot, centred for a centred pivot).
        FitInParent,
        /// The smallest rectangle of the ratio covering the parent, placed likewise.
        EnvelopeParent
    };
    AspectMode aspectMode = AspectMode::None;
    /// Width / height; values of 0 or less are taken as 1 (logged once per Apply).
    float aspectRatio = 1;

    /// Resizes the RectTransform on this object for a canvas of `canvasSize` canvas units.
    /// Nothing without a RectTransform or with mode None.
    void Apply(Vector2 canvasSize);
};

}  // namespace Engine
