/*
 * Feeds an SDL audio device from a Mixer. The constructor opens the device, retrying once on the
 * dummy driver, and from then on SDL calls Callback to pull mixed frames. The public calls change
 * the same Mixer under the device lock, and do nothing when no device is open.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/log/Log.h"

#if QUILLOMB_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace Engine {

namespace {

#if QUILLOMB_HAVE_ALSA
// alsa-lib prints every failed lookup to stderr (eight lines on a machine without a sound
// card). SDL reports the failure that matters through SDL_GetError, which is logged below.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

SdlAudioBackend::SdlAudioBackend(Log& log) {
#if QUILLOMB_HAVE_ALSA
    // Has to come before the first open attempt, which is what makes alsa-lib print.
    snd_lib_error_set_handler(&QuietAlsa);
#endif
    if (TryOpen(log)) return;
    log.Warning(std::string("Audio: no sound device (") + SDL_GetError() +
                "); using the dummy driver");
    const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // Copied because setting the hint below may free the string that SDL returned.
    const std::string saved = previous ? previous : "";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = TryOpen(log);
    // Puts the earlier hint value back after the retry, whether it succeeded or not, so that the
    // dummy driver is not forced on later audio starts.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, previous ? saved.c_str() : nullptr,
                            SDL_HINT_OVERRIDE);
    if (!ok)
        log.Error(std::string("Audio: cannot open any device (") + SDL_GetError() +
                  "); sound is silent");
}

bool SdlAudioBackend::TryOpen(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.outputRate();
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(mixer_.outputChannels());
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // SDL picks its driver when the subsystem starts, so it must be shut down here for a retry
        // with another hint to have any effect. Clearing the flag keeps the destructor from
        // quitting it twice.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    log.Info("Audio: device opened on driver " + driver_);
    // SDL opens devices paused; the callback starts running from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    // The device goes first: once it is closed the callback can't run again, so the mixer can be
    // destroyed after this body.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // SDL gives the length in bytes: 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float)) / backend->mixer_.outputChannels();
    backend->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::Play(const VoiceState& voice, float masterVolume, double) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.Play(voice);
    // Done under the same lock as the Play, so the new voice is never mixed with an outdated
    // master volume.
    mixer_.Update({&voice, 1}, masterVolume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Stop(std::uint64_t id) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.Stop(id);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Update(std::span<const VoiceState> voices, float masterVolume) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.Update(voices, masterVolume);
    SDL_UnlockAudioDevice(device_);
}

std::size_t SdlAudioBackend::mixingVoices() {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const std::size_t n = mixer_.voiceCount();
    SDL_UnlockAudioDevice(device_);
    return n;
}

}  // namespace Engine
