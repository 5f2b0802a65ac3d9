#pragma once
// Decoded pictures: a Texture2D holds RGBA8 pixels, row 0 at the top; a Sprite is a named
// rectangle of a texture (the whole texture for sprites made from a picture file). Both are
// assets shared with std::shared_ptr.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class Log;

class Texture2D {
  public:
    /// A texture of `width` x `height` pixels, all `fill`; sizes below 1 become 1.
    Texture2D(std::string name, int width, int height, Color fill = Color::clear());
    /// Takes `rgba` (width x height x 4 bytes, rows top to bottom).
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Row-major RGBA8, row 0 at the top.
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    /// The pixel at column x, row y (0 at the top), 0..1 per channel; clamped to the edges.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

  private:
    std::string name_;
    int width_ = 1, height_ = 1;
    std::vector<std::uint8_t> pixels_;
};

struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels of the texture
};

/// The edges of a sprite that a sliced Image keeps unstretched (its rounded corners), in
/// pixels of the sprite from each side. All zero: the sprite has no slices.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Sprite {
  public:
    Sprite(std::string name, std::shared_ptr<Texture2D> texture);
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, SpriteRect rect);
    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const SpriteRect& rect() const { return rect_; }
    const SpriteBorder& border() const { return border_; }
    /// Sets the slice border, each side clamped into 0..the sprite's size on its axis.
    void SetBorder(SpriteBorder border);

  private:
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
    SpriteRect rect_;
    SpriteBorder border_;
};

using TexturePtr = std::shared_ptr<Texture2D>;
using SpritePtr = std::shared_ptr<Sprite>;

/// Largest width or height DecodeImage accepts, in pixels.
inline constexpr int kMaxTextureSize = 8192;

/// Decodes a PNG (or another format stb_image reads) from untrusted bytes into a texture named
/// `name`. False with `error` for a bad picture or one larger than kMaxTextureSize a side.
TexturePtr DecodeImage(std::string name, std::span<const std::uint8_t> bytes, std::string& error);

/// The width and height a picture file declares, read from its header without decoding it;
/// false for bytes that are no picture.
bool PictureSize(std::span<const std::uint8_t> bytes, int& width, int& height);

/// Encodes the texture as a PNG file (for tools and tests); empty on failure.
std::vector<std::uint8_t> EncodePng(const Texture2D& texture);

}  // namespace Engine
