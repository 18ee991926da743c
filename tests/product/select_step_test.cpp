// Stepping the selection through a page with Edit ▸ Select Next and Select
// Previous and with Tab and Shift-Tab: the zoom accessory names what is
// selected after each step, a whole selection is emptied, an empty page
// changes nothing, and a text being edited keeps its Tab.
#include "product/text_editing_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "platform/window.h"
#include "product/document_typhra.h"

#include "support/typing.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class SelectStepTest : public TextEditingTest {
protected:
    void SetUp() override
    {
        TextEditingTest::SetUp();
        for (int k = 0; k < 3; ++k) {
            shapes.push_back(rectangle(Rect(50.0f + 80 * k, 400, 60, 40)));
            page->insertGraphic(shapes.back());
        }
        page->deselectAll(nullptr);
        ASSERT_TRUE(document->window()->makeFirstResponder(page));
        QApplication::processEvents();
    }

    Graphic* selected() const { return page->slist().size() == 1 ? page->slist().front().get() : nullptr; }
    QString shownName() const
    {
        auto* field = document->window()->widget()->findChild<QLabel*>(QStringLiteral("GraphicNameField"));
        return field ? field->text() : QStringLiteral("(no name field)");
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(page, key, modifiers);
        QApplication::processEvents();
    }

    GraphicList shapes;
};

TEST_F(SelectStepTest, MenuItemsAndTabKeysStepForwardsAndBackwards)
{
    // Each way of stepping, from the selection the last one left.
    struct Case {
        const char* how;
        std::function<void()> step;
        int expected;
    };
    const std::vector<Case> cases {
        {"Select Next with nothing selected", [this] { choose("Edit", "Select Next"); }, 0},
        {"Select Next", [this] { choose("Edit", "Select Next"); }, 1},
        {"Tab", [this] { key(Qt::Key_Tab); }, 2},
        {"Tab from the last", [this] { key(Qt::Key_Tab); }, 0},
        {"Shift-Tab (Backtab)", [this] { key(Qt::Key_Backtab, Qt::ShiftModifier); }, 2},
        {"Select Previous", [this] { choose("Edit", "Select Previous"); }, 1},
        {"Tab with Shift", [this] { key(Qt::Key_Tab, Qt::ShiftModifier); }, 0},
    };
    // Indices into the page's list, front to back.
    const GraphicList order = page->graphics();
    ASSERT_EQ(order.size(), 3u);
    for (const Case& c : cases) {
        c.step();
        EXPECT_EQ(selected(), order[std::size_t(c.expected)].get()) << c.how;
        // The inspector and the panels around the page were refreshed.
        EXPECT_EQ(shownName(), order[std::size_t(c.expected)]->title()) << c.how;
    }
    EXPECT_EQ(document->window()->firstResponder(), page) << "Tab moved no keyboard focus";
}

TEST_F(SelectStepTest, AWholeSelectionIsEmptiedAndAnEmptyPageChangesNothing)
{
    page->selectAll(nullptr);
    key(Qt::Key_Tab);
    EXPECT_TRUE(page->slist().empty());
    EXPECT_EQ(shownName(), QStringLiteral("Nothing Selected"));
    page->selectAll(nullptr);
    choose("Edit", "Select Previous");
    EXPECT_TRUE(page->slist().empty());

    // An empty page beeps and stays as it is.
    page->selectAll(nullptr);
    page->delete_(nullptr);
    ASSERT_TRUE(page->graphics().empty());
    key(Qt::Key_Tab);
    choose("Edit", "Select Next");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(page->slist().empty());
    EXPECT_EQ(shownName(), QStringLiteral("Nothing Selected"));
}

TEST_F(SelectStepTest, TabInATextBeingEditedIsTyped)
{
    std::shared_ptr<TextGraphic> text = addText(Rect(50, 200, 200, 40), QStringLiteral("ab"));
    doubleClick(Point(60, 220));
    ASSERT_TRUE(page->isEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    ASSERT_NE(editor, page);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(page->isEditing());
    EXPECT_TRUE(editorOf(*text)->toPlainText().contains(u'\t'));
}

} // namespace
} // namespace moldra::test
