#pragma once
// `quillomb play`: one run of the game in a window.

#include <iosfwd>
#include <memory>

#include "CommandLine.h"
#include "SceneLook.h"
#include "engine/storage/DataFolder.h"

namespace Engine {
class World;
}

namespace Quillomb::App {

/// The stored setting that caps the frames a second of a window a person plays (whole frames,
/// 0 for no cap; 60 when it is not set).
inline constexpr const char* kFrameCapKey = "maxFps";

/// The frame cap the stored setting asks for: 60 when it is not set; a value outside 0..1000 is
/// logged as a warning and 60 used.
double FrameCapSetting(Engine::World& world);

/// Starts the game with the player's data folder; returns the exit status.
int RunPlay(const Options& options, const Engine::DataFolder& folder, std::ostream& out,
            std::ostream& err);

}  // namespace Quillomb::App
