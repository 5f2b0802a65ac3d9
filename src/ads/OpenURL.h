#pragma once
// A button that opens a fixed web address.

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Utils {

class OpenURL : public Engine::Behaviour {
  public:
    std::string url;
    /// Kept for the scene; not used.
    std::string urlIOS;
    Engine::Ref<Engine::Button> button;

  protected:
    void Start() override;
};

}  // namespace Quillomb::Utils
