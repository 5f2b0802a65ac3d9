#pragma once
// The settings for eyes and hands, each a stored text and applied at once:
//   "colourVision"  "Normal" or "RedGreen": the animals' marks in a palette safe for red-green
//                   colour blindness (their shapes differ in either palette)
//   "textSize"      "Normal" or "Large": every UI text a fifth larger (TextSizeFactor)
//   "sprintMode"    "Hold" or "Toggle": the sprint key runs while held, or one press starts and
//                   the next stops running
//   "rumble"        "On" or "Off": the pad rumbles on a bite taken and on a kill
// A stored value that is none of its choices is logged and read as the default (the first).

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class World;
}

namespace Quillomb::Menu::Settings {

class AccessSettings {
  public:
    enum class Setting { ColourVision, TextSize, SprintMode, Rumble, Count };

    /// The text size's factor at "Large".
    static constexpr float kLargeText = 1.2f;

    /// The settings key ("colourVision", ...).
    static std::string_view Key(Setting s);
    /// The localisation key of the setting's caption.
    static std::string_view Caption(Setting s);
    /// The stored values a setting takes, its default first; they are localisation keys too.
    static const std::vector<std::string_view>& Choices(Setting s);

    /// The index of the stored choice (0, the default, when none or a bad one is stored).
    static int Current(Engine::World& world, Setting s);
    /// Stores the next choice (the first after the last), saves and applies; returns it.
    static int Step(Engine::World& world, Setting s, int by);

    static bool RedGreenSafe(Engine::World& world) {
        return Current(world, Setting::ColourVision) == 1;
    }
    static bool ToggleSprint(Engine::World& world) {
        return Current(world, Setting::SprintMode) == 1;
    }
    static bool RumbleOn(Engine::World& world) { return Current(world, Setting::Rumble) == 0; }
    /// 1, or kLargeText with "textSize" "Large".
    static float TextSizeFactor(Engine::World& world);

    /// Applies what is stored (the text size; the others are read where they act). Call at
    /// start and after every change.
    static void Apply(Engine::World& world);
    /// At start: logs stored values that are no choice, then Apply.
    static void ApplyStored(Engine::World& world);
};

}  // namespace Quillomb::Menu::Settings
