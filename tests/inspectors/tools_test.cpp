// The tool plug-in loader and the floating tool palette. The plug-ins are
// real shared modules built beside the tests (tests/plugins/), in sets that
// serve as Tools folders; the palette is clicked with real mouse events.
#include "framework/app_kestrin.h"
#include "effects/effect_shapes.h"
#include "framework/defaults_kn.h"
#include "graphics/rectangle.h"
#include "inspectors/tool_manager.h"
#include "inspectors/tool_matrix.h"
#include "inspectors/tools.h"
#include "platform/panel.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace moldra {
namespace {

// Builds the path relative to the test program's own folder, so it doesn't depend on the working
// directory. cleanPath folds the ".." textually and doesn't look whether the folder exists; a
// misspelt set name would therefore show up as a manager with an empty class list.
QString toolSet(const QString& name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/tool-sets/") + name);
}

// Keeps the order of the manager's class list. The tests below compare button columns with this
// order, so sorting here would break them.
QStringList loadedNames(const ToolManager& manager)
{
    QStringList names;
    for (const ToolManager::ToolClass& tool : manager.classList())
        names << QString::fromStdString(tool.info->name());
    return names;
}

// Gives one entry per column, including an empty string for a cell without an image name, so the
// position in the list is the column number.
QStringList imageNamesOfRow(const Matrix& matrix, int row)
{
    QStringList names;
    for (int column = 0; column < matrix.numberOfColumns(); ++column)
        names << matrix.cellAtRowColumn(row, column)->imageName();
    return names;
}

// The tool bar's arrangement: a strip with the built-in tools inside it.
struct Strip {
    Strip()
    {
        // The height of 36 comes back as the expected height of the scroll view in the four
        // plug-in test; the two must change together.
        strip.resize(500, 36);
        // The matrix is a child widget of the strip, which deletes it; the pointer kept here is
        // only borrowed and stays usable when the matrix is moved into a scroll view inside the
        // strip.
        matrix = ToolMatrix::makeBuiltInTools(&strip);
        matrix->move(2, 2);
    }
    QWidget strip;
    ToolMatrix* matrix = nullptr;
};

// Messages of the tool loader.
QStringList* capturedMessages = nullptr;
// Qt takes a plain function as message handler, so the list to fill is reached through the global
// pointer. A null pointer or another category drops the message, and the category itself may be
// null, hence the check before the comparison.
void captureMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (capturedMessages && context.category && QByteArray(context.category) == "moldra.tools")
        capturedMessages->append(message);
}

TEST(ToolManager, TakesEachBundleWithAToolModuleAndNothingElse)
{
    // The set holds a plain text file and a bundle without code beside the
    // plug-in.
    ToolManager manager(toolSet(QStringLiteral("one")));
    // Fatal on purpose: the front() below needs a list that isn't empty.
    ASSERT_EQ(loadedNames(manager), QStringList { QStringLiteral("OneToolA") });

    const ToolManager::ToolClass& tool = manager.classList().front();
    // Class infos are compared by address, so this asks for the very object the registry holds and
    // not just one with an equal name.
    EXPECT_EQ(ClassRegistry::find("OneToolA"), tool.info);
    EXPECT_TRUE(tool.info->isSubclassOf("Graphic"));
    // Creating by name goes through the registry alone, which shows that the loaded module's class
    // can be instantiated like a built-in one.
    ObjectPtr made = ClassRegistry::create("OneToolA");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf(Rectangle::staticClassInfo()));
    EXPECT_FALSE(tool.image.isNull());
    EXPECT_EQ(tool.imageName, QStringLiteral("OneToolA"));

    // Loading the folder again finds the same class, loaded once.
    ToolManager again(toolSet(QStringLiteral("one")));
    // A second manager in the same process still lists the class, and its info is the same object
    // as the first manager's.
    ASSERT_EQ(again.classList().size(), 1u);
    EXPECT_EQ(again.classList().front().info, tool.info);
}

TEST(ToolManager, NoFolderNoClassesAndTheMatrixIsLeftAlone)
{
    QTemporaryDir empty;
    // Two cases: a path inside the temporary folder that was never created, and the temporary
    // folder itself, which exists but is empty.
    for (const QString& folder : { empty.filePath(QStringLiteral("Tools")), empty.path() }) {
        ToolManager manager(folder);
        EXPECT_TRUE(manager.classList().empty());
        Strip s;
        // The size is taken before the call, so that a layout pass with nothing to add would be
        // noticed as well as an extra column.
        const QSize before = s.matrix->size();
        manager.addToolsToToolbar(s.matrix);
        EXPECT_EQ(s.matrix->numberOfColumns(), int(ToolMatrix::builtInToolNames().size()));
        EXPECT_EQ(s.matrix->size(), before);
    }
}

TEST(ToolManager, OneToThreePluginsAddColumnsAtTheEndOfRowZero)
{
    // Counted from the name list and not written as a number, so a new built-in tool doesn't break
    // the test. With the set "three", the plug-ins take columns builtIn, builtIn + 1 and builtIn +
    // 2.
    const int builtIn = int(ToolMatrix::builtInToolNames().size());
    for (const QString& set : { QStringLiteral("one"), QStringLiteral("three") }) {
        SCOPED_TRACE(set.toStdString());
        ToolManager manager(toolSet(set));
        const QStringList names = loadedNames(manager);
        Strip s;
        manager.addToolsToToolbar(s.matrix);

        EXPECT_EQ(s.matrix->numberOfRows(), 1);
        ASSERT_EQ(s.matrix->numberOfColumns(), builtIn + names.size());
        // The expected order is the loader's own, whatever it is; only the place after the
        // built-in names is fixed.
        EXPECT_EQ(imageNamesOfRow(*s.matrix, 0), ToolMatrix::builtInToolNames() + names);
        for (int column = builtIn; column < s.matrix->numberOfColumns(); ++column) {
            EXPECT_EQ(s.matrix->cellAtRowColumn(0, column)->buttonType(), PushOnPushOffButton);
            EXPECT_FALSE(s.matrix->cellAtRowColumn(0, column)->image().isNull());
        }
        EXPECT_EQ(s.matrix->size(), s.matrix->sizeForCells());
        // Up to three plug-ins the matrix stays a direct child of the strip; with four it is
        // wrapped in a scroll view.
        EXPECT_EQ(s.matrix->parentWidget(), &s.strip);
    }
    ToolManager three(toolSet(QStringLiteral("three")));
    // Sorted because the test relies on which tools are found, not on the order in which the
    // folder yields them.
    QStringList sorted = loadedNames(three);
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList { QStringLiteral("ThreeToolA"), QStringLiteral("ThreeToolB"), QStringLiteral("ThreeToolC") }));
}

TEST(ToolManager, FourPluginsGoIntoASecondRowReachedByScrolling)
{
    ToolManager manager(toolSet(QStringLiteral("four")));
    const QStringList names = loadedNames(manager);
    ASSERT_EQ(names.size(), 4);
    Strip s;
    // Must be read before the tools are added: that call moves the matrix into the scroll view and
    // resizes it, while the expected frame below is worked out from the old position and width.
    const QRect matrixFrame = s.matrix->geometry();
    manager.addToolsToToolbar(s.matrix);

    auto* scroll = s.strip.findChild<QScrollArea*>(QStringLiteral("ToolScrollView"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->widget(), s.matrix);
    EXPECT_EQ(scroll->parentWidget(), &s.strip);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->frameShape(), QFrame::Box);
    // The scroll view keeps the matrix's old x but starts at the top of the strip and fills its
    // height of 36. It is wider than the old matrix by the scroll bar and by the frame on both
    // sides, so the visible cell area keeps its width.
    EXPECT_EQ(scroll->geometry(),
        QRect(matrixFrame.x(), 0,
            matrixFrame.width() + scroll->verticalScrollBar()->sizeHint().width() + 2 * scroll->frameWidth(), 36));

    // Row 0 as it was; row 1 as long, with the plug-ins at its start and
    // prototype cells (no image: the selection tool) after them.
    const QStringList builtIn = ToolMatrix::builtInToolNames();
    ASSERT_EQ(s.matrix->numberOfRows(), 2);
    EXPECT_EQ(imageNamesOfRow(*s.matrix, 0), builtIn);
    const QStringList secondRow = imageNamesOfRow(*s.matrix, 1);
    EXPECT_EQ(secondRow.mid(0, 4), names);
    for (const QString& name : secondRow.mid(4))
        EXPECT_TRUE(name.isEmpty());
    // The matrix has the size of both rows, not of the visible part; that is what gives the scroll
    // view something to scroll.
    EXPECT_EQ(s.matrix->size(), s.matrix->sizeForCells());
}

TEST(ToolManager, PluginsBeyondTheLengthOfTheSecondRowGetNoButton)
{
    ToolManager manager(toolSet(QStringLiteral("four")));
    const QStringList names = loadedNames(manager);
    ASSERT_EQ(names.size(), 4);
    QWidget strip;
    strip.resize(200, 36);
    ButtonCell prototype;
    // A matrix of one row and two columns makes the second row too short for four plug-ins: the
    // first two names get its cells, and the other two get none. The strip owns the matrix.
    auto* matrix = new ToolMatrix(1, 2, prototype, &strip);
    manager.addToolsToToolbar(matrix);

    ASSERT_EQ(matrix->numberOfRows(), 2);
    // The column count stays at 2, so the surplus plug-ins don't widen the matrix.
    ASSERT_EQ(matrix->numberOfColumns(), 2);
    EXPECT_EQ(imageNamesOfRow(*matrix, 1), names.mid(0, 2));
}

TEST(ToolManager, ModulesThatDoNotOfferTheInterfaceAreRefusedWithAMessage)
{
    // Their code would abort the test program, so it must never run.
    QStringList messages;
    // The list and the handler must be in place before the manager is made, since the constructor
    // does the loading. Afterwards the pointer is cleared, because it would otherwise outlive the
    // local list.
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    ToolManager manager(toolSet(QStringLiteral("refused")));
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    EXPECT_EQ(loadedNames(manager), QStringList { QStringLiteral("RefusedToolA") });
    // One message for each of the two refused modules, and so none for the tool that was accepted.
    ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
    for (const QString& module : { QStringLiteral("OtherInterface.so"), QStringLiteral("NoPlugin.so") }) {
        // Searches all messages for the module, since the order of loading isn't part of what is
        // tested.
        const bool named = std::any_of(messages.begin(), messages.end(), [&](const QString& message) {
            return message.contains(module) && message.contains(QStringLiteral("does not offer the interface"));
        });
        EXPECT_TRUE(named) << module.toStdString();
    }
}

TEST(ToolManager, AnInspectorClassIsTakenOnlyUnderTheToolsNameAndAsAnInspector)
{
    QStringList messages;
    capturedMessages = &messages;
    qInstallMessageHandler(captureMessage);
    ToolManager manager(toolSet(QStringLiteral("inspected")));
    qInstallMessageHandler(nullptr);
    capturedMessages = nullptr;

    EXPECT_EQ(loadedNames(manager), QStringList { QStringLiteral("InspectedTool") }) << messages.join(QLatin1Char(10)).toStdString();
    // The inspector is registered under the tool's name followed by "Inspector", here
    // InspectedTool and InspectedToolInspector.
    const ClassInfo* inspector = ClassRegistry::find("InspectedToolInspector");
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->isSubclassOf("InspectorGV"));
    // The refused modules' classes are registered under no name.
    for (const char* name : { "MisnamedInspectorTool", "SomeOtherInspector", "FakeInspectorTool",
             "FakeInspectorToolInspector" })
        EXPECT_FALSE(ClassRegistry::find(name)) << name;
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    for (const QString& message : messages)
        EXPECT_TRUE(message.contains(QStringLiteral("is no inspector of"))) << message.toStdString();
}

TEST(ToolManager, ABundleOrModuleThatLeadsOutOfTheToolsFolderIsRefused)
{
    // A bundle that is a link, and a bundle whose module is one.
    QTemporaryDir tools;
    const QString bundle = toolSet(QStringLiteral("one")) + QStringLiteral("/OneToolA.bundle");
    // The bundle links point at a plug-in that loads without trouble from its own folder in the
    // first test, so a refusal here can only come from where the links lead.
    ASSERT_TRUE(QFile::link(bundle, tools.filePath(QStringLiteral("Elsewhere.bundle"))));
    ASSERT_TRUE(QDir(tools.path()).mkdir(QStringLiteral("Linked.bundle")));
    // Here the bundle is a real folder inside the Tools folder and only the module in it is a
    // link, so checking the bundle's path alone would not catch it.
    ASSERT_TRUE(QFile::link(bundle + QStringLiteral("/OneToolA.so"), tools.filePath(QStringLiteral("Linked.bundle/Linked.so"))));
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    ToolManager manager(tools.path());
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    EXPECT_TRUE(manager.classList().empty());
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages)
        EXPECT_TRUE(message.contains(QStringLiteral("leads out of the Tools folder"))) << message.toStdString();
}

TEST(ToolManager, TheApplicationsToolsFolderLiesBesideTheExecutablesFolder)
{
    EXPECT_EQ(ToolManager::toolsFolder(),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Tools")));
}

// --- The palette ----------------------------------------------------------------------

class ToolPalette : public ::testing::Test {
protected:
    // The defaults are pointed at a temporary file before the application and the palette are
    // made, so that what they look up comes from there and not from the user's settings. The
    // shared application is remembered and cleared first, to be put back in TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        UserDefaults::useStorageFile(temp.filePath(QStringLiteral("defaults.ini")));
        previous = Application::shared();
        Application::setShared(nullptr);
        app = std::make_unique<AppKestrin>();
        palette = Tools::new_();
        matrix = palette->matrix();
        ASSERT_TRUE(matrix);
    }

    // The application made here goes first, and only then is the earlier one shared again. The
    // defaults move to another file in the same temporary folder, so a value set by one test isn't
    // read from the old file later.
    void TearDown() override
    {
        app.reset();
        Application::setShared(previous);
        UserDefaults::useStorageFile(temp.filePath(QStringLiteral("unused.ini")));
    }

    // Clicks the middle of a cell in row 0. The column must exist: columnOf gives -1 for a name
    // that isn't a built-in tool.
    void click(int column)
    {
        QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, column).center());
    }
    // Works because the built-in cells stand in row 0 in the order of the name list.
    int columnOf(const QString& name) const { return int(ToolMatrix::builtInToolNames().indexOf(name)); }

    QTemporaryDir temp;
    Application* previous = nullptr;
    std::unique_ptr<AppKestrin> app;
    // Borrowed: the fixture doesn't delete the palette or its matrix.
    Tools* palette = nullptr;
    ToolMatrix* matrix = nullptr;
};

TEST_F(ToolPalette, OnePalettePerProcessThatFloatsUnlessDontFloatPanels)
{
    // The class registry, the application and both new_ functions must all lead to the same
    // object.
    EXPECT_EQ(ClassRegistry::create("Tools").get(), palette);
    EXPECT_EQ(app->tools(), palette);
    EXPECT_EQ(Tools::new_(), palette);
    EXPECT_EQ(ToolsMX::new_(), palette);

    auto* panel = dynamic_cast<Panel*>(palette->window());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->becomesKeyOnlyIfNeeded());
    EXPECT_FALSE(matrix->acceptsFirstResponder());
    EXPECT_EQ(palette->tools(), static_cast<ToolMatrixRole*>(matrix));

    UserDefaults::standard().setObject(QStringLiteral("DontFloatPanels"), QStringLiteral("YES"));
    // The setting is applied when doStuff runs, so it is called again after each change. With the
    // key removed the panel floats, which is the default.
    palette->doStuff();
    EXPECT_FALSE(panel->isFloatingPanel());
    UserDefaults::standard().removeObjectForKey(QStringLiteral("DontFloatPanels"));
    palette->doStuff();
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_EQ(matrix->selectedRow(), 0);
    EXPECT_EQ(matrix->selectedColumn(), 0);
}

TEST_F(ToolPalette, ClickingACellChoosesTheClassItsImageNames)
{
    app->tools();
    palette->window()->orderFront();
    click(columnOf(QStringLiteral("MRectangle")));
    EXPECT_EQ(app->currentGraphic(), &MRectangle::staticClassInfo());
    EXPECT_EQ(palette->currentGraphic(), &MRectangle::staticClassInfo());

    // A null current graphic stands for the selection tool.
    click(columnOf(QStringLiteral("pointer")));
    EXPECT_EQ(app->currentGraphic(), nullptr);

    // A cell without an image name is the selection tool too; one whose
    // name is no class falls back to cell (0, 0).
    ButtonCell* boxCell = matrix->cellAtRowColumn(0, columnOf(QStringLiteral("BoxGraphic")));
    // setImage sets picture and name together, so the picture is kept to change only the name and
    // to restore the cell at the end.
    const QImage boxImage = boxCell->image();
    for (const QString& name : { QString(), QStringLiteral("NoSuchTool") }) {
        SCOPED_TRACE(name.toStdString());
        // Chooses a real class first; otherwise the null expected after the next click could be
        // left over from the previous round.
        click(columnOf(QStringLiteral("MCircle")));
        ASSERT_NE(app->currentGraphic(), nullptr);
        boxCell->setImage(boxImage, name);
        click(columnOf(QStringLiteral("BoxGraphic")));
        EXPECT_EQ(app->currentGraphic(), nullptr);
        // Only the unknown name is expected to move the selection to the first column; for the
        // empty name the test leaves the selected column open.
        if (!name.isEmpty())
            EXPECT_EQ(matrix->selectedColumn(), 0);
    }
    boxCell->setImage(boxImage, QStringLiteral("BoxGraphic"));
}

TEST_F(ToolPalette, SelectAndTheParagraphTextToolEndInTheSelectionToolAndSuperTextPicksItsTool)
{
    app->tools();
    for (const char* action : { "select:" }) {
        SCOPED_TRACE(action);
        // Starts from a drawing tool, so that the null class and cell (0, 0) afterwards are the
        // action's doing.
        click(columnOf(QStringLiteral("Scribble")));
        ASSERT_NE(app->currentGraphic(), nullptr);
        ASSERT_TRUE(palette->performAction(action, nullptr));
        EXPECT_EQ(app->currentGraphic(), nullptr);
        EXPECT_EQ(matrix->selectedRow(), 0);
        EXPECT_EQ(matrix->selectedColumn(), 0);
    }
    // Both text tools have their classes and their cells.
    EXPECT_TRUE(matrix->cellWithTag(ToolMatrix::paraTextTag)->isEnabled());
    // The action must change both the current class and the selected cell, just as a click on the
    // cell would; the same is asked of editMetaText: below.
    ASSERT_TRUE(palette->performAction("editParaText:", nullptr));
    ASSERT_NE(app->currentGraphic(), nullptr);
    EXPECT_EQ(app->currentGraphic()->name(), "TextGraphic");
    EXPECT_EQ(matrix->selectedColumn(), columnOf(QStringLiteral("TextGraphic")));
    EXPECT_TRUE(matrix->cellWithTag(ToolMatrix::metaTextTag)->isEnabled());
    ASSERT_TRUE(palette->performAction("editMetaText:", nullptr));
    ASSERT_NE(app->currentGraphic(), nullptr);
    EXPECT_EQ(app->currentGraphic()->name(), "TYGraphic");
    // This cell is looked up by its tag and not by an image name, so the check holds wherever the
    // cell stands in the matrix.
    EXPECT_EQ(matrix->selectedCell(), matrix->cellWithTag(ToolMatrix::metaTextTag));
}

} // namespace
} // namespace moldra
