#pragma once
// TrueType fonts baked into one glyph atlas with stb_truetype, for UI text.
//
// Fonts are found by name: "<name>.ttf" in the folders of `searchPaths` (the system's DejaVu
// folder by default). A name that cannot be loaded falls back to DejaVuSans, logged once; when
// no font at all can be read, text is not drawn (logged once). A name is a file name, never a
// path: one with a slash, a backslash, ".." or a control character is refused like a missing
// font.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Math.h"

namespace Engine {

class Log;

/// One glyph's quad relative to the pen on the baseline (pixels of the baked size, y up), its
/// atlas fractions (v = 0 at the top) and the pen advance.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

class Font {
  public:
    /// Pixel height the atlas is baked at; text of other sizes scales the quads.
    static constexpr float kBakeSize = 40;

    /// Bakes the font in `ttf`; ok() tells whether it worked.
    Font(std::string name, std::vector<std::uint8_t> ttf);
    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }
    /// White pixels whose alpha is the glyph coverage.
    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    /// The glyph of `codepoint`, or of '?' when it was not baked.
    const GlyphQuad& Glyph(char32_t codepoint) const;
    /// Distance between the baselines of two lines, in pixels of the baked size.
    float lineHeight() const { return lineHeight_; }
    /// From the baseline up to the top of the tallest glyphs, pixels of the baked size.
    float ascent() const { return ascent_; }

  private:
    std::string name_;
    std::vector<std::uint8_t> ttf_;
    std::shared_ptr<Texture2D> atlas_;
    std::map<char32_t, GlyphQuad> glyphs_;
    GlyphQuad missing_;
    float lineHeight_ = kBakeSize * 1.17f;
    float ascent_ = kBakeSize * 0.76f;
    bool ok_ = false;
};

class FontLibrary {
  public:
    explicit FontLibrary(Log& log);
    std::vector<std::string> searchPaths{"/usr/share/fonts/truetype/dejavu"};
    /// The font called `name` (falls back as described above); nullptr when none can be read.
    /// The pointer stays valid as long as the library.
    const Font* Get(std::string_view name);

  private:
    const Font* Load(const std::string& name);
    Log& log_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    std::map<std::string, const Font*, std::less<>> resolved_;
};

/// Whether `name` can name a font file: not empty, no slash, backslash, ".." or control
/// character (so that it cannot reach outside the font folders).
bool IsPlainFontName(std::string_view name);

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine
