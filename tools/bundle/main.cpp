// quillomb_bundle: content builder.
//   quillomb_bundle map OUT.png [SIZE]      draws the top-down world map (SIZE pixels square)
//   quillomb_bundle icons FONT LIST OUTDIR  draws the icons of LIST (tools/bundle/icons.txt)
//                                           from the icon font FONT (a TrueType file) into
//                                           OUTDIR/<name>.png
//   quillomb_bundle pack OUT FILE...        packs files into an asset bundle; each entry is
//                                           named after its file without extension, *.wav as
//                                           audio clips and *.png as pictures
#include <stb_image_write.h>
#include <stb_perlin.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A stylised island: height from fractal noise shaped by a falloff toward the edges, a river
// running from the hills to the sea, forests where the noise of a second layer is high.
float Height(float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float edge = std::sqrt(dx * dx + dy * dy) * 2.0f;  // 0 at the centre, 1 mid-edge
    const float h = 0.5f + 0.5f * stb_perlin_fbm_noise3(u * 4, v * 4, 0.3f, 2.0f, 0.5f, 6);
    return h * 1.1f - edge * edge * 0.9f + 0.15f;
}

int DrawMap(const std::string& out, int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    const Rgb deep{0.09f, 0.23f, 0.45f}, shallow{0.20f, 0.48f, 0.70f}, sand{0.87f, 0.80f, 0.58f},
        grass{0.45f, 0.66f, 0.30f}, forest{0.18f, 0.42f, 0.20f}, hill{0.52f, 0.50f, 0.38f},
        rock{0.55f, 0.53f, 0.52f}, snow{0.95f, 0.95f, 0.97f}, river{0.25f, 0.52f, 0.78f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            const float h = Height(u, v);
            const float trees = stb_perlin_fbm_noise3(u * 9, v * 9, 7.7f, 2.0f, 0.5f, 4);
            // The river: a meandering line from the north-west hills to the south-east coast.
            const float along = (u + v) * 0.5f;
            const float across = (u - v) + 0.08f * std::sin(along * 18.0f) +
                                 0.04f * stb_perlin_noise3(along * 6, 1.5f, 0, 0, 0, 0);
            const bool isRiver =
                std::abs(across) < 0.010f + 0.012f * along && h > 0.30f && along > 0.22f;
            Rgb c;
            if (h < 0.22f)
                c = Mix(deep, shallow, h / 0.22f);
            else if (h < 0.30f)
                c = Mix(shallow, sand, (h - 0.22f) / 0.08f * 3.0f);
            else if (h < 0.34f)
                c = sand;
            else if (isRiver && h < 0.64f)
                c = river;
            else if (h < 0.66f)
                c = trees > 0.05f ? Mix(grass, forest, (trees - 0.05f) * 6.0f) : grass;
            else if (h < 0.78f)
                c = Mix(hill, rock, (h - 0.66f) / 0.12f);
            else
                c = Mix(rock, snow, (h - 0.80f) / 0.05f);
            // Soft relief shading, lit from the north-west; water stays flat.
            const float slope = h - Height(u - 1.5f / size, v - 1.5f / size);
            const float shade = h < 0.30f ? 1.0f : std::clamp(1.0f + slope * 25.0f, 0.8f, 1.2f);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r * shade, 0.0f, 1.0f) * 255);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g * shade, 0.0f, 1.0f) * 255);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b * shade, 0.0f, 1.0f) * 255);
            p[3] = 255;
        }
    }
    // A thin dark frame, as on a paper map.
    for (int i = 0; i < size; ++i)
        for (int t = 0; t < 3; ++t)
            for (auto [x, y] : {std::pair{i, t}, {i, size - 1 - t}, {t, i}, {size - 1 - t, i}}) {
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
                p[0] = 60, p[1] = 45, p[2] = 30, p[3] = 255;
            }
    if (!stbi_write_png(out.c_str(), size, size, 4, px.data(), size * 4)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

// --- icons ----------------------------------------------------------------------------------

// One line of the icon list: "name codepoint style [scale]", codepoint in hex.
//   plain     the white glyph with a soft dark outline on a transparent ground (HUD icons;
//             the Image's colour tints the glyph)
//   disc      a white disc with the glyph pressed in darker (coins)
//   badge     a white rounded square with the glyph darker in its middle (pictures of buttons
//             and cards, tinted by the Image's colour)
//   badgeTop  the same with the glyph in the upper half (buttons with their text below it)
struct IconSpec {
    std::string name;
    int codepoint = 0;
    std::string style;
    float scale = 1;
};

struct Canvas {
    int size;
    std::vector<float> alpha;  // coverage, 0..1
    explicit Canvas(int s) : size(s), alpha(static_cast<std::size_t>(s) * s, 0.0f) {}
    float& at(int x, int y) { return alpha[static_cast<std::size_t>(y) * size + x]; }
    float get(int x, int y) const {
        if (x < 0 || y < 0 || x >= size || y >= size) return 0;
        return alpha[static_cast<std::size_t>(y) * size + x];
    }
};

// The glyph's coverage, fitted into a box of `box` pixels centred at (cx, cy).
bool DrawGlyph(const stbtt_fontinfo& font, int codepoint, Canvas& out, float box, float cx,
               float cy) {
    const int glyph = stbtt_FindGlyphIndex(&font, codepoint);
    if (glyph == 0) return false;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1);
    const float w = static_cast<float>(x1 - x0), h = static_cast<float>(y1 - y0);
    if (w <= 0 || h <= 0) return false;
    const float scale = box / std::max(w, h);
    int bx0, by0, bx1, by1;
    stbtt_GetGlyphBitmapBox(&font, glyph, scale, scale, &bx0, &by0, &bx1, &by1);
    const int bw = bx1 - bx0, bh = by1 - by0;
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(bw) * bh);
    stbtt_MakeGlyphBitmap(&font, bitmap.data(), bw, bh, bw, scale, scale, glyph);
    const int ox = static_cast<int>(std::lround(cx - bw * 0.5f));
    const int oy = static_cast<int>(std::lround(cy - bh * 0.5f));
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const int px = ox + x, py = oy + y;
            if (px < 0 || py < 0 || px >= out.size || py >= out.size) continue;
            out.at(px, py) =
                std::max(out.at(px, py), bitmap[static_cast<std::size_t>(y) * bw + x] / 255.0f);
        }
    return true;
}

// Coverage of a rounded square (radius r) or, with r = half the side, a disc; antialiased.
float RoundedSquare(float x, float y, float size, float margin, float r) {
    const float lo = margin + r, hi = size - margin - r;
    const float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    const float d = std::sqrt(dx * dx + dy * dy) - r;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

int DrawIcon(const stbtt_fontinfo& font, const IconSpec& spec, const std::string& out) {
    const int size = 128;
    Canvas glyph(size);
    const bool plain = spec.style == "plain";
    const bool top = spec.style == "badgeTop";
    const float box = (plain                  ? 100.0f
                       : spec.style == "disc" ? 64.0f
                       : top                  ? 52.0f
                                              : 72.0f) *
                      spec.scale;
    if (!DrawGlyph(font, spec.codepoint, glyph, box, size * 0.5f,
                   top ? size * 0.33f : size * 0.5f)) {
        std::cerr << spec.name << ": the font has no glyph U+" << std::hex << spec.codepoint
                  << std::dec << "\n";
        return 1;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float g = glyph.get(x, y);
            float r, a;
            if (plain) {
                // The outline: the glyph grown by 4 pixels, in translucent black under it.
                float grown = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                        if (dx * dx + dy * dy <= 16)
                            grown = std::max(grown, glyph.get(x + dx, y + dy));
                const float outline = grown * 0.55f;
                a = g + outline * (1 - g);
                r = a > 0 ? g / a : 0;
            } else {
                const float fx = x + 0.5f, fy = y + 0.5f;
                a = spec.style == "disc" ? RoundedSquare(fx, fy, size, 4, size * 0.5f - 4)
                                         : RoundedSquare(fx, fy, size, 4, 24);
                r = 1 - 0.5f * g;  // the glyph in a darker shade of the tint
            }
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] =
                static_cast<std::uint8_t>(std::lround(std::clamp(r, 0.0f, 1.0f) * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    if (!stbi_write_png(out.c_str(), size, size, 4, px.data(), size * 4)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

int DrawIcons(const std::string& fontPath, const std::string& listPath, const std::string& outDir) {
    std::ifstream fontFile(fontPath, std::ios::binary);
    if (!fontFile) {
        std::cerr << "cannot read the font " << fontPath << "\n";
        return 1;
    }
    const std::vector<unsigned char> fontData(std::istreambuf_iterator<char>(fontFile), {});
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0))) {
        std::cerr << fontPath << ": not a TrueType font\n";
        return 1;
    }
    std::ifstream list(listPath);
    if (!list) {
        std::cerr << "cannot read " << listPath << "\n";
        return 1;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(list, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        IconSpec spec;
        std::string code;
        fields >> spec.name >> code >> spec.style;
        if (!(fields >> spec.scale)) spec.scale = 1;
        const bool known = spec.style == "plain" || spec.style == "disc" || spec.style == "badge" ||
                           spec.style == "badgeTop";
        try {
            spec.codepoint = std::stoi(code, nullptr, 16);
        } catch (const std::exception&) {
            spec.codepoint = 0;
        }
        if (spec.name.empty() || spec.codepoint <= 0 || !known || spec.scale <= 0) {
            std::cerr << listPath << ":" << lineNumber
                      << ": expected \"name codepoint plain|disc|badge|badgeTop [scale]\"\n";
            return 1;
        }
        if (DrawIcon(font, spec, outDir + "/" + spec.name + ".png") != 0) return 1;
    }
    return 0;
}

int Pack(const std::string& out, const std::vector<std::string>& files) {
    std::vector<Engine::BundleInput> inputs;
    for (const auto& f : files) {
        const std::filesystem::path path(f);
        Engine::BundleInput in;
        in.name = path.stem().string();
        const auto ext = path.extension().string();
        if (ext == ".wav")
            in.kind = Engine::BundleEntryKind::AudioClip;
        else if (ext == ".png")
            in.kind = Engine::BundleEntryKind::Texture;
        else {
            std::cerr << f << ": only .wav and .png files can be packed\n";
            return 1;
        }
        std::ifstream file(f, std::ios::binary);
        if (!file) {
            std::cerr << "cannot read " << f << "\n";
            return 1;
        }
        in.data.assign(std::istreambuf_iterator<char>(file), {});
        inputs.push_back(std::move(in));
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Engine::WriteBundle(inputs, bytes, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "map")
        return DrawMap(args[1], args.size() >= 3 ? std::clamp(std::stoi(args[2]), 16, 4096) : 512);
    if (args.size() == 4 && args[0] == "icons") return DrawIcons(args[1], args[2], args[3]);
    if (args.size() >= 2 && args[0] == "pack") return Pack(args[1], {args.begin() + 2, args.end()});
    std::cerr << "usage: quillomb_bundle map OUT.png [SIZE] | icons FONT LIST OUTDIR | pack OUT "
                 "FILE...\n";
    return 2;
}
