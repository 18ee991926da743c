/*
 * Wraps rectangles in shared carrier objects and reads them back, checking that origin and extents
 * survive exactly, even when negative or zero, and that the carrier works as a model object.
 */
#include "graphics/kn_rect.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

TEST(KNRect, CarriesTheRectangleUnchanged)
{
    const Rect cases[] = {
        Rect(10, 20, 30, 40),
        Rect(10, 20, -30, -40), // negative extents are neither normalised nor refused
        Rect(-5.5f, 7.25f, 0, 0),
    };
    for (const Rect& r : cases) {
        const std::shared_ptr<KNRect> carrier = KNRect::rect(r);
        ASSERT_NE(carrier, nullptr);
        EXPECT_EQ(carrier->rect(), r);
    }
}

TEST(KNRect, AZeroSizeRectangleAnswersItsPoint)
{
    const Rect point = KNRect::rect(Rect(Point(3, 4), Size()))->rect();
    EXPECT_EQ(point.origin, Point(3, 4));
    EXPECT_EQ(point.size.width, 0.0f);
    EXPECT_EQ(point.size.height, 0.0f);
}

TEST(KNRect, IsAnObjectOfTheModelThatCannotBeMadeByName)
{
    // Held through the base pointer, so the name and kind come from the object itself, and the
    // cast back must still find the same four values.
    const ObjectPtr asObject = KNRect::rect(Rect(1, 2, 3, 4));
    EXPECT_EQ(asObject->className(), "KNRect");
    EXPECT_TRUE(asObject->isKindOf("Object"));
    EXPECT_EQ(std::dynamic_pointer_cast<KNRect>(asObject)->rect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(ClassRegistry::create("KNRect"), nullptr);
}

} // namespace
} // namespace moldra
