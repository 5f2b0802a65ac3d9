/*
 * Runs a race from its first frame to the win or loss. Start places and freezes the player,
 * prepares the checkpoints, sends off the contestants and begins the countdown text, whose chain
 * of tweens runs apart from the routines that release the runners. After that the race is driven
 * by calls: PlayerEnter moves the active checkpoint along, and ContestantArrived reports a loss to
 * GameState.
 */
#include "quests/RaceQuest.h"

#include <string>

#include "engine/i18n/TextService.h"
#include "engine/locomotion/AnimalInput.h"
#include "engine/tween/Tweens.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "quests/QuestContentSteps.h"
#include "quests/RaceContestant.h"
#include "quests/RacePoint.h"

namespace Quillomb::Data::Levels {

void RaceQuest::OnCloned(const Engine::CloneMap& map) {
    map.Remap(playerStartPos);
    for (auto& p : points)
        map.Remap(p);
    for (auto& t : contestantPos)
        map.Remap(t);
    for (auto& c : contestants)
        map.Remap(c);
}

void RaceQuest::Start() {
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (player && playerStartPos) {
        player->transform().SetPosition(playerStartPos->position());
        player->transform().SetRotation(playerStartPos->rotation());
    }
    if (player)
        if (auto* input = player->GetComponent<Engine::AnimalInput>()) {
            input->SetEnabled(false);
            EnablePlayerInputAfter(*input, kCountdownSeconds);
        }
    // A list holding only null entries counts as empty and is rebuilt from the children; one set
    // entry is enough to keep the list as it is.
    bool any = false;
    for (auto& p : points)
        any = any || p;
    if (!any) {
        points.clear();
        for (RacePoint* p : gameObject().GetComponentsInChildren<RacePoint>())
            points.emplace_back(p);
    }
    // This must follow the search above, which finds only active descendants: points switched off
    // earlier would be missed.
    for (auto& p : points)
        if (RacePoint* point = p.get()) point->gameObject().SetActive(false);
    if (!points.empty())
        if (RacePoint* first = points.front().get()) first->gameObject().SetActive(true);
    currentPlayerPointIndex = 0;
    // Initialize copies `points`, so the list has to be complete by now. A contestant without a
    // start place at its index is skipped: with three contestants and two places, the third is not
    // sent off.
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        RaceContestant* c = contestants[i].get();
        Engine::Transform* at = i < contestantPos.size() ? contestantPos[i].get() : nullptr;
        if (c && at) c->Initialize(*this, *at);
    }
    for (auto& p : points)
        if (RacePoint* point = p.get()) point->Initialize(*this);
    if (Engine::Text* text = countdownText.get()) StartAnimationCountdown(*text);
}

void RaceQuest::EnablePlayerInputAfter(Engine::AnimalInput& input, float /*v*/) {
    StartRoutine(EnableInputLater(&input));
}

// The input is held as a Ref because it may be destroyed during the wait.
Engine::Routine RaceQuest::EnableInputLater(Engine::Ref<Engine::AnimalInput> input) {
    co_await Engine::WaitForSeconds{kCountdownSeconds};
    if (Engine::AnimalInput* i = input.get()) i->SetEnabled(true);
}

void RaceQuest::StartAnimationCountdown(Engine::Text& text) {
    text.gameObject().SetActive(true);
    text.transform().SetLocalScale(Engine::Vector3::zero());
    PlayQuestSound("countdown");
    CountdownStep(&text, 0);
}

// Steps 0 to 2 show the digits, step 3 the start text, and step 4 hides the label. Step 0 takes
// 0.8 seconds and each later one 0.2 + 0.8, so the digits end at 2.8 and the start text begins to
// grow at 3.0, when the runners are released.
void RaceQuest::CountdownStep(Engine::Ref<Engine::Text> ref, int step) {
    Engine::Text* text = ref.get();
    if (!text) return;
    if (step == 4) {
        text->gameObject().SetActive(false);
        return;
    }
    static const char* const kDigits[] = {"3", "2", "1"};
    text->text = step < 3 ? std::string(kDigits[step])
                          : world().Service<Engine::TextService>().Get("startRace");
    text->transform().SetLocalScale(Engine::Vector3::zero());
    Engine::Ref<RaceQuest> self(this);
    world()
        .Service<Engine::Tweens>()
        .ScaleTo(text->transform(), 1.0f, 0.8f)
        .SetDelay(step == 0 ? 0.0f : 0.2f)
        .OnComplete([self, ref, step] {
            if (self) self->CountdownStep(ref, step + 1);
        });
}

void RaceQuest::PlayerEnter(RacePoint& racePoint) {
    (void)racePoint;
    // The current point is found by index, not from the argument. With three points, the first two
    // entries activate the next point, and the third raises the index to 3 and finishes the level.
    const int count = static_cast<int>(points.size());
    if (currentPlayerPointIndex < count)
        if (RacePoint* p = points[static_cast<std::size_t>(currentPlayerPointIndex)].get())
            p->gameObject().SetActive(false);
    currentPlayerPointIndex += 1;
    if (currentPlayerPointIndex < count) {
        if (RacePoint* next = points[static_cast<std::size_t>(currentPlayerPointIndex)].get())
            next->gameObject().SetActive(true);
    } else if (Game::GameState* hub = Game::GameState::instance()) {
        hub->LevelFinished();
    }
}

void RaceQuest::ContestantArrived(RaceContestant& /*raceContestant*/) {
    if (Game::GameState* hub = Game::GameState::instance()) hub->LoseQuest();
}

}  // namespace Quillomb::Data::Levels
