// What a skinned animal costs the CPU each frame: sampling and cross-fading its clips and
// building its bone matrices (the GPU does the skinning). Real animals from the shipped bundle.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "engine/anim/ClipPlayer.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedModelRenderer.h"

namespace {

struct WolfArt {
    std::shared_ptr<Engine::SkinnedModel> model = std::make_shared<Engine::SkinnedModel>();
    Engine::AnimationClipPtr walk, run;
    WolfArt() {
        std::ifstream in(std::string(QUILLOMB_SOURCE_DIR) + "/content/StreamingAssets/animals",
                         std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<Engine::BundleEntry> entries;
        std::string error;
        Engine::ParseBundle(bytes, entries, error);
        for (const auto& e : entries) {
            const std::span<const std::uint8_t> data(bytes.data() + e.offset, e.size);
            if (e.name == "wolf") Engine::ReadSkinnedModel(data, *model, error);
            if (e.name == "wolf.walk" || e.name == "wolf.run") {
                auto clip = std::make_shared<Engine::AnimationClip>();
                Engine::ReadAnimationClip(data, *clip, error);
                (e.name == "wolf.walk" ? walk : run) = clip;
            }
        }
    }
};

// One frame of one wolf cross-fading from its walk to its run: advance, blend, bone matrices.
void BM_SkinnedWolfFrame(benchmark::State& state) {
    static const WolfArt art;
    if (!art.walk || !art.run) {
        state.SkipWithError("no wolf in the animals bundle");
        return;
    }
    Engine::World world{1};
    auto& r = world.CreateObject("Wolf").AddComponent<Engine::SkinnedModelRenderer>();
    r.model = art.model;
    Engine::ClipPlayer player;
    player.CrossFade(art.walk, 0, true);
    std::vector<Engine::BonePose> pose;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) player.CrossFade(frame % 60 ? art.run : art.walk, 0.25f, true);
        player.Advance(1.0f / 60);
        player.Evaluate(pose);
        r.SetPose(pose);
        benchmark::DoNotOptimize(r.boneMatrices().data());
    }
}
BENCHMARK(BM_SkinnedWolfFrame);

}  // namespace
