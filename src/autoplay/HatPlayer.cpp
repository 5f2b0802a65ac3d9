/*
 * Clicks through the hat menu and tells the ShopPlayer how many coins to hold back. Each frame
 * Update sets that reserve first; then, once the click timer has run out, it either takes one
 * ActInMenu step or opens the menu when the coins reach the cheapest price. menuOpenedByMe_ ties
 * the two together: a menu that was opened some other way is left alone. pages_ counts the hats
 * paged past since the menu was opened or a buy button was last clicked.
 */
#include "autoplay/HatPlayer.h"

#include <limits>

#include "autoplay/ShopPlayer.h"
#include "autoplay/UiChecks.h"
#include "customization/CustomizationData.h"
#include "customization/CustomizationDressController.h"
#include "customization/CustomizationSkinController.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "shop/UpgradeController.h"

namespace Quillomb::Autoplay {

namespace {

using Menu::Customization::CustomizationDressController;
using Menu::Customization::CustomizationSkinController;

// The price of the cheapest hat not owned, or max() when every hat is.
int CheapestHatPrice() {
    const Data::GameData* data = Data::GameData::Instance();
    int best = std::numeric_limits<int>::max();
    // Missing data gives max() as well, so callers treat it like a full collection: nothing to
    // save for, no menu to open.
    if (!data || !data->customiztionData) return best;
    for (const auto& hat : data->customiztionData->magic)
        if (!hat.bought && hat.price < best) best = hat.price;
    return best;
}

}  // namespace

void HatPlayer::Start() {
    shop_ = GetComponent<ShopPlayer>();
    // The callback holds `this`, so OnDestroy has to remove it with the token kept here.
    upgraded_ = Menu::Upgrades::UpgradeController::Upgraded.Add([this] { upgradeBought_ = true; });
}

void HatPlayer::OnDestroy() {
    Menu::Upgrades::UpgradeController::Upgraded.Remove(upgraded_);
}

void HatPlayer::Update() {
    const int price = CheapestHatPrice();
    const bool saving = upgradeBought_ && price != std::numeric_limits<int>::max();
    // Set before the click timer can return, so the reserve follows the cheapest price every frame
    // and drops to 0 once no hat is left.
    if (ShopPlayer* shop = shop_.get()) shop->reserve = saving ? price : 0;

    clickIn_ -= world().time().unscaledDeltaTime();
    if (clickIn_ > 0) return;
    auto* menu = world().FindObjectOfType<CustomizationSkinController>();
    if (!menu) return;
    if (Shown(menu->customizationMenu)) {
        if (menuOpenedByMe_ && ActInMenu()) clickIn_ = clickInterval;
        return;
    }
    menuOpenedByMe_ = false;
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player || player->IsDead() || world().time().timeScale() != 1) return;
    if (price == std::numeric_limits<int>::max() || Coins() < price) return;
    if (!Pressable(menu->customizationButton)) return;
    menu->customizationButton->Click();
    menuOpenedByMe_ = true;
    pages_ = 0;
    clickIn_ = clickInterval;
}

bool HatPlayer::ActInMenu() {
    auto* menu = world().FindObjectOfType<CustomizationSkinController>();
    CustomizationDressController* hats = menu ? menu->magicDress.get() : nullptr;
    const Data::GameData* data = Data::GameData::Instance();
    const auto* list = data && data->customiztionData ? &data->customiztionData->magic : nullptr;
    if (hats && list && Pressable(hats->buyDressButton)) {
        hats->buyDressButton->Click();
        // The click alone does not count: the tally rises only if the hat on show is now marked
        // bought.
        const int index = hats->currentIndexDress;
        if (index >= 0 && static_cast<std::size_t>(index) < list->size() &&
            (*list)[static_cast<std::size_t>(index)].bought)
            ++hatsBought;
        pages_ = 0;
        return true;
    }
    // No hat to buy on show: the next one, for one round of the list; then the menu is closed.
    const int count = list ? static_cast<int>(list->size()) : 0;
    // With every hat owned the price is max(), so paging stops. Otherwise, a list of 5 hats allows
    // 5 page clicks before the menu is closed.
    const bool wanted = CheapestHatPrice() <= Coins();
    if (hats && wanted && pages_ < count && Pressable(hats->rightButtonChangeDress)) {
        hats->rightButtonChangeDress->Click();
        ++pages_;
        return true;
    }
    if (menu && Pressable(menu->customizationElement)) menu->customizationElement->Click();
    menuOpenedByMe_ = false;
    return false;
}

}  // namespace Quillomb::Autoplay
