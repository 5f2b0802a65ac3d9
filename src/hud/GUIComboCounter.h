#pragma once
// The running score with its combo: every score report from the hub counts as one hit of a
// combo while reports come within comboCooldown game seconds of each other, and adds its points
// times the combo count to the hub's running score. The combo display fades out on game time.

#include <cstdint>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Game {

class GameState;

class GUIComboCounter : public Engine::Behaviour {
  public:
    /// Seconds of fade-out steps of the combo display.
    static constexpr float kFadeStep = 0.05f;

    Engine::Ref<Engine::Text> totalScores;
    /// A fixed label beside the count (the word for combo).
    Engine::Ref<Engine::Text> comboTextStatic;
    /// Game seconds within which a report continues the combo.
    float comboCooldown = 2.0f;
    Engine::Ref<Engine::Text> comboText;
    Engine::Ref<Engine::GameObject> comboHitGameobject;
    Engine::Ref<Engine::Image> comboHitImage;

    std::int32_t ComboCount() const { return comboCount; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnScoresChanged(int points);
    void RefreshScores();
    Engine::Routine ComboFade();
    void SetComboAlpha(float alpha);

    float lastTimeBotDied = 0;
    std::int32_t comboCount = 0;
    bool newScoreAdding = false;
    Engine::Color totalScoresStartColor = Engine::Color::white();
    Engine::Ref<GameState> subscribed_;
    Engine::RoutineHandle fade_;
    Engine::Sequence scoresFlash_;
};

}  // namespace Quillomb::Game
