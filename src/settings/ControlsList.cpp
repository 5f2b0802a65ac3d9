/*
 * Two lists of buttons edit stored settings: one waits for a key press and rebinds an action, the
 * other steps through choices. Both write through KeyBindings or AccessSettings and then redraw
 * their labels from what is stored, so they keep no copy of the values. In the controls list a
 * click starts a wait, Update looks for the key in later frames, and StopWaiting ends the wait
 * before anything is rebound. Frame numbers keep one press from counting twice, as the choice of a
 * row and as its key, or as giving up and as closing the list.
 */
#include "settings/ControlsList.h"

#include "engine/core/GameObject.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "settings/AccessSettings.h"

namespace Quillomb::Menu::Settings {

using Action = KeyBindings::Action;

void ControlsList::Start() {
    // The row index is cast to the Action, so the rows must be in enum order. A row without a
    // button is skipped.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Engine::Button* b = rows[i].button.get()) {
            Engine::Ref<ControlsList> self(this);
            b->onClick.AddListener([self, i] {
                if (self) self->Wait(static_cast<Action>(i));
            });
        }
    if (Engine::Button* reset = resetButton.get()) {
        Engine::Ref<ControlsList> self(this);
        reset->onClick.AddListener([self] {
            if (!self) return;
            // A reset during a wait has to end it first, or the close button would stay disabled
            // and the next key would still be bound.
            if (self->waiting_ != Action::Count) self->StopWaiting();
            KeyBindings(self->world()).Reset();
            self->Refresh();
        });
    }
    Refresh();
}

void ControlsList::OnEnable() {
    // The list may have been disabled in the middle of a wait, which leaves the close button off;
    // each enabling starts from a clean state.
    waiting_ = Action::Count;
    if (Engine::Button* close = closeButton.get()) close->interactable = true;
    closeFrom_ = -1;
    // The handler captures the bare this, so it is added once per enabling and OnDisable must
    // remove it with the saved token.
    if (!subscribed_) {
        subscribed_ = true;
        language_ =
            world().Service<Engine::TextService>().LanguageChanged.Add([this] { Refresh(); });
    }
    Refresh();
}

void ControlsList::OnDisable() {
    waiting_ = Action::Count;
    if (!subscribed_) return;
    subscribed_ = false;
    world().Service<Engine::TextService>().LanguageChanged.Remove(language_);
}

void ControlsList::Wait(Action action) {
    waiting_ = action;
    if (Engine::Button* close = closeButton.get()) close->interactable = false;
    // Drops a pending return of the close button, which would otherwise become pressable again
    // during this new wait.
    closeFrom_ = -1;
    // The click that chose the row may be a key press of this frame (the pad's A, Enter):
    // keys count from the next frame.
    waitingSince_ = world().time().frameCount();
    Refresh();
}

void ControlsList::Refresh() {
    const KeyBindings bindings(world());
    auto& texts = world().Service<Engine::TextService>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Engine::Text* t = rows[i].key.get();
        if (!t) continue;
        const auto action = static_cast<Action>(i);
        t->text = action == waiting_ ? texts.Get("PressAKey")
                                     : KeyBindings::KeyText(world(), bindings.KeyOf(action));
    }
}

void ControlsList::StopWaiting() {
    waiting_ = Action::Count;
    // The back key of this frame must not close the list: the close button comes back next frame.
    closeFrom_ = world().time().frameCount();
    Refresh();
}

void ControlsList::Update() {
    // With closeFrom_ at 200 the button stays off for the rest of frame 200 and comes back in the
    // first Update of a later frame.
    if (closeFrom_ >= 0 && world().time().frameCount() > closeFrom_) {
        closeFrom_ = -1;
        if (Engine::Button* close = closeButton.get()) close->interactable = true;
    }
    if (waiting_ == Action::Count || world().time().frameCount() <= waitingSince_) return;
    auto& input = world().Service<Engine::Input>();
    if (input.GetPadButtonDown(Engine::PadButton::B)) {
        StopWaiting();
        return;
    }
    // Keys are tried in enum order, so of two keys pressed in the same frame the lower one is
    // taken and the other ignored.
    for (int k = 0; k < static_cast<int>(Engine::Key::Count); ++k) {
        const auto key = static_cast<Engine::Key>(k);
        if (!input.GetKeyDown(key)) continue;
        // The left button is how the rows are pressed: it chooses, it is not chosen.
        if (key == Engine::Key::Mouse0) continue;
        // Copied first, because StopWaiting sets waiting_ to Count.
        const Action action = waiting_;
        StopWaiting();
        if (key != Engine::Key::Escape || action == Action::Pause)
            KeyBindings(world()).Rebind(action, key);
        // StopWaiting has already redrawn the rows with the old keys; this shows the new one, and
        // the swapped action's key too.
        Refresh();
        return;
    }
}

void AccessRows::Start() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (Engine::Button* b = rows[i].button.get()) {
            Engine::Ref<AccessRows> self(this);
            b->onClick.AddListener([self, i] {
                if (!self) return;
                // Always one step forward; Step wraps from the last choice to the first, so a
                // single button reaches them all.
                AccessSettings::Step(self->world(), static_cast<AccessSettings::Setting>(i), 1);
                self->Refresh();
            });
        }
    Refresh();
}

void AccessRows::OnEnable() {
    if (!subscribed_) {
        subscribed_ = true;
        language_ =
            world().Service<Engine::TextService>().LanguageChanged.Add([this] { Refresh(); });
    }
    Refresh();
}

void AccessRows::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    world().Service<Engine::TextService>().LanguageChanged.Remove(language_);
}

void AccessRows::Refresh() {
    auto& texts = world().Service<Engine::TextService>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Engine::Text* t = rows[i].value.get();
        if (!t) continue;
        // The row index is the Setting, so these rows follow that enum's order.
        const auto s = static_cast<AccessSettings::Setting>(i);
        const int current = AccessSettings::Current(world(), s);
        t->text =
            texts.Get(std::string(AccessSettings::Choices(s)[static_cast<std::size_t>(current)]));
    }
}

}  // namespace Quillomb::Menu::Settings
