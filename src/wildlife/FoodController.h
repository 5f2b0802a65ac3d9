#pragma once
// The HUD's food controller: the carcasses within the player's reach, in the order they came
// within reach, and two buttons (pick up, eat) shown exactly while that list is not empty.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}
namespace Quillomb::Data {
class MoneyData;
}
namespace Quillomb::Menu::Upgrades {
class PlayerUpgrades;
}

namespace Quillomb::Game {

class EatableBot;
class Player;

class FoodController : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> pickUpFoodBtn;
    Engine::Ref<Engine::Button> eatFoodBtn;
    Engine::Ref<Player> player;
    /// Source of currentHunterChanceToGetMoreFood.
    Engine::Ref<Menu::Upgrades::PlayerUpgrades> playerUpgrades;
    /// Carcasses within reach, first come first.
    std::vector<Engine::Ref<EatableBot>> eatables;
    /// Taken from the game data on the first frame.
    std::shared_ptr<Data::MoneyData> moneyData;

    /// Lists the carcass (once) and refreshes the buttons.
    void FoodFound(EatableBot& eatableBot);
    /// Drops the carcass from the list (if listed) and refreshes the buttons.
    void FoodLost(EatableBot& eatableBot);
    /// Shows both buttons while a carcass is listed, hides both otherwise.
    void SetButtons();

    /// The pick-up button: the first carcass becomes 1 to 3 food.
    void PickUp();
    /// The eat button: the first carcass restores 10 health.
    void Eat();

  protected:
    void Start() override;

  private:
    /// The first listed carcass, eaten and taken off the list; false when there is none.
    bool UseFirst();
};

}  // namespace Quillomb::Game
