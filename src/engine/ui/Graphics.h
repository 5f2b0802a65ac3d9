#pragma once
// Things a UI element shows: text labels, sprite images and raw textures. They hold what the
// renderer draws; nothing here draws. Each needs a RectTransform on its object to be placed and
// hit by the pointer.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

/// Base of everything drawn: a colour (multiplied with CanvasGroup alpha when drawn) and
/// whether the pointer can hit it.
class Graphic : public Component {
  public:
    Color color = Color::white();
    /// When false the pointer passes through this graphic to what lies beneath.
    bool raycastTarget = true;

    /// The RectTransform on the same object, or nullptr. Transient.
    RectTransform* rectTransform() const;
    /// Sets only the alpha of `color`.
    void SetAlpha(float a) { color.a = a; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label. `text` is UTF-8 and may carry rich-text tags (<b>, <color=...>), kept as given.
class Text : public Graphic {
  public:
    std::string text;
    /// Font name (the localisation service names one per language).
    std::string font = "default";
    /// Canvas units.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

/// A sprite, optionally drawn partly filled (health bars, progress rings) or sliced: type Sliced
/// keeps the sprite's border (Sprite::border, its rounded corners) unstretched and stretches
/// only its edges and middle, so one small picture frames a panel of any size.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    /// Sprite name; empty draws a plain rectangle of `color`.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where filling starts: for Horizontal 0 = left, 1 = right; for Vertical 0 = bottom,
    /// 1 = top; for the radial methods 0..3 = bottom, right, top, left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    /// Sliced: canvas units per border pixel of the sprite (2 draws the corners twice as
    /// large). Corners that would not fit the rectangle shrink together to fit.
    float borderScale = 1;

    /// 0..1; the drawn fraction when type is Filled.
    float fillAmount() const { return fillAmount_; }
    /// Clamped into 0..1; NaN reads as 0.
    void SetFillAmount(float value);

  private:
    float fillAmount_ = 1;
};

/// A texture drawn as is (a camera's render target, a loaded picture).
class RawImage : public Graphic {
  public:
    /// Name of the texture (e.g. a streamed sprite), or empty.
    std::string texture;
    /// Render-service id of the texture; 0 = none. Takes precedence over the name.
    int textureId = 0;
    /// Part of the texture shown, in texture fractions.
    Rect uvRect{0, 0, 1, 1};
};

}  // namespace Engine
