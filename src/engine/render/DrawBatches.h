#pragma once
// How a camera pass's items become draw calls: solid items are sorted so that those drawn with
// the same shader program and the same mesh lie side by side, and each run of neighbours that
// can share a draw call (same mesh, program, light mode, blending and face culling) is drawn as one
// instanced draw, each instance with its own matrix, colour and opacity. Transparent items keep
// their far-to-near order: only neighbours in that order share a draw.

#include <cstddef>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace Engine {

/// A run of pass.items drawn by one instanced draw call.
struct DrawBatch {
    std::size_t first = 0, count = 0;
};

/// Sorts solid items: the plain program before the faded one (Renderer::opacity below 1), lit
/// before unlit, then by mesh, then by DrawItem::order.
void SortSolidItems(std::vector<DrawItem>& items);

/// Which of the three drawing phases an item belongs to: 0 solid, 1 solid faded, 2 transparent.
int DrawPhaseOf(const DrawItem& item);

/// True for items whose material shades them on a path of its own (a surface other than
/// Standard, or a texture on a mesh with texture coordinates): each is drawn on its own.
bool HasOwnSurface(const DrawItem& item);
/// True when `a` and `b` may be drawn by one instanced draw call.
bool SameBatch(const DrawItem& a, const DrawItem& b);

/// The runs of `items` (in their order) that share a draw call; a skinned item is a run of its
/// own, and items with neither a mesh nor a skinned model are left out. At most `maxInstances`
/// items to a run.
std::vector<DrawBatch> BatchItems(const std::vector<DrawItem>& items,
                                  std::size_t maxInstances = 4096);

}  // namespace Engine
