/*
 * Tests the helpers that keep older ways of building lists and menu items working, and a view that
 * acts on the first click into an inactive window. Collections are converted and compared by
 * element, a menu item is looked up again through its menu, and real mouse clicks are sent to a
 * view in a window that is not key.
 */
#include "framework/accepting_view.h"
#include "framework/compatibility.h"

#include "platform/application.h"
#include "platform/archive_objects.h"
#include "platform/menu.h"
#include "platform/window.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace moldra {
namespace {

TEST(Compatibility, InitFromListGivesTheSameElementsForListsAndArrays)
{
    auto a = std::make_shared<StringObject>(QStringLiteral("a"));
    auto b = std::make_shared<StringObject>(QStringLiteral("b"));
    auto c = std::make_shared<StringObject>(QStringLiteral("c"));
    const std::vector<ObjectPtr> three { a, b, c };

    struct Case {
        const char* name;
        ObjectPtr collection;
        std::vector<ObjectPtr> expected;
    };
    // A nil element keeps its place, so that array has two elements. A value that is no
    // collection, or nil itself, gives an empty array and not a null pointer.
    const std::vector<Case> cases = {
        { "legacy list of three", std::make_shared<LegacyList>(three), three },
        { "empty legacy list", std::make_shared<LegacyList>(), {} },
        { "array", std::make_shared<ArrayObject>(three), three },
        { "array with a nil element", std::make_shared<ArrayObject>(std::vector<ObjectPtr> { a, nullptr }), { a, nullptr } },
        { "string", a, {} },
        { "nil", nullptr, {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::shared_ptr<ArrayObject> array = initFromList(k.collection);
        ASSERT_TRUE(array);
        EXPECT_EQ(array->className(), "ArrayObject"); // an array, never the old list class
        EXPECT_EQ(array->elements(), k.expected);
        EXPECT_NE(array, k.collection); // a new array: growing it leaves the source alone
    }
}

TEST(Compatibility, AMenuItemGetsTargetAndTagInOneStep)
{
    Menu menu(QStringLiteral("Format"));
    Object target;
    MenuItem* item = addItemWithTitleTargetActionKeyEquivalentTag(menu, QStringLiteral("Bold"), &target, "changeFont:",
                                                                  QStringLiteral("b"), 7);
    ASSERT_EQ(menu.numberOfItems(), 1);
    // The returned pointer is the menu's own item, not a copy, so the caller can go on changing
    // it.
    EXPECT_EQ(menu.itemAtIndex(0), item);
    EXPECT_EQ(item->title(), QStringLiteral("Bold"));
    EXPECT_EQ(item->action(), "changeFont:");
    EXPECT_EQ(item->keyEquivalent(), QStringLiteral("b"));
    EXPECT_EQ(item->target(), &target);
    EXPECT_EQ(menu.itemWithTag(7), item);
    EXPECT_EQ(menu.actionForItem(item)->text(), QStringLiteral("Bold"));

    setAttached(menu);
    EXPECT_EQ(menu.numberOfItems(), 1);
}

class PressRecorder : public AcceptingView {
public:
    using AcceptingView::AcceptingView;
    std::vector<QPoint> presses;

protected:
    // Stores the position in the view's own coordinates and does not pass the event on.
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->position().toPoint()); }
};

TEST(AcceptingView, TheFirstClickIntoAnInactiveWindowActsAndYGrowsDownwards)
{
    Application app;
    Window other(Rect(0, 0, 120, 80), TitledWindowMask);
    Window window(Rect(200, 200, 160, 120), TitledWindowMask);
    auto* view = new PressRecorder;
    window.setContentView(view);
    window.orderFront();
    // The order matters: the window under test is shown first without becoming key, then the other
    // one takes the key state, leaving the first visible but inactive.
    other.makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    ASSERT_FALSE(window.isKeyWindow());

    EXPECT_TRUE(view->isFlipped());
    EXPECT_TRUE(view->acceptsFirstMouse(nullptr));

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 60));
    // Both presses must arrive; a view that refused the first mouse would lose the first click to
    // activating the window.
    ASSERT_EQ(view->presses.size(), 2u);
    EXPECT_EQ(view->presses[0], QPoint(10, 5));
    // The second click was lower in the window: its y is larger.
    EXPECT_GT(view->presses[1].y(), view->presses[0].y());
}

} // namespace
} // namespace moldra
