#pragma once
// The customization menu's fitter as the game scene builds it: the menu fitter's rectangles
// (the container, the preview, the pickers, the reward button) and, beyond them, what this
// menu's own content needs in each orientation:
//  - landscape: the first slider group in a column right of the preview, the second under the
//    pickers, each slider on one line with its label; the portrait tabs hidden;
//  - portrait: texts no smaller than portraitMinFontSize canvas units (readable on a phone
//    held upright), and two tabs under the controls: "Look" shows the pickers, "Body" the two
//    slider groups side by side in the pickers' place, each slider under its label. Each fit
//    to portrait opens on the pickers.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "menu/CustomizationMenuFitter.h"

namespace Quillomb::Content {

class CustomizationMenuLayout : public Menu::Customization::CustomizationMenuFitter {
  public:
    /// Canvas units: the smallest text size in portrait (the theme's small size, set by the
    /// builder).
    int portraitMinFontSize = 31;

    /// One body slider's row: the row, its label and the slider's track.
    struct SliderRow {
        Engine::Ref<Engine::RectTransform> row;
        Engine::Ref<Engine::Text> label;
        Engine::Ref<Engine::RectTransform> track;
        Engine::Ref<Engine::RectTransform> handle;
    };
    /// The rows of sliderGroup1 and sliderGroup2, top to bottom.
    std::vector<SliderRow> rows1, rows2;
    /// The title over the sliders, shown in landscape only (the tab names them in portrait).
    Engine::Ref<Engine::GameObject> bodyTitle;
    /// The portrait tabs and their container.
    Engine::Ref<Engine::GameObject> tabs;
    Engine::Ref<Engine::Button> lookTab;
    Engine::Ref<Engine::Button> bodyTab;
    /// Keeps the preview's picture square inside its rectangle, applied every frame.
    Engine::Ref<Engine::AspectRatioFitter> previewKeeper;

    /// In portrait: the sliders (true) or the pickers (false) in the controls' place. Nothing in
    /// landscape, which shows both.
    void ShowBody(bool body);
    bool BodyShown() const { return bodyShown_; }

    void FitMenuToPortrait() override;
    void FitMenuToLandscape() override;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    struct FontSize {
        Engine::Ref<Engine::Text> text;
        int landscape;
    };
    void ShowPage(bool body);
    void TakeFontSizes();
    void SetFonts(bool portrait);
    void LayOutGroups(bool portrait);

    std::vector<FontSize> fonts_;
    bool fontsTaken_ = false;
    bool bodyShown_ = false;
};

}  // namespace Quillomb::Content
