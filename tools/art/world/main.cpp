// quillomb_world_art SOURCES OUT: builds the world bundle OUT (content/StreamingAssets/world)
// from the pictures and meshes in SOURCES (tools/art/sources/world). See WorldArt.h.
#include <fstream>
#include <iostream>

#include "WorldArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quillomb_world_art SOURCES_DIR OUT\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bytes = Art::BuildWorldBundle(argv[1]);
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::cerr << "cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
