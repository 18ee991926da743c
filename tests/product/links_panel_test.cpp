// Tools > Links… as a user works it: the panel shows the selected graphic's
// link, its buttons clicked (Update Now, Open Source, Break Link, Break All
// Links) with each break one step undone and redone, the update mode chosen,
// Show Links (the box and Page > Show Links) framing linked graphics on
// screen only, the accessory's choice for a linked picture one step undone
// and redone and emptied when its document closes, a link whose graphics
// left its source saying so, and an update leaving what new shapes get.
#include "product/object_links_fixture.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"

#include "support/full_render.h"
#include "support/picture_files.h"

#include "product/data_link_panel.h"
#include "product/kn_link_accessory.h"

#include "graphics/graphic.h"

#include "platform/panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class LinksPanelTest : public ObjectLinksFixture {
protected:
    // Tools > Links… with the destination's graphic selected.
    DataLinkPanel* openPanel(DocumentTyphra& document, const GraphicPtr& selected)
    {
        front(document);
        document.currentPage()->selection().selectGraphic(selected);
        choose("Tools", "Links...");
        DataLinkPanel* panel = DataLinkPanel::sharedInstance();
        EXPECT_TRUE(panel && panel->panel()->isVisible());
        return panel;
    }
    template <class W>
    static W* control(DataLinkPanel* panel, const char* name)
    {
        auto* w = panel->panel()->widget()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        QApplication::processEvents();
    }
};

TEST_F(LinksPanelTest, EachButtonActsOnTheSelectedLinkAndBreakingIsOneStep)
{
    DocumentTyphra* source = documentWithRectangle();
    DocumentTyphra* destination = emptyDocument();
    copy(*source);
    pasteLinked(*destination);
    pasteLinked(*destination, "Paste Link");
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 2u);
    Image* button = linkedImages(*page)[0];
    Image* shown = linkedImages(*page)[1];
    ASSERT_TRUE(button->amLinkButton());
    DataLink* link = linkOf(shown);

    DataLinkPanel* panel = openPanel(*destination, page->glist()[1]);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->link(), link);
    EXPECT_EQ(control<QLabel>(panel, "LinkSource")->text(), QStringLiteral("an untitled document"));
    EXPECT_TRUE(control<QAbstractButton>(panel, "UpdateMode1")->isChecked());

    // The mode chosen: the document is edited (the mode is saved with it).
    destination->reset();
    click(control<QAbstractButton>(panel, "UpdateMode3"));
    EXPECT_EQ(link->updateMode(), DataLink::UpdateManually);
    EXPECT_TRUE(destination->isDirty());

    // Manually: an edit waits for Update Now.
    std::shared_ptr<RotImage> before = shown->sharedImage();
    drag(*source, Point(140, 320), Point(200, 380));
    settle();
    EXPECT_EQ(shown->sharedImage(), before);
    openPanel(*destination, page->glist()[1]);
    click(control<QPushButton>(panel, "UpdateNow"));
    EXPECT_NE(shown->sharedImage(), before);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // Open Source: the source in front, its graphics framed.
    click(control<QPushButton>(panel, "OpenSource"));
    EXPECT_TRUE(source->window()->isKeyWindow());
    EXPECT_EQ(source->currentPage()->links().shownSourceGraphics(), source->currentPage()->glist().front()->bounds());

    // Break Link: one step; undo revives the link, redo breaks it again.
    openPanel(*destination, page->glist()[1]);
    click(control<QPushButton>(panel, "BreakLink"));
    EXPECT_TRUE(link->isBroken());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Break Link"));
    EXPECT_TRUE(source->currentPage()->links().trackedLinks().size() == 1u) << "the button's link is still tracked";
    undo();
    EXPECT_FALSE(link->isBroken());
    redo();
    EXPECT_TRUE(link->isBroken());
    undo();

    // Break All Links: the button (which never updates) comes off the page;
    // one step brings both back.
    openPanel(*destination, page->glist()[1]);
    click(control<QPushButton>(panel, "BreakAllLinks"));
    EXPECT_TRUE(link->isBroken());
    ASSERT_EQ(page->glist().size(), 1u);
    EXPECT_EQ(page->glist().front().get(), shown);
    EXPECT_TRUE(source->currentPage()->links().trackedLinks().empty());
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Break All Links"));
    undo();
    ASSERT_EQ(page->glist().size(), 2u);
    EXPECT_EQ(page->glist().front().get(), button);
    EXPECT_FALSE(link->isBroken());
    EXPECT_FALSE(linkOf(button)->isBroken());
    EXPECT_EQ(source->currentPage()->links().trackedLinks().size(), 2u);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    redo();
    EXPECT_EQ(page->glist().size(), 1u);
    EXPECT_TRUE(link->isBroken());
}

TEST_F(LinksPanelTest, ShowLinksFramesLinkedGraphicsOnScreenOnly)
{
    DocumentTyphra* source = documentWithRectangle();
    DocumentTyphra* destination = emptyDocument();
    copy(*source);
    pasteLinked(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    page->deselectAll(nullptr);
    QApplication::processEvents();
    const QImage cacheBefore = page->cacheImage();
    const QImage screenBefore = page->screenImage();

    DataLinkPanel* panel = openPanel(*destination, page->glist().front());
    page->deselectAll(nullptr);
    QApplication::processEvents();
    auto* box = control<QCheckBox>(panel, "ShowLinks");
    click(box);
    EXPECT_TRUE(dynamic_cast<DataLinkManager*>(destination->linkManager())->areLinkOutlinesVisible());
    QApplication::processEvents();
    EXPECT_NE(page->screenImage(), screenBefore) << "the outline shows";
    EXPECT_EQ(page->cacheImage(), cacheBefore) << "the page itself is not changed";
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    click(box);
    QApplication::processEvents();
    EXPECT_EQ(page->screenImage(), screenBefore);

    // Page > Show Links does the same, and then reads Hide Links.
    front(*destination);
    ASSERT_TRUE(enabled("Page", "Show Links"));
    choose("Page", "Show Links");
    EXPECT_TRUE(dynamic_cast<DataLinkManager*>(destination->linkManager())->areLinkOutlinesVisible());
    QApplication::processEvents();
    EXPECT_NE(page->screenImage(), screenBefore);
    EXPECT_EQ(page->cacheImage(), cacheBefore);
    ASSERT_TRUE(enabled("Page", "Hide Links"));
    choose("Page", "Hide Links");
    EXPECT_FALSE(dynamic_cast<DataLinkManager*>(destination->linkManager())->areLinkOutlinesVisible());
    QApplication::processEvents();
    EXPECT_EQ(page->screenImage(), screenBefore);
}

TEST_F(LinksPanelTest, TheAccessoryKeepsOrDropsTheCopyOfALinkedPictureAsOneStep)
{
    // A picture linked to its file, and a picture linked to a document.
    const QString file = path(QStringLiteral("linked.tif"));
    ASSERT_TRUE(writeFile(file, tiffPicture(TIFFKind::RGB8, 40, 30)));
    DocumentTyphra* source = documentWithRectangle();
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    auto picture = std::make_shared<Image>();
    ASSERT_TRUE(picture->initWithFile(file));
    ASSERT_TRUE(page->links().addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(file), picture, Point(300, 300), 1));
    copy(*source);
    pasteLinked(*destination);
    ASSERT_EQ(linkedImages(*page).size(), 2u);
    Image* fromDocument = linkedImages(*page)[0];

    // Nothing selected: no choice, and the choices are off.
    DataLinkPanel* panel = openPanel(*destination, page->glist()[1]);
    page->deselectAll(nullptr);
    page->updateLinksPanel();
    KNLinkAccessory* accessory = KNLinkAccessory::sharedInstance();
    ASSERT_TRUE(accessory);
    EXPECT_EQ(accessory->selectedTag(), -1);
    EXPECT_FALSE(accessory->cell(0)->isEnabled());

    openPanel(*destination, page->glist()[1]);
    EXPECT_EQ(accessory->selectedTag(), 0);
    click(accessory->cell(1));
    EXPECT_TRUE(picture->dontCopyLinkLocally());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Local Copy of Link"));
    undo();
    EXPECT_FALSE(picture->dontCopyLinkLocally());
    EXPECT_EQ(accessory->selectedTag(), 0);
    redo();
    EXPECT_TRUE(picture->dontCopyLinkLocally());

    // A picture of a document keeps its copy: reopening could not read it.
    const QString stepBefore = undoTitle();
    openPanel(*destination, page->glist()[0]);
    ASSERT_EQ(accessory->selectedGraphic(), fromDocument);
    click(accessory->cell(1));
    EXPECT_FALSE(fromDocument->dontCopyLinkLocally());
    EXPECT_EQ(accessory->selectedTag(), 0);
    EXPECT_EQ(undoTitle(), stepBefore);
    (void)panel;
}

TEST_F(LinksPanelTest, TheAccessoryEmptiesWhenItsDocumentCloses)
{
    const QString file = path(QStringLiteral("linked.tif"));
    ASSERT_TRUE(writeFile(file, tiffPicture(TIFFKind::RGB8, 40, 30)));
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    auto picture = std::make_shared<Image>();
    ASSERT_TRUE(picture->initWithFile(file));
    ASSERT_TRUE(page->links().addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(file), picture, Point(300, 300), 1));
    DataLinkPanel* panel = openPanel(*destination, page->glist().front());
    KNLinkAccessory* accessory = KNLinkAccessory::sharedInstance();
    ASSERT_TRUE(accessory);
    ASSERT_EQ(accessory->selectedGraphic(), picture.get());
    ASSERT_TRUE(accessory->cell(1)->isEnabled());

    // Closed with File > Close (its changes not saved): the picture goes
    // with the document, and the panel shows nothing of it any more.
    const std::weak_ptr<Image> gone = picture;
    picture.reset();
    front(*destination);
    answerAlert("AlertAlternateButton");
    choose("File", "Close");
    settle();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(accessory->selectedGraphic(), nullptr);
    EXPECT_EQ(accessory->selectedTag(), -1);
    EXPECT_FALSE(accessory->cell(0)->isEnabled());
    EXPECT_FALSE(accessory->cell(1)->isEnabled());
    EXPECT_EQ(panel->link(), nullptr);
    EXPECT_FALSE(control<QPushButton>(panel, "UpdateNow")->isEnabled());
}

TEST_F(LinksPanelTest, ALinkWhoseGraphicsLeftItsSourceSaysSo)
{
    const QString gone = QStringLiteral("The graphics of this link are no longer in its source.");
    DocumentTyphra* source = documentWithRectangle();
    source->setName(path(QStringLiteral("Emptied.moldra")));
    ASSERT_TRUE(source->saveDocument());
    DocumentTyphra* destination = emptyDocument();
    copy(*source);
    pasteLinked(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    DataLinkPanel* panel = openPanel(*destination, page->glist().front());
    click(control<QAbstractButton>(panel, "UpdateMode3"));
    EXPECT_FALSE(control<QLabel>(panel, "LinkSource")->text().contains(gone));

    // The source's rectangle deleted: the panel says so, and so does Update
    // Now, for the open source and for its saved file.
    front(*source);
    source->currentPage()->selectAll(nullptr);
    choose("Edit", "Delete");
    ASSERT_TRUE(source->currentPage()->glist().empty());
    ASSERT_TRUE(source->saveDocument());
    for (const bool open : { true, false }) {
        SCOPED_TRACE(open ? "open" : "saved");
        if (!open) {
            source->clean(nullptr);
            source->close(nullptr);
            settle();
        }
        openPanel(*destination, page->glist().front());
        EXPECT_TRUE(control<QLabel>(panel, "LinkSource")->text().contains(gone));
        answerAlert("AlertDefaultButton");
        click(control<QPushButton>(panel, "UpdateNow"));
        EXPECT_EQ(alertMessage, gone);
        EXPECT_TRUE(control<QLabel>(panel, "LinkSource")->text().contains(gone));
    }
}

TEST_F(LinksPanelTest, UpdateNowFromASavedSourceLeavesWhatNewShapesGet)
{
    // A saved source whose rectangle (selected when saved) is filled from
    // its corner, closed after its rectangle was pasted linked.
    DocumentTyphra* source = documentWithRectangle();
    Graphic* filled = source->currentPage()->glist().front().get();
    filled->changeUseFill(true);
    filled->changeFillDirection(2);
    source->setName(path(QStringLiteral("Cornered.moldra")));
    ASSERT_TRUE(source->saveDocument());
    DocumentTyphra* destination = emptyDocument();
    copy(*source);
    pasteLinked(*destination);
    source->clean(nullptr);
    source->close(nullptr);
    settle();
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    const GraphicPtr linked = page->glist().front();

    // Rectangles drawn with the tool, the inspector open: what new shapes get.
    choose("Tools", "Inspector...");
    const auto drawRectangle = [&](Point from) {
        front(*destination);
        clickTool(*destination, QStringLiteral("MRectangle"));
        drag(*destination, from, Point(from.x + 60, from.y + 40));
        clickTool(*destination, QStringLiteral("pointer"));
        return page->glist().front();
    };
    const GraphicPtr before = drawRectangle(Point(300, 100));
    ASSERT_NE(before, linked);

    DataLinkPanel* panel = openPanel(*destination, linked);
    const std::shared_ptr<RotImage> picture = linkedImages(*page).back()->sharedImage();
    click(control<QPushButton>(panel, "UpdateNow"));
    ASSERT_NE(linkedImages(*page).back()->sharedImage(), picture) << "read from the saved source";
    EXPECT_EQ(panel->link(), linkOf(linkedImages(*page).back())) << "the panel still shows the destination's link";

    const GraphicPtr after = drawRectangle(Point(300, 200));
    ASSERT_NE(after, before);
    EXPECT_EQ(after->useFill(), before->useFill());
    EXPECT_EQ(after->fillDirection(), before->fillDirection());
}

} // namespace
} // namespace moldra::test
