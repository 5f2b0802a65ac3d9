/*
 * Holds pictures as 8-bit RGBA in memory, describes sprites as rectangles on them, and converts
 * pictures from and to encoded files. Pixels lie row by row, four bytes each, and the constructors
 * make the buffer match the width and height; pixel access relies on that. Colours are floats from
 * 0 to 1 at the interface and bytes in storage. Decoding goes through stb_image, which reports the
 * size from the header before any pixels are unpacked.
 */
#include "engine/assets/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Sizes below 1 are raised to 1, so there is at least one pixel and the clamping in GetPixel has a
// valid range.
Texture2D::Texture2D(std::string name, int width, int height, Color fill)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)) {
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = Byte(fill.r);
        pixels_[i + 1] = Byte(fill.g);
        pixels_[i + 2] = Byte(fill.b);
        pixels_[i + 3] = Byte(fill.a);
    }
}

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(std::move(rgba)) {
    // A buffer of the wrong length is cut, or padded with zeros, which read as transparent black.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

// Coordinates outside the picture read the nearest edge pixel, whereas SetPixel ignores them.
Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row by row: in a picture 10 wide, pixel (3, 2) starts at (2 * 10 + 3)
    // * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture)
    : name_(std::move(name)), texture_(std::move(texture)) {
    if (texture_)
        rect_ = {0, 0, static_cast<float>(texture_->width()),
                 static_cast<float>(texture_->height())};
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, SpriteRect rect)
    : name_(std::move(name)), texture_(std::move(texture)), rect_(rect) {}

// Limits each side to the sprite's rectangle, so rect_ must be set first. With a width of 10, a
// left border of 12 becomes 10 and one of -1 becomes 0. NaN also becomes 0, since it fails the v >
// 0 test.
void Sprite::SetBorder(SpriteBorder border) {
    auto clamp = [](float v, float most) { return v > 0 ? (v < most ? v : most) : 0.0f; };
    border_ = {clamp(border.left, rect_.width), clamp(border.bottom, rect_.height),
               clamp(border.right, rect_.width), clamp(border.top, rect_.height)};
}

bool PictureSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    // stb_image takes the length as an int, so a larger buffer must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int comp = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                 static_cast<int>(bytes.size()), &width, &height, &comp) != 0;
}

TexturePtr DecodeImage(std::string name, std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "empty or oversized picture";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Check the declared size before decoding, so a forged header cannot make us allocate.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w < 1 || h < 1 || w > kMaxTextureSize || h > kMaxTextureSize) {
        error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " not supported";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, while `comp` receives the file's own
    // channel count. The copy below depends on four bytes per pixel.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels) {
        error = std::string("corrupt picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    // The buffer belongs to stb_image and must go back through its own free function, once the
    // pixels are copied.
    stbi_image_free(pixels);
    return std::make_shared<Texture2D>(std::move(name), w, h, std::move(rgba));
}

std::vector<std::uint8_t> EncodePng(const Texture2D& texture) {
    std::vector<std::uint8_t> out;
    // Appends, because the writer may deliver the file in several pieces. It captures nothing, so
    // that it converts to the plain function pointer stb expects; `out` arrives through `ctx`.
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        const auto* b = static_cast<const std::uint8_t*>(data);
        o->insert(o->end(), b, b + size);
    };
    // The last argument is the length of a row in bytes, with no padding between rows. A failed
    // write returns an empty vector.
    if (!stbi_write_png_to_func(sink, &out, texture.width(), texture.height(), 4,
                                texture.pixels().data(), texture.width() * 4))
        out.clear();
    return out;
}

}  // namespace Engine
