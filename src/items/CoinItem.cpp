/*
 * Applies a coin's effect: a floating text, the money, the scores with the coin report, and a
 * sound.
 */
#include "items/CoinItem.h"

#include "engine/core/World.h"
#include "hud/PopupController.h"
#include "items/ItemController.h"
#include "play/GameState.h"
#include "progression/GameData.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

void CoinItem::Interract() {
    // Each receiver is checked separately, so a missing popup controller does not stop the money
    // or scores from being given.
    if (ItemController* c = itemController.get())
        if (PopupController* popup = c->popup.get())
            popup->Show(transform().position(), MONEY_STR,
                        Engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1), 2, 0);
    if (auto* data = Data::GameData::Instance())
        if (data->moneyData) data->moneyData->SetMoney(data->moneyData->Money() + MONEY);
    if (GameState* game = GameState::instance()) {
        game->AddScores(5);
        game->GotCoin();
    }
    Engine::Random& random = world().random();
    // Volume and pitch are drawn separately, so coins picked up in a row sound slightly different.
    const float volume = random.Range(0.8f, 1.2f);
    const float pitch = random.Range(0.8f, 1.2f);
    if (auto* sc = Sound::SoundController::Instance()) sc->Play("coin", volume, pitch);
}

}  // namespace Quillomb::Game
