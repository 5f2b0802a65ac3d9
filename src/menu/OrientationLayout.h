#pragma once
// A screen laid out twice, for a wide screen and for a phone held upright: each rectangle it
// knows has a landscape and an upright placement, and some objects show in one orientation only
// (a column of the wide layout, a tab bar of the upright one). Like every fitter it lays the
// screen out on each enabling and again when the orientation class changes.
//
// For screen builders: build the landscape layout, then Add each rectangle that moves with its
// upright placement (its placement at that moment is kept as the landscape one). On a template,
// the copies carry their own layout.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "menu/MenuFitter.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Quillomb::Menu {

/// Where a rectangle lies: the five properties MenuFitter::ChangeRectPosition sets.
struct RectPlacement {
    Engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Engine::Vector2 anchoredPosition, sizeDelta;

    static RectPlacement Of(const Engine::RectTransform& rect);
    /// Fixed anchors at `anchor` (pivot `pivot`), `position` from it, `size`.
    static RectPlacement At(Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                            Engine::Vector2 pivot = {0.5f, 0.5f});
    void ApplyTo(Engine::RectTransform& rect) const;
};

class OrientationLayout : public MenuFitter {
  public:
    struct Entry {
        Engine::Ref<Engine::RectTransform> rect;
        RectPlacement landscape, portrait;
    };
    std::vector<Entry> entries;
    /// Shown only in one orientation.
    std::vector<Engine::Ref<Engine::GameObject>> landscapeOnly, portraitOnly;

    /// Adds `rect`: where it lies now is its landscape placement, `portrait` its upright one.
    void Add(Engine::RectTransform& rect, const RectPlacement& portrait);

    int GetRefreshFrequency() const override { return 10; }
    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;
    void OnCloned(const Engine::CloneMap& map) override;

  private:
    void Show(bool portrait);
};

}  // namespace Quillomb::Menu
