/*
 * Plays the family side of the game with one decision per frame. Update first works the family
 * screen if this component opened it, one click per delay, and otherwise, while game time runs,
 * lets SeekMate steer the walker and press the make-family button, then checks whether the screen
 * is worth opening. The two screen halves must agree: WorthOpening tests for the same kinds of
 * work that ActOnScreen then carries out. The tallies rise only when a click is reported as done.
 */
#include "autoplay/FamilyPlayer.h"

#include "autoplay/AutoPlayer.h"
#include "autoplay/UiChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "family/Consort.h"
#include "family/FamilyController.h"
#include "family/FamilyElement.h"
#include "family/FamilyInfoController.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"

namespace Quillomb::Autoplay {

using Skills::SkillData;

namespace {

// Counts as 0 while no game data or money record exists, which with the default `keepFood` of 3
// rules feeding out.
int Food() {
    const Data::GameData* data = Data::GameData::Instance();
    return data && data->moneyData ? data->moneyData->Food() : 0;
}

}  // namespace

// Looked up on first use and kept; it can still be null when the object has no AutoPlayer, so
// callers test it.
AutoPlayer* FamilyPlayer::Walker() {
    if (!walker_) walker_ = GetComponent<AutoPlayer>();
    return walker_.get();
}

void FamilyPlayer::Update() {
    const float realDt = world().time().unscaledDeltaTime();
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player || player->IsDead()) {
        // Without a living player both the button's shown time and the claim on the screen lapse,
        // so nothing carries over into the next play.
        shownFor_ = 0;
        screenOpenedByMe_ = false;
        return;
    }
    auto* screen = world().FindObjectOfType<Family::FamilyInfoController>();
    // Handled before the time scale test below and timed in real seconds, so the clicks go on
    // while the open screen holds the game paused. A screen somebody else opened is left alone.
    if (screen && screen->IsOpen() && screenOpenedByMe_) {
        clickIn_ -= realDt;
        if (clickIn_ > 0) return;
        clickIn_ = clickDelay;
        if (!ActOnScreen()) {
            Click(screen->closeButton);
            screenOpenedByMe_ = false;
        }
        return;
    }
    screenOpenedByMe_ = false;
    if (!(world().time().timeScale() > 0)) return;
    SeekMate(realDt);
    const float now = world().time().time();
    if (!useScreen || !screen || now < nextScreen_) return;
    // Set before the check, so a check that finds nothing also waits out the interval: one made at
    // 40 s is followed by the next at 60 s.
    nextScreen_ = now + screenInterval;
    if (WorthOpening() && Click(screen->openButton)) {
        screenOpenedByMe_ = true;
        ++screenVisits;
        clickIn_ = clickDelay;
    }
}

void FamilyPlayer::SeekMate(float realDt) {
    const Data::GameData* data = Data::GameData::Instance();
    const auto skills = data ? data->skillData : nullptr;
    AutoPlayer* walker = Walker();
    // With a mate found, or no records to ask, the walker's `visit` is emptied, or it would keep
    // walking to the old candidate.
    if (!skills || !skills->HasNoCosort()) {
        if (walker) walker->visit.Reset();
        shownFor_ = 0;
        return;
    }
    if (walker) walker->visit = world().FindObjectOfType<Family::Consort>();
    auto* family = world().FindObjectOfType<Family::FamilyController>();
    if (!family || !Pressable(family->makeFamily)) {
        shownFor_ = 0;
        return;
    }
    // Adds up only over frames in which the button can be pressed; a gap starts it again. With 0.4
    // s frames and a delay of 1 the press comes on the third frame, at 1.2 s.
    shownFor_ += realDt;
    if (shownFor_ < pressDelay) return;
    shownFor_ = 0;
    if (Click(family->makeFamily)) ++familiesMade;
}

bool FamilyPlayer::WorthOpening() const {
    const Data::GameData* data = Data::GameData::Instance();
    const auto skills = data ? data->skillData : nullptr;
    if (!skills) return false;
    const auto player = skills->GetPlayerStats();
    const int babies = static_cast<int>(skills->GetCharsOfType(SkillData::CharType::Baby).size());
    if (!skills->HasNoCosort() && player &&
        Family::FamilyInfoController::BabyAllowed(babies, player->Level()))
        return true;
    for (const auto& c : skills->characters)
        if (c && c->SkillPointsAvailable() > 0) return true;
    // A single record means there is no member to feed.
    return Food() > keepFood && skills->characters.Count() > 1;
}

// Tries a baby, then a skill point, then a meal, and returns at the first click that works.
// Entries are gathered anew on each call, so changes made by the previous click are seen.
bool FamilyPlayer::ActOnScreen() {
    auto* screen = world().FindObjectOfType<Family::FamilyInfoController>();
    if (!screen || !screen->data) return false;
    std::vector<Family::FamilyElement*> entries;
    for (const auto& e : screen->familyElements)
        if (Engine::GameObject* go = e.get())
            if (auto* element = go->GetComponent<Family::FamilyElement>())
                if (element->character) entries.push_back(element);
    const auto player = screen->data->GetPlayerStats();
    const int babies =
        static_cast<int>(screen->data->GetCharsOfType(SkillData::CharType::Baby).size());
    for (auto* e : entries)
        if (e->character->charType == SkillData::CharType::Consort && player &&
            Family::FamilyInfoController::BabyAllowed(babies, player->Level()) &&
            Click(e->makeBabyBtn)) {
            ++babiesMade;
            return true;
        }
    for (auto* e : entries) {
        if (e->character->SkillPointsAvailable() <= 0) continue;
        const bool isPlayer = e->character->charType == SkillData::CharType::Player;
        const Engine::Ref<Engine::Button> choices[] = {e->addAttackSkillBtn, e->addLifeSkillBtn,
                                                       e->addEnergySkillBtn};
        // One counter serves all characters and moves on even if the click fails. At 5 the player
        // gets 5 % 3 = 2, Energy, while a member gets 5 % 2 = 1, Life; members never reach Energy.
        const int turn = spendTurn_++ % (isPlayer ? 3 : 2);
        if (Click(choices[turn])) {
            ++skillPointsSpent;
            return true;
        }
    }
    if (Food() > keepFood) {
        // The member with the lowest level is fed; on equal levels the earlier entry stays chosen.
        Family::FamilyElement* hungry = nullptr;
        for (auto* e : entries)
            if (e->character->charType != SkillData::CharType::Player &&
                (!hungry || e->character->Level() < hungry->character->Level()))
                hungry = e;
        if (hungry && Click(hungry->feedBtn)) {
            ++feeds;
            return true;
        }
    }
    return false;
}

}  // namespace Quillomb::Autoplay
