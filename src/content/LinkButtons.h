#pragma once
// The main menu's outbound links: rate the game, the cross-promotion button with its cycling
// label, the website, and the share buttons; each fades while pressed.

#include "content/SceneBuilder.h"

namespace Quillomb::Content {

/// Builds the link buttons along the bottom of `menu`.
void BuildLinkButtons(SceneBuilder& b, const SceneContent& content, Transform& menu);

}  // namespace Quillomb::Content
