/*
 * Keys for the actions are loaded from the settings, made free of clashes, and handed to the Input
 * service and to the texts that name them. An object is a short-lived snapshot: the constructor
 * reads the settings, Rebind and Reset change the snapshot, store it whole and apply it, and the
 * next object reads it back. Because of this, two objects should not be edited side by side, as
 * the later store overwrites the earlier one. ApplyStored does the first load and keeps the
 * prompts up to date from then on.
 */
#include "settings/KeyBindings.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"

namespace Quillomb::Menu::Settings {

namespace {

using Engine::Key;
using A = KeyBindings::Action;

// In the order of the Action enum, whose value is the index. The ids are part of the stored keys
// and of the prompts' placeholders, so renaming one loses the players' stored choice and breaks
// texts that use it.
constexpr KeyBindings::Info kActions[KeyBindings::kCount] = {
    {"forward", "ActionForward", Key::W},
    {"back", "ActionBack", Key::S},
    {"left", "ActionLeft", Key::A},
    {"right", "ActionRight", Key::D},
    {"sprint", "ActionSprint", Key::LeftShift},
    {"jump", "ActionJump", Key::Space},
    {"attack", "ActionAttack", Key::J},
    {"eat", "ActionEat", Key::E},
    {"take", "ActionTake", Key::T},
    {"map", "ActionMap", Key::M},
    {"pause", "ActionPause", Key::Escape},
};

std::size_t BindingIndex(A a) {
    return static_cast<std::size_t>(a);
}

}  // namespace

const KeyBindings::Info& KeyBindings::InfoOf(Action action) {
    return kActions[std::min(BindingIndex(action), kCount - 1)];
}

std::string KeyBindings::SettingsKey(Action action) {
    return "key." + std::string(InfoOf(action).id);
}

// Works in three passes: stored keys over the defaults, then clashes between stored keys, then
// defaults that a stored key has taken. It only changes keys_; the settings stay as they are until
// Store.
KeyBindings::KeyBindings(Engine::World& world) : world_(world) {
    for (std::size_t i = 0; i < kCount; ++i)
        keys_[i] = kActions[i].defaultKey;
    const auto& settings = world.Service<Engine::Settings>();
    // Marks the actions whose key came from the settings. The last pass moves only unmarked ones,
    // so a player's valid choice wins over a default.
    std::array<bool, kCount> stored{};
    for (std::size_t i = 0; i < kCount; ++i) {
        const A action = static_cast<A>(i);
        const std::string key = SettingsKey(action);
        if (!settings.HasKey(key)) continue;
        const std::string name = settings.GetString(key);
        const Key k = Engine::KeyFromName(name);
        if (k == Key::Count) {
            world.log().Warning("The stored key '" + key + "' is not a key (" + name +
                                "); it stays at its default");
            continue;
        }
        keys_[i] = k;
        stored[i] = true;
    }
    // Two stored actions on one key (a file edited by hand): the later one falls back.
    for (std::size_t i = 0; i < kCount; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (stored[i] && stored[j] && keys_[i] == keys_[j]) {
                world.log().Warning("The stored key '" + SettingsKey(static_cast<A>(i)) +
                                    "' is the key of '" + std::string(kActions[j].id) +
                                    "' too; it stays at its default");
                keys_[i] = kActions[i].defaultKey;
                // Unmarked so that the last pass can move it on if its default is taken as well.
                stored[i] = false;
            }
    // An action at its default whose key a stored action took takes that action's default, as
    // a swap in the controls list would have left it, or else the first key nobody uses.
    const auto used = [this](Key k) {
        return std::find(keys_.begin(), keys_.end(), k) != keys_.end();
    };
    // Say sprint is stored on Space, which is jump's default. Jump finds the clash with sprint,
    // and sprint's default LeftShift is free, so jump takes it. If eat were stored on LeftShift,
    // jump would get the first unused key instead.
    for (std::size_t i = 0; i < kCount; ++i) {
        if (stored[i]) continue;
        for (std::size_t j = 0; j < kCount; ++j) {
            if (j == i || keys_[j] != keys_[i]) continue;
            if (!used(kActions[j].defaultKey)) {
                keys_[i] = kActions[j].defaultKey;
            } else {
                // The search ends before Mouse0, so neither the left button nor a key after it in
                // the enum is handed out.
                for (int k = 0; k < static_cast<int>(Key::Mouse0); ++k)
                    if (!used(static_cast<Key>(k))) {
                        keys_[i] = static_cast<Key>(k);
                        break;
                    }
            }
            break;
        }
    }
}

KeyBindings::Action KeyBindings::Rebind(Action action, Key key) {
    // An invalid action or key changes and stores nothing, and returns the same Count as a rebind
    // without a swap.
    if (BindingIndex(action) >= kCount || key == Key::Count) return Action::Count;
    Action swapped = Action::Count;
    // Must run before the new key is written, since the other action takes the old one from keys_.
    // With jump on Space and sprint on LeftShift, giving jump LeftShift puts sprint on Space and
    // returns Sprint.
    for (std::size_t i = 0; i < kCount; ++i)
        if (i != BindingIndex(action) && keys_[i] == key) {
            keys_[i] = keys_[BindingIndex(action)];
            swapped = static_cast<A>(i);
        }
    keys_[BindingIndex(action)] = key;
    Store();
    Apply();
    return swapped;
}

void KeyBindings::Reset() {
    for (std::size_t i = 0; i < kCount; ++i)
        keys_[i] = kActions[i].defaultKey;
    Store();
    Apply();
}

void KeyBindings::Store() const {
    auto& settings = world_.Service<Engine::Settings>();
    for (std::size_t i = 0; i < kCount; ++i) {
        const A action = static_cast<A>(i);
        // A default is stored as no entry at all, so an entry left from an earlier choice has to
        // be deleted or it would come back at the next load.
        if (keys_[i] == kActions[i].defaultKey)
            settings.DeleteKey(SettingsKey(action));
        else
            settings.SetString(SettingsKey(action), Engine::KeyName(keys_[i]));
    }
    settings.Save();
}

void KeyBindings::Apply() const {
    auto& input = world_.Service<Engine::Input>();
    // Puts the chosen key first and adds the fixed ones, leaving out a repeat: forward on UpArrow
    // gives just UpArrow, not the same key twice.
    const auto with = [](Key chosen, std::initializer_list<Key> fixed) {
        std::vector<Key> keys{chosen};
        for (Key k : fixed)
            if (k != chosen) keys.push_back(k);
        return keys;
    };
    // The flag picks the direction along the axis: true for forward and right, false for back and
    // left.
    input.SetAxisKeys("Vertical", true, with(KeyOf(A::Forward), {Key::UpArrow}));
    input.SetAxisKeys("Vertical", false, with(KeyOf(A::Back), {Key::DownArrow}));
    input.SetAxisKeys("Horizontal", false, with(KeyOf(A::Left), {Key::LeftArrow}));
    input.SetAxisKeys("Horizontal", true, with(KeyOf(A::Right), {Key::RightArrow}));
    input.SetKeys("Shift", {KeyOf(A::Sprint)});
    input.SetKeys("Jump", {KeyOf(A::Jump)});
    // Both attack buttons get the same list, so they answer to the same keys.
    const std::vector<Key> attack = with(KeyOf(A::Attack), {Key::Mouse0});
    input.SetKeys("Fire1", attack);
    input.SetKeys("Attack1", attack);
    input.SetKeys(kEatButton, {KeyOf(A::Eat)});
    input.SetKeys(kTakeButton, {KeyOf(A::Take)});
    input.SetKeys(kMapButton, {KeyOf(A::Map)});
    // Escape stays the back key whatever key pauses.
    input.SetKeys(kPauseButton, with(KeyOf(A::Pause), {Key::Escape}));
    input.BindPadButton(kPauseButton, Engine::PadButton::Start);
    // The prompts name the keys, so they are rebuilt with each change of the bindings.
    Prompts();
}

// Meant to run once per World: each call adds its two handlers again, and their tokens are not
// kept. The device is assumed before Apply, because Apply ends in Prompts, which reads the device
// to choose the variant.
void KeyBindings::ApplyStored(Engine::World& world) {
    // A phone or tablet is played by touch until a key or a pad says otherwise.
    if (world.Service<Engine::Application>().isMobilePlatform())
        world.Service<Engine::Input>().AssumeDevice(Engine::InputDevice::Touch);
    KeyBindings(world).Apply();
    Engine::World* w = &world;
    world.Service<Engine::Input>().DeviceChanged.Add(
        [w](Engine::InputDevice) { UpdatePrompts(*w); });
    // The key names are words of the language too.
    world.Service<Engine::TextService>().LanguageChanged.Add([w] { UpdatePrompts(*w); });
}

std::string KeyBindings::KeyText(Engine::World& world, Key key) {
    // For Space, stored as "space", the text key is "KeyName.space"; a key without such a text
    // falls back to the engine's own label.
    const std::string textKey = "KeyName." + std::string(Engine::KeyName(key));
    auto& texts = world.Service<Engine::TextService>();
    return texts.HasText(textKey) ? texts.Get(textKey) : std::string(Engine::KeyLabel(key));
}

void KeyBindings::UpdatePrompts(Engine::World& world) {
    // Reads the bindings from the settings anew, so the handlers need no KeyBindings object that
    // stays alive.
    KeyBindings(world).Prompts();
}

void KeyBindings::Prompts() const {
    Engine::World& world = world_;
    std::map<std::string, std::string> keys;
    // Filled for each device, also for pad and touch, so a placeholder finds its key whichever
    // variant is shown.
    for (std::size_t i = 0; i < kCount; ++i)
        keys["key." + std::string(kActions[i].id)] = KeyText(world, keys_[i]);
    std::string variant;
    switch (world.Service<Engine::Input>().device()) {
        case Engine::InputDevice::Pad:
            variant = "pad";
            break;
        case Engine::InputDevice::Touch:
            variant = "touch";
            break;
        case Engine::InputDevice::KeyboardMouse:
            break;
    }
    world.Service<Engine::TextService>().SetVariant(std::move(variant), std::move(keys));
}

}  // namespace Quillomb::Menu::Settings
