#pragma once
// Amounts of coins and XP shown with their icons, and the mark of a button that plays a
// rewarded video: every screen that shows a reward or offers a video uses these.

#include <string>

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

enum class AmountKind { Coins, Xp };

/// A row `name` of `size` at `position` in `parent`: the amount's icon ("CoinIcon" or "XpIcon",
/// as tall as the row) at its left end and the label ("Text", left aligned beside it) in the
/// theme's coins or XP colour. Returns the label.
Engine::Text& AmountLabel(SceneBuilder& b, Transform& parent, const std::string& name,
                          AmountKind kind, Anchors anchors, Vector2 position, Vector2 size,
                          TextRole role = TextRole::Body);

/// Marks `button` as one that plays a rewarded video: the video icon at its left end.
Engine::Image& MarkVideoButton(SceneBuilder& b, Engine::Button& button);

}  // namespace Quillomb::Content
