#pragma once
// A button that opens another app's page in the app store.

#include <string>

#include "ads/StoreLinks.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Utils {

class CrossPromoRef : public Engine::Behaviour {
  public:
    /// The other app's identifier.
    std::string playMarketBundle;
    Engine::Ref<Engine::Button> button;
    /// The configured addresses (scene value).
    StoreLinks links;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Utils
