#pragma once
// What the settings screen stored, applied when the game starts: the quality level ("indQual",
// wrapped into the engine's levels; a value that is no whole number leaves the engine's own
// level), the sound state ("sndState") and the language ("language", a language code). From
// then on every language change is stored at once.

namespace Engine {
class World;
}

namespace Quillomb::Menu::Settings {

inline constexpr const char* kLanguageKey = "language";

/// Applies the stored quality, sound and language, and stores later language changes. Call it
/// once, after the settings and localisation services are in place and before the first scene.
void ApplyStoredSettings(Engine::World& world);

}  // namespace Quillomb::Menu::Settings
