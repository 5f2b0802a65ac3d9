#include "play/SceneLoader.h"

namespace Quillomb::Data::Levels {

void SceneLoader::Load(const std::string& sceneName) {
    if (loading) loading->SetActive(true);
    asyncLevelLoad = world().scenes().LoadSceneAsync(sceneName);
    if (!asyncLevelLoad) {
        // The scene manager logged the unknown name; leave the player where they are.
        if (loading) loading->SetActive(false);
        return;
    }
    StartRoutine(ShowProgress(asyncLevelLoad));
}

Engine::Routine SceneLoader::ShowProgress(std::shared_ptr<Engine::AsyncOperation> load) {
    while (!load->isDone()) {
        if (loadingProgress) loadingProgress->SetFillAmount(load->progress());
        co_await Engine::NextFrame{};
    }
}

}  // namespace Quillomb::Data::Levels
