#pragma once
// The language row of the settings screen: the arrows step through the localisation service's
// languages (wrapping at both ends) and make the next one current at once; the label shows the
// current language's name for itself ("languageN") in that language's font.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Menu::Settings {

class LanguageSettings : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> moveRightButton;
    Engine::Ref<Engine::Button> moveLeftButton;
    Engine::Ref<Engine::Text> textCurrentState;
    /// A flag picture for the language; not used.
    Engine::Ref<Engine::Image> flag;
    /// The code of the language shown.
    std::string currentLocalization;

    /// Reads the current language and shows its name.
    void SetFieldsForCurrentLocalization();
    /// The position of `code` in the service's language list; 0 when it is not in it.
    int GetCurrentLanguageSequenceIndex(const std::string& code) const;
    /// The next language, the first after the last.
    void ChangeLanguageNext();
    /// The previous language, the last before the first.
    void ChangeLanguagePrevious();
    /// Makes `code` the current language (every subscriber of the service hears of it).
    void ChangeLanguage(const std::string& code);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::EventToken languageToken_{};
    bool subscribed_ = false;
};

}  // namespace Quillomb::Menu::Settings
