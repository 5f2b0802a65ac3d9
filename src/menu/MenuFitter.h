#pragma once
// The base of the screens' portrait/landscape fitters: every few frames it compares the
// screen's width-to-height ratio with a threshold and, when the orientation class changes,
// lets the subclass re-lay out its screen. Every enabling applies a layout once.

#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {
class RectTransform;
class World;
}  // namespace Engine

namespace Quillomb::Menu {

class MenuFitter : public Engine::Behaviour {
  public:
    /// A width / height above this counts as landscape.
    float aspectWidthHeight = 1.2f;
    static constexpr float DefaultAspectWidthHeight = 1.2f;
    /// The orientation class last applied; unset until the first fit after an enabling.
    std::optional<bool> isInPortraitMode;

    /// Frames between two checks.
    virtual int GetRefreshFrequency() const { return 10; }
    virtual void FitMenuToPortrait() = 0;
    virtual void FitMenuToLandscape() = 0;

    /// Applies the layout of the current orientation class when the class changed.
    void FitMenu();

    /// True when the screen's width / height is above DefaultAspectWidthHeight (not the field).
    static bool IsInLandscape(Engine::World& world);
    const std::optional<bool>& IsInPortraitMode() const { return isInPortraitMode; }
    void SetIsInPortraitMode(std::optional<bool> value) { isInPortraitMode = value; }
    float AspectWidthHeightThreshold() const { return aspectWidthHeight; }

    /// Sets the five layout properties of `rect`, in this order.
    static void ChangeRectPosition(Engine::RectTransform& rect, Engine::Vector2 anchorMin,
                                   Engine::Vector2 anchorMax, Engine::Vector2 pivot,
                                   Engine::Vector2 anchoredPosition, Engine::Vector2 sizeDelta);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    static float ScreenRatio(Engine::World& world);
};

}  // namespace Quillomb::Menu
