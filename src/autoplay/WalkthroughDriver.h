#pragma once
// Plays a walkthrough script (see WalkthroughScript.h) through the game's window: clicks, taps,
// keys, drags and typing are pushed as the platform's own events, so they reach the Input
// service and the UI event system exactly as a person's do; checks read the screen's texts and
// a few read-only values of the game (GameQuery.h). Nothing reaches into game objects.
//
//   WalkthroughDriver driver(world, steps, "menu.walk", "out/", std::cout);
//   options.driver = &driver;
//   options.fixedFrameSeconds = 1.0 / 60;   // the same script and seed give the same run
//   window.Open(options, error); window.Run();   // 0 when every step held, else 1
//
// With the ad SDK on its stepped clock (AdSdkConfig::steppedClock, as `quillomb play
// --walkthrough` sets it, together with a wall clock that runs with the frames), the driver
// moves the SDK on by one frame after each frame, so ads load, show and end at the same frames
// in every run.
//
// Steps run one after the other, checked after each frame is drawn. A step that pushes events
// (click, tap, press, hold's release, drag's end, type, resize) ends the frame's work, so that
// the next step sees what the events did; waits and checks go on in the same frame once they
// hold. A failing step prints "FILE:LINE: STEP" and what was seen instead (the visible texts, a
// value, ...), writes the screenshot "<script name>-line<LINE>.png" into the output folder and
// ends the run with 1. A run that takes more than `maxFrames` frames fails on the step it was
// on.
//
// `restart` ends the window's run as closing the window does (the World quits) with
// restartRequested() set; the caller saves the settings, destroys the window and the World,
// builds the game again on the same data folder and hands the new World to Restarted(), then
// runs a new window with the same driver, which goes on after the restart step. What the driver
// keeps (remembered values, the frame count, the kill tally) lives on across it.

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/GameQuery.h"
#include "autoplay/WalkthroughScript.h"
#include "engine/core/GameObject.h"
#include "engine/window/Window.h"

namespace Quillomb::Autoplay {

class WalkthroughDriver : public Engine::WindowDriver {
  public:
    /// `scriptName`: the script's file name for reports and failure screenshots; `outputDir`:
    /// where screenshots go (empty: the working folder).
    WalkthroughDriver(Engine::World& world, std::vector<Step> steps, std::string scriptName,
                      std::string outputDir, std::ostream& out);

    /// Real seconds a frame lasts (the window's fixed frame time).
    double frameSeconds = 1.0 / 60.0;
    /// Frames after which the run fails (20 minutes at 60 frames a second).
    int maxFrames = 72000;

    ~WalkthroughDriver() override;
    WalkthroughDriver(const WalkthroughDriver&) = delete;
    WalkthroughDriver& operator=(const WalkthroughDriver&) = delete;

    std::optional<int> AfterFrame(Engine::Window& window) override;

    /// True when the run ended on a `restart` step: the game is to be started again and given
    /// to Restarted().
    bool restartRequested() const { return restartRequested_; }
    /// Goes on with `world`, the game started again, after the restart step.
    void Restarted(Engine::World& world);

    /// Whether a condition holds now, and what was seen when it does not.
    struct Check {
        bool holds = false;
        std::string seen;
    };
    Check Evaluate(const Condition& condition);
    /// The values kept by `remember`, by name.
    std::map<std::string, double, std::less<>> remembered;

    /// True once every step held (or one failed): false when the game ended first (its window
    /// closed, or it quit), which the caller reports with ReportUnfinished().
    bool finished() const { return ended_; }
    /// Prints which step the game ended on; returns the exit status for it (1).
    int ReportUnfinished();

  private:
    enum class Outcome { Wait, Done, DoneAfterEvents, Failed };

    Outcome Tick(Engine::Window& window, const Step& step);
    Outcome Act(Engine::Window& window, const Step& step);
    // The value now, or nullopt with why there is none in `why`; `parts` collects what each
    // named term is, for reports.
    std::optional<double> ValueOf(const ValueExpr& value, std::string& why, std::string& parts);
    std::string DescribeVisibleTexts() const;
    bool TargetPoint(Engine::Window& window, const Target& target, Engine::Vector2& point);
    Engine::Vector2 ScreenSize() const;
    std::string OutputPath(const std::string& name) const;
    int Fail(Engine::Window& window, const Step& step, const std::string& seen);

    Outcome Autoplay(const Step& step);
    Outcome HoldUntil(Engine::Window& window, const Step& step);
    Outcome Steer(Engine::Window& window, const Step& step);
    // Lets go of the keys of `step` and of the steering key held for it.
    void ReleaseSteering(Engine::Window& window, const Step& step);
    // A steering key or pad control down or up (see Steer).
    void PushSteering(Engine::Window& window, int control, bool down);
    // Presses (or lets go) every key and pad control of `step`.
    void PushControls(Engine::Window& window, const Step& step, bool down);
    void StopAutoplay();

    Engine::World* world_;
    std::vector<Step> steps_;
    std::string scriptName_, outputDir_;
    std::ostream& out_;
    PlayTally tally_;
    std::size_t index_ = 0;
    bool ended_ = false;
    bool restartRequested_ = false;
    // `connect pad` was played (and no `disconnect pad` since); after a restart the pad is
    // plugged into the new window at its first frame.
    bool padConnected_ = false, reconnectPad_ = false;
    // Steering with the pad: its X is down and goes up at the next frame.
    bool steerAttackDown_ = false;
    int frame_ = 0;
    // The current step's progress.
    bool started_ = false;
    int startFrame_ = 0;
    float startGameTime_ = 0;
    std::string failure_;
    Engine::Ref<Engine::GameObject> autoPlayer_;
    // Steer: the turning key held now (none: -1), and the frames of the last look and attack.
    int steerKey_ = -1;
    int steerLookFrame_ = 0, steerAttackFrame_ = -1000000, steerReleaseFrame_ = 0;
};

}  // namespace Quillomb::Autoplay
