/*
 * Switches a screen between two stored layouts: Add records both placements of a rectangle, and
 * the fitter's calls apply one of them and then toggle the objects tied to an orientation.
 * Rectangles and objects that no longer exist are skipped.
 */
#include "menu/OrientationLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Quillomb::Menu {

RectPlacement RectPlacement::Of(const Engine::RectTransform& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta};
}

// Both anchors coincide, so the rectangle keeps its size when its parent is resized.
RectPlacement RectPlacement::At(Engine::Vector2 anchor, Engine::Vector2 position,
                                Engine::Vector2 size, Engine::Vector2 pivot) {
    return {anchor, anchor, pivot, position, size};
}

void RectPlacement::ApplyTo(Engine::RectTransform& rect) const {
    MenuFitter::ChangeRectPosition(rect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

// Call this while the rectangle still lies in its landscape place; after a portrait fit, that
// placement would be stored as both.
void OrientationLayout::Add(Engine::RectTransform& rect, const RectPlacement& portrait) {
    entries.push_back({&rect, RectPlacement::Of(rect), portrait});
}

void OrientationLayout::FitMenuToPortrait() {
    for (Entry& e : entries)
        if (e.rect) e.portrait.ApplyTo(*e.rect);
    Show(true);
}

void OrientationLayout::FitMenuToLandscape() {
    for (Entry& e : entries)
        if (e.rect) e.landscape.ApplyTo(*e.rect);
    Show(false);
}

void OrientationLayout::Show(bool portrait) {
    for (auto& go : landscapeOnly)
        if (go) go->SetActive(!portrait);
    for (auto& go : portraitOnly)
        if (go) go->SetActive(portrait);
}

// The copied references are remapped so that a clone lays out its own objects; the placements are
// plain values and need nothing.
void OrientationLayout::OnCloned(const Engine::CloneMap& map) {
    for (Entry& e : entries)
        map.Remap(e.rect);
    for (auto& go : landscapeOnly)
        map.Remap(go);
    for (auto& go : portraitOnly)
        map.Remap(go);
}

}  // namespace Quillomb::Menu
