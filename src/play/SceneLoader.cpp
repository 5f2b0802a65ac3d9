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
    // The next scene may be built over several frames after this one has gone: the loader and
    // its loading screen stay up until it is there.
    if (!gameObject().transform().parent()) world().DontDestroyOnLoad(gameObject());
    if (loading) {
        carried_ = &loading->transform().root()->gameObject();
        if (carried_.get() == &gameObject())
            carried_ = nullptr;
        else
            world().DontDestroyOnLoad(*carried_);
    }
    // The new scene has its own loader: this one and the screen it carried over go as the new
    // scene arrives, before it is drawn.
    Engine::Ref<SceneLoader> self(this);
    asyncLevelLoad->completed.Add([self] {
        if (!self) return;
        if (self->carried_) self->world().Destroy(*self->carried_);
        self->world().Destroy(self->gameObject());
    });
    StartRoutine(ShowProgress(asyncLevelLoad));
}

Engine::Routine SceneLoader::ShowProgress(std::shared_ptr<Engine::AsyncOperation> load) {
    while (!load->isDone()) {
        if (loadingProgress) loadingProgress->SetFillAmount(load->progress());
        co_await Engine::NextFrame{};
    }
}

}  // namespace Quillomb::Data::Levels
