/*
 * Drives the turn-the-device prompt from two sides. The runner waits in real time, switches the
 * prompt's object on and calls CheckRotation, which shows the backdrop, starts the polling routine
 * and sets the picture turning. From then on the routine alone decides whether the backdrop is
 * visible.
 */
#include "menu/WebGLRotateScreen.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

bool WebGLRotateScreen::IsMobilePortreit(Engine::World& world) {
    const auto& app = world.Service<Engine::Application>();
    return app.isMobilePlatform() && app.orientation() == Engine::ScreenOrientation::Portrait;
}

void WebGLRotateScreen::Start() {
    gameObject().SetActive(false);
}

void WebGLRotateScreen::OnDestroy() {
    StopAllRoutines();
    // The tween is held by the service, so stopping the routines does not end it; it must not
    // outlive its target.
    if (rectTransformToRotate) world().Service<Engine::Tweens>().Kill(*rectTransformToRotate);
}

void WebGLRotateScreen::ShowBack(bool shown) {
    if (back) back->gameObject().SetActive(shown);
}

bool WebGLRotateScreen::IsShown() const {
    return gameObject().activeInHierarchy() && back && back->gameObject().activeSelf();
}

void WebGLRotateScreen::CheckRotation() {
    const bool portrait = IsMobilePortreit(world());
    ShowBack(portrait);
    if (!portrait) {
        gameObject().SetActive(false);
        return;
    }
    // A repeated call replaces the running countdown instead of adding a second one.
    StopAllRoutines();
    StartRoutine(Checking());
    if (rectTransformToRotate) {
        auto& tweens = world().Service<Engine::Tweens>();
        tweens.Kill(*rectTransformToRotate);
        // A killed tween can leave the picture part-way round, so the turn starts again from zero.
        rectTransformToRotate->SetRotationZ(0);
        tweens.LocalRotateTo(rectTransformToRotate->transform(), {0, 0, 90}, 2)
            .SetEase(Engine::Ease::InOutQuad)
            .SetDelay(0.2f)
            .SetLoops(5)
            .SetUpdate(true);
    }
}

Engine::Routine WebGLRotateScreen::Checking() {
    // 100 checks of 0.1 s make ten seconds. The loop does not stop at landscape, so turning back
    // to portrait within that time shows the backdrop again.
    for (int i = 0; i < kChecks; ++i) {
        co_await Engine::WaitForSecondsRealtime{kCheckInterval};
        ShowBack(IsMobilePortreit(world()));
    }
    ShowBack(false);
}

bool RotationPromptRunner::RunsHere(Engine::World& world) {
    const auto& app = world.Service<Engine::Application>();
    return app.platform() == Engine::RuntimePlatform::WebGL && app.isMobilePlatform();
}

void RotationPromptRunner::Start() {
    if (RunsHere(world())) StartRoutine(ContinueCheckingRotation());
}

Engine::Routine RotationPromptRunner::ContinueCheckingRotation() {
    // Once a scene: the game plays in portrait too, so a player who keeps the device upright
    // is asked for ten seconds at most and then left to play.
    co_await Engine::WaitForSecondsRealtime{kFirstWait};
    // Tested after the wait, since the prompt may have gone or been shown meanwhile.
    if (!screen || screen->IsShown()) co_return;
    screen->gameObject().SetActive(true);
    screen->CheckRotation();
}
