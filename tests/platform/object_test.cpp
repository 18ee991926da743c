/*
 * Registers three small classes and checks what the registry, action lookup and send make of them.
 * Each MOLDRA_DEFINE_CLASS names a class, its superclass and its version, and may add actions; the
 * tests then reach the classes by string through ClassRegistry, or call actions by name on an
 * instance. Counters in the classes show which methods really ran.
 */
#include "platform/object.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

class Shape : public Object {
    MOLDRA_OBJECT(Shape)
public:
    void nudge(Object*) { ++nudges; }
    int nudges = 0;
};

class Square : public Shape {
    MOLDRA_OBJECT(Square)
public:
    void grow(Object*) { ++grows; }
    int grows = 0;
};

class Abstract : public Object {
    MOLDRA_OBJECT(Abstract)
public:
    virtual void draw() = 0;
};

// The last argument is a statement run on `info`. Square adds just "grow:", so it can answer
// "nudge:" only through Shape.
MOLDRA_DEFINE_CLASS(Shape, Object, 3, info.addAction("nudge:", actionOf(&Shape::nudge));)
MOLDRA_DEFINE_CLASS(Square, Shape, 420, info.addAction("grow:", actionOf(&Square::grow));)
MOLDRA_DEFINE_CLASS(Abstract, Object, 0)

TEST(ClassRegistry, FindsClassesByNameWithVersionAndSuperclass)
{
    const ClassInfo* square = ClassRegistry::find("Square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->version(), 420);
    EXPECT_EQ(square->superclass()->name(), "Shape");
    EXPECT_EQ(ClassRegistry::versionOf("Shape"), 3);
    // Abstract is registered with version 0 too, so a 0 here does not prove that a class is
    // missing; find does.
    EXPECT_EQ(ClassRegistry::versionOf("NoSuchClass"), 0);
    EXPECT_EQ(ClassRegistry::find("NoSuchClass"), nullptr);
}

TEST(ClassRegistry, CreatesInstancesOfConcreteClassesOnly)
{
    ObjectPtr made = ClassRegistry::create("Square");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->className(), "Square");
    EXPECT_TRUE(made->isKindOf("Shape"));
    EXPECT_TRUE(made->isKindOf("Object"));
    EXPECT_FALSE(made->isKindOf("Abstract"));
    // Abstract is registered, but its pure virtual draw rules out an instance, so create answers
    // null as it does for an unknown name.
    EXPECT_EQ(ClassRegistry::create("Abstract"), nullptr);
    EXPECT_EQ(ClassRegistry::create("Unknown"), nullptr);
}

TEST(Actions, AreFoundUpTheSuperclassChain)
{
    Square sq;
    EXPECT_TRUE(sq.respondsToAction("grow:"));
    EXPECT_TRUE(sq.respondsToAction("nudge:"));
    EXPECT_FALSE(sq.respondsToAction("cut:"));
    EXPECT_TRUE(sq.performAction("nudge:", nullptr));
    EXPECT_TRUE(sq.performAction("grow:", nullptr));
    EXPECT_FALSE(sq.performAction("cut:", nullptr));
    EXPECT_EQ(sq.nudges, 1);
    EXPECT_EQ(sq.grows, 1);

    Shape plain;
    EXPECT_FALSE(plain.respondsToAction("grow:"));
}

struct Inspector {
    int loaded = 0;
    int loadGraphic(int g) { loaded = g; return g + 1; }
};

TEST(Send, ToAMissingObjectDoesNothingAndAnswersZero)
{
    Inspector* none = nullptr;
    // loadGraphic would answer 6 for 5, so this 0 comes from send itself.
    EXPECT_EQ(send(none, &Inspector::loadGraphic, 5), 0);
    Inspector real;
    EXPECT_EQ(send(&real, &Inspector::loadGraphic, 5), 6);
    EXPECT_EQ(real.loaded, 5);
}

} // namespace
} // namespace moldra
