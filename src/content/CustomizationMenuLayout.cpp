#include "content/CustomizationMenuLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Canvas.h"

namespace Quillomb::Content {

namespace {

using Engine::Vector2;

void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Places `rect` by its anchors and offsets (canvas units from the anchor box's corners).
void Place(Engine::RectTransform& rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
           Vector2 offsetMin, Vector2 offsetMax) {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
}

// A slider's row across its group: in landscape the label on the left and the slider on the
// right of one line, in portrait the label over a longer, taller slider.
void LayOutRow(const CustomizationMenuLayout::SliderRow& r, int index, bool portrait) {
    const float height = portrait ? 100.0f : 58.0f;
    const float top = -height * static_cast<float>(index);
    if (r.row) Place(*r.row, {0, 1}, {1, 1}, {0.5f, 1}, {0, top - height}, {0, top});
    auto* label = r.label ? r.label->GetComponent<Engine::RectTransform>() : nullptr;
    if (portrait) {
        if (label) Place(*label, {0, 1}, {1, 1}, {0, 1}, {10, -48}, {-10, -2});
        if (r.track) Place(*r.track, {0, 0}, {1, 0}, {0.5f, 0}, {30, 14}, {-30, 54});
        if (r.handle) r.handle->sizeDelta = {26, 60};
    } else {
        if (label) Place(*label, {0, 0}, {0.55f, 1}, {0, 0.5f}, {10, 2}, {0, -2});
        if (r.track) Place(*r.track, {0.58f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -11}, {-10, 11});
        if (r.handle) r.handle->sizeDelta = {18, 40};
    }
}

Engine::RectTransform* RectOf(const Engine::Ref<Engine::GameObject>& go) {
    return go ? go->GetComponent<Engine::RectTransform>() : nullptr;
}

}  // namespace

void CustomizationMenuLayout::Start() {
    if (lookTab) lookTab->onClick.AddListener([this] { ShowBody(false); });
    if (bodyTab) bodyTab->onClick.AddListener([this] { ShowBody(true); });
}

void CustomizationMenuLayout::LateUpdate() {
    auto* rect = GetComponent<Engine::RectTransform>();
    const Engine::Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (previewKeeper && canvas)
        previewKeeper->Apply(canvas->CanvasSize(world().Service<Engine::Rendering>().screenSize()));
}

void CustomizationMenuLayout::FitMenuToLandscape() {
    TakeFontSizes();
    CustomizationMenuFitter::FitMenuToLandscape();
    bodyShown_ = false;
    SetFonts(false);
    LayOutGroups(false);
    if (containerForModelChanges) containerForModelChanges->gameObject().SetActive(true);
    SetActive(bodyTitle, true);
    SetActive(tabs, false);
}

void CustomizationMenuLayout::FitMenuToPortrait() {
    TakeFontSizes();
    CustomizationMenuFitter::FitMenuToPortrait();
    SetFonts(true);
    LayOutGroups(true);
    SetActive(bodyTitle, false);
    SetActive(tabs, true);
    // The slider groups are hidden now: the pickers come first.
    ShowPage(false);
}

void CustomizationMenuLayout::ShowBody(bool body) {
    if (IsInPortraitMode().value_or(false)) ShowPage(body);
}

void CustomizationMenuLayout::ShowPage(bool body) {
    bodyShown_ = body;
    SetActive(sliderGroup1, body);
    SetActive(sliderGroup2, body);
    if (containerForModelChanges) containerForModelChanges->gameObject().SetActive(!body);
    // The tab of the page shown is greyed: pressing it again would change nothing.
    if (lookTab) lookTab->interactable = body;
    if (bodyTab) bodyTab->interactable = !body;
}

void CustomizationMenuLayout::TakeFontSizes() {
    if (fontsTaken_) return;
    fontsTaken_ = true;
    for (Engine::Text* text : gameObject().GetComponentsInChildren<Engine::Text>(true))
        fonts_.push_back({text, text->fontSize});
}

void CustomizationMenuLayout::SetFonts(bool portrait) {
    for (const FontSize& f : fonts_)
        if (f.text)
            f.text->fontSize = portrait ? std::max(f.landscape, portraitMinFontSize) : f.landscape;
}

void CustomizationMenuLayout::LayOutGroups(bool portrait) {
    Engine::RectTransform* group1 = RectOf(sliderGroup1);
    Engine::RectTransform* group2 = RectOf(sliderGroup2);
    if (portrait) {
        // Side by side where the pickers are (the lower part of the container).
        if (group1) Place(*group1, {0, 0.05f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 0});
        if (group2) Place(*group2, {0.5f, 0.05f}, {1, 0.5f}, {0.5f, 0.5f}, {10, 0}, {0, 0});
    } else {
        // Right of the preview, and under the pickers on the left.
        const Vector2 c{0.5f, 0.5f};
        if (group1) ChangeRectPosition(*group1, c, c, {0.5f, 1}, {560, 340}, {420, 7 * 58.0f});
        if (group2) ChangeRectPosition(*group2, c, c, {0.5f, 1}, {-500, -95}, {460, 6 * 58.0f});
    }
    for (std::size_t i = 0; i < rows1.size(); ++i)
        LayOutRow(rows1[i], static_cast<int>(i), portrait);
    for (std::size_t i = 0; i < rows2.size(); ++i)
        LayOutRow(rows2[i], static_cast<int>(i), portrait);
}

}  // namespace Quillomb::Content
