#pragma once
// The loading screen: a canvas of its own, drawn over every other, that the scene loader keeps
// up through a scene switch while the next scene is built over several frames.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// Builds the hidden loading screen ("LoadingCanvas/LoadingScreen": the game's name, the word
/// for loading and a progress bar in a frame) and its `SceneLoader`.
Data::Levels::SceneLoader& BuildLoadingScreen(SceneBuilder& b);

}  // namespace Quillomb::Content
