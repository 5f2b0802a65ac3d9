/*
 * Turns the entries of a bundle held in memory into clips, pictures and meshes, and holds the
 * parts of a bundle request that read no file. Each entry is an offset and size into one shared
 * byte buffer, and a load hands that slice to the decoder for its kind. An entry that fails to
 * decode is logged and yields nothing, without affecting the others. Lookups test the buffer
 * first, since dropping it is what marks a bundle as unloaded. A request counts as done as soon as
 * its result leaves InProgress, and waiting and progress both rest on that.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/assets/MeshFile.h"

#include "engine/assets/AssetContext.h"
#include "engine/audio/Ogg.h"
#include "engine/audio/Wav.h"
#include "engine/log/Log.h"

namespace Engine {

// The loaders slice the buffer by offset and size without checking, so every entry must lie within
// `bytes`.
AssetBundle::AssetBundle(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                         std::vector<BundleEntry> entries,
                         std::weak_ptr<detail::AssetContext> context)
    : name_(std::move(name)),
      bytes_(std::move(bytes)),
      entries_(std::move(entries)),
      context_(std::move(context)) {}

bool AssetBundle::Contains(std::string_view assetName) const {
    if (!bytes_) return false;
    for (const auto& e : entries_)
        if (e.name == assetName) return true;
    return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (bytes_)
        for (const auto& e : entries_)
            names.push_back(e.name);
    return names;
}

// The weak pointer lets a bundle outlive the service's context; the message is then dropped.
void AssetBundle::LogError(const std::string& text) const {
    if (auto ctx = context_.lock()) ctx->log->Error(text);
}

// Both name and kind must match, so asking for a picture by a clip's name finds nothing. The
// pointer refers into entries_.
const BundleEntry* AssetBundle::Find(std::string_view assetName, BundleEntryKind kind) const {
    if (!bytes_) return nullptr;
    for (const auto& e : entries_)
        if (e.kind == kind && e.name == assetName) return &e;
    return nullptr;
}

std::vector<AudioClipPtr> AssetBundle::LoadAllAudioClips() {
    std::vector<AudioClipPtr> clips;
    if (!bytes_) return clips;
    auto ctx = context_.lock();
    for (const auto& e : entries_) {
        if (e.kind != BundleEntryKind::AudioClip) continue;
        const std::span<const std::uint8_t> wav(bytes_->data() + e.offset, e.size);
        if (LooksLikeOgg(wav)) {
            // Vorbis is decoded whole here: the clips are short, and its packets cannot be
            // split by a byte budget the way PCM can.
            std::string error;
            if (auto clip = DecodeOgg(e.name, wav, error))
                clips.push_back(std::move(clip));
            else
                LogError("Asset bundle '" + name_ + "': audio clip '" + e.name +
                         "' skipped: " + error);
            continue;
        }
        WavFormat format;
        std::string error;
        if (!ParseWav(wav, format, error)) {
            LogError("Asset bundle '" + name_ + "': audio clip '" + e.name + "' skipped: " + error);
            continue;
        }
        auto clip =
            AudioClip::CreateLoading(e.name, format.channels, format.sampleRate, format.frames);
        if (ctx) {
            // The job shares ownership of the buffer, so Unload on the bundle does not pull the
            // bytes from under a clip still being decoded.
            ctx->jobs.push_back(detail::DecodeJob{clip, format, bytes_, e.offset, e.size, 0});
        } else {  // no service to spread the work over frames: decode now
            DecodeWavFrames(format, wav, 0, format.frames, clip->MutableData().data());
            clip->MarkLoaded();
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

TexturePtr AssetBundle::LoadTexture(std::string_view assetName) {
    const BundleEntry* e = Find(assetName, BundleEntryKind::Texture);
    if (!e) return nullptr;
    std::string error;
    auto texture = DecodeImage(e->name, {bytes_->data() + e->offset, e->size}, error);
    if (!texture)
        LogError("Asset bundle '" + name_ + "': picture '" + e->name + "' skipped: " + error);
    return texture;
}

MeshPtr AssetBundle::LoadMesh(std::string_view assetName) {
    const BundleEntry* e = Find(assetName, BundleEntryKind::Mesh);
    if (!e) return nullptr;
    std::string error;
    auto mesh = DecodeMesh(e->name, {bytes_->data() + e->offset, e->size}, error);
    if (!mesh) LogError("Asset bundle '" + name_ + "': mesh '" + e->name + "' skipped: " + error);
    return mesh;
}

// Nothing is cached: each call decodes the picture again and returns a separate texture.
SpritePtr AssetBundle::LoadSprite(std::string_view assetName) {
    auto texture = LoadTexture(assetName);
    if (!texture) return nullptr;
    return std::make_shared<Sprite>(texture->name(), texture);
}

void AssetBundle::Unload() {
    bytes_.reset();
}

// The size test avoids 0/0 before a size is known. With 256 of 1024 bytes read the result is 0.25.
float AssetBundleRequest::downloadProgress() const {
    if (isDone()) return 1;
    if (size_ == 0) return 0;
    return static_cast<float>(static_cast<double>(read_) / static_cast<double>(size_));
}

void AssetBundleRequest::Abort() {
    if (!isDone()) Fail(WebRequestResult::ConnectionError, "Request aborted");
}

// Setting the result makes isDone() true; the partly read data is given back at once rather than
// when the last owner lets go.
void AssetBundleRequest::Fail(WebRequestResult result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    data_.clear();
    data_.shrink_to_fit();
    if (file_.is_open()) file_.close();
}

WaitUntil AssetBundleRequest::Wait() {
    // The predicate holds a shared pointer, so the request lives as long as something waits on it.
    // The request must therefore already be owned by a shared_ptr.
    return WaitUntil{[self = shared_from_this()] { return self->isDone(); }};
}

}  // namespace Engine
