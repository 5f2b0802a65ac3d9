#pragma once
// A label that always shows the current coins.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "progression/MoneyData.h"

namespace Quillomb::Data {

class MoneyTextRefresh : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Text> moneyText;

    /// Shows the current coins again.
    void ChangeMoneyText();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // The money data subscribed to, so that unsubscribing reaches the same object.
    std::shared_ptr<MoneyData> subscribed_;
};

}  // namespace Quillomb::Data
