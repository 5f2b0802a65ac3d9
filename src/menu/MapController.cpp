/*
 * Opens and closes the map and draws its icons. Opening pauses the play time, scrolls the content
 * to the player and lays one UI image over the map for each MapObject that renderCamera sees.
 * Scrolling and icons share one conversion: a world position is projected to the camera's pixels,
 * divided by its pixel size and multiplied by a size in canvas units. The images are kept in
 * iconImages_ and reused, and LateUpdate refreshes them while the map is open.
 */
#include "menu/MapController.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Rendering.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "menu/MapObject.h"
#include "menu/MapObjectRotation.h"
#include "menu/MapScrollView.h"
#include "play/GameTimeController.h"

namespace Quillomb::Game {

namespace {

// The rotation every turning icon shows while the map is open.
Engine::Quaternion FlatOnTheMap() {
    return Engine::Quaternion::Euler(-90, -180, 0);
}

// A rectangle's size in canvas units.
Engine::Vector2 SizeOf(const Engine::RectTransform& rect, Engine::Vector2 canvasSize) {
    return rect.rect(rect.ParentRect(canvasSize).size()).size();
}

}  // namespace

void MapController::SetMapSprite(Engine::SpritePtr mapSprite) {
    mapSprite_ = std::move(mapSprite);
    // Drawn by name: the renderer must know the picture.
    if (mapSprite_) world().Service<Engine::Rendering>().AddSprite(mapSprite_);
    // Without a picture the name is emptied, so the image does not go on naming the previous one.
    if (mapScreenshot) mapScreenshot->sprite = mapSprite_ ? mapSprite_->name() : std::string();
}

void MapController::Start() {
    if (Engine::GameObject* tagged = world().FindWithTag("Player")) player = &tagged->transform();
    EnableMap(false);
    // The handlers test this reference before each call, because a button may outlive the
    // controller.
    Engine::Ref<MapController> self(this);
    if (openButton)
        openButton->onClick.AddListener([self] {
            if (self) self->OpenMap();
        });
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->CloseMap();
        });
}

void MapController::EnableMap(bool enable) {
    if (mapGameobject) mapGameobject->SetActive(enable);
    if (renderCamera) renderCamera->SetEnabled(enable);
}

bool MapController::IsOpen() const {
    return mapGameobject && mapGameobject->activeInHierarchy();
}

void MapController::OpenMap() {
    EnableMap(true);
    if (time) time->Pause();
    if (renderCamera && player && content)
        AlignMapWithPlayerPosition(*renderCamera, *player, *content);
    StartRoutine(FindAllMapBotImagesAndAlign());
    DrawIcons();
    if (mapRect) {
        mapRect->SetLocalScale({0, 0, 0});
        world().Service<Engine::Tweens>().ScaleTo(mapRect->transform(), 1.0f, 0.5f).SetUpdate(true);
    }
}

void MapController::CloseMap() {
    EnableMap(false);
    if (time) time->Resume();
}

// Without a canvas the screen's pixel size stands in for canvas units.
Engine::Vector2 MapController::CanvasSize() const {
    const Engine::Canvas* canvas = content ? content->rootCanvas() : nullptr;
    const Engine::Vector2 screen = world().Service<Engine::Rendering>().screenSize();
    return canvas ? canvas->CanvasSize(screen) : screen;
}

// Moves the content so that the target lies in the middle of the view, before clamping. With a
// view of 800 x 600, content of 2000 x 2000 and the target at 0.6 of the width and 0.7 of the
// height, x = 400 - 1200 = -800 and y = 0.3 * 2000 - 300 = 300. The height fraction is flipped
// because the screen counts from the bottom and the content hangs from its top.
void MapController::AlignMapWithPlayerPosition(Engine::Camera& camera, Engine::Transform& target,
                                               Engine::RectTransform& scrolled) {
    const Engine::Vector3 s = camera.WorldToScreenPoint(target.position());
    const float W = static_cast<float>(camera.pixelWidth());
    const float H = static_cast<float>(camera.pixelHeight());
    const Engine::Vector2 canvasSize = CanvasSize();
    const Engine::Vector2 c = SizeOf(scrolled, canvasSize);
    const Engine::Vector2 v = skrollView ? SizeOf(*skrollView, canvasSize) : canvasSize;
    const float x = v.x * 0.5f - s.x / W * c.x;
    const float y = (1 - s.y / H) * c.y - v.y * 0.5f;
    // The content hangs from its upper-left corner: x runs left (negative), y runs up (positive).
    scrolled.anchoredPosition = MapScrollView::Clamp({x, y}, c, v);
}

// The icons turn one frame after the opening; the redraw in LateUpdate then picks up their new
// headings.
Engine::Routine MapController::FindAllMapBotImagesAndAlign() {
    co_await Engine::NextFrame{};
    for (MapObjectRotation* icon : world().FindObjectsOfType<MapObjectRotation>())
        icon->LookOn(FlatOnTheMap());
}

void MapController::LateUpdate() {
    if (IsOpen()) DrawIcons();
}

// The n-th visible icon takes the n-th image, and an image is created only when that slot is
// missing or empty. New images become later children, which are drawn on top, so filling the slots
// by ascending size also sets the drawing order.
void MapController::DrawIcons() {
    if (!iconLayer || !renderCamera) return;
    const Engine::Vector2 layer = SizeOf(*iconLayer, CanvasSize());
    const float W = static_cast<float>(renderCamera->pixelWidth());
    const float H = static_cast<float>(renderCamera->pixelHeight());
    std::size_t used = 0;
    // Larger icons (the player's) are drawn over smaller ones.
    std::vector<MapObject*> icons = world().FindObjectsOfType<MapObject>();
    // The stable sort keeps icons of equal size in the order the search returned them.
    std::stable_sort(icons.begin(), icons.end(),
                     [](const MapObject* a, const MapObject* b) { return a->size < b->size; });
    for (MapObject* icon : icons) {
        const Engine::Vector3 s = renderCamera->WorldToScreenPoint(icon->transform().position());
        // What stands on the world's very edge may be seen a hair outside the picture.
        const float marginX = W * 0.01f, marginY = H * 0.01f;
        // A depth of 0 or less is not in front of the camera. With W = 1000 the margin is 10, so
        // an icon at x = -8 passes and the clamp below puts it on the edge.
        if (s.z <= 0 || s.x < -marginX || s.y < -marginY || s.x > W + marginX || s.y > H + marginY)
            continue;
        // An emptied slot is refilled in place, so the list does not grow for it.
        if (used == iconImages_.size() || !iconImages_[used]) {
            Engine::GameObject& go = world().CreateObject("MapIcon", &iconLayer->transform());
            auto& rect = go.AddComponent<Engine::RectTransform>();
            // The lower left corner is also the origin of the screen point, so fraction times
            // layer size is the position itself.
            rect.anchorMin = rect.anchorMax = {0, 0};
            auto& image = go.AddComponent<Engine::Image>();
            // Icons let the pointer through to the map beneath them.
            image.raycastTarget = false;
            if (used == iconImages_.size())
                iconImages_.emplace_back(&image);
            else
                iconImages_[used] = &image;
        }
        Engine::Image& image = *iconImages_[used++];
        image.gameObject().SetActive(true);
        image.sprite = icon->sprite;
        image.color = icon->color;
        auto* rect = image.rectTransform();
        rect->sizeDelta = {icon->size, icon->size};
        rect->anchoredPosition = {std::clamp(s.x / W, 0.0f, 1.0f) * layer.x,
                                  std::clamp(s.y / H, 0.0f, 1.0f) * layer.y};
        // A turning icon (on the icon or a child) shows as it lies; any other the heading of
        // what it follows. Seen from above, a heading clockwise from north turns the picture
        // counter-clockwise.
        float yaw = icon->transform().eulerAngles().y;
        const auto* turning = icon->GetComponent<MapObjectRotation>();
        // The icon's own component wins; otherwise the first direct child that has one is used,
        // and deeper levels are not searched.
        if (!turning)
            for (Engine::Transform* child : icon->transform().children())
                if ((turning = child->gameObject().GetComponent<MapObjectRotation>())) break;
        // A yaw of 180 becomes 360 here, which draws the picture upright.
        if (turning) yaw = turning->transform().eulerAngles().y + 180;
        rect->SetRotationZ(-yaw);
    }
    // Hides what earlier draws needed and this one did not: with 5 images and 3 used, those at 3
    // and 4.
    for (std::size_t i = used; i < iconImages_.size(); ++i)
        if (iconImages_[i]) iconImages_[i]->gameObject().SetActive(false);
}

}  // namespace Quillomb::Game
