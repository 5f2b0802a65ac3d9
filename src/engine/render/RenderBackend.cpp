/*
 * Builds UI geometry as runs of triangles that share a texture, and implements a backend that
 * records what a frame asked for without drawing it. UseTexture chooses the run that Triangle and
 * Quad then extend, so a batch's indices stay contiguous. The headless backend needs BeginFrame
 * first, because it empties the records and counters that the later calls of the frame add to.
 */
#include "engine/render/RenderBackend.h"

#include "engine/render/DrawBatches.h"

#include <algorithm>

namespace Engine {

void UiDrawList::UseTexture(const std::shared_ptr<const Texture2D>& texture,
                            std::uint64_t revision) {
    if (!batches.empty()) {
        UiBatch& last = batches.back();
        if (last.texture == texture && last.revision == revision) return;
        // A batch without triangles is retargeted rather than left behind as an empty run. Its
        // firstIndex still holds, since no index was added after it.
        if (last.indexCount == 0) {
            last.texture = texture;
            last.revision = revision;
            return;
        }
    }
    UiBatch b;
    b.texture = texture;
    b.revision = revision;
    // After a single quad this is 6, so the new run starts right behind the six indices before it.
    b.firstIndex = static_cast<std::uint32_t>(indices.size());
    batches.push_back(std::move(b));
}

void UiDrawList::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    if (batches.empty()) UseTexture(nullptr, 0);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    batches.back().indexCount += 3;
}

void UiDrawList::Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
    if (batches.empty()) UseTexture(nullptr, 0);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

namespace {
std::uint8_t ChannelByte(float v) {
    // The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 gives 128, and 1 gives
    // 255.5, hence 255.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

void HeadlessRenderBackend::BeginFrame(int width, int height) {
    ++frames;
    screenWidth = width;
    screenHeight = height;
    passes.clear();
    ui.Clear();
    lastFrame = {};
}

void HeadlessRenderBackend::DrawUi(const UiDrawList& list) {
    ui = list;
    for (const UiBatch& b : list.batches)
        if (b.indexCount > 0) {
            ++lastFrame.draws;
            lastFrame.triangles += b.indexCount / 3;
        }
}

void HeadlessRenderBackend::DrawPass(const CameraPass& pass) {
    const auto faded = static_cast<std::size_t>(std::count_if(
        pass.items.begin(), pass.items.end(), [](const DrawItem& i) { return i.opacity < 1; }));
    const std::size_t draws = BatchItems(pass.items).size();
    passes.push_back({pass.target != nullptr, pass.width, pass.height, pass.clear,
                      pass.items.size(), faded, draws});
    lastFrame.draws += static_cast<int>(draws);
    for (const DrawItem& item : pass.items)
        if (item.mesh) lastFrame.triangles += static_cast<long long>(item.mesh->indices.size() / 3);
    // Screen passes are only recorded. A target is filled just when the pass clears colour;
    // otherwise it keeps its picture and its revision.
    if (!pass.target || !pass.clearColor) return;
    auto& px = pass.target->MutablePixels();
    px.resize(static_cast<std::size_t>(pass.target->width()) * pass.target->height() * 4);
    const std::uint8_t c[4] = {ChannelByte(pass.clear.r), ChannelByte(pass.clear.g),
                               ChannelByte(pass.clear.b), ChannelByte(pass.clear.a)};
    // Four bytes a pixel: a 2 x 2 target has 16 bytes and takes four copies.
    for (std::size_t i = 0; i < px.size(); i += 4)
        std::copy(c, c + 4, px.begin() + static_cast<std::ptrdiff_t>(i));
    pass.target->MarkRendered();
}

void HeadlessRenderBackend::ClearScreen(Color color) {
    passes.push_back({false, screenWidth, screenHeight, color, 0});
}

}  // namespace Engine
