#pragma once
// A component that plays clips. It plays its own `clip` (Play/Stop, optionally looping) and any
// number of one-shots (PlayOneShot) at once; isPlaying() is true while any of them is sounding.
//
// Clock: playback runs in real seconds, whatever the time scale (a paused game still hears its
// sounds end). A clip of length L at pitch p sounds for L / p real seconds: it reports playing
// from the call until the first frame whose start has seen that much real frame time pass.
// Changing pitch or volume affects the sounds already playing. Disabling or destroying the
// source, or deactivating its object, stops everything it plays.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& other)
        : Component(other),
          clip(other.clip),
          volume(other.volume),
          pitch(other.pitch),
          loop(other.loop),
          mute(other.mute) {}

    /// The clip Play() plays; shared, may be null.
    AudioClipPtr clip;
    /// 0..1 (values outside are clamped when playing).
    float volume = 1;
    /// Playback speed factor, 0..3 (clamped); 1 plays at the clip's own rate.
    float pitch = 1;
    bool loop = false;
    /// A muted source plays (and reports playing) at volume 0.
    bool mute = false;

    /// Plays `clip` from its start, replacing what Play started before (one-shots go on).
    /// Nothing plays, with a warning, for a null clip or one that is not loaded; not while the
    /// source is not active and enabled.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// Plays `oneShot` once at volume x `volumeScale`, alongside whatever this source plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    /// True while the clip or a one-shot of this source is sounding.
    bool isPlaying() const;
    /// Seconds of the clip played by Play() (clip time, pitch included); 0 when not playing.
    float time() const;

  protected:
    void OnDisable() override;
};

}  // namespace Engine
