#include "settings/StoredSettings.h"

#include <string>

#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Settings.h"
#include "settings/AccessSettings.h"
#include "settings/GraphicSettingsController.h"
#include "settings/KeyBindings.h"
#include "settings/SoundSettings.h"

namespace Quillomb::Menu::Settings {

void ApplyStoredSettings(Engine::World& world) {
    auto& settings = world.Service<Engine::Settings>();
    auto& quality = world.Service<Engine::QualitySettings>();
    const char* qualityKey = GraphicSettingsController::kQualityKey;
    if (settings.HasInt(qualityKey)) {
        quality.SetQualityLevel(
            GraphicSettingsController::Wrap(settings.GetInt(qualityKey), quality.count()));
    } else if (settings.HasKey(qualityKey)) {
        // Not a level index (a text or a float): the engine keeps its own level, as when
        // nothing is stored, until an arrow stores a level again.
        world.log().Warning(std::string("The stored quality level '") + qualityKey +
                            "' is not a whole number; the quality stays at the default level");
    }
    SoundSettings::SetSoundVolume(world);
    KeyBindings::ApplyStored(world);
    AccessSettings::ApplyStored(world);

    auto& texts = world.Service<Engine::TextService>();
    const std::string language = settings.GetString(kLanguageKey);
    if (!language.empty()) {
        if (texts.HasLanguage(language))
            texts.SetCurrentLanguage(language);
        else
            world.log().Warning("The stored language '" + language +
                                "' is not shipped; the texts stay in " + texts.CurrentLanguage());
    }
    Engine::World* w = &world;
    texts.LanguageChanged.Add([w] {
        auto& s = w->Service<Engine::Settings>();
        // Also raised when only the prompts changed (the device in use): nothing to store then.
        const std::string now = w->Service<Engine::TextService>().CurrentLanguage();
        if (s.GetString(kLanguageKey) == now) return;
        s.SetString(kLanguageKey, now);
        s.Save();
    });
}

}  // namespace Quillomb::Menu::Settings
