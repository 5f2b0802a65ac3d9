#pragma once
// Asset bundles: archives of audio clips (WAV) and pictures (PNG) in the format of
// BundleFormat.h, read from files of the streaming-assets folder.
//
//   auto request = world.Service<Engine::Assets>().RequestBundle(path);  // or a file:// URL
//   co_await request->Wait();                       // real frames; never faster than one frame
//   if (request->result() != Engine::WebRequestResult::Success) log(request->error());
//   auto bundle = request->assetBundle();
//   auto clips = bundle->LoadAllAudioClips();       // each Loading, filled over later frames
//   auto map = bundle->LoadSprite("worldmap");      // nullptr when the bundle has none
//   bundle->Unload();                               // loaded assets stay usable
//
// A request reads its file a slice per frame (downloadProgress 0..1) in the Input phase; clips
// are decoded a slice per frame too, so a large clip stays Loading for a few frames. Failures
// are reported through result() and error() and never throw; a corrupt bundle fails its
// request with a DataProcessingError.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/render/Mesh.h"

namespace Engine {

namespace detail {
struct AssetContext;
}

class AssetBundle {
  public:
    AssetBundle(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                std::vector<BundleEntry> entries, std::weak_ptr<detail::AssetContext> context);

    /// The bundle's file name.
    const std::string& name() const { return name_; }
    bool Contains(std::string_view assetName) const;
    /// Every entry name, in bundle order.
    std::vector<std::string> GetAllAssetNames() const;
    /// Every audio clip of the bundle in bundle order. WAV clips are in loadState Loading until
    /// the Assets service has decoded them over the next frames; Ogg Vorbis clips are decoded
    /// now and come Loaded. Entries that are neither valid WAV nor complete Ogg Vorbis files are
    /// logged with their names and left out. Nothing after Unload.
    std::vector<AudioClipPtr> LoadAllAudioClips();
    /// The picture entry of that name as a sprite covering the whole picture, decoded now;
    /// nullptr when there is none (not logged) or it is corrupt (logged), or after Unload.
    SpritePtr LoadSprite(std::string_view assetName);
    TexturePtr LoadTexture(std::string_view assetName);
    /// The mesh entry `assetName` decoded (MeshFile.h), or nullptr (logged when it is corrupt).
    MeshPtr LoadMesh(std::string_view assetName);
    /// Releases the bundle's data. Assets loaded from it stay valid, clips still decoding finish.
    void Unload();
    bool isUnloaded() const { return !bytes_; }

  private:
    const BundleEntry* Find(std::string_view assetName, BundleEntryKind kind) const;
    void LogError(const std::string& text) const;

    std::string name_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::vector<BundleEntry> entries_;
    std::weak_ptr<detail::AssetContext> context_;
};

using AssetBundlePtr = std::shared_ptr<AssetBundle>;

enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError
};

/// A fetch of one bundle file, like a web request of a file URL. Owned jointly by the caller and
/// the Assets service until it is done.
class AssetBundleRequest : public std::enable_shared_from_this<AssetBundleRequest> {
  public:
    explicit AssetBundleRequest(std::string url) : url_(std::move(url)) {}
    const std::string& url() const { return url_; }
    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    WebRequestResult result() const { return result_; }
    /// Why the request failed; empty on success.
    const std::string& error() const { return error_; }
    /// 0..1: bytes read over the file's size (1 once done, whatever the result).
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const { return read_; }
    /// The bundle, once the request succeeded; else nullptr.
    const AssetBundlePtr& assetBundle() const { return bundle_; }
    /// Ends the request now with a failure ("Request aborted"); no effect once done.
    void Abort();
    /// Awaitable in a routine: resumes in the first frame's routine phase where isDone().
    WaitUntil Wait();

  private:
    friend class Assets;
    void Fail(WebRequestResult result, std::string error);

    std::string url_;
    std::string path_;
    bool opened_ = false;
    std::ifstream file_;
    std::uint64_t size_ = 0, read_ = 0;
    std::vector<std::uint8_t> data_;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    AssetBundlePtr bundle_;
};

using AssetBundleRequestPtr = std::shared_ptr<AssetBundleRequest>;

}  // namespace Engine
