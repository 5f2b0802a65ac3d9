/*
 * Holds play behind a dot countdown run as a coroutine, then hands control to the caller's ad
 * callback, or calls it at once when the coroutine cannot start.
 */
#include "ads/AdBreakScreen.h"

#include "engine/i18n/TextService.h"

namespace Quillomb::Ad {

void AdBreakScreen::Start() {
    if (window) window->SetActive(false);
    auto& texts = world().Service<Engine::TextService>();
    if (showAdWarningText) {
        showAdWarningText->text = texts.Get("showAdWarningText");
        showAdWarningText->font = texts.FontName();
    }
    if (countdownText) countdownText->font = texts.FontName();
}

void AdBreakScreen::Show(std::function<void()> showAd) {
    if (window) window->SetActive(true);
    if (StartRoutine(StartingAd(showAd))) return;
    // The screen's object is inactive: no countdown can run, but the ad request must go on.
    if (window) window->SetActive(false);
    if (showAd) showAd();
}

Engine::Routine AdBreakScreen::StartingAd(std::function<void()> showAd) {
    auto& time = world().time();
    const float scale = time.timeScale();
    // Zeroed only after the old scale is read, so the restore below returns to the speed in force
    // before.
    time.SetTimeScale(0);
    for (const char* dots : {"...", "..", "."}) {
        if (countdownText) countdownText->text = dots;
        // Real time is needed: a scaled wait would never end at scale 0.
        co_await Engine::WaitForSecondsRealtime{0.9f};
    }
    if (window) window->SetActive(false);
    time.SetTimeScale(scale);
    if (showAd) showAd();
}

}  // namespace Quillomb::Ad
