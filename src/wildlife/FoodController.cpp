/*
 * Keeps the list of reachable carcasses and turns the first one into stored food or health.
 * Carcasses enter and leave through FoodFound and FoodLost, and SetButtons matches the buttons to
 * the list after each change. PickUp and Eat both go through UseFirst, which consumes the carcass,
 * and then give their own reward.
 */
#include "wildlife/FoodController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "player/Player.h"
#include "player/PlayerUpgrades.h"
#include "progression/GameData.h"
#include "settings/SoundController.h"
#include "wildlife/EatableBot.h"

namespace Quillomb::Game {

void FoodController::Start() {
    if (auto* data = Data::GameData::Instance()) moneyData = data->moneyData;
    if (Engine::Button* b = pickUpFoodBtn.get()) b->onClick.AddListener([this] { PickUp(); });
    if (Engine::Button* b = eatFoodBtn.get()) b->onClick.AddListener([this] { Eat(); });
}

void FoodController::FoodFound(EatableBot& eatableBot) {
    const Engine::Ref<EatableBot> ref(&eatableBot);
    if (std::find(eatables.begin(), eatables.end(), ref) == eatables.end()) eatables.push_back(ref);
    SetButtons();
}

void FoodController::FoodLost(EatableBot& eatableBot) {
    auto it = std::find(eatables.begin(), eatables.end(), Engine::Ref<EatableBot>(&eatableBot));
    if (it == eatables.end()) return;
    eatables.erase(it);
    SetButtons();
}

void FoodController::SetButtons() {
    // A carcass destroyed instead of released never said goodbye.
    std::erase_if(eatables, [](const Engine::Ref<EatableBot>& e) { return !e; });
    const bool show = !eatables.empty();
    if (Engine::Button* b = pickUpFoodBtn.get()) b->gameObject().SetActive(show);
    if (Engine::Button* b = eatFoodBtn.get()) b->gameObject().SetActive(show);
}

// Leaves the buttons as they are, so callers refresh them afterwards. Empty references go first,
// because front() is dereferenced without a check.
bool FoodController::UseFirst() {
    std::erase_if(eatables, [](const Engine::Ref<EatableBot>& e) { return !e; });
    if (eatables.empty()) return false;
    Engine::Ref<EatableBot> first = eatables.front();
    first->Eaten();
    // Eaten can disable the carcass, whose OnDisable calls FoodLost and removes it from the list
    // already. Searching again avoids dropping the next carcass in its place.
    auto it = std::find(eatables.begin(), eatables.end(), first);
    if (it != eatables.end()) eatables.erase(it);
    return true;
}

void FoodController::PickUp() {
    if (!UseFirst()) return;
    const float c = playerUpgrades ? playerUpgrades->currentHunterChanceToGetMoreFood : 0.0f;
    Engine::Random& random = world().random();
    const float r1 = random.value();
    const float r2 = random.value();
    // The chance may exceed 1: the part above 1 is the chance of a third piece. At 0.3, r1 = 0.2
    // gives 2 food; at 1.4, the second piece is assured and r2 = 0.3 gives 3, since 1.4 > 1.3.
    const int food = 1 + (c > r1 ? 1 : 0) + (c > r2 + 1 ? 1 : 0);
    if (moneyData) moneyData->SetFood(moneyData->Food() + food);
    SetButtons();
}

void FoodController::Eat() {
    if (!UseFirst()) return;
    if (Player* p = player.get()) p->SetHealth(p->Health() + 10);
    SetButtons();
    Engine::Random& random = world().random();
    const float volume = random.Range(0.5f, 0.7f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play("eat", volume, pitch);
}

}  // namespace Quillomb::Game
