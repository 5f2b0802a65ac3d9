/*
 * Multiplies the window's scale by a fit factor on enabling and again in every LateUpdate. The
 * last written scale is remembered to tell this component's own write from someone else's; without
 * that the factor would compound frame after frame.
 */
#include "menu/FitInsideScreen.h"

#include <algorithm>

#include "engine/render/Rendering.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Menu {

void FitInsideScreen::OnEnable() {
    wrote_ = false;
    Apply();
}

void FitInsideScreen::OnDisable() {
    // Leave the window at its own scale.
    auto* rect = GetComponent<Engine::RectTransform>();
    // A scale someone else has set since the last write is kept.
    if (rect && wrote_ && rect->localScale() == written_) rect->SetLocalScale(own_);
    wrote_ = false;
}

void FitInsideScreen::Apply() {
    auto* rect = GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (!canvas) return;
    const Engine::Vector3 now = rect->localScale();
    if (!wrote_ || !(now == written_)) own_ = now;
    const Engine::Vector2 canvasSize =
        canvas->CanvasSize(world().Service<Engine::Rendering>().screenSize());
    const Engine::Vector2 size = rect->rect(rect->ParentRect(canvasSize).size()).size();
    fit_ = 1;
    // With a canvas 660 wide, a margin of 30 and a window 800 wide: 600 / 800 = 0.75.
    if (size.x > 0) fit_ = std::min(fit_, (canvasSize.x - 2 * margin) / size.x);
    if (size.y > 0) fit_ = std::min(fit_, (canvasSize.y - 2 * margin) / size.y);
    // Margins wider than the canvas would otherwise give a zero or negative factor.
    fit_ = std::max(fit_, 0.05f);
    written_ = {own_.x * fit_, own_.y * fit_, own_.z};
    rect->SetLocalScale(written_);
    wrote_ = true;
}

}  // namespace Quillomb::Menu
