#pragma once
// The sound row of the settings screen: either arrow toggles all sound on or off, the label
// shows the state in the current language ("On", "Off"), and the state is stored as "sndState".

#include <array>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "utils/EnumGenerator.h"

namespace Quillomb::Menu::Settings {

class SoundSettings : public Engine::Behaviour {
  public:
    static constexpr const char* kSoundKey = "sndState";
    enum class SoundState { On = 0, Off = 1 };

    Engine::Ref<Engine::Button> moveRightButton;
    Engine::Ref<Engine::Button> moveLeftButton;
    Engine::Ref<Engine::Text> textCurrentState;
    Utils::EnumGenerator<SoundState> soundEnumerator;

    /// The stored state: "sndState" parsed ("On" when absent; another name is logged and reads
    /// as "On").
    static SoundState CurrentSoundState(Engine::World& world);
    /// Stores the state's name (and writes the settings file).
    static void SetCurrentSoundState(Engine::World& world, SoundState state);
    /// The master volume: 0 while the stored state is Off, else 1.
    static void SetSoundVolume(Engine::World& world);
    static const char* Name(SoundState state) { return state == SoundState::Off ? "Off" : "On"; }

    /// Stores the next state of the enumerator, applies the volume and shows it.
    void ChangeState();
    /// The label gets the localised text of the state's name.
    void SetStateText(SoundState state);
    /// Shows the stored state again in the new language.
    void LocalizationChanged();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    Engine::EventToken languageToken_{};
    bool subscribed_ = false;
};

}  // namespace Quillomb::Menu::Settings

template <>
struct Quillomb::Utils::EnumMembers<Quillomb::Menu::Settings::SoundSettings::SoundState> {
    static constexpr std::array values{Quillomb::Menu::Settings::SoundSettings::SoundState::On,
                                       Quillomb::Menu::Settings::SoundSettings::SoundState::Off};
};
