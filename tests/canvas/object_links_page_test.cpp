// The source side of object links on a page in a real document window: the
// selection a link names as clicks, Select All and the rubber band leave it,
// the graphics it finds again, and the tracked areas whose edits tell the
// links their source changed.
#include "document_page_fixture.h"

#include "canvas/link_selection.h"
#include "canvas/graphic_view_links.h"

#include "graphics/group.h"

#include "platform/data_link.h"

#include <QApplication>

namespace moldra::test {
namespace {

class ObjectLinksPageTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        DocumentPageTest::SetUp();
        chooseTool(QStringLiteral("pointer"));
    }
    void menu(const char* action) { app->sendAction(action, nullptr, nullptr); }
    static QByteArray ids(std::initializer_list<GraphicPtr> graphics)
    {
        std::vector<int> identifiers;
        for (const GraphicPtr& g : graphics)
            identifiers.push_back(g->identifier());
        return graphicsSelection(identifiers);
    }
    // A link whose source is the selection, counting the edits it hears of.
    std::shared_ptr<DataLink> linkTo(const QByteArray& selection, int* edits)
    {
        auto link = std::make_shared<DataLink>();
        link->setSourceSelection(selection);
        link->setSourceEditedHandler([edits](DataLink&) { ++*edits; });
        return link;
    }
};

TEST_F(ObjectLinksPageTest, TheSelectionNamesWhatTheUserSelectedAndFindsItAgain)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 20, 40, 30));
    const GraphicPtr c = add(Rect(20, 100, 40, 30));
    EXPECT_EQ(view->links().currentSelection(), QByteArray());

    // Clicks: the selection list is written from its last graphic to its
    // first; the graphics come back front to back.
    click(Point(30, 30));
    click(Point(110, 30), Qt::ShiftModifier);
    const GraphicList selected = selection();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(view->links().currentSelection(), ids({ selected[1], selected[0] }));
    EXPECT_EQ(view->links().findGraphicsInSelection(view->links().currentSelection()), GraphicList({ b, a }));

    // Select All of every graphic is the whole page; once one is taken away
    // and clicked back the graphics are named one by one.
    menu("selectAll:");
    EXPECT_EQ(view->links().currentSelection(), QByteArray(kAllSelection));
    EXPECT_EQ(view->links().findGraphicsInSelection(kAllSelection), view->glist());
    click(Point(30, 110), Qt::ShiftModifier);
    click(Point(30, 110), Qt::ShiftModifier);
    EXPECT_EQ(view->links().currentSelection().left(4), QByteArray("2 3 "));

    // The rubber band names its rectangle; whatever lies in it is found,
    // also a graphic that only meets its edge.
    gesture({ Point(10, 90), Point(50, 110), Point(80, 140) });
    ASSERT_EQ(selection(), GraphicList({ c }));
    Rect band;
    ASSERT_TRUE(GraphicViewLinks::getRectForSelection(&band, view->links().currentSelection()));
    EXPECT_EQ(view->links().findGraphicsInSelection(view->links().currentSelection()), GraphicList({ c }));
    EXPECT_EQ(view->links().findGraphicsInSelection("0 60 0 20 60"), GraphicList({ a }));
    EXPECT_TRUE(view->links().findGraphicsInSelection("0 61 0 20 60").empty());

    // A group is named by its own identifier alone: the count stays right and
    // the graphics named before it are not lost.
    select({ a, b });
    menu("group:");
    ASSERT_EQ(view->glist().size(), 2u);
    const GraphicPtr group = view->glist().front();
    ASSERT_TRUE(std::dynamic_pointer_cast<Group>(group));
    click(Point(30, 110), Qt::ShiftModifier);
    const GraphicList both = selection();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(view->links().currentSelection(), ids({ both[1], both[0] }));
    EXPECT_EQ(view->links().findGraphicsInSelection(view->links().currentSelection()), GraphicList({ group, c }));
}

TEST_F(ObjectLinksPageTest, TextsThatAreNoSelectionNameNothing)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const QByteArray id = QByteArray::number(a->identifier());
    EXPECT_EQ(rectangleSelection(Rect(10.7f, 20.2f, 99.6f, 50.4f)), "0 10 20 100 50");
    const QByteArray texts[] = {
        "",
        "2 2 " + id,       // fewer identifiers than counted
        "2 1 " + id + " 7", // more
        "2 -1",
        "2 1 x",
        "2  1 " + id,      // two spaces
        "1 " + id,         // a destination's form is no source
        "0 10 20 30",      // a value missing
        "0 10 20 nan 40",
        "0 10 20 inf 40",
        "0 a 20 30 40",
        "00 10 20 30 40",
        "All",
    };
    for (const QByteArray& text : texts) {
        EXPECT_TRUE(view->links().findGraphicsInSelection(text).empty()) << text.constData();
        EXPECT_FALSE(GraphicViewLinks::getRectForSelection(nullptr, text)) << text.constData();
    }
    EXPECT_EQ(view->links().findGraphicsInSelection("2 1 " + id), GraphicList({ a }));
}

TEST_F(ObjectLinksPageTest, EditsInATrackedAreaTellItsLinkOncePerTurn)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(200, 200, 40, 30));
    int graphicEdits = 0, rectEdits = 0;
    const auto byGraphics = linkTo(ids({ a }), &graphicEdits);
    const auto byRect = linkTo(rectangleSelection(Rect(0, 0, 100, 100)), &rectEdits);
    view->startTrackingLink(byGraphics);
    view->startTrackingLink(byGraphics);
    view->startTrackingLink(byRect);
    // Nothing of this page: not tracked.
    int none = 0;
    view->startTrackingLink(linkTo("2 1 999999", &none));
    ASSERT_EQ(view->links().trackedLinks().size(), 2u);

    // A drag of the linked graphic out of the rectangle: the graphics' link
    // follows it, the rectangle's stays put; each hears of it once.
    gesture({ Point(30, 30), Point(100, 130), Point(130, 150) });
    ASSERT_EQ(a->bounds(), Rect(120, 140, 40, 30));
    QApplication::processEvents();
    EXPECT_EQ(graphicEdits, 1);
    EXPECT_EQ(rectEdits, 1);
    EXPECT_TRUE(containsRect(view->links().trackedLinks()[0].linkRect, a->bounds()));
    EXPECT_EQ(view->links().trackedLinks()[1].linkRect, Rect(0, 0, 100, 100));

    // An edit elsewhere tells neither.
    gesture({ Point(210, 210), Point(230, 230), Point(250, 250) });
    QApplication::processEvents();
    EXPECT_EQ(graphicEdits, 1);
    EXPECT_EQ(rectEdits, 1);

    // Another graphic added in the rectangle, dragged onto the linked one
    // and off again: the area's link hears of the addition and of the drag
    // out of it, the graphics' link of nothing (its graphic did not change,
    // though it was deselected).
    add(Rect(60, 60, 20, 20));
    gesture({ Point(70, 70), Point(110, 120), Point(140, 155) });
    QApplication::processEvents();
    gesture({ Point(140, 155), Point(200, 250), Point(300, 300) });
    QApplication::processEvents();
    EXPECT_EQ(graphicEdits, 1);
    EXPECT_EQ(rectEdits, 3);

    // A link that is gone is dropped; one no longer tracked hears nothing.
    view->stopTrackingLink(byRect.get());
    int goneEdits = 0;
    {
        const auto gone = linkTo(ids({ b }), &goneEdits);
        view->startTrackingLink(gone);
    }
    gesture({ Point(130, 150), Point(140, 160), Point(150, 170) });
    QApplication::processEvents();
    EXPECT_EQ(view->links().trackedLinks().size(), 1u);
    EXPECT_EQ(rectEdits, 3);
    EXPECT_EQ(goneEdits, 0);
    EXPECT_EQ(graphicEdits, 2);
}

} // namespace
} // namespace moldra::test
