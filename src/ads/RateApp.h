#pragma once
// A button that opens this app's page in the app store.

#include "ads/StoreLinks.h"
#include "engine/core/World.h"

namespace Quillomb::Utils {

class RateApp : public Engine::Behaviour {
  public:
    /// The configured addresses (scene value).
    StoreLinks links;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Utils
