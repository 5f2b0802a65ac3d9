/*
 * Moves the scrolled content by a drag and limits the result on each axis, so that large content
 * leaves no gap in the viewport and small content is centred.
 */
#include "menu/MapScrollView.h"

#include <algorithm>

#include "engine/render/Rendering.h"
#include "engine/ui/Canvas.h"

namespace Quillomb::Game {

namespace {
// Content of 1000 in a view of 400 may lie from -600 to 0, so -700 becomes -600; content of 300 is
// centred at 50.
float ClampAxis(float position, float contentSize, float viewSize) {
    // Returning here also keeps the bounds below in order, which std::clamp requires.
    if (contentSize <= viewSize) return (viewSize - contentSize) * 0.5f;
    return std::clamp(position, viewSize - contentSize, 0.0f);
}
}  // namespace

Engine::Vector2 MapScrollView::Clamp(Engine::Vector2 position, Engine::Vector2 contentSize,
                                     Engine::Vector2 viewSize) {
    // x runs left from the viewport's left edge (negative), y up from its top edge (positive).
    return {ClampAxis(position.x, contentSize.x, viewSize.x),
            -ClampAxis(-position.y, contentSize.y, viewSize.y)};
}

void MapScrollView::OnDrag(const Engine::PointerEventData& data) {
    auto* view = GetComponent<Engine::RectTransform>();
    if (!content || !view || data.canvasSize.x <= 0) return;
    const Engine::Vector2 screen = world().Service<Engine::Rendering>().screenSize();
    const Engine::Canvas* canvas = view->rootCanvas();
    const float scale = canvas ? canvas->ScaleFactor(screen) : 1;
    const Engine::Vector2 canvasSize = data.canvasSize;
    const Engine::Vector2 viewSize = view->rect(view->ParentRect(canvasSize).size()).size();
    const Engine::Vector2 contentSize = content->rect(viewSize).size();
    // The drag is divided by the canvas scale: at scale 2, a delta of 10 moves the content 5
    // canvas units.
    content->anchoredPosition =
        Clamp(content->anchoredPosition + data.delta * (1 / scale), contentSize, viewSize);
}

}  // namespace Quillomb::Game
