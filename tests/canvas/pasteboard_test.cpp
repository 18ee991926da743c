// Copy, cut and paste on a page in a document window: the cascade of
// repeated pastes and its step, the undo steps ("Cut", "Paste"), the
// pictures rendered only when asked, pictures and text of other programs
// pasted, services as one step, and stray
// graphics removed as one step.
#include "canvas_fixture.h"
#include "change_fixture.h"
#include "document_page_fixture.h"

#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/pasteboard_types.h"

#include "effects/effect_lines.h"

#include "graphics/graphics_list.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/straight_line.h"
#include "graphics/text_graphic.h"

#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/services.h"

#include "support/picture_files.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Each test works on a page of class GraphicViewTyphra and starts with an empty clipboard. The
// page class and the clipboard are shared by the whole process, so they are set up and put back
// around each test.
class PasteboardTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the class is in place for whatever page it
        // makes; TearDown undoes the two in the opposite order.
        PageDocument::pageClass = &GraphicViewTyphra::staticClassInfo();
        DocumentPageTest::SetUp();
        // Contents left by an earlier test would otherwise be there for the next one to paste.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        DocumentPageTest::TearDown();
        PageDocument::pageClass = nullptr;
    }

    Point originOf(const GraphicPtr& g) const { return g->bounds().origin; }
    // The front graphic is the first in the list, which is where these tests look for what was
    // just pasted. The list must not be empty. The result shares ownership, so keeping it keeps
    // the graphic alive.
    GraphicPtr front() const { return view->glist().front(); }
    void send(const char* action) { view->performAction(action, nullptr); }
};

TEST_F(PasteboardTest, RepeatedPastesCascadeByTheGridThenByTheUsersOwnStep)
{
    view->setGridSpacing(10);
    view->setGridEnabled(true);
    const GraphicPtr box = add(Rect(100, 200, 40, 30));
    select({ box });
    send("copy:");
    // A copy leaves its original on the page, so counting starts at 1 and the first paste already
    // stands one step away.
    EXPECT_EQ(view->pasteboard().consecutivePastes(), 1);

    send("paste:");
    ASSERT_EQ(view->glist().size(), 2u);
    const GraphicPtr first = front();
    // One grid step right and one down in y: (100 + 10, 200 - 10).
    EXPECT_EQ(originOf(first), Point(110, 190));
    EXPECT_EQ(selection(), GraphicList { first });
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Paste");
    expectScreenIsFullRender("after the first paste");

    // The user moves the first copy: that becomes the step.
    view->moveGraphicsByAndDraw(Point(5, -15), true);
    // The first copy now stands at (115, 175), which is (15, -25) from the box. Pastes are placed
    // as multiples of that step from the box: (130, 150), then (145, 125).
    send("paste:");
    EXPECT_EQ(originOf(front()), Point(100 + 2 * 15, 200 + 2 * -25));
    send("paste:");
    EXPECT_EQ(originOf(front()), Point(100 + 3 * 15, 200 + 3 * -25));
    expectScreenIsFullRender("after the third paste");

    undoAndRedo(
        [&](bool undone) {
            // The box and three pastes make 4. The origin is checked only after the redo, since
            // after the undo the second paste is in front.
            EXPECT_EQ(view->glist().size(), undone ? 3u : 4u);
            if (!undone)
                EXPECT_EQ(originOf(front()), Point(145, 125));
        },
        "the third paste");

    // With snapping off the first step is 9 points whatever the spacing.
    view->setGridEnabled(false);
    // Each paste selects what it placed, so the box has to be selected again. The new copy also
    // starts a new cascade, which forgets the user's step of (15, -25).
    select({ box });
    send("copy:");
    send("paste:");
    EXPECT_EQ(originOf(front()), Point(109, 191));
}

TEST_F(PasteboardTest, AStepFromAGraphicThatIsGoneStaysTheLastStep)
{
    view->setGridEnabled(false);
    const GraphicPtr box = add(Rect(100, 200, 40, 30));
    select({ box });
    send("copy:");
    send("paste:"); // +9, -9
    // The first copy goes for good (deleted, the undo list emptied): the
    // next paste keeps the step instead of reading a graphic that is gone.
    std::weak_ptr<Graphic> gone = front();
    // The paste left its copy selected, so this deletes the copy and not the box. Only a weak
    // pointer is held, as a GraphicPtr would keep the graphic alive and defeat the test.
    send("delete:");
    doc->reset();
    // If anything still owned the copy, the paste below would not meet the case this test is
    // about.
    ASSERT_TRUE(gone.expired());
    send("paste:");
    // The count goes on as well as the step, so this is the second place of the cascade, (118,
    // 182), and not the first again.
    EXPECT_EQ(originOf(front()), Point(100 + 2 * 9, 200 - 2 * 9));
}

TEST_F(PasteboardTest, CutIsOneStepAndItsPasteLandsInPlace)
{
    const GraphicPtr a = add(Rect(50, 60, 20, 20));
    const GraphicPtr b = add(Rect(150, 60, 20, 20));
    select({ a });
    send("cut:");
    EXPECT_EQ(view->glist(), GraphicList { b });
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Cut");
    expectScreenIsFullRender("after the cut");
    // undoAndRedo ends with the cut redone, so only b is on the page when the pastes begin.
    undoAndRedo([&](bool undone) { EXPECT_EQ(view->glist().size(), undone ? 2u : 1u); }, "the cut");

    send("paste:");
    // A cut leaves a free place, unlike a copy, so the first paste goes back exactly there and the
    // cascade starts with the second: (50 + 9, 60 - 9).
    EXPECT_EQ(originOf(front()), Point(50, 60));
    send("paste:");
    EXPECT_EQ(originOf(front()), Point(59, 51));

    // New contents of the pasteboard from elsewhere land where they were.
    select({ b });
    QByteArray data = view->pasteboard().copySelection();
    auto* other = new QMimeData;
    // The archive is put straight on the clipboard under the program's own type, without a copy:
    // or cut: of the view, as another program would do it. The clipboard takes ownership of the
    // object.
    other->setData(pasteboardMimeType(QString::fromLatin1(kGraphicsListPboardType)), data);
    QApplication::clipboard()->setMimeData(other);
    send("paste:");
    EXPECT_EQ(originOf(front()), Point(150, 60));
    // The paste has the same origin as b, so only the identity shows that a new graphic is in
    // front.
    EXPECT_NE(front(), b);
}

TEST_F(PasteboardTest, ACopyDeclaresItsPicturesAndRendersThemOnlyWhenAsked)
{
    const GraphicPtr box = add(Rect(10, 20, 30, 40));
    select({ box });
    send("copy:");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QStringList mimeTypes = data->formats();
    for (const char* type : { kGraphicsListPboardType, kPostScriptPboardType, kTIFFPboardType })
        EXPECT_TRUE(mimeTypes.contains(pasteboardMimeType(QString::fromLatin1(type)))) << type;
    // The declared formats alone can't show whether anything was rendered. The copy's own object
    // can, as it tells which formats have been filled in so far.
    const auto* lazy = dynamic_cast<const LazyMimeData*>(data);
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->providedFormats(), QStringList { pasteboardMimeType(QString::fromLatin1(kGraphicsListPboardType)) })
        << "nothing is rendered at copy time";

    const QByteArray eps = data->data(QString::fromLatin1(kPostScriptPboardType));
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0")) << eps.left(40).toStdString();
    // The corners are left, bottom, right, top. The box spans 10 to 40 and 20 to 60, so the
    // picture reaches one point further at the bottom and at the right.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 10 19 41 60")) << eps.left(200).toStdString();
    const QByteArray tiff = data->data(QString::fromLatin1(kTIFFPboardType));
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << tiff.size();
    // Asking for the two pictures rendered them, and they are kept beside the graphics list that
    // was there from the start.
    EXPECT_EQ(lazy->providedFormats().size(), 3);

    // The program's own graphics are chosen over the pictures declared with them, which could not
    // be edited as graphics again. A type that can't be pasted gives an empty answer.
    EXPECT_EQ(drawPasteType(Pasteboard::generalPasteboard().types()), QString::fromLatin1(kGraphicsListPboardType));
    EXPECT_EQ(drawPasteType({ QString::fromLatin1(kStringPboardType) }), QString::fromLatin1(kStringPboardType));
    EXPECT_EQ(drawPasteType({ QString::fromLatin1(kRTFPboardType), QString::fromLatin1(kTIFFPboardType) }),
        QString::fromLatin1(kRTFPboardType));
    EXPECT_TRUE(drawPasteType({ QStringLiteral("application/x-other") }).isEmpty());
}

TEST_F(PasteboardTest, TextFromAnotherProgramBecomesATextGraphic)
{
    QApplication::clipboard()->setText(QStringLiteral("Pasted words"));
    send("paste:");
    ASSERT_EQ(view->glist().size(), 1u);
    // The plain pointer outlives the temporary from front() because the page still owns the
    // graphic.
    auto* text = dynamic_cast<TextGraphic*>(front().get());
    ASSERT_TRUE(text);
    QByteArray plain;
    text->writeASCIIToData(plain);
    EXPECT_TRUE(plain.contains("Pasted words"));
    // Foreign text counts as a new graphic, so the undo step is named after that and not "Paste".
    // Only the start of the title is checked.
    EXPECT_TRUE(menuTitle("undoChange:").startsWith("Undo New")) << menuTitle("undoChange:").toStdString();
    expectScreenIsFullRender("after the paste of text");
}

TEST_F(PasteboardTest, APictureFromAnotherProgramBecomesAnImageAndADamagedOneIsRefused)
{
    QImage qtPicture(12, 9, QImage::Format_ARGB32);
    qtPicture.fill(QColor(200, 40, 40, 128));
    QByteArray png;
    {
        // The inner block destroys the buffer before the bytes are used. `png` itself must outlive
        // the cases, one of which holds it by reference.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(16, 10, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    // One kind of foreign picture: `offer` fills an empty QMimeData with it, and `size` and
    // `title` are what the placed image must report. PNG and Qt pictures are expected under the
    // TIFF title.
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> offer;
        Size size;
        const char* title;
    };
    const Case cases[] = {
        { "TIFF", [](QMimeData& d) { d.setData("image/tiff", tiffPicture(TIFFKind::RGBA8, 30, 20)); }, Size(30, 20),
            "TIFF Image" },
        { "EPS", [](QMimeData& d) { d.setData("application/postscript", epsPicture(25)); }, Size(25, 25),
            "EPS Image" },
        { "JPEG", [](QMimeData& d) { d.setData("image/jpeg", jpegPicture(JPEGKind::RGB, 24, 16)); }, Size(24, 16),
            "JPEG Image" },
        { "PNG", [&png](QMimeData& d) { d.setData("image/png", png); }, Size(16, 10), "TIFF Image" },
        // A picture of another Qt program (and text beside it: the picture
        // is taken).
        { "Qt image", [&qtPicture](QMimeData& d) { d.setImageData(qtPicture); d.setText(QStringLiteral("x")); },
            Size(12, 9), "TIFF Image" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, because the clipboard owns the one it was given and deletes
        // it when the next replaces it.
        auto* data = new QMimeData;
        c.offer(*data);
        QApplication::clipboard()->setMimeData(data);
        MenuItem pasteItem(QStringLiteral("Paste"), "paste:");
        EXPECT_TRUE(view->validateMenuItem(pasteItem));
        send("paste:");
        ASSERT_EQ(view->glist().size(), 1u);
        auto* image = dynamic_cast<Image*>(front().get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->originalSize(), c.size);
        EXPECT_EQ(image->title(), QString::fromLatin1(c.title));
        // Centred in the visible part of the page, selected, one step.
        const Rect visible = view->visibleRect();
        // The tolerance leaves room for placing at whole points: a picture 25 wide with its left
        // side at a whole point has its middle half a point off any whole number.
        EXPECT_NEAR(image->bounds().midX(), std::floor(visible.width() / 2 + 0.5f), 1);
        EXPECT_EQ(view->selectedGraphics().size(), 1u);
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo New ") + QString::fromLatin1(c.title));
        expectScreenIsFullRender(c.what);
        undoAndRedo([&](bool undone) { EXPECT_EQ(view->glist().size(), undone ? 0u : 1u); }, c.what);
        // The redo left the image on the page. The next case expects exactly one graphic, and the
        // damaged picture below expects none.
        view->removeGraphic(front());
    }

    // A damaged picture: a message, and nothing placed.
    auto* damaged = new QMimeData;
    damaged->setData("image/tiff", QByteArray("II*\0damaged"));
    QApplication::clipboard()->setMimeData(damaged);
    // The answer is arranged first, since the alert comes up while paste: is still running.
    answerAlert("AlertDefaultButton");
    send("paste:");
    EXPECT_EQ(alertsAnswered, 1);
    // The reader's reason follows.
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Unable to import that image into Moldra.\n\nThe ")))
        << alertMessage.toStdString();
    EXPECT_TRUE(view->glist().empty());
}

TEST_F(PasteboardTest, GraphicsThatCannotBeReadAreRefusedWithAMessage)
{
    const GraphicPtr box = add(Rect(10, 20, 30, 40));
    auto* bad = new QMimeData;
    // The type is the program's own, so the paste takes the data for graphics and fails only when
    // it reads them.
    bad->setData(pasteboardMimeType(QString::fromLatin1(kGraphicsListPboardType)), QByteArray("not an archive"));
    QApplication::clipboard()->setMimeData(bad);
    answerAlert("AlertDefaultButton");
    send("paste:");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(view->glist(), GraphicList { box });
    // No step may be left for a paste that placed nothing. This also relies on add() recording
    // none for the box.
    EXPECT_FALSE(doc->canUndo());
}

// A provider that gives back the selection it got, moved right.
bool moveRight(Pasteboard& pasteboard)
{
    // The selection is read before the types are declared again for the answer on the same
    // pasteboard.
    QByteArray data = pasteboard.dataForType(QString::fromLatin1(kGraphicsListPboardType));
    // Reading the archive makes new graphics, so moving them leaves the ones on the page where
    // they are.
    GraphicList list = graphicsListFromData(data).graphics;
    const Point right(100, 0);
    for (const GraphicPtr& g : list)
        g->moveBy(&right);
    pasteboard.declareTypesOwner({ QString::fromLatin1(kGraphicsListPboardType) });
    QByteArray back;
    GraphicView::writeMoldraListToDataForView(list, back, nullptr);
    return pasteboard.setDataForType(back, QString::fromLatin1(kGraphicsListPboardType));
}

TEST_F(PasteboardTest, AServiceOnTheSelectionReplacesItAsOneStep)
{
    const GraphicPtr box = add(Rect(10, 20, 30, 40));
    select({ box });
    const QString list = QString::fromLatin1(kGraphicsListPboardType);
    // Both directions have to fit: the graphics list is accepted in each, yet a plain string on
    // either side is enough to turn the service down.
    EXPECT_FALSE(view->validRequestorForSendTypeReturnType(QString::fromLatin1(kStringPboardType), list));
    EXPECT_FALSE(view->validRequestorForSendTypeReturnType(list, QString::fromLatin1(kStringPboardType)));
    ASSERT_TRUE(services::performService(*view, list, list, &moveRight));
    ASSERT_EQ(view->glist().size(), 1u);
    EXPECT_NE(front(), box);
    EXPECT_EQ(originOf(front()), Point(110, 20));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Service Call");
    undoAndRedo(
        [&](bool undone) {
            // The page holds one graphic in both states, so the count can't tell them apart. The
            // identity does: undo brings back the very box, not a copy of it.
            ASSERT_EQ(view->glist().size(), 1u);
            EXPECT_EQ(front() == box, undone);
        },
        "the service call");
    // With nothing selected a service that sends the selection is not
    // offered; one that sends nothing is.
    view->deselectAll(nullptr);
    EXPECT_FALSE(view->validRequestorForSendTypeReturnType(QString::fromLatin1(kPostScriptPboardType), {}));
    EXPECT_TRUE(view->validRequestorForSendTypeReturnType({}, list));
}

TEST_F(PasteboardTest, StrayGraphicsLeaveThePageAndTheirGroupsAsOneStep)
{
    auto* page = dynamic_cast<GraphicViewTyphra*>(view);
    ASSERT_TRUE(page);
    const GraphicPtr keep = add(Rect(100, 100, 50, 50));
    // The strays differ in kind: too small both ways, too thin in one direction only, wholly off
    // the page (x from -200 to -150), and a tiny member inside a group.
    const GraphicPtr dot = add(Rect(10, 10, 0.5f, 0.5f));
    const GraphicPtr thin = add(Rect(30, 30, 0.5f, 40));
    const GraphicPtr off = add(Rect(-200, 100, 50, 50));
    GraphicList members { plainRectangle(Rect(300, 300, 0.5f, 0.5f)) };
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds(members, GraphicView::getBBoxOfArray(members));
    view->insertGraphic(group);
    // One stray and one graphic that stays are selected, so that the clean-up has to drop just the
    // first from the selection and undo has to bring it back.
    select({ dot, keep });
    const GraphicList before = view->glist();

    answerAlert("AlertDefaultButton");
    send("removeGremlins:");
    EXPECT_EQ(alertsAnswered, 1);
    // The count, then each graphic that went on a line of its own.
    const QStringList lines = alertMessage.split(QLatin1Char('\n'));
    // The heading and five lines: the dot, the thin one, the one off the page, the group's member,
    // and the group itself, which is left empty without it.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.front(), "5 stray graphics were removed");
    EXPECT_TRUE(lines.contains(QStringLiteral("%1 at (-200, 100)").arg(off->title()))) << alertMessage.toStdString();
    EXPECT_EQ(view->glist(), GraphicList { keep });
    EXPECT_EQ(selection(), GraphicList { keep });
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Remove Stray Graphics");
    expectScreenIsFullRender("after the clean-up");
    undoAndRedo(
        [&](bool undone) {
            EXPECT_EQ(view->glist(), undone ? before : GraphicList { keep });
            EXPECT_EQ(selection().size(), undone ? 2u : 1u);
            // The member is not in the page's own list, so the group is asked whether undo put it
            // back and redo took it out again.
            EXPECT_EQ(group->subGraphics().size(), undone ? 1u : 0u);
        },
        "the clean-up");
    // Lines of both families may be that thin and still be seen (a plain
    // straight line is always 1 point across); off the page they are strays.
    EXPECT_FALSE(page->isGremlin(*made<MLine>(Rect(20, 20, 0.5f, 40))));
    EXPECT_FALSE(page->isGremlin(*made<StraightLine>(Rect(20, 20, 100, 1))));
    EXPECT_FALSE(page->isGremlin(*made<Line>(Rect(20, 20, 0.5f, 40))));
    // These two have the same sizes as lines accepted above and differ only in place, so it is the
    // place that makes them strays: x ends at -200 here, y at -260 below.
    EXPECT_TRUE(page->isGremlin(*made<StraightLine>(Rect(-300, 20, 100, 1))));
    EXPECT_TRUE(page->isGremlin(*made<MLine>(Rect(20, -300, 0.5f, 40))));
}

} // namespace
} // namespace moldra::test
