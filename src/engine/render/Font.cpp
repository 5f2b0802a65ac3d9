/*
 * Bakes TrueType glyphs into a texture atlas, finds fonts by name and decodes UTF-8 into the code
 * points used to look glyphs up. FontLibrary::Get resolves a name through Load, which reads the
 * file and builds a Font; both keep their results, failures included. A Font is fully built in its
 * constructor, and ok() has to be checked before its atlas is used.
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/log/Log.h"

namespace Engine {

namespace {
constexpr int kAtlasSize = 1024;
// Latin with its accents, Greek, Cyrillic and common punctuation.
constexpr int kRanges[][2] = {{32, 126},    {160, 591},   {880, 1023}, {1024, 1279},
                              {8208, 8231}, {8364, 8364}, {8470, 8482}};
}  // namespace

Font::Font(std::string name, std::vector<std::uint8_t> ttf)
    : name_(std::move(name)), ttf_(std::move(ttf)) {
    stbtt_fontinfo info;
    // Returning early leaves ok_ false, the atlas null and the metrics at their defaults.
    if (ttf_.empty() ||
        !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0)))
        return;
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale;
    // The descent is negative in stb, so subtracting it adds its height. With ascent 800, descent
    // -200, gap 90 and scale 40 / 1000, the line height is 1090 * 0.04 = 43.6 pixels.
    lineHeight_ = static_cast<float>(asc - desc + gap) * scale;

    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // The padding of 1 keeps a pixel between glyphs, so filtered sampling at an edge does not pick
    // up a neighbour.
    if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) return;
    stbtt_PackSetOversampling(&pack, 1, 1);
    constexpr std::size_t kRangeCount = std::size(kRanges);
    std::vector<std::vector<stbtt_packedchar>> chars(kRangeCount);
    std::vector<stbtt_pack_range> ranges(kRangeCount);
    for (std::size_t i = 0; i < kRangeCount; ++i) {
        // Both ends of a range are included: 32 to 126 is 95 glyphs.
        const int count = kRanges[i][1] - kRanges[i][0] + 1;
        chars[i].resize(static_cast<std::size_t>(count));
        ranges[i] = {};
        ranges[i].font_size = kBakeSize;
        ranges[i].first_unicode_codepoint_in_range = kRanges[i][0];
        ranges[i].num_chars = count;
        // stb writes through this pointer while packing, so chars[i] must not be resized after
        // this point.
        ranges[i].chardata_for_range = chars[i].data();
    }
    // Glyphs the font lacks are packed as empty boxes; a full atlas leaves the rest empty.
    stbtt_PackFontRanges(&pack, ttf_.data(), 0, ranges.data(), static_cast<int>(kRangeCount));
    stbtt_PackEnd(&pack);

    for (std::size_t i = 0; i < kRangeCount; ++i)
        for (int k = 0; k < ranges[i].num_chars; ++k) {
            const stbtt_packedchar& pc = chars[i][static_cast<std::size_t>(k)];
            const char32_t cp = static_cast<char32_t>(kRanges[i][0] + k);
            // Empty boxes get no entry, which makes Glyph fall back to '?'. The space is kept
            // although it has no pixels, because its advance moves the pen.
            if (cp != U' ' && pc.x1 == pc.x0) continue;
            GlyphQuad g;
            // stb's y grows downwards from the baseline; ours grows upwards.
            g.x0 = pc.xoff;
            g.x1 = pc.xoff2;
            // Flipping the axis also swaps top and bottom: yoff = -28 and yoff2 = 2 become y1 = 28
            // and y0 = -2.
            g.y0 = -pc.yoff2;
            g.y1 = -pc.yoff;
            g.u0 = static_cast<float>(pc.x0) / kAtlasSize;
            g.u1 = static_cast<float>(pc.x1) / kAtlasSize;
            g.v0 = static_cast<float>(pc.y1) / kAtlasSize;  // bottom of the glyph
            g.v1 = static_cast<float>(pc.y0) / kAtlasSize;  // top of the glyph
            g.advance = pc.xadvance;
            glyphs_[cp] = g;
        }
    // If '?' was not baked either, missing_ stays a quad of zero size and zero advance.
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) missing_ = it->second;

    std::vector<std::uint8_t> rgba(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    atlas_ = std::make_shared<Texture2D>("font:" + name_, kAtlasSize, kAtlasSize, std::move(rgba));
    // Set last, so ok() being true implies that the atlas exists.
    ok_ = true;
}

const GlyphQuad& Font::Glyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? missing_ : it->second;
}

bool IsPlainFontName(std::string_view name) {
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The cast to unsigned matters where char is signed: bytes of 0x80 and above, as in UTF-8
    // names, would otherwise be negative and count as control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

FontLibrary::FontLibrary(Log& log) : log_(log) {}

const Font* FontLibrary::Load(const std::string& name) {
    // A font that failed earlier is found here too and gives nullptr without reading the disk
    // again, so changing searchPaths later does not help a name already tried.
    if (auto it = fonts_.find(name); it != fonts_.end())
        return it->second->ok() ? it->second.get() : nullptr;
    std::vector<std::uint8_t> bytes;
    for (const std::string& dir : searchPaths) {
        // A refused name leaves bytes empty, so it is stored as a failed font just like a missing
        // file.
        if (!IsPlainFontName(name)) break;
        std::ifstream in(dir + "/" + name + ".ttf", std::ios::binary);
        if (!in) continue;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The first folder with a file that opens wins, even if its contents then fail to bake.
        break;
    }
    auto font = std::make_unique<Font>(name, std::move(bytes));
    // Taken before the move below; the Font stays at the same heap address once the map owns it.
    const Font* out = font->ok() ? font.get() : nullptr;
    fonts_.emplace(name, std::move(font));
    return out;
}

const Font* FontLibrary::Get(std::string_view name) {
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    const std::string key(name);
    // An empty name and "default" go straight to DejaVuSans without a warning.
    const Font* font = key.empty() || key == "default" ? nullptr : Load(key);
    if (!font) {
        if (!key.empty() && key != "default" && key != "DejaVuSans")
            log_.Warning("Font '" + key + "' not found; using DejaVuSans");
        font = Load("DejaVuSans");
        if (!font) log_.Error("No font could be loaded: texts are not drawn");
    }
    // Stores the fallback, or nullptr, under the requested name, so its messages are logged once
    // per name.
    resolved_.emplace(key, font);
    return font;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits give the sequence length; 0 marks a stray continuation byte or one that
        // cannot start a sequence.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift strips the length bits. For C3 A9, 0x7F >> 2 = 0x1F keeps 3 from the first
        // byte, and (3 << 6) | 0x29 gives U+00E9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Skipping only the first byte keeps valid text after it: E2 41 42 decodes to U+FFFD,
            // 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace Engine
