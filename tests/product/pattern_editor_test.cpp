// The pattern editor as a user reaches it: Tools ▸ "Pattern Editor...", a
// quick click on a palette swatch, the fill inspector's Edit button. A tile
// drawn with the editor's own tool bar, the tile box's edges dragged and the
// steps set are each one step of the editor's undo list; the name is
// cleaned; Next Name finds the next free "<login>_<n>"; Save enters the
// sample's pattern into the library (the clash asks Update, Cancel or
// Rename); Delete removes it and every page of every document hears of it;
// pictures are refused.
#include "product/app_fixture.h"

#include "support/bars_pattern.h"
#include "support/full_disk.h"
#include "support/kept_pictures.h"
#include "support/picture_files.h"
#include "support/typing.h"

#include "canvas/pattern_view.h"
#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "framework/slider_dual_acting.h"
#include "graphics/group.h"
#include "canvas/graphic_view_kestrin.h"
#include "graphics/image.h"
#include "inspectors/pattern_palette.h"
#include "inspectors/show_pattern_view.h"
#include "inspectors/tool_matrix.h"
#include "product/document_typhra.h"
#include "product/make_pattern.h"
#include "product/tool_bar.h"

#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/modal_driver.h"
#include "platform/user_defaults.h"
#include "platform/pasteboard.h"
#include "platform/text_field.h"
#include "platform/window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace moldra::test {
namespace {

// The width of the editor's column of controls.
constexpr int kEditorControls = 250;

class PatternEditorTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
        Pattern::resetTable();
        Pattern::initializeHash();
        ASSERT_TRUE(QDir().mkpath(Pattern::getPatternDir()));
    }
    void TearDown() override
    {
        Pattern::resetTable();
        if (PatternPalette* palette = PatternPalette::existing())
            palette->resizeMatrix();
        AppTyphraTest::TearDown();
    }

    // Tools ▸ "Pattern Editor...": the editor, in front.
    MakePattern& openEditor()
    {
        choose("Tools", "Pattern Editor...");
        MakePattern* editor = MakePattern::existing();
        EXPECT_TRUE(editor);
        return *editor;
    }
    static PatternView& canvas(MakePattern& editor) { return *editor.patternView(); }
    static std::shared_ptr<Pattern> sample(MakePattern& editor) { return editor.showView()->pattern(); }

    // A press at the first point, through the others, released at the last
    // (canvas points), posted whole before the first is delivered.
    void press(PatternView& view, const std::vector<Point>& points)
    {
        time += 100'000;
        quint64 ms = 0;
        auto send = [&](QEvent::Type type, Point at) {
            const QPointF where = view.widgetPointFromPage(at);
            const bool button = type != QEvent::MouseMove;
            auto* e = new QMouseEvent(type, where, view.mapToGlobal(where), button ? Qt::LeftButton : Qt::NoButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e->setTimestamp(time + ms);
            ms += 20;
            QCoreApplication::postEvent(&view, e);
        };
        send(QEvent::MouseButtonPress, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            send(QEvent::MouseMove, points[i]);
        send(QEvent::MouseButtonRelease, points.back());
        QApplication::processEvents();
        QApplication::processEvents();
    }

    void clickEditorTool(MakePattern& editor, const QString& image)
    {
        Matrix* matrix = editor.tools()->tools();
        const int column = image == u"pointer" ? 0 : int(ToolMatrix::builtInToolNames().indexOf(image));
        ASSERT_GE(column, 0);
        QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrameAtRowColumn(0, column).center());
    }

    static void click(MakePattern& editor, const char* name)
    {
        auto* button = editor.window()->widget()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    static void typeName(MakePattern& editor, const QString& name)
    {
        TextField* field = editor.nameField();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeAsKeyboard(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }

    static std::array<float, 4> box(float x, float y, float w, float h) { return { x, y, x + w, y + h }; }

    // Tools ▸ "Patterns...", then a quick click (press and release within
    // 0.2 s) on the swatch of the named pattern: the editor edits it.
    MakePattern* quickClickSwatch(const QString& name)
    {
        choose("Tools", "Patterns...");
        PatternPalette* palette = PatternPalette::existing();
        EXPECT_TRUE(palette);
        if (!palette)
            return nullptr;
        palette->resizeMatrix();
        DragMatrix* matrix = palette->matrix();
        QPoint at(-1, -1);
        for (int column = 0; column < matrix->numberOfColumns(); ++column)
            if (const ButtonCell* cell = matrix->cellAtRowColumn(0, column);
                cell && palette->patternOfCell(*cell) == Pattern::patternForName(name))
                at = matrix->cellFrameAtRowColumn(0, column).center();
        EXPECT_GE(at.x(), 0) << "no swatch of " << name.toStdString();
        time += 100'000;
        auto* down = new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), matrix->mapToGlobal(QPointF(at)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        down->setTimestamp(time);
        auto* up = new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), matrix->mapToGlobal(QPointF(at)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        up->setTimestamp(time + 50);
        QCoreApplication::postEvent(matrix, down);
        QCoreApplication::postEvent(matrix, up);
        QApplication::processEvents();
        QApplication::processEvents();
        return MakePattern::existing();
    }

    // A rectangle drawn with the tool bar on the document's current page,
    // filled with the named pattern.
    GraphicPtr patternedShape(DocumentTyphra& document, const QString& name)
    {
        const GraphicList before = document.currentPage()->graphics();
        clickTool(document, QStringLiteral("MRectangle"));
        drag(document, Point(100, 300), Point(260, 400));
        clickTool(document, QStringLiteral("pointer"));
        GraphicPtr shape;
        for (const GraphicPtr& graphic : document.currentPage()->graphics())
            if (std::find(before.begin(), before.end(), graphic) == before.end())
                shape = graphic;
        EXPECT_TRUE(shape && shape->className() == "MRectangle") << "the tool bar drew a rectangle";
        if (!shape)
            return nullptr;
        shape->changeUseFill(true);
        shape->setPatternName(name);
        shape->changeUsePattern(true);
        shape->getReadyToDisplay();
        document.currentPage()->cleanUpDirt(nullptr);
        return shape;
    }

    // A rectangle drawn with the editor's rectangle tool inside its tile box.
    void drawTile(MakePattern& editor)
    {
        clickEditorTool(editor, QStringLiteral("MRectangle"));
        const Rect b = canvas(editor).bboxRect();
        press(canvas(editor), { Point(b.minX() + 4, b.minY() + 4), Point(b.minX() + 8, b.minY() + 10),
                                  Point(b.minX() + 12, b.minY() + 16) });
        clickEditorTool(editor, QStringLiteral("pointer"));
    }

    QStringList userFiles() const
    {
        return QDir(Pattern::getPatternDir()).entryList({ QStringLiteral("*.pattern") }, QDir::Files, QDir::Name);
    }
};

TEST_F(PatternEditorTest, ATileDrawnInTheEditorIsSavedIntoTheLibraryAndTheClashAsks)
{
    EXPECT_TRUE(enabled("Tools", "Pattern Editor..."));
    MakePattern& editor = openEditor();
    ASSERT_TRUE(editor.window() && editor.window()->isVisible());
    const QString first = MakePattern::loginName() + QStringLiteral("_1");
    EXPECT_EQ(editor.nameField()->stringValue(), first);
    ASSERT_TRUE(sample(editor));
    EXPECT_TRUE(sample(editor)->graphics().empty());
    EXPECT_EQ(sample(editor)->XUID(), 1) << "the working pattern";
    // The default box, near the middle of the 100-point canvas.
    EXPECT_EQ(sample(editor)->bbox(), box(39, 40, 24, 24));

    // A tile drawn with the editor's tool bar: the sample holds it in tile
    // coordinates.
    drawTile(editor);
    ASSERT_EQ(canvas(editor).glist().size(), 1u);
    ASSERT_EQ(sample(editor)->graphics().size(), 1u);
    const Rect drawn = sample(editor)->graphics().front()->bounds();
    EXPECT_NEAR(drawn.minX(), 4, 2);
    EXPECT_NEAR(drawn.minY(), 4, 2);
    EXPECT_TRUE(undoTitle().startsWith(QStringLiteral("Undo New"))) << undoTitle().toStdString();

    // Named with Return, saved: in the library, the palette and the user's
    // folder, as its own pattern (not the working one).
    typeName(editor, QStringLiteral("Tiles"));
    EXPECT_EQ(sample(editor)->patternName(), QStringLiteral("Tiles"));
    click(editor, "SavePatternButton");
    std::shared_ptr<Pattern> saved = Pattern::patternForName(QStringLiteral("Tiles"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->XUID(), 0);
    EXPECT_NE(saved, sample(editor));
    EXPECT_EQ(saved->graphics().size(), 1u);
    EXPECT_TRUE(userFiles().contains(QStringLiteral("Tiles.pattern")));

    // Saved again under the taken name: Cancel keeps the library's pattern,
    // Update replaces it, Rename saves under the new name.
    auto* xField = editor.window()->widget()->findChild<QLineEdit*>(QStringLiteral("XStepSliderField"));
    ASSERT_TRUE(xField);
    typeAndReturn(xField, QStringLiteral("30"));
    QApplication::processEvents();
    EXPECT_EQ(sample(editor)->xStep(), 30);
    answerAlert("AlertAlternateButton");
    click(editor, "SavePatternButton");
    EXPECT_EQ(alertTitle, QStringLiteral("Add A Pattern")) << alertMessage.toStdString();
    EXPECT_EQ(Pattern::patternForName(QStringLiteral("Tiles")), saved);

    answerAlert("AlertDefaultButton");
    click(editor, "SavePatternButton");
    ASSERT_TRUE(Pattern::patternForName(QStringLiteral("Tiles")));
    EXPECT_EQ(Pattern::patternForName(QStringLiteral("Tiles"))->xStep(), 30) << "updated";

    whenModal([](QWidget* modal) {
        if (auto* button = modal->findChild<QAbstractButton*>(QStringLiteral("AlertOtherButton"))) {
            whenModal([](QWidget* panel) {
                auto* field = panel->findChild<QLineEdit*>(QStringLiteral("StringField"));
                ASSERT_TRUE(field);
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("Tiles2"));
                QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("OKButton")), Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    click(editor, "SavePatternButton");
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Tiles2")));
    EXPECT_TRUE(userFiles().contains(QStringLiteral("Tiles2.pattern")));

    // The editor and the palette as they show, to be looked at by eye.
    if (qEnvironmentVariableIsSet("MOLDRA_KEEP_PATTERN_PICTURES")) {
        PatternPalette* palette = PatternPalette::existing();
        keepPictures({ { QStringLiteral("pattern-editor.png"), editor.window()->widget()->grab().toImage() },
            { QStringLiteral("pattern-palette.png"), palette ? palette->window()->widget()->grab().toImage() : QImage() } });
    }
}

// Past the file-size limit the program goes on: the pattern is not written,
// and Save says so.
TEST_F(PatternEditorTest, SavingPastTheFileSizeLimitSaysSoAndTheProgramGoesOn)
{
    MakePattern& editor = openEditor();
    drawTile(editor);
    typeName(editor, QStringLiteral("Huge"));
    {
        FullDisk limit(16);
        answerAlert("AlertDefaultButton");
        click(editor, "SavePatternButton");
    }
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("File too large"))) << alertMessage.toStdString();
    EXPECT_FALSE(userFiles().contains(QStringLiteral("Huge.pattern")));
}

// The editor opens large enough to show its controls whole beside a canvas
// of some hundreds of pixels, scrolled so that the tile box shows whole;
// after another pattern is edited too.
TEST_F(PatternEditorTest, TheEditorOpensWithItsControlsAndTheTileBoxInView)
{
    MakePattern& editor = openEditor();
    QApplication::processEvents();
    QWidget* window = editor.window()->widget();
    ASSERT_TRUE(window);
    for (const char* name : { "PatternNameField", "NextNameButton", "XStepSlider", "YStepSlider", "TilingTypeMatrix",
             "ShowPatternSwitch", "NewPatternButton", "DeletePatternButton", "SavePatternButton" }) {
        SCOPED_TRACE(name);
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(control);
        EXPECT_TRUE(control->isVisible());
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "at " << inWindow.x() << "," << inWindow.y() << " in "
                                                       << window->width() << " x " << window->height();
    }
    PatternView& view = canvas(editor);
    auto expectTileInView = [&](const char* when, int side) {
        const Rect visible = view.visibleRect();
        EXPECT_TRUE(containsRect(visible, view.bboxRect()))
            << when << ": " << visible.minX() << "," << visible.minY() << " " << visible.width() << " x "
            << visible.height();
        EXPECT_GE(visible.width() * view.zoom(), side) << when;
        EXPECT_GE(visible.height() * view.zoom(), side) << when;
    };
    expectTileInView("opened", 380);

    // The window made smaller than the canvas: a pattern edited from the
    // palette shows its tile, in whichever corner its box lies.
    window->resize(kEditorControls + 180, 180 + 60);
    QApplication::processEvents();
    const std::array<float, 4> corners[] = { box(2, 72, 20, 24), box(74, 2, 24, 20), box(2, 2, 16, 16) };
    for (const std::array<float, 4>& corner : corners) {
        editor.editPattern(std::make_shared<Pattern>(QStringLiteral("Corner"), corner, 1, 24.0f, 24.0f,
            GraphicList()));
        QApplication::processEvents();
        expectTileInView("a tile in a corner of a small window", 100);
    }
}

TEST_F(PatternEditorTest, TheTileBoxDraggedAndTheStepsSetAreEachOneUndoStep)
{
    MakePattern& editor = openEditor();
    PatternView& view = canvas(editor);
    ASSERT_EQ(view.zoom(), 4.0f);
    ASSERT_EQ(view.bboxRect(), Rect(39, 40, 24, 24));

    struct Case {
        const char* name;
        std::vector<Point> drag;
        Rect after;
    };
    const Case cases[] = {
        // The left edge moved in: the right edge stays.
        { "left edge in", { Point(39, 10), Point(42, 10), Point(45, 10) }, Rect(45, 40, 18, 24) },
        // The top edge dragged below the bottom one: the box flips.
        { "top across bottom", { Point(80, 64), Point(80, 50), Point(80, 30) }, Rect(45, 30, 18, 10) },
        // Grown outward to whole points.
        { "right edge to a fraction", { Point(63, 80), Point(70.4f, 80) }, Rect(45, 30, 26, 10) },
    };
    Rect before = view.bboxRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(view, c.drag);
        EXPECT_EQ(view.bboxRect(), c.after);
        EXPECT_EQ(sample(editor)->bbox(), box(c.after.minX(), c.after.minY(), c.after.width(), c.after.height()));
        EXPECT_EQ(undoTitle(), QStringLiteral("Undo Tile Box"));
        undo();
        EXPECT_EQ(view.bboxRect(), before);
        EXPECT_EQ(sample(editor)->bbox(), box(before.minX(), before.minY(), before.width(), before.height()))
            << "the sample is rebuilt";
        redo();
        EXPECT_EQ(view.bboxRect(), c.after);
        before = c.after;
    }

    // A press 1 point beside an edge at zoom 4 (tolerance 0.5) is no drag.
    press(view, { Point(44, 10), Point(50, 10) });
    EXPECT_EQ(view.bboxRect(), before);

    // A step typed into the slider's field: one step, the slider follows
    // undo and redo, the sample too.
    auto* xField = editor.window()->widget()->findChild<QLineEdit*>(QStringLiteral("XStepSliderField"));
    ASSERT_TRUE(xField);
    typeAndReturn(xField, QStringLiteral("25"));
    QApplication::processEvents();
    EXPECT_EQ(sample(editor)->xStep(), 25);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Pattern Step"));
    undo();
    EXPECT_EQ(editor.xOffsetSlider()->floatValue(), 24);
    EXPECT_EQ(sample(editor)->xStep(), 24);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Tile Box")) << "the earlier edit stays";
    redo();
    EXPECT_EQ(editor.xOffsetSlider()->floatValue(), 25);
    EXPECT_EQ(sample(editor)->xStep(), 25);

    // A tiling type lasts until the next rebuild.
    auto* tiling = editor.window()->widget()->findChild<Matrix*>(QStringLiteral("TilingTypeMatrix"));
    ASSERT_TRUE(tiling);
    QTest::mouseClick(tiling, Qt::LeftButton, {}, tiling->cellFrameAtRowColumn(0, 2).center());
    EXPECT_EQ(sample(editor)->tilingType(), 3);
    typeAndReturn(xField, QStringLiteral("26"));
    QApplication::processEvents();
    EXPECT_EQ(sample(editor)->tilingType(), 1);
}

TEST_F(PatternEditorTest, NamesAreCleanedAndNextNameFindsTheNextFreeOne)
{
    MakePattern& editor = openEditor();
    const struct {
        QString typed;
        QString cleaned;
    } names[] = {
        { QString(), QStringLiteral("Unnamed_Pattern") },
        { QStringLiteral("9 lives!"), QStringLiteral("__lives_") },
        { QStringLiteral("my.pat"), QStringLiteral("my.pat") },
        { QStringLiteral("../x"), QStringLiteral(".._x") },
        { QStringLiteral("Grün Tür"), QStringLiteral("Grün_Tür") },
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed.toStdString());
        typeName(editor, n.typed);
        EXPECT_EQ(editor.nameField()->stringValue(), n.cleaned);
        EXPECT_EQ(sample(editor)->patternName(), n.cleaned);
    }

    // Files <login>_1 and _2 in the user's folder: the next is _3; asked
    // again, the alert says so.
    const QString login = MakePattern::loginName();
    for (int n : { 1, 2 })
        ASSERT_TRUE(Pattern::writePatternToFile(*barsPattern(QStringLiteral("%1_%2").arg(login).arg(n)),
            QDir(Pattern::getPatternDir()).filePath(QStringLiteral("%1_%2.pattern").arg(login).arg(n))));
    click(editor, "NextNameButton");
    EXPECT_EQ(editor.nameField()->stringValue(), login + QStringLiteral("_3"));
    EXPECT_EQ(sample(editor)->patternName(), login + QStringLiteral("_3"));
    answerAlert("AlertDefaultButton");
    click(editor, "NextNameButton");
    EXPECT_EQ(alertTitle, QStringLiteral("Next Pattern Name"));
    EXPECT_TRUE(alertMessage.contains(login + QStringLiteral("_3"))) << alertMessage.toStdString();
}

TEST_F(PatternEditorTest, AQuickClickOnASwatchEditsItAndDeleteTellsEveryDocument)
{
    // "Bars" in the library and on a page of each of two documents.
    ASSERT_TRUE(Pattern::addPattern(barsPattern(QStringLiteral("Bars"))));
    std::vector<GraphicPtr> users;
    for (int i = 0; i < 2; ++i) {
        auto document = shownDocument(2);
        auto shape = std::make_shared<MRectangle>();
        shape->init();
        shape->setDrawRect(Rect(10, 10, 40, 40));
        shape->setBounds(Rect(10, 10, 40, 40));
        shape->changeUseFill(true);
        shape->setPatternName(QStringLiteral("Bars"));
        shape->changeUsePattern(true);
        shape->getReadyToDisplay();
        shape->deselect();
        // On the page not shown.
        auto* pages = document->pageList();
        ASSERT_TRUE(pages && pages->size() == 2u);
        dynamic_cast<GraphicView&>(*pages->back()).insertGraphic(shape);
        users.push_back(shape);
    }

    // A quick click on the swatch.
    MakePattern* editor = quickClickSwatch(QStringLiteral("Bars"));
    ASSERT_TRUE(editor) << "the quick click opens the editor";
    EXPECT_EQ(editor->nameField()->stringValue(), QStringLiteral("Bars"));
    ASSERT_EQ(canvas(*editor).glist().size(), 1u);
    EXPECT_EQ(canvas(*editor).bboxRect(), Rect(0, 0, 16, 16)) << "the pattern's box";
    EXPECT_EQ(canvas(*editor).glist().front()->bounds(),
        Pattern::patternForName(QStringLiteral("Bars"))->graphics().front()->bounds())
        << "the tile where the box puts it";

    // Delete, cancelled: nothing changes; confirmed: out of the library and
    // every page of both documents hears of it.
    answerAlert("AlertAlternateButton");
    click(*editor, "DeletePatternButton");
    EXPECT_EQ(alertTitle, QStringLiteral("Delete Pattern"));
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Bars")));
    for (const GraphicPtr& user : users)
        EXPECT_TRUE(user->usePattern());

    answerAlert("AlertDefaultButton");
    click(*editor, "DeletePatternButton");
    EXPECT_FALSE(Pattern::patternExists(QStringLiteral("Bars")));
    for (const GraphicPtr& user : users)
        EXPECT_EQ(user->patternName(), Pattern::kDefaultPatternName);
    EXPECT_FALSE(userFiles().contains(QStringLiteral("Bars.pattern")));
    EXPECT_EQ(editor->nameField()->stringValue(), MakePattern::loginName() + QStringLiteral("_1")) << "a new pattern";
    EXPECT_TRUE(canvas(*editor).glist().empty());

    // The switch is an edit of each document, undone there by its name.
    for (const DocumentTyphra* document : openDocuments()) {
        document->window()->makeKeyAndOrderFront();
        QApplication::processEvents();
        EXPECT_EQ(undoTitle(), QStringLiteral("Undo Pattern"));
        undo();
    }
    for (const GraphicPtr& user : users)
        EXPECT_EQ(user->patternName(), QStringLiteral("Bars"));
}

// A pattern of a shared folder (here the application's own) cannot be
// deleted from the editor: Delete says so before asking anything, and the
// file, the library and the graphics that use it stay as they were.
TEST_F(PatternEditorTest, DeleteRefusesAPatternOfASharedFolderAndChangesNothing)
{
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString file = QDir(shared).filePath(QStringLiteral("Shared.pattern"));
    ASSERT_TRUE(Pattern::writePatternToFile(*barsPattern(QStringLiteral("Shared")), file));
    Pattern::setOwnPatternsFolder(shared);
    Pattern::resetTable();
    Pattern::initializeHash();
    Pattern::setOwnPatternsFolder(QString());
    ASSERT_TRUE(Pattern::patternExists(QStringLiteral("Shared")));
    auto document = shownDocument(1);
    const GraphicPtr user = patternedShape(*document, QStringLiteral("Shared"));
    ASSERT_TRUE(user);
    const QString undoBefore = undoTitle();

    MakePattern* editor = quickClickSwatch(QStringLiteral("Shared"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->nameField()->stringValue(), QStringLiteral("Shared"));
    const int answered = alertsAnswered;
    answerAlert("AlertDefaultButton");
    click(*editor, "DeletePatternButton");
    EXPECT_EQ(alertsAnswered, answered + 1) << "one alert, no question";
    EXPECT_EQ(alertTitle, QStringLiteral("Delete Pattern"));
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("cannot be deleted"))) << alertMessage.toStdString();
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Shared")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(user->patternName(), QStringLiteral("Shared"));
    document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    EXPECT_EQ(undoTitle(), undoBefore);
}

// A Save that cannot write the pattern's file (a full disk) says so and
// leaves nothing behind: the next Save adds the pattern without asking.
TEST_F(PatternEditorTest, AFailedSaveLeavesNoPatternBehind)
{
    MakePattern& editor = openEditor();
    drawTile(editor);
    typeName(editor, QStringLiteral("Tiles"));
    const int swatches = Pattern::patternCount();
    {
        FullDisk full(16);
        answerAlert("AlertDefaultButton");
        click(editor, "SavePatternButton");
    }
    EXPECT_EQ(alertTitle, QStringLiteral("Add A Pattern"));
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("could not be saved"))) << alertMessage.toStdString();
    EXPECT_FALSE(Pattern::patternExists(QStringLiteral("Tiles")));
    EXPECT_EQ(Pattern::patternCount(), swatches);
    EXPECT_FALSE(userFiles().contains(QStringLiteral("Tiles.pattern")));

    const int answered = alertsAnswered;
    answerAlert("AlertAlternateButton");
    click(editor, "SavePatternButton");
    EXPECT_EQ(alertsAnswered, answered) << alertTitle.toStdString() << ": " << alertMessage.toStdString();
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Tiles")));
    EXPECT_TRUE(userFiles().contains(QStringLiteral("Tiles.pattern")));
}

// A document whose pattern has steps of 0 and a hundredth of a point: it
// opens and its page shows the pattern (tiles that close would cost the
// server more than a render is given and show nothing), and opening it
// writes nothing into the user's pattern folder; the pattern joins the
// user's library when the user saves it in the editor.
TEST_F(PatternEditorTest, ADocumentsTightPatternIsDrawnAndJoinsTheLibraryOnlyWhenSaved)
{
    std::shared_ptr<Pattern> tight = barsPattern(QStringLiteral("Tight"));
    tight->setXStep(0);
    tight->setYStep(0.01f);
    tight->createProcedure();
    Pattern::enterIntoTable(tight);
    {
        auto document = shownDocument(1);
        ASSERT_TRUE(patternedShape(*document, QStringLiteral("Tight")));
        answerSavePanel(QStringLiteral("Tight"));
        ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
        document->window()->close();
        QApplication::processEvents();
    }
    // Another session: the library from its folders alone.
    Pattern::resetTable();
    Pattern::initializeHash();
    ASSERT_FALSE(Pattern::patternExists(QStringLiteral("Tight")));
    ASSERT_FALSE(userFiles().contains(QStringLiteral("Tight.pattern")));

    auto* reopened = dynamic_cast<DocumentTyphra*>(typhra->documentFromFile(path(QStringLiteral("Tight.moldra"))).get());
    ASSERT_TRUE(reopened);
    GraphicViewKestrin* page = reopened->currentPage();
    const auto found = std::find_if(page->graphics().begin(), page->graphics().end(),
        [](const GraphicPtr& g) { return g->usePattern() && g->patternName() == u"Tight"; });
    ASSERT_NE(found, page->graphics().end());
    const GraphicPtr shape = *found;
    ASSERT_TRUE(Pattern::patternExists(QStringLiteral("Tight"))) << "drawn for the document";
    EXPECT_EQ(Pattern::patternForName(QStringLiteral("Tight"))->xStep(), 0.1f) << "held to what a pattern may have";
    page->cleanUpDirt(nullptr);
    // The bars lie closer than they are wide: the shape shows black.
    const Rect outline = static_cast<MetaGraphic&>(*shape).drawRect();
    const QRectF r(page->widgetPointFromPage(Point(outline.minX(), outline.maxY())),
        page->widgetPointFromPage(Point(outline.maxX(), outline.minY())));
    const QImage inside = page->cacheImage().copy(r.toRect().adjusted(4, 4, -4, -4));
    int dark = 0;
    for (int y = 0; y < inside.height(); ++y)
        for (int x = 0; x < inside.width(); ++x)
            dark += qGray(inside.pixel(x, y)) < 64;
    EXPECT_GT(dark, inside.width() * inside.height() / 2) << "the pattern is drawn";
    EXPECT_FALSE(userFiles().contains(QStringLiteral("Tight.pattern"))) << "nothing written on opening";

    // Saved from the editor: the name is taken (by the document's pattern),
    // Update writes it into the user's folder.
    MakePattern* editor = quickClickSwatch(QStringLiteral("Tight"));
    ASSERT_TRUE(editor);
    answerAlert("AlertDefaultButton");
    click(*editor, "SavePatternButton");
    EXPECT_EQ(alertTitle, QStringLiteral("Add A Pattern"));
    EXPECT_TRUE(userFiles().contains(QStringLiteral("Tight.pattern")));
}

TEST_F(PatternEditorTest, APatternOrPatternFileDroppedOnTheCanvasOrTheSampleIsEdited)
{
    MakePattern& editor = openEditor();
    const QString file = path(QStringLiteral("FromFile.pattern"));
    ASSERT_TRUE(Pattern::writePatternToFile(*barsPattern(QStringLiteral("FromFile")), file));
    struct Case {
        const char* name;
        bool onSample;
        bool asFile;
        QString expected;
    };
    const Case cases[] = {
        { "drag data on the canvas", false, false, QStringLiteral("Dragged") },
        { "file on the canvas", false, true, QStringLiteral("FromFile") },
        { "drag data on the sample", true, false, QStringLiteral("Dragged") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(editor, "NewPatternButton");
        ASSERT_TRUE(canvas(editor).glist().empty());
        QMimeData data;
        if (c.asFile)
            data.setUrls({ QUrl::fromLocalFile(file) });
        else
            data.setData(pasteboardMimeType(Pattern::kPasteboardType),
                Pattern::dataForPattern(*barsPattern(QStringLiteral("Dragged"))));
        QWidget* target = c.onSample ? static_cast<QWidget*>(editor.showView()) : &canvas(editor);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(editor.nameField()->stringValue(), c.expected);
        EXPECT_EQ(canvas(editor).glist().size(), 1u);
        EXPECT_FALSE(Pattern::patternExists(c.expected)) << "edited, not entered";
    }
}

TEST_F(PatternEditorTest, APictureIsRefusedWhenPastedEvenInsideGroups)
{
    MakePattern& editor = openEditor();
    // Copied from a page: its rectangle, and a group holding a group that
    // holds an image.
    auto document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    auto image = std::make_shared<Image>();
    ASSERT_TRUE(image->initWithData(tiffPicture(TIFFKind::Gray8, 10, 10)));
    auto inner = std::make_shared<Group>();
    inner->initListBounds(GraphicList { image }, Rect(0, 0, 10, 10));
    auto outer = std::make_shared<Group>();
    outer->initListBounds(GraphicList { inner }, Rect(0, 0, 10, 10));
    page->insertGraphic(outer);
    page->selectAll(nullptr);
    choose("Edit", "Copy");

    editor.window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    const std::size_t before = canvas(editor).glist().size();
    answerAlert("AlertDefaultButton");
    choose("Edit", "Paste");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertTitle, QStringLiteral("Paste Image"));
    // The page's own rectangle comes; the group is left out.
    ASSERT_EQ(canvas(editor).glist().size(), before + 1);
    EXPECT_FALSE(dynamic_cast<Group*>(canvas(editor).glist().front().get()));
}

// A new account: no "Library" folder in the home and no folder set in the
// preferences. The editor's Save makes the pattern folder and writes the
// pattern there, without an alert.
TEST_F(PatternEditorTest, ANewAccountSavesAPatternIntoAFolderMadeForIt)
{
    ASSERT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Library"))).removeRecursively());
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    MakePattern& editor = openEditor();
    drawTile(editor);
    typeName(editor, QStringLiteral("Tiles"));
    const int answered = alertsAnswered;
    answerAlert("AlertDefaultButton");
    click(editor, "SavePatternButton");
    EXPECT_EQ(alertsAnswered, answered) << alertTitle.toStdString() << ": " << alertMessage.toStdString();
    EXPECT_TRUE(Pattern::patternExists(QStringLiteral("Tiles")));
    EXPECT_TRUE(Pattern::getPatternDir().startsWith(QDir::home().filePath(QStringLiteral("Library/Kestrin/"))));
    EXPECT_TRUE(userFiles().contains(QStringLiteral("Tiles.pattern")));
}

} // namespace
} // namespace moldra::test
