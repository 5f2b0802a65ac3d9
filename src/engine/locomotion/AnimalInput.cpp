/*
 * Polls the Input service into h, v and each row's value_, then turns those values into calls on
 * the animal. The work is split in two: RunInputStep must come before PassInputs in a frame,
 * because PassInputs reads only what the first one stored. The passed_ flag carries over between
 * frames and keeps an unchanged Hold or Toggle value from being sent again.
 */
#include "engine/locomotion/AnimalInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"

namespace Engine {

AnimalInput::AnimalInput() {
    using Mode = AnimalInputRow::Mode;
    auto row = [](const char* name, const char* button, Mode mode) {
        AnimalInputRow r;
        r.name = name;
        r.button = button;
        r.mode = mode;
        return r;
    };
    inputs = {row("Shift", "Shift", Mode::Hold), row("Attack1", "Attack1", Mode::Press),
              row("Jump", "Jump", Mode::Press), row("Fly", "Flying", Mode::Press)};
}

AnimalInput::AnimalInput(const AnimalInput& other)
    : Component(other),
      horizontalAxis(other.horizontalAxis),
      verticalAxis(other.verticalAxis),
      alwaysForward(other.alwaysForward),
      inputs(other.inputs) {
    // The copied rows bring the source's live state with them. Clearing both flags makes the copy
    // start as if no button had been pressed and nothing sent.
    for (auto& r : inputs)
        r.value_ = r.passed_ = false;
}

AnimalInputRow* AnimalInput::FindInput(std::string_view name) {
    // With duplicate names the first row wins.
    for (auto& r : inputs)
        if (r.name == name) return &r;
    return nullptr;
}

int AnimalInput::AddStep(Step step) {
    // Tokens only count up and are not reused after a removal, so an old token cannot remove a
    // later step.
    const int token = nextToken_++;
    steps_.push_back({token, std::move(step)});
    return token;
}

void AnimalInput::RemoveStep(int token) {
    steps_.erase(std::remove_if(steps_.begin(), steps_.end(),
                                [token](const Added& a) { return a.token == token; }),
                 steps_.end());
}

Animal* AnimalInput::animal() const {
    return GetComponent<Animal>();
}

void AnimalInput::RunInputStep(Animal& target) {
    Input& in = world().Service<Input>();
    h = in.GetAxisRaw(horizontalAxis);
    v = alwaysForward ? 1.0f : in.GetAxisRaw(verticalAxis);
    for (auto& r : inputs) {
        const bool down = in.GetButtonDown(r.button);
        switch (r.mode) {
            case AnimalInputRow::Mode::Hold:
                r.value_ = in.GetButton(r.button);
                break;
            case AnimalInputRow::Mode::Press:
                r.value_ = down;
                break;
            case AnimalInputRow::Mode::Toggle:
                // value_ is left alone in other frames, which is what makes the toggle last.
                if (down) r.value_ = !r.value_;
                break;
        }
    }
    OnInputStep();
    // A snapshot: a step may add or remove steps.
    const std::vector<Added> steps = steps_;
    for (const Added& a : steps)
        world().Guard("AnimalInput step", [&] { a.step(*this); });
    // A step may have written NaN or infinity into h or v; such a value is passed as 0. Finite
    // values go through unclamped.
    target.SetMovement(std::isfinite(h) ? h : 0, std::isfinite(v) ? v : 0);
}

void AnimalInput::PassInputs(Animal& target) {
    for (auto& r : inputs) {
        // passed_ is not updated while a row is inactive, so a Hold or Toggle value that differs
        // by then is sent once the row is active again.
        if (!r.active) continue;
        if (r.mode == AnimalInputRow::Mode::Press) {
            if (r.value_) target.SetInput(r.name, true);
        } else if (r.value_ != r.passed_) {
            // For Hold values false, true, true, false over four frames, this sends true in the
            // second and false in the fourth.
            target.SetInput(r.name, r.value_);
            r.passed_ = r.value_;
        }
    }
}

}  // namespace Engine
