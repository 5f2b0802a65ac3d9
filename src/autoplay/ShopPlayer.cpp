/*
 * Plays the shop, the free prize and the bonus offers by pressing their buttons, one action per
 * interval. Update first keeps the video subscription on the current ad network, then tries shop,
 * prize and offer in that order and stops at the first that acted. The upgrade and video tallies
 * rise through event callbacks, while prizes and offers are counted where they are clicked. The
 * subscriptions capture this object, so they have to be removed before it goes.
 */
#include "autoplay/ShopPlayer.h"

#include <limits>

#include "ads/AdController.h"
#include "ads/StatRewardController.h"
#include "autoplay/UiChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "shop/FreePrizeManager.h"
#include "shop/UpgradeController.h"
#include "shop/UpgradeElement.h"

namespace Quillomb::Autoplay {

namespace {

// The cheapest next level the coins beyond `reserve` buy, or max() when there is none.
int CheapestAffordable(int reserve) {
    // With 250 coins and a reserve of 100, only prices up to 150 qualify. Missing game data gives
    // the same max() as having nothing to buy, so the shop stays shut.
    const Data::GameData* hub = Data::GameData::Instance();
    if (!hub || !hub->upgradeData || !hub->moneyData) return std::numeric_limits<int>::max();
    int best = std::numeric_limits<int>::max();
    for (const auto& info : *hub->upgradeData)
        if (info.CurrentUpgradeLevel() < info.MaxUpgradeLevel() &&
            info.Price() <= hub->moneyData->Money() - reserve && info.Price() < best)
            best = info.Price();
    return best;
}

}  // namespace

void ShopPlayer::Start() {
    upgraded_ = Menu::Upgrades::UpgradeController::Upgraded.Add([this] { ++upgradesBought; });
}

void ShopPlayer::OnDestroy() {
    // Upgraded is static and outlives this component; a callback left behind would write to a
    // destroyed object.
    Menu::Upgrades::UpgradeController::Upgraded.Remove(upgraded_);
    if (auto* network = dynamic_cast<Ad::IAdNetwork*>(network_.get()))
        network->UserWatchedRewardedVideo.Remove(watched_);
}

// Moves the video callback along when the ad network component changes. The old token is removed
// before `watched_` is overwritten, since it is the only handle on the old subscription.
void ShopPlayer::Follow() {
    const Ad::AdController* ads = Ad::AdController::Instance();
    Engine::Component* current = ads ? ads->ad.get() : nullptr;
    if (current == network_.get()) return;
    if (auto* old = dynamic_cast<Ad::IAdNetwork*>(network_.get()))
        old->UserWatchedRewardedVideo.Remove(watched_);
    network_ = current;
    if (auto* network = dynamic_cast<Ad::IAdNetwork*>(current))
        watched_ = network->UserWatchedRewardedVideo.Add([this] { ++videosWatched; });
}

void ShopPlayer::Update() {
    Follow();
    // Real time, so the interval also passes while an open window holds game time still.
    clickIn_ -= world().time().unscaledDeltaTime();
    if (clickIn_ > 0) return;
    Game::GameState* hub = Game::GameState::instance();
    Game::Player* player = hub ? hub->player.get() : nullptr;
    if (!player || player->IsDead()) return;
    if (Shop() || Prize() || Offer()) clickIn_ = clickInterval;
}

// While the shop window is open this returns true even if no button could be pressed, which keeps
// the prize and the offers waiting until it is closed. Each purchase is a separate call, so prices
// and coins are read afresh before the next one.
bool ShopPlayer::Shop() {
    auto* shop = world().FindObjectOfType<Menu::Upgrades::UpgradeController>();
    if (!shop) return false;
    if (Shown(shop->upgradeGameobject)) {
        Menu::Upgrades::UpgradeElement* cheapest = nullptr;
        int price = std::numeric_limits<int>::max();
        for (const auto& row : shop->upgradesElementList) {
            auto* element = row ? row->GetComponent<Menu::Upgrades::UpgradeElement>() : nullptr;
            const auto* info = element ? element->element() : nullptr;
            if (info && Pressable(element->buyButton) && info->Price() < price &&
                info->Price() <= Coins() - reserve) {
                cheapest = element;
                price = info->Price();
            }
        }
        if (cheapest) {
            cheapest->buyButton->Click();
        } else if (Pressable(shop->closeButton)) {
            shop->closeButton->Click();
        }
        return true;
    }
    if (world().time().timeScale() != 1 || !Pressable(shop->openButton)) return false;
    // Without this check the shop would be opened and closed again and again with nothing to buy.
    if (CheapestAffordable(reserve) == std::numeric_limits<int>::max()) return false;
    shop->openButton->Click();
    return true;
}

bool ShopPlayer::Prize() {
    auto* prize = world().FindObjectOfType<Menu::FreePrize::FreePrizeManager>();
    if (!prize) return false;
    if (Shown(prize->rewardObject)) {
        if (!Pressable(prize->closePrizeMenuButton)) return false;
        prize->closePrizeMenuButton->Click();
        return true;
    }
    if (world().time().timeScale() != 1 || !Pressable(prize->getRewardButton)) return false;
    const Data::GameData* data = Data::GameData::Instance();
    // Read before the click, because the prize is measured as the difference: 40 coins before and
    // 90 after adds 50 to prizeCoins.
    const int before = data && data->moneyData ? data->moneyData->Money() : 0;
    prize->getRewardButton->Click();
    if (Shown(prize->rewardObject)) {
        ++prizes;
        prizeCoins += (data && data->moneyData ? data->moneyData->Money() : 0) - before;
    }
    return true;
}

// Takes one offer per call; a second button that is showing waits for the next interval.
bool ShopPlayer::Offer() {
    if (world().time().timeScale() != 1) return false;
    for (auto* offer : world().FindObjectsOfType<Ad::StatRewardController>())
        for (const auto& button : {offer->rewardInvincibility, offer->rewardInfiniteEnergy})
            if (Pressable(button)) {
                ++offersTaken;
                button->Click();
                return true;
            }
    return false;
}

}  // namespace Quillomb::Autoplay
