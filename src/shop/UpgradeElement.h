#pragma once
// One row of the upgrades shop: icon, localised name and description, the price of the next
// level, the buy button and one pip per level, the first CurrentUpgradeLevel of them filled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Menu::Upgrades {

class UpgradeController;

class UpgradeElement : public Engine::Behaviour {
  public:
    /// Name of a pip's child that shows the filled look.
    static constexpr const char* kEnabledChild = "Enabled";

    Engine::Ref<Engine::Image> avatar;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Button> buyButton;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> descriptionText;
    Engine::Ref<Engine::Transform> indicatorContainer;
    /// Template of one pip, with a child named kEnabledChild.
    Engine::Ref<Engine::GameObject> indicatorPrefab;

    /// The pips made by the last SetIndicator; owned here.
    std::vector<Engine::Ref<Engine::GameObject>> indicatorElements;
    /// The catalogue and the index of the entry shown.
    std::weak_ptr<UpgradeData> catalogue;
    int elementIndex = -1;
    Engine::Ref<UpgradeController> upgradeControllerRef;

    UpgradeElement() = default;
    /// A copy points at its own children and shows nothing yet.
    UpgradeElement(const UpgradeElement& other);

    /// Shows entry `index` of `data`.
    void SetupUpgrade(const std::shared_ptr<UpgradeData>& data, int index);
    /// The entry shown, or nullptr. Transient.
    UpgradeData::UpgradeInfo* element() const;
    void SetUpgradeName(const std::string& key);
    void SetUpgradeDescription(const std::string& key);
    /// Writes the price (or, at the last level, the localised "UpgradeMax"); the buy button is
    /// clickable only when the upgrade can be bought now; a click buys, then rebuilds the rows.
    void SetPriceForUpgrade(std::int32_t price);
    /// The purchase: nothing at the last level or without the coins; else takes the price,
    /// raises the level, raises Upgraded and saves. True when it bought.
    static bool ApplyUpgrade(UpgradeData::UpgradeInfo& info);
    /// One pip per level up to `allElements`, the first `activatedElements` filled.
    void SetIndicator(int activatedElements, int allElements);

  protected:
    void OnCloned(const Engine::CloneMap& map) override;

  private:
    void OnBuyClicked();
};

}  // namespace Quillomb::Menu::Upgrades
