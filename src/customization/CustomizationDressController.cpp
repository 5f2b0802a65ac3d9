/*
 * Runs a shop carousel over a catalogue, with hats and spot patterns as its two variants. The
 * shared base holds the flow, while the variants supply the list length, price, ownership, preview
 * slot and stored index. Everything passes through ChangeDress, which the arrows, the initial
 * display, money changes and a purchase all call to bring the preview, price and buy button into
 * step with one index. Only an owned item becomes the stored choice.
 */
#include "customization/CustomizationDressController.h"

#include <string>

#include "customization/AnimalBody.h"
#include "customization/PlayerCustomization.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SaveData.h"

namespace Quillomb::Menu::Customization {

// --- shared part ----------------------------------------------------------------------------

void CustomizationDressController::Start() {
    StartShared();
}

void CustomizationDressController::StartShared() {
    if (const Data::GameData* hub = Data::GameData::Instance()) {
        data = hub->customiztionData;
        moneyData = hub->moneyData;
        saveData = hub->saveData;
    } else {
        world().log().Warning("CustomizationDressController: no game data");
    }
    // The listeners hold a Ref instead of a raw this, so a click that comes after the controller
    // is gone finds null and does nothing.
    Engine::Ref<CustomizationDressController> self(this);
    if (rightButtonChangeDress)
        rightButtonChangeDress->onClick.AddListener([self] {
            if (auto* me = self.get())
                me->currentIndexDress = me->ChangeDress(me->currentIndexDress + 1);
        });
    if (leftButtonChangeDress)
        leftButtonChangeDress->onClick.AddListener([self] {
            if (auto* me = self.get())
                me->currentIndexDress = me->ChangeDress(me->currentIndexDress - 1);
        });
    // SetInitialDress reads data without a check of its own, so this guard is required.
    if (data) SetInitialDress();
    if (moneyData) {
        moneyData->MoneyChanged.Add(this, &CustomizationDressController::RedrawItems);
        // Remembered apart from moneyData, so that OnDestroy unsubscribes from the object actually
        // subscribed to, if it still exists.
        subscribedMoney_ = moneyData;
    }
    // Money changes redraw nothing until Refresh(true) is called.
    updateDress = false;
}

void CustomizationDressController::OnDestroy() {
    if (auto money = subscribedMoney_.lock())
        money->MoneyChanged.Remove(this, &CustomizationDressController::RedrawItems);
}

void CustomizationDressController::RedrawItems() {
    // The result can be dropped because ChangeDress stores the index itself.
    if (updateDress) ChangeDress(currentIndexDress);
}

void CustomizationDressController::Refresh(bool v) {
    updateDress = v;
    if (v) RedrawItems();
}

bool CustomizationDressController::CheckIfPlayerHasMoneyForBuying() const {
    return moneyData && moneyData->Money() >= GetDressPrice();
}

// Shows item n and returns the index really used. Stepping past an end wraps round: with 5 items,
// 5 becomes 0 and -1 becomes 4. A stored index beyond a shortened catalogue likewise lands on 0.
// An empty catalogue returns 0 and leaves the preview and buttons alone.
int CustomizationDressController::ChangeDress(int n) {
    const int length = GetDressArrayLength();
    if (length <= 0) return 0;
    if (n > length - 1) n = 0;
    if (n < 0) n = length - 1;
    InstantiateDress(n);
    const bool owned = IsBought(n);
    if (buyDressButton) buyDressButton->gameObject().SetActive(!owned);
    // Must precede the price text and the money check, since both look up the price through
    // currentIndexDress and would otherwise use the previous item's.
    currentIndexDress = n;
    if (dressPriceText) dressPriceText->text = std::to_string(GetDressPrice());
    if (buyDressButton) buyDressButton->interactable = CheckIfPlayerHasMoneyForBuying();
    SetDressAsCurrent(n, owned);
    if (!owned && buyDressButton) {
        // This code runs again for every unowned item shown. Without the clearing, listeners would
        // pile up and one click would call BuyDress several times. It also drops listeners that
        // others put on this button.
        buyDressButton->onClick.RemoveAllListeners();
        Engine::Ref<CustomizationDressController> self(this);
        buyDressButton->onClick.AddListener([self] {
            if (auto* me = self.get()) {
                me->BuyDress();
                if (me->saveData) me->saveData->Save();
            }
        });
    }
    return n;
}

void CustomizationDressController::BuyDress() {
    std::vector<Dress>* list = List();
    // Affordability is checked here again, independently of the button's state; money equal to the
    // price is enough.
    if (!list || !moneyData || !CheckIfPlayerHasMoneyForBuying()) return;
    if (currentIndexDress < 0 || static_cast<std::size_t>(currentIndexDress) >= list->size())
        return;
    moneyData->SetMoney(moneyData->Money() - GetDressPrice());
    (*list)[static_cast<std::size_t>(currentIndexDress)].bought = true;
    if (buyDressButton) buyDressButton->gameObject().SetActive(false);
    // Runs after the item is marked bought, so ChangeDress now sees it as owned and stores it as
    // the current choice, which the save below then includes.
    currentIndexDress = ChangeDress(currentIndexDress);
    if (saveData) saveData->Save();
    Bought.Raise();
}

// The member pointer selects which worn slot of the look is filled, so hats and spots share this
// code.
void CustomizationDressController::ShowOnPreview(const std::vector<Dress>& list, int n,
                                                 AnimalBody* preview,
                                                 Game::AnimalLook::Worn Game::AnimalLook::*item) {
    if (!preview) return;
    Game::AnimalLook* look = preview->Look();
    if (!look) return;
    PlayerCustomization::ApplySkinModification(list, n, *look, look->*item);
}

namespace {

// Returns null for a missing list or an index outside it; the callers turn that into "not bought"
// or a price of 0. List is a template parameter so that const and non-const lists both fit.
template <class List>
const Dress* At(const List* list, int n) {
    if (!list || n < 0 || static_cast<std::size_t>(n) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(n)];
}

void Hide(AnimalBody* preview, Game::AnimalLook::Worn Game::AnimalLook::*item) {
    if (!preview) return;
    if (Game::AnimalLook* look = preview->Look()) {
        (look->*item).shown = false;
        look->MarkChanged();
    }
}

}  // namespace

// --- hats -----------------------------------------------------------------------------------

void CustomizationHatController::Start() {
    // Has to come before StartShared, which shows the stored hat; the other way round it would be
    // hidden again. Without data or hats the slot stays empty.
    Hide(magicTransform.get(), &Game::AnimalLook::hat);
    StartShared();
}

bool CustomizationHatController::IsBought(int n) const {
    const Dress* d = At(List(), n);
    return d && d->bought;
}

void CustomizationHatController::InstantiateDress(int n) {
    if (std::vector<Dress>* list = List())
        ShowOnPreview(*list, n, magicTransform.get(), &Game::AnimalLook::hat);
}

void CustomizationHatController::SetInitialDress() {
    currentIndexDress = ChangeDress(data->magicCurrentIndex);
}

int CustomizationHatController::GetDressPrice() const {
    const Dress* d = At(List(), currentIndexDress);
    return d ? d->price : 0;
}

void CustomizationHatController::SetDressAsCurrent(int n, bool bought) {
    // Merely browsing to an unowned hat changes the preview but not the stored index.
    if (bought && data) data->magicCurrentIndex = n;
}

int CustomizationHatController::GetDressArrayLength() const {
    // A length of 0 without data makes ChangeDress stop before it touches anything.
    return data ? static_cast<int>(data->magic.size()) : 0;
}

// --- spot patterns --------------------------------------------------------------------------

void CustomizationSpotsController::Start() {
    // Clears the slot first, so the pattern StartShared puts on stays visible.
    Hide(spotsTransform.get(), &Game::AnimalLook::spots);
    StartShared();
}

bool CustomizationSpotsController::IsBought(int n) const {
    const Dress* d = At(List(), n);
    return d && d->bought;
}

void CustomizationSpotsController::InstantiateDress(int n) {
    if (std::vector<Dress>* list = List())
        ShowOnPreview(*list, n, spotsTransform.get(), &Game::AnimalLook::spots);
}

void CustomizationSpotsController::SetInitialDress() {
    // If the stored pattern is not owned, it is still previewed, with the buy button offered.
    currentIndexDress = ChangeDress(data->spotCurrentIndex);
}

int CustomizationSpotsController::GetDressPrice() const {
    const Dress* d = At(List(), currentIndexDress);
    return d ? d->price : 0;
}

void CustomizationSpotsController::SetDressAsCurrent(int n, bool bought) {
    // The index is what the data keeps as the choice, so it moves only to a pattern already
    // bought.
    if (bought && data) data->spotCurrentIndex = n;
}

int CustomizationSpotsController::GetDressArrayLength() const {
    return data ? static_cast<int>(data->spots.size()) : 0;
}

}  // namespace Quillomb::Menu::Customization
