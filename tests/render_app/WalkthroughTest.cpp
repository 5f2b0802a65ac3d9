/*
 * Plays small walkthrough scripts against the real game and checks the exit status, the report and
 * the failure pictures. Most cases write a script into a fresh folder, hand it to the play command
 * through Play and search the captured output for the exact script line and reason. Status 1 means
 * a step failed, 2 that the script could not be read or parsed. Cases that need the game past its
 * first launch put a save into the data folder before Play runs. The last case bypasses the
 * command line: it builds a joystick by hand and runs a WalkthroughDriver in its own window,
 * recording the input axis after each frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "CommandLine.h"
#include "TestFiles.h"
#include "autoplay/WalkthroughDriver.h"
#include "autoplay/WalkthroughScript.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/Window.h"
#include "player/JoystickTouchArea.h"

namespace {

namespace fs = std::filesystem;

using TestSupport::FreshFolder;

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and the
// file closed before a caller starts the game on it.
fs::path WriteScript(const fs::path& dir, const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    std::ofstream(path) << text;
    return path;
}

// What one run of the play command left behind. The -1 is a placeholder that Play replaces with
// the command's own status.
struct PlayRun {
    int status = -1;
    std::string out, err;
};

// Runs the command inside the test process with string streams in place of the console. The save
// goes to dir/data and the pictures to dir/out, so two runs given the same dir share both.
PlayRun Play(const fs::path& dir, const fs::path& script) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::istringstream in;
    std::ostringstream out, err;
    PlayRun r;
    r.status = Quillomb::App::RunCommandLine(
        {"play", "--walkthrough", script.string(), "--data-dir", (dir / "data").string(),
         "--output-dir", (dir / "out").string()},
        in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(Walkthrough, AMissingTextFailsWithItsLineWhatWasSeenAndAScreenshot) {
    const fs::path dir = FreshFolder("walkthrough_missing_text");
    const fs::path script = WriteScript(dir, "missing.walk",
                                        "# the menu has no credits\n"
                                        "wait until text \"Play\"\n"
                                        "expect text \"Credits\"\n"
                                        "click \"Play\"\n");
    const PlayRun r = Play(dir, script);
    // Without an OpenGL context the command also fails, so this test for the window's message has
    // to come before the status is judged.
    if (r.err.find("cannot open") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("missing.walk:3: expect text \"Credits\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("visible texts: \"Quillomb\" \"Play\" \"Settings\" \"Quit\""),
              std::string::npos)
        << r.out;
    const fs::path shot = dir / "out" / "missing.walk-line3.png";
    ASSERT_TRUE(fs::exists(shot)) << r.out;
    // A size above 1000 bytes rules out a file that was created but left empty or holds only a
    // header.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// A text under an open window is seen, but a click on it lands on the window: the step fails
// naming what covers it instead of clicking the window by mistake.
// The data folder of a returning player (the first launch's dialog and the tutorial done), as
// the walkthrough tests start from.
void AsReturningPlayer(const fs::path& dir) {
    // The save is written into the folder that Play later passes as --data-dir, so this helper
    // must run before Play and with the same dir.
    fs::create_directories(dir / "data");
    std::ifstream seed(fs::path(QUILLOMB_SOURCE_DIR) /
                       "tests/walkthroughs/seed/returning.save.json");
    std::stringstream in;
    in << seed.rdbuf();
    // The save command takes the JSON from its input stream and writes the game's own save format
    // to the path given. Going through the command keeps the seed readable as text and leaves the
    // encoding to the program.
    std::istringstream save(in.str());
    std::ostringstream out, err;
    ASSERT_EQ(Quillomb::App::RunCommandLine(
                  {"save", "write", (dir / "data" / "brask.dat").string()}, save, out, err),
              0)
        << err.str();
}

TEST(Walkthrough, AClickOnACoveredTextFailsNamingWhatCoversIt) {
    const fs::path dir = FreshFolder("walkthrough_covered");
    AsReturningPlayer(dir);
    const fs::path script = WriteScript(dir, "covered.walk",
                                        "wait until text \"Play\"\n"
                                        "click \"Play\"\n"
                                        "wait until text \"Pause\" within 30 s\n"
                                        "wait 0.5 s\n"
                                        "click \"Pause\"\n"
                                        "wait until text \"Paused\"\n"
                                        "click \"Settings\"\n"
                                        "expect text \"Continue\"\n"
                                        "click \"Continue\"\n");
    const PlayRun r = Play(dir, script);
    if (r.err.find("cannot open") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("covered.walk:9: click \"Continue\"\n  the text \"Continue\" is covered "
                         "by Canvas/PauseScreen/SettingsPanel"),
              std::string::npos)
        << r.out;
}

// A newcomer's click on a text that has not come yet (a dialog still opening) fails at once, and
// the report names the step that waits for it.
TEST(Walkthrough, AClickOnWhatIsNotThereYetSaysHowToWaitForIt) {
    const fs::path dir = FreshFolder("walkthrough_not_yet");
    // The click is the very first step, with no wait before it, so it runs while the text is not
    // on screen.
    const PlayRun text = Play(dir, WriteScript(dir, "early.walk", "click \"Continue\"\n"));
    if (text.err.find("cannot open") != std::string::npos) GTEST_SKIP() << text.err;
    EXPECT_EQ(text.status, 1) << text.out << text.err;
    EXPECT_NE(text.out.find("early.walk:1: click \"Continue\"\n  no visible text \"Continue\" now"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("'wait until text \"Continue\"'"), std::string::npos) << text.out;
    // The second run addresses an object by its path instead of by its text, and the hint has to
    // change with it: "wait until active" rather than "wait until text".
    const PlayRun path =
        Play(dir, WriteScript(dir, "path.walk", "tap path Canvas/QuestScreen/AcceptButton\n"));
    EXPECT_EQ(path.status, 1) << path.out << path.err;
    EXPECT_NE(path.out.find("'wait until active Canvas/QuestScreen/AcceptButton'"),
              std::string::npos)
        << path.out;
}

// restart closes the game and starts it again in the same run: the script goes on in the new
// game with what it remembered, and a later failure is reported (and pictured) as any other.
TEST(Walkthrough, ARestartGoesOnInTheNewGameWithTheRememberedValues) {
    // The 30 frames waited before the restart make the remembered number large enough to compare
    // with. If before is 40, later is 42, and the new game must show "Play" with its frame count
    // below 40. That proves the count began again while both remembered values survived.
    const fs::path dir = FreshFolder("walkthrough_restart");
    AsReturningPlayer(dir);
    const fs::path script = WriteScript(dir, "again.walk",
                                        "wait until text \"Play\"\n"
                                        "wait 30 frames\n"
                                        "remember frame as before\n"
                                        "remember before + 2 as later\n"
                                        "restart\n"
                                        "wait until text \"Play\"\n"
                                        "expect frame < before\n"
                                        "expect later = before + 2\n"
                                        "expect text \"Credits\"\n");
    const PlayRun r = Play(dir, script);
    if (r.err.find("cannot open") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("again.walk:5: restarting the game"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("again.walk:9: expect text \"Credits\"\n  not visible"), std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(dir / "out" / "again.walk-line9.png")) << r.out;
}

// A bad script is refused before any window opens, so no skip for a missing OpenGL context is
// needed here.
TEST(Walkthrough, AScriptThatDoesNotParseExitsWithTwoNamingLineAndColumn) {
    const fs::path dir = FreshFolder("walkthrough_typo");
    const fs::path script = WriteScript(dir, "typo.walk", "wait 2 frames\nclick \"Play\" twice\n");
    const PlayRun r = Play(dir, script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("typo.walk:2:14: unexpected 'twice'"), std::string::npos) << r.err;
    // Nothing was played: no data folder was made.
    EXPECT_FALSE(fs::exists(dir / "data"));

    // An unreadable script gives the same status as one that does not parse, so the message tells
    // the two apart.
    const PlayRun missing = Play(dir, dir / "nowhere.walk");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the walkthrough"), std::string::npos) << missing.err;
}

TEST(Walkthrough, AGameThatQuitsBeforeTheScriptIsThroughFailsOnTheStepItWasOn) {
    const fs::path dir = FreshFolder("walkthrough_quit");
    const fs::path script = WriteScript(dir, "quit.walk",
                                        "wait until text \"Quit\"\n"
                                        "click \"Quit\"\n"
                                        "wait 60 frames\n");
    const PlayRun r = Play(dir, script);
    if (r.err.find("cannot open") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("quit.walk:3: wait 60 frames\n  the game ended before this step was done"),
              std::string::npos)
        << r.out;
}

// A drag reaches the on-screen joystick as a person's touch does: through the window's events
// and the UI event system, into the Input service's axes.
TEST(Walkthrough, ADragMovesTheOnScreenJoystickAndLettingGoReleasesIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::World world(1);
    Engine::GameObject& root = world.CreateObject("Canvas");
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    // The window below opens at the same 640 x 360, so the drag's length can be compared directly
    // with the stick's radius.
    canvas.referenceResolution = {640, 360};
    // The game's touch area: the joystick starts where the finger lands.
    Engine::GameObject& area = world.CreateObject("TouchArea", &root.transform());
    auto& rt = area.AddComponent<Engine::RectTransform>();
    // The anchors stretch the area over the left half of the canvas at full height. The drag runs
    // at x = 0.25, down the middle of that half.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    area.AddComponent<Engine::Image>().color = Engine::Color(1, 1, 1, 0.2f);
    auto& touch = area.AddComponent<Quillomb::Utils::JoystickTouchArea>();
    Engine::GameObject& back = world.CreateObject("Back", &area.transform());
    back.AddComponent<Engine::RectTransform>().sizeDelta = {100, 100};
    Engine::GameObject& knob = world.CreateObject("Knob", &back.transform());
    knob.AddComponent<Engine::RectTransform>().sizeDelta = {40, 40};
    auto& stick = knob.AddComponent<Engine::OnScreenJoystick>();
    // Half the width of the 100-point back plate. The drag covers 0.4 x 360 = 144 points, almost
    // three times this radius.
    stick.radius = 50;
    touch.joystick = &stick;
    touch.backJoystick = &back;
    auto& input = world.Service<Engine::Input>();

    // The two frames waited after the drag keep the run going once the finger has lifted, so the
    // recorder can still see the axis return to zero.
    auto parsed = Quillomb::Autoplay::ParseWalkthrough(
        "drag 0.25 0.8 to 0.25 0.4 for 1 s\n"
        "wait 2 frames\n");
    // The parser returns either the steps or an error. std::get below would throw on the wrong
    // one, so this is asserted first.
    ASSERT_TRUE(std::holds_alternative<std::vector<Quillomb::Autoplay::Step>>(parsed));
    std::ostringstream out;
    Quillomb::Autoplay::WalkthroughDriver driver(
        world, std::get<std::vector<Quillomb::Autoplay::Step>>(std::move(parsed)), "drag.walk",
        FreshFolder("walkthrough_drag").string(), out);

    // last starts at 1 so that the final check for 0 can pass only if a frame wrote it. most
    // starts at 0, so downward readings leave it unchanged.
    float most = 0, last = 1;
    int held = 0;
    Engine::Window window(world);
    Engine::WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    // With a fixed frame time the one-second drag spans about 60 frames on a fast or slow machine,
    // which makes a count of frames a usable measure.
    options.fixedFrameSeconds = 1.0 / 60;
    // Wraps the walkthrough driver to sample the vertical axis after each frame. A struct local to
    // a function cannot use that function's variables, so it gets pointers, which must be set
    // before the window runs. The axis is read before the inner driver acts, and the inner result
    // is returned unchanged, so the script still decides when the run ends.
    struct Recorder : Engine::WindowDriver {
        Quillomb::Autoplay::WalkthroughDriver* inner;
        Engine::Input* input;
        float* most;
        float* last;
        int* held;
        std::optional<int> AfterFrame(Engine::Window& w) override {
            const float v = input->GetAxisRaw("Vertical");
            *most = std::max(*most, v);
            *last = v;
            if (v > 0.9f) ++*held;
            return inner->AfterFrame(w);
        }
    } recorder;
    recorder.inner = &driver;
    recorder.input = &input;
    recorder.most = &most;
    recorder.last = &last;
    recorder.held = &held;
    // Open takes the options, so the recorder has to be in place before that call.
    options.driver = &recorder;
    std::string error;
    if (!window.Open(options, error)) GTEST_SKIP() << "no OpenGL context can be made: " << error;
    // An upward drag of 40% of 360 points: more than the radius, so full deflection.
    EXPECT_EQ(window.Run(), 0) << out.str();
    EXPECT_GT(most, 0.99f);
    // Held at full deflection for most of the second the drag lasted.
    EXPECT_GT(held, 40);
    EXPECT_EQ(last, 0) << "letting go releases the joystick";
}

}  // namespace
