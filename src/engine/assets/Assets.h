#pragma once
// The asset service: world.Service<Engine::Assets>(). It knows the streaming-assets folder,
// runs bundle requests and decodes bundle clips, each a slice per frame in the Input phase.
// See AssetBundle.h for the life of a request.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"

namespace Engine {

class World;

class Assets {
  public:
    explicit Assets(World& world);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    /// The folder of bundle files, without a trailing slash: the content folder's
    /// "StreamingAssets" unless set.
    const std::string& streamingAssetsPath() const { return streamingAssetsPath_; }
    void SetStreamingAssetsPath(std::string path);

    /// Starts fetching the bundle at `url`: a path, or a "file://" URL (percent-escapes
    /// decoded). Other schemes fail with a ProtocolError. The first bytes are read next frame.
    AssetBundleRequestPtr RequestBundle(const std::string& url);
    /// Reads and checks a bundle file now; nullptr after logging the reason.
    AssetBundlePtr LoadBundleFromFile(const std::string& path);

    /// Bytes of files read per frame over all requests (at least 1); 1 MiB by default.
    void SetReadBytesPerFrame(std::size_t bytes);
    /// Bytes of WAV data decoded per frame over all loading clips (at least 1); 256 KiB by default.
    void SetDecodeBytesPerFrame(std::size_t bytes);
    /// Requests not yet done.
    std::size_t pendingRequests() const { return requests_.size(); }

    /// Largest bundle file accepted, in bytes.
    static constexpr std::uint64_t kMaxBundleBytes = 512ull << 20;

  private:
    void Tick();
    void Advance(AssetBundleRequest& r, std::size_t& budget);

    World& world_;
    int hook_ = 0;
    std::string streamingAssetsPath_;
    std::size_t readBudget_ = 1u << 20;
    std::shared_ptr<detail::AssetContext> context_;
    std::vector<AssetBundleRequestPtr> requests_;
};

}  // namespace Engine
