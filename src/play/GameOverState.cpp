/*
 * Turns the hub's death event into the game-over screen and leads out of it. Awake hides the
 * screen, notes the start time, wires the buttons and subscribes to the hub; OnDisable drops the
 * subscriptions. OnDead pauses the game, fills in the summary, which also updates the stored best
 * score, and then shows the screen. Both buttons go through LeaveTo, which resumes time and loads
 * the chosen scene.
 */
#include "play/GameOverState.h"

#include <cctype>

#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"
#include "play/GameState.h"
#include "play/GameTime.h"
#include "play/GameTimeController.h"
#include "play/SceneLoader.h"
#include "player/Player.h"

namespace Quillomb::Game {

namespace {

void SetLine(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// "wolf" -> the text of "speciesWolf"; a species without a text keeps its own name.
std::string SpeciesName(const Engine::TextService& texts, const std::string& name) {
    if (name.empty()) return name;
    std::string key = "species" + name;
    // Index 7 is the first character after the seven letters of "species". The cast matters
    // because toupper is undefined for negative char values.
    key[7] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[7])));
    return texts.HasText(key) ? texts.Get(key) : name;
}

}  // namespace

void GameOverState::Awake() {
    if (gameOverScreen) gameOverScreen->SetActive(false);
    active = false;
    startTime_ = world().time().time();
    // The listeners capture a handle, so a click after this component is gone does nothing.
    Engine::Ref<GameOverState> self(this);
    if (menuButton)
        menuButton->onClick.AddListener([self] {
            if (self) self->LeaveTo("menu");
        });
    if (restartButton)
        restartButton->onClick.AddListener([self] {
            if (self) self->LeaveTo("game");
        });
    if (game) {
        game->Dead.Add(this, &GameOverState::OnDead);
        game->BotKill.Add(this, &GameOverState::OnBotKill);
        // Remembers which hub was subscribed to, so OnDisable unsubscribes from that one even if
        // game has changed since.
        subscribed_ = game;
    }
}

void GameOverState::OnDisable() {
    if (subscribed_) {
        subscribed_->Dead.Remove(this, &GameOverState::OnDead);
        subscribed_->BotKill.Remove(this, &GameOverState::OnBotKill);
    }
    subscribed_.Reset();
}

void GameOverState::OnDead() {
    if (gameTime) gameTime->Pause();
    // A further death event still pauses, but does not build the summary twice.
    if (active) return;
    ShowSummary();
    if (gameOverScreen) gameOverScreen->SetActive(true);
    active = true;
}

std::string GameOverState::CauseLine() const {
    const auto& texts = world().Service<Engine::TextService>();
    Player* p = player.get();
    // The hub reports a death while the animal still lives only when a quest's countdown ran
    // out.
    if (p && !p->IsDead()) return texts.Get("gameOverTimeUp");
    if (p && p->LastDamager())
        return texts.Get("gameOverKilledBy") + " " + SpeciesName(texts, p->LastDamager()->name);
    return texts.Get("gameOverDied");
}

void GameOverState::ShowSummary() {
    const auto& texts = world().Service<Engine::TextService>();
    auto& settings = world().Service<Engine::Settings>();
    const std::int32_t score = game ? game->Scores() : 0;
    const int before = settings.GetInt(kBestScoreKey, 0);
    const int best = std::max(before, static_cast<int>(score));
    // Also writes when the key is absent, so a first game ending on 0 stores a record. With 120
    // stored, a score of 90 saves nothing.
    if (best != before || !settings.HasKey(kBestScoreKey)) {
        settings.SetInt(kBestScoreKey, best);
        settings.Save();
    }
    SetLine(causeText, CauseLine());
    SetLine(timeText, texts.Get("gameOverTime") + " " +
                          GameTime(world().time().time() - startTime_).ToString());
    SetLine(killsText, texts.Get("gameOverKills") + " " + std::to_string(kills_));
    SetLine(scoreText, texts.Get("gameOverScore") + " " + std::to_string(score));
    // Compares with the record read before saving, so equalling it is not a new best: after 50, a
    // 50 shows the plain line and a 51 the new one.
    SetLine(bestScoreText, score > before && score > 0
                               ? texts.Get("gameOverNewBest") + " " + std::to_string(best)
                               : texts.Get("gameOverBest") + " " + std::to_string(best));
}

void GameOverState::LeaveTo(const char* sceneName) {
    // The follow-up may run frames later (after the ad): it holds handles, not this component.
    auto follow = [time = gameTime, loader = sceneLoader, scene = std::string(sceneName)] {
        // Undoes the pause from OnDead before the next scene loads.
        if (time) time->Resume();
        if (loader) loader->Load(scene);
    };
    if (game)
        game->ShowInterstitialWithCallback(follow, "");
    else
        follow();
}

}  // namespace Quillomb::Game
