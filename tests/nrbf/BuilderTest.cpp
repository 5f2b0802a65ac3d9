#include <gtest/gtest.h>

#include <string>

#include "nrbf/Nrbf.h"

namespace {

using namespace Nrbf;

ClassNode* Point(Graph& g, std::int32_t x, std::int32_t y) {
    return ObjectBuilder(g, "P", "Lib").Int32("x", x).Int32("y", y).Build();
}

// Builders reuse the layout the graph last made for a class while their members match it, and
// build their own as soon as a member name, a member type or the member count differs.
TEST(ObjectBuilder, ObjectsOfOneShapeShareALayoutAndOtherShapesGetTheirOwn) {
    Graph g;
    ClassNode* a = Point(g, 1, 2);
    ClassNode* b = Point(g, 3, 4);
    EXPECT_EQ(a->layout, b->layout);
    EXPECT_EQ(AsPrimitive<std::int32_t>(*b->Get("y")), 4);

    ClassNode* renamed = ObjectBuilder(g, "P", "Lib").Int32("x", 5).Int32("z", 6).Build();
    ClassNode* retyped = ObjectBuilder(g, "P", "Lib").Int32("x", 7).Bool("y", true).Build();
    ClassNode* shorter = ObjectBuilder(g, "P", "Lib").Int32("x", 8).Build();
    ClassNode* longer =
        ObjectBuilder(g, "P", "Lib").Int32("x", 9).Int32("y", 10).Int32("w", 11).Build();
    ClassNode* otherLibrary = ObjectBuilder(g, "P", "Other").Int32("x", 1).Int32("y", 2).Build();
    const ClassNode* shapes[] = {renamed, retyped, shorter, longer, otherLibrary};
    for (const ClassNode* node : shapes) {
        EXPECT_NE(node->layout, a->layout);
        EXPECT_EQ(node->values.size(), node->layout->memberNames.size());
        EXPECT_EQ(node->layout->memberTypes.size(), node->layout->memberNames.size());
    }
    EXPECT_EQ(renamed->layout->memberNames, (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(retyped->layout->memberTypes[1], TypeInfo::Primitive(PrimitiveType::Boolean));
    EXPECT_EQ(shorter->layout->memberNames, std::vector<std::string>{"x"});
    EXPECT_EQ(longer->layout->memberNames, (std::vector<std::string>{"x", "y", "w"}));
    EXPECT_EQ(otherLibrary->layout->library, "Other");
    // The earlier objects keep their layout, and the first shape again gives the first layout.
    EXPECT_EQ(a->layout->memberNames, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Point(g, 0, 0)->layout, a->layout);
    EXPECT_EQ(ObjectBuilder(g, "P", "Lib").Int32("x", 5).Int32("z", 6).Build()->layout,
              renamed->layout);
}

TEST(ObjectBuilder, GraphsSharingLayoutsBuildOnTheSameLayoutAndWriteAlike) {
    Graph templates;
    const ClassNode* model = Point(templates, 0, 0);
    Graph shared, own;
    shared.ShareLayouts(templates);
    for (Graph* g : {&shared, &own})
        g->root =
            NewList(*g, TypeInfo::Class("P", "Lib"),
                    {static_cast<Node*>(Point(*g, 1, 2)), static_cast<Node*>(Point(*g, 3, 4))});
    const ClassNode* first = AsClass(ListElements(*AsClass(Value(shared.root)))->at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->layout, model->layout);
    EXPECT_EQ(Write(shared), Write(own));
    // Another shape of the class still gets a layout of its own.
    EXPECT_NE(ObjectBuilder(shared, "P", "Lib").Int32("x", 1).Build()->layout, model->layout);
}

}  // namespace
