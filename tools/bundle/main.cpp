// quillomb_bundle: content builder.
//   quillomb_bundle map OUT.png [WIDTH [CONTENT_DIR]]
//                                           draws the top-down world map from the terrain of
//                                           CONTENT_DIR/world.json (default: the source tree's
//                                           content/), WIDTH pixels wide (default 1024)
//   quillomb_bundle icons FONT LIST OUTDIR  draws the icons of LIST (tools/bundle/icons.txt)
//                                           from the icon font FONT (a TrueType file) into
//                                           OUTDIR/<name>.png
//   quillomb_bundle panels OUTDIR           draws the UI theme's panel and button pictures
//                                           (content/PanelPictures.h) into OUTDIR/<name>.png
//   quillomb_bundle pack OUT FILE...        packs files into an asset bundle; each entry is
//                                           named after its file without extension, *.wav and
//                                           *.ogg as audio clips and *.png as pictures
#include <stb_image_write.h>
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

#include "content/PanelPictures.h"
#include "content/World.h"
#include "content/WorldMapPicture.h"
#include "engine/assets/BundleFormat.h"

namespace {

int DrawMap(const std::string& out, int width, const std::string& contentDir) {
    Engine::TerrainData terrain;
    try {
        terrain = Engine::GenerateTerrain(Quillomb::Content::LoadWorldConfig(contentDir).terrain);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    const auto picture = Quillomb::Content::DrawWorldMap(terrain, width);
    if (!stbi_write_png(out.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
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
        if (ext == ".wav" || ext == ".ogg")
            in.kind = Engine::BundleEntryKind::AudioClip;
        else if (ext == ".png")
            in.kind = Engine::BundleEntryKind::Texture;
        else {
            std::cerr << f << ": only .wav, .ogg and .png files can be packed\n";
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

int DrawPanels(const std::string& outDir) {
    for (const auto& style : Quillomb::Content::PanelPictureStyles()) {
        const auto picture = Quillomb::Content::DrawPanelPicture(style);
        const std::string out = outDir + "/" + picture.name + ".png";
        if (!stbi_write_png(out.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                            picture.width * 4)) {
            std::cerr << "cannot write " << out << "\n";
            return 1;
        }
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
struct IconEntry {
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

int DrawIcon(const stbtt_fontinfo& font, const IconEntry& icon, const std::string& out) {
    const int size = 128;
    Canvas glyph(size);
    const bool plain = icon.style == "plain";
    const bool top = icon.style == "badgeTop";
    const float box = (plain                  ? 100.0f
                       : icon.style == "disc" ? 64.0f
                       : top                  ? 52.0f
                                              : 72.0f) *
                      icon.scale;
    if (!DrawGlyph(font, icon.codepoint, glyph, box, size * 0.5f,
                   top ? size * 0.33f : size * 0.5f)) {
        std::cerr << icon.name << ": the font has no glyph U+" << std::hex << icon.codepoint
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
                a = icon.style == "disc" ? RoundedSquare(fx, fy, size, 4, size * 0.5f - 4)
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
        IconEntry icon;
        std::string code;
        fields >> icon.name >> code >> icon.style;
        if (!(fields >> icon.scale)) icon.scale = 1;
        const bool known = icon.style == "plain" || icon.style == "disc" || icon.style == "badge" ||
                           icon.style == "badgeTop";
        try {
            icon.codepoint = std::stoi(code, nullptr, 16);
        } catch (const std::exception&) {
            icon.codepoint = 0;
        }
        if (icon.name.empty() || icon.codepoint <= 0 || !known || icon.scale <= 0) {
            std::cerr << listPath << ":" << lineNumber
                      << ": expected \"name codepoint plain|disc|badge|badgeTop [scale]\"\n";
            return 1;
        }
        if (DrawIcon(font, icon, outDir + "/" + icon.name + ".png") != 0) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args.size() <= 4 && args[0] == "map") {
        int width = 1024;
        if (args.size() >= 3) {
            try {
                width = std::clamp(std::stoi(args[2]), 16, 4096);
            } catch (const std::exception&) {
                std::cerr << "map: WIDTH must be a number\n";
                return 2;
            }
        }
        return DrawMap(args[1], width,
                       args.size() == 4 ? args[3] : std::string(QUILLOMB_SOURCE_DIR) + "/content");
    }
    if (args.size() == 4 && args[0] == "icons") return DrawIcons(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "panels") return DrawPanels(args[1]);
    if (args.size() >= 2 && args[0] == "pack") return Pack(args[1], {args.begin() + 2, args.end()});
    std::cerr
        << "usage: quillomb_bundle map OUT.png [WIDTH [CONTENT_DIR]] | icons FONT LIST OUTDIR | "
           "panels OUTDIR | pack OUT FILE...\n";
    return 2;
}
