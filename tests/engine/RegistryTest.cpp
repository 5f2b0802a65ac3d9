// Finding by type and by tag reads lists the World keeps up to date; these tests hold them to
// the meaning of a scan of every object: creation order, derived types, inactive and destroyed
// objects, templates and copies, and tags changed at run time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

using namespace Engine;

struct Named {
    virtual ~Named() = default;
    virtual std::string Label() const = 0;
};
struct Base : Component {
    std::string label;
};
struct Derived : Base {};
// A second base before Named, so that a Named* differs from the Component*.
struct Other : Component, Named {
    std::string label;
    std::string Label() const override { return label; }
};
struct Counter : Component {
    int* updates = nullptr;
    int* lateUpdates = nullptr;
    void Update() override { ++*updates; }
    void LateUpdate() override { ++*lateUpdates; }
};

template <class T>
std::vector<std::string> Labels(const std::vector<T*>& found) {
    std::vector<std::string> out;
    for (T* t : found) {
        if constexpr (std::is_same_v<T, Named>)
            out.push_back(t->Label());
        else
            out.push_back(t->label);
    }
    return out;
}

TEST(RegistryTest, FindingByTypeKeepsCreationOrderAcrossDerivedTypesAndInterfaces) {
    World world;
    auto add = [&](auto tag, const std::string& label) -> GameObject& {
        using T = typename decltype(tag)::type;
        GameObject& go = world.CreateObject(label);
        go.AddComponent<T>().label = label;
        return go;
    };
    add(std::type_identity<Derived>{}, "d1");
    add(std::type_identity<Base>{}, "b1");
    add(std::type_identity<Other>{}, "o1");
    GameObject& hidden = add(std::type_identity<Derived>{}, "d2");
    add(std::type_identity<Base>{}, "b2");
    GameObject& gone = add(std::type_identity<Other>{}, "o2");
    hidden.SetActive(false);
    world.Destroy(gone);

    EXPECT_EQ(Labels(world.FindObjectsOfType<Base>()),
              (std::vector<std::string>{"d1", "b1", "b2"}));
    EXPECT_EQ(Labels(world.FindObjectsOfType<Base>(true)),
              (std::vector<std::string>{"d1", "b1", "d2", "b2"}));
    EXPECT_EQ(Labels(world.FindObjectsOfType<Derived>(true)),
              (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(Labels(world.FindObjectsOfType<Named>()), (std::vector<std::string>{"o1"}));
    EXPECT_EQ(world.FindObjectOfType<Named>()->Label(), "o1");
    EXPECT_EQ(world.FindObjectOfType<Base>()->label, "d1");

    // Templates are never found; their copies are, after what was made before them.
    GameObject& tmpl = world.CreateTemplate("t");
    tmpl.AddComponent<Base>().label = "copy";
    EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 3u);
    world.Instantiate(tmpl);
    world.Step(0.02);  // the destroyed object's memory goes at the end of the frame
    EXPECT_EQ(Labels(world.FindObjectsOfType<Base>()),
              (std::vector<std::string>{"d1", "b1", "b2", "copy"}));
    world.FindObjectOfType<Derived>()->gameObject().SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Base>()->label, "b1");
}

TEST(RegistryTest, TagsChangedAtRunTimeAreFoundInCreationOrder) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& c = world.CreateObject("c");
    b.tag = "Player";
    EXPECT_EQ(world.FindWithTag("Player"), &b);
    a.tag = std::string("Player");
    EXPECT_EQ(world.FindWithTag("Player"), &a);
    EXPECT_EQ(world.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{&a, &b}));
    a.tag = "Enemy";
    EXPECT_EQ(world.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{&b}));
    EXPECT_EQ(world.FindWithTag("Enemy"), &a);
    EXPECT_EQ(world.FindWithTag("Untagged"), &c);
    b.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    b.SetActive(true);
    world.Destroy(b);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    world.Step(0.02);
    EXPECT_TRUE(world.FindGameObjectsWithTag("Player").empty());

    // A template's tag is carried by its copies, which are found; the template is not.
    GameObject& tmpl = world.CreateTemplate("t");
    tmpl.tag = "Player";
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    GameObject& copy = world.Instantiate(tmpl);
    EXPECT_EQ(world.FindWithTag("Player"), &copy);
    EXPECT_TRUE(copy.CompareTag("Player"));
    EXPECT_NE(copy.tag.find("lay"), std::string::npos);  // still a string
}

TEST(RegistryTest, ComponentsWithoutUpdatesLeaveTheFrameAndOthersKeepBeingUpdated) {
    World world;
    int updates = 0, lateUpdates = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject& go = world.CreateObject("o");
        go.AddComponent<Base>();
        auto& c = go.AddComponent<Counter>();
        c.updates = &updates;
        c.lateUpdates = &lateUpdates;
    }
    world.Run(5, 0.02);
    EXPECT_EQ(updates, 15);
    EXPECT_EQ(lateUpdates, 15);
    // Disabled for a while, then enabled again: back in the frame.
    Counter* first = world.FindObjectOfType<Counter>();
    first->SetEnabled(false);
    world.Step(0.02);
    EXPECT_EQ(updates, 17);
    first->SetEnabled(true);
    world.Step(0.02);
    EXPECT_EQ(updates, 20);
}

}  // namespace
