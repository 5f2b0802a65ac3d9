#include "content/Sprites.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "engine/assets/Assets.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/CacheChecksum.h"
#include "engine/storage/DamagedCache.h"
#include "engine/storage/DataFolder.h"

namespace Quillomb::Content {

namespace {

// The decoded pictures kept in the data folder ("sprites.cache"), so that a later start reads
// pixels instead of inflating PNGs (most of it one 1024 x 1024 picture). Layout: magic, version,
// the FNV hash of the bundle file, the count, then per picture its name's length and bytes, width,
// height and RGBA rows; last the hash of everything before it. Numbers in the machine's byte
// order: the file is only read back where it was written.
constexpr char kCacheMagic[8] = {'Q', 'S', 'P', 'R', 'I', 'T', 'E', 'S'};
constexpr std::uint32_t kCacheVersion = 1;
constexpr std::size_t kMaxCacheBytes = std::size_t{256} << 20;

struct Cached {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class CacheRead { Read, Missing, Stale, Damaged };

// The cached pictures of the bundle with hash `key`. Missing: no file (or none that can be read
// now); Stale: a sound file of another bundle or version; Damaged: anything else, with `why`.
CacheRead ReadCache(const std::string& path, std::uint64_t key, std::vector<Cached>& out,
                    std::string& why) {
    std::vector<std::uint8_t> bytes;
    const Engine::ReadStatus status = Engine::ReadWholeFile(path, bytes, kMaxCacheBytes, nullptr);
    if (status == Engine::ReadStatus::Missing || status == Engine::ReadStatus::NotRegular ||
        status == Engine::ReadStatus::Failed)
        return CacheRead::Missing;
    auto damaged = [&why](const char* text) {
        why = text;
        return CacheRead::Damaged;
    };
    const std::size_t head = sizeof kCacheMagic + 4 + 8 + 4;
    if (status == Engine::ReadStatus::TooLarge || bytes.size() < head + 8 ||
        std::memcmp(bytes.data(), kCacheMagic, sizeof kCacheMagic) != 0)
        return damaged("not a sprites cache");
    const std::size_t end = bytes.size() - 8;
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + end, 8);
    if (checksum != Engine::CacheChecksum(bytes.data(), end))
        return damaged("its checksum does not match");
    std::size_t at = sizeof kCacheMagic;
    auto take = [&](void* to, std::size_t n) {
        if (n > end - at) return false;
        std::memcpy(to, bytes.data() + at, n);
        at += n;
        return true;
    };
    std::uint32_t version = 0, count = 0;
    std::uint64_t fileKey = 0;
    if (!take(&version, 4) || !take(&fileKey, 8) || !take(&count, 4))
        return damaged("it is cut short");
    if (version != kCacheVersion || fileKey != key) return CacheRead::Stale;
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        Cached c;
        std::uint32_t length = 0;
        std::int32_t w = 0, h = 0;
        if (!take(&length, 4) || length > end - at) return damaged("it is cut short");
        c.name.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        if (!take(&w, 4) || !take(&h, 4) || w < 1 || h < 1 || w > Engine::kMaxTextureSize ||
            h > Engine::kMaxTextureSize)
            return damaged("a picture's size is out of range");
        const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (size > end - at) return damaged("it is cut short");
        c.width = w;
        c.height = h;
        c.rgba.assign(bytes.data() + at, bytes.data() + at + size);
        at += size;
        out.push_back(std::move(c));
    }
    if (at != end) return damaged("it has bytes after its last picture");
    return CacheRead::Read;
}

// Whether the cached pictures are the bundle's: one per entry, in its order, under its name and
// of the size its picture file declares (a checksum cannot tell pictures that were wrong when
// they were written).
bool MatchesBundle(const std::vector<Cached>& cached, const std::vector<std::uint8_t>& bundle,
                   std::string& why) {
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    if (!Engine::ParseBundle(bundle, entries, error)) {
        why = "the bundle it was made from does not read";
        return false;
    }
    if (entries.size() != cached.size()) {
        why = "it holds " + std::to_string(cached.size()) + " pictures, the bundle " +
              std::to_string(entries.size());
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Engine::BundleEntry& e = entries[i];
        int w = 0, h = 0;
        if (e.name != cached[i].name) {
            why = "its picture \"" + cached[i].name + "\" is not the bundle's \"" + e.name + "\"";
            return false;
        }
        if (!Engine::PictureSize(std::span(bundle).subspan(e.offset, e.size), w, h) ||
            w != cached[i].width || h != cached[i].height) {
            why = "its picture \"" + e.name + "\" is " + std::to_string(cached[i].width) + "x" +
                  std::to_string(cached[i].height) + ", not the bundle's size";
            return false;
        }
    }
    return true;
}

void WriteCache(const std::string& path, std::uint64_t key,
                const std::vector<Engine::SpritePtr>& sprites) {
    std::vector<std::uint8_t> bytes(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
    auto put = [&bytes](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    const auto count = static_cast<std::uint32_t>(sprites.size());
    put(&kCacheVersion, 4);
    put(&key, 8);
    put(&count, 4);
    for (const Engine::SpritePtr& s : sprites) {
        const Engine::Texture2D& t = *s->texture();
        const auto length = static_cast<std::uint32_t>(s->name().size());
        const std::int32_t w = t.width(), h = t.height();
        put(&length, 4);
        put(s->name().data(), length);
        put(&w, 4);
        put(&h, 4);
        put(t.pixels().data(), t.pixels().size());
    }
    const std::uint64_t checksum = Engine::CacheChecksum(bytes.data(), bytes.size());
    put(&checksum, 8);
    // A cache that cannot be written is decoded again next time.
    Engine::WriteFileAtomically(path, std::span<const std::uint8_t>(bytes), nullptr);
}

}  // namespace

std::vector<std::string> LoadSprites(Engine::World& world,
                                     const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    const std::string path = (contentDir / "StreamingAssets" / "sprites").string();
    auto& rendering = world.Service<Engine::Rendering>();

    // A start after the first reads the pictures it decoded then, while the bundle is the same.
    std::string cachePath;
    std::uint64_t key = 0;
    std::vector<std::uint8_t> bundleBytes;
    if (world.HasService<Engine::DataFolder>() &&
        !world.Service<Engine::DataFolder>().Path().empty()) {
        if (Engine::ReadWholeFile(path, bundleBytes, kMaxCacheBytes, nullptr) ==
            Engine::ReadStatus::Read) {
            key = Engine::CacheChecksum(bundleBytes.data(), bundleBytes.size());
            cachePath = world.Service<Engine::DataFolder>().FilePath("sprites.cache");
        }
    }
    bool mayWrite = !cachePath.empty();
    if (!cachePath.empty()) {
        std::vector<Cached> cached;
        std::string why;
        CacheRead read = ReadCache(cachePath, key, cached, why);
        if (read == CacheRead::Read && !MatchesBundle(cached, bundleBytes, why))
            read = CacheRead::Damaged;
        if (read == CacheRead::Damaged)
            mayWrite =
                Engine::SetDamagedCacheAside(cachePath, "sprites cache", why, &world.log(), false);
        if (read == CacheRead::Read) {
            for (Cached& c : cached) {
                auto texture = std::make_shared<Engine::Texture2D>(c.name, c.width, c.height,
                                                                   std::move(c.rgba));
                rendering.AddSprite(std::make_shared<Engine::Sprite>(texture->name(), texture));
                names.push_back(std::move(c.name));
            }
            return names;
        }
    }
    bundleBytes = {};  // the bundle loader reads the file itself

    auto bundle = world.Service<Engine::Assets>().LoadBundleFromFile(path);
    if (!bundle) return names;  // logged by the loader
    std::vector<Engine::SpritePtr> loaded;
    bool complete = true;
    for (const std::string& name : bundle->GetAllAssetNames())
        if (Engine::SpritePtr sprite = bundle->LoadSprite(name)) {
            rendering.AddSprite(sprite);
            names.push_back(name);
            loaded.push_back(std::move(sprite));
        } else {
            complete = false;
        }
    bundle->Unload();
    // A bundle with a bad picture is not cached, so its error is logged on every start.
    if (complete && mayWrite) WriteCache(cachePath, key, loaded);
    return names;
}

}  // namespace Quillomb::Content
