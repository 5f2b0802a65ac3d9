#pragma once
// The customization menu: opens and closes it (pausing the game), pages and buys skins on the
// preview model, and sets up the menu's reward button.

#include <memory>

#include "customization/CustomizationData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"

namespace Engine {
class Animator;
class Camera;
class Transform;
}  // namespace Engine
namespace Quillomb::Ad {
class RewardVideoButton;
}
namespace Quillomb::Data {
class MoneyData;
class SaveData;
}  // namespace Quillomb::Data
namespace Quillomb::Game {
class GameTimeController;
}

namespace Quillomb::Menu::Customization {

class AnimalBody;
class CustomizationDressController;
class PlayerCustomization;

class CustomizationSkinController : public Engine::Component {
  public:
    /// The play screen's customization entry: pops in when the menu closes.
    Engine::Ref<Engine::RectTransform> customizationRect;
    /// Films the preview model into the menu; on while the menu is open.
    Engine::Ref<Engine::Camera> imageCamera;
    Engine::Ref<Engine::Animator> customizationCharAnimator;
    /// The preview model's root; its AnimalBody shows the skins.
    Engine::Ref<Engine::Transform> playerModelTransform;
    Engine::Ref<Engine::Button> customizationButton;
    Engine::Ref<Engine::GameObject> customizationMenu;
    /// The close button.
    Engine::Ref<Engine::Button> customizationElement;
    Engine::Ref<Engine::Button> rightButtonChangeSkin;
    Engine::Ref<Engine::Button> leftButtonChangeSkin;
    Engine::Ref<Engine::Button> buySkinButton;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Game::GameTimeController> gameTime;
    Engine::Ref<CustomizationDressController> magicDress;
    Engine::Ref<CustomizationDressController> spotDress;
    Engine::Ref<Ad::RewardVideoButton> reward;
    Engine::Ref<PlayerCustomization> playerCustomization;
    /// The menu's orientation fitter (any behaviour), enabled while the menu is open.
    Engine::Ref<Engine::Behaviour> customizationMenuFitter;

    std::shared_ptr<CustomizationData> data;
    std::shared_ptr<Data::MoneyData> moneyData;
    Engine::Ref<Data::SaveData> saveData;
    /// The preview body, taken from playerModelTransform.
    Engine::Ref<AnimalBody> playerSkinMaterial;
    /// The skin shown.
    int currentIndexSkin = 0;
    /// Raised after a skin purchase.
    Engine::Event<> Bought;
    /// Set by the main menu's "Customize" button: the next menu to start opens at once (cleared
    /// then, and when a World ends).
    static bool openAtStart;

    void EnableMenu(bool v);
    void DoOnExitMenu();
    void SaveOnExit();
    void SetRewardButton();
    void RedrawItems();
    /// Shows skin `skinNum` (wrapped into the list) on the preview and the buy button; an owned
    /// skin becomes the worn one. Returns the index shown.
    int ChangeSkin(int skinNum);
    void BuySkin();
    bool CheckIfPlayerHasMoneyForBuying() const;
    void SetInitialSkin();
    /// The reward the menu's video pays: 40 + 20 x the economy upgrade's level.
    int RewardAmount() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Open();
    int Price() const;
    std::weak_ptr<Data::MoneyData> subscribedMoney_;
};

}  // namespace Quillomb::Menu::Customization
