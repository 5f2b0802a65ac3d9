#pragma once
// The controls list of the settings: one row per action with its key. Pressing a row's key
// button waits for a key ("PressAKey" on the button): the next key pressed becomes the action's
// key (swapped with an action that had it), Escape or the pad's B gives up waiting (Escape is
// taken on the pause row).
// "Reset" brings every default back. Every change is stored at once (KeyBindings).

#include <array>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "settings/KeyBindings.h"

namespace Quillomb::Menu::Settings {

class ControlsList : public Engine::Behaviour {
  public:
    struct Row {
        Engine::Ref<Engine::Button> button;
        Engine::Ref<Engine::Text> key;
    };
    /// The rows in KeyBindings::Action order.
    std::array<Row, KeyBindings::kCount> rows;
    Engine::Ref<Engine::Button> resetButton;
    /// The list's close button: it takes no presses while a key is awaited, so that the back
    /// key (Escape, the pad's B) gives up waiting instead of closing the list.
    Engine::Ref<Engine::Button> closeButton;

    /// The action waiting for its key, or Action::Count.
    KeyBindings::Action waiting() const { return waiting_; }
    /// Shows every action's key.
    void Refresh();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Wait(KeyBindings::Action action);
    void StopWaiting();

    KeyBindings::Action waiting_ = KeyBindings::Action::Count;
    int waitingSince_ = -1;
    // The frame after which the close button takes presses again.
    int closeFrom_ = -1;
    Engine::EventToken language_{};
    bool subscribed_ = false;
};

/// The access rows of the settings: colours, text size, sprint and rumble, each a button that
/// steps to the next choice, applied and stored at once.
class AccessRows : public Engine::Behaviour {
  public:
    struct Row {
        Engine::Ref<Engine::Button> button;
        Engine::Ref<Engine::Text> value;
    };
    std::array<Row, 4> rows;
    void Refresh();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::EventToken language_{};
    bool subscribed_ = false;
};

}  // namespace Quillomb::Menu::Settings
