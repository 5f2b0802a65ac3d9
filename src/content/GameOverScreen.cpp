#include "content/GameOverScreen.h"

#include "play/GameOverState.h"

namespace Quillomb::Content {

void GameOverScreenObjects::Wire(Game::GameOverState& state) const {
    state.gameOverScreen = screen;
    state.menuButton = menuButton;
    state.restartButton = restartButton;
    state.causeText = causeText;
    state.timeText = timeText;
    state.killsText = killsText;
    state.scoreText = scoreText;
    state.bestScoreText = bestScoreText;
}

GameOverScreenObjects BuildGameOverScreen(SceneBuilder& b, Transform& canvas) {
    GameOverScreenObjects out;
    GameObject& screen = b.Panel(canvas, "GameOverScreen", true);
    Transform& t = screen.transform();
    b.Label(t, "Title", b.Texts().Get("GameOver"), kTop, {0, -150}, {900, 100}, TextRole::Title);
    GameObject& summary = b.Ui(t, "Summary", kCenter, {0, 90}, {1000, 360});
    summary.AddComponent<Engine::Image>().color = Engine::Color(0.1f, 0.12f, 0.1f, 0.9f);
    Transform& s = summary.transform();
    auto line = [&](const char* name, float y, TextRole size) {
        Engine::Text& label = b.Label(s, name, "", kCenter, {0, y}, {960, 56}, size);
        label.raycastTarget = false;
        return &label;
    };
    out.causeText = line("CauseText", 125, TextRole::Heading);
    out.causeText->color = Engine::Color(1, 0.6f, 0.5f, 1);
    out.timeText = line("TimeText", 50, TextRole::Body);
    out.killsText = line("KillsText", -5, TextRole::Body);
    out.scoreText = line("ScoreText", -60, TextRole::Body);
    out.bestScoreText = line("BestScoreText", -125, TextRole::Body);
    out.bestScoreText->color = Engine::Color(1, 0.9f, 0.5f, 1);
    out.screen = &screen;
    // Large enough to read and to press on an upright phone.
    auto button = [&](const char* name, const char* key, float x) {
        Engine::Button& made = b.Button(t, name, key, kCenter, {x, -220}, {320, 90});
        if (auto* label = made.gameObject().GetComponentInChildren<Engine::Text>())
            label->fontSize = 36;
        return &made;
    };
    out.menuButton = button("MenuButton", "Menu", -190);
    out.restartButton = button("RestartButton", "Restart", 190);
    return out;
}

}  // namespace Quillomb::Content
