/*
 * Generates a coin as a single coloured mesh and hangs it on a pickup. Each face is a series of
 * concentric rings closed by a fan of triangles at the centre, and a separate band joins the two
 * faces round the edge. Position, normal and colour are appended together by Builder, whose
 * returned indices tie the triangles to them. AddCoinLook puts the mesh on a spinning child object
 * and adds the sparkle.
 */
#include "content/CoinMesh.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "content/Effects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Quillomb::Content {

namespace {

using Engine::Color;
using Engine::Vector3;

// Faces and edge band share this count, so their outlines meet. Keep it even: the edge alternates
// two shades, and an odd count would put two equal ones side by side where the circle closes.
constexpr int kSides = 32;

// A shade of the coin's colour, a touch brighter than the pickup colour itself: gold catches the
// light even where it is turned away from the sun.
Color Scaled(Color c, float f) {
    // A shade of 0.78 thus becomes 0.975 of the colour, and one of 1.0 becomes 1.25, so channels
    // can exceed 1. Alpha is left as it is.
    f *= 1.25f;
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Normals are normalized on the way in, so callers may pass a plain sum of directions.
struct Builder {
    Engine::Mesh& m;
    std::uint32_t Vertex(Vector3 p, Vector3 n, Color c) {
        m.positions.push_back(p);
        m.normals.push_back(n.normalized());
        m.colors.push_back(c);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners go round the outline in order; the quad is split along a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

}  // namespace

Engine::MeshPtr MakeCoinMesh(float radius, float thickness, Color color) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = "Coin";
    Builder b{*mesh};
    const float half = thickness / 2;
    // Rings of one face, from the edge inwards: radius fraction and height above the middle.
    struct Ring {
        float r, z;
        float shade;
    };
    // A raised rim, a sunken field and a raised middle. With radius 0.5 and thickness 0.1 the rim
    // runs from 0.5 to 0.42 at height 0.05, the field from 0.4 to 0.21 at 0.03, and the middle
    // begins at 0.19 at 0.045.
    const Ring rings[] = {{1.0f, half, 0.92f},
                          {0.84f, half, 1.0f},
                          {0.8f, half * 0.6f, 0.85f},
                          {0.42f, half * 0.6f, 0.85f},
                          {0.38f, half * 0.9f, 1.05f}};
    constexpr int kRings = sizeof(rings) / sizeof(rings[0]);
    for (const float side : {1.0f, -1.0f}) {
        std::uint32_t first[kRings];
        for (int ring = 0; ring < kRings; ++ring) {
            first[ring] = static_cast<std::uint32_t>(mesh->positions.size());
            // Flat faces look straight out; the slopes between them lean towards the edge.
            const bool slope = ring == 2 || ring == 4;
            for (int s = 0; s < kSides; ++s) {
                const float a = 6.2831853f * static_cast<float>(s) / kSides;
                const Vector3 dir{std::cos(a), std::sin(a), 0};
                // The factor 0.6 tilts the normal by about 31 degrees: towards the centre at ring
                // 2, the foot of the rim, and outwards at ring 4, the border of the middle.
                const Vector3 n = slope ? Vector3{0, 0, side} + dir * (ring == 2 ? -0.6f : 0.6f)
                                        : Vector3{0, 0, side};
                b.Vertex(dir * (radius * rings[ring].r) + Vector3{0, 0, side * rings[ring].z}, n,
                         Scaled(color, rings[ring].shade));
            }
        }
        for (int ring = 0; ring + 1 < kRings; ++ring)
            for (int s = 0; s < kSides; ++s) {
                // The modulo joins side 31 back to side 0, so no ring needs a duplicate vertex at
                // the seam.
                const auto s1 = static_cast<std::uint32_t>((s + 1) % kSides);
                const auto su = static_cast<std::uint32_t>(s);
                const std::uint32_t o0 = first[ring], o1 = first[ring + 1];
                // The back face is mirrored in z, which flips the winding; the reversed corner
                // order keeps its triangles facing outwards.
                if (side > 0)
                    b.Quad(o0 + su, o0 + s1, o1 + s1, o1 + su);
                else
                    b.Quad(o0 + su, o1 + su, o1 + s1, o0 + s1);
            }
        const std::uint32_t centre =
            b.Vertex({0, 0, side * rings[kRings - 1].z}, {0, 0, side}, Scaled(color, 1.05f));
        const std::uint32_t inner = first[kRings - 1];
        for (int s = 0; s < kSides; ++s) {
            const auto s1 = static_cast<std::uint32_t>((s + 1) % kSides);
            const auto su = static_cast<std::uint32_t>(s);
            if (side > 0)
                b.Tri(inner + su, inner + s1, centre);
            else
                b.Tri(inner + su, centre, inner + s1);
        }
    }
    // The edge: a band of smooth outward normals, milled by alternating shades.
    const auto edge = static_cast<std::uint32_t>(mesh->positions.size());
    // The edge has vertices of its own because its normals point sideways while the face's outer
    // ring points along z; shared ones would blur the sharp corner.
    for (int s = 0; s < kSides; ++s) {
        const float a = 6.2831853f * static_cast<float>(s) / kSides;
        const Vector3 dir{std::cos(a), std::sin(a), 0};
        const Color c = Scaled(color, s % 2 ? 0.7f : 0.78f);
        b.Vertex(dir * radius + Vector3{0, 0, half}, dir, c);
        b.Vertex(dir * radius + Vector3{0, 0, -half}, dir, c);
    }
    for (int s = 0; s < kSides; ++s) {
        // Front and back vertices alternate, two per side. The faces take 2 * (5 * 32 + 1) = 322
        // vertices, so `edge` is 322, and the last side joins 384 and 385 to 322 and 323.
        const auto i = edge + static_cast<std::uint32_t>(2 * s);
        const auto j = edge + static_cast<std::uint32_t>(2 * ((s + 1) % kSides));
        b.Quad(i, i + 1, j + 1, j);
    }
    mesh->RecalculateBounds();
    return mesh;
}

void AddCoinLook(Engine::GameObject& coin, float radius, Color color) {
    Engine::GameObject& look = coin.world().CreateObject("CoinLook", &coin.transform());
    // The coin hovers upright: with radius 0.4 its centre is at 0.46 and its lowest point 0.06
    // above the pickup's origin. The sparkle below is given the same height.
    look.transform().SetLocalPosition({0, radius * 1.15f, 0});
    look.AddComponent<Engine::MeshRenderer>().mesh = MakeCoinMesh(radius, radius * 0.22f, color);
    look.AddComponent<Spin>().degreesPerSecond = 150;
    AddCoinSparkle(coin, radius, radius * 1.15f);
}

}  // namespace Quillomb::Content
