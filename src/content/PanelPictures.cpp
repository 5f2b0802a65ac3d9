#include "content/PanelPictures.h"

#include <algorithm>
#include <cmath>

namespace Quillomb::Content {

const std::vector<PanelPictureStyle>& PanelPictureStyles() {
    static const std::vector<PanelPictureStyle> specs{
        {"uiPanel", 96, 28, "panel"},
        {"uiCard", 64, 16, "card"},
        {"uiButton", 72, 20, "button"},
        {"uiRound", 64, 30, "button"},
    };
    return specs;
}

namespace {

// Signed distance from (x, y) to the edge of a rounded square of side `size` inset by `margin`
// with corners of radius `r`: negative inside.
float EdgeDistance(float x, float y, float size, float margin, float r) {
    const float lo = margin + r, hi = size - margin - r;
    const float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    if (dx > 0 || dy > 0) return std::sqrt(dx * dx + dy * dy) - r;
    // Inside the inner square: the nearer straight edge.
    return -std::min({x - margin, size - margin - x, y - margin, size - margin - y});
}

}  // namespace

PanelPicture DrawPanelPicture(const PanelPictureStyle& style) {
    PanelPicture out;
    out.name = style.name;
    out.width = out.height = style.size;
    out.rgba.assign(static_cast<std::size_t>(style.size) * style.size * 4, 0);
    const float size = static_cast<float>(style.size);
    const float margin = 1;
    for (int y = 0; y < style.size; ++y)
        for (int x = 0; x < style.size; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float d = EdgeDistance(fx, fy, size, margin, style.radius);
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float inside = -d;  // pixels from the edge
            float shade = 1;
            if (style.style == "panel") {
                // A lit rim three pixels wide around a slightly darker middle.
                shade = inside < 3 ? 1.0f : 0.88f;
            } else if (style.style == "card") {
                shade = inside < 2 ? 0.72f : 1.0f;
            } else if (style.style == "button") {
                // Lighter toward the top, and a darker lip along the bottom edge.
                const float bottom = size - margin - fy;
                shade = 1.0f - 0.14f * (fy / size);
                if (bottom < 6 && inside < 6) shade = 0.62f;
                if (inside < 2 && bottom >= 6) shade = std::min(1.0f, shade + 0.1f);
            }
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * style.size + x) * 4];
            const auto v =
                static_cast<std::uint8_t>(std::lround(std::clamp(shade, 0.0f, 1.0f) * 255));
            p[0] = p[1] = p[2] = v;
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    return out;
}

}  // namespace Quillomb::Content
