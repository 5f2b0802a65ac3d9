#pragma once
// The keys of the player's choice: every action the keyboard drives, its keys, and the stored
// choice. Each action has one key of the player's choice ("key.ACTION" in the settings, the
// key's stored name, e.g. "key.jump": "space"); the steering actions also keep the arrow keys
// and attack the left mouse button, which are not rebound.
//
// A stored entry that is no key's name, or that gives a key another stored action already has,
// is logged and the action keeps its default, as the other settings fall back. Rebinding a key
// another action has swaps the two: that action takes the rebound action's old key.

#include <array>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace Engine {
class World;
}

namespace Quillomb::Menu::Settings {

class KeyBindings {
  public:
    enum class Action {
        Forward,
        Back,
        Left,
        Right,
        Sprint,
        Jump,
        Attack,
        Eat,
        Take,
        Map,
        Pause,
        Count
    };
    static constexpr std::size_t kCount = static_cast<std::size_t>(Action::Count);

    struct Info {
        /// The stored name ("forward" is stored as "key.forward").
        std::string_view id;
        /// The localisation key of the action's name in the controls list.
        std::string_view label;
        Engine::Key defaultKey;
    };
    static const Info& InfoOf(Action action);
    /// The settings key of `action`: "key." and its id.
    static std::string SettingsKey(Action action);

    /// The virtual buttons the actions without an axis drive.
    static constexpr const char* kEatButton = "Eat";
    static constexpr const char* kTakeButton = "Take";
    static constexpr const char* kMapButton = "Map";
    static constexpr const char* kPauseButton = "Pause";

    /// The bindings stored in `world`'s settings (defaults where none or a bad one is stored).
    explicit KeyBindings(Engine::World& world);

    Engine::Key KeyOf(Action action) const { return keys_[static_cast<std::size_t>(action)]; }
    /// Gives `action` the key `key`; an action that had it takes `action`'s old key. Stores,
    /// saves and applies. Returns the action that was swapped, or Action::Count.
    Action Rebind(Action action, Engine::Key key);
    /// Every action back to its default key; stores, saves and applies.
    void Reset();
    /// Gives the Input service these keys.
    void Apply() const;

    /// Loads the stored bindings and applies them (at start, before the first scene), and from
    /// then on keeps the prompts on the device in use (UpdatePrompts on every change).
    static void ApplyStored(Engine::World& world);
    /// The texts' variant of the device in use ("pad", "touch", or none for the keyboard) and
    /// the placeholders "{key.ACTION}" with the key of each action ("{key.jump}": "Space").
    static void UpdatePrompts(Engine::World& world);
    /// What the player calls `key` in the current language ("Leertaste").
    static std::string KeyText(Engine::World& world, Engine::Key key);

  private:
    void Store() const;
    void Prompts() const;

    Engine::World& world_;
    std::array<Engine::Key, kCount> keys_{};
};

}  // namespace Quillomb::Menu::Settings
