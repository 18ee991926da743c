// Links between open documents as a user makes them: a selection copied
// with its key, Edit > Paste and Link or Paste Link in another document (or
// the same one), the source edited with the mouse, saved with File > Save;
// the destination following as its update mode says, equal to a full
// render; the link button opening its source framed; a source on page 2;
// an undone delete reviving its link; self and two-way links settling; a
// source grouped keeping its links.
#include "product/object_links_fixture.h"
#include "product/document_pages.h"

#include "support/full_render.h"
#include "support/kept_pictures.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/link_selection.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/image.h"

#include "platform/data_link.h"
#include "platform/pasteboard.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

using ObjectLinksTest = ObjectLinksFixture;

TEST_F(ObjectLinksTest, PasteAndLinkFollowsTheSourceAsEachUpdateModeSays)
{
    DocumentTyphra* source = documentWithRectangle();
    GraphicViewKestrin* sourcePage = source->currentPage();
    ASSERT_EQ(sourcePage->slist().size(), 1u);

    // Nothing copied yet: the link items are off.
    DocumentTyphra* destination = emptyDocument();
    EXPECT_FALSE(enabled("Edit", "Paste and Link"));
    EXPECT_FALSE(enabled("Edit", "Paste Link"));

    copy(*source);
    EXPECT_TRUE(Pasteboard::generalPasteboard().types().contains(QString::fromLatin1(kDataLinkPboardType)));
    pasteLinked(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* shown = linkedImages(*page).front();
    DataLink* link = linkOf(shown);
    ASSERT_TRUE(link && link->isDocumentLink());
    EXPECT_EQ(link->updateMode(), DataLink::UpdateContinuously);
    EXPECT_EQ(link->sourceManager(), source->linkManager());
    // The picture of the rectangle, its line included.
    const Rect drawn = sourcePage->slist().front()->bounds();
    EXPECT_NEAR(shown->bounds().width(), drawn.width(), 3);
    EXPECT_NEAR(shown->bounds().height(), drawn.height(), 3);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(sourcePage->links().trackedLinks().size(), 1u);

    // Continuously: the source dragged elsewhere and stretched, the
    // destination shows it, once.
    std::shared_ptr<RotImage> before = shown->sharedImage();
    drag(*source, Point(140, 320), Point(240, 420));
    settle();
    EXPECT_NE(shown->sharedImage(), before) << "a move inside the linked area updates";
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // Each other mode, driven by the edit the user makes and the save.
    struct Case {
        int mode;
        bool afterEdit;
        bool afterSave;
    } const cases[] = {
        { DataLink::UpdateWhenSourceSaved, false, true },
        { DataLink::UpdateManually, false, false },
        { DataLink::UpdateNever, false, false },
    };
    source->setName(path(QStringLiteral("Source.moldra")));
    ASSERT_TRUE(source->saveDocument());
    for (const Case& c : cases) {
        link->setUpdateMode(c.mode);
        before = shown->sharedImage();
        front(*source);
        sourcePage->selection().selectGraphic(sourcePage->glist().front());
        QTest::keyClick(sourcePage, Qt::Key_Right);
        settle();
        EXPECT_EQ(shown->sharedImage() != before, c.afterEdit) << c.mode;
        choose("File", "Save");
        settle();
        EXPECT_EQ(shown->sharedImage() != before, c.afterSave) << c.mode;
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << c.mode;
    }
    // Manually: when asked.
    link->setUpdateMode(DataLink::UpdateManually);
    before = shown->sharedImage();
    EXPECT_TRUE(link->updateDestination());
    EXPECT_NE(shown->sharedImage(), before);
}

TEST_F(ObjectLinksTest, PasteLinkPlacesAButtonThatOpensItsSourceFramed)
{
    DocumentTyphra* source = documentWithRectangle();
    DocumentTyphra* destination = emptyDocument();
    copy(*source);
    pasteLinked(*destination, "Paste Link");
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* button = linkedImages(*page).front();
    EXPECT_TRUE(button->amLinkButton());
    EXPECT_EQ(linkOf(button)->updateMode(), DataLink::UpdateNever);

    // A click on the unselected button: the source comes to the front with
    // its graphics framed.
    page->deselectAll(nullptr);
    const Point middle(button->bounds().midX(), button->bounds().midY());
    post(*destination, { { { middle } } });
    settle();
    EXPECT_TRUE(source->window()->isKeyWindow());
    const Rect framed = source->currentPage()->links().shownSourceGraphics();
    EXPECT_EQ(framed, source->currentPage()->glist().front()->bounds());
    // The source as it shows, to be looked at by eye.
    if (qEnvironmentVariableIsSet("MOLDRA_KEEP_LINK_PICTURES"))
        keepPictures({ { QStringLiteral("link-source-shown.png"), source->window()->widget()->grab().toImage() } });
}

TEST_F(ObjectLinksTest, ASourceOnPageTwoIsFoundAndAnUndoneDeleteRevivesItsLink)
{
    std::shared_ptr<DocumentTyphra> source = shownDocument(2);
    source->pages().goToPage(2);
    GraphicViewKestrin* second = source->currentPage();
    second->selection().selectGraphic(second->glist().front());
    copy(*source);
    // Back on page 1: the link still names page 2's rectangle.
    source->pages().goToPage(1);

    DocumentTyphra* destination = emptyDocument();
    pasteLinked(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* shown = linkedImages(*page).front();
    DataLink* link = linkOf(shown);
    EXPECT_EQ(second->links().trackedLinks().size(), 1u) << "tracked on the page that holds the graphics";
    EXPECT_TRUE(source->pageAt(0)->links().trackedLinks().empty());

    // Showing the source turns to page 2 and frames the rectangle there.
    EXPECT_TRUE(link->openSource());
    EXPECT_EQ(source->currentPageNumber(), 2);
    EXPECT_EQ(second->links().shownSourceGraphics(), second->glist().front()->bounds());

    // A nudge there reaches the destination.
    std::shared_ptr<RotImage> before = shown->sharedImage();
    front(*source);
    second->selection().selectGraphic(second->glist().front());
    QTest::keyClick(second, Qt::Key_Right);
    settle();
    EXPECT_NE(shown->sharedImage(), before);

    // The destination deleted: its link breaks and the source stops
    // tracking it; undone, the link comes back and follows again.
    front(*destination);
    page->selection().selectGraphic(page->glist().front());
    QTest::keyClick(page, Qt::Key_Backspace);
    ASSERT_TRUE(page->glist().empty());
    EXPECT_TRUE(link->isBroken());
    EXPECT_TRUE(second->links().trackedLinks().empty());
    undo();
    ASSERT_EQ(page->glist().size(), 1u);
    EXPECT_FALSE(link->isBroken());
    EXPECT_EQ(second->links().trackedLinks().size(), 1u);
    before = shown->sharedImage();
    front(*source);
    second->selection().selectGraphic(second->glist().front());
    QTest::keyClick(second, Qt::Key_Right);
    settle();
    EXPECT_NE(shown->sharedImage(), before);
}

TEST_F(ObjectLinksTest, SelfAndTwoWayLinksSettle)
{
    // A link into its own document, placed over its source.
    DocumentTyphra* first = documentWithRectangle(Point(40, 40), Point(560, 700));
    GraphicViewKestrin* firstPage = first->currentPage();
    const GraphicPtr firstRectangle = firstPage->glist().front();
    copy(*first);
    pasteLinked(*first);
    ASSERT_EQ(linkedImages(*firstPage).size(), 1u);

    // Both ways: the second document's rectangle linked into the first, over
    // the first's rectangle, and the first's rectangle linked into the
    // second, over the second's.
    DocumentTyphra* second = documentWithRectangle(Point(40, 40), Point(560, 700));
    GraphicViewKestrin* secondPage = second->currentPage();
    const GraphicPtr secondRectangle = secondPage->glist().front();
    copy(*second);
    pasteLinked(*first);
    front(*first);
    firstPage->selection().selectGraphic(firstRectangle);
    copy(*first);
    pasteLinked(*second);
    ASSERT_EQ(linkedImages(*firstPage).size(), 2u);
    ASSERT_EQ(linkedImages(*secondPage).size(), 1u);

    // Edits in both rectangles: every link updates once, and nothing is left
    // waiting for the next turn.
    for (auto [document, rectangle] : { std::pair { first, firstRectangle }, std::pair { second, secondRectangle } }) {
        front(*document);
        document->currentPage()->selection().selectGraphic(rectangle);
        QTest::keyClick(document->currentPage(), Qt::Key_Up);
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        for (DocumentTyphra* d : { first, second })
            for (const auto& link : dynamic_cast<DataLinkManager*>(d->linkManager())->links())
                EXPECT_FALSE(link->isSourceEditPending());
    }
    EXPECT_LE(pageCacheDifferenceFromFullRender(*firstPage), 1);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*secondPage), 1);
}

TEST_F(ObjectLinksTest, ASourceGroupedKeepsItsLink)
{
    // Two rectangles; the first one copied and pasted linked.
    DocumentTyphra* source = documentWithRectangle();
    GraphicViewKestrin* sourcePage = source->currentPage();
    const GraphicPtr first = sourcePage->glist().front();
    clickTool(*source, QStringLiteral("MRectangle"));
    drag(*source, Point(300, 300), Point(420, 360));
    clickTool(*source, QStringLiteral("pointer"));
    ASSERT_EQ(sourcePage->glist().size(), 2u);
    sourcePage->deselectAll(nullptr);
    sourcePage->selection().selectGraphic(first);
    copy(*source);
    DocumentTyphra* destination = emptyDocument();
    pasteLinked(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* shown = linkedImages(*page).front();
    DataLink* link = linkOf(shown);
    const float alone = shown->bounds().width();

    // Select All and Group: the link shows the group that holds its
    // rectangle, and follows it.
    front(*source);
    choose("Edit", "Select All");
    choose("Arrange", "Group");
    ASSERT_EQ(sourcePage->glist().size(), 1u);
    const Rect group = sourcePage->glist().front()->bounds();
    settle();
    EXPECT_NEAR(shown->bounds().width(), group.width(), 3) << "was " << alone;
    EXPECT_EQ(sourcePage->links().trackedLinks().size(), 1u);
    std::shared_ptr<RotImage> before = shown->sharedImage();
    drag(*source, Point(140, 320), Point(200, 380));
    settle();
    EXPECT_NE(shown->sharedImage(), before) << "an edit of the group reaches the destination";
    link->setUpdateMode(DataLink::UpdateManually);
    before = shown->sharedImage();
    EXPECT_TRUE(link->updateDestination());
    EXPECT_NE(shown->sharedImage(), before);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
}

TEST_F(ObjectLinksTest, APlaceholderItsSourceCannotFillLeavesNeitherGraphicNorStep)
{
    DocumentTyphra* source = documentWithRectangle();
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    const QString undoBefore = undoTitle();
    // A link to graphics the source does not hold.
    auto* manager = dynamic_cast<DataLinkManager*>(source->linkManager());
    const auto link = DataLink::initLinkedToSourceSelection(graphicsSelection({ 999999 }), *manager,
        { QString::fromLatin1(kGraphicsListPboardType) }, -1);
    ASSERT_TRUE(link);
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(page->links().addLinkToGraphicAtUpdate(link, nullptr, Point(100, 100), 1));
    EXPECT_EQ(alertMessage, QStringLiteral("Unable to import linked data."));
    EXPECT_TRUE(page->glist().empty());
    EXPECT_EQ(undoTitle(), undoBefore);
    EXPECT_TRUE(dynamic_cast<DataLinkManager*>(destination->linkManager())->links().empty());
}

} // namespace
} // namespace moldra::test
