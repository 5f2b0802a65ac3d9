// quillomb_bundle: content builder.
//   quillomb_bundle map OUT.png [SIZE]      draws the top-down world map (SIZE pixels square)
//   quillomb_bundle pack OUT FILE...        packs files into an asset bundle; each entry is
//                                           named after its file without extension, *.wav as
//                                           audio clips and *.png as pictures
#include <stb_image_write.h>
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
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
    if (args.size() >= 2 && args[0] == "pack") return Pack(args[1], {args.begin() + 2, args.end()});
    std::cerr << "usage: quillomb_bundle map OUT.png [SIZE] | pack OUT FILE...\n";
    return 2;
}
