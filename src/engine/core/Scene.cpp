#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

void SceneManager::RegisterScene(std::string name, Builder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const {
    return builders_.count(std::string(name)) != 0;
}

std::vector<std::string> SceneManager::SceneNames() const {
    std::vector<std::string> names;
    names.reserve(builders_.size());
    for (const auto& [name, builder] : builders_)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        world_.log().Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    if (world_.inFrame())
        pendingSync_.push_back(name);
    else
        Activate(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        world_.log().Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    pendingAsync_.push_back(op);
    return op;
}

bool SceneManager::ProcessLoads() {
    std::vector<std::string> sync;
    sync.swap(pendingSync_);
    bool activated = !sync.empty();
    for (auto& name : sync)
        Activate(name);

    std::vector<std::shared_ptr<AsyncOperation>> ops;
    ops.swap(pendingAsync_);
    for (auto& op : ops) {
        if (op->stage_ == 0) {
            op->stage_ = 1;
            op->progress_ = 0.9f;
            pendingAsync_.push_back(op);
        } else if (!op->allowSceneActivation) {
            pendingAsync_.push_back(op);
        } else {
            Activate(op->scene_);
            activated = true;
            op->progress_ = 1.0f;
            op->done_ = true;
            op->completed.Raise();
        }
    }
    return activated;
}

void SceneManager::Activate(const std::string& name) {
    world_.DestroyAllForSceneChange();
    activeName_ = name;
    activeHandle_ = nextHandle_++;
    auto builder = builders_.at(name);  // a copy: the builder may register scenes
    world_.Guard("scene builder", [&] { builder(world_); });
    sceneLoaded.Raise(name);
}

}  // namespace Engine
