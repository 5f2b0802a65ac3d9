/*
 * Drives the customization menu from opening to closing. Opening pauses the game, lights the
 * preview and prepares the reward; closing saves, applies the customization to the animal in play
 * and resumes. Paging, coin changes and purchases all meet in ChangeSkin, which updates the
 * preview, the price and the buy button, and makes an owned skin the worn one. The shown index and
 * the worn index are separate: an unowned skin can be looked at without being worn. Hats and spots
 * are left to two dress controllers, which are only told when the menu opens and closes.
 */
#include "customization/CustomizationSkinController.h"

#include <string>

#include "ads/RewardVideoButton.h"
#include "customization/AnimalBody.h"
#include "customization/CustomizationDressController.h"
#include "customization/PlayerCustomization.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SaveData.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Menu::Customization {

bool CustomizationSkinController::openAtStart = false;

namespace {
// The variable exists for its initializer, which registers the reset once, at program start-up.
// Without the reset, a request left over from one World would open the menu in the next.
[[maybe_unused]] const bool kResetRegistered = [] {
    Engine::World::AddStaticReset([] { CustomizationSkinController::openAtStart = false; });
    return true;
}();
}  // namespace

void CustomizationSkinController::Start() {
    if (const Data::GameData* hub = Data::GameData::Instance()) {
        data = hub->customiztionData;
        moneyData = hub->moneyData;
        saveData = hub->saveData;
    } else {
        world().log().Warning("CustomizationSkinController: no game data");
    }
    if (customizationElement) {
        customizationElement->onClick.AddListener(this, &CustomizationSkinController::DoOnExitMenu);
        customizationElement->onClick.AddListener(this, &CustomizationSkinController::SaveOnExit);
    }
    if (customizationButton)
        customizationButton->onClick.AddListener(this, &CustomizationSkinController::Open);
    if (moneyData) {
        moneyData->MoneyChanged.Add(this, &CustomizationSkinController::RedrawItems);
        // Remembered apart from the public moneyData so that OnDestroy unsubscribes from the very
        // object subscribed to here, and does nothing if that object is already gone.
        subscribedMoney_ = moneyData;
    }
    if (playerModelTransform)
        playerSkinMaterial = playerModelTransform->gameObject().GetComponent<AnimalBody>();
    // The paging handlers hold a Ref and check it on each call instead of capturing a bare this.
    Engine::Ref<CustomizationSkinController> self(this);
    if (rightButtonChangeSkin)
        rightButtonChangeSkin->onClick.AddListener([self] {
            if (auto* me = self.get())
                me->currentIndexSkin = me->ChangeSkin(me->currentIndexSkin + 1);
        });
    if (leftButtonChangeSkin)
        leftButtonChangeSkin->onClick.AddListener([self] {
            if (auto* me = self.get())
                me->currentIndexSkin = me->ChangeSkin(me->currentIndexSkin - 1);
        });
    if (data) currentIndexSkin = data->skinCurrentIndex;
    RedrawItems();
    // Must come before the openAtStart check, or it would close the menu that Open has just shown.
    EnableMenu(false);
    // On a first launch the sex and name dialog comes first; the menu opens from the HUD later.
    if (openAtStart) {
        // Cleared even when the first launch keeps the menu shut, so the request is used up and
        // does not linger.
        openAtStart = false;
        if (!data || !data->firstLaunch) Open();
    }
}

void CustomizationSkinController::OnDestroy() {
    if (auto money = subscribedMoney_.lock())
        money->MoneyChanged.Remove(this, &CustomizationSkinController::RedrawItems);
}

void CustomizationSkinController::Open() {
    EnableMenu(true);
    if (gameTime) gameTime->Pause();
    SetRewardButton();
}

void CustomizationSkinController::EnableMenu(bool v) {
    // Activated first because RedrawItems, called further down, does nothing while the menu object
    // is inactive.
    if (customizationMenu) customizationMenu->SetActive(v);
    // The game is paused while the menu is open, so the preview's animator has to run on unscaled
    // time to keep moving.
    const Engine::AnimatorUpdateMode mode =
        v ? Engine::AnimatorUpdateMode::UnscaledTime : Engine::AnimatorUpdateMode::Normal;
    if (v) {
        // The preview has the build of the player's sex, as the animal in play has.
        AnimalBody* preview = playerSkinMaterial.get();
        AnimalBody* body =
            playerCustomization ? playerCustomization->playerSkinnedMeshRenderer.get() : nullptr;
        if (preview && body) preview->SetFemale(body->IsFemale());
        if (imageCamera) imageCamera->SetEnabled(true);
        if (magicDress) magicDress->Refresh(true);
        RedrawItems();
        if (spotDress) spotDress->Refresh(true);
    } else {
        if (imageCamera) imageCamera->SetEnabled(false);
        if (playerCustomization) playerCustomization->SetCustomization();
        if (magicDress) magicDress->Refresh(false);
        if (spotDress) spotDress->Refresh(false);
    }
    if (customizationCharAnimator) customizationCharAnimator->updateMode = mode;
    if (customizationMenuFitter) customizationMenuFitter->SetEnabled(v);
}

void CustomizationSkinController::DoOnExitMenu() {
    if (saveData) saveData->Save();
    EnableMenu(false);
    if (gameTime) gameTime->Resume();
    if (customizationRect) {
        Engine::Transform& rect = customizationRect->transform();
        // The entry starts at zero size and grows back over 0.5 s after a 0.3 s delay.
        rect.SetLocalScale({0, 0, 0});
        world().Service<Engine::Tweens>().ScaleTo(rect, 1.0f, 0.5f).SetDelay(0.3f).SetUpdate(true);
    }
}

void CustomizationSkinController::SaveOnExit() {
    if (saveData) saveData->Save();
}

int CustomizationSkinController::RewardAmount() const {
    // Stays 0 when the game data or the upgrade is not found, which pays the base 40; level 3 pays
    // 40 + 60 = 100.
    int level = 0;
    if (const Data::GameData* hub = Data::GameData::Instance(); hub && hub->upgradeData)
        if (const auto* economy = hub->upgradeData->GetUpgradeByName("economyUpgrName"))
            level = economy->CurrentUpgradeLevel();
    return 40 + 20 * level;
}

void CustomizationSkinController::SetRewardButton() {
    if (!reward) return;
    const int amount = RewardAmount();  // as the economy level stands when the menu opens
    // The callback may run much later, so it holds the coins weakly and reads the balance only
    // when paying. Coins gained or spent in the meantime are kept, while the amount stays the one
    // given to the button.
    std::weak_ptr<Data::MoneyData> money = moneyData;
    reward->SetReward(
        [money, amount] {
            if (auto m = money.lock()) m->SetMoney(m->Money() + amount);
        },
        amount);
}

void CustomizationSkinController::RedrawItems() {
    // Also the handler for coin changes: showing the same skin again re-evaluates whether it can
    // be afforded. With the menu closed there is nothing to redraw.
    if (customizationMenu && customizationMenu->activeInHierarchy()) ChangeSkin(currentIndexSkin);
}

int CustomizationSkinController::Price() const {
    if (!data || currentIndexSkin < 0 ||
        static_cast<std::size_t>(currentIndexSkin) >= data->skins.size())
        return 0;
    return data->skins[static_cast<std::size_t>(currentIndexSkin)].price;
}

bool CustomizationSkinController::CheckIfPlayerHasMoneyForBuying() const {
    return moneyData && moneyData->Money() >= Price();
}

int CustomizationSkinController::ChangeSkin(int skinNum) {
    if (!data || data->skins.empty()) return 0;
    const int last = static_cast<int>(data->skins.size()) - 1;
    // Paging past an end goes to the other end: with 5 skins, 5 becomes 0 and -1 becomes 4. This
    // is no modulo, so 7 also becomes 0.
    if (skinNum > last) skinNum = 0;
    if (skinNum < 0) skinNum = last;
    if (AnimalBody* preview = playerSkinMaterial.get())
        if (Game::AnimalLook* look = preview->Look())
            PlayerCustomization::ApplySkin(data->skins, skinNum, *look);
    const Skin& skin = data->skins[static_cast<std::size_t>(skinNum)];
    if (buySkinButton) buySkinButton->gameObject().SetActive(!skin.bought);
    // Must be set before the affordability check below, because Price() reads currentIndexSkin;
    // otherwise the button would be judged by the previous skin's price.
    currentIndexSkin = skinNum;
    if (priceText) priceText->text = std::to_string(skin.price);
    if (buySkinButton) buySkinButton->interactable = CheckIfPlayerHasMoneyForBuying();
    if (skin.bought) {
        data->skinCurrentIndex = skinNum;
    } else if (buySkinButton) {
        // This runs on every redraw, so the old listener is removed first; otherwise listeners
        // would pile up and one click would call BuySkin several times.
        buySkinButton->onClick.RemoveAllListeners();
        buySkinButton->onClick.AddListener(this, &CustomizationSkinController::BuySkin);
    }
    return skinNum;
}

void CustomizationSkinController::BuySkin() {
    if (!data || !moneyData || !CheckIfPlayerHasMoneyForBuying()) return;
    // Price() is 0 for an index outside the list, so the money check alone would let such an index
    // through to the access below.
    if (currentIndexSkin < 0 || static_cast<std::size_t>(currentIndexSkin) >= data->skins.size())
        return;
    moneyData->SetMoney(moneyData->Money() - Price());
    data->skins[static_cast<std::size_t>(currentIndexSkin)].bought = true;
    if (buySkinButton) buySkinButton->gameObject().SetActive(false);
    // With bought now true, this second pass makes the skin the worn one. It comes before Save so
    // that the purchase and the new worn index are both in place by then.
    currentIndexSkin = ChangeSkin(currentIndexSkin);
    if (saveData) saveData->Save();
    Bought.Raise();
}

void CustomizationSkinController::SetInitialSkin() {
    // Returns the menu to the worn skin, dropping an unowned one that was only being viewed.
    if (data) currentIndexSkin = ChangeSkin(data->skinCurrentIndex);
}

}  // namespace Quillomb::Menu::Customization
