// Fuzz target for the asset-bundle reader: any input must read or fail cleanly. A bundle that
// reads must be exactly what the writer makes of its entries (the format has one layout), and
// its clips, pictures and meshes must decode or be refused without reading outside the bundle.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    if (!Engine::ParseBundle(input, entries, error)) {
        if (error.empty() || !entries.empty()) std::abort();
        return 0;
    }

    std::vector<Engine::BundleInput> inputs;
    std::unordered_set<std::string> names;
    for (const auto& e : entries) {
        if (e.name.empty() || e.offset > size || e.size > size - e.offset) std::abort();
        if (!names.insert(e.name).second) std::abort();
        inputs.push_back({e.name, e.kind, {data + e.offset, data + e.offset + e.size}});
    }
    std::vector<std::uint8_t> written;
    if (!Engine::WriteBundle(inputs, written, error)) std::abort();
    if (written != std::vector<std::uint8_t>(input.begin(), input.end())) std::abort();

    // No Assets service: clips decode at once.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(written));
    Engine::AssetBundle bundle("fuzz", bytes, entries, {});
    if (bundle.GetAllAssetNames().size() != entries.size()) std::abort();
    for (const auto& clip : bundle.LoadAllAudioClips()) {
        if (clip->loadState() != Engine::AudioDataLoadState::Loaded) std::abort();
        for (float s : clip->data())
            if (!(std::fabs(s) <= 1.0f)) std::abort();
    }
    for (const auto& e : entries)
        if (e.kind == Engine::BundleEntryKind::Texture) {
            auto texture = bundle.LoadTexture(e.name);
            if (texture && (texture->width() < 1 || texture->width() > Engine::kMaxTextureSize ||
                            texture->height() < 1 || texture->height() > Engine::kMaxTextureSize))
                std::abort();
        } else if (e.kind == Engine::BundleEntryKind::Mesh) {
            // A mesh that reads is whole: its arrays agree and every number is finite.
            auto mesh = bundle.LoadMesh(e.name);
            if (mesh && (!mesh->IsValid() || mesh->indices.empty())) std::abort();
            if (mesh)
                for (const Engine::Vector3& p : mesh->positions)
                    if (!std::isfinite(p.x + p.y + p.z)) std::abort();
        }
    return 0;
}
