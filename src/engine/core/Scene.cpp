/*
 * Replaces the world's objects with those of a registered scene, in one go or a step at a time.
 * Direct requests made during a frame or a build, and all asynchronous ones, wait in queues for
 * ProcessLoads. A direct load goes through Activate; an asynchronous one goes through
 * BeginActivation, the budgeted steps and ReportBuilding, possibly over several calls. While
 * building_ is set, ProcessLoads only continues that build and leaves the queues alone.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/World.h"

namespace Engine {

void SceneManager::RegisterScene(std::string name, Builder builder) {
    std::vector<Builder> steps;
    steps.push_back(std::move(builder));
    builders_[std::move(name)] = std::move(steps);
}

void SceneManager::RegisterScene(std::string name, std::vector<Builder> steps) {
    assert(!steps.empty() && "a scene needs at least one build step");
    builders_[std::move(name)] = std::move(steps);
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
    if (world_.inFrame() || building_)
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
    // One step of a scene being built a frame; every other load waits for it.
    if (building_) return ContinueBuilding();

    std::vector<std::string> sync;
    // Swapped out first, so a name queued while these activate neither disturbs the loop nor runs
    // before the next call.
    sync.swap(pendingSync_);
    bool activated = !sync.empty();
    for (auto& name : sync)
        Activate(name);

    std::vector<std::shared_ptr<AsyncOperation>> ops;
    ops.swap(pendingAsync_);
    for (auto& op : ops) {
        if (building_) {
            // A scene activated just before is being built: the rest wait for it.
            pendingAsync_.push_back(op);
        } else if (op->stage_ == 0) {
            // Nothing is loaded here; the stage only makes the activation wait for a later call.
            op->stage_ = 1;
            op->progress_ = 0.9f;
            pendingAsync_.push_back(op);
        } else if (!op->allowSceneActivation) {
            pendingAsync_.push_back(op);
        } else {
            building_ = op;
            buildingSteps_ = builders_.at(op->scene_);
            // BeginActivation runs step 0 itself. The clock starts before it, so clearing away the
            // old scene counts against the budget too.
            nextStep_ = 1;
            const auto started = std::chrono::steady_clock::now();
            BeginActivation();
            RunStepsWithinBudget(started);
            // A scene of one step is already complete here, so the next operation in the loop can
            // activate in the same call.
            if (ReportBuilding()) activated = true;
        }
    }
    return activated;
}

bool SceneManager::ContinueBuilding() {
    const auto started = std::chrono::steady_clock::now();
    RunStep(nextStep_++);
    RunStepsWithinBudget(started);
    return ReportBuilding();
}

void SceneManager::RunStepsWithinBudget(std::chrono::steady_clock::time_point started) {
    while (nextStep_ < buildingSteps_.size()) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
        // Time is checked between steps, so the last one may overrun: with a budget of 4 ms and
        // steps of 1.5 ms, a third starts at 3 ms and the loop ends at 4.5 ms. A budget of 0 stops
        // at once.
        if (!(spent.count() < buildBudget_)) break;
        RunStep(nextStep_++);
    }
}

bool SceneManager::ReportBuilding() {
    const std::shared_ptr<AsyncOperation> op = building_;
    const std::size_t count = buildingSteps_.size();
    if (nextStep_ < count) {
        op->progress_ = 0.9f + 0.1f * static_cast<float>(nextStep_) / static_cast<float>(count);
        return false;
    }
    // The build state is cleared before the events are raised, so a listener sees building() as
    // false and can ask for another load.
    building_.reset();
    buildingSteps_.clear();
    nextStep_ = 0;
    activeName_ = op->scene_;
    sceneLoaded.Raise(op->scene_);
    op->progress_ = 1.0f;
    op->done_ = true;
    op->completed.Raise();
    return true;
}

void SceneManager::Activate(const std::string& name) {
    const std::vector<Builder> steps = builders_.at(name);  // a builder may register scenes
    world_.DestroyAllForSceneChange();
    activeName_ = name;
    // A fresh handle for each activation, so loading the same scene again still yields a different
    // one.
    activeHandle_ = nextHandle_++;
    for (const auto& step : steps)
        world_.Guard("scene builder", [&] { step(world_); });
    sceneLoaded.Raise(name);
}

void SceneManager::BeginActivation() {
    world_.DestroyAllForSceneChange();
    // The name follows when the build is complete (ReportBuilding).
    activeName_.clear();
    activeHandle_ = nextHandle_++;
    RunStep(0);
}

void SceneManager::RunStep(std::size_t step) {
    const Builder builder = buildingSteps_[step];  // a copy: the builder may register scenes
    world_.Guard("scene builder", [&] { builder(world_); });
}

}  // namespace Engine
