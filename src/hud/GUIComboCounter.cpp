/*
 * Multiplies each reported score by the length of the current combo and shows both the total and
 * the count. The hub owns the total; this class keeps only the count and the time of the last
 * report, which decide whether the next one extends the combo. Each report also restarts the fade
 * of the combo display and the flash of the total.
 */
#include "hud/GUIComboCounter.h"

#include <string>

#include "play/GameState.h"

namespace Quillomb::Game {

void GUIComboCounter::Start() {
    newScoreAdding = false;
    comboCount = 0;
    // Must be read before RefreshScores starts the first flash, which ends by returning to this
    // colour.
    if (totalScores) totalScoresStartColor = totalScores->color;
    RefreshScores();
    if (comboText) comboText->text = "";
    if (comboHitGameobject) comboHitGameobject->SetActive(false);
    lastTimeBotDied = world().time().time();
    if (GameState* hub = GameState::instance()) {
        subscribed_ = hub;
        hub->ScoresChanged.Add(this, &GUIComboCounter::OnScoresChanged);
    }
}

void GUIComboCounter::OnDestroy() {
    // Unsubscribes from the hub that was subscribed to, not from whichever instance is current
    // now.
    if (GameState* hub = subscribed_.get())
        hub->ScoresChanged.Remove(this, &GUIComboCounter::OnScoresChanged);
    subscribed_ = nullptr;
}

void GUIComboCounter::OnScoresChanged(int points) {
    newScoreAdding = true;
    const float now = world().time().time();
    // With a 2 s cooldown, reports of 10 points at 5.0, 6.5 and 9.0 s count 1, 2 and 1, adding 10,
    // 20 and 10. A gap of exactly 2 s still continues the combo.
    if (now - lastTimeBotDied > comboCooldown)
        comboCount = 1;
    else
        ++comboCount;
    lastTimeBotDied = now;
    GameState* hub = subscribed_.get();
    if (!hub) return;
    hub->SetScores(hub->Scores() + points * comboCount);
    RefreshScores();
    if (comboHitGameobject) comboHitGameobject->SetActive(true);
    if (comboText) comboText->text = std::to_string(comboCount);
    StopRoutine(fade_);
    fade_ = StartRoutine(ComboFade());
}

void GUIComboCounter::RefreshScores() {
    GameState* hub = subscribed_ ? subscribed_.get() : GameState::instance();
    if (!totalScores || !hub) return;
    totalScores->text = std::to_string(hub->Scores());
    // A flash still running is stopped first, so that two sequences don't drive the same colour.
    scoresFlash_.Kill();
    auto& tweens = world().Service<Engine::Tweens>();
    scoresFlash_ = tweens.CreateSequence();
    scoresFlash_.Append(tweens.ColorTo(*totalScores, Engine::Color(0, 1, 0, 1), 0.4f))
        .Append(tweens.ColorTo(*totalScores, totalScoresStartColor, 0.2f));
}

void GUIComboCounter::SetComboAlpha(float alpha) {
    if (comboHitImage) comboHitImage->SetAlpha(alpha);
    if (comboText) comboText->SetAlpha(alpha);
    if (comboTextStatic) comboTextStatic->SetAlpha(alpha);
}

Engine::Routine GUIComboCounter::ComboFade() {
    newScoreAdding = false;
    SetComboAlpha(1);
    for (float s = 0; s < comboCooldown; s += kFadeStep) {
        SetComboAlpha(1 - s);
        if (newScoreAdding) break;
        co_await Engine::WaitForSeconds{kFadeStep};
    }
    if (comboHitGameobject) comboHitGameobject->SetActive(false);
}

}  // namespace Quillomb::Game
