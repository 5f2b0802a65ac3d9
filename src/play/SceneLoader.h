#pragma once
// Loads a scene in the background behind the loading screen, showing the load's progress.

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"

namespace Quillomb::Data::Levels {

class SceneLoader : public Engine::Behaviour {
  public:
    /// The loading screen.
    Engine::Ref<Engine::GameObject> loading;
    /// Its fill amount follows the load's progress (0..1).
    Engine::Ref<Engine::Image> loadingProgress;

    /// Shows the loading screen and loads `sceneName`; the switch happens when the load is done.
    /// An unknown scene is logged and the loading screen hidden again. The loader and the root
    /// object of its loading screen survive the switch, showing the progress while the new
    /// scene is built, and are destroyed once it is there.
    void Load(const std::string& sceneName);

  private:
    Engine::Routine ShowProgress(std::shared_ptr<Engine::AsyncOperation> load);
    std::shared_ptr<Engine::AsyncOperation> asyncLevelLoad;
    /// The loading screen's root, kept through the scene switch.
    Engine::Ref<Engine::GameObject> carried_;
};

}  // namespace Quillomb::Data::Levels
