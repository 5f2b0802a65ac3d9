#pragma once
// Named scenes, built in code by registered builder functions.
//
// Loading a scene destroys every object of the current scene except those marked with
// World::DontDestroyOnLoad, then runs the new scene's builder, which creates its objects.
// LoadScene requested during a frame happens at that frame's end; outside a frame at once.
// LoadSceneAsync reports progress: 0 when asked, 0.9 at the end of the next frame (loaded,
// waiting for activation), and 1 with isDone when the scene has been activated at the end of
// the frame after that (or later, while allowSceneActivation is false).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class World;

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// While false, the load stops at progress 0.9.
    bool allowSceneActivation = true;
    /// Raised once when the scene has been activated.
    Event<> completed;

  private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    int stage_ = 0;
};

class SceneManager {
  public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    void RegisterScene(std::string name, Builder builder);
    bool HasScene(std::string_view name) const;
    /// The names of every registered scene, sorted.
    std::vector<std::string> SceneNames() const;
    /// Loads at the end of the current frame, or at once outside a frame. Unknown names are
    /// logged and ignored.
    void LoadScene(const std::string& name);
    /// Starts an asynchronous load; nullptr (logged) for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// Name of the active scene ("" before the first load).
    const std::string& activeSceneName() const { return activeName_; }
    /// Handle of the active scene; objects created now belong to it. 0 is never a scene.
    int activeSceneHandle() const { return activeHandle_; }
    /// Raised with the scene's name after its builder ran.
    Event<const std::string&> sceneLoaded;

    /// End-of-frame work: pending loads and async progress. Called by the World. Returns
    /// whether a scene was activated.
    bool ProcessLoads();

  private:
    void Activate(const std::string& name);

    World& world_;
    std::unordered_map<std::string, Builder> builders_;
    std::string activeName_;
    int activeHandle_ = 1;
    int nextHandle_ = 2;
    std::vector<std::string> pendingSync_;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync_;
};

}  // namespace Engine
