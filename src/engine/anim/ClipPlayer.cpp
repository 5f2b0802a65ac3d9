/*
 * Keeps a short stack of clip layers, oldest first, and mixes them into one pose. CrossFade turns
 * the shares on show into the starting shares of a new fade and puts the new clip on top; Advance
 * moves layer times and the fade, and drops the older layers once the fade is complete. Evaluate
 * and WeightOf take their shares from Weight, so both follow the same fade.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Layers below this share are dropped; at most this many blend at once.
constexpr float kNegligible = 0.002f;
constexpr std::size_t kMaxLayers = 4;

}  // namespace

// The older layers' `from` values sum to 1, so scaling them by 1 - fade_ makes all the shares add
// up to 1 with the newest.
float ClipPlayer::Weight(std::size_t i) const {
    if (i + 1 == layers_.size()) return fade_;
    return layers_[i].from * (1 - fade_);
}

void ClipPlayer::CrossFade(const AnimationClipPtr& clip, float fadeSeconds, bool loop,
                           bool restart) {
    if (!clip) return;
    if (!layers_.empty() && layers_.back().clip == clip && !restart) {
        layers_.back().loop = loop;
        return;
    }
    // The negated test also sends a NaN duration down the instant path; a first clip has nothing
    // to fade from.
    const bool instant = !(fadeSeconds > 0) || layers_.empty();
    // What shows now becomes what fades out.
    std::vector<float> now(layers_.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        now[i] = Weight(i);
    std::vector<Layer> kept;
    if (!instant) {
        // With A fading to B at fade_ 0.25, the shares 0.75 and 0.25 become the `from` values, so
        // the pose is unchanged when the next clip starts at weight 0.
        for (std::size_t i = 0; i < layers_.size(); ++i)
            if (now[i] > kNegligible) {
                layers_[i].from = now[i];
                kept.push_back(layers_[i]);
            }
        // The extra one reserves room for the new clip, so at most three old layers stay.
        while (kept.size() + 1 > kMaxLayers) {
            auto smallest = std::min_element(kept.begin(), kept.end(),
                                             [](auto& a, auto& b) { return a.from < b.from; });
            kept.erase(smallest);
        }
        float total = 0;
        for (const Layer& l : kept)
            total += l.from;
        // Dropped layers leave a sum below 1; rescaling restores what Weight relies on.
        for (Layer& l : kept)
            l.from = total > 0 ? l.from / total : 0;
    }
    Layer next;
    next.clip = clip;
    next.loop = loop;
    kept.push_back(next);
    layers_ = std::move(kept);
    fade_ = instant ? 1 : 0;
    fadeSeconds_ = instant ? 0 : fadeSeconds;
}

void ClipPlayer::SetSpeed(float speed) {
    if (layers_.empty()) return;
    layers_.back().speed = std::isfinite(speed) ? std::max(speed, 0.0f) : 0;
}

float ClipPlayer::speed() const {
    return layers_.empty() ? 0 : layers_.back().speed;
}

void ClipPlayer::Advance(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds) || layers_.empty()) return;
    for (Layer& l : layers_) {
        l.time += seconds * l.speed;
        // Clamping holds the last frame and lets finished() test for the end.
        if (!l.loop) l.time = std::min(l.time, l.clip->length());
    }
    if (fade_ < 1) {
        fade_ = fadeSeconds_ > 0 ? std::min(1.0f, fade_ + seconds / fadeSeconds_) : 1;
        if (fade_ >= 1) layers_.erase(layers_.begin(), layers_.end() - 1);
    }
}

void ClipPlayer::Evaluate(std::vector<BonePose>& out) const {
    out.clear();
    if (layers_.empty()) return;
    const int bones = layers_.back().clip->boneCount;
    out.assign(static_cast<std::size_t>(bones), BonePose{});
    std::vector<float> total(static_cast<std::size_t>(bones), 0);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const float w = Weight(i);
        const Layer& l = layers_[i];
        if (!(w > 0) || l.clip->boneCount != bones) continue;
        l.clip->Sample(l.time, l.loop, scratch_);
        for (std::size_t b = 0; b < out.size(); ++b) {
            BonePose& o = out[b];
            const BonePose& p = scratch_[b];
            float& t = total[b];
            // Weights 0.5, 0.3, 0.2 give u = 0.3 / 0.8 = 0.375, then 0.2 / 1 = 0.2, which leaves
            // the first layer its 0.5.
            if (t == 0) {
                o = p;
            } else {
                // Running blend: each layer pulls the pose by its share of the weight so far.
                const float u = w / (t + w);
                o.translation = Vector3::Lerp(o.translation, p.translation, u);
                o.rotation = Nlerp(o.rotation, p.rotation, u);
            }
            t += w;
        }
    }
}

const AnimationClip* ClipPlayer::current() const {
    return layers_.empty() ? nullptr : layers_.back().clip.get();
}

float ClipPlayer::time() const {
    return layers_.empty() ? 0 : layers_.back().time;
}

float ClipPlayer::fade() const {
    return layers_.empty() ? 0 : fade_;
}

float ClipPlayer::WeightOf(const AnimationClip* clip) const {
    float w = 0;
    // A restarted clip can sit in several layers, so their shares are summed.
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].clip.get() == clip) w += Weight(i);
    return w;
}

bool ClipPlayer::finished() const {
    if (layers_.empty()) return false;
    const Layer& l = layers_.back();
    return !l.loop && l.time >= l.clip->length();
}

}  // namespace Engine
