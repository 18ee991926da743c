/*
 * Builds, one test document at a time, each graphic that the table in everyKind lists, and puts it
 * in a known state for a command to act on. makeKind opens the document, runs the table's maker
 * through its member pointer, draws a partner polyline in front and ends with restoreSelection.
 * The makers drive tools, menus and setters, then record the result's place in the page's list
 * through keepFrontAsTheKind. Places are kept as indexes, not pointers, so restoreSelection can
 * find the graphics again after rebuildFrom has replaced the document. Makers that check for
 * exactly one graphic, or use Select All, need the page to be empty when they start.
 */
#include "product/every_command_kinds.h"
#include "product/document_pages.h"

#include "support/bars_pattern.h"
#include "support/picture_files.h"
#include "support/typing.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "effects/mpoly.h"
#include "effects/pattern.h"
#include "effects/ty_graphic.h"
#include "graphics/text_graphic.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace moldra::test {

const std::vector<Kind>& everyKind()
{
    using F = EveryKindFixture;
    // Built on the first call and shared afterwards, so callers may hold on to the reference and
    // its elements. Each testName is the name with spaces and hyphens dropped and its words
    // capitalised, as "Text on a path" gives "TextOnAPath". A new maker needs a row here to be
    // reached through the table.
    static const std::vector<Kind> kinds {
        { "Rectangle", "Rectangle", &F::rectangle },
        { "Rounded rectangle", "RoundedRectangle", &F::roundBox },
        { "Circle", "Circle", &F::circle },
        { "Box", "Box", &F::boxGraphic },
        { "Line with effects", "LineWithEffects", &F::lineWithEffects },
        { "Plain line", "PlainLine", &F::plainLine },
        { "Straight line with effects", "StraightLineWithEffects", &F::straightLineWithEffects },
        { "Straight line", "StraightLine", &F::straightLine },
        { "Curve with effects", "CurveWithEffects", &F::curveWithEffects },
        { "Plain curve", "PlainCurve", &F::plainCurve },
        { "Curve up", "CurveUp", &F::curveUp },
        { "Scribble", "Scribble", &F::scribble },
        { "Polygon", "Polygon", &F::polygon },
        { "Polyline", "Polyline", &F::polyline },
        { "Smoothed freehand curve", "SmoothedFreehandCurve", &F::smoothedFreehand },
        { "Freehand line", "FreehandLine", &F::freehandLine },
        { "Brush stroke", "BrushStroke", &F::brushStroke },
        { "Bezier", "Bezier", &F::bezier },
        { "Poly-spline", "PolySpline", &F::polySpline },
        { "Pie", "Pie", &F::pie },
        { "Open arc", "OpenArc", &F::openArc },
        { "Star", "Star", &F::star },
        { "Paragraph text", "ParagraphText", &F::paragraphText },
        { "Super Text", "SuperText", &F::superText },
        { "Outlined Super Text", "OutlinedSuperText", &F::outlinedSuperText },
        { "Step-filled Super Text", "StepFilledSuperText", &F::stepFilledSuperText },
        { "Turned Super Text", "TurnedSuperText", &F::turnedSuperText },
        { "Round Super Text", "RoundSuperText", &F::roundSuperText },
        { "Text on a path", "TextOnAPath", &F::textOnAPath },
        { "Group", "Group", &F::group },
        { "Box group", "BoxGroup", &F::boxGroup },
        { "Mask group", "MaskGroup", &F::maskGroup },
        { "Copied image", "CopiedImage", &F::copiedImage },
        { "Linked image", "LinkedImage", &F::linkedImage },
        { "Template image", "TemplateImage", &F::templateImage },
        { "Pattern-filled rectangle", "PatternFilledRectangle", &F::patternFilled },
        { "Page-number marker", "PageNumberMarker", &F::pageNumberMarker },
        { "Date marker", "DateMarker", &F::dateMarker },
        { "Link destination", "LinkDestination", &F::linkDestination },
    };
    return kinds;
}

namespace {

// A wave of `count` points from (x0, y0), 6 points apart.
std::vector<Point> wave(float x0, float y0, int count)
{
    std::vector<Point> points;
    // The height swings 20 either side of y0 and is rounded to whole steps: from (150, 400), point
    // 6 is at (186, 420), since sin(1.5) is about 0.997. With a count of 30 the last point is at x
    // = 150 + 6 * 29 = 324.
    for (int i = 0; i < count; ++i)
        points.push_back(Point(x0 + 6.0f * float(i), y0 + std::round(20.0f * float(std::sin(i / 4.0)))));
    return points;
}

// The polyline that shares the kind's page runs from here to there, away
// from every kind.
// A click with Shift on its first stretch adds it to the selection.
const Point partnerFrom(60, 150), partnerBend(100, 190), partnerTo(160, 170), onPartner(80, 170);

} // namespace

// The pattern table is reached through static functions, so it is shared by all tests in the
// process. It is emptied and set up afresh here, and emptied again in TearDown, so that no test
// sees another's patterns.
void EveryKindFixture::SetUp()
{
    AppTyphraTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
    Pattern::resetTable();
    Pattern::initializeHash();
    // patternFilled asks for this pattern by name, so the two names must agree.
    Pattern::enterIntoTable(barsPattern(QStringLiteral("Bars")));
    // The two pictures differ in size: this one is what importPicture brings in, the larger one
    // below is for templateImage.
    ASSERT_TRUE(writeFile(path(QStringLiteral("picture.tiff")), tiffPicture(TIFFKind::RGB8, 60, 40)));
    ASSERT_TRUE(writeFile(templatePicture(), tiffPicture(TIFFKind::RGB8, 200, 150)));
}

void EveryKindFixture::TearDown()
{
    // kindPage is a plain pointer to a page of the document, so it is cleared before the document
    // is let go. Both documents are released before the base class takes down what it set up.
    kindPage = nullptr;
    document.reset();
    source_.reset();
    Pattern::resetTable();
    AppTyphraTest::TearDown();
}

QString EveryKindFixture::templatePicture() const
{
    return path(QStringLiteral("template.tiff"));
}

// Leaves the page's list with the polyline in front of the kind. For a single graphic the list
// goes from [kind] to [polyline, kind], so partnerIndex is 0 and kindIndex is 1.
void EveryKindFixture::makeKind(const Kind& kind)
{
    document = newDocument();
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    kindPage = document->currentPage();
    ASSERT_TRUE(kindPage);
    (this->*kind.make)();
    // An ASSERT that fails inside a maker returns only from that maker, so the failure has to be
    // looked for here before the page is used further.
    if (HasFatalFailure())
        return;
    // The graphic itself is held across the next drawing, because drawWith ends in
    // keepFrontAsTheKind and so sets kindIndex to 0, which is then the polyline's place. A
    // template image leaves kindIndex at -1 and gives null here.
    const GraphicPtr made = kindIndex >= 0 ? kindPage->glist()[std::size_t(kindIndex)] : nullptr;
    drawWith("MPolyLine", { { { partnerFrom, partnerBend } }, { { partnerTo } } }, true);
    // Answers -1 for null as well as for a graphic that is no longer in the list, which keeps
    // kindIndex at -1 for a template image.
    const auto placeOf = [this](const GraphicPtr& g) {
        const auto it = std::find(kindPage->glist().begin(), kindPage->glist().end(), g);
        return g && it != kindPage->glist().end() ? int(it - kindPage->glist().begin()) : -1;
    };
    // A newly drawn graphic goes to the front of the list, which is place 0.
    partnerIndex = 0;
    kindIndex = placeOf(made);
    // The polyline's effects copied, for Paste Effects on a kind that has
    // none to copy (a kind that has copies its own first, in the menu's
    // order).
    kindPage->selection().selectGraphic(kindPage->glist()[std::size_t(partnerIndex)]);
    chooseItem({ "Edit" }, "Copy Effects");
    chooseItem({ "Page" }, "Add Page");
    chooseItem({ "Page" }, "Previous Page");
    // Also catches a page command that did not run: chooseItem's own ASSERTs return only from
    // chooseItem, and this method would otherwise carry on.
    ASSERT_EQ(document->numberPages(), 2);
    // The steps that made the kind are not the commands' to undo: each
    // command starts on an empty list, which holds all the steps it records.
    document->reset();
    restoreSelection();
}

// Starts from nothing selected each time, so the result doesn't depend on what the last command
// left behind. Without a kind in the list, Alone still answers true with an empty selection,
// PointPicked answers false, and WithPartner selects the polyline only.
bool EveryKindFixture::restoreSelection(Selection selection)
{
    document->window()->makeKeyAndOrderFront();
    if (document->currentPageNumber() != 1)
        document->pages().goToPage(1);
    // Looked up anew on each call, since after rebuildFrom the old pointer belongs to the closed
    // document. goToPage counts pages from 1, pageAt from 0.
    kindPage = document->pageAt(0);
    document->window()->makeFirstResponder(kindPage);
    kindPage->deselectAll(nullptr);
    const GraphicList& list = kindPage->glist();
    // The upper bound is checked too, because a command or a rebuilt document may leave fewer
    // graphics than there were when the index was recorded.
    const GraphicPtr kind = kindIndex >= 0 && std::size_t(kindIndex) < list.size() ? list[std::size_t(kindIndex)] : nullptr;
    if (kind)
        kindPage->selection().selectGraphic(kind);
    // Events still waiting from the window and page changes are handled before a click is posted
    // below.
    QApplication::processEvents();
    switch (selection) {
    case Selection::Alone:
        return true;
    case Selection::PointPicked: {
        auto* path = dynamic_cast<MPoly*>(kind.get());
        // Fewer than three points leave none between the ends. A last index of 2 gives the middle
        // point 1, and the cast gives null both for a graphic without such a path and for no
        // graphic at all.
        if (!path || path->lastPointIndex() < 2)
            return false;
        // The middle point's anchor, where its knob is drawn.
        const int fps = path->floatsPerSegment(), at = fps == 6 ? 2 : 0, middle = path->lastPointIndex() / 2;
        // With six floats to a segment the anchor is the second pair. For a last index of 5,
        // middle is 2, so x is at 6 * 2 + 2 = 14 and y at 15; with any other segment size the
        // anchor is the first pair.
        const Point anchor = path->convertPointToView(Point(path->points()[std::size_t(fps * middle + at)],
            path->points()[std::size_t(fps * middle + at + 1)]));
        post(*document, { { { anchor } } });
        // An active point of 0 is taken as nothing picked. The middle point is never the first
        // one, as its index is at least 1. The selection is counted as well, since the click could
        // have changed it.
        return path->activePoint() != 0 && kindPage->selectedGraphics().size() == 1;
    }
    case Selection::WithPartner:
        // A click with Shift on the polyline's first stretch.
        post(*document, { { { onPartner }, Qt::ShiftModifier } });
        // Two graphics are expected with a kind and one without, so a click that missed the
        // polyline, or that replaced the selection, answers false.
        return kindPage->selectedGraphics().size() == (kind ? 2u : 1u);
    }
    return false;
}

// The old document is closed before the new one is read. kindIndex and partnerIndex are kept as
// they are, so they hold only if the archive lists the first page's graphics in the same order.
void EveryKindFixture::rebuildFrom(const QByteArray& archive)
{
    document->close();
    document = DocumentTyphra::newFromStreamTitle<DocumentTyphra>(archive, QStringLiteral("Rebuilt"));
    ASSERT_TRUE(document);
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    restoreSelection();
}

// For { "Arrange", "Path" } and "Bind Text" this walks two submenus down from the main menu, then
// triggers the item. A missing or disabled item is a fatal failure, but it returns only from here;
// callers notice by checking the page afterwards.
void EveryKindFixture::chooseItem(std::initializer_list<const char*> path, const char* title)
{
    Menu* menu = typhra->mainMenu();
    for (const char* each : path) {
        menu = menu ? menu->submenuOfItem(menu->itemWithTitle(QString::fromLatin1(each))) : nullptr;
        ASSERT_TRUE(menu) << each;
        // Updating the menu validates its items, so the isEnabled check below reflects the present
        // selection and not an earlier one.
        menu->update();
    }
    MenuItem* item = menu->itemWithTitle(QString::fromLatin1(title));
    ASSERT_TRUE(item) << title;
    ASSERT_TRUE(item->isEnabled()) << title;
    menu->actionForItem(item)->trigger();
    QApplication::processEvents();
}

// Each press is a list of points followed by the keys held during it. The pointer tool is chosen
// again at the end, so later clicks select instead of draw.
GraphicPtr EveryKindFixture::drawWith(const char* cell, const std::vector<Press>& presses, bool doubleClickAtEnd)
{
    GraphicViewKestrin* page = document->currentPage();
    const std::size_t before = page->glist().size();
    clickTool(*document, QString::fromLatin1(cell));
    post(*document, presses, doubleClickAtEnd);
    clickTool(*document, QStringLiteral("pointer"));
    // An EXPECT, because an ASSERT can't be used in a function that returns a value. Callers get
    // null when the page did not grow.
    EXPECT_EQ(page->glist().size(), before + 1) << cell << " drew nothing";
    keepFrontAsTheKind();
    return page->glist().size() > before ? page->glist().front() : nullptr;
}

// Right only straight after the kind was made, while it is still the front graphic. An empty page
// gives -1.
void EveryKindFixture::keepFrontAsTheKind()
{
    kindIndex = kindPage->glist().empty() ? -1 : 0;
}

void EveryKindFixture::drawShape(const char* cell)
{
    drawWith(cell, { { { Point(200, 350), Point(260, 400), Point(330, 440) } } });
}

void EveryKindFixture::drawLine(const char* cell, Qt::KeyboardModifiers keys)
{
    drawWith(cell, { { { Point(150, 400), Point(250, 420), Point(350, 440) }, keys } });
}

void EveryKindFixture::scribble()
{
    drawWith("Scribble", { { wave(150, 400, 30) } });
}

void EveryKindFixture::polygon()
{
    drawWith("Polygon", { { { Point(150, 350), Point(300, 380) } }, { { Point(250, 450) } } }, true);
}

void EveryKindFixture::polyline()
{
    drawWith("MPolyLine", { { { Point(150, 350), Point(250, 390), Point(300, 370) } }, { { Point(350, 430) } } },
        true);
}

void EveryKindFixture::smoothedFreehand()
{
    drawWith("MScribble", { { wave(150, 400, 30) } });
}

void EveryKindFixture::freehandLine()
{
    // Differs from smoothedFreehand only in the Control key held over the same wave.
    drawWith("MScribble", { { wave(150, 400, 30), Qt::ControlModifier } });
}

void EveryKindFixture::brushStroke()
{
    drawWith("PaintBrush", { { wave(150, 400, 40) } });
}

void EveryKindFixture::bezier()
{
    drawWith("MBezier",
        { { { Point(150, 350), Point(160, 380) } }, { { Point(260, 370), Point(270, 350) } }, { { Point(330, 410) } } },
        true);
}

void EveryKindFixture::polySpline()
{
    drawWith("MPolyBez",
        { { { Point(150, 350) } }, { { Point(250, 350) } }, { { Point(290, 420), Point(300, 430) } },
            { { Point(200, 450) } } },
        true);
}

void EveryKindFixture::pie()
{
    // The first press runs from (250, 400) to a point 60 to its right; the second goes from there
    // to a point 60 from (250, 400) along the other axis, a quarter turn away.
    drawWith("Arc", { { { Point(250, 400), Point(310, 400) } }, { { Point(310, 400), Point(250, 460) } } });
}

void EveryKindFixture::openArc()
{
    // Shift is held on the first press only, and the second press turns the opposite way from the
    // one in pie.
    drawWith("Arc", { { { Point(250, 400), Point(310, 400) }, Qt::ShiftModifier }, { { Point(310, 400), Point(250, 340) } } });
}

void EveryKindFixture::star()
{
    drawWith("Star", { { { Point(250, 400), Point(300, 450), Point(320, 460) } } });
}

void EveryKindFixture::paragraphText()
{
    GraphicViewKestrin* page = document->currentPage();
    clickTool(*document, QStringLiteral("TextGraphic"));
    // A press with a single point is a click without a drag.
    post(*document, { { { Point(150, 450) } } });
    ASSERT_EQ(page->glist().size(), 1u);
    auto* text = dynamic_cast<TextGraphic*>(page->glist().front().get());
    ASSERT_TRUE(text && text->fieldEditor());
    QTextEdit* editor = text->fieldEditor();
    typeAsKeyboard(editor, QStringLiteral("Every word stays"));
    // Choosing another tool is what ends the typing here, where typedSuperText uses Return. The
    // checks after it make sure the text outlives its editor.
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(page->glist().size(), 1u);
    ASSERT_EQ(page->glist().front()->stringValue(), QStringLiteral("Every word stays"));
    keepFrontAsTheKind();
}

// Answers null when no editor opened, so callers assert on the result before using it. The text is
// compared exactly, which means that even the trailing space in roundSuperText's string has to
// survive the editing.
GraphicPtr EveryKindFixture::typedSuperText(Point at, const QString& typed)
{
    GraphicViewKestrin* page = document->currentPage();
    clickTool(*document, QStringLiteral("TYGraphic"));
    drag(*document, at, at);
    auto* text = page->glist().empty() ? nullptr : dynamic_cast<TYGraphic*>(page->glist().front().get());
    EXPECT_TRUE(text && text->fieldEditor());
    if (!text || !text->fieldEditor())
        return nullptr;
    typeAsKeyboard(text->fieldEditor(), typed);
    QTest::keyClick(text->fieldEditor(), Qt::Key_Return);
    clickTool(*document, QStringLiteral("pointer"));
    EXPECT_EQ(text->stringValue(), typed);
    keepFrontAsTheKind();
    return page->glist().front();
}

void EveryKindFixture::superText()
{
    ASSERT_TRUE(typedSuperText(Point(200, 400), QStringLiteral("Moldra kept")));
}

namespace {

// The page redrawn and the document marked edited after a setter that an
// inspector calls.
void redrawAfterSetting(DocumentTyphra& document, Graphic& graphic)
{
    // The graphic is made ready before the page is drawn, so the drawing shows the new settings.
    // It has to be on the document's current page, as that is the page redrawn.
    graphic.getReadyToDisplay();
    GraphicViewKestrin* page = document.currentPage();
    page->cacheAndFlush(page->bounds());
    document.dirty();
}

} // namespace

void EveryKindFixture::outlinedSuperText()
{
    const GraphicPtr text = typedSuperText(Point(200, 400), QStringLiteral("Outlined"));
    ASSERT_TRUE(text);
    const float width = 2;
    text->changeUseOutline(true);
    text->changeOutWidth(&width);
    text->changeOutColor(Color::calibratedRGB(0.9f, 0.1f, 0.1f));
    redrawAfterSetting(*document, *text);
}

void EveryKindFixture::stepFilledSuperText()
{
    const GraphicPtr text = typedSuperText(Point(200, 400), QStringLiteral("Stepped"));
    ASSERT_TRUE(text);
    text->changeUseFill(true);
    text->changeNumFillSteps(8);
    text->changeFillStartColor(Color::calibratedRGB(0.9f, 0.2f, 0.1f));
    text->changeFillEndColor(Color::calibratedRGB(0.1f, 0.2f, 0.9f));
    redrawAfterSetting(*document, *text);
}

void EveryKindFixture::turnedSuperText()
{
    const GraphicPtr text = typedSuperText(Point(250, 400), QStringLiteral("Turned"));
    ASSERT_TRUE(text);
    const float angle = 90;
    text->changeRotation(&angle);
    redrawAfterSetting(*document, *text);
}

void EveryKindFixture::roundSuperText()
{
    const GraphicPtr text = typedSuperText(Point(250, 400), QStringLiteral("All the way round "));
    ASSERT_TRUE(text);
    text->setEffect(TYGraphic::FullCircle);
    redrawAfterSetting(*document, *text);
}

void EveryKindFixture::textOnAPath()
{
    textOnAPathOf(QStringLiteral("Along the way"));
}

void EveryKindFixture::textOnAPathOf(const QString& typed)
{
    // Typed at y = 550, clear of the Bézier's points, which lie between 350 and 410. Select All
    // then takes just these two, and Bind Text must turn them into a single graphic.
    ASSERT_TRUE(typedSuperText(Point(250, 550), typed));
    bezier();
    chooseItem({ "Edit" }, "Select All");
    chooseItem({ "Arrange", "Path" }, "Bind Text");
    ASSERT_EQ(kindPage->glist().size(), 1u);
    ASSERT_EQ(kindPage->glist().front()->className(), "PathText");
    keepFrontAsTheKind();
}

// The two drags overlap between (200, 380) and (260, 430), so a mask has something to cut. The
// command must leave one graphic in place of the two.
void EveryKindFixture::groupedWith(const char* command)
{
    // The circle is drawn last: in front, as a mask group takes its mask.
    drawWith("MRectangle", { { { Point(150, 350), Point(260, 430) } } });
    drawWith("MCircle", { { { Point(200, 380), Point(300, 460) } } });
    chooseItem({ "Edit" }, "Select All");
    chooseItem({ "Arrange" }, command);
    ASSERT_EQ(kindPage->glist().size(), 1u);
    keepFrontAsTheKind();
}

void EveryKindFixture::importPicture(bool link)
{
    // Linking asks in an alert whether the file or its contents are meant:
    // the default, its contents.
    importThroughTheMenu(temp.path(), { path(QStringLiteral("picture.tiff")) }, link,
        link ? "AlertDefaultButton" : nullptr);
    ASSERT_EQ(kindPage->glist().size(), 1u);
    ASSERT_EQ(kindPage->glist().front()->className(), "Image");
    keepFrontAsTheKind();
}

void openInPanel(QWidget* dialog, const QString& file)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(edit);
    // With the completer gone, nothing can change the path or take the Return key. The field is
    // found by the name Qt's own file dialog gives it, so a native panel would fail the check
    // above.
    edit->setCompleter(nullptr);
    edit->setText(file);
    QTest::keyClick(edit, Qt::Key_Return);
}

void EveryKindFixture::templateImage()
{
    // Set up before the menu item is chosen, because the panel runs modally and chooseItem doesn't
    // return until it has been answered.
    whenModal([picture = templatePicture()](QWidget* dialog) { openInPanel(dialog, picture); }, 5000, &modalWaits);
    chooseItem({ "Page" }, "Template Image...");
    ASSERT_TRUE(kindPage->templateState().hasImage);
    // The template belongs to the page's template state and is not in its list of graphics, so
    // there is no place to record and nothing to select.
    kindIndex = -1;
}

void EveryKindFixture::patternFilled()
{
    const GraphicPtr shape = drawWith("MRectangle", { { { Point(150, 350), Point(330, 460) } } });
    ASSERT_TRUE(shape);
    // The shape is filled and told to use a pattern before the name is given; reading the name
    // back shows that it was kept.
    shape->changeUseFill(true);
    shape->changeUsePattern(true);
    shape->setPatternName(QStringLiteral("Bars"));
    ASSERT_EQ(shape->patternName(), QStringLiteral("Bars"));
    redrawAfterSetting(*document, *shape);
}

void EveryKindFixture::pageNumberMarker()
{
    chooseItem({ "Page" }, "Insert Page Number");
    ASSERT_EQ(kindPage->glist().size(), 1u);
    keepFrontAsTheKind();
}

void EveryKindFixture::dateMarker()
{
    chooseItem({ "Text" }, "Insert Date");
    ASSERT_EQ(kindPage->glist().size(), 1u);
    keepFrontAsTheKind();
}

// source_ keeps the source document alive until TearDown, and it is saved under a name before the
// copy is made. Opening it puts its window in front of the kind's document.
void EveryKindFixture::linkDestination()
{
    // The source: a rectangle in a saved document, copied with its key.
    source_ = newDocument();
    source_->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(source_->window()->widget()));
    clickTool(*source_, QStringLiteral("MRectangle"));
    drag(*source_, Point(100, 300), Point(180, 340));
    clickTool(*source_, QStringLiteral("pointer"));
    ASSERT_EQ(source_->currentPage()->selectedGraphics().size(), 1u);
    source_->setName(path(QStringLiteral("Source.moldra")));
    ASSERT_TRUE(source_->saveDocument());
    submenu("Edit");
    QTest::keyClick(source_->currentPage(), Qt::Key_C, Qt::ControlModifier);

    // The kind's document comes to the front again before the paste, so that Paste and Link goes
    // to it and not to the source.
    document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    chooseItem({ "Edit" }, "Paste and Link");
    ASSERT_EQ(kindPage->glist().size(), 1u);
    // An ordinary paste would also leave one graphic; the link is what shows that this one is tied
    // to its source.
    ASSERT_TRUE(kindPage->glist().front()->link());
    keepFrontAsTheKind();
}

} // namespace moldra::test
