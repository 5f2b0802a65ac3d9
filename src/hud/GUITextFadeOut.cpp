/*
 * Shows a notice and runs one of two fade routines, which differ in their clock and in how long
 * they hold full opacity. Both go through Begin, which stops the previous fade so that it can't
 * dim or hide the new text, and both end in Reset.
 */
#include "hud/GUITextFadeOut.h"

namespace Quillomb::Game {

void GUITextFadeOut::Write(const std::string& text) {
    Begin(text);
    fade_ = StartRoutine(FadeGameTime());
}

void GUITextFadeOut::WriteRealtime(const std::string& text) {
    Begin(text);
    fade_ = StartRoutine(FadeRealtime());
}

void GUITextFadeOut::Reset() {
    if (objectToFade) objectToFade->SetActive(false);
}

void GUITextFadeOut::Begin(const std::string& text) {
    if (objectToFade) objectToFade->SetActive(true);
    if (textUI) textUI->text = text;
    StopRoutine(fade_);
}

void GUITextFadeOut::SetAlpha(float alpha) {
    if (textUI) textUI->SetAlpha(alpha);
}

// The step is single precision on purpose: it reaches 1 only after 101 increments.
Engine::Routine GUITextFadeOut::FadeGameTime() {
    SetAlpha(1);
    float step = 0;
    do {
        SetAlpha(1 - step);
        co_await Engine::WaitForSeconds{0.04f};
        step += 0.01f;
    } while (step < 1);
    Reset();
}

Engine::Routine GUITextFadeOut::FadeRealtime() {
    SetAlpha(1);
    co_await Engine::WaitForSecondsRealtime{4.0f};
    // The same 101 steps as on game time, here of 0.05 s: about 5.05 s after the 4 s hold.
    float step = 0;
    do {
        SetAlpha(1 - step);
        co_await Engine::WaitForSecondsRealtime{0.05f};
        step += 0.01f;
    } while (step < 1);
    Reset();
}

}  // namespace Quillomb::Game
