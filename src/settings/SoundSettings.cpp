/*
 * Toggles the master volume between 0 and 1 and keeps the choice in the settings. The stored text
 * is the source of truth: the volume and the label after a language change are both worked out
 * from it. The enumerator only decides which state the next press gives, so Start must bring it in
 * step with the stored state.
 */
#include "settings/SoundSettings.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"

namespace Quillomb::Menu::Settings {

SoundSettings::SoundState SoundSettings::CurrentSoundState(Engine::World& world) {
    const std::string name = world.Service<Engine::Settings>().GetString(kSoundKey, "On");
    if (name == "Off") return SoundState::Off;
    // The match is exact: "off" is logged and reads as On. The stored text itself is left as it
    // is.
    if (name != "On")
        world.log().Warning(std::string("Unknown sound state in the settings: ") + name +
                            "; sound stays on");
    return SoundState::On;
}

void SoundSettings::SetCurrentSoundState(Engine::World& world, SoundState state) {
    auto& settings = world.Service<Engine::Settings>();
    settings.SetString(kSoundKey, Name(state));
    settings.Save();
}

void SoundSettings::SetSoundVolume(Engine::World& world) {
    world.Service<Engine::Audio>().SetMasterVolume(
        CurrentSoundState(world) == SoundState::Off ? 0.0f : 1.0f);
}

void SoundSettings::Start() {
    const SoundState stored = CurrentSoundState(world());
    SetStateText(stored);
    SetSoundVolume(world());
    Engine::Ref<SoundSettings> self(this);
    // With two states, next and previous are the same, so both arrows share one action.
    for (const auto& arrow : {moveRightButton, moveLeftButton})
        if (arrow)
            arrow->onClick.AddListener([self] {
                if (self) self->ChangeState();
            });
    // The enumerator yields On first: stepping past it now makes the first press turn sound
    // off. A stored Off leaves it before On, so the first press turns sound on.
    if (stored == SoundState::On) soundEnumerator.GetNext();
    languageToken_ = world().Service<Engine::TextService>().LanguageChanged.Add(
        [this] { LocalizationChanged(); });
    subscribed_ = true;
}

void SoundSettings::OnDestroy() {
    if (subscribed_) world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    subscribed_ = false;
}

void SoundSettings::ChangeState() {
    const SoundState next = soundEnumerator.GetNext();
    // Store first: SetSoundVolume reads the state back from the settings and would otherwise apply
    // the old one.
    SetCurrentSoundState(world(), next);
    SetSoundVolume(world());
    SetStateText(next);
}

void SoundSettings::SetStateText(SoundState state) {
    if (!textCurrentState) return;
    const auto& texts = world().Service<Engine::TextService>();
    // The stored name doubles as the text key.
    textCurrentState->text = texts.Get(Name(state));
    textCurrentState->font = texts.FontName();
}

void SoundSettings::LocalizationChanged() {
    // Reads the stored state, since asking the enumerator would advance it and upset the next
    // press.
    SetStateText(CurrentSoundState(world()));
}

}  // namespace Quillomb::Menu::Settings
