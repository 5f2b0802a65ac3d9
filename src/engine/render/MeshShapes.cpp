/*
 * Builds meshes in code: simple solids, props and four-legged animals out of flat-shaded
 * triangles, and the ground out of a height grid. The solids all pass through
 * MeshBuilder::Triangle, which applies the builder's current transform, turns the triangle outward
 * and appends three vertices of its own; Build then hands over the mesh and empties the builder
 * for the next one. Animals take every measure from ProportionsOf, so the one-piece body, the
 * separate parts and the frame agree. The ground bypasses the builder: its arrays are sized first
 * and filled by index, so that rows and blocks can be built in parallel.
 */
#include "engine/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ParallelFor.h"
#include "engine/terrain/TerrainGenerator.h"

namespace Engine {

// Callers need not care about the order of b and c: `inside` is any point on the inner side of the
// face, and the triangle is turned away from it. The vertices are never shared, which gives each
// face its own normal.
void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside) {
    a = transform.MultiplyPoint3x4(a);
    b = transform.MultiplyPoint3x4(b);
    c = transform.MultiplyPoint3x4(c);
    // The reference point must go through the same transform as the corners, or the test below
    // would compare points of two different spaces. Taking the normal after the transform also
    // keeps it right under uneven scaling.
    inside = transform.MultiplyPoint3x4(inside);
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    if (n.sqrMagnitude() == 0) return;  // degenerate: nothing to see
    // With the inner point at the origin, a triangle at y = 1 whose normal came out as (0, -1, 0)
    // gives -1, so two corners swap and the normal becomes (0, 1, 0).
    if (Vector3::Dot(n, (a + b + c) / 3 - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const Vector3& p : {a, b, c}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Box(Vector3 c, Vector3 size, Color color) {
    const Vector3 h = size * 0.5f;
    // The bits of the corner number choose the sides: 1 for +x, 2 for +y, 4 for +z. Corner 5 is
    // therefore (+x, -y, +z).
    Vector3 v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = c + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    // Each row walks around the rim of its face, so the split from the first to the third corner
    // is a true diagonal. The rows do not wind alike; Triangle sorts that out using the box's
    // centre.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        Triangle(v[f[0]], v[f[1]], v[f[2]], color, c);
        Triangle(v[f[0]], v[f[2]], v[f[3]], color, c);
    }
}

// Rings run from the top pole (ring 0) to the bottom pole. The result has 2 * segments * (rings -
// 1) triangles: 100 for 10 segments and 6 rings.
void MeshBuilder::Ellipsoid(Vector3 c, Vector3 r, Color color, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto point = [&](int ring, int seg) {
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return c + Vector3{r.x * std::sin(theta) * std::cos(phi), r.y * std::cos(theta),
                           r.z * std::sin(theta) * std::sin(phi)};
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int seg = 0; seg < segments; ++seg) {
            const Vector3 a = point(ring, seg), b = point(ring, seg + 1);
            const Vector3 d = point(ring + 1, seg), e = point(ring + 1, seg + 1);
            // At the top pole a and b are the same point, and at the bottom pole d and e are, so
            // each of those rings gives one triangle per segment. Choosing by ring number avoids
            // relying on the zero-area test, which rounding in the sine could slip past.
            if (ring > 0) Triangle(a, b, e, color, c);
            if (ring < rings - 1) Triangle(a, e, d, color, c);
        }
}

void MeshBuilder::Cone(Vector3 base, float radius, float height, Color color, int segments) {
    segments = std::max(segments, 3);
    const Vector3 tip = base + Vector3{0, height, 0};
    // A point on the axis between base and tip lies behind both the slanted side and the base
    // disc, so it serves for orienting both.
    const Vector3 inside = base + Vector3{0, height * 0.25f, 0};
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        Triangle(p0, p1, tip, color, inside);
        Triangle(p0, p1, base, color, inside);
    }
}

// Each segment adds two side triangles and one for each end disc. With height 0 the sides have no
// area and Triangle drops them, leaving only the discs.
void MeshBuilder::Cylinder(Vector3 base, float radius, float height, Color color, int segments) {
    segments = std::max(segments, 3);
    const Vector3 top = base + Vector3{0, height, 0};
    const Vector3 inside = base + Vector3{0, height * 0.5f, 0};
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vector3 d0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vector3 d1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        Triangle(base + d0, base + d1, top + d1, color, inside);
        Triangle(base + d0, top + d1, top + d0, color, inside);
        Triangle(base + d0, base + d1, base, color, inside);
        Triangle(top + d0, top + d1, top, color, inside);
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
    // Mesh declares its own copy operations and so has no move: this copies the arrays and gives
    // the result a new id. The assignment below is what empties the builder. The transform is left
    // as it was, so a caller that goes on building keeps it.
    auto out = std::make_shared<Mesh>(std::move(mesh_));
    mesh_ = Mesh{};
    out->name = std::move(name);
    out->RecalculateBounds();
    return out;
}

namespace Shapes {

namespace {
// The shapes below are built of whole boxes, ellipsoids, cones and cylinders only.
MeshPtr MarkClosed(std::shared_ptr<Mesh> mesh) {
    // Has to be set while the mesh is still writable, since MeshPtr points to a const Mesh.
    // Overlapping parts are fine, because each is closed by itself; the ground and Plane are open
    // and do not come through here.
    mesh->closed = true;
    return mesh;
}
}  // namespace

MeshPtr Box(Vector3 size, Color color) {
    MeshBuilder b;
    b.Box({0, size.y * 0.5f, 0}, size, color);
    return MarkClosed(b.Build("Box"));
}

MeshPtr Sphere(float radius, Color color, int segments, int rings) {
    return Ellipsoid({radius, radius, radius}, color, segments, rings);
}

MeshPtr Ellipsoid(Vector3 radii, Color color, int segments, int rings) {
    MeshBuilder b;
    b.Ellipsoid({}, radii, color, segments, rings);
    return MarkClosed(b.Build("Ellipsoid"));
}

MeshPtr Capsule(float radius, float height, Color color, int segments) {
    MeshBuilder b;
    // Height 1 and radius 0.25 leave a body of 0.5: the cylinder runs from 0.25 to 0.75 and the
    // balls round it off to 0 and 1. Below twice the radius the body is 0 and the shape is a ball
    // of that radius, taller than the height asked for.
    const float body = std::max(height - 2 * radius, 0.0f);
    b.Cylinder({0, radius, 0}, radius, body, color, segments);
    b.Ellipsoid({0, radius, 0}, {radius, radius, radius}, color, segments, 6);
    b.Ellipsoid({0, radius + body, 0}, {radius, radius, radius}, color, segments, 6);
    return MarkClosed(b.Build("Capsule"));
}

MeshPtr Cone(float radius, float height, Color color, int segments) {
    MeshBuilder b;
    b.Cone({}, radius, height, color, segments);
    return MarkClosed(b.Build("Cone"));
}

// The trunk stands on y = 0 and the upper cone ends exactly at `height`. For height 10 the trunk
// reaches 3.5, the lower cone spans 2.8 to 7.3 and the upper one 6 to 10, so the parts overlap and
// no gap shows.
MeshPtr Tree(float trunkRadius, float height, Color trunk, Color foliage) {
    MeshBuilder b;
    const float trunkHeight = height * 0.35f;
    b.Cylinder({}, trunkRadius, trunkHeight, trunk, 6);
    const float crown = std::max(trunkRadius * 5, height * 0.28f);
    b.Cone({0, trunkHeight * 0.8f, 0}, crown, height * 0.45f, foliage, 8);
    b.Cone({0, trunkHeight + height * 0.25f, 0}, crown * 0.75f, height * 0.4f, foliage, 8);
    return MarkClosed(b.Build("Tree"));
}

MeshPtr Rock(float radius, Color color) {
    MeshBuilder b;
    // Reaches from -0.5 to 0.9 times the radius in y, so the lower part sits below the ground
    // plane.
    b.Ellipsoid({0, radius * 0.2f, 0}, {radius, radius * 0.7f, radius * 0.85f}, color, 7, 4);
    return MarkClosed(b.Build("Rock"));
}

namespace {

// The proportions that place a quadruped's parts, shared by the one-piece body and its parts.
struct Proportions {
    // baseTorsoH places the neck, the head and the tail; torsoH and torsoW are the torso's own
    // height and width after the build's factors.
    float h, len, wid, baseTorsoH, torsoH, torsoW, torsoY, head, legW;
    Color dark;
    Vector3 headJoint, tailJoint;
    Vector3 legJoints[4];
};

// Turns the shape's settings into lengths, with a floor under each size so that zero or negative
// input still gives a body with volume. Joints are relative to the torso's centre, not to the
// ground.
Proportions ProportionsOf(const QuadrupedShape& s) {
    Proportions f{};
    f.h = std::max(s.body.y, 0.05f);
    f.len = std::max(s.body.z, 0.05f);
    f.wid = std::max(s.body.x, 0.05f);
    // The legs reach into the torso; the torso is the upper part of the height.
    const float legShare = Mathf::Clamp(s.legLength, 0.1f, 0.9f);
    // The factor 1.5 makes the torso overlap the legs. With height 1 and leg share 0.5 it is 0.75
    // high, centred at 0.625, and so spans 0.25 to 1, while the legs end at its centre. At share
    // 0.9 the product is only 0.15 and the floor of 0.4 applies.
    f.baseTorsoH = std::max(f.h * (1 - legShare) * 1.5f, f.h * 0.4f);
    f.torsoH = f.baseTorsoH * std::max(s.torsoHeight, 0.2f);
    f.torsoW = f.wid * std::max(s.torsoWidth, 0.2f);
    // Uses the height before the build's factor, so a fatter or thinner torso grows around a fixed
    // centre and the legs and joints stay put.
    f.torsoY = f.h - f.baseTorsoH * 0.5f;
    f.head = std::max(s.headScale, 0.1f) * f.h;
    f.legW = std::max(f.wid * 0.22f, 0.04f);
    f.dark = Color::Lerp(s.color, Color::black(), 0.35f);
    // Joints relative to the torso's centre: the head turns where the neck meets it, a leg at
    // its top, the tail at its root.
    f.headJoint = {0, f.baseTorsoH * 0.4f, f.len * 0.44f};
    f.tailJoint = {0, f.baseTorsoH * 0.2f, -f.len * 0.42f};
    // Bit 0 of the number picks the side (+x when set) and bit 1 the back, so 0 and 1 are the
    // front legs and 2 and 3 the back ones. Quadruped's choice of leg width relies on this order.
    for (int i = 0; i < 4; ++i)
        f.legJoints[i] = {(i & 1 ? 1.0f : -1.0f) * f.wid * 0.28f, 0,
                          (i & 2 ? -1.0f : 1.0f) * f.len * 0.3f};
    return f;
}

// The head's centre, from the joint where the neck meets it.
Vector3 HeadCentre(const Proportions& f) {
    // The joint is subtracted here and added again by whoever places the head, so moving the joint
    // changes the pivot but not where the head rests.
    return Vector3{0, f.baseTorsoH * 0.45f, f.len * 0.5f + f.head * 0.35f} - f.headJoint;
}

// Each part is built around its joint (the origin of the builder's transform).
void AddTorso(MeshBuilder& b, const QuadrupedShape& s, const Proportions& f) {
    // Torso, with a lighter belly under it, and the neck rising in front.
    b.Ellipsoid({}, {f.torsoW * 0.5f, f.torsoH * 0.5f, f.len * 0.42f}, s.color, 10, 6);
    // The belly reaches 0.54 of the torso's height below the centre against the torso's own 0.5,
    // and is narrower, so it shows only along the underside.
    b.Ellipsoid({0, -f.torsoH * 0.18f, 0}, {f.torsoW * 0.42f, f.torsoH * 0.36f, f.len * 0.32f},
                s.secondaryColor, 8, 4);
    b.Ellipsoid({0, f.baseTorsoH * 0.25f, f.len * 0.4f},
                {f.wid * 0.25f * std::max(s.neckWidth, 0.2f), f.baseTorsoH * 0.35f, f.len * 0.14f},
                s.color, 8, 4);
}

void AddHead(MeshBuilder& b, const QuadrupedShape& s, const Proportions& f) {
    const float head = f.head;
    const Vector3 at = HeadCentre(f);
    const float headW = std::max(s.headWidth, 0.2f);
    const float snout = std::max(s.snout, 0.2f);
    b.Ellipsoid(at, {head * 0.4f * headW, head * 0.42f, head * 0.55f}, s.color, 8, 5);
    // Centre and length grow together so that the back face stays at 0.25 head sizes in front of
    // the head's centre, buried in the head. Only the front moves: 0.65 at snout 1, 1.05 at snout
    // 2.
    b.Box(at + Vector3{0, -head * 0.12f, head * (0.45f + (snout - 1) * 0.2f)},
          {head * 0.35f * headW, head * 0.3f, head * 0.4f * snout}, s.secondaryColor);
    // Ears.
    const float ear = std::max(s.earSize, 0.2f);
    for (float side : {-1.0f, 1.0f})
        b.Cone(at + Vector3{side * head * 0.22f * headW, head * 0.3f, -head * 0.1f},
               head * 0.1f * ear, head * 0.3f * ear, f.dark, 4);
    // Eyes.
    if (s.eyeSize > 0)
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 eye =
                at + Vector3{side * head * 0.24f * headW, head * 0.1f, head * 0.38f};
            const float r = head * 0.09f * s.eyeSize;
            b.Ellipsoid(eye, {r, r, r * 0.7f}, Color{0.97f, 0.96f, 0.9f, 1}, 6, 4);
            // The pupil's front lies at 0.95 r and the white's at 0.7 r, so the pupil stands out
            // instead of being swallowed.
            b.Ellipsoid(eye + Vector3{0, 0, r * 0.5f}, {r * 0.55f, r * 0.55f, r * 0.45f},
                        Color{0.08f, 0.06f, 0.05f, 1}, 6, 4);
        }
    // Horns.
    if (s.horns > 0)
        for (float side : {-1.0f, 1.0f})
            b.Cone(at + Vector3{side * head * 0.18f, head * 0.35f, 0}, head * 0.08f, s.horns,
                   Color{0.85f, 0.8f, 0.7f, 1}, 5);
}

// Hangs from the joint at y = 0 down to -torsoY. The joint lies at the torso's centre height,
// which is torsoY, so the foot comes out at ground level.
void AddLeg(MeshBuilder& b, const Proportions& f, float widthFactor) {
    const float w = f.legW * std::max(widthFactor, 0.2f);
    b.Box({0, -f.torsoY * 0.5f, 0}, {w, f.torsoY, w}, f.dark);
}

void AddTail(MeshBuilder& b, const QuadrupedShape& s, const Proportions& f) {
    b.Box({0, 0, -s.tail * 0.5f}, {f.wid * 0.12f, f.wid * 0.12f, s.tail}, s.color);
}

Matrix4 At(Vector3 p) {
    return Matrix4::TRS(p, Quaternion::identity(), Vector3::one());
}

}  // namespace

// The same points and radii that Quadruped builds with, in its space: the ground at y = 0 and the
// torso's centre above the origin. The joint offsets are added up here, so nothing in the result
// is relative to another part.
QuadrupedFrame QuadrupedFrameOf(const QuadrupedShape& s) {
    const Proportions f = ProportionsOf(s);
    QuadrupedFrame frame;
    frame.torso = {0, f.torsoY, 0};
    frame.torsoRadii = {f.torsoW * 0.5f, f.torsoH * 0.5f, f.len * 0.42f};
    frame.headJoint = frame.torso + f.headJoint;
    frame.head = frame.headJoint + HeadCentre(f);
    frame.headSize = f.head;
    return frame;
}

MeshPtr Quadruped(const QuadrupedShape& s) {
    const Proportions f = ProportionsOf(s);
    const Vector3 torso{0, f.torsoY, 0};
    MeshBuilder b;
    // The transform applies to triangles as they are added, so it must be set before each part;
    // changing it later moves nothing already built.
    b.transform = At(torso);
    AddTorso(b, s, f);
    for (int i = 0; i < 4; ++i) {
        b.transform = At(torso + f.legJoints[i]);
        AddLeg(b, f, i < 2 ? s.frontLegWidth : s.backLegWidth);
    }
    b.transform = At(torso + f.headJoint);
    AddHead(b, s, f);
    if (s.tail > 0) {
        b.transform = At(torso + f.tailJoint);
        AddTail(b, s, f);
    }
    return MarkClosed(b.Build("Quadruped"));
}

// Like Quadruped, but each part is a mesh of its own with its joint at the origin, ready to be
// turned about it. One leg mesh serves both front legs and another both back legs. bodyJoint is
// measured from the ground, the other joints from the torso's centre. Without a tail length,
// p.tail is left unset.
QuadrupedParts QuadrupedPartsOf(const QuadrupedShape& s) {
    const Proportions f = ProportionsOf(s);
    QuadrupedParts p;
    MeshBuilder b;
    AddTorso(b, s, f);
    p.body = MarkClosed(b.Build("QuadrupedBody"));
    AddHead(b, s, f);
    p.head = MarkClosed(b.Build("QuadrupedHead"));
    AddLeg(b, f, s.frontLegWidth);
    p.leg = MarkClosed(b.Build("QuadrupedLeg"));
    AddLeg(b, f, s.backLegWidth);
    p.backLeg = MarkClosed(b.Build("QuadrupedBackLeg"));
    if (s.tail > 0) {
        AddTail(b, s, f);
        p.tail = MarkClosed(b.Build("QuadrupedTail"));
    }
    p.bodyJoint = {0, f.torsoY, 0};
    p.headJoint = f.headJoint;
    p.tailJoint = f.tailJoint;
    for (int i = 0; i < 4; ++i)
        p.legJoints[static_cast<std::size_t>(i)] = f.legJoints[i];
    p.legLength = f.torsoY;
    // On its side the torso rests on its flank: half its width above the ground.
    p.lyingHeight = f.torsoW * 0.5f;
    return p;
}

namespace {
// Eases from 0 at edge0 to 1 at edge1, flat at both ends: a quarter of the way gives about 0.16,
// halfway 0.5. The edges must differ, as their distance is the divisor.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
}  // namespace

Color GroundColor(float height, float slopeDeg, float waterLevel) {
    // Sand up to kSandBand metres above the water, blended into grass over kShoreBlend either
    // side of that height; under the water the lake bed turns to sand over kShoreBlendBelow.
    constexpr float kSandBand = 1.0f, kShoreBlend = 0.45f, kShoreBlendBelow = 0.6f;
    const Color sand{0.78f, 0.72f, 0.5f, 1};
    const Color grass{0.36f, 0.6f, 0.24f, 1};
    const Color highGrass{0.26f, 0.45f, 0.2f, 1};
    const Color rock{0.48f, 0.46f, 0.43f, 1};
    const Color bed{0.45f, 0.42f, 0.32f, 1};
    const float above = height - waterLevel;
    // Lake bed into sand just under the surface, sand into grass above it: bands that follow
    // the height smoothly, so that the beach runs along the water's edge.
    Color c = Color::Lerp(bed, sand, SmoothStep(-kShoreBlendBelow, 0, above));
    // At the waterline both blends give pure sand, so the colour does not jump there. Above it,
    // sand holds up to 0.55 metres, is half grass at 1 and gone at 1.45; the grass reaches its
    // darkest at 26.
    if (above > 0) {
        const Color land =
            Color::Lerp(grass, highGrass, Mathf::Clamp01((above - kSandBand) / 25.0f));
        c = Color::Lerp(sand, land,
                        SmoothStep(kSandBand - kShoreBlend, kSandBand + kShoreBlend, above));
    }
    // Applied last, so steep ground turns to rock at any height, on the shore and the lake bed
    // too: none at 28 degrees, half at 34, all from 40.
    const float steep = Mathf::Clamp01((slopeDeg - 28.0f) / 12.0f);
    return Color::Lerp(c, rock, steep);
}

namespace {
void FillTerrainGround(Mesh* mesh, const TerrainData& t, int step, GridBlock block);
}  // namespace

MeshPtr TerrainGround(const TerrainData& t, int step, GridBlock block) {
    auto mesh = std::make_shared<Mesh>();
    FillTerrainGround(mesh.get(), t, step, block);
    return mesh;
}

// Returns the meshes block by block, with one per step inside each block: with 3 steps, block 2
// owns entries 6, 7 and 8.
std::vector<MeshPtr> TerrainGroundBlocks(const TerrainData& t, const std::vector<GridBlock>& blocks,
                                         const std::vector<int>& steps) {
    std::vector<std::shared_ptr<Mesh>> meshes;
    meshes.reserve(blocks.size() * steps.size());
    // All meshes exist before the parallel part starts, so the vector never changes while it runs
    // and each range writes only to the meshes of its own blocks.
    for (std::size_t i = 0; i < blocks.size() * steps.size(); ++i)
        meshes.push_back(std::make_shared<Mesh>());
    ParallelFor(static_cast<int>(blocks.size()), 4, [&](int begin, int end) {
        for (int b = begin; b < end; ++b)
            for (std::size_t i = 0; i < steps.size(); ++i)
                FillTerrainGround(meshes[static_cast<std::size_t>(b) * steps.size() + i].get(), t,
                                  steps[i], blocks[static_cast<std::size_t>(b)]);
    });
    return {meshes.begin(), meshes.end()};
}

namespace {
void FillTerrainGround(Mesh* mesh, const TerrainData& t, int step, GridBlock block) {
    step = std::max(step, 1);
    mesh->name = "Terrain";
    // A grid with no cell, like an empty block below, leaves a named mesh without vertices rather
    // than failing.
    if (t.columns < 2 || t.rows < 2) return;
    const int c0 = std::clamp(block.column0, 0, t.columns - 1);
    const int r0 = std::clamp(block.row0, 0, t.rows - 1);
    // A negative end means up to the last column. The end column belongs to the block, so
    // neighbours that share it meet without a gap.
    const int c1 = block.column1 < 0 ? t.columns - 1 : std::clamp(block.column1, c0, t.columns - 1);
    const int r1 = block.row1 < 0 ? t.rows - 1 : std::clamp(block.row1, r0, t.rows - 1);
    if (c1 <= c0 || r1 <= r0) return;
    std::vector<int> cols, rows;
    for (int c = c0; c < c1; c += step)
        cols.push_back(c);
    // The end is added whatever the step, so the block keeps its full extent: columns 0 to 10 at
    // step 4 give 0, 4, 8 and 10, the last cell being narrower.
    cols.push_back(c1);
    for (int r = r0; r < r1; r += step)
        rows.push_back(r);
    rows.push_back(r1);
    struct GridPoint {
        Vector3 position;
        Color color;
    };
    // Colours belong to grid points, not triangles: from the height there and the slope of the
    // full-resolution grid around it, so that neighbouring triangles (and blocks, and both
    // levels of detail) agree along their edges and the bands blend smoothly across them
    // instead of breaking into the triangles' zigzag.
    auto at = [&](int c, int r) {
        const float h = t.HeightAtGrid(c, r);
        // The divisor counts the cells between the neighbours after clamping to the grid: 2
        // inside, 1 on the outermost columns. It cannot be 0, since grids under two columns have
        // already returned.
        const float gx = (t.HeightAtGrid(c + 1, r) - t.HeightAtGrid(c - 1, r)) /
                         (static_cast<float>(std::min(c + 1, t.columns - 1) - std::max(c - 1, 0)) *
                          t.cellSize.x);
        const float gz =
            (t.HeightAtGrid(c, r + 1) - t.HeightAtGrid(c, r - 1)) /
            (static_cast<float>(std::min(r + 1, t.rows - 1) - std::max(r - 1, 0)) * t.cellSize.y);
        const float slope = std::atan(std::sqrt(gx * gx + gz * gz)) * kRad2Deg;
        // Positions count from grid column and row 0, not from the block's corner, so all blocks
        // share one placement. The height is stored relative to the origin, but GroundColor takes
        // it as it is, to compare it with the water level.
        return GridPoint{{static_cast<float>(c) * t.cellSize.x, h - t.origin.y,
                          static_cast<float>(r) * t.cellSize.y},
                         GroundColor(h, slope, t.waterLevel())};
    };
    // Six corners per cell (each triangle its own, flat-shaded), written in place: cell k
    // takes corners 6k to 6k + 5. Rows are independent: large blocks build them in parallel.
    const std::size_t rowCells = cols.size() - 1;
    const std::size_t cells = rowCells * (rows.size() - 1);
    mesh->positions.resize(cells * 6);
    mesh->normals.resize(cells * 6);
    mesh->colors.resize(cells * 6);
    mesh->indices.resize(cells * 6);
    // These pointers hold only while the arrays keep their size. The skirt appends to the same
    // arrays and may move them, so it has to come after the last use of `tri`.
    Vector3* positions = mesh->positions.data();
    Vector3* normals = mesh->normals.data();
    Color* colors = mesh->colors.data();
    std::uint32_t* indices = mesh->indices.data();
    auto tri = [&](std::size_t at, GridPoint a, GridPoint b, GridPoint c) {
        Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position).normalized();
        // Ground always faces up, whatever order the corners came in. The points are taken by
        // value, so the swap leaves the caller's rows alone.
        if (n.y < 0) {
            n = -n;
            std::swap(b, c);
        }
        std::size_t k = at;
        for (const GridPoint& p : {a, b, c}) {
            positions[k] = p.position;
            normals[k] = n;
            colors[k] = p.color;
            indices[k] = static_cast<std::uint32_t>(k);
            ++k;
        }
    };
    ParallelFor(static_cast<int>(rows.size() - 1), 64, [&](int rowBegin, int rowEnd) {
        const auto first = static_cast<std::size_t>(rowBegin);
        // Each range of rows has its own two buffers and works out its first row itself, so it
        // waits for no other range.
        std::vector<GridPoint> below(cols.size()), above(cols.size());
        for (std::size_t ci = 0; ci < cols.size(); ++ci)
            below[ci] = at(cols[ci], rows[first]);
        for (std::size_t ri = first; ri < static_cast<std::size_t>(rowEnd); ++ri) {
            for (std::size_t ci = 0; ci < cols.size(); ++ci)
                above[ci] = at(cols[ci], rows[ri + 1]);
            for (std::size_t ci = 0; ci < rowCells; ++ci) {
                // With 10 cells per row, cell 3 of row 2 is cell 23 and starts at corner 138; its
                // second triangle starts at 141. No two cells overlap, so ranges can write at the
                // same time.
                const std::size_t k = (ri * rowCells + ci) * 6;
                // Split along the diagonal from (c + 1, r) to (c, r + 1), like the collider.
                tri(k, below[ci], below[ci + 1], above[ci]);
                tri(k + 3, below[ci + 1], above[ci + 1], above[ci]);
            }
            // The upper edge of this row of cells is the lower edge of the next, so its points are
            // kept instead of being computed again; the old buffer is overwritten in the next
            // round.
            std::swap(below, above);
        }
    });
    // Hangs a wall from all four borders. A neighbour drawn with another step follows the shared
    // border along different points, and the wall covers the cracks in between.
    if (block.skirt > 0) {
        const Vector3 down{0, block.skirt, 0};
        auto hang = [&](const GridPoint& a, const GridPoint& b) {
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            const Vector3 corners[4] = {a.position, b.position, b.position - down,
                                        a.position - down};
            const Color colors[4] = {a.color, b.color, b.color, a.color};
            for (int i = 0; i < 4; ++i) {
                mesh->positions.push_back(corners[i]);
                // An upward normal and the border's own colours, not the wall's true direction,
                // let the skirt blend with the ground above it.
                mesh->normals.push_back(Vector3::up());
                mesh->colors.push_back(colors[i]);
            }
            // Both windings: the skirt is seen from either side.
            mesh->indices.insert(mesh->indices.end(),
                                 {base, base + 1, base + 2, base, base + 2, base + 3, base,
                                  base + 2, base + 1, base, base + 3, base + 2});
        };
        for (std::size_t ci = 0; ci + 1 < cols.size(); ++ci) {
            hang(at(cols[ci], r0), at(cols[ci + 1], r0));
            hang(at(cols[ci], r1), at(cols[ci + 1], r1));
        }
        for (std::size_t ri = 0; ri + 1 < rows.size(); ++ri) {
            hang(at(c0, rows[ri]), at(c0, rows[ri + 1]));
            hang(at(c1, rows[ri]), at(c1, rows[ri + 1]));
        }
    }
    // Comes last so that the box includes the skirt.
    mesh->RecalculateBounds();
}
}  // namespace

MeshPtr Plane(float sizeX, float sizeZ, Color color) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
    mesh->positions = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
    mesh->normals.assign(4, Vector3::up());
    mesh->colors.assign(4, color);
    // Both triangles wind so that their computed normal points up, matching the stored normals, as
    // the ground's do. A single sheet encloses nothing, so `closed` stays false.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Shapes

}  // namespace Engine
