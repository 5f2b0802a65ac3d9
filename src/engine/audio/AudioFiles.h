#pragma once
// Sound files of either kind the engine reads: WAV (Wav.h) and Ogg Vorbis (Ogg.h), told apart by
// their first bytes, not by their names.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

class Log;

/// The file as a loaded clip named `name`, or nullptr after logging
/// "Audio clip '<name>' skipped: <reason>".
AudioClipPtr DecodeAudio(std::string name, std::span<const std::uint8_t> bytes, Log& log);

/// Loads one "*.wav" or "*.ogg" file; the clip is named after the file without folder and
/// extension. A missing, unreadable or bad file is logged and gives nullptr.
AudioClipPtr LoadAudioFile(const std::string& path, Log& log);

/// Every "*.wav" and "*.ogg" file of `folder`, sorted by clip name; bad files are logged and left
/// out. Two files of one name ("coin.wav" and "coin.ogg") are logged and only the first in path
/// order is kept, since clip names must be unique.
std::vector<AudioClipPtr> LoadAudioFolder(const std::string& folder, Log& log);

}  // namespace Engine
