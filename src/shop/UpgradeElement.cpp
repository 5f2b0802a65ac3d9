/*
 * Binds one shop row to a catalogue entry, held as a weak pointer and an index and looked up anew
 * through element() each time it is needed. SetupUpgrade stores that binding first, because
 * SetPriceForUpgrade reads the level back through it. A click runs OnBuyClicked, then
 * ApplyUpgrade, which works through the controller's statics, and last the controller rebuilds the
 * rows.
 */
#include "shop/UpgradeElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "shop/UpgradeController.h"

namespace Quillomb::Menu::Upgrades {

// The pips, the catalogue, the index and the controller are not copied. The original keeps its
// pips, so SetIndicator on the copy cannot destroy them, and with the index at -1 element() gives
// nullptr until SetupUpgrade runs.
UpgradeElement::UpgradeElement(const UpgradeElement& other)
    : Behaviour(other),
      avatar(other.avatar),
      priceText(other.priceText),
      buyButton(other.buyButton),
      nameText(other.nameText),
      descriptionText(other.descriptionText),
      indicatorContainer(other.indicatorContainer),
      indicatorPrefab(other.indicatorPrefab) {}

void UpgradeElement::OnCloned(const Engine::CloneMap& map) {
    map.Remap(avatar);
    map.Remap(priceText);
    map.Remap(buyButton);
    map.Remap(nameText);
    map.Remap(descriptionText);
    map.Remap(indicatorContainer);
}

UpgradeData::UpgradeInfo* UpgradeElement::element() const {
    auto data = catalogue.lock();
    // An expired catalogue, the initial index -1 and an index past the end all end here, so
    // callers only test for nullptr.
    if (!data || elementIndex < 0 || elementIndex >= data->Count()) return nullptr;
    return &data->Item(static_cast<std::size_t>(elementIndex));
}

void UpgradeElement::SetupUpgrade(const std::shared_ptr<UpgradeData>& data, int index) {
    catalogue = data;
    elementIndex = index;
    UpgradeData::UpgradeInfo* info = element();
    if (!info) return;
    SetUpgradeName(info->Name());
    SetUpgradeDescription(info->Description());
    SetPriceForUpgrade(info->Price());
    if (avatar) avatar->sprite = info->Sprite();
    SetIndicator(info->CurrentUpgradeLevel(), info->MaxUpgradeLevel());
}

void UpgradeElement::SetUpgradeName(const std::string& key) {
    if (nameText) nameText->text = world().Service<Engine::TextService>().Get(key);
}

void UpgradeElement::SetUpgradeDescription(const std::string& key) {
    if (descriptionText) descriptionText->text = world().Service<Engine::TextService>().Get(key);
}

void UpgradeElement::SetPriceForUpgrade(std::int32_t price) {
    const UpgradeData::UpgradeInfo* info = element();
    // A row at its last level says so instead of offering a level that does not exist.
    const bool last = info && info->CurrentUpgradeLevel() >= info->MaxUpgradeLevel();
    if (priceText)
        priceText->text =
            last ? world().Service<Engine::TextService>().Get("UpgradeMax") : std::to_string(price);
    if (!buyButton) return;
    buyButton->interactable = info && !last && UpgradeController::CanPlayerBuyUpgrade(*info);
    // Rows can be set up more than once; without clearing first, one click would run the purchase
    // once per earlier call.
    buyButton->onClick.RemoveAllListeners();
    buyButton->onClick.AddListener(this, &UpgradeElement::OnBuyClicked);
}

void UpgradeElement::OnBuyClicked() {
    if (UpgradeData::UpgradeInfo* info = element()) ApplyUpgrade(*info);
    // The purchase may have rebuilt the rows and destroyed this one already.
    if (!IsAlive()) return;
    if (UpgradeController* controller = upgradeControllerRef.get())
        controller->FillContainerWithData();
}

bool UpgradeElement::ApplyUpgrade(UpgradeData::UpgradeInfo& info) {
    if (info.CurrentUpgradeLevel() >= info.MaxUpgradeLevel() ||
        !UpgradeController::CanPlayerBuyUpgrade(info))
        return false;
    // Read before the level goes up, because Price() belongs to the next level and may differ
    // afterwards.
    const std::int32_t price = info.Price();
    info.SetCurrentUpgradeLevel(info.CurrentUpgradeLevel() + 1);
    // The level is already raised here, so listeners to the coin change see the new one. Saving
    // comes last, when both the level and the coins are final.
    UpgradeController::Buy(price);
    UpgradeController::Upgraded.Raise();
    UpgradeController::Save();
    return true;
}

void UpgradeElement::SetIndicator(int activatedElements, int allElements) {
    for (auto& pip : indicatorElements)
        if (pip) world().Destroy(*pip);
    indicatorElements.clear();
    if (!indicatorPrefab) return;
    for (int i = 0; i < allElements; ++i) {
        Engine::GameObject& pip = world().Instantiate(*indicatorPrefab, indicatorContainer.get());
        indicatorElements.emplace_back(&pip);
        // With 2 of 5 levels bought, pips 0 and 1 are filled and pips 2 to 4 are not.
        if (Engine::Transform* filled = pip.transform().Find(kEnabledChild))
            filled->gameObject().SetActive(i < activatedElements);
    }
}

}  // namespace Quillomb::Menu::Upgrades
