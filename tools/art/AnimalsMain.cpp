// The animal art tool: builds content/StreamingAssets/animals from tools/art/sources/animals/.
//   quillomb_animals SOURCE_DIR OUT_FILE   writes the bundle and prints what it made
// Exit status 0 on success, 1 with one line on stderr on failure, 2 on a usage error.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "AnimalArt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quillomb_animals SOURCE_DIR OUT_FILE\n";
        return 2;
    }
    try {
        std::vector<std::string> notes;
        const std::vector<std::uint8_t> bundle = Art::BuildAnimalBundle(argv[1], &notes);
        const std::string part = std::string(argv[2]) + ".part";
        {
            std::ofstream out(part, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bundle.data()),
                      static_cast<std::streamsize>(bundle.size()));
            if (!out) throw Art::FormatError("cannot write " + part);
        }
        if (std::rename(part.c_str(), argv[2]) != 0)
            throw Art::FormatError(std::string("cannot write ") + argv[2]);
        for (const std::string& line : notes)
            std::cout << line << "\n";
        std::cout << argv[2] << ": " << bundle.size() << " bytes\n";
    } catch (const std::exception& e) {
        std::cerr << "quillomb_animals: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
