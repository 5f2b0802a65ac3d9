/*
 * A table gives four settings their key, caption and choices, and everything else is looked up in
 * it by the setting's index. No value is cached: Current searches the choices for the stored text
 * on each call, and Step starts from that index, stores the neighbouring choice, saves and ends in
 * Apply. The Settings service is thus the one state the callers share.
 */
#include "settings/AccessSettings.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/storage/Settings.h"
#include "engine/ui/TextScale.h"

namespace Quillomb::Menu::Settings {

namespace {

struct AccessInfo {
    std::string_view key, caption;
    std::vector<std::string_view> choices;
};

// The table must stay in the order of the Setting enum, since the enum value is the index. A value
// past the end, such as Count, is clamped to the last entry.
const AccessInfo& InfoOf(AccessSettings::Setting s) {
    static const AccessInfo kInfo[] = {
        {"colourVision", "SettingsColours", {"ColoursNormal", "ColoursRedGreen"}},
        {"textSize", "SettingsTextSize", {"TextNormal", "TextLarge"}},
        {"sprintMode", "SettingsSprint", {"SprintHold", "SprintToggle"}},
        {"rumble", "SettingsRumble", {"On", "Off"}},
    };
    return kInfo[std::min(static_cast<std::size_t>(s), std::size(kInfo) - 1)];
}

// The stored texts: the choices' keys without their setting's prefix ("ColoursRedGreen" is
// stored as "RedGreen"); the rumble's "On" and "Off" as they are.
std::string_view StoredChoice(AccessSettings::Setting s, std::string_view choice) {
    // Same order as the Setting enum; a new setting needs its prefix here as well as its table
    // entry.
    const std::string_view prefixes[] = {"Colours", "Text", "Sprint", ""};
    const std::string_view prefix = prefixes[static_cast<std::size_t>(s) % std::size(prefixes)];
    return choice.substr(choice.starts_with(prefix) ? prefix.size() : 0);
}

}  // namespace

std::string_view AccessSettings::Key(Setting s) {
    return InfoOf(s).key;
}

std::string_view AccessSettings::Caption(Setting s) {
    return InfoOf(s).caption;
}

const std::vector<std::string_view>& AccessSettings::Choices(Setting s) {
    return InfoOf(s).choices;
}

int AccessSettings::Current(Engine::World& world, Setting s) {
    const auto& settings = world.Service<Engine::Settings>();
    const std::string key(Key(s));
    if (!settings.HasKey(key)) return 0;
    const std::string value = settings.GetString(key);
    const auto& choices = Choices(s);
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (StoredChoice(s, choices[i]) == value) return static_cast<int>(i);
    return 0;
}

int AccessSettings::Step(Engine::World& world, Setting s, int by) {
    const int n = static_cast<int>(Choices(s).size());
    // The second modulo keeps a negative step in range: with 2 choices, from 0 by -1, -1 % 2 is
    // -1, plus 2 is 1, so the last choice follows.
    const int next = ((Current(world, s) + by) % n + n) % n;
    auto& settings = world.Service<Engine::Settings>();
    settings.SetString(std::string(Key(s)),
                       std::string(StoredChoice(s, Choices(s)[static_cast<std::size_t>(next)])));
    settings.Save();
    Apply(world);
    return next;
}

float AccessSettings::TextSizeFactor(Engine::World& world) {
    return Current(world, Setting::TextSize) == 1 ? kLargeText : 1.0f;
}

void AccessSettings::Apply(Engine::World& world) {
    world.Service<Engine::TextScale>().factor = TextSizeFactor(world);
}

void AccessSettings::ApplyStored(Engine::World& world) {
    // Some are read every frame where they act: a bad value is told of once, here.
    const auto& settings = world.Service<Engine::Settings>();
    for (int i = 0; i < static_cast<int>(Setting::Count); ++i) {
        const auto s = static_cast<Setting>(i);
        const std::string key(Key(s));
        // Current gives 0 both for a stored default and for an unknown text, so the text itself is
        // compared: "Huge" for the text size reads as 0 but is not "Normal", and is logged.
        if (settings.HasKey(key) && Current(world, s) == 0 &&
            settings.GetString(key) != StoredChoice(s, Choices(s)[0]))
            world.log().Warning("The stored setting '" + key + "' is not one of its choices (" +
                                settings.GetString(key) + "); it stays at " +
                                std::string(StoredChoice(s, Choices(s)[0])));
    }
    Apply(world);
}

}  // namespace Quillomb::Menu::Settings
