#include "ads/RewardedVideoScreen.h"

#include <cmath>
#include <string>

#include "ads/AppodealAd.h"
#include "engine/i18n/TextService.h"
#include "play/GameTimeController.h"

namespace Quillomb::Ad {

void RewardedVideoScreen::Start() {
    if (closeButton) closeButton->onClick.AddListener(this, &RewardedVideoScreen::CloseClicked);
    // If Show ran before the first frame, the panel stays open.
    if (!shown_ && window) window->SetActive(false);
    // The adapter outlives scenes: each play's screen registers.
    if (AppodealAd* ad = AppodealAd::Instance()) ad->videoScreen = this;
}

void RewardedVideoScreen::LateUpdate() {
    // A window beneath that closes resumes the game: the video still stops it.
    if (shown_ && world().time().timeScale() != 0) world().time().SetTimeScale(0);
}

void RewardedVideoScreen::OnDestroy() {
    Hide();
}

void RewardedVideoScreen::Show(float seconds, std::function<void()> onClose) {
    onClose_ = std::move(onClose);
    if (!shown_) {
        auto& time = world().time();
        timeScale_ = time.timeScale();
        time.SetTimeScale(0);
        shown_ = true;
    }
    if (window) {
        // Windows opened after the screen was built (the customization menu, the quest-finished
        // window) lie later among the canvas's children: the video goes over them all.
        window->transform().SetAsLastSibling();
        window->SetActive(true);
    }
    StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown(seconds));
}

void RewardedVideoScreen::Hide() {
    if (!shown_) return;
    shown_ = false;
    onClose_ = nullptr;
    StopRoutine(countdown_);
    if (window) window->SetActive(false);
    // Windows may have opened or closed while the video played: the scale found at its start is
    // no longer what the game wants.
    float scale = timeScale_;
    if (const auto* clock = world().FindObjectOfType<Game::GameTimeController>())
        scale = clock->IsPaused() ? 0.0f : 1.0f;
    world().time().SetTimeScale(scale);
}

void RewardedVideoScreen::CloseClicked() {
    // Calls a copy, because the callback may lead to Hide, which clears onClose_.
    if (auto onClose = onClose_) onClose();
}

Engine::Routine RewardedVideoScreen::Countdown(float seconds) {
    const std::string playing = world().Service<Engine::TextService>().Get("RewardedVideoPlaying");
    // The video ends when the network says so; the count stops at 0 until then.
    for (int left = static_cast<int>(std::ceil(seconds)); left >= 0; --left) {
        // For 4.2 seconds the label shows 5, 4, 3, 2, 1, 0.
        if (countdownText) countdownText->text = playing + " " + std::to_string(left);
        if (left == 0) break;
        co_await Engine::WaitForSecondsRealtime{1.0f};
    }
}

}  // namespace Quillomb::Ad
