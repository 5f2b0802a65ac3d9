#pragma once
// Pages through a list of Dress entries (hats or spot patterns) on the menu's preview model,
// buys the one shown and makes an owned one the worn one.

#include <memory>

#include "customization/CustomizationData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "wildlife/AnimalLook.h"

namespace Quillomb::Data {
class MoneyData;
class SaveData;
}  // namespace Quillomb::Data

namespace Quillomb::Menu::Customization {

class AnimalBody;

class CustomizationDressController : public Engine::Component {
  public:
    Engine::Ref<Engine::Button> rightButtonChangeDress;
    Engine::Ref<Engine::Button> leftButtonChangeDress;
    Engine::Ref<Engine::Button> buyDressButton;
    Engine::Ref<Engine::Text> dressPriceText;

    std::shared_ptr<CustomizationData> data;
    std::shared_ptr<Data::MoneyData> moneyData;
    Engine::Ref<Data::SaveData> saveData;
    /// Raised after a purchase.
    Engine::Event<> Bought;
    /// The entry shown.
    int currentIndexDress = 0;
    /// While true, a coin change redraws the picker.
    bool updateDress = false;

    virtual bool IsBought(int n) const = 0;
    virtual void InstantiateDress(int n) = 0;
    virtual void SetInitialDress() = 0;
    virtual void BuyDress();
    virtual bool CheckIfPlayerHasMoneyForBuying() const;
    virtual int GetDressPrice() const = 0;
    virtual void SetDressAsCurrent(int n, bool bought) = 0;
    virtual int GetDressArrayLength() const = 0;

    /// Shows entry n (wrapped into the list) on the preview and the buy button; an owned entry
    /// becomes the worn one. Returns the index shown.
    int ChangeDress(int n);
    /// Shows the current entry again while updateDress is set.
    void RedrawItems();
    /// true: sets updateDress and redraws; false: clears it.
    void Refresh(bool v);

  protected:
    void Start() override;
    void OnDestroy() override;
    /// The shared first-frame step; the pickers run it after their own.
    void StartShared();
    /// Shows `list`'s entry n on the preview `item` of `preview`, as PlayerCustomization does
    /// on the in-game animal.
    static void ShowOnPreview(const std::vector<Dress>& list, int n, AnimalBody* preview,
                              Game::AnimalLook::Worn Game::AnimalLook::*item);
    /// The entries of the list picked.
    virtual std::vector<Dress>* List() const = 0;

  private:
    std::weak_ptr<Data::MoneyData> subscribedMoney_;
};

/// Hats: the list `magic`, worn index `magicCurrentIndex`.
class CustomizationHatController : public CustomizationDressController {
  public:
    /// The preview model whose hat shows the entry.
    Engine::Ref<AnimalBody> magicTransform;

    bool IsBought(int n) const override;
    void InstantiateDress(int n) override;
    void SetInitialDress() override;
    int GetDressPrice() const override;
    void SetDressAsCurrent(int n, bool bought) override;
    int GetDressArrayLength() const override;

  protected:
    void Start() override;
    std::vector<Dress>* List() const override { return data ? &data->magic : nullptr; }
};

/// Spot patterns: the list `spots`, worn index `spotCurrentIndex`.
class CustomizationSpotsController : public CustomizationDressController {
  public:
    /// The preview model whose coat shows the entry.
    Engine::Ref<AnimalBody> spotsTransform;

    bool IsBought(int n) const override;
    void InstantiateDress(int n) override;
    void SetInitialDress() override;
    int GetDressPrice() const override;
    void SetDressAsCurrent(int n, bool bought) override;
    int GetDressArrayLength() const override;

  protected:
    void Start() override;
    std::vector<Dress>* List() const override { return data ? &data->spots : nullptr; }
};

}  // namespace Quillomb::Menu::Customization
