// Page-number markers through the Page menu and real mouse events: Insert
// Page Number on every page without one, the markers moved, resized and
// restyled together as twins (with Control a dragged marker moves alone),
// each edit one undo step that puts every marker back; the new page of Add
// Page numbered; every marker showing its own page's number on and off
// screen and in print; and markers kept through a save.
#include "product/print_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "framework/font_manager.h"
#include "graphics/group.h"
#include "graphics/page_num_text.h"
#include "graphics/page_number_twins_role.h"
#include "platform/color.h"
#include "platform/window.h"

#include "support/full_render.h"
#include "support/mouse_events.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moldra::test {
namespace {

class PageNumbersTest : public PrintingTest {
protected:
    static PageNumText* marker(const DocumentTyphra& document, int page)
    {
        return document.pages().pageMarkerFor(document.pageAt(page - 1));
    }
    static std::vector<Rect> frames(const DocumentTyphra& document)
    {
        std::vector<Rect> all;
        for (int i = 1; i <= document.numberPages(); ++i)
            all.push_back(marker(document, i) ? marker(document, i)->bounds() : Rect());
        return all;
    }
    static std::vector<Rect> movedBy(std::vector<Rect> rects, Point by)
    {
        for (Rect& r : rects)
            r.origin = Point(r.origin.x + by.x, r.origin.y + by.y);
        return rects;
    }
    // Every page shown in turn equals a full render of it, then page 1 again.
    static void expectEveryPageRendersWhole(DocumentTyphra& document)
    {
        for (int n = 1; n <= document.numberPages(); ++n) {
            document.pages().goToPage(n);
            EXPECT_LE(pageCacheDifferenceFromFullRender(*document.currentPage()), 1) << "page " << n;
        }
        document.pages().goToPage(1);
    }
    // A drag on the current page with the keys held on every event.
    void dragOnPage(DocumentTyphra& document, Point from, Point to, Qt::KeyboardModifiers keys)
    {
        GraphicViewKestrin* page = document.currentPage();
        postDrag(page, page->widgetPointFromPage(from), page->widgetPointFromPage(to), keys, time += 10'000);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(PageNumbersTest, InsertPageNumberNumbersEveryPageCentredAsOneStepEachThenTurnsOff)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    ASSERT_TRUE(enabled("Page", "Insert Page Number"));
    choose("Page", "Insert Page Number");

    // The font panel's font.
    const Font font = FontManager::shared()->selectedFont();
    ASSERT_TRUE(font.isValid());
    GraphicViewKestrin* first = document->currentPage();
    const float w = std::ceil(2 * font.widthOfString("##"));
    const Point origin = first->grid(Point(std::floor((first->bounds().width() - w) / 2), 24));
    const Rect expected(origin.x, origin.y, w, std::ceil(1.5 * font.pointSize()));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        PageNumText* m = marker(*document, n);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->bounds(), expected);
        EXPECT_EQ(m->textAlignment(), 2);
        // Each page's own number at once, shown or not.
        EXPECT_EQ(m->stringValue(), QString::number(n));
        EXPECT_FALSE(m->isSelected());
    }
    EXPECT_FALSE(enabled("Page", "Insert Page Number"));
    expectEveryPageRendersWhole(*document);

    // One step per page, the last page's first.
    for (int n = 3; n >= 1; --n) {
        EXPECT_EQ(undoTitle(), QStringLiteral("Undo New Page Number"));
        undo();
        EXPECT_FALSE(marker(*document, n)) << n;
        EXPECT_TRUE(enabled("Page", "Insert Page Number"));
    }
    EXPECT_LE(pageCacheDifferenceFromFullRender(*document->currentPage()), 1);
    for (int n = 1; n <= 3; ++n)
        redo();
    EXPECT_EQ(frames(*document), std::vector<Rect>(3, expected));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*document->currentPage()), 1);
}

TEST_F(PageNumbersTest, AMarkerInAGroupCountsAndItsPageGetsNoOther)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    GraphicViewKestrin* second = document->pageAt(1);
    auto grouped = std::make_shared<PageNumText>();
    grouped->initFrameInFontAlignmentColor(Rect(400, 700, 50, 20), second, FontManager::shared()->selectedFont(), 0,
        Color::black());
    auto group = std::make_shared<Group>();
    group->initListBounds({ grouped, rectangle(Rect(380, 690, 100, 40)) }, Rect(380, 690, 100, 40));
    second->insertGraphic(group);
    second->deselectAll(nullptr);
    document->pages().updatePageNumTexts();

    choose("Page", "Insert Page Number");
    EXPECT_EQ(marker(*document, 2), grouped.get());
    EXPECT_EQ(second->glist().size(), 2u);
    // The first page's marker takes the grouped one's frame and alignment.
    ASSERT_TRUE(marker(*document, 1));
    EXPECT_EQ(marker(*document, 1)->bounds(), grouped->bounds());
    EXPECT_EQ(marker(*document, 1)->textAlignment(), 0);
    EXPECT_EQ(grouped->stringValue(), QStringLiteral("2"));
}

TEST_F(PageNumbersTest, ADraggedMarkerMovesItsTwinsInOneStepAndWithControlMovesAlone)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    choose("Page", "Insert Page Number");
    document->reset();
    const std::vector<Rect> start = frames(*document);
    const Point grip(start[0].midX(), start[0].midY());

    dragOnPage(*document, grip, Point(grip.x + 40, grip.y + 100), Qt::NoModifier);
    EXPECT_EQ(frames(*document), movedBy(start, Point(40, 100)));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Move"));
    expectEveryPageRendersWhole(*document);
    undo();
    EXPECT_EQ(frames(*document), start);
    expectEveryPageRendersWhole(*document);
    redo();
    EXPECT_EQ(frames(*document), movedBy(start, Point(40, 100)));
    undo();
    EXPECT_EQ(frames(*document), start);

    // Control (the Meta key) held: only the dragged marker moves, and its
    // undo moves nothing else.
    dragOnPage(*document, grip, Point(grip.x - 30, grip.y + 50), Qt::MetaModifier);
    std::vector<Rect> alone = start;
    alone[0] = movedBy({ start[0] }, Point(-30, 50)).front();
    EXPECT_EQ(frames(*document), alone);
    undo();
    EXPECT_EQ(frames(*document), start);
    redo();
    EXPECT_EQ(frames(*document), alone);
}

TEST_F(PageNumbersTest, AKnobResizeAndARestyleReachEveryTwinAndUndoPutsEachBack)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    choose("Page", "Insert Page Number");
    PageNumText* first = marker(*document, 1);
    GraphicViewKestrin* page = document->currentPage();
    page->selection().selectGraphic(std::dynamic_pointer_cast<Graphic>(first->shared_from_this()));
    document->reset();
    const std::vector<Rect> start = frames(*document);

    // The lower-left knob: the origin and the size change.
    const Point knob = start[0].origin;
    dragOnPage(*document, knob, Point(knob.x - 20, knob.y - 10), Qt::NoModifier);
    const Rect resized = first->bounds();
    ASSERT_NE(resized, start[0]);
    EXPECT_EQ(frames(*document), std::vector<Rect>(3, resized));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Resize"));
    undo();
    EXPECT_EQ(frames(*document), start);
    redo();
    EXPECT_EQ(frames(*document), std::vector<Rect>(3, resized));
    expectEveryPageRendersWhole(*document);

    // Restyled through the Text menu: the font of every marker.
    page->selection().selectGraphic(std::dynamic_pointer_cast<Graphic>(first->shared_from_this()));
    const QString plain = first->font().fontName();
    choose("Text", "Bold");
    const QString bold = first->font().fontName();
    ASSERT_NE(bold, plain);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(marker(*document, n)->font().fontName(), bold) << n;
    undo();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(marker(*document, n)->font().fontName(), plain) << n;
        EXPECT_EQ(marker(*document, n)->stringValue(), QString::number(n));
    }
    redo();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(marker(*document, n)->font().fontName(), bold) << n;
    expectEveryPageRendersWhole(*document);
}

TEST_F(PageNumbersTest, AddPageNumbersTheNewPageLikeTheOthers)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    choose("Page", "Insert Page Number");
    document->pages().goToPage(2);
    choose("Page", "Add Page");
    ASSERT_EQ(document->numberPages(), 3);
    PageNumText* added = marker(*document, 3);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->bounds(), marker(*document, 1)->bounds());
    EXPECT_EQ(added->stringValue(), QStringLiteral("3"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*document->currentPage()), 1);
}

TEST_F(PageNumbersTest, EachMarkerShowsItsOwnPageOffScreenInPrintAndAfterASave)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    choose("Page", "Insert Page Number");
    useWholePaper(*document);

    // Print: each sheet its number.
    const QString ps = path(QStringLiteral("numbers.ps"));
    ASSERT_TRUE(document->printGutsToFile(nullptr, ps));
    const QByteArray job = readFile(ps);
    ASSERT_EQ(jobPageCount(job), 3);
    for (int n = 1; n <= 3; ++n) {
        const QByteArray sheet = jobSection(job, QByteArray("%%Page: ") + QByteArray::number(n) + ' ' + QByteArray::number(n),
            n < 3 ? QByteArray("%%Page: ") + QByteArray::number(n + 1) : QByteArray());
        EXPECT_TRUE(sheet.contains("(" + QByteArray::number(n) + ") [")) << n;
    }

    // Another document in front: this one's pages keep their own numbers,
    // and a page that is not shown draws its own number.
    std::shared_ptr<DocumentTyphra> other = shownDocument(1);
    ASSERT_NE(document->window(), other->window());
    document->pages().goToPage(3);
    EXPECT_EQ(marker(*document, 3)->stringValue(), QStringLiteral("3"));
    // The EPS of page 2, neither shown nor in the main window: its number.
    const QByteArray eps = document->pageAt(1)->dataForPS();
    EXPECT_TRUE(eps.contains("(2) [")) << eps.right(400).constData();
    EXPECT_FALSE(eps.contains("(3) ["));

    // Saved and opened again: each page its number, and still twins.
    document->setName(path(QStringLiteral("Numbered.moldra")));
    ASSERT_TRUE(document->saveDocument());
    std::shared_ptr<DocumentTyphra> again = open(path(QStringLiteral("Numbered.moldra")));
    ASSERT_TRUE(again);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(marker(*again, n)) << n;
        EXPECT_EQ(marker(*again, n)->stringValue(), QString::number(n));
    }
    EXPECT_EQ(marker(*again, 2)->twins(), static_cast<PageNumberTwinsRole*>(again.get()));
}

} // namespace
} // namespace moldra::test
