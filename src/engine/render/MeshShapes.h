#pragma once
// Low-polygon shapes for the renderer, flat shaded (no vertex is shared between triangles, each
// carries its face's normal and its part's colour). MeshBuilder adds parts into one mesh; the
// free functions build whole meshes.
//
// Conventions: metres, y up, z forward (the way a body faces), x to the right; a shape stands
// on y = 0 unless said otherwise.

#include <array>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"

namespace Engine {

struct TerrainData;

class MeshBuilder {
  public:
    /// Applied to every part added from now on (positions and normals).
    Matrix4 transform = Matrix4::Identity();

    /// One triangle; its normal faces away from `inside` (a point within the part).
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector3 inside);
    /// A box of `size` around `center`.
    void Box(Vector3 center, Vector3 size, Color color);
    /// An ellipsoid with half sizes `radii` around `center`: `segments` around, `rings` from
    /// pole to pole (at least 3 and 2).
    void Ellipsoid(Vector3 center, Vector3 radii, Color color, int segments = 8, int rings = 6);
    /// A cone standing on `base` with its tip `height` above.
    void Cone(Vector3 base, float radius, float height, Color color, int segments = 8);
    /// A cylinder standing on `base`.
    void Cylinder(Vector3 base, float radius, float height, Color color, int segments = 8);

    int vertexCount() const { return static_cast<int>(mesh_.positions.size()); }
    /// The mesh built so far, with its bounds; the builder starts empty again.
    std::shared_ptr<Mesh> Build(std::string name);

  private:
    Mesh mesh_;
};

/// Proportions of a four-legged animal's body. The body's length runs along z.
struct QuadrupedShape {
    /// Body width (x), height (y) and length (z), metres.
    Vector3 body{0.5f, 0.8f, 1.2f};
    /// Head size relative to the body height.
    float headScale = 0.45f;
    /// Leg length relative to the body height.
    float legLength = 0.6f;
    /// Tail length, metres.
    float tail = 0.2f;
    /// Horns or antlers, metres (0 for none).
    float horns = 0;
    Color color{0.5f, 0.4f, 0.3f, 1};
    /// Belly and face markings.
    Color secondaryColor{0.8f, 0.75f, 0.7f, 1};
    /// Factors on parts of the build (1 = as above): muzzle length, head width, ear size, eye
    /// size (0 = no eyes), torso width and height, neck thickness, front and hind leg thickness.
    float snout = 1;
    float headWidth = 1;
    float earSize = 1;
    float eyeSize = 0;
    float torsoWidth = 1;
    float torsoHeight = 1;
    float neckWidth = 1;
    float frontLegWidth = 1;
    float backLegWidth = 1;
};

/// Where a quadruped's parts are, for what is worn on them (metres, in the shape's space).
struct QuadrupedFrame {
    /// Centre of the head and its size (the head is about this tall).
    Vector3 head;
    float headSize = 0;
    /// Centre and half sizes of the torso's ellipsoid.
    Vector3 torso;
    Vector3 torsoRadii;
    /// Where the jointed body's head joint is (see QuadrupedParts; the torso's centre is its body
    /// joint): what is worn on the head is placed from it.
    Vector3 headJoint;
};

/// A quadruped cut at its joints, each part built around its own joint so that it can turn
/// there: the torso (with the neck) around the torso's centre, the head around the top of the
/// neck, each leg around its top (hanging down along -y), the tail around its root (reaching
/// back along -z). Joint positions of the head, legs and tail are relative to the torso's
/// centre; put together at them the parts make Shapes::Quadruped of the same shape.
struct QuadrupedParts {
    /// `leg` is a front leg, `backLeg` a hind one.
    MeshPtr body, head, leg, backLeg;
    /// Absent when the shape has no tail.
    MeshPtr tail;
    /// The torso's centre above the ground the animal stands on.
    Vector3 bodyJoint;
    Vector3 headJoint, tailJoint;
    /// Front left, front right, back left, back right.
    std::array<Vector3, 4> legJoints;
    /// From a leg's joint to its foot, metres.
    float legLength = 0;
    /// Height of the torso's centre above the ground when the animal lies on its side.
    float lyingHeight = 0;
};

namespace Shapes {
/// A box of `size` standing on y = 0.
MeshPtr Box(Vector3 size, Color color);
/// A sphere of `radius` centred on the origin.
MeshPtr Sphere(float radius, Color color, int segments = 10, int rings = 7);
/// An ellipsoid centred on the origin.
MeshPtr Ellipsoid(Vector3 radii, Color color, int segments = 10, int rings = 7);
/// A capsule along y of full `height` (caps included) standing on y = 0.
MeshPtr Capsule(float radius, float height, Color color, int segments = 10);
/// A cone standing on y = 0.
MeshPtr Cone(float radius, float height, Color color, int segments = 8);
/// A tree: a trunk of `trunkRadius` and a cone of foliage, `height` tall in all.
MeshPtr Tree(float trunkRadius, float height, Color trunk, Color foliage);
/// A lumpy rock of about `radius`, half sunk into the ground.
MeshPtr Rock(float radius, Color color);
/// A four-legged animal standing on y = 0, facing +z: body, neck and head, legs, tail, horns.
MeshPtr Quadruped(const QuadrupedShape& shape);
/// The colour of the ground at `height` (world y, metres) on a slope of `slopeDeg` degrees
/// beside water at `waterLevel`: lake bed under the water turning to sand just below the
/// surface, sand up to a metre above it, grass beyond, darker grass higher up, rock on steep
/// slopes. Continuous in all three values (the bands blend, no step anywhere).
Color GroundColor(float height, float slopeDeg, float waterLevel);
/// The same body in jointed parts (see QuadrupedParts).
QuadrupedParts QuadrupedPartsOf(const QuadrupedShape& shape);
/// Where the head and the torso of Quadruped(shape) are.
QuadrupedFrame QuadrupedFrameOf(const QuadrupedShape& shape);
/// A block of terrain grid points: columns `column0`..`column1` and rows `row0`..`row1`, both
/// ends included; -1 as an end means the grid's last point.
struct GridBlock {
    int column0 = 0, row0 = 0, column1 = -1, row1 = -1;
    /// Metres of "skirt" hanging below the block's four edges, both sides drawn. Blocks of
    /// different steps side by side leave slits where their edges differ; skirts close them.
    float skirt = 0;
};
/// The ground of `terrain` (or of one block of it) in world coordinates relative to the
/// terrain's origin, every `step`-th grid point (1 = all; a block's last row and column are
/// always included, so neighbouring blocks meet), coloured by GroundColor per grid point (the
/// height there and the full grid's slope around it), so that every triangle meeting at a grid
/// point gives it the same colour and the colours blend across the triangles.
MeshPtr TerrainGround(const TerrainData& terrain, int step = 1, GridBlock block = {});
/// TerrainGround of every block at each of `steps`: result[b * steps.size() + i] is block b at
/// steps[i]. The meshes are made in that order here and filled on several threads: the same
/// meshes as one TerrainGround call each.
std::vector<MeshPtr> TerrainGroundBlocks(const TerrainData& terrain,
                                         const std::vector<GridBlock>& blocks,
                                         const std::vector<int>& steps);
/// A flat rectangle of `sizeX` x `sizeZ` centred on the origin at y = 0, facing up.
MeshPtr Plane(float sizeX, float sizeZ, Color color);
}  // namespace Shapes

}  // namespace Engine
