#include "engine/render/MeshShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/TerrainGenerator.h"

namespace Engine {

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside) {
    a = transform.MultiplyPoint3x4(a);
    b = transform.MultiplyPoint3x4(b);
    c = transform.MultiplyPoint3x4(c);
    inside = transform.MultiplyPoint3x4(inside);
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    if (n.sqrMagnitude() == 0) return;  // degenerate: nothing to see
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
    Vector3 v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = c + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        Triangle(v[f[0]], v[f[1]], v[f[2]], color, c);
        Triangle(v[f[0]], v[f[2]], v[f[3]], color, c);
    }
}

void MeshBuilder::Ellipsoid(Vector3 c, Vector3 r, Color color, int segments, int rings) {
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
            if (ring > 0) Triangle(a, b, e, color, c);
            if (ring < rings - 1) Triangle(a, e, d, color, c);
        }
}

void MeshBuilder::Cone(Vector3 base, float radius, float height, Color color, int segments) {
    segments = std::max(segments, 3);
    const Vector3 tip = base + Vector3{0, height, 0};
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
    auto out = std::make_shared<Mesh>(std::move(mesh_));
    mesh_ = Mesh{};
    out->name = std::move(name);
    out->RecalculateBounds();
    return out;
}

namespace Shapes {

MeshPtr Box(Vector3 size, Color color) {
    MeshBuilder b;
    b.Box({0, size.y * 0.5f, 0}, size, color);
    return b.Build("Box");
}

MeshPtr Sphere(float radius, Color color, int segments, int rings) {
    return Ellipsoid({radius, radius, radius}, color, segments, rings);
}

MeshPtr Ellipsoid(Vector3 radii, Color color, int segments, int rings) {
    MeshBuilder b;
    b.Ellipsoid({}, radii, color, segments, rings);
    return b.Build("Ellipsoid");
}

MeshPtr Capsule(float radius, float height, Color color, int segments) {
    MeshBuilder b;
    const float body = std::max(height - 2 * radius, 0.0f);
    b.Cylinder({0, radius, 0}, radius, body, color, segments);
    b.Ellipsoid({0, radius, 0}, {radius, radius, radius}, color, segments, 6);
    b.Ellipsoid({0, radius + body, 0}, {radius, radius, radius}, color, segments, 6);
    return b.Build("Capsule");
}

MeshPtr Cone(float radius, float height, Color color, int segments) {
    MeshBuilder b;
    b.Cone({}, radius, height, color, segments);
    return b.Build("Cone");
}

MeshPtr Tree(float trunkRadius, float height, Color trunk, Color foliage) {
    MeshBuilder b;
    const float trunkHeight = height * 0.35f;
    b.Cylinder({}, trunkRadius, trunkHeight, trunk, 6);
    const float crown = std::max(trunkRadius * 5, height * 0.28f);
    b.Cone({0, trunkHeight * 0.8f, 0}, crown, height * 0.45f, foliage, 8);
    b.Cone({0, trunkHeight + height * 0.25f, 0}, crown * 0.75f, height * 0.4f, foliage, 8);
    return b.Build("Tree");
}

MeshPtr Rock(float radius, Color color) {
    MeshBuilder b;
    b.Ellipsoid({0, radius * 0.2f, 0}, {radius, radius * 0.7f, radius * 0.85f}, color, 7, 4);
    return b.Build("Rock");
}

QuadrupedFrame QuadrupedFrameOf(const QuadrupedShape& s) {
    const float h = std::max(s.body.y, 0.05f);
    const float len = std::max(s.body.z, 0.05f);
    const float wid = std::max(s.body.x, 0.05f);
    // The legs reach into the torso; the torso is the upper part of the height.
    const float legShare = Mathf::Clamp(s.legLength, 0.1f, 0.9f);
    const float baseTorsoH = std::max(h * (1 - legShare) * 1.5f, h * 0.4f);
    const float torsoY = h - baseTorsoH * 0.5f;
    const float torsoH = baseTorsoH * std::max(s.torsoHeight, 0.2f);
    const float head = std::max(s.headScale, 0.1f) * h;
    QuadrupedFrame f;
    f.torso = {0, torsoY, 0};
    f.torsoRadii = {wid * 0.5f * std::max(s.torsoWidth, 0.2f), torsoH * 0.5f, len * 0.42f};
    f.head = {0, torsoY + baseTorsoH * 0.45f, len * 0.5f + head * 0.35f};
    f.headSize = head;
    return f;
}

MeshPtr Quadruped(const QuadrupedShape& s) {
    MeshBuilder b;
    const float len = std::max(s.body.z, 0.05f);
    const float wid = std::max(s.body.x, 0.05f);
    const QuadrupedFrame f = QuadrupedFrameOf(s);
    const float torsoY = f.torso.y;
    const float torsoH = f.torsoRadii.y * 2;
    const float torsoW = f.torsoRadii.x * 2;
    const Color dark = Color::Lerp(s.color, Color::black(), 0.35f);
    // Torso, with a lighter belly under it.
    b.Ellipsoid(f.torso, f.torsoRadii, s.color, 10, 6);
    b.Ellipsoid({0, torsoY - torsoH * 0.18f, 0}, {torsoW * 0.42f, torsoH * 0.36f, len * 0.32f},
                s.secondaryColor, 8, 4);
    // Legs at the four corners.
    const float legW = std::max(wid * 0.22f, 0.04f);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1 ? 1.0f : -1.0f) * wid * 0.28f;
        const float z = (i & 2 ? 1.0f : -1.0f) * len * 0.3f;
        const float w = legW * std::max(i & 2 ? s.frontLegWidth : s.backLegWidth, 0.2f);
        b.Box({x, (torsoY)*0.5f, z}, {w, torsoY, w}, dark);
    }
    // Neck and head in front.
    const float head = f.headSize;
    const Vector3 headAt = f.head;
    const float headW = std::max(s.headWidth, 0.2f);
    const float snout = std::max(s.snout, 0.2f);
    const float neckH = f.torsoRadii.y / std::max(s.torsoHeight, 0.2f) * 2;
    b.Ellipsoid({0, torsoY + neckH * 0.25f, len * 0.4f},
                {wid * 0.25f * std::max(s.neckWidth, 0.2f), neckH * 0.35f, len * 0.14f}, s.color, 8,
                4);
    b.Ellipsoid(headAt, {head * 0.4f * headW, head * 0.42f, head * 0.55f}, s.color, 8, 5);
    b.Box(headAt + Vector3{0, -head * 0.12f, head * (0.45f + (snout - 1) * 0.2f)},
          {head * 0.35f * headW, head * 0.3f, head * 0.4f * snout}, s.secondaryColor);
    // Ears.
    const float ear = std::max(s.earSize, 0.2f);
    for (float side : {-1.0f, 1.0f})
        b.Cone(headAt + Vector3{side * head * 0.22f * headW, head * 0.3f, -head * 0.1f},
               head * 0.1f * ear, head * 0.3f * ear, dark, 4);
    // Eyes.
    if (s.eyeSize > 0)
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 at =
                headAt + Vector3{side * head * 0.24f * headW, head * 0.1f, head * 0.38f};
            const float r = head * 0.09f * s.eyeSize;
            b.Ellipsoid(at, {r, r, r * 0.7f}, Color{0.97f, 0.96f, 0.9f, 1}, 6, 4);
            b.Ellipsoid(at + Vector3{0, 0, r * 0.5f}, {r * 0.55f, r * 0.55f, r * 0.45f},
                        Color{0.08f, 0.06f, 0.05f, 1}, 6, 4);
        }
    // Tail behind.
    if (s.tail > 0) {
        const float t = s.tail;
        b.Box({0, torsoY + neckH * 0.2f, -len * 0.42f - t * 0.5f}, {wid * 0.12f, wid * 0.12f, t},
              s.color);
    }
    // Horns.
    if (s.horns > 0)
        for (float side : {-1.0f, 1.0f})
            b.Cone(headAt + Vector3{side * head * 0.18f, head * 0.35f, 0}, head * 0.08f, s.horns,
                   Color{0.85f, 0.8f, 0.7f, 1}, 5);
    return b.Build("Quadruped");
}

namespace {
Color GroundColor(float height, float slopeDeg, float waterLevel) {
    const Color sand{0.78f, 0.72f, 0.5f, 1};
    const Color grass{0.36f, 0.6f, 0.24f, 1};
    const Color highGrass{0.26f, 0.45f, 0.2f, 1};
    const Color rock{0.48f, 0.46f, 0.43f, 1};
    const Color bed{0.45f, 0.42f, 0.32f, 1};
    Color c;
    if (height < waterLevel) {
        c = bed;
    } else if (height < waterLevel + 1.0f) {
        c = sand;
    } else {
        const float t = Mathf::Clamp01((height - waterLevel - 1.0f) / 25.0f);
        c = Color::Lerp(grass, highGrass, t);
    }
    const float steep = Mathf::Clamp01((slopeDeg - 28.0f) / 12.0f);
    return Color::Lerp(c, rock, steep);
}
}  // namespace

MeshPtr TerrainGround(const TerrainData& t, int step, GridBlock block) {
    step = std::max(step, 1);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Terrain";
    if (t.columns < 2 || t.rows < 2) return mesh;
    const int c0 = std::clamp(block.column0, 0, t.columns - 1);
    const int r0 = std::clamp(block.row0, 0, t.rows - 1);
    const int c1 = block.column1 < 0 ? t.columns - 1 : std::clamp(block.column1, c0, t.columns - 1);
    const int r1 = block.row1 < 0 ? t.rows - 1 : std::clamp(block.row1, r0, t.rows - 1);
    if (c1 <= c0 || r1 <= r0) return mesh;
    std::vector<int> cols, rows;
    for (int c = c0; c < c1; c += step)
        cols.push_back(c);
    cols.push_back(c1);
    for (int r = r0; r < r1; r += step)
        rows.push_back(r);
    rows.push_back(r1);
    auto at = [&](int c, int r) {
        return Vector3{static_cast<float>(c) * t.cellSize.x, t.HeightAtGrid(c, r) - t.origin.y,
                       static_cast<float>(r) * t.cellSize.y};
    };
    const std::size_t cells = (cols.size() - 1) * (rows.size() - 1);
    mesh->positions.reserve(cells * 6);
    mesh->normals.reserve(cells * 6);
    mesh->colors.reserve(cells * 6);
    mesh->indices.reserve(cells * 6);
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c) {
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        if (n.y < 0) {
            n = -n;
            std::swap(b, c);
        }
        const float slope = std::acos(Mathf::Clamp(n.y, -1.0f, 1.0f)) * kRad2Deg;
        const float height = (a.y + b.y + c.y) / 3 + t.origin.y;
        const Color col = GroundColor(height, slope, t.waterLevel());
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const Vector3& p : {a, b, c}) {
            mesh->positions.push_back(p);
            mesh->normals.push_back(n);
            mesh->colors.push_back(col);
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2});
    };
    for (std::size_t ri = 0; ri + 1 < rows.size(); ++ri)
        for (std::size_t ci = 0; ci + 1 < cols.size(); ++ci) {
            const Vector3 p00 = at(cols[ci], rows[ri]), p10 = at(cols[ci + 1], rows[ri]);
            const Vector3 p01 = at(cols[ci], rows[ri + 1]), p11 = at(cols[ci + 1], rows[ri + 1]);
            // Split along the diagonal from (c + 1, r) to (c, r + 1), like the collider.
            tri(p00, p10, p01);
            tri(p10, p11, p01);
        }
    if (block.skirt > 0) {
        const Vector3 down{0, block.skirt, 0};
        auto hang = [&](Vector3 a, Vector3 b) {
            const Color col = GroundColor((a.y + b.y) / 2 + t.origin.y, 0, t.waterLevel());
            const auto base = static_cast<std::uint32_t>(mesh->positions.size());
            for (const Vector3& p : {a, b, b - down, a - down}) {
                mesh->positions.push_back(p);
                mesh->normals.push_back(Vector3::up());
                mesh->colors.push_back(col);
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
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr Plane(float sizeX, float sizeZ, Color color) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    const float x = sizeX * 0.5f, z = sizeZ * 0.5f;
    mesh->positions = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
    mesh->normals.assign(4, Vector3::up());
    mesh->colors.assign(4, color);
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Shapes

}  // namespace Engine
