#pragma once
// Icons of the "sprites" bundle on buttons and in the HUD, and the names every scene may use.
// The pictures come from tools/bundle (tools/make_bundles.sh); see content/StreamingAssets.

#include <optional>
#include <string>

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// An icon at the left end of `button` (its side the theme's buttonIconScale of the button's
/// height); the button's "Text" label moves right to make room for it. `tint` colours the white
/// icon (the theme's icon colour when not given); greyed with the label when the button is.
Engine::Image& AddButtonIcon(SceneBuilder& b, Engine::Button& button, const std::string& sprite,
                             std::optional<Engine::Color> tint = std::nullopt);

/// The coin icon (the HUD's, in the theme's coins colour) as a square image of `side` pixels at
/// `position` in `parent`, beside a label that shows an amount of coins.
Engine::Image& CoinIcon(SceneBuilder& b, Transform& parent, Anchors anchors, Vector2 position,
                        float side);

/// A square button of `size` in the theme's icon style that shows only `sprite` (arrows and
/// the like), no text.
Engine::Button& IconButton(SceneBuilder& b, Transform& parent, const std::string& name,
                           const std::string& sprite, Anchors anchors, Vector2 position,
                           float size);

}  // namespace Quillomb::Content
