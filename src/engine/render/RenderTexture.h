#pragma once
// Off-screen render targets. A camera whose targetTexture is set draws into it instead of the
// screen; the backend leaves the result in `pixels` (RGBA8, row 0 at the top), which
// Rendering::ReadPixels copies into a Texture2D.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class RenderTexture {
  public:
    /// A target of `width` x `height` pixels (at least 1 each) with a depth buffer of `depthBits`
    /// (0, 16 or 24; other values read as 24).
    RenderTexture(int width, int height, int depthBits = 24);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    /// False after Release; a released target is created again when next rendered into.
    bool IsCreated() const { return created_; }
    /// Frees the pixels (and the backend's buffers, at its next frame).
    void Release();

    /// Row-major RGBA8 of the last rendering, row 0 at the top; empty before the first one.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// The pixel at column x, row y counted from the top; clear when out of range or empty.
    Color GetPixel(int x, int y) const;

    // Used by the backends.
    std::vector<std::uint8_t>& MutablePixels() {
        created_ = true;
        return pixels_;
    }
    /// Bumped on every rendering into the target (for caches).
    std::uint64_t revision() const { return revision_; }
    void MarkRendered() { ++revision_; }

  private:
    int width_, height_, depth_;
    bool created_ = false;
    std::uint64_t revision_ = 0;
    std::vector<std::uint8_t> pixels_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace Engine
