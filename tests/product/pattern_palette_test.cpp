// The pattern palette as a user reaches it: "Patterns..." in the Tools menu
// shows the library (the application's own "Default_Pattern", made by the
// build) as swatches in the order the patterns entered, and a pattern file
// opened enters the library through it; a damaged one is refused with a
// message naming the file. A pattern dropped on the swatches whose name is
// taken asks "Update", "Cancel" or "Rename", and a new name that is taken
// too is asked about again. A swatch dragged out with the mouse onto a shape
// drawn on a page fills it with the pattern as one undoable step. Swatches
// are made as they come into view.
#include "product/app_fixture.h"

#include "support/bars_pattern.h"
#include "support/drop_events.h"
#include "support/full_render.h"
#include "support/mouse_events.h"

#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "inspectors/pattern_palette.h"
#include "product/document_typhra.h"
#include "product/make_pattern.h"

#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/panel.h"
#include "platform/pasteboard.h"

#include "platform/modal_driver.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class PatternPaletteTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        // The library afresh from its folders: the user's (empty) and the
        // application's own, beside the program.
        Pattern::resetTable();
        Pattern::initializeHash();
    }
    void TearDown() override
    {
        Pattern::resetTable();
        if (PatternPalette* palette = PatternPalette::existing())
            palette->resizeMatrix();
        AppTyphraTest::TearDown();
    }

    void choosePatterns()
    {
        Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
        ASSERT_TRUE(tools);
        tools->update();
        MenuItem* item = tools->itemWithTitle(QStringLiteral("Patterns..."));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        tools->actionForItem(item)->trigger();
        QApplication::processEvents();
    }

    // The names the swatches show, in order, empty swatches left out.
    static QStringList swatchNames(PatternPalette& palette)
    {
        QStringList names;
        DragMatrix* matrix = palette.matrix();
        for (int row = 0; row < matrix->numberOfRows(); ++row)
            for (int column = 0; column < matrix->numberOfColumns(); ++column)
                if (const ButtonCell* cell = matrix->cellAtRowColumn(row, column))
                    if (auto pattern = palette.patternOfCell(*cell))
                        names << pattern->patternName();
        return names;
    }

    static std::shared_ptr<Pattern> stripes(const QString& name)
    {
        auto bar = std::make_shared<MRectangle>();
        bar->init();
        bar->setDrawRect(Rect(0, 0, 4, 12));
        bar->setBounds(Rect(0, 0, 4, 12));
        bar->getReadyToDisplay();
        bar->deselect();
        return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 8, 12 }, 1, 8, 12, GraphicList { bar });
    }

    // The pattern dragged onto the palette's swatches and dropped there, as
    // another window's swatch carries it; whether the drop was taken.
    static bool dropOnSwatches(PatternPalette& palette, const Pattern& pattern)
    {
        QMimeData data;
        data.setData(pasteboardMimeType(Pattern::kPasteboardType), Pattern::dataForPattern(pattern));
        QWidget* matrix = palette.matrix();
        const QPoint at = matrix->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(matrix, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(matrix, &drop);
        return drop.isAccepted();
    }

    // Answers the modal panels as they come: an alert's button by its name,
    // or, for "name:<text>", the name panel with that text and OK.
    void answerPanels(std::vector<QString> answers)
    {
        if (answers.empty())
            return;
        whenModal([this, answers](QWidget* modal) {
            const QString answer = answers.front();
            seen << modal->objectName() + QLatin1Char(' ') + modal->windowTitle();
            if (answer.startsWith(QStringLiteral("name:"))) {
                auto* field = modal->findChild<QLineEdit*>(QStringLiteral("StringField"));
                ASSERT_TRUE(field) << modal->objectName().toStdString();
                field->selectAll();
                QTest::keyClicks(field, answer.mid(5));
                QTest::mouseClick(modal->findChild<QWidget*>(QStringLiteral("OKButton")), Qt::LeftButton);
            } else {
                auto* button = modal->findChild<QWidget*>(answer);
                ASSERT_TRUE(button) << answer.toStdString();
                QTest::mouseClick(button, Qt::LeftButton);
            }
            answerPanels(std::vector<QString>(answers.begin() + 1, answers.end()));
        }, 5000, &modalWaits);
    }

    QStringList seen;
};

TEST_F(PatternPaletteTest, PatternsShowsTheLibraryAndAnOpenedPatternFileJoinsIt)
{
    ASSERT_TRUE(Pattern::patternExists(Pattern::kDefaultPatternName)) << "the build makes Default_Pattern";
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette);
    palette->resizeMatrix();
    ASSERT_TRUE(palette->window());
    EXPECT_TRUE(palette->window()->isVisible());
    EXPECT_EQ(palette->window()->title(), QStringLiteral("Patterns"));
    EXPECT_EQ(swatchNames(*palette), QStringList { Pattern::kDefaultPatternName });
    const ButtonCell* first = palette->matrix()->cellAtRowColumn(0, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->image().isNull());

    // A pattern file opened: into the library, the palette and the user's
    // folder, after the patterns already there.
    const QString file = path(QStringLiteral("Stripes.pattern"));
    ASSERT_TRUE(Pattern::writePatternToFile(*stripes(QStringLiteral("Stripes")), file));
    EXPECT_EQ(typhra->documentFromFile(file).get(), palette);
    EXPECT_EQ(swatchNames(*palette), (QStringList { Pattern::kDefaultPatternName, QStringLiteral("Stripes") }));
    auto added = Pattern::patternForName(QStringLiteral("Stripes"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->whereStored(), Pattern::UserFolder);
    EXPECT_TRUE(QFileInfo::exists(QDir(Pattern::getPatternDir()).filePath(QStringLiteral("Stripes.pattern"))));

    // A damaged one: a message naming the file, nothing added.
    const QString damaged = path(QStringLiteral("Broken.pattern"));
    QFile made(damaged);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("data");
    made.close();
    answerAlert("AlertDefaultButton");
    EXPECT_EQ(typhra->documentFromFile(damaged), nullptr);
    EXPECT_EQ(alertTitle, QStringLiteral("Load Pattern"));
    EXPECT_TRUE(alertMessage.contains(damaged)) << alertMessage.toStdString();
    EXPECT_EQ(Pattern::patternCount(), 2);
    EXPECT_TRUE(openDocuments().empty());
}

TEST_F(PatternPaletteTest, APatternDroppedUnderATakenNameIsUpdatedRenamedOrLeftOut)
{
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    const QString taken = Pattern::kDefaultPatternName;
    const QString userFile = QDir(Pattern::getPatternDir()).filePath(QStringLiteral("%1.pattern"));
    struct Case {
        const char* name;
        std::vector<QString> answers;
        // The swatches afterwards, and whether the taken name now holds the
        // dropped pattern.
        QStringList swatches;
        bool replaced;
    };
    const QString rename = QStringLiteral("AlertOtherButton");
    const Case cases[] = {
        { "Rename", { rename, QStringLiteral("name:Stripes") }, { taken, QStringLiteral("Stripes") }, false },
        // The new name is taken too: asked again, then a free one.
        { "Rename twice", { rename, QStringLiteral("name:Stripes"), rename, QStringLiteral("name:Waves") },
            { taken, QStringLiteral("Stripes"), QStringLiteral("Waves") }, false },
        { "Cancel", { QStringLiteral("AlertAlternateButton") }, { taken, QStringLiteral("Stripes"), QStringLiteral("Waves") },
            false },
        { "Update", { QStringLiteral("AlertDefaultButton") }, { taken, QStringLiteral("Stripes"), QStringLiteral("Waves") },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<Pattern> before = Pattern::patternForName(taken);
        seen.clear();
        answerPanels(c.answers);
        dropOnSwatches(*palette, *stripes(taken));
        EXPECT_EQ(seen.size(), qsizetype(c.answers.size())) << seen.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(swatchNames(*palette), c.swatches);
        const std::shared_ptr<Pattern> after = Pattern::patternForName(taken);
        ASSERT_TRUE(after);
        EXPECT_EQ(after != before, c.replaced);
        EXPECT_EQ(QFileInfo::exists(userFile.arg(taken)), c.replaced) << "an update writes the user's file";
    }
    EXPECT_TRUE(QFileInfo::exists(userFile.arg(QStringLiteral("Waves"))));
}

// The press on a swatch, a move and the release, as the hand makes them,
// start the swatch's drag (this platform ends a drag at once, so the page is
// then shown what the swatch carries: it enters over empty page, moves onto
// the shape the tool bar drew and is dropped there).
TEST_F(PatternPaletteTest, ASwatchDraggedOntoAShapeFillsItAsOneStep)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(300, 300), Point(400, 380));
    clickTool(*document, QStringLiteral("pointer"));
    GraphicViewKestrin* page = document->currentPage();
    auto target = std::dynamic_pointer_cast<MetaGraphic>(page->glist().front());
    ASSERT_TRUE(target) << "the tool bar drew an effect rectangle";
    page->deselectAll(nullptr);

    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    ASSERT_TRUE(Pattern::addPattern(barsPattern(QStringLiteral("Bars"))));
    DragMatrix* matrix = palette->matrix();
    const ButtonCell* swatch = matrix->cellAtRowColumn(0, 1);
    ASSERT_TRUE(swatch);
    ASSERT_EQ(palette->patternOfCell(*swatch), Pattern::patternForName(QStringLiteral("Bars")));
    ASSERT_FALSE(swatch->image().isNull());

    const QPointF centre = matrix->cellFrameAtRowColumn(0, 1).center();
    postDrag(matrix, centre, centre + QPointF(40, 60), Qt::NoModifier, time += 100'000);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(matrix->weAreDragging()) << "the drag is over";
    const MakePattern* editor = MakePattern::existing();
    EXPECT_FALSE(editor && editor->window() && editor->window()->isVisible()) << "a drag opens no editor";

    bool carried = false;
    const std::unique_ptr<QMimeData> data = matrix->dragDataForCell(*swatch, &carried);
    ASSERT_TRUE(carried);
    const Qt::DropActions offered = Qt::CopyAction;
    const auto at = [&](Point p) { return page->widgetPointFromPage(p); };
    QDragEnterEvent enter(at(Point(100, 100)).toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the drag enters over empty page";
    QDragMoveEvent overShape(at(Point(350, 340)).toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &overShape);
    EXPECT_TRUE(overShape.isAccepted());
    const QString before = undoTitle();
    QDropEvent drop(at(Point(350, 340)), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    ASSERT_TRUE(drop.isAccepted());

    EXPECT_TRUE(target->usePattern());
    EXPECT_EQ(target->patternName(), QStringLiteral("Bars"));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Pattern"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after the drop";
    undo();
    EXPECT_FALSE(target->usePattern());
    EXPECT_EQ(undoTitle(), before) << "one step";
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after the undo";
    redo();
    EXPECT_TRUE(target->usePattern());
    EXPECT_EQ(target->patternName(), QStringLiteral("Bars"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after the redo";
}

// A large library: only the swatches the panel shows are made when it
// opens; the others are made as the wheel scrolls them into view.
TEST_F(PatternPaletteTest, SwatchesAreMadeAsTheyScrollIntoView)
{
    for (int i = 0; i < 80; ++i)
        Pattern::enterIntoTable(stripes(QStringLiteral("Stripes_%1").arg(i)));
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    auto* scroll = palette->window()->widget()->findChild<QScrollArea*>(QStringLiteral("PatternScrollView"));
    ASSERT_TRUE(scroll);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
    DragMatrix* matrix = palette->matrix();
    const auto swatchAt = [&](int index) {
        return matrix->cellAtRowColumn(index / matrix->numberOfColumns(), index % matrix->numberOfColumns());
    };
    const int last = Pattern::patternCount() - 1;
    const std::shared_ptr<Pattern> first = palette->patternOfCell(*swatchAt(0));
    const std::shared_ptr<Pattern> lastPattern = palette->patternOfCell(*swatchAt(last));
    ASSERT_TRUE(first && lastPattern);
    EXPECT_TRUE(first->hasImage());
    EXPECT_EQ(swatchAt(0)->image(), first->image());
    EXPECT_FALSE(lastPattern->hasImage()) << "out of view: not made";

    // The wheel turned down until the end shows.
    for (int turn = 0; turn < 20 && scroll->verticalScrollBar()->value() < scroll->verticalScrollBar()->maximum();
         ++turn) {
        QWheelEvent wheel(QPointF(10, 10), scroll->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
            QPoint(0, -120 * 3), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        QApplication::processEvents();
    }
    ASSERT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(lastPattern->hasImage());
    EXPECT_EQ(swatchAt(last)->image(), lastPattern->image());
}

// Drags over the palette that it does not take (its own swatch going out,
// text from another program) are refused where they are, over the swatches
// and over the empty part of the panel, and nothing changes; a pattern
// dropped on the empty part enters the library as on the swatches.
TEST_F(PatternPaletteTest, ADragThePaletteRefusesEndsThereAndAPatternOnItsEmptyPartIsTaken)
{
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    auto* scroll = palette->window()->widget()->findChild<QScrollArea*>(QStringLiteral("PatternScrollView"));
    ASSERT_TRUE(scroll);
    QWidget* matrix = palette->matrix();
    QWidget* viewport = scroll->viewport();
    const QPoint belowSwatches(4, matrix->geometry().bottom() + 4);
    ASSERT_TRUE(viewport->rect().contains(belowSwatches)) << "the panel shows room below the swatches";
    ASSERT_FALSE(matrix->geometry().contains(belowSwatches));

    QMimeData text;
    text.setText(QStringLiteral("some words"));
    EXPECT_FALSE(dropOn(matrix, text, matrix->rect().center()));
    EXPECT_FALSE(dropOn(viewport, text, belowSwatches));
    EXPECT_EQ(swatchNames(*palette), QStringList { Pattern::kDefaultPatternName });

    QMimeData pattern;
    pattern.setData(pasteboardMimeType(Pattern::kPasteboardType), Pattern::dataForPattern(*stripes(QStringLiteral("Stripes"))));
    EXPECT_TRUE(dropOn(viewport, pattern, belowSwatches));
    EXPECT_EQ(swatchNames(*palette), (QStringList { Pattern::kDefaultPatternName, QStringLiteral("Stripes") }));
}

// A swatch pressed, carried a few points and let go over the palette, by
// the mouse as the window system delivers it during a drag: the drag ends
// there and changes nothing. Needs an X server (the offscreen platform ends
// a drag at once); tests/CMakeLists.txt runs it under xvfb-run.
TEST_F(PatternPaletteTest, ASwatchDraggedAndLetGoOverThePaletteChangesNothing)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "a real drag needs an X server";
    choosePatterns();
    PatternPalette* palette = PatternPalette::existing();
    ASSERT_TRUE(palette && palette->matrix());
    palette->resizeMatrix();
    ASSERT_TRUE(Pattern::addPattern(barsPattern(QStringLiteral("Bars"))));
    palette->window()->makeKeyAndOrderFront();
    QTest::qWait(300);
    DragMatrix* matrix = palette->matrix();
    const QStringList before = swatchNames(*palette);
    for (const QPointF by : { QPointF(6, 0), QPointF(20, 14), QPointF(36, 0) }) {
        SCOPED_TRACE(by.x());
        const QPointF centre = matrix->cellFrameAtRowColumn(0, 1).center();
        // An alert ("already exists") would be answered with Cancel.
        answerAlert("AlertAlternateButton");
        postDrag(matrix, centre, centre + by, Qt::NoModifier, time += 100'000);
        QTest::qWait(300);
        EXPECT_FALSE(matrix->weAreDragging()) << "the drag is over";
        EXPECT_EQ(swatchNames(*palette), before);
        EXPECT_TRUE(alertTitle.isEmpty()) << alertTitle.toStdString();
    }
    const MakePattern* editor = MakePattern::existing();
    EXPECT_FALSE(editor && editor->window() && editor->window()->isVisible()) << "a drag opens no editor";
}

} // namespace
} // namespace moldra::test
