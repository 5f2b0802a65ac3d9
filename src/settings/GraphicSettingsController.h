#pragma once
// The quality row of the settings screen: the arrows step through the engine's quality levels
// (wrapping at both ends), the label shows the level's name in the current language, and the
// chosen index is stored as "indQual".

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu::Settings {

class GraphicSettingsController : public Engine::Behaviour {
  public:
    static constexpr const char* kQualityKey = "indQual";

    Engine::Ref<Engine::Button> moveRightButton;
    Engine::Ref<Engine::Button> moveLeftButton;
    Engine::Ref<Engine::Text> textCurrentQuailty;
    /// The engine's quality level names in order, read on the first frame; they are
    /// localisation keys.
    std::vector<std::string> namesQualitySettings;

    /// Raised after every quality change made here.
    static Engine::Event<> QualityChanged;

    /// The stored index, or the engine's current level when none (or no whole number) is
    /// stored.
    int IndexCurrentQuality() const;
    /// Stores `index` as "indQual" (and writes the settings file).
    void SetIndexCurrentQuality(int index);

    /// Wraps `index` into the levels (at or above the count gives 0, below 0 the last), makes
    /// it the engine's level, shows its name, raises QualityChanged; returns the wrapped index.
    int SetQualityLevel(int index);
    /// The label shows the localised name of level `index`.
    void SetCurrentQualityText(int index);
    /// Shows the stored level's name again (after a language change).
    void LocalizationChanged();
    /// The right (+1) and left (-1) arrows.
    void Step(int delta);

    /// The wrapping rule of SetQualityLevel for `count` levels.
    static int Wrap(int index, int count);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::EventToken languageToken_{};
    bool subscribed_ = false;
};

}  // namespace Quillomb::Menu::Settings
