// quillomb_bundle: content builder.
//   quillomb_bundle map OUT.png [WIDTH [CONTENT_DIR]]
//                                           draws the top-down world map from the terrain of
//                                           CONTENT_DIR/world.json (default: the source tree's
//                                           content/), WIDTH pixels wide (default 1024)
//   quillomb_bundle pack OUT FILE...        packs files into an asset bundle; each entry is
//                                           named after its file without extension, *.wav as
//                                           audio clips and *.png as pictures
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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
    if (args.size() >= 2 && args[0] == "pack") return Pack(args[1], {args.begin() + 2, args.end()});
    std::cerr << "usage: quillomb_bundle map OUT.png [WIDTH [CONTENT_DIR]] | pack OUT FILE...\n";
    return 2;
}
