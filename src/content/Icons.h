#pragma once
// Icons of the "sprites" bundle on buttons and in the HUD, and the names every scene may use.
// The pictures come from tools/bundle (tools/make_bundles.sh); see content/StreamingAssets.

#include <string>

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// An icon at the left end of `button`, as tall as 70 % of the button; the button's "Text"
/// label moves right to make room for it. `tint` colours the white icon.
Engine::Image& AddButtonIcon(SceneBuilder& b, Engine::Button& button, const std::string& sprite,
                             Engine::Color tint = Engine::Color::white());

/// The coin icon (the HUD's, in the coins' yellow) as a square image of `side` pixels at
/// `position` in `parent`, beside a label that shows an amount of coins.
Engine::Image& CoinIcon(SceneBuilder& b, Transform& parent, Anchors anchors, Vector2 position,
                        float side);

/// A square button of `size` that shows only `sprite` (arrows and the like), no text.
Engine::Button& IconButton(SceneBuilder& b, Transform& parent, const std::string& name,
                           const std::string& sprite, Anchors anchors, Vector2 position,
                           float size);

}  // namespace Quillomb::Content
