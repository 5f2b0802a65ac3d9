#pragma once
// A reader of Ogg Vorbis files, for bytes from outside, decoded with stb_vorbis (one logical
// stream, any channel count up to stereo, any sample rate). A file that does not decode to its
// end (truncated, corrupt, or not Ogg Vorbis at all) is refused with a reason: a clip is either
// the whole sound or nothing.

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Engine {

class Log;

/// True when `bytes` start like an Ogg file ("OggS").
bool LooksLikeOgg(std::span<const std::uint8_t> bytes);

/// The whole file as a loaded clip named `name`, or nullptr with `error` set.
AudioClipPtr DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, std::string& error);

/// The same, logging "Audio clip '<name>' skipped: <reason>" on failure.
AudioClipPtr DecodeOgg(std::string name, std::span<const std::uint8_t> bytes, Log& log);

}  // namespace Engine
