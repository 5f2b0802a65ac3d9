#pragma once
// The pictures of the UI theme's panels and buttons: white rounded rectangles, shaded a little
// (a lit rim, a darker lower lip on buttons), that an Image tints with its colour and draws
// sliced (Image::Type::Sliced), so that one small picture frames a panel of any size. The
// bundle tool (tools/bundle) packs them into the "sprites" bundle; content/theme.json names
// them with their slice borders.

#include <cstdint>
#include <string>
#include <vector>

namespace Quillomb::Content {

struct PanelPictureStyle {
    std::string name;
    /// Width and height, pixels.
    int size = 64;
    /// The corners' radius, pixels.
    float radius = 16;
    /// "panel" (a lit rim), "card" (a darker rim), "button" (lighter above, a darker lower lip).
    std::string style;
};

struct PanelPicture {
    std::string name;
    int width = 0, height = 0;
    /// RGBA8, row 0 at the top.
    std::vector<std::uint8_t> rgba;
};

/// The theme's panel and button pictures: uiPanel, uiCard, uiButton and uiRound.
const std::vector<PanelPictureStyle>& PanelPictureStyles();

/// Draws one picture.
PanelPicture DrawPanelPicture(const PanelPictureStyle& style);

}  // namespace Quillomb::Content
