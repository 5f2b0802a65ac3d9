/*
 * Turns sound files into clips, one at a time or a folder at once. LoadAudioFolder picks and
 * orders the paths, LoadAudioFile reads each whole file into memory, and DecodeAudio chooses the
 * decoder. A failure costs only its own file: it is logged, yields nullptr and is left out of the
 * folder's list.
 */
#include "engine/audio/AudioFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/Ogg.h"
#include "engine/audio/Wav.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

// 256 MiB, checked before the read buffer is allocated.
constexpr std::size_t kMaxSoundFileBytes = 256u << 20;

// The comparison is case-sensitive: "coin.WAV" is not picked up.
bool IsSoundFileName(const std::filesystem::path& path) {
    const auto ext = path.extension();
    return ext == ".wav" || ext == ".ogg";
}

}  // namespace

AudioClipPtr DecodeAudio(std::string name, std::span<const std::uint8_t> bytes, Log& log) {
    // Anything that does not begin with "OggS" goes to the WAV decoder, whatever its extension.
    if (LooksLikeOgg(bytes)) return DecodeOgg(std::move(name), bytes, log);
    return DecodeWav(std::move(name), bytes, log);
}

AudioClipPtr LoadAudioFile(const std::string& path, Log& log) {
    const std::string name = std::filesystem::path(path).stem().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxSoundFileBytes) {
        log.Error("Audio clip '" + name + "' skipped: cannot read " + path +
                  (ec ? ": " + ec.message() : std::string(": file too large")));
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Also fails if the file could not be opened or now holds fewer bytes than its size said.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        log.Error("Audio clip '" + name + "' skipped: cannot read " + path);
        return nullptr;
    }
    return DecodeAudio(name, bytes, log);
}

std::vector<AudioClipPtr> LoadAudioFolder(const std::string& folder, Log& log) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    // If the folder cannot be opened, the iterator equals the end: the loop is skipped and `ec` is
    // reported below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && IsSoundFileName(entry.path())) paths.push_back(entry.path());
    if (ec) log.Error("Cannot list sound folder " + folder + ": " + ec.message());
    // Directory order is unspecified; sorting makes the result repeatable and decides which
    // duplicate wins: "coin.ogg" comes before "coin.wav".
    std::sort(paths.begin(), paths.end());
    std::vector<AudioClipPtr> clips;
    std::set<std::string> names;
    for (const auto& p : paths) {
        const std::string name = p.stem().string();
        // The name is taken before decoding, so a file that fails to load still blocks a later one
        // of the same name.
        if (!names.insert(name).second) {
            log.Error("Audio clip '" + name + "' skipped: " + p.string() +
                      " has the name of another sound file");
            continue;
        }
        if (auto clip = LoadAudioFile(p.string(), log)) clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace Engine
