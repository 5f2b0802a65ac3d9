/*
 * Turns the raw axes and the sprint key into the steering and sprint state of one input step. The
 * first half overwrites h and v and the second reshapes them, so sprint softening works on values
 * that already went through the phone shaping. Energy is read from Player, while the decision goes
 * out twice: to the controller's sprint row and to Player's speedUpActivated.
 */
#include "player/PlayerAnimalInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locomotion/Animal.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "settings/AccessSettings.h"

namespace Quillomb::Game {

void PlayerAnimalInput::Awake() {
    player = GetComponent<Player>();
    animal = GetComponent<Engine::Animal>();
    if (!Shift())
        world().log().Warning("PlayerAnimalInput: no \"Shift\" row on " + gameObject().name);
}

void PlayerAnimalInput::Start() {
    isMobile = Data::GameData::IsMobilePlatform();
}

void PlayerAnimalInput::OnInputStep() {
    GetHorzontalAndVerticalAxisInput();
    MobileInputModification();
}

void PlayerAnimalInput::GetHorzontalAndVerticalAxisInput() {
    if (!(world().time().timeScale() > 0)) {
        h = 0;
        v = 0;
        return;
    }
    // The input service merges keys, on-screen joysticks and the script into one raw axis.
    Engine::Input& input = world().Service<Engine::Input>();
    h = input.GetAxisRaw(horizontalAxis);
    v = alwaysForward ? 1.0f : input.GetAxisRaw(verticalAxis);
    if (isMobile) TweakMobileInput(h, v);
}

void PlayerAnimalInput::TweakMobileInput(float& h, float& v) {
    if (std::fabs(h) > 0.75f && std::fabs(v) < 0.5f) v = 0;

    // Subtracting the 0.2 avoids a jump at the edge of the dead zone: 0.21 gives about 0.01 and a
    // full 1 gives 0.8.
    if (std::fabs(h) < 0.2f)
        h = 0;
    else if (h > 0.2f)
        h -= 0.2f;
    else if (h < -0.2f)
        h += 0.2f;

    // Past 0.55 a fifth of the excess counts: with v at 1, a raw h of 1 is 0.8 here and leaves as
    // 0.55 + 0.25 * 0.2 = 0.6.
    if (std::fabs(h) > 0.55f && v != 0 && std::fabs(v) > 0.5f) {
        if (h > 0.55f)
            h = 0.55f + (h - 0.55f) * 0.2f;
        else if (h < -0.55f)
            h = -0.55f + (h + 0.55f) * 0.2f;
    }
}

void PlayerAnimalInput::MobileInputModification() {
    Player* p = player.get();
    Engine::Animal* a = animal.get();
    Engine::AnimalInputRow* shift = Shift();
    if (!p || !a || !shift) return;
    const float energy = p->Energy();
    // Toggle-to-sprint: a press starts running and the next one stops it; so does running out
    // of energy.
    const bool held = shift->inputValue();
    if (Menu::Settings::AccessSettings::ToggleSprint(world())) {
        // Compared with the previous state, so a key held over many steps flips the toggle once.
        // The energy test follows, so a press at 2 or less cannot leave the toggle on.
        if (held && !sprintHeld_) sprintToggled_ = !sprintToggled_;
        if (energy <= kSprintEnergy) sprintToggled_ = false;
    } else {
        sprintToggled_ = false;
    }
    sprintHeld_ = held;
    const bool pressed =
        Menu::Settings::AccessSettings::ToggleSprint(world()) ? sprintToggled_ : held;

    if (shift->active) {
        if (std::fabs(h) > 0.75f && std::fabs(v) < 0.5f) v = 0;
        if (std::fabs(h) < 0.2f) h = 0;
        if (pressed && energy > kSprintEnergy) {
            p->speedUpActivated = true;
            a->SetInput(kShiftRow, true);
            // A forward sprint cuts steering to a third: 0.6 becomes 0.2.
            if (std::fabs(v) > 0.5f) h = std::clamp(h / 3.0f, -0.5f, 0.5f);
        } else {
            a->SetInput(kShiftRow, false);
            p->speedUpActivated = false;
        }
        return;
    }
    if (pressed && energy > kSprintEnergy) return;
    if (isMobile && std::fabs(v) > 0.5f) h = std::clamp(h / 1.6f, -0.7f, 0.7f);
}

}  // namespace Quillomb::Game
