/*
 * Reads a binary bundle into memory once and sorts its entries into one AnimalArt per model, which
 * Find and Coat then hand out by name. The constructor walks the entries twice: the first pass
 * fills a map from the models, the second hangs clips on them by the part of the clip's name
 * before the dot, and textures by the model entry they follow. The map is a local until the last
 * statement moves it into the member, so an early return leaves nothing half filled.
 */
#include "AnimalArtBundle.h"

#include <fstream>
#include <iterator>

#include "engine/assets/BundleFormat.h"
#include "engine/log/Log.h"

namespace Quillomb::App {

Engine::TexturePtr AnimalArt::Coat(const std::string& name) const {
    for (const auto& [coatName, texture] : coats)
        if (coatName == name) return texture;
    return coats.empty() ? nullptr : coats.front().second;
}

AnimalArtBundle::AnimalArtBundle(const std::string& path, Engine::Log& log) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.Warning("Animals art: " + path + " is missing; animals are drawn plain");
        return;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<Engine::BundleEntry> entries;
    std::string error;
    if (!Engine::ParseBundle(bytes, entries, error)) {
        log.Error("Animals art: " + path + ": " + error + "; animals are drawn plain");
        return;
    }
    // The spans point into `bytes` without copying, so they are good only while this constructor
    // runs.
    auto data = [&](const Engine::BundleEntry& e) {
        return std::span<const std::uint8_t>(bytes.data() + e.offset, e.size);
    };
    std::map<std::string, AnimalArt, std::less<>> animals;
    // Models first: clips and coats belong to the model their name starts with.
    for (const Engine::BundleEntry& e : entries) {
        if (e.kind != Engine::BundleEntryKind::SkinnedModel) continue;
        auto model = std::make_shared<Engine::SkinnedModel>();
        model->name = e.name;
        if (!Engine::ReadSkinnedModel(data(e), *model, error)) {
            log.Error("Animals art: " + e.name + ": " + error);
            continue;
        }
        // Only a model that was read gets an entry, so the second pass can use
        // `owner->second.model` without a null check.
        animals[e.name].model = std::move(model);
    }
    std::string lastModel;
    for (const Engine::BundleEntry& e : entries) {
        // Set even for a model that failed to read: its textures then find no owner and are
        // dropped instead of landing on the model before it.
        if (e.kind == Engine::BundleEntryKind::SkinnedModel) lastModel = e.name;
        if (e.kind == Engine::BundleEntryKind::AnimationClip) {
            // "wolf.idle" splits into "wolf" and "idle". Without a dot, substr gives the whole
            // name, which could match a model, so the npos test below is needed as well.
            const std::size_t dot = e.name.find('.');
            auto owner = animals.find(e.name.substr(0, dot));
            if (dot == std::string::npos || owner == animals.end()) continue;
            const std::string kind = e.name.substr(dot + 1);
            for (std::size_t k = 0; k < kClipNames.size(); ++k) {
                if (kind != kClipNames[k]) continue;
                auto clip = std::make_shared<Engine::AnimationClip>();
                clip->name = e.name;
                if (!Engine::ReadAnimationClip(data(e), *clip, error)) {
                    log.Error("Animals art: " + e.name + ": " + error);
                } else if (static_cast<std::size_t>(clip->boneCount) !=
                           owner->second.model->bones.size()) {
                    log.Error("Animals art: " + e.name + " does not fit its model's bones");
                } else {
                    // The slot is the name's place in kClipNames, so "run" goes to clips[2]; that
                    // array and SkinnedRig::Clip must keep the same order.
                    owner->second.clips[k] = std::move(clip);
                }
            }
        } else if (e.kind == Engine::BundleEntryKind::Texture) {
            // A coat follows the model it belongs to.
            auto owner = animals.find(lastModel);
            if (owner == animals.end()) continue;
            Engine::TexturePtr texture = Engine::DecodeImage(e.name, data(e), error);
            if (!texture) {
                log.Error("Animals art: " + e.name + ": " + error);
                continue;
            }
            owner->second.coats.emplace_back(e.name, std::move(texture));
        }
    }
    // The animal stays in the map without its idle clip. Other missing clips are not reported, so
    // whoever uses `clips` has to expect null slots.
    for (auto& [name, art] : animals)
        if (!art.clips[Engine::SkinnedRig::Idle])
            log.Warning("Animals art: " + name + " has no idle clip");
    animals_ = std::move(animals);
}

const AnimalArt* AnimalArtBundle::Find(const std::string& name) const {
    auto it = animals_.find(name);
    return it == animals_.end() ? nullptr : &it->second;
}

}  // namespace Quillomb::App
