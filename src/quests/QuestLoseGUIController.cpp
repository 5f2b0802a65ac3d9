/*
 * Show pauses the play and opens the window; the continue button undoes both.
 */
#include "quests/QuestLoseGUIController.h"

#include "engine/tween/Tweens.h"
#include "play/GameTimeController.h"

namespace Quillomb::Data::Levels {

void QuestLoseGUIController::Start() {
    if (continueButton)
        continueButton->onClick.AddListener(this, &QuestLoseGUIController::OnContinue);
}

void QuestLoseGUIController::Show(const std::string& v) {
    if (gameTime) gameTime->Pause();
    if (loseGUIwindow) loseGUIwindow->SetActive(true);
    if (loseText) loseText->text = v;
    if (continueButton) {
        Engine::Transform& t = continueButton->transform();
        auto& tweens = world().Service<Engine::Tweens>();
        // A tween left from an earlier showing would fight the new one over the scale.
        tweens.Kill(t);
        t.SetLocalScale(Engine::Vector3::zero());
        // SetUpdate(true) runs the tween on unscaled time; on game time the button would stay at
        // zero size while the play is paused.
        tweens.ScaleTo(t, 1.0f, 1.0f).SetDelay(0.5f).SetUpdate(true);
    }
}

void QuestLoseGUIController::OnContinue() {
    if (gameTime) gameTime->Resume();
    if (loseGUIwindow) loseGUIwindow->SetActive(false);
}

}  // namespace Quillomb::Data::Levels
