/*
 * Clamps a target's size and depth on construction, frees its pixels and reads single ones as 0..1
 * colours.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      depth_(depthBits == 0 || depthBits == 16 ? depthBits : 24) {}

void RenderTexture::Release() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
}

Color RenderTexture::GetPixel(int x, int y) const {
    // The size test catches a target with no pixels yet, or none since Release, before the index
    // below is used.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ ||
        pixels_.size() < static_cast<std::size_t>(width_) * height_ * 4)
        return Color::clear();
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

}  // namespace Engine
