#pragma once
// Parsing and dispatch of quillomb's command line.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Quillomb::App {

enum class ExitCode { Ok = 0, Failure = 1, Usage = 2 };

struct Options {
    std::string command = "play";
    std::vector<std::string> operands;  // what follows the command
    std::optional<std::string> dataDir;
    std::optional<unsigned> seed;
    /// sim: minutes of game time to play.
    double minutes = 10;
    /// sim: how the scripted player plays ("expert" or "novice").
    std::string player = "expert";
    /// play: frames to run before exiting (0: until the window is closed).
    int frames = 0;
    /// play: draw only every N-th frame (1: every frame).
    int drawEvery = 1;
    /// play: wild animals placed near the start of the game scene beside its own.
    int crowd = 0;
    /// play: with frames, print the frame time, draw and triangle figures at the end.
    bool stats = false;
    /// play: with frames, where the last frame is written as a PNG.
    std::optional<std::string> screenshot;
    /// play: the scene to start in instead of "menu".
    std::optional<std::string> scene;
    /// play: a walkthrough script to play through the window.
    std::optional<std::string> walkthrough;
    /// play: where a walkthrough's screenshots go (default: the working folder).
    std::optional<std::string> outputDir;
    bool help = false;
    bool version = false;
};

/// Parses the arguments after the program name. On a usage error returns nullopt and sets
/// `error` to one line.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// Runs quillomb with these arguments; returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace Quillomb::App
