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
    b.Label(t, "Title", b.Texts().Get("GameOver"), kTop, {0, -150}, {900, 100}, TextRole::Title,
            TextTone::Heading);
    GameObject& summary = b.Frame(t, "Summary", PanelKind::Window, kCenter, {0, 90}, {1000, 380});
    Transform& s = summary.transform();
    auto line = [&](const char* name, float y, TextRole size) {
        Engine::Text& label = b.Label(s, name, "", kCenter, {0, y}, {960, 56}, size);
        label.raycastTarget = false;
        return &label;
    };
    out.causeText = line("CauseText", 125, TextRole::Heading);
    out.causeText->color = b.Theme().colours.bad;
    out.timeText = line("TimeText", 50, TextRole::Body);
    out.killsText = line("KillsText", -5, TextRole::Body);
    out.scoreText = line("ScoreText", -60, TextRole::Body);
    out.bestScoreText = line("BestScoreText", -125, TextRole::Body);
    out.bestScoreText->color = b.Theme().colours.heading;
    out.screen = &screen;
    // Large enough to read and to press on an upright phone.
    auto button = [&](const char* name, const char* key, float x) {
        return &b.Button(t, name, key, kCenter, {x, -220}, {320, 90},
                         x > 0 ? ButtonKind::Primary : ButtonKind::Secondary);
    };
    out.menuButton = button("MenuButton", "Menu", -190);
    out.restartButton = button("RestartButton", "Restart", 190);
    return out;
}

}  // namespace Quillomb::Content
