/*
 * Keeps the list of sounding voices and turns it into backend calls. AudioSource methods start and
 * stop voices here. Advance, hooked to the Input phase, moves each voice's position by real frame
 * time, ends the finished ones and passes the survivors to the backend. Positions are counted
 * here, not read back from the backend, so isPlaying and time work the same with the silent
 * backend. Volume, pitch and loop are read from the source anew for each state sent, so changes
 * reach sounds already playing.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFiles.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
// NaN passes through std::clamp unchanged, so non-finite values are caught first and become
// silence.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
// Pitch 0 is allowed and holds a voice in place; a non-finite pitch falls back to normal speed.
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.0f, 3.0f) : 1.0f;
}
}  // namespace

Audio::Audio(World& world) : world_(world), backend_(std::make_unique<SilentAudioBackend>()) {
    hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Advance(); });
}

Audio::~Audio() {
    // The hook captures this, so it goes first: no frame may call Advance on a half-destroyed
    // service.
    world_.RemoveFrameHook(hook_);
    for (const Voice& v : voices_)
        backend_->Stop(v.id);
    voices_.clear();
    backend_->Update({}, master_);
    // The backend (an SDL device with its mixing thread) goes before the clips it reads.
    backend_.reset();
}

void Audio::SetMasterVolume(float volume) {
    master_ = Clamp01(volume);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    for (const Voice& v : voices_)
        backend_->Play(StateOf(v), master_, world_.time().realtimeSinceStartup());
}

std::vector<AudioClipPtr> Audio::LoadClips(const std::string& folder) {
    auto clips = LoadAudioFolder(folder, world_.log());
    for (const auto& c : clips)
        AddClip(c);
    return clips;
}

void Audio::AddClip(AudioClipPtr clip) {
    // The key is read before the assignment empties the pointer, so moving `clip` in the same
    // statement is fine.
    if (clip) clips_[clip->name()] = std::move(clip);
}

AudioClipPtr Audio::Clip(std::string_view name) const {
    auto it = clips_.find(std::string(name));
    return it == clips_.end() ? nullptr : it->second;
}

// Once the source is gone, the state keeps the default volume, pitch and loop.
VoiceState Audio::StateOf(const Voice& v) const {
    VoiceState s;
    s.id = v.id;
    s.clip = v.clip;
    if (const AudioSource* src = v.source.get()) {
        // Both factors are clamped before multiplying: volume 2 with scale 0.5 gives 0.5, not 1.
        s.volume = src->mute ? 0.0f : Clamp01(src->volume) * Clamp01(v.volumeScale);
        s.pitch = ClampPitch(src->pitch);
        // One-shots ignore the source's loop flag, so they end after one pass.
        s.loop = v.main && src->loop;
    }
    return s;
}

// Returns the new voice's id, or 0 when nothing starts; ids count up from 1, so 0 never names a
// voice.
std::uint64_t Audio::StartVoice(AudioSource& source, AudioClipPtr clip, float volumeScale,
                                bool main) {
    if (!clip || clip->loadState() != AudioDataLoadState::Loaded) {
        world_.log().Warning(
            "AudioSource on '" + source.name() + "': " +
            (clip ? "clip '" + clip->name() + "' is not loaded" : std::string("no clip to play")));
        return 0;
    }
    if (!source.isActiveAndEnabled()) return 0;
    Voice v{nextId_++, Ref<AudioSource>(source), &source, std::move(clip), volumeScale, main, 0};
    backend_->Play(StateOf(v), master_, world_.time().realtimeSinceStartup());
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Audio::StopVoices(const AudioSource& source, bool mainOnly) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != &source || (mainOnly && !v.main)) return false;
        backend_->Stop(v.id);
        return true;
    });
}

// A later source could be allocated at a destroyed one's address, so the address match counts only
// while the voice's own reference still resolves.
bool Audio::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.owner == &source && v.source; });
}

float Audio::MainVoiceTime(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.owner == &source && v.main && v.source) return static_cast<float>(v.position);
    return 0;
}

void Audio::Advance() {
    const double dt = world_.time().realDeltaTime();
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* src = v.source.get();
        bool over = !src;
        if (src) {
            v.position += dt * ClampPitch(src->pitch);
            // Frame times summed in binary fractions miss exact ends by a hair: a microsecond
            // of slack makes 10 frames of 0.05 s play out a 0.5 s clip.
            constexpr double kSlack = 1e-6;
            const double length = static_cast<double>(v.clip->samples()) / v.clip->frequency();
            if (v.position >= length - kSlack) {
                if (v.main && src->loop && length > kSlack) {
                    // Carries the overshoot into the next pass: with a 0.5 s clip, 0.52 becomes
                    // 0.02. Ending just short of 0.5, within the slack, gives a tiny negative
                    // value, which the next line lifts to 0.
                    v.position = std::fmod(v.position + kSlack, length) - kSlack;
                    if (v.position < 0) v.position = 0;
                } else {
                    over = true;
                }
            }
        }
        if (over) backend_->Stop(v.id);
        return over;
    });
    // Built after the erase, so the backend gets no state for a voice it was just told to stop.
    std::vector<VoiceState> live;
    live.reserve(voices_.size());
    for (const Voice& v : voices_)
        live.push_back(StateOf(v));
    backend_->Update(live, master_);
}

void AudioSource::Play() {
    Audio& audio = world().Service<Audio>();
    // The previous main voice ends even if the new clip then fails to start.
    audio.StopVoices(*this, true);
    audio.StartVoice(*this, clip, 1, true);
}

void AudioSource::Stop() {
    if (world().HasService<Audio>()) world().Service<Audio>().StopVoices(*this, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    world().Service<Audio>().StartVoice(*this, oneShot, volumeScale, false);
}

bool AudioSource::isPlaying() const {
    return world().HasService<Audio>() && world().Service<Audio>().IsPlaying(*this);
}

float AudioSource::time() const {
    return world().HasService<Audio>() ? world().Service<Audio>().MainVoiceTime(*this) : 0.0f;
}

void AudioSource::OnDisable() {
    Stop();
}

void SilentAudioBackend::Play(const VoiceState& voice, float masterVolume, double realTime) {
    // SetBackend also calls Play for voices already running, so those are recorded here too.
    played_.push_back(PlayedSound{voice.clip ? voice.clip->name() : std::string(), voice.volume,
                                  voice.pitch, realTime, voice.loop, masterVolume});
}

void SilentAudioBackend::Stop(std::uint64_t) {}

void SilentAudioBackend::Update(std::span<const VoiceState> voices, float masterVolume) {
    (void)masterVolume;
    live_ = voices.size();
}

}  // namespace Engine
