/*
 * Runs the upgrade window: it pauses and resumes the game around it, builds a row for each
 * catalogue entry and keeps the money text current. Start takes the shared money and save objects
 * from GameData, and Buy, Save and CanPlayerBuyUpgrade work through them. Money changes and the
 * Upgraded event both rebuild the rows, so the window follows a change without being told
 * directly.
 */
#include "shop/UpgradeController.h"

#include <algorithm>
#include <string>

#include "ads/RewardVideoButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "play/GameTimeController.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SaveData.h"
#include "shop/UpgradeElement.h"

namespace Quillomb::Menu::Upgrades {

Engine::Ref<Data::SaveData> UpgradeController::saveData;
std::shared_ptr<Data::MoneyData> UpgradeController::moneyData;
Engine::Event<> UpgradeController::Upgraded;

namespace {
// Handlers of one World must not outlive it: the statics are cleared when a World ends.
[[maybe_unused]] const bool kResetRegistered = [] {
    Engine::World::AddStaticReset([] {
        UpgradeController::Upgraded.Clear();
        UpgradeController::moneyData.reset();
        UpgradeController::saveData.Reset();
    });
    return true;
}();
}  // namespace

void UpgradeController::Start() {
    if (openButton) openButton->onClick.AddListener(this, &UpgradeController::Open);
    if (closeButton) closeButton->onClick.AddListener(this, &UpgradeController::Close);
    if (const Data::GameData* hub = Data::GameData::Instance()) {
        data = hub->upgradeData;
        moneyData = hub->moneyData;
        saveData = hub->saveData;
    } else {
        world().log().Warning("UpgradeController: no game data");
    }
    upgradesElementList.clear();
    if (moneyData) {
        moneyData->MoneyChanged.Add(this, &UpgradeController::FillContainerWithData);
        moneyData->MoneyChanged.Add(this, &UpgradeController::ChangeMoneyText);
        // Remembers which object was subscribed to, since the static moneyData may have been
        // replaced or cleared by the time OnDestroy unsubscribes.
        subscribedMoney_ = moneyData;
    }
    Upgraded.Add(this, &UpgradeController::FillContainerWithData);
    // The resting colour must be read before ChangeMoneyText first animates the label, or a shade
    // of the flash could be stored instead.
    if (moneyText) moneyTextColor = moneyText->color;
    ChangeMoneyText();
}

void UpgradeController::OnDestroy() {
    if (auto money = subscribedMoney_.lock()) {
        money->MoneyChanged.Remove(this, &UpgradeController::FillContainerWithData);
        money->MoneyChanged.Remove(this, &UpgradeController::ChangeMoneyText);
    }
    Upgraded.Remove(this, &UpgradeController::FillContainerWithData);
}

void UpgradeController::Open() {
    if (upgradeGameobject) upgradeGameobject->SetActive(true);
    // This has to follow the activation, because filling is skipped while the container is
    // inactive.
    FillContainerWithData();
    if (time) time->Pause();
    if (upgradeRect) {
        Engine::Transform& rect = upgradeRect->transform();
        rect.SetLocalScale({0, 0, 0});
        // Game time has just been paused, so the tween is set to run independently of it.
        world().Service<Engine::Tweens>().ScaleTo(rect, 1.0f, 0.5f).SetUpdate(true);
    }
}

void UpgradeController::Close() {
    if (upgradeGameobject) upgradeGameobject->SetActive(false);
    if (time) time->Resume();
}

void UpgradeController::FillContainerWithData() {
    // Events that arrive while the window is closed are ignored; Open fills the rows afresh.
    if (!container || !container->gameObject().activeInHierarchy()) return;
    // Rows do not survive a refresh, so references to them must not be relied on afterwards.
    for (auto& row : upgradesElementList)
        if (row) world().Destroy(*row);
    upgradesElementList.clear();
    if (data && upgradePrefab) {
        for (int i = 0; i < data->Count(); ++i) {
            Engine::GameObject& row = world().Instantiate(*upgradePrefab, container.get());
            // Named after its upgrade, so that each row can be told apart.
            row.name = data->Item(static_cast<std::size_t>(i)).Name();
            upgradesElementList.emplace_back(&row);
            if (auto* element = row.GetComponent<UpgradeElement>()) {
                // Set before SetupUpgrade, so that the row already knows its controller there.
                element->upgradeControllerRef = this;
                element->SetupUpgrade(data, i);
            }
        }
    }
    if (Ad::RewardVideoButton* button = reward.get()) {
        // The amount is fixed here and captured by value, so the button is given the same figure
        // that the callback pays out. The money object is looked up only when the callback runs.
        const std::int32_t amount = RewardAmount(data.get());
        button->SetReward(
            [amount] {
                if (Data::MoneyData* money = moneyData.get())
                    money->SetMoney(money->Money() + amount);
            },
            amount);
    }
}

std::int32_t UpgradeController::RewardAmount(const UpgradeData* catalogue) {
    const UpgradeData::UpgradeInfo* economy =
        catalogue ? catalogue->GetUpgradeByName("economyUpgrName") : nullptr;
    // A missing catalogue or upgrade and a negative level all count as level 0, which gives just
    // kRewardBase; level 2 adds twice kRewardPerEconomyLevel.
    const std::int32_t level = economy ? std::max(economy->CurrentUpgradeLevel(), 0) : 0;
    return kRewardBase + kRewardPerEconomyLevel * level;
}

void UpgradeController::ChangeMoneyText() {
    Engine::Text* label = moneyText.get();
    if (!label) return;
    label->text = std::to_string(moneyData ? moneyData->Money() : 0);
    // A hidden label still gets its new text; only the flash is skipped.
    if (!label->gameObject().activeInHierarchy()) return;
    auto& tweens = world().Service<Engine::Tweens>();
    // Stops a flash still running, so that two tweens do not compete for the colour. The way back
    // uses the stored resting colour, so an interrupted flash does not leave a tint behind.
    tweens.Kill(*label);
    const Engine::Ref<Engine::Text> ref(label);
    const Engine::Color rest = moneyTextColor;
    tweens.ColorTo(*label, Engine::Color(0, 1, 0, 1), 0.4f).SetUpdate(true).OnComplete([ref, rest] {
        if (Engine::Text* t = ref.get())
            t->world().Service<Engine::Tweens>().ColorTo(*t, rest, 0.2f).SetUpdate(true);
    });
}

// The balance is not checked here, so callers need to ask CanPlayerBuyUpgrade first.
void UpgradeController::Buy(std::int32_t price) {
    if (Data::MoneyData* money = moneyData.get()) money->SetMoney(money->Money() - price);
}

void UpgradeController::Save() {
    if (Data::SaveData* save = saveData.get()) save->Save();
}

bool UpgradeController::CanPlayerBuyUpgrade(const UpgradeData::UpgradeInfo& info) {
    const Data::MoneyData* money = moneyData.get();
    // Having exactly the price is enough: 100 coins buy an upgrade costing 100. Without a money
    // object the answer is no.
    return money && money->Money() >= info.Price();
}

}  // namespace Quillomb::Menu::Upgrades
