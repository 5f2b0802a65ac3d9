/*
 * Steps the game through its languages and keeps a label in line with the current one. An arrow
 * click looks up the shown language's place in the service's code list, picks the neighbour with
 * wrap-around and sets it on the service. The label is then refreshed from what the service
 * reports, not from the code that was picked.
 */
#include "settings/LanguageSettings.h"

#include <algorithm>

#include "engine/i18n/TextService.h"

namespace Quillomb::Menu::Settings {

void LanguageSettings::Start() {
    SetFieldsForCurrentLocalization();
    // The click listeners are not removed in OnDestroy, so they hold a Ref and test it before
    // calling in.
    Engine::Ref<LanguageSettings> self(this);
    if (moveLeftButton)
        moveLeftButton->onClick.AddListener([self] {
            if (self) self->ChangeLanguagePrevious();
        });
    if (moveRightButton)
        moveRightButton->onClick.AddListener([self] {
            if (self) self->ChangeLanguageNext();
        });
    // A language set elsewhere (a script, the start-up) shows here too.
    languageToken_ = world().Service<Engine::TextService>().LanguageChanged.Add(
        [this] { SetFieldsForCurrentLocalization(); });
    // Guards the Remove in OnDestroy, which would otherwise run with an unset token if Start had
    // not run.
    subscribed_ = true;
}

void LanguageSettings::OnDestroy() {
    if (subscribed_) world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    subscribed_ = false;
}

void LanguageSettings::SetFieldsForCurrentLocalization() {
    const auto& texts = world().Service<Engine::TextService>();
    currentLocalization = texts.CurrentLanguage();
    if (!textCurrentState) return;
    const std::string font = texts.FontName(currentLocalization);
    // With no font name for the language, the label keeps the font it has.
    if (!font.empty()) textCurrentState->font = font;
    textCurrentState->text = texts.Get("languageN");
}

int LanguageSettings::GetCurrentLanguageSequenceIndex(const std::string& code) const {
    const auto& codes = world().Service<Engine::TextService>().LanguageCodes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? 0 : static_cast<int>(it - codes.begin());
}

void LanguageSettings::ChangeLanguageNext() {
    const auto& codes = world().Service<Engine::TextService>().LanguageCodes();
    if (codes.empty()) return;
    // With three codes, index 2 gives (2 + 1) % 3 = 0. An unlisted language counts as index 0, so
    // this moves to the second code. The empty check above also keeps the modulo from dividing by
    // zero.
    const std::size_t next =
        (static_cast<std::size_t>(GetCurrentLanguageSequenceIndex(currentLocalization)) + 1) %
        codes.size();
    ChangeLanguage(codes[next]);
}

void LanguageSettings::ChangeLanguagePrevious() {
    const auto& codes = world().Service<Engine::TextService>().LanguageCodes();
    if (codes.empty()) return;
    const int index = GetCurrentLanguageSequenceIndex(currentLocalization);
    // Index 0 is handled apart because 0 - 1 would become a huge unsigned value; with three codes
    // it gives 2.
    const std::size_t previous =
        index == 0 ? codes.size() - 1 : static_cast<std::size_t>(index - 1);
    ChangeLanguage(codes[previous]);
}

void LanguageSettings::ChangeLanguage(const std::string& code) {
    // A copy: the service's list may be replaced by a handler.
    const std::string chosen = code;
    world().Service<Engine::TextService>().SetCurrentLanguage(chosen);
    SetFieldsForCurrentLocalization();
}

}  // namespace Quillomb::Menu::Settings
