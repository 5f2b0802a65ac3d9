/*
 * Orders solid draw items so that compatible ones become neighbours, then merges neighbours into
 * instanced runs. BatchItems does not reorder, so solid items should pass through SortSolidItems
 * first to merge well. Batches hold indices into the item list, which must keep its order while
 * they are used.
 */
#include "engine/render/DrawBatches.h"

#include <algorithm>
#include <tuple>

#include "engine/render/Material.h"

namespace Engine {

int DrawPhaseOf(const DrawItem& item) {
    // Transparent wins over opacity: a transparent item at opacity 0.5 is in phase 2, not 1.
    return item.transparent ? 2 : item.opacity < 1 ? 1 : 0;
}

void SortSolidItems(std::vector<DrawItem>& items) {
    auto key = [](const DrawItem& i) {
        return std::make_tuple(DrawPhaseOf(i), i.unlit, i.mesh ? i.mesh->id() : 0, i.cullBack,
                               i.order);
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return key(a) < key(b); });
}

bool HasOwnSurface(const DrawItem& item) {
    if (!item.material || !item.mesh) return false;
    if (item.material->surface != Surface::Standard) return true;
    // A texture on a mesh without texture coordinates does not count, so such items can still
    // share a draw.
    return !item.mesh->uvs.empty() && item.material->mainTexture() != nullptr;
}

bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && !a.skinned && !b.skinned && !HasOwnSurface(a) && !HasOwnSurface(b) &&
           DrawPhaseOf(a) == DrawPhaseOf(b) && a.unlit == b.unlit && a.cullBack == b.cullBack &&
           a.additive == b.additive;
}

std::vector<DrawBatch> BatchItems(const std::vector<DrawItem>& items, std::size_t maxInstances) {
    std::vector<DrawBatch> batches;
    maxInstances = std::max<std::size_t>(maxInstances, 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].mesh && !items[i].skinned) continue;
        if (!batches.empty()) {
            DrawBatch& last = batches.back();
            const std::size_t end = last.first + last.count;
            // Comparing with the first item is enough, as SameBatch asks for equal fields. An item
            // left out ends the run: A, A, empty, A, B gives {0,2}, {3,1}, {4,1}.
            if (end == i && last.count < maxInstances && SameBatch(items[last.first], items[i])) {
                ++last.count;
                continue;
            }
        }
        batches.push_back({i, 1});
    }
    return batches;
}

}  // namespace Engine
