#pragma once
// Named scenes, built in code by registered builder functions.
//
// Loading a scene destroys every object of the current scene except those marked with
// World::DontDestroyOnLoad, then runs the new scene's builder, which creates its objects.
// LoadScene requested during a frame happens at that frame's end; outside a frame at once.
// LoadSceneAsync reports progress: 0 when asked, 0.9 at the end of the next frame (loaded,
// waiting for activation), and 1 with isDone when the scene has been activated at the end of
// the frame after that (or later, while allowSceneActivation is false).
//
// A scene may be registered as a list of build steps. LoadScene runs them all at once. An
// asynchronous load activates it over frames: at the end of the activating frame the current
// scene goes and the first step runs, then one step at the end of each following frame, the
// progress rising from 0.9 to 1 with the steps done (0.9 + 0.1 x done / count); isDone,
// `completed` and sceneLoaded come with the last step, whose frame gives the whole scene its
// Starts. Until then building() is true and the World holds the new scene still (see World.h).
// Another load waits for the build to end; a LoadScene asked meanwhile also waits for it.
// With a build budget (SetBuildBudget) a frame runs further steps while it has time left.

#include <chrono>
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
    /// A scene built in `steps`, in order (see above). At least one step.
    void RegisterScene(std::string name, std::vector<Builder> steps);
    bool HasScene(std::string_view name) const;
    /// The names of every registered scene, sorted.
    std::vector<std::string> SceneNames() const;
    /// Loads at the end of the current frame, or at once outside a frame. Unknown names are
    /// logged and ignored.
    void LoadScene(const std::string& name);
    /// Starts an asynchronous load; nullptr (logged) for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// Name of the active scene ("" before the first load, and while a scene is being built:
    /// it becomes the active scene with its last step).
    const std::string& activeSceneName() const { return activeName_; }
    /// Handle of the active scene; objects created now belong to it. 0 is never a scene.
    int activeSceneHandle() const { return activeHandle_; }
    /// Raised with the scene's name after its builder ran.
    Event<const std::string&> sceneLoaded;
    /// True while a scene registered in steps is built over frames by an asynchronous load.
    bool building() const { return building_ != nullptr; }
    /// Wall-clock seconds of building a frame may take: after each step another runs in the
    /// same frame while the steps of this frame took less. 0 (the default): one step a frame;
    /// infinity: every step in the activating frame, as a run of fixed frames that must not
    /// depend on the machine's speed wants.
    void SetBuildBudget(double seconds) { buildBudget_ = seconds; }
    double buildBudget() const { return buildBudget_; }

    /// End-of-frame work: pending loads and async progress. Called by the World. Returns
    /// whether a scene was activated.
    bool ProcessLoads();

  private:
    void Activate(const std::string& name);
    /// Ends the current scene and starts building the next from buildingSteps_: its first step.
    void BeginActivation();
    void RunStep(std::size_t step);
    /// Runs the next step of the scene being built; true when that was its last.
    bool ContinueBuilding();
    /// Sets the progress of the scene being built, or finishes it when no step is left (true).
    bool ReportBuilding();

    World& world_;
    std::unordered_map<std::string, std::vector<Builder>> builders_;
    /// The asynchronous load whose scene is being built, and the next step of it.
    std::shared_ptr<AsyncOperation> building_;
    std::vector<Builder> buildingSteps_;
    std::size_t nextStep_ = 0;
    double buildBudget_ = 0;
    /// Runs further steps of the scene being built while this frame's budget lasts, the frame's
    /// building having started at `started`.
    void RunStepsWithinBudget(std::chrono::steady_clock::time_point started);
    std::string activeName_;
    int activeHandle_ = 1;
    int nextHandle_ = 2;
    std::vector<std::string> pendingSync_;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync_;
};

}  // namespace Engine
