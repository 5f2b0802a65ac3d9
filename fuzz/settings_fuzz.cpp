// Fuzz target for the settings reader: the input is the contents of settings.json, opened
// through Settings as the game opens it. Any input must load without throwing; whatever loads
// must save, and the saved file must load again without a warning and save to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Settings.h"

namespace {

// One data folder per process, emptied before each input and removed at exit. TMPDIR on a
// memory file system keeps the atomic writes' flushes cheap.
class Scratch {
  public:
    Scratch() {
        std::string name =
            (std::filesystem::temp_directory_path() / "quillomb-settings-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        folder_ = name;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::filesystem::path& Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            std::filesystem::remove_all(entry.path());
        return folder_;
    }

  private:
    std::filesystem::path folder_;
};

std::string Saved(const std::string& path) {
    std::string text, error;
    if (!Engine::ReadFile(path, text, &error)) std::abort();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const std::filesystem::path& folder = scratch.Empty();
    {
        std::ofstream out(folder / Engine::Settings::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }

    Engine::Log log;
    Engine::Settings first(log, folder.string());
    if (!first.Save()) std::abort();
    const std::string saved = Saved(first.FilePath());

    Engine::Log again;
    Engine::Settings second(again, folder.string());
    if (!again.Entries().empty()) std::abort();
    if (!second.Save()) std::abort();
    if (Saved(second.FilePath()) != saved) std::abort();
    return 0;
}
