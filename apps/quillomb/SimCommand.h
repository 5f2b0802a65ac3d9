#pragma once
// `quillomb sim`: the game scene played headless by the scripted player (Content::AutoPlayer)
// for a span of game time at a fixed frame time, then a summary and the game's own save.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/storage/DataFolder.h"

namespace Quillomb::App {

struct SimOptions {
    /// Game time to play, minutes (above 0).
    double minutes = 10;
    /// Seed of the World's random generator.
    std::uint32_t seed = 1;
    /// Real seconds per frame, fixed (above 0).
    double frameTime = 1.0 / 30;
    /// How the scripted player plays: "expert" (knows every animal's place and strength),
    /// "novice" (plays like a new person, see Autoplay::AutoProfile) or "person" (plays by keys
    /// on what the screen shows, see Autoplay::PersonPlayer).
    std::string player = "expert";
};

/// Tells a sim whose game no longer advances from one that waits in a window (the shop, a
/// video, a quest's windows, the loading of a restart). Fed the game time after every frame,
/// it counts the game as stopped once its game time has stood still for `kLongestPause` real
/// seconds of frames in a row, or once the frames in which it ran come to `kRunFactor` times
/// those the span needs (a game that crawls). Pauses in between, however many, are not held
/// against the run.
class StallWatch {
  public:
    /// No window of the scripted players stays open this long, real seconds.
    static constexpr double kLongestPause = 600;
    static constexpr double kRunFactor = 3;

    /// `span` game seconds to play at `frameTime` real seconds a frame.
    StallWatch(double span, double frameTime);
    /// After a frame, with the game time it reached: false once the game counts as stopped.
    bool Frame(double gameTime);

  private:
    long long pauseLimit_, runLimit_;
    long long standing_ = 0, running_ = 0;
    double last_ = 0;
};

/// Plays `options.minutes` of game time of the "game" scene with the player's data folder
/// `folder` (its save is loaded at the start and written at the end, as quitting the game does),
/// with ads never loaded and the development-build flag off, so that a run is the same in every
/// build type. Writes the summary to `out`: game time, frames, kills by species and in each 10
/// minutes of game time, XP and level, coins, food, deaths, the coins earned and spent and the
/// game time of the first purchase (any, an upgrade, a hat), the final state hash, and last the
/// frames simulated per wall-clock second. Everything but that last line is the same for the same
/// seed, frame time and starting save. Returns 0; 1 with one line on `err` for a content error, a
/// data folder that cannot be made, or a game that stopped advancing (paused for good); 2 for
/// options out of range.
int RunSim(const SimOptions& options, const Engine::DataFolder& folder, std::ostream& out,
           std::ostream& err);

}  // namespace Quillomb::App
