// The cached world placement of a transform must follow every change that can move it: its own
// local values, a parent's or grandparent's, reparenting, and clones.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/World.h"

namespace {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Engine::World;

// The world position of a local point computed from the local values, parent by parent, without
// any cache.
Vector3 Uncached(const Transform& t, Vector3 local) {
    // Scale comes first, then rotation, then translation, and the result is a point in the
    // parent's space, which the recursion carries up until a transform has no parent. In the
    // unchanged chain below, the leaf's origin (1, 0, 1) is scaled by mid to (2, 0, 0.5) and
    // shifted to (2, 1, 2.5) before the root turns and moves it.
    Vector3 p = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), local);
    return t.parent() ? Uncached(*t.parent(), p) : p;
}

// The tolerance is absolute and per axis, leaving room for float rounding between two ways of
// computing the same point; `what` tells which case of a loop failed.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Members initialise in declaration order, so the world must stay first and each parent must stand
// above its child, whose creation takes the parent's address.
struct Chain {
    World world;
    Transform& root = world.CreateObject("root").transform();
    Transform& mid = world.CreateObject("mid", &root).transform();
    Transform& leaf = world.CreateObject("leaf", &mid).transform();
    Transform& other = world.CreateObject("other").transform();
    Chain() {
        root.SetLocalPosition({1, 2, 3});
        root.SetLocalRotation(Quaternion::Euler({0, 30, 0}));
        mid.SetLocalPosition({0, 1, 2});
        // An uneven scale between two rotated transforms makes a wrong order of scale and rotation
        // show up in the numbers.
        mid.SetLocalScale({2, 1, 0.5f});
        leaf.SetLocalPosition({1, 0, 1});
        leaf.SetLocalRotation(Quaternion::Euler({10, 0, 20}));
        // Offset and turned, so a leaf that keeps its local values here lands elsewhere: (1, 0, 1)
        // becomes (-5, 1, 1).
        other.SetLocalPosition({-5, 0, 0});
        other.SetLocalRotation(Quaternion::Euler({0, 0, 90}));
    }
};

TEST(TransformCacheTest, WorldValuesFollowEveryChangeAboveAndBelowAReadValue) {
    const struct {
        const char* name;
        std::function<void(Chain&)> change;
    } cases[] = {
        {"leaf moves",
         [](Chain& c) {
             c.leaf.SetLocalPosition({3, 3, 3});
         }},
        {"parent turns",
         [](Chain& c) {
             c.mid.SetLocalRotation(Quaternion::Euler({0, 90, 0}));
         }},
        {"grandparent moves",
         [](Chain& c) {
             c.root.SetPosition({10, 0, -4});
         }},
        {"grandparent scales",
         [](Chain& c) {
             c.root.SetLocalScale({3, 3, 3});
         }},
        {"parent set in world space",
         [](Chain& c) {
             c.mid.SetPositionAndRotation({0, 5, 0}, Quaternion::Euler({45, 0, 0}));
         }},
        {"leaf reparented, world kept", [](Chain& c) { c.leaf.SetParent(&c.other); }},
        {"leaf reparented, local kept", [](Chain& c) { c.leaf.SetParent(&c.other, false); }},
        {"parent moved under another root", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
        {"leaf made a root", [](Chain& c) { c.leaf.SetParent(nullptr, false); }},
        {"two changes between reads",
         [](Chain& c) {
             // Nothing is read between these two calls, so the second change meets a cache the
             // first has already made out of date.
             c.root.Translate({1, 0, 0});
             c.mid.Rotate({0, 0, 15});
         }},
    };
    for (const auto& tc : cases) {
        // A new chain for each case keeps one change from leaking into the next.
        Chain c;
        const Vector3 local{0.5f, -1, 2};
        // Read everything first, so that every cache is filled before the change.
        ExpectNear(c.leaf.TransformPoint(local), Uncached(c.leaf, local), tc.name);
        (void)c.root.position();
        (void)c.mid.rotation();
        tc.change(c);
        ExpectNear(c.leaf.position(), Uncached(c.leaf, {}), std::string(tc.name) + ": position");
        ExpectNear(c.leaf.TransformPoint(local), Uncached(c.leaf, local),
                   std::string(tc.name) + ": point");
        ExpectNear(c.mid.position(), Uncached(c.mid, {}), std::string(tc.name) + ": parent");
        // Parent rotations multiply from the left, up the chain as it stands after the change; for
        // a leaf made a root the loop does not run. Scale is left out, since it must not bend the
        // forward direction.
        Quaternion r = c.leaf.localRotation();
        for (const Transform* p = c.leaf.parent(); p; p = p->parent())
            r = p->localRotation() * r;
        ExpectNear(c.leaf.forward(), r * Vector3::forward(), std::string(tc.name) + ": rotation");
    }
}

TEST(TransformCacheTest, AChildCreatedOrClonedUnderAMovedParentIsPlacedByIt) {
    World world;
    auto& parent = world.CreateObject("parent");
    parent.transform().SetPosition({4, 0, 0});
    (void)parent.transform().position();
    // The parent's world position was read before this child existed, so the child must not start
    // from an older placement.
    auto& child = world.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    ExpectNear(child.transform().position(), {4, 1, 0}, "created");
    parent.transform().SetPosition({0, 0, 7});
    ExpectNear(child.transform().position(), {0, 1, 7}, "after the parent moved");

    auto& copy = world.Instantiate(parent);
    copy.transform().SetPosition({-2, 0, 0});
    Transform* copiedChild = copy.transform().Find("child");
    // Stops the test here, as the next line dereferences the pointer.
    ASSERT_NE(copiedChild, nullptr);
    ExpectNear(copiedChild->position(), {-2, 1, 0}, "clone");
    ExpectNear(child.transform().position(), {0, 1, 7}, "original untouched by the clone");
}

}  // namespace
