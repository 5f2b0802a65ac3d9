/*
 * Reads requested bundle files and decodes their audio clips within a byte budget per frame.
 * RequestBundle resolves the URL and queues the request. Tick, hooked into the Input phase, moves
 * queued requests on through Advance and then works on the decode jobs that bundles put into the
 * shared context. LoadBundleFromFile uses the same Advance but finishes within the call. The
 * service owns the context and bundles refer to it weakly, so a bundle may outlive the service.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/ContentFolder.h"
#include "engine/assets/AssetContext.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The file path a request's URL names; false with `error` for a URL that names no local file.
bool ResolveUrl(const std::string& url, std::string& path, std::string& error) {
    const auto scheme = url.find("://");
    // Text without "://" is taken as a plain path, and its percent signs are not decoded.
    if (scheme == std::string::npos) {
        path = url;
    } else {
        std::string name = url.substr(0, scheme);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "file") {
            error = "Unsupported URL scheme '" + name + "': only local files can be requested";
            return false;
        }
        std::string rest = url.substr(scheme + 3);
        // Drops 9 characters and keeps the slash: "localhost/a" becomes "/a".
        if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
        if (rest.empty() || rest[0] != '/') {
            error = "File URL without a local absolute path: " + url;
            return false;
        }
        path.clear();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // "%20" becomes 2 * 16 + 0 = 32, a space. A '%' without two hex digits after it, as in
            // "%zz", is kept as it stands.
            if (rest[i] == '%' && i + 2 < rest.size() + 0 && HexDigit(rest[i + 1]) >= 0 &&
                HexDigit(rest[i + 2]) >= 0) {
                path.push_back(
                    static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2])));
                i += 2;
            } else {
                path.push_back(rest[i]);
            }
        }
    }
    if (path.empty()) {
        error = "Empty path";
        return false;
    }
    return true;
}

}  // namespace

Assets::Assets(World& world)
    : world_(world),
      streamingAssetsPath_(ContentFolder() + "/StreamingAssets"),
      context_(std::make_shared<detail::AssetContext>()) {
    context_->log = &world_.log();
    hook_ = world_.AddFrameHook(FramePhase::Input, [this] { Tick(); });
}

Assets::~Assets() {
    // The hook captures `this`, so it must not stay registered after the service is destroyed.
    world_.RemoveFrameHook(hook_);
}

void Assets::SetStreamingAssetsPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    streamingAssetsPath_ = std::move(path);
}

void Assets::SetReadBytesPerFrame(std::size_t bytes) {
    // At least one byte, since with a budget of 0 Tick would stop before the first request and
    // none would ever finish.
    readBudget_ = std::max<std::size_t>(1, bytes);
}

void Assets::SetDecodeBytesPerFrame(std::size_t bytes) {
    context_->decodeBudget = std::max<std::size_t>(1, bytes);
}

AssetBundleRequestPtr Assets::RequestBundle(const std::string& url) {
    auto request = std::make_shared<AssetBundleRequest>(url);
    std::string error;
    // The caller gets a request either way; for a bad URL it has already failed and is not queued.
    if (!ResolveUrl(url, request->path_, error))
        request->Fail(WebRequestResult::ProtocolError, error);
    else
        requests_.push_back(request);
    return request;
}

AssetBundlePtr Assets::LoadBundleFromFile(const std::string& path) {
    auto request = std::make_shared<AssetBundleRequest>(path);
    request->path_ = path;
    // This covers the largest file Advance accepts, so one pass reads the whole file and ends in
    // success or failure.
    std::size_t budget = static_cast<std::size_t>(kMaxBundleBytes);
    while (!request->isDone())
        Advance(*request, budget);
    if (request->result() != WebRequestResult::Success)
        world_.log().Error("Asset bundle not loaded: " + request->error());
    return request->assetBundle();
}

void Assets::Advance(AssetBundleRequest& r, std::size_t& budget) {
    if (!r.opened_) {
        r.opened_ = true;
        std::error_code ec;
        const auto size = std::filesystem::file_size(r.path_, ec);
        if (ec) {
            r.Fail(WebRequestResult::ConnectionError,
                   "Cannot open file " + r.path_ + ": " + ec.message());
            return;
        }
        if (size > kMaxBundleBytes) {
            r.Fail(WebRequestResult::DataProcessingError, "File " + r.path_ + " is too large");
            return;
        }
        r.file_.open(r.path_, std::ios::binary);
        if (!r.file_) {
            r.Fail(WebRequestResult::ConnectionError, "Cannot open file " + r.path_);
            return;
        }
        r.size_ = size;
        // The buffer gets its full size at once; `read_` then serves as both the count of bytes
        // read and the place where the next slice goes.
        r.data_.resize(static_cast<std::size_t>(size));
    }
    // With 1000 bytes left and a budget of 300, this call reads 300 and a later one goes on from
    // there.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(budget, r.size_ - r.read_));
    if (n > 0) {
        r.file_.read(reinterpret_cast<char*>(r.data_.data() + r.read_),
                     static_cast<std::streamsize>(n));
        // A short read fails the request, for instance when the file has shrunk since its size was
        // taken.
        if (r.file_.gcount() != static_cast<std::streamsize>(n)) {
            r.Fail(WebRequestResult::ConnectionError, "Reading " + r.path_ + " failed");
            return;
        }
        r.read_ += n;
        budget -= n;
    }
    // An empty file has nothing to read and goes straight on to ParseBundle.
    if (r.read_ < r.size_) return;
    r.file_.close();
    std::vector<BundleEntry> entries;
    std::string error;
    const std::string name = std::filesystem::path(r.path_).filename().string();
    if (!ParseBundle(r.data_, entries, error)) {
        r.Fail(WebRequestResult::DataProcessingError,
               "Asset bundle '" + name + "' is corrupt: " + error);
        return;
    }
    // Moved rather than copied; from here on the bundle and its decode jobs share the bytes.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(r.data_));
    r.bundle_ = std::make_shared<AssetBundle>(name, std::move(bytes), std::move(entries), context_);
    // This makes isDone() true, so it comes after the bundle is in place.
    r.result_ = WebRequestResult::Success;
}

void Assets::Tick() {
    std::size_t budget = readBudget_;
    for (auto& r : requests_) {
        // Requests are served in queue order, and what one leaves of the budget goes to the next.
        if (budget == 0) break;
        if (!r->isDone()) Advance(*r, budget);
    }
    // Removal waits until the loop is over, as erasing inside it would invalidate the iteration.
    // Aborted requests leave here too.
    std::erase_if(requests_, [](const AssetBundleRequestPtr& r) { return r->isDone(); });

    std::size_t decode = context_->decodeBudget;
    auto& jobs = context_->jobs;
    for (auto& job : jobs) {
        if (decode == 0) break;
        // One frame holds a sample for each channel: 2 channels of 16 bits make 4 bytes.
        const std::size_t frameBytes =
            static_cast<std::size_t>(job.format.channels * job.format.bitsPerSample / 8);
        const std::size_t left = job.format.frames - job.framesDone;
        // With 262144 bytes of budget and 4 bytes a frame, up to 65536 frames are decoded. The
        // minimum of one frame lets a job advance even when the remaining budget is smaller than a
        // frame.
        const std::size_t n = std::min(left, std::max<std::size_t>(1, decode / frameBytes));
        const std::span<const std::uint8_t> wav(job.bytes->data() + job.offset, job.size);
        // The target counts samples, not frames: frame 100 of a stereo clip starts at sample 200.
        DecodeWavFrames(job.format, wav, job.framesDone, n,
                        job.clip->MutableData().data() +
                            job.framesDone * static_cast<std::size_t>(job.format.channels));
        job.framesDone += n;
        // The one-frame minimum may cost more than is left; without the inner min, 3 - 4 would
        // wrap round to a huge unsigned budget.
        decode -= std::min(decode, n * frameBytes);
        if (job.framesDone == job.format.frames) job.clip->MarkLoaded();
    }
    // Dropping a job gives up its share of the bundle's bytes, which are freed with the last
    // owner.
    std::erase_if(jobs, [](const detail::DecodeJob& j) { return j.framesDone == j.format.frames; });
}

}  // namespace Engine
