/*
 * Takes quests through their windows and leads the AutoPlayer to their goals. Start hands the
 * AutoPlayer a callback, Errand, which names the component to walk to: a target of the running
 * quest, or at times a quest giver. Each frame Update first lets Track book wins, losses and newly
 * taken quests by kind, then HandleWindows answers open windows, and only with none open does it
 * press item-placing buttons. Errand and HandleWindows share the giver timer, so that answering an
 * offer ends the walk to its giver.
 */
#include "autoplay/QuestPlayer.h"

#include <limits>

#include "autoplay/AutoPlayer.h"
#include "autoplay/UiChecks.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "play/GameState.h"
#include "play/GameStateFinish.h"
#include "play/LevelUpMenu.h"
#include "player/Player.h"
#include "quests/IArrowTarget.h"
#include "quests/LevelCollectCoins.h"
#include "quests/LevelCollectItems.h"
#include "quests/LevelKill.h"
#include "quests/LevelRace.h"
#include "quests/LevelReachPoint.h"
#include "quests/LevelScores.h"
#include "quests/LevelScoresTime.h"
#include "quests/LevelTutorial.h"
#include "quests/QuestArrow.h"
#include "quests/QuestCanvasInstantiate.h"
#include "quests/QuestController.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestGiver.h"
#include "quests/QuestLoseGUIController.h"

namespace Quillomb::Autoplay {

using namespace Data::Levels;

// A dynamic_cast also matches derived classes, so the first hit in this order names the kind. A
// new level class that derives from a listed one has to be tested before its base.
std::string GoalKind(const Level& level) {
    if (dynamic_cast<const LevelCollectCoins*>(&level)) return "collectCoins";
    if (dynamic_cast<const LevelCollectItems*>(&level)) return "collectItems";
    if (dynamic_cast<const LevelKill*>(&level)) return "kill";
    if (dynamic_cast<const LevelRace*>(&level)) return "race";
    if (dynamic_cast<const LevelReachPoint*>(&level)) return "reachPoint";
    if (dynamic_cast<const LevelScoresTime*>(&level)) return "scoresTime";
    if (dynamic_cast<const LevelScores*>(&level)) return "scores";
    if (dynamic_cast<const LevelTutorial*>(&level)) return "tutorial";
    return "other";
}

int QuestPlayer::TotalWon() const {
    int n = 0;
    for (const auto& [kind, count] : won)
        n += count;
    return n;
}

int QuestPlayer::TotalLost() const {
    int n = 0;
    for (const auto& [kind, count] : lost)
        n += count;
    return n;
}

void QuestPlayer::Start() {
    autoPlayer_ = gameObject().GetComponent<AutoPlayer>();
    if (AutoPlayer* bot = autoPlayer_.get()) {
        // The callback holds a Ref and tests it before use instead of capturing this, and yields
        // null once the Ref is empty.
        Engine::Ref<QuestPlayer> self(this);
        bot->errand = [self]() -> Engine::Component* { return self ? self->Errand() : nullptr; };
    }
}

void QuestPlayer::OnDestroy() {
    if (AutoPlayer* bot = autoPlayer_.get()) bot->errand = nullptr;
}

void QuestPlayer::Update() {
    const float realDt = world().time().unscaledDeltaTime();
    // Runs before the windows are handled, because that step can return early and the counts would
    // then wait until the window has closed.
    if (auto* controller = world().FindObjectOfType<QuestController>()) Track(*controller);
    if (HandleWindows(realDt)) return;
    // No window is up, so the next one to appear gets its full delay from zero.
    windowSeconds_ = 0;
    // The item-placing button, while the player stands where it shows.
    pressIn_ -= world().time().deltaTime();
    if (pressIn_ <= 0)
        for (auto* canvas : world().FindObjectsOfType<QuestCanvasInstantiate>())
            if (Pressable(canvas->button)) {
                canvas->button->Click();
                // Game seconds until the next press; the break keeps it to one button per round
                // even when several canvases show theirs.
                pressIn_ = 0.7f;
                break;
            }
}

// Turns the controller's running totals into tallies per kind by comparing them with the totals
// seen last. If questsWon goes from 1 to 3, the remembered kind gains 2. The tallies themselves
// carry on over a new controller; only the remembered totals restart.
void QuestPlayer::Track(QuestController& controller) {
    if (tracked_.get() != &controller) {
        // A new play: its controller counts from zero.
        tracked_ = &controller;
        wonBefore_ = lostBefore_ = 0;
        runningKind_.clear();
    }
    // Ends are booked before currentQuest is read, so a win goes to the kind remembered from an
    // earlier frame even if another quest is already running. With no kind remembered it goes
    // under "other".
    if (controller.questsWon > wonBefore_) {
        won[runningKind_.empty() ? "other" : runningKind_] += controller.questsWon - wonBefore_;
        wonBefore_ = controller.questsWon;
    }
    if (controller.questsLost > lostBefore_) {
        lost[runningKind_.empty() ? "other" : runningKind_] += controller.questsLost - lostBefore_;
        lostBefore_ = controller.questsLost;
    }
    if (controller.currentQuest) {
        const std::string kind = GoalKind(*controller.currentQuest);
        if (kind != runningKind_ || runningKind_.empty()) {
            runningKind_ = kind;
            ++taken[kind];
        }
    } else if (controller.questsWon == wonBefore_ && controller.questsLost == lostBefore_) {
        // Keep the kind until its end has been counted above.
        if (!controller.currentQuest) runningKind_.clear();
    }
}

// Returns true as long as one of the four windows is shown, also while merely waiting, which keeps
// Update from pressing anything behind it. One timer serves them all and restarts after each
// attempt, so a window uncovered by closing another waits its own full delay. It counts real time,
// so a paused game does not hold it up.
bool QuestPlayer::HandleWindows(float realDt) {
    auto* gui = world().FindObjectOfType<QuestGUIController>();
    auto* finish = world().FindObjectOfType<Game::GameStateFinish>();
    auto* lose = world().FindObjectOfType<QuestLoseGUIController>();
    auto* levelUp = world().FindObjectOfType<Game::LevelUpMenu>();
    const bool offer = gui && Shown(gui->questProposalWindow);
    const bool winShown = finish && Shown(finish->winMenu);
    const bool loseShown = lose && Shown(lose->loseGUIwindow);
    const bool upShown = levelUp && Shown(levelUp->lvlUpMenu);
    if (!offer && !winShown && !loseShown && !upShown) return false;
    windowSeconds_ += realDt;
    if (offer) {
        if (windowSeconds_ < modalDelay) return true;
        windowSeconds_ = 0;
        const auto& button = acceptQuests ? gui->acceptButton : gui->cancelButton;
        if (Pressable(button)) button->Click();
        // Ends the walk to the giver, whether the offer was taken or declined. nextGiverAt_ stays
        // as set when the walk began, so the player does not turn straight back.
        giverUntil_ = 0;
        return true;
    }
    // A lost quest waits a second longer than modalDelay, and this longer wait also applies to
    // other windows shown along with it.
    if (windowSeconds_ < (loseShown ? modalDelay + 1 : rewardDelay)) return true;
    windowSeconds_ = 0;
    // The level-up window lies over the quest-finished window: it closes first.
    if (upShown && Pressable(levelUp->close) && levelUp->CanClose()) {
        levelUp->close->Click();
        return true;
    }
    if (winShown && Pressable(finish->resumeButton)) {
        finish->resumeButton->Click();
        return true;
    }
    if (loseShown && Pressable(lose->continueButton)) lose->continueButton->Click();
    return true;
}

Engine::Component* QuestPlayer::Errand() {
    auto* controller = world().FindObjectOfType<QuestController>();
    if (!controller) return nullptr;
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return nullptr;
    const float now = world().time().time();
    if (controller->currentQuest) {
        giverUntil_ = 0;
        // Pushed ahead on every call during a quest, so that after its end a whole giverInterval
        // passes before the next walk to a giver.
        nextGiverAt_ = now + giverInterval;
        QuestArrow* arrow = controller->questArrow.get();
        if (!arrow) return nullptr;
        const Engine::Vector3 at = player->transform().position();
        Engine::Component* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const auto& ref : arrow->targets) {
            // An empty reference casts to null and is skipped just like a component that is no
            // arrow target.
            auto* target = dynamic_cast<IArrowTarget*>(ref.get());
            if (!target || !target->IsActive()) continue;
            const float d = Engine::Vector3::Distance(at, target->GetTransform().position());
            if (d < bestDistance) {
                bestDistance = d;
                best = ref.get();
            }
        }
        return best;
    }
    if (!seekGivers) return nullptr;
    if (now >= nextGiverAt_ && giverUntil_ <= now) {
        // Opens a walking period followed by a pause. With giverWalk 30 and giverInterval 60, a
        // walk begun at 100 s lasts until 130 s and the next can begin at 190 s.
        giverUntil_ = now + giverWalk;
        nextGiverAt_ = now + giverWalk + giverInterval;
    }
    return now < giverUntil_ ? NearestGiver() : nullptr;
}

// Gives null when no giver is active, which leaves the AutoPlayer without an errand for that call.
// Chosen afresh each time, so the goal can change to another giver on the way.
Engine::Component* QuestPlayer::NearestGiver() {
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player) return nullptr;
    const Engine::Vector3 at = player->transform().position();
    QuestGiver* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (QuestGiver* giver : world().FindObjectsOfType<QuestGiver>()) {
        if (!giver->Active()) continue;
        const float d = Engine::Vector3::Distance(at, giver->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = giver;
        }
    }
    return best;
}

}  // namespace Quillomb::Autoplay
