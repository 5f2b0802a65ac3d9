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

/// Plays `options.minutes` of game time of the "game" scene with the player's data folder
/// `folder` (its save is loaded at the start and written at the end, as quitting the game does),
/// with ads never loaded and the development-build flag off, so that a run is the same in every
/// build type. Writes the summary to `out`: game time, frames, kills by species, XP and level,
/// coins, food, deaths, the coins earned and spent and the game time of the first purchase
/// (any, an upgrade, a hat), the final state hash, and last the frames simulated per wall-clock
/// second. Everything but that last line is the same for the same seed, frame time and starting
/// save. Returns 0; 1 with one line on `err` for a content error, a data folder that cannot be
/// made, or a game that stopped advancing (paused for good); 2 for options out of range.
int RunSim(const SimOptions& options, const Engine::DataFolder& folder, std::ostream& out,
           std::ostream& err);

}  // namespace Quillomb::App
