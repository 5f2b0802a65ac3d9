/*
 * Runs a parsed walkthrough script against the live game, called once after each frame. AfterFrame
 * advances through the steps, and Tick gives each one an outcome: wait, done, done once its input
 * has been handled, or failed. Input steps push events into the window as a player's devices
 * would, while conditions are read back from the UI, the scene and game queries. The first failure
 * prints the script line with what was seen and takes a screenshot. Step index, frame count and
 * remembered values carry over a game restart; the world pointer is replaced through Restarted.
 */
#include "autoplay/WalkthroughDriver.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <utility>

#include "autoplay/AutoPlayer.h"
#include "autoplay/FamilyPlayer.h"
#include "autoplay/LayoutCheck.h"
#include "autoplay/QuestPlayer.h"
#include "autoplay/ScreenReader.h"
#include "autoplay/TutorialPlayer.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventSystem.h"

namespace Quillomb::Autoplay {

namespace {

// The finger of taps and the finger of drags: a drag may be held while something is tapped.
constexpr int kTapFinger = 1;
// Has to differ from the tap finger, or a tap during a drag would be taken for the same touch.
constexpr int kDragFinger = 2;
// Share of a drag spent moving from its first point to its second.
constexpr double kDragMoveSeconds = 0.2;

// Whether `hit`, the topmost UI element at a text's middle, is the text's own object or one of
// the objects it lies on (its button): then a click there reaches the text's control.
bool Covers(const Engine::GameObject& hit, const Engine::GameObject* text) {
    // Walks up from the text's object to its root. A label inside a button counts as reachable
    // when the button is hit, but a hit on a sibling or on another window does not.
    for (const Engine::Transform* t = text ? &text->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &hit) return true;
    return false;
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// Default stream formatting keeps six significant digits: 2.50 prints as 2.5 and 12345678 as
// 1.23457e+07. It serves messages only; comparisons use the full value.
std::string FormatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Equality allows for rounding, so 0.1 + 0.2 equals 0.3. The ordered comparisons are exact, which
// means that two values closer than 1e-6 can be equal and still satisfy Lt or Gt.
bool Compare(double a, Condition::Op op, double b) {
    switch (op) {
        case Condition::Op::Eq:
            return std::fabs(a - b) < 1e-6;
        case Condition::Op::Ne:
            return std::fabs(a - b) >= 1e-6;
        case Condition::Op::Lt:
            return a < b;
        case Condition::Op::Le:
            return a <= b;
        case Condition::Op::Gt:
            return a > b;
        case Condition::Op::Ge:
            return a >= b;
    }
    return false;
}

}  // namespace

// The stream is held by reference and has to outlive the driver. The world is held by pointer
// because a restart swaps it.
WalkthroughDriver::WalkthroughDriver(Engine::World& world, std::vector<Step> steps,
                                     std::string scriptName, std::string outputDir,
                                     std::ostream& out)
    : world_(&world),
      steps_(std::move(steps)),
      scriptName_(std::move(scriptName)),
      outputDir_(std::move(outputDir)),
      out_(out) {}

// If a scripted player still exists, this reaches into the world, so the world has to be alive at
// that point.
WalkthroughDriver::~WalkthroughDriver() {
    StopAutoplay();
}

// The application's screen in pixels, the space in which texts and UI elements are located. Window
// events use window points, so results pass through ScreenToWindowPoint before they are pushed.
Engine::Vector2 WalkthroughDriver::ScreenSize() const {
    const auto& app = world_->Service<Engine::Application>();
    return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

std::string WalkthroughDriver::OutputPath(const std::string& name) const {
    if (outputDir_.empty()) return name;
    return outputDir_.back() == '/' ? outputDir_ + name : outputDir_ + "/" + name;
}

// An empty result asks for another frame, 0 ends this game with a pass or a restart, and 1 reports
// a failure. Several steps may finish in one call, as the loop goes on until one has to wait or
// has pushed events.
std::optional<int> WalkthroughDriver::AfterFrame(Engine::Window& window) {
    ++frame_;
    // The exchange clears the flag first, so a restart leads to a single attempt to plug the pad
    // in again.
    if (std::exchange(reconnectPad_, false)) window.ConnectPad();
    // The ad SDK runs on the frame clock (see the header): its callbacks come at set frames.
    auto& ads = world_->Service<Engine::AdSdk>();
    if (ads.config().steppedClock) ads.Advance(frameSeconds);
    // Comes before the steps, since queries evaluated in this frame read the tally.
    tally_.Follow();
    while (index_ < steps_.size()) {
        const Step& step = steps_[index_];
        // Checked before each step. The frame count is not reset by a restart, so the limit covers
        // the whole script.
        if (frame_ > maxFrames)
            return Fail(
                window, step,
                "the walkthrough ran out of time (" + std::to_string(maxFrames) + " frames)");
        // Handled here and not in Tick because it ends the call. The index moves on before the
        // return, so the next game resumes with the following step, and restartRequested_ tells
        // this 0 apart from a finished walkthrough.
        if (step.kind == Step::Kind::Restart) {
            // The game quits as when its window is closed; the caller starts it again.
            StopAutoplay();
            tally_.Leave();
            restartRequested_ = true;
            ++index_;
            started_ = false;
            out_ << scriptName_ << ":" << step.line << ": restarting the game\n";
            return 0;
        }
        // Taken once per step, in the frame it first runs. Elapsed times in Tick count from here,
        // so a step sees zero elapsed frames on its first tick.
        if (!started_) {
            started_ = true;
            startFrame_ = frame_;
            startGameTime_ = world_->time().time();
        }
        const Outcome outcome = Tick(window, step);
        if (outcome == Outcome::Wait) return std::nullopt;
        if (outcome == Outcome::Failed) return Fail(window, step, failure_);
        ++index_;
        started_ = false;
        // Events just pushed are handled in a later frame. Going on at once would let the next
        // step check a UI that has not reacted yet.
        if (outcome == Outcome::DoneAfterEvents) return std::nullopt;
    }
    out_ << scriptName_ << ": walkthrough passed (" << steps_.size() << " steps, " << frame_
         << " frames)\n";
    ended_ = true;
    return 0;
}

// Has to be called with the new world before the next AfterFrame. The old scripted player went
// with its world, so the reference is dropped without destroying anything.
void WalkthroughDriver::Restarted(Engine::World& world) {
    world_ = &world;
    restartRequested_ = false;
    autoPlayer_.Reset();
    steerKey_ = -1;
    // The pad stays plugged in: the new window finds it again.
    reconnectPad_ = padConnected_;
}

// For a game that closed while steps remained. The result is 1 in any case, and the step it names
// is the one that was running or next in line.
int WalkthroughDriver::ReportUnfinished() {
    StopAutoplay();
    if (index_ < steps_.size())
        out_ << scriptName_ << ":" << steps_[index_].line << ": " << steps_[index_].source
             << "\n  the game ended before this step was done\n";
    return 1;
}

int WalkthroughDriver::Fail(Engine::Window& window, const Step& step, const std::string& seen) {
    ended_ = true;
    out_ << scriptName_ << ":" << step.line << ": " << step.source << "\n  " << seen << "\n";
    const std::string shot = OutputPath(scriptName_ + "-line" + std::to_string(step.line) + ".png");
    std::string error;
    if (window.SaveScreenshot(shot, error))
        out_ << "  screenshot: " << shot << "\n";
    else
        out_ << "  no screenshot: " << error << "\n";
    return 1;
}

// Called each frame for the current step until it returns something other than Wait. Most limits
// count frames times frameSeconds, so they do not depend on how fast the machine renders.
// WaitSeconds and Autoplay go by game time instead, which may stand still while a window is open.
// A step that fails leaves the reason in failure_.
WalkthroughDriver::Outcome WalkthroughDriver::Tick(Engine::Window& window, const Step& step) {
    const int elapsedFrames = frame_ - startFrame_;
    const double elapsedReal = elapsedFrames * frameSeconds;
    switch (step.kind) {
        case Step::Kind::WaitFrames:
            return elapsedFrames >= step.frames ? Outcome::Done : Outcome::Wait;
        case Step::Kind::WaitSeconds:
            // The small allowance absorbs rounding in the accumulated clock, which could otherwise
            // cost one more frame.
            return world_->time().time() - startGameTime_ >= step.seconds - 1e-4 ? Outcome::Done
                                                                                 : Outcome::Wait;
        case Step::Kind::WaitUntil:
        case Step::Kind::Expect: {
            // The condition is tested before the limit, so one that comes true in the very last
            // frame still passes. Expect has no second chance: it fails on its first look.
            const Check c = Evaluate(step.condition);
            if (c.holds) return Outcome::Done;
            if (step.kind == Step::Kind::WaitUntil && elapsedReal < step.seconds)
                return Outcome::Wait;
            failure_ = step.kind == Step::Kind::WaitUntil
                           ? "still not so after " + FormatNumber(step.seconds) + " s: " + c.seen
                           : c.seen;
            return Outcome::Failed;
        }
        case Step::Kind::Hold:
            // The first tick only presses. The release follows at least one frame later, even for
            // a duration of zero.
            if (elapsedFrames == 0) {
                PushControls(window, step, true);
                return Outcome::Wait;
            }
            // The tolerance keeps a product such as 5 x 0.02 from falling just short of 0.1 and
            // holding for a frame too long.
            if (elapsedReal < step.seconds - 1e-6) return Outcome::Wait;
            PushControls(window, step, false);
            return Outcome::DoneAfterEvents;
        case Step::Kind::Press:
            // Keys alone go down and up within one frame in Act. With a pad control in the step,
            // its keys are held for the extra frame as well.
            if (step.pads.empty()) return Act(window, step);
            // A pad reports its state once a frame: a press and release in one frame would be
            // no press at all.
            if (elapsedFrames == 0) {
                PushControls(window, step, true);
                return Outcome::Wait;
            }
            PushControls(window, step, false);
            return Outcome::DoneAfterEvents;
        case Step::Kind::ConnectPad:
            if (!window.ConnectPad()) {
                failure_ = padConnected_ ? "a pad is plugged in already"
                                         : "the gamepad could not be plugged in (see the log)";
                return Outcome::Failed;
            }
            // Remembered beyond this step, so that Restarted knows to plug the pad into the next
            // window.
            padConnected_ = true;
            return Outcome::DoneAfterEvents;
        case Step::Kind::DisconnectPad:
            if (!window.DisconnectPad()) {
                failure_ = "no pad is plugged in";
                return Outcome::Failed;
            }
            padConnected_ = false;
            return Outcome::DoneAfterEvents;
        case Step::Kind::Drag: {
            // Drag points are shares of the window: 0.25 on a window 800 wide is 200. The size is
            // read anew each tick.
            const Engine::Vector2 size = window.size();
            const Engine::Vector2 from{step.target.point.x * size.x, step.target.point.y * size.y};
            const Engine::Vector2 to{step.to.x * size.x, step.to.y * size.y};
            if (elapsedFrames == 0) {
                window.PushTouch(kDragFinger, from, Engine::TouchPhase::Began);
                return Outcome::Wait;
            }
            // The finger moves for 0.2 s and then rests at the end point. In a drag of 1 s it is
            // halfway after 0.1 s and still from 0.2 s on; a drag of 0.1 s moves for its whole
            // length. A duration of zero goes straight to the end and avoids the division.
            const double move = std::min(kDragMoveSeconds, step.seconds);
            const float t =
                move <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsedReal / move));
            const Engine::Vector2 at = from + (to - from) * t;
            if (elapsedReal < step.seconds - 1e-6) {
                window.PushTouch(kDragFinger, at, Engine::TouchPhase::Moved);
                return Outcome::Wait;
            }
            // A last move to the exact end point, because the previous tick may have stopped short
            // of it. The touch then ends where the script said.
            window.PushTouch(kDragFinger, to, Engine::TouchPhase::Moved);
            window.PushTouch(kDragFinger, to, Engine::TouchPhase::Ended);
            return Outcome::DoneAfterEvents;
        }
        case Step::Kind::Autoplay:
            return Autoplay(step);
        case Step::Kind::HoldUntil:
            return HoldUntil(window, step);
        case Step::Kind::Steer:
            return Steer(window, step);
        default:
            return Act(window, step);
    }
}

// Presses the step's controls, then watches the condition from the next frame on. The controls go
// down for at least a frame even if the condition already holds, and they are released before
// either result is returned, so a failure leaves nothing pressed.
WalkthroughDriver::Outcome WalkthroughDriver::HoldUntil(Engine::Window& window, const Step& step) {
    const int elapsedFrames = frame_ - startFrame_;
    if (elapsedFrames == 0) {
        PushControls(window, step, true);
        return Outcome::Wait;
    }
    const Check c = Evaluate(step.condition);
    if (!c.holds && elapsedFrames * frameSeconds < step.seconds) return Outcome::Wait;
    PushControls(window, step, false);
    if (c.holds) return Outcome::DoneAfterEvents;
    failure_ = "still not so after " + FormatNumber(step.seconds) + " s: " + c.seen;
    return Outcome::Failed;
}

void WalkthroughDriver::PushControls(Engine::Window& window, const Step& step, bool down) {
    for (Engine::Key k : step.keys)
        window.PushKey(k, down);
    for (Engine::PadControl c : step.pads)
        window.PushPad(c, down);
}

// Steering controls: a key, or kPadControl + a pad control.
constexpr int kPadControl = 1000;

// One integer names either kind of control: 1003 is pad control 3, while 68 would be the key with
// that value. Key values therefore have to stay below kPadControl. A negative control means none
// and pushes nothing, which lets callers release without checking first.
void WalkthroughDriver::PushSteering(Engine::Window& window, int control, bool down) {
    if (control >= kPadControl)
        window.PushPad(static_cast<Engine::PadControl>(control - kPadControl), down);
    else if (control >= 0)
        window.PushKey(static_cast<Engine::Key>(control), down);
}

// Lets go of everything a steering step may hold: its own controls, the turning control and a pad
// bite still down. It works with nothing held as well. Both ways out of Steer go through here, so
// that no control stays stuck into the next step.
void WalkthroughDriver::ReleaseSteering(Engine::Window& window, const Step& step) {
    PushControls(window, step, false);
    PushSteering(window, steerKey_, false);
    if (steerAttackDown_)
        PushSteering(window, kPadControl + static_cast<int>(Engine::PadControl::X), false);
    steerAttackDown_ = false;
    steerKey_ = -1;
}

// Holds the step's controls and turns toward the nearest target until the condition holds or time
// runs out. Each tick ends a pad bite from the frame before, tests the condition and the limit,
// and lifts a turning key whose time is up. Only then, and only every quarter second, does it look
// again and choose a turn or a bite. The early checks run every frame, so the look interval never
// delays the end of the step.
WalkthroughDriver::Outcome WalkthroughDriver::Steer(Engine::Window& window, const Step& step) {
    // A person looks, decides and moves a finger about four times a second.
    constexpr double kLookSeconds = 0.25, kAttackSeconds = 0.35;
    // A bearing up to 10 to either side counts as ahead and needs no turn. Without that band the
    // animal would swing from left to right at each look.
    constexpr double kAhead = 10, kReachAngle = 30, kReach = 2, kTurnRate = 180;
    const int elapsedFrames = frame_ - startFrame_;
    if (elapsedFrames == 0) {
        steerKey_ = -1;
        // Set far in the past so that the first tick already looks, without waiting out the
        // interval.
        steerLookFrame_ = frame_ - 1000000;
        steerAttackDown_ = false;
        PushControls(window, step, true);
    }
    // With the pad: the stick steers, X bites (down one frame, up the next).
    const bool pad = !step.pads.empty();
    const int attackControl = pad ? kPadControl + static_cast<int>(Engine::PadControl::X)
                                  : static_cast<int>(Engine::Key::J);
    // Runs before anything else can return, so a pad bite lasts exactly one frame.
    if (steerAttackDown_) {
        PushSteering(window, attackControl, false);
        steerAttackDown_ = false;
    }
    const Check c = Evaluate(step.condition);
    if (c.holds) {
        ReleaseSteering(window, step);
        return Outcome::DoneAfterEvents;
    }
    if (elapsedFrames * frameSeconds >= step.seconds) {
        ReleaseSteering(window, step);
        failure_ = "still not so after " + FormatNumber(step.seconds) + " s: " + c.seen;
        return Outcome::Failed;
    }
    // A small correction is a short press: the turning key goes up once the animal has turned
    // about as far as it had to (a player soon knows how fast it turns).
    if (steerKey_ >= 0 && frame_ >= steerReleaseFrame_) {
        PushSteering(window, steerKey_, false);
        steerKey_ = -1;
    }
    // The tiny addition keeps a rounded product just under 0.25 from putting the look off by a
    // frame.
    if ((frame_ - steerLookFrame_) * frameSeconds + 1e-9 < kLookSeconds) return Outcome::Wait;
    steerLookFrame_ = frame_;
    const std::optional<Sighting> seen = Nearest(*world_, step.text);
    int want = -1;
    const int right = pad ? kPadControl + static_cast<int>(Engine::PadControl::LeftStickRight)
                          : static_cast<int>(Engine::Key::D);
    const int left = pad ? kPadControl + static_cast<int>(Engine::PadControl::LeftStickLeft)
                         : static_cast<int>(Engine::Key::A);
    // Positive bearings lie to the right, negative ones to the left. With nothing in sight `want`
    // stays -1, so a key still held is let go below.
    if (seen && seen->bearing > kAhead) want = right;
    if (seen && seen->bearing < -kAhead) want = left;
    // Events are pushed only on a change, the old control up before the new one goes down. If the
    // same turn is still wanted, the key stays down and just its release time is renewed.
    if (want != steerKey_) {
        PushSteering(window, steerKey_, false);
        PushSteering(window, want, true);
        steerKey_ = want;
    }
    // A turn is chosen only when something was seen, so `seen` has a value here. Bearing 45 at a
    // rate of 180 takes 0.25 s; with frames of 0.02 s that is 12.5, cut to 12 frames. At least one
    // frame is kept, or the key would go up with no effect.
    if (want >= 0)
        steerReleaseFrame_ =
            frame_ +
            std::max(1, static_cast<int>(std::abs(seen->bearing) / kTurnRate / frameSeconds));
    // Bites are decided only at a look. With frames of 0.05 s the looks come every 0.25 s, so the
    // 0.35 s pause lets through every second one and bites fall 0.5 s apart.
    if (step.attack && seen && seen->distance < kReach && std::abs(seen->bearing) < kReachAngle &&
        (frame_ - steerAttackFrame_) * frameSeconds + 1e-9 >= kAttackSeconds) {
        steerAttackFrame_ = frame_;
        PushSteering(window, attackControl, true);
        // A key can go down and up in one frame, while a pad control has to stay down until the
        // next tick, which the flag arranges.
        if (pad)
            steerAttackDown_ = true;
        else
            PushSteering(window, attackControl, false);
    }
    return Outcome::Wait;
}

// Hands the controls to a scripted player until the condition holds. The condition is tested
// first, so if it is already true no player is created. The player is made once and kept over the
// following ticks, and it is removed on success and on timeout alike. The limit is in game
// seconds, so time spent in windows that stop the clock does not count.
WalkthroughDriver::Outcome WalkthroughDriver::Autoplay(const Step& step) {
    const Check c = Evaluate(step.condition);
    if (c.holds) {
        StopAutoplay();
        return Outcome::DoneAfterEvents;
    }
    if (!autoPlayer_) {
        Engine::GameObject& go = world_->CreateObject("WalkthroughAutoPlayer");
        // The step may run across a scene change, which would otherwise take the scripted player
        // away with the old scene.
        world_->DontDestroyOnLoad(go);
        auto& bot = go.AddComponent<AutoPlayer>();
        if (step.reckless) {
            bot.fightMargin = 1e6f;
            bot.seekFights = true;
        }
        // What to do with a carcass is the script's to say.
        bot.useFood = false;
        // It plays a quest the script took and closes the reward windows, but takes none itself.
        auto& quests = go.AddComponent<QuestPlayer>();
        quests.acceptQuests = false;
        quests.seekGivers = false;
        // With family it also seeks a mate, but leaves the family screen to the script.
        if (step.family) go.AddComponent<FamilyPlayer>().useScreen = false;
        // A first launch's dialog, a running tutorial and tip windows are got through.
        go.AddComponent<TutorialPlayer>();
        autoPlayer_ = &go;
    }
    if (world_->time().time() - startGameTime_ < step.seconds) return Outcome::Wait;
    StopAutoplay();
    failure_ = "still not so after " + FormatNumber(step.seconds) + " game s: " + c.seen;
    return Outcome::Failed;
}

// Can be called at any time: with no living player it only clears the reference. Scripted input is
// cleared only if a player was there to leave some behind.
void WalkthroughDriver::StopAutoplay() {
    if (Engine::GameObject* go = autoPlayer_.get()) {
        world_->Destroy(*go);
        // Whatever it held is let go, as a person's hands leave the keys.
        world_->Service<Engine::Input>().ClearScript();
    }
    autoPlayer_.Reset();
}

// Runs the steps that need a single tick. Those that push input or change the display ask for a
// frame before the next step, while remembering a value and taking a screenshot let it follow at
// once.
WalkthroughDriver::Outcome WalkthroughDriver::Act(Engine::Window& window, const Step& step) {
    switch (step.kind) {
        case Step::Kind::Click:
        case Step::Kind::Tap: {
            Engine::Vector2 p;
            if (!TargetPoint(window, step.target, p)) return Outcome::Failed;
            if (step.kind == Step::Kind::Click) {
                // The pointer moves first, so the UI sees it over the target before the button
                // goes down.
                window.PushMouseMove(p);
                window.PushMouseButton(0, p, true);
                window.PushMouseButton(0, p, false);
            } else {
                window.PushTouch(kTapFinger, p, Engine::TouchPhase::Began);
                window.PushTouch(kTapFinger, p, Engine::TouchPhase::Ended);
            }
            return Outcome::DoneAfterEvents;
        }
        case Step::Kind::Press:
            // All keys go down before the first goes up, so a step with several keys works as a
            // combination.
            for (Engine::Key k : step.keys)
                window.PushKey(k, true);
            for (Engine::Key k : step.keys)
                window.PushKey(k, false);
            return Outcome::DoneAfterEvents;
        case Step::Kind::Type:
            window.PushText(step.text);
            return Outcome::DoneAfterEvents;
        case Step::Kind::Resize:
            window.Resize(step.width, step.height);
            return Outcome::DoneAfterEvents;
        case Step::Kind::Language: {
            auto& texts = world_->Service<Engine::TextService>();
            // Checked first so that a misspelt code fails here, with the known codes listed, and
            // not later as a missing text.
            if (!texts.HasLanguage(step.text)) {
                failure_ = "there is no language " + Quote(step.text) + "; languages:";
                for (const std::string& code : texts.LanguageCodes())
                    failure_ += " " + code;
                return Outcome::Failed;
            }
            texts.SetCurrentLanguage(step.text);
            return Outcome::DoneAfterEvents;
        }
        case Step::Kind::Remember: {
            std::string why, parts;
            const std::optional<double> v = ValueOf(step.value, why, parts);
            if (!v) {
                failure_ = why;
                return Outcome::Failed;
            }
            // Remembering under a name used before replaces the old value.
            remembered[step.text] = *v;
            return Outcome::Done;
        }
        case Step::Kind::Screenshot: {
            std::string error;
            const std::string path = OutputPath(step.text);
            if (!window.SaveScreenshot(path, error)) {
                failure_ = error;
                return Outcome::Failed;
            }
            out_ << scriptName_ << ":" << step.line << ": screenshot written to " << path << "\n";
            return Outcome::Done;
        }
        default:
            failure_ = "this step cannot be run";
            return Outcome::Failed;
    }
}

// Turns a target into a window point. Shares of the window are multiplied out directly, while
// texts and paths are found in screen pixels and then converted. When a text or path cannot be
// used, failure_ says why and `point` is left alone.
bool WalkthroughDriver::TargetPoint(Engine::Window& window, const Target& target,
                                    Engine::Vector2& point) {
    const Engine::Vector2 screen = ScreenSize();
    switch (target.kind) {
        case Target::Kind::Point: {
            const Engine::Vector2 size = window.size();
            point = {target.point.x * size.x, target.point.y * size.y};
            return true;
        }
        case Target::Kind::Text: {
            // The topmost of equal texts that nothing covers: the one a person would take for
            // the button. A text under another window is not clicked through that window.
            const std::vector<VisibleText> texts = VisibleTexts(*world_, screen);
            std::string covered;
            // Drawing order puts the topmost text last, so the search runs backwards. With two
            // "OK" labels the upper one is taken, and the lower one only if the upper is covered.
            for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
                if (it->text != target.name) continue;
                const Engine::GameObject* hit =
                    world_->Service<Engine::UIEventSystem>().Raycast(it->center, screen);
                // No hit at all counts as uncovered, as for a plain label that takes no clicks.
                if (hit && !Covers(*hit, it->object.get())) {
                    // Keeps the first cover found, the one over the topmost text, for the message.
                    if (covered.empty()) covered = PathOf(*hit);
                    continue;
                }
                point = window.ScreenToWindowPoint(it->center);
                return true;
            }
            // A click does not wait: a text that is still to come is waited for first.
            failure_ = covered.empty()
                           ? "no visible text " + Quote(target.name) +
                                 " now (a click does not wait for it: to wait until it comes, "
                                 "put the step 'wait until text " +
                                 Quote(target.name) + "' before this one); " +
                                 DescribeVisibleTexts()
                           : "the text " + Quote(target.name) + " is covered by " + covered;
            return false;
        }
        case Target::Kind::Path: {
            // A path gives the first match, and the click goes to the middle of its rectangle.
            // What lies on top of it is not tested here, unlike for a text.
            Engine::GameObject* go = FindByPath(*world_, target.name);
            if (!go) {
                failure_ = "there is no object at " + target.name +
                           " now (to wait until it comes, put the step 'wait until active " +
                           target.name + "' before this one)";
                return false;
            }
            if (!go->activeInHierarchy()) {
                failure_ = target.name + " is not active";
                return false;
            }
            Engine::Vector2 center;
            if (!ScreenCenter(*go, screen, center)) {
                failure_ = target.name + " is not a UI element";
                return false;
            }
            point = window.ScreenToWindowPoint(center);
            return true;
        }
    }
    return false;
}

// Adds up the signed terms of an expression. For a - b with a at 120 and b at 100 it returns 20
// and sets `parts` to "a is 120, b is 100", each value shown before its sign is applied. One term
// without a value makes the whole result empty, with the reason in `why`, so a missing value is
// never counted as zero.
std::optional<double> WalkthroughDriver::ValueOf(const ValueExpr& value, std::string& why,
                                                 std::string& parts) {
    double sum = 0;
    for (const ValueExpr::Term& t : value.terms) {
        double v = 0;
        std::string label = t.name;
        switch (t.kind) {
            case ValueExpr::Term::Kind::Number:
                v = t.number;
                break;
            case ValueExpr::Term::Kind::Query: {
                const std::optional<double> q = QueryValue(*world_, t.name, tally_);
                if (!q) {
                    why = t.name + " has no value now (no play running)";
                    return std::nullopt;
                }
                v = *q;
                break;
            }
            case ValueExpr::Term::Kind::Remembered: {
                const auto it = remembered.find(t.name);
                if (it == remembered.end()) {
                    why = t.name + " was not remembered";
                    return std::nullopt;
                }
                v = it->second;
                break;
            }
            case ValueExpr::Term::Kind::Count:
            case ValueExpr::Term::Kind::CountActive: {
                const bool active = t.kind == ValueExpr::Term::Kind::CountActive;
                int n = 0;
                // A path without indexes matches several objects, and each counts. A path that
                // leads nowhere, or is malformed, counts as 0 and is no error.
                for (Engine::GameObject* go : FindAllByPath(*world_, t.name))
                    n += !active || go->activeInHierarchy() ? 1 : 0;
                v = n;
                label = std::string(active ? "count active " : "count ") + t.name;
                break;
            }
        }
        // Literal numbers can be read in the expression itself, so only looked-up values are
        // listed.
        if (t.kind != ValueExpr::Term::Kind::Number)
            parts += (parts.empty() ? "" : ", ") + label + " is " + FormatNumber(v);
        sum += t.sign * v;
    }
    // For a single term the breakdown would just repeat the total.
    if (value.terms.size() == 1 && value.terms[0].kind != ValueExpr::Term::Kind::Number)
        parts.clear();
    return sum;
}

std::string WalkthroughDriver::DescribeVisibleTexts() const {
    const std::vector<VisibleText> texts = VisibleTexts(*world_, ScreenSize());
    if (texts.empty()) return "no text is visible";
    std::string out = "visible texts:";
    for (const VisibleText& t : texts)
        out += " " + Quote(t.text);
    return out;
}

// Tests a condition once, without waiting; repeating is up to the step. When it does not hold,
// `seen` describes what was there instead, and the steps put that into their failure message.
WalkthroughDriver::Check WalkthroughDriver::Evaluate(const Condition& c) {
    Check check;
    switch (c.kind) {
        case Condition::Kind::Text:
        case Condition::Kind::TextContaining:
        case Condition::Kind::NoText:
        case Condition::Kind::NoTextContaining: {
            const bool containing = c.kind == Condition::Kind::TextContaining ||
                                    c.kind == Condition::Kind::NoTextContaining;
            bool found = false;
            for (const VisibleText& t : VisibleTexts(*world_, ScreenSize()))
                found = found ||
                        (containing ? t.text.find(c.name) != std::string::npos : t.text == c.name);
            const bool wanted =
                c.kind == Condition::Kind::Text || c.kind == Condition::Kind::TextContaining;
            // One comparison serves both directions: a text that is found satisfies Text and fails
            // NoText, and the reverse if it is missing.
            check.holds = found == wanted;
            if (!check.holds)
                check.seen =
                    std::string(wanted ? "not visible" : "visible") + "; " + DescribeVisibleTexts();
            return check;
        }
        case Condition::Kind::Active:
        case Condition::Kind::Inactive: {
            // Inactive also holds when nothing exists at the path. If several objects share the
            // path, the first one decides, even when a later one is active.
            Engine::GameObject* go = FindByPath(*world_, c.name);
            const bool active = go && go->activeInHierarchy();
            check.holds = active == (c.kind == Condition::Kind::Active);
            if (!check.holds)
                check.seen = !go ? "there is no object at " + c.name
                                 : c.name + (active ? " is active" : " is not active");
            return check;
        }
        case Condition::Kind::NoTextOutside:
        case Condition::Kind::NoOverlappingButtons: {
            const std::vector<LayoutProblem> problems =
                c.kind == Condition::Kind::NoTextOutside
                    ? TextsOutsideTheScreen(*world_, ScreenSize())
                    : OverlappingButtons(*world_, ScreenSize());
            check.holds = problems.empty();
            for (const LayoutProblem& problem : problems)
                check.seen += (check.seen.empty() ? "" : "; ") + problem.what;
            return check;
        }
        case Condition::Kind::Scene: {
            const std::string& scene = world_->scenes().activeSceneName();
            check.holds = scene == c.name;
            if (!check.holds) check.seen = "the scene is " + Quote(scene);
            return check;
        }
        case Condition::Kind::TextOf:
        case Condition::Kind::TextOfContaining: {
            Engine::GameObject* go = FindByPath(*world_, c.name);
            // A hidden element fails here before its text is compared, so the message can tell a
            // hidden element from one with the wrong text.
            if (!go || !go->activeInHierarchy()) {
                check.seen = !go ? "there is no object at " + c.name : c.name + " is not shown";
                return check;
            }
            const std::string shown = ShownText(*world_, *go, ScreenSize());
            // The texts under the element are joined by spaces before comparing: labels "Coins"
            // and "120" match "Coins 120". TextOf needs the whole string, the containing form any
            // part of it.
            check.holds = c.kind == Condition::Kind::TextOf
                              ? shown == c.text
                              : shown.find(c.text) != std::string::npos;
            if (!check.holds)
                check.seen = shown.empty() ? c.name + " shows no text"
                                           : "the text of " + c.name + " is " + Quote(shown);
            return check;
        }
        case Condition::Kind::NoTextSmallerThan: {
            const std::vector<LayoutProblem> problems =
                TextsSmallerThan(*world_, ScreenSize(), static_cast<float>(c.pixels));
            check.holds = problems.empty();
            for (const LayoutProblem& problem : problems)
                check.seen += (check.seen.empty() ? "" : "; ") + problem.what;
            return check;
        }
        case Condition::Kind::Value: {
            std::string why, leftParts, rightParts;
            const std::optional<double> v = ValueOf(c.left, why, leftParts);
            // The right side is worked out only if the left has a value, so `why` keeps the reason
            // for the first one missing.
            const std::optional<double> other = v ? ValueOf(c.right, why, rightParts) : v;
            check.holds = v && other && Compare(*v, c.op, *other);
            if (check.holds) return check;
            if (!v || !other) {
                check.seen = why;
                return check;
            }
            const auto describe = [](const ValueExpr& e, double value, const std::string& parts) {
                std::string out = e.text + " is " + FormatNumber(value);
                // Gives a line such as "a - b is 20 (a is 120, b is 100)", so a failed sum shows
                // which term was off.
                if (e.terms.size() > 1 && !parts.empty()) out += " (" + parts + ")";
                return out;
            };
            check.seen = describe(c.left, *v, leftParts);
            // A right side that is just a number already stands in the script line, so it is not
            // described again.
            const bool plainNumber =
                c.right.terms.size() == 1 && c.right.terms[0].kind == ValueExpr::Term::Kind::Number;
            if (!plainNumber) check.seen += ", " + describe(c.right, *other, rightParts);
            return check;
        }
    }
    return check;
}

}  // namespace Quillomb::Autoplay
