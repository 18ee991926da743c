// The application object: what graphics ask it, documents found through the
// windows, tool choice, walking every document, and the services of units,
// directories, mail, error texts, cursors and interfaces.
#include "framework/app_delegate_kestrin.h"
#include "framework/app_kestrin.h"
#include "platform/desktop_opener.h"
#include "framework/app_roles.h"
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "graphics/graphic.h"
#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/menu_item.h"
#include "platform/notification_center.h"
#include "platform/window.h"

#include "support/private_defaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra {
namespace {

// Stands for the document base in these tests: its class is named
// "DocumentKestrin" (what the application tests for by name) but is not
// registered, so it never meets the real class in the registry.
class TestDocument : public Responder, public DocumentRole {
public:
    static ClassInfo& staticClassInfo()
    {
        static ClassInfo info("DocumentKestrin", &Responder::staticClassInfo(), 0, {});
        // A function-local static is initialised once, so the action is added on the first call
        // and not again. Its handler casts to TestDocument without a check, so it must be sent
        // only to objects of this class.
        static bool setUp = [] {
            info.addAction("resetCursor", [](Object& self, Object*) { ++static_cast<TestDocument&>(self).resets; });
            return true;
        }();
        (void)setUp;
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    Object* view() const override { return canvas; }
    // An exact comparison of paths; an empty name matches only a document without a path.
    bool isSameAs(const QString& name) const override { return name == path; }
    QString directory() const override { return folder; }

    // Not owned: the test keeps the canvas alive while the document refers to it.
    Object* canvas = nullptr;
    QString path;
    QString folder;
    int resets = 0;
};

// A window delegate of another class that shows a canvas.
class PlainDelegate : public Responder, public DocumentRole {
    MOLDRA_OBJECT(PlainDelegate)
public:
    Object* view() const override { return canvas; }
    // Agrees to every name, so when a search passes this delegate over, its class must be the
    // reason.
    bool isSameAs(const QString&) const override { return true; }
    QString directory() const override { return {}; }
    Object* canvas = nullptr;
};

// Records what reaches it. Each recorded call also reads the application's zoom at that moment,
// which shows whether a walk over the documents lends every canvas its own zoom.
class TestCanvas : public Responder, public CanvasRole {
    MOLDRA_OBJECT(TestCanvas)
public:
    float zoom() const override { return zoomFactor; }
    bool okToDeletePatternNamed(const QString& name) override
    {
        asked = true;
        askedWith = name;
        zoomSeen = AppKestrin::shared()->zoom();
        return allowDelete;
    }
    // This method and cleanUpDirt are not overrides; they are reached through the action names
    // added in the class definition below, so those names must match what the application sends.
    void tellAllGraphicsToRedisplay(Object*) { ++redisplays; zoomSeen = AppKestrin::shared()->zoom(); }
    void cleanUpDirt(Object*) { ++cleanUps; }

    float zoomFactor = 1;
    bool allowDelete = true;
    bool asked = false;
    QString askedWith;
    // Starts at -1, a zoom no test sets, so a canvas that was never called cannot pass for one
    // that was.
    float zoomSeen = -1;
    int redisplays = 0;
    int cleanUps = 0;
};

// Stands in for the tool palette: it hands out an image name and remembers which cell it was told
// to select.
class TestMatrix : public Object, public ToolMatrixRole {
    MOLDRA_OBJECT(TestMatrix)
public:
    // An empty optional means that no cell is selected; an optional holding an empty string means
    // a selected cell without an image. The application treats the two differently.
    std::optional<QString> selectedCellImageName() const override { return image; }
    void selectCellAtRowColumn(int row, int column) override { selected = {row, column}; }
    std::optional<QString> image;
    std::pair<int, int> selected {-1, -1};
};

// Keeps the sender it was brought forward by, so a test can tell that the application, and not the
// original caller, sent the message.
class TestInspector : public Object, public InspectorRole {
    MOLDRA_OBJECT(TestInspector)
public:
    Window* inspectorPanel() const override { return panel; }
    void orderFront(Object* sender) { fronted = sender; }
    Window* panel = nullptr;
    Object* fronted = nullptr;
};

// A graphic class for the tool cells to name.
class AppTestGraphic : public Graphic {
    MOLDRA_OBJECT(AppTestGraphic)
};

// Replaces the steps that would create documents, ask about quitting or open an alert with
// counters and records, while the rest of the application runs as it is.
class CountingApp : public AppKestrin {
public:
    // The return value decides whether quitting may go on; setting agreeToQuit to false plays a
    // user who refuses.
    bool cleanUpWorld() override { ++cleanUps; return agreeToQuit; }
    void new_(Object* sender) override { newSender = sender; ++newDocuments; }
    // Subject and recipient are joined with a bar, so one comparison checks both and their order.
    void mailFailed(const QString& subject, const QString& recipient) override
    {
        failedMail = subject + u'|' + recipient;
        if (showAlerts)
            AppKestrin::mailFailed(subject, recipient);
    }
    // Off by default because the real alert is modal: a test that does not click it away would
    // wait in it.
    bool showAlerts = false;
    bool agreeToQuit = true;
    int cleanUps = 0;
    int newDocuments = 0;
    Object* newSender = nullptr;
    QString failedMail;
};

} // namespace

// The definitions tie the test classes into the class system. AppTestGraphic has to be found under
// exactly this name, because the tool tests pass it as a cell's image name.
MOLDRA_DEFINE_CLASS(PlainDelegate, Responder, 0)
MOLDRA_DEFINE_CLASS(TestCanvas, Responder, 0,
    info.addAction("tellAllGraphicsToRedisplay", actionOf(&TestCanvas::tellAllGraphicsToRedisplay));
    info.addAction("cleanUpDirt:", actionOf(&TestCanvas::cleanUpDirt));)
MOLDRA_DEFINE_CLASS(TestMatrix, Object, 0)
MOLDRA_DEFINE_CLASS(TestInspector, Object, 0, info.addAction("orderFront:", actionOf(&TestInspector::orderFront));)
MOLDRA_DEFINE_CLASS(AppTestGraphic, Graphic, 0)

namespace {

// Gives each test its own defaults and its own application object, and puts back the shared
// application that was there before.
class AppKestrinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private defaults come first, so that whatever the application reads while it is
        // built and initialised comes from them.
        defaults.setUp(test::PrivateDefaults::Table::Framework);
        previous = Application::shared();
        // The shared slot is emptied so that the new application can take it on construction,
        // which the assertion then checks; init runs only after that.
        Application::setShared(nullptr);
        app = std::make_unique<CountingApp>();
        ASSERT_EQ(AppKestrin::shared(), app.get());
        app->init();
    }

    void TearDown() override
    {
        // Taken apart in reverse: windows before the application that lists them, then the earlier
        // shared application, and the private defaults last.
        windows.clear();
        app.reset();
        Application::setShared(previous);
        defaults.tearDown();
    }

    // A window with the delegate, in the application's list.
    Window* addWindow(Object* delegate)
    {
        // The fixture owns the window; the returned pointer is good until the list is cleared.
        windows.push_back(std::make_unique<Window>());
        windows.back()->setDelegate(delegate);
        return windows.back().get();
    }

    test::PrivateDefaults defaults;
    // Another name for the defaults' folder, so files a test puts there share its lifetime.
    QTemporaryDir& temp = defaults.dir;
    Application* previous = nullptr;
    std::unique_ptr<CountingApp> app;
    std::vector<std::unique_ptr<Window>> windows;
};

// --- What graphics ask ------------------------------------------------------------------

TEST_F(AppKestrinTest, ZoomComesFromTheMainWindowsCanvasOrTheLoadingZoom)
{
    EXPECT_EQ(app->zoom(), 1.0f); // no window at all
    EXPECT_EQ(app->currentDocument(), nullptr);
    EXPECT_EQ(app->currentDelegate(), nullptr);

    TestCanvas canvas;
    PlainDelegate delegate;
    Window* window = addWindow(&delegate);
    app->setMainWindow(window);
    EXPECT_EQ(app->zoom(), 1.0f); // a delegate without a canvas

    delegate.canvas = &canvas;
    canvas.zoomFactor = 2.5f;
    EXPECT_EQ(app->zoom(), 2.5f);
    // A zoom of 0 is answered as 1, the same as having no canvas.
    canvas.zoomFactor = 0;
    EXPECT_EQ(app->zoom(), 1.0f);

    canvas.zoomFactor = 2.5f;
    // While a document loads, the loading zoom wins over the main window's canvas; clearing the
    // flag alone brings the canvas's 2.5 back, without touching the loading zoom.
    app->setIsLoadingDocument(true);
    app->setLoadZoom(0.75f);
    EXPECT_EQ(app->zoom(), 0.75f);
    app->setIsLoadingDocument(false);
    EXPECT_EQ(app->zoom(), 2.5f);
    // Not a document: the main window's delegate has no document class.
    EXPECT_EQ(app->currentDocument(), nullptr);
}

TEST_F(AppKestrinTest, AnswersFromTheDefaults)
{
    // Nothing has been written by the test yet, so these are the values that hold without a user's
    // choice.
    EXPECT_EQ(app->currentLayer(), 0);
    EXPECT_EQ(app->bitDepth(), 520);
    EXPECT_TRUE(app->wantsAlpha());
    EXPECT_FALSE(AppKestrin::lockDrawsMinimum());
    EXPECT_TRUE(AppKestrin::drawBorder());
    EXPECT_EQ(AppKestrin::undoLevels(), 15);
    EXPECT_EQ(AppKestrin::pageBorderColor(), Color::lightGray());

    // The same application object answers differently after these writes, so the values are looked
    // up when asked for and not held from init.
    KNWriteDefaultIntValue(QStringLiteral("TIFFBitDepth"), 24);
    KNWriteDefaultBoolValue(QStringLiteral("TIFFHasAlpha"), false);
    // Written as the string YES but read as a truth value.
    KNWriteDefaultStringValue(QStringLiteral("LockDrawsMinimum"), QStringLiteral("YES"));
    // This default is phrased the other way round: storing true makes drawBorder answer false.
    KNWriteDefaultBoolValue(QStringLiteral("DontDrawPageBorder"), true);
    KNWriteDefaultBoolValue(QStringLiteral("StartWithRulers"), true);
    KNWriteDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"), true);
    EXPECT_EQ(app->bitDepth(), 24);
    EXPECT_FALSE(app->wantsAlpha());
    EXPECT_TRUE(AppKestrin::lockDrawsMinimum());
    EXPECT_FALSE(AppKestrin::drawBorder());
    EXPECT_TRUE(AppKestrin::startWithRulers());
    EXPECT_TRUE(AppKestrin::printFileName());

    const Font font = app->defaultFont();
    EXPECT_EQ(font.fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(font.pointSize(), 12.0);
}

TEST_F(AppKestrinTest, InitInstallsTheDelegateAndAnswersTheFirstDocumentRequest)
{
    ASSERT_NE(app->delegate(), nullptr);
    EXPECT_TRUE(app->delegate()->isKindOf("AppDelegateKestrin"));

    // This local hides the fixture's member of the same name. Its finalInit asks the application
    // for a first document, naming itself as the sender.
    DefaultsKN defaults;
    defaults.finalInit(app.get());
    EXPECT_EQ(app->newDocuments, 1);
    EXPECT_EQ(app->newSender, &defaults);
}

TEST_F(AppKestrinTest, TheInspectorControllerIsRegisteredAndBroughtToTheFront)
{
    EXPECT_EQ(app->inspector(), nullptr);
    EXPECT_EQ(app->inspectorPanel(), nullptr);
    app->orderFrontInspectorPanel(nullptr); // no controller class yet: nothing happens

    auto controller = std::make_shared<TestInspector>();
    Window panel;
    controller->panel = &panel;
    app->setInspector(controller);
    EXPECT_EQ(app->inspector(), controller.get());
    EXPECT_EQ(app->inspectorPanel(), &panel);
    // Sent without a target, the action still finds the application, which passes it on to the
    // controller with itself as sender; that is why fronted is the application and not null.
    app->sendAction("orderFrontInspectorPanel:", nullptr, nullptr);
    EXPECT_EQ(controller->fronted, app.get());
}

// --- The tool ------------------------------------------------------------------------

TEST_F(AppKestrinTest, ToolCellImageNamesTheGraphicClass)
{
    TestDocument document;
    TestCanvas canvas;
    document.canvas = &canvas;
    Window* window = addWindow(&document);
    app->setMainWindow(window);
    TestMatrix matrix;

    // One choice in the palette: the selected cell's image, the class it should lead to, and
    // whether the palette must jump back to the pointer cell.
    struct Case {
        std::optional<QString> image;
        const ClassInfo* expected;
        bool selectsPointerCell;
    };
    const Case cases[] = {
        {QStringLiteral("AppTestGraphic"), &AppTestGraphic::staticClassInfo(), false},
        {QStringLiteral("pointer"), nullptr, true},
        {QString(), nullptr, true},                            // a cell without an image
        {QStringLiteral("NoSuchGraphicClass"), nullptr, true}, // names no class
        {QStringLiteral("Layer"), nullptr, true},              // a class, but no graphic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.value_or(QStringLiteral("<none>")).toStdString());
        // Mode, selection and first responder are all set to wrong values before each case, so a
        // value left from the previous round cannot make a check pass.
        app->setCursorMode(3);
        matrix.selected = {-1, -1};
        matrix.image = c.image;
        const int resets = document.resets;
        window->makeFirstResponder(nullptr);
        // The image name is looked up as a class and accepted only if that class is a graphic;
        // anything else leaves no current graphic, which means the pointer tool.
        app->setCurrentGraphic(&matrix);
        EXPECT_EQ(app->currentGraphic(), c.expected);
        EXPECT_EQ(app->cursorMode(), 0);
        EXPECT_EQ(document.resets, resets + 1);
        EXPECT_EQ(window->firstResponder(), &canvas);
        // Cell (0, 0) is the pointer. It is selected when the name leads to no graphic class, so
        // that the palette shows the tool really in force.
        EXPECT_EQ(matrix.selected == std::make_pair(0, 0), c.selectsPointerCell);
    }

    // A matrix without a selected cell keeps the tool and its mode, and does
    // not reset the cursor, but still ends editing in the canvas.
    matrix.image = QStringLiteral("AppTestGraphic");
    // Choosing a tool sets the mode to 0, so the mode of 2 has to be set after this call for the
    // next check to mean anything.
    app->setCurrentGraphic(&matrix);
    app->setCursorMode(2);
    matrix.image.reset();
    window->makeFirstResponder(nullptr);
    const int resets = document.resets;
    app->setCurrentGraphic(&matrix);
    EXPECT_EQ(app->currentGraphic(), &AppTestGraphic::staticClassInfo());
    EXPECT_EQ(app->cursorMode(), 2);
    EXPECT_EQ(document.resets, resets);
    EXPECT_EQ(window->firstResponder(), &canvas);

    // The selection tool, and a graphic that failed to take shape.
    app->select(nullptr);
    EXPECT_EQ(app->currentGraphic(), nullptr);
    EXPECT_EQ(app->cursorMode(), 0);
    // The matrix still has no selected cell here, so this call leaves the pointer tool as it is;
    // only the next one, with an image again, chooses the graphic.
    app->setCurrentGraphic(&matrix);
    matrix.image = QStringLiteral("AppTestGraphic");
    app->setCurrentGraphic(&matrix);
    // Answers false and drops the tool, so a drawing that failed leaves the pointer behind.
    EXPECT_FALSE(app->graphicNotValid());
    EXPECT_EQ(app->currentGraphic(), nullptr);
}

// --- Documents through the windows ---------------------------------------------------

TEST_F(AppKestrinTest, DocumentsAndDelegatesAreFoundThroughTheWindows)
{
    TestDocument first, second;
    first.path = QStringLiteral("/a/one.moldra");
    second.path = QStringLiteral("/a/two.moldra");
    PlainDelegate plain;
    Window* w1 = addWindow(&first);
    Window* w2 = addWindow(&plain);
    Window* w3 = addWindow(&second);
    Window* empty = addWindow(nullptr);

    // A window counts as a document's by the class name of its delegate; another delegate, no
    // delegate and no window all give null.
    EXPECT_EQ(documentInWindow(w1), &first);
    EXPECT_EQ(documentInWindow(w2), nullptr);
    EXPECT_EQ(documentInWindow(empty), nullptr);
    EXPECT_EQ(documentInWindow(nullptr), nullptr);
    // Four windows are open, but only the two with a document are counted.
    EXPECT_EQ(app->layoutCount(), 2);

    const ClassInfo& plainClass = PlainDelegate::staticClassInfo();
    const ClassInfo& documentClass = TestDocument::staticClassInfo();
    EXPECT_EQ(delegateOfWindowWithClass(w2, &plainClass), &plain);
    // The class may be the delegate's own or one it inherits from; a null class matches nothing.
    EXPECT_EQ(delegateOfWindowWithClass(w2, &Responder::staticClassInfo()), &plain); // a superclass
    EXPECT_EQ(delegateOfWindowWithClass(w1, &plainClass), nullptr);
    EXPECT_EQ(delegateOfWindowWithClass(w1, nullptr), nullptr);

    // From the last window down; a name must match the document's.
    EXPECT_EQ(windowForNameAndClass(QString(), &documentClass), w3);
    EXPECT_EQ(windowForNameAndClass(QStringLiteral("/a/one.moldra"), &documentClass), w1);
    EXPECT_EQ(windowForNameAndClass(QStringLiteral("/a/three.moldra"), &documentClass), nullptr);
    EXPECT_EQ(windowForNameAndClass(QString(), &AppTestGraphic::staticClassInfo()), nullptr);

    app->setMainWindow(w1);
    EXPECT_EQ(app->currentDocument(), &first);
    EXPECT_EQ(app->currentDelegate(), &first); // it answers resetCursor
    app->setMainWindow(w2);
    // PlainDelegate does not answer resetCursor, so it is not offered as the current delegate
    // although the main window has it.
    EXPECT_EQ(app->currentDelegate(), nullptr);
}

TEST_F(AppKestrinTest, SaveAllIsEnabledWhileADocumentIsOpen)
{
    // The item is judged by its action: saveAll: depends on an open document, and an action the
    // application has no rule for stays enabled.
    MenuItem saveAll(QStringLiteral("Save All"), "saveAll:");
    MenuItem other(QStringLiteral("Other"), "somethingElse:");
    PlainDelegate plain;
    // An open window alone is not enough; its delegate must be a document.
    addWindow(&plain);
    EXPECT_FALSE(app->validateMenuItem(saveAll));
    EXPECT_TRUE(app->validateMenuItem(other));
    TestDocument document;
    addWindow(&document);
    EXPECT_TRUE(app->validateMenuItem(saveAll));
}

TEST_F(AppKestrinTest, WalkingTheDocumentsUsesEachDocumentsZoomAndStopsAtARefusal)
{
    // Three different zooms, with the first document in the main window, so an answer taken from
    // the main window would show as 1.5 in the other two.
    TestDocument d1, d2, d3;
    TestCanvas c1, c2, c3;
    d1.canvas = &c1;
    d2.canvas = &c2;
    d3.canvas = &c3;
    c1.zoomFactor = 1.5f;
    c2.zoomFactor = 2.0f;
    c3.zoomFactor = 4.0f;
    addWindow(&d1);
    addWindow(&d2);
    addWindow(&d3);
    app->setMainWindow(windows[0].get());

    app->redrawWindows();
    for (TestCanvas* c : {&c1, &c2, &c3}) {
        EXPECT_EQ(c->redisplays, 1);
        EXPECT_EQ(c->cleanUps, 1);
        EXPECT_EQ(c->zoomSeen, c->zoomFactor); // not the main window's 1.5
    }
    // After the walk the loading state must be back at false and 1.0; otherwise zoom() would go on
    // answering with the zoom lent to the last canvas.
    EXPECT_FALSE(app->isLoadingDocument());
    EXPECT_EQ(app->loadZoom(), 1.0f);

    EXPECT_TRUE(app->okToDeletePatternNamed(QStringLiteral("Bricks")));
    EXPECT_EQ(c2.askedWith, QStringLiteral("Bricks"));
    EXPECT_EQ(c1.zoomSeen, 1.5f);

    // The walk goes from the last window down and stops at the first refusal.
    for (TestCanvas* c : {&c1, &c2, &c3})
        c->asked = false;
    // The second of three refuses. Going from the last window down, d3 agrees, d2 refuses, and d1
    // is not asked any more.
    c2.allowDelete = false;
    EXPECT_FALSE(app->okToDeletePatternNamed(QStringLiteral("Bricks")));
    EXPECT_TRUE(c3.asked);
    EXPECT_TRUE(c2.asked);
    EXPECT_FALSE(c1.asked);
    // Leaving the walk early has to restore the loading state just as a complete walk does.
    EXPECT_FALSE(app->isLoadingDocument());
    EXPECT_EQ(app->loadZoom(), 1.0f);

    // With no document left nobody can refuse, so the answer is yes.
    windows.clear();
    EXPECT_TRUE(app->okToDeletePatternNamed(QStringLiteral("Bricks"))); // no documents
}

TEST_F(AppKestrinTest, RefusedQuitLeavesTheProgramRunning)
{
    // terminate asks once, and on a refusal it returns with the terminating flag still unset.
    app->agreeToQuit = false;
    app->terminate(nullptr);
    EXPECT_EQ(app->cleanUps, 1);
    EXPECT_FALSE(AppKestrin::isTerminating());
}

TEST_F(AppKestrinTest, PowerOffAsksToCleanUp)
{
    auto* delegate = dynamic_cast<AppDelegateKestrin*>(app->delegate());
    ASSERT_NE(delegate, nullptr);
    // The launch notification is delivered by hand, since the test runs no launch of its own, and
    // before the power-off is posted.
    delegate->applicationDidFinishLaunching(Notification {QString(), app.get(), {}});
    // Only a power-off whose object is the application leads to a clean-up; the second one, posted
    // about nothing, leaves the count at 1.
    NotificationCenter::defaultCenter().post(WorkspaceWillPowerOffNotification, app.get());
    EXPECT_EQ(app->cleanUps, 1);
    NotificationCenter::defaultCenter().post(WorkspaceWillPowerOffNotification, nullptr); // about nothing
    EXPECT_EQ(app->cleanUps, 1);
}

TEST_F(AppKestrinTest, TextItemsWorkOnTheFieldEditorWhileTextIsEdited)
{
    auto* delegate = dynamic_cast<AppDelegateKestrin*>(app->delegate());
    ASSERT_NE(delegate, nullptr);
    TestDocument document;
    // A window of its own instead of one from addWindow, because this test also gives it a content
    // view and a field editor.
    Window window(Rect(100, 100, 300, 200), TitledWindowMask);
    window.setDelegate(&document);
    app->setMainWindow(&window);

    const char* const textActions[] = {"centerText:", "leftJustifyText:", "rightJustifyText:", "setBlackText:",
                                       "setDarkGrayText:", "setLightGrayText:", "setWhiteText:"};
    // The title is left empty because validation goes by the action alone.
    auto enabled = [&](const char* action) {
        MenuItem item(QString(), action);
        return delegate->validateMenuItem(item);
    };
    for (const char* action : textActions)
        EXPECT_FALSE(enabled(action)) << action; // no field editor yet
    MenuItem other(QString(), "copy:");
    EXPECT_TRUE(delegate->validateMenuItem(other));

    // The window's editor exists but is not placed in a view.
    QTextEdit* editor = window.fieldEditor(true, app.get());
    ASSERT_NE(editor, nullptr);
    // Two lines make two text blocks, so the alignment checks can tell whether a command reached
    // more than the cursor's paragraph.
    editor->setPlainText(QStringLiteral("one\ntwo"));
    for (const char* action : textActions)
        EXPECT_FALSE(enabled(action)) << action;

    // A view places it in itself to edit.
    auto* view = new QWidget;
    window.setContentView(view);
    editor->setParent(view);
    for (const char* action : textActions)
        EXPECT_TRUE(enabled(action)) << action;

    // Collects one entry per block; the mask drops the vertical flags, which would otherwise spoil
    // the comparison.
    auto alignments = [&] {
        QList<Qt::Alignment> list;
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
            list.append(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        return list;
    };
    // No text is selected and the cursor stands in one block, yet both blocks change: the command
    // works on the whole text.
    app->sendAction("centerText:", nullptr, nullptr);
    EXPECT_EQ(alignments(), QList<Qt::Alignment>({Qt::AlignHCenter, Qt::AlignHCenter}));
    app->sendAction("rightJustifyText:", nullptr, nullptr);
    EXPECT_EQ(alignments(), QList<Qt::Alignment>({Qt::AlignRight, Qt::AlignRight}));
    app->sendAction("leftJustifyText:", nullptr, nullptr);
    EXPECT_EQ(alignments(), QList<Qt::Alignment>({Qt::AlignLeft, Qt::AlignLeft}));

    // Not while the main window shows no document.
    window.setDelegate(nullptr);
    // The editor is still in its view, but without a document in the main window the items go off
    // again.
    EXPECT_FALSE(enabled("centerText:"));
    editor->setParent(nullptr);
    delete editor;
}

// --- Units -----------------------------------------------------------------------------

TEST_F(AppKestrinTest, UnitsConvertThroughTheRulerUnitsDefault)
{
    // Pairs of the stored setting and the points in one unit. Settings outside 0 to 3, here 7 and
    // -1, use 72, the same as 0.
    const std::pair<int, float> table[] = {{0, 72.0f}, {1, 28.346457f}, {2, 1.0f}, {3, 12.0f}, {7, 72.0f}, {-1, 72.0f}};
    for (auto [units, factor] : table) {
        KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), units);
        // The stored number is returned as it is, even an unknown 7; the fallback happens in
        // conversion().
        EXPECT_EQ(AppKestrin::defaultUnits(), units);
        EXPECT_FLOAT_EQ(AppKestrin::conversion(), factor) << units;
        // Going to points multiplies by the factor and going to units divides: with 12 points to
        // the unit, 2 units are 24 points and 144 points are 12 units.
        EXPECT_FLOAT_EQ(fconvertToPoints(2.0f), 2.0f * factor);
        EXPECT_FLOAT_EQ(fconvertToUnits(factor), 1.0f);
        EXPECT_FLOAT_EQ(convertToUnits(144), 144.0f / factor);
    }

    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 1);
    // The integer form drops the fraction: 28.346 becomes 28.
    EXPECT_EQ(convertToPoints(1.0f), 28);
    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 0);
    EXPECT_EQ(convertToPoints(0.5f), 36);
    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 2);
    // The cut is towards zero and not downwards: -0.5 gives 0, and -1.5 gives -1 instead of -2.
    EXPECT_EQ(convertToPoints(-0.5f), 0);
    EXPECT_EQ(convertToPoints(-1.5f), -1);
    // Out of the integer's range, or not a number at all.
    EXPECT_EQ(convertToPoints(1e20f), INT_MAX);
    EXPECT_EQ(convertToPoints(-1e20f), INT_MIN);
    EXPECT_EQ(convertToPoints(NAN), 0);
}

// --- Directories -----------------------------------------------------------------------

class EnvironmentVariable {
public:
    // Old value and presence are read before the new value is written; after qputenv they would be
    // lost.
    EnvironmentVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        // A variable that was not set before is removed again, since leaving it set but empty is
        // not the same state.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST_F(AppKestrinTest, TemporaryDirectoryIsAPrivateFolderOfTheUsers)
{
    const QString runtime = temp.filePath(QStringLiteral("runtime"));
    // Created with mode 0700, so only its owner can enter it, as a runtime directory is expected
    // to be.
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    EnvironmentVariable xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    const QString base = privateTemporaryDirectory();
    ASSERT_TRUE(base.startsWith(runtime));
    const QString folder = AppKestrin::temporaryDirectory();
    // The folder lies directly inside the private base, which is also the fallback used below.
    EXPECT_EQ(QFileInfo(folder).path(), base);
    EXPECT_TRUE(isPrivateDirectory(folder));
    EXPECT_EQ(AppKestrin::temporaryDirectory(), folder); // found again, not made anew

    // Something that is not one of our private folders in its place is never
    // used: not a link to elsewhere, not an open folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A link at the folder's place is not followed, even to a directory of the same user; the base
    // is returned instead.
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_EQ(AppKestrin::temporaryDirectory(), base);
    // Removing the link leaves its target alone and frees the name for the next case.
    ASSERT_TRUE(QFile::remove(folder));
    // The mode given to mkdir is cut down by the process's umask, so chmod follows to make sure
    // that the folder really is open to others.
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(AppKestrin::temporaryDirectory(), base);
}

TEST_F(AppKestrinTest, LibraryDirectoryIsMadeInANewHomeAndHonoursAFolderDefault)
{
    const QString home = temp.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkdir(home));
    // Points HOME at the empty folder until the test ends, so that the real home is not written
    // to.
    EnvironmentVariable homeVariable("HOME", QFile::encodeName(home));

    // A new account's home, without "Library": the whole path is made.
    const QString library = AppKestrin::defaultLibraryDirectory();
    ASSERT_FALSE(library.isEmpty());
    EXPECT_TRUE(library.startsWith(home + QStringLiteral("/Library/Kestrin/")));
    EXPECT_TRUE(QFileInfo(library).isDir());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(library).constData(), &st), 0);
    // The mask leaves only the permission bits; the new folder must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The default counts only when it names a folder.
    const QString plainFile = temp.filePath(QStringLiteral("file"));
    // Opening for writing is enough to create the file, and the temporary QFile closes it at the
    // end of the statement.
    QFile(plainFile).open(QIODevice::WriteOnly);
    KNWriteDefaultStringValue(QStringLiteral("DefaultSavePath"), plainFile);
    // A path that names a file is passed over, and the answer is the same library folder as
    // before.
    EXPECT_EQ(AppKestrin::libraryDirectory(), library);
    KNWriteDefaultStringValue(QStringLiteral("DefaultSavePath"), temp.path());
    EXPECT_EQ(AppKestrin::libraryDirectory(), temp.path());
    // Passing false leaves the default out, although it now names a real folder.
    EXPECT_EQ(AppKestrin::libraryDirectory(false), library);

    EXPECT_FALSE(directoryOK(plainFile));
    EXPECT_FALSE(directoryOK(temp.filePath(QStringLiteral("missing/child")))); // parents are not made
}

TEST_F(AppKestrinTest, CurrentDirectoryIsTheDocumentsFolderElseHome)
{
    // Without a main window there is no document to ask, so the home folder is the answer.
    EXPECT_EQ(app->currentDirectory(), QDir::homePath());
    TestDocument document;
    app->setMainWindow(addWindow(&document));
    EXPECT_EQ(app->currentDirectory(), QDir::homePath()); // never saved
    document.folder = QStringLiteral("/some/folder");
    EXPECT_EQ(app->currentDirectory(), QStringLiteral("/some/folder"));
}

// --- Mail ----------------------------------------------------------------------------------

class MailTest : public AppKestrinTest {
protected:
    // The base set-up runs first because it provides the temp folder. The runtime directory is
    // then moved into it, so message files are written where the tests can look at them.
    void SetUp() override
    {
        AppKestrinTest::SetUp();
        runtime = temp.filePath(QStringLiteral("runtime"));
        ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
        xdg = std::make_unique<EnvironmentVariable>("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    // A mail program that records its arguments and its input, then exits
    // with `status`.
    QString fakeMail(int status)
    {
        // The script leaves three records in the temp folder: its arguments, one a line, its
        // input, and a listing of the application's temporary folder taken while it runs.
        const QString script = temp.filePath(QStringLiteral("mail.sh"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The two paths are filled in by one arg call, so a percent sign in the first cannot be
        // taken for the next marker; the status then takes the marker that is left, %3.
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1/args'\n"
                                  "cat > '%1/body'\n"
                                  "ls '%2' > '%1/tempfiles'\n"
                                  "exit %3\n")
                       .arg(temp.path(), AppKestrin::temporaryDirectory())
                       .arg(status)
                       .toUtf8());
        // Closed before use, so that the whole script is on disk when it is started.
        file.close();
        // Without the owner's execute permission the system would refuse to start the script.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        KNWriteDefaultStringValue(QStringLiteral("MailProgram"), script);
        return script;
    }

    // A file that cannot be opened gives a null string, which compares equal to an empty one.
    QString read(const char* name)
    {
        QFile f(temp.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString runtime;
    std::unique_ptr<EnvironmentVariable> xdg;
};

TEST_F(MailTest, WithNoProgramSetTheMessageGoesToTheDesktopAsOneMailtoAddress)
{
    // An empty program name is what sends the message to the desktop's opener instead.
    EXPECT_EQ(AppKestrin::mailProgram(), QString());
    // An opener that keeps its arguments, one a line.
    const QString opener = temp.filePath(QStringLiteral("opener.sh"));
    QFile file(opener);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1/args'\n")
                   .arg(temp.path())
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The opener is set for the whole process and not through the fixture, so the test puts the
    // default back itself at the end.
    setDesktopOpenerProgram(opener);
    EXPECT_TRUE(app->sendMailToSubjectBody(QStringLiteral("me+x@example.org"), QStringLiteral("A&B? 100% #1"),
                                           QStringLiteral("one\ntwo=3&cc=x")));
    // Everything that could end or split a field is percent-encoded: the & in the subject becomes
    // %26 and # becomes %23. In the body "&cc=x" turns into %26cc%3Dx, so it stays text instead of
    // adding a recipient, and the line feed becomes the pair %0D%0A.
    EXPECT_EQ(read("args"), QStringLiteral("mailto:me+x@example.org?subject=A%26B%3F%20100%25%20%231"
                                           "&body=one%0D%0Atwo%3D3%26cc%3Dx\n"));
    setDesktopOpenerProgram(QString());
}

TEST_F(MailTest, SendsThroughTheProgramWithArgumentsAndTheBodyOnItsInput)
{
    fakeMail(0);
    // The subject is full of characters that a shell would act on. It must arrive as one unchanged
    // argument, which it does only if the program is started directly with a list of arguments.
    const QString subject = QStringLiteral("Bug; rm -rf ~ $(id) 'quoted'");
    EXPECT_TRUE(app->sendMailToSubjectBody(QStringLiteral("support@example.org"), subject,
                                           QStringLiteral("Line one\nZoom \u00e9 100%\n")));
    // The order is fixed: -s, the subject, then the recipient; the body goes only to the program's
    // input.
    EXPECT_EQ(read("args"), QStringLiteral("-s\n") + subject + QStringLiteral("\nsupport@example.org\n"));
    EXPECT_EQ(read("body"), QStringLiteral("Line one\nZoom \u00e9 100%\n"));
    // The message file existed, in the private folder, while the program ran...
    EXPECT_TRUE(read("tempfiles").startsWith(QStringLiteral("msg")));
    // ...and is gone afterwards.
    EXPECT_TRUE(QDir(AppKestrin::temporaryDirectory()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(app->failedMail.isEmpty());

    // This form takes recipient and subject and sends an empty body.
    EXPECT_TRUE(app->sendMailToSubject(QStringLiteral("a@example.org"), QStringLiteral("Empty")));
    EXPECT_EQ(read("body"), QString());
    // Here the body comes first, then recipient and subject, unlike sendMailToSubjectBody, which
    // takes the body last; all are strings, so the compiler would not notice a mix-up.
    EXPECT_TRUE(app->sendRichMailToSubject(QStringLiteral("rich"), QStringLiteral("b@example.org"), QStringLiteral("S")));
    EXPECT_EQ(read("body"), QStringLiteral("rich"));
    EXPECT_EQ(read("args"), QStringLiteral("-s\nS\nb@example.org\n"));
}

TEST_F(MailTest, AFailedOrMissingProgramIsReportedAsFailure)
{
    // The program runs to its end but exits with 1, and that status alone makes the sending a
    // failure.
    fakeMail(1);
    EXPECT_FALSE(app->sendMailToSubjectBody(QStringLiteral("x@example.org"), QStringLiteral("Hi"), QStringLiteral("b")));
    EXPECT_EQ(app->failedMail, QStringLiteral("Hi|x@example.org"));
    // The message file is removed after a failure too, so no mail text is left behind.
    EXPECT_TRUE(QDir(AppKestrin::temporaryDirectory()).entryList(QDir::Files).isEmpty());

    // Both failures leave the same text, so the record is emptied to show that the second one was
    // reported as well.
    app->failedMail.clear();
    // This time the program cannot even be started, which must be reported in the same way as a
    // bad exit status.
    KNWriteDefaultStringValue(QStringLiteral("MailProgram"), temp.filePath(QStringLiteral("no-such-mail")));
    EXPECT_FALSE(app->sendMailToSubject(QStringLiteral("b"), QStringLiteral("x@example.org"), QStringLiteral("Hi")));
    EXPECT_EQ(app->failedMail, QStringLiteral("Hi|x@example.org"));
    EXPECT_TRUE(QDir(AppKestrin::temporaryDirectory()).entryList(QDir::Files).isEmpty());

    // An address that would read as an option never reaches the program.
    fakeMail(0);
    // The first run in this test wrote this file; with it gone, its absence afterwards proves that
    // the program was not started.
    QFile::remove(temp.filePath(QStringLiteral("args")));
    // The recipient begins with a dash, so a mail program could take it for a switch.
    EXPECT_FALSE(app->sendMailToSubjectBody(QStringLiteral("-oQ/tmp/x"), QStringLiteral("Hi"), QStringLiteral("b")));
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("args"))));
}

TEST_F(MailTest, AFailureIsShownInAnAlert)
{
    app->showAlerts = true;
    KNWriteDefaultStringValue(QStringLiteral("MailProgram"), temp.filePath(QStringLiteral("no-such-mail")));
    QString title, message, button;
    // The alert holds up the call until it is answered. The timer fires inside the alert's own
    // event loop, which is the only chance to read it and press its button, so it must be started
    // before the mail is sent.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the alert is up there is no modal window, or it is some other one; the function
        // then just waits for the next tick.
        QWidget* panel = QApplication::activeModalWidget();
        if (!panel || panel->objectName() != u"AlertPanel")
            return;
        title = panel->windowTitle();
        if (auto* label = panel->findChild<QLabel*>(QStringLiteral("AlertMessage")))
            message = label->text();
        if (auto* ok = panel->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton"))) {
            button = ok->text();
            // The click ends the alert, so title, message and button text have to be read before
            // it.
            ok->click();
        }
    });
    poll.start(10);
    EXPECT_FALSE(app->sendMailToSubjectBody(QStringLiteral("x@example.org"), QStringLiteral("50% off %@"),
                                            QStringLiteral("b")));
    EXPECT_EQ(title, QStringLiteral("Alert"));
    // The percent sign and %@ from the subject appear as typed, so the subject is put into the
    // message as plain text and not read as a format.
    EXPECT_EQ(message, QStringLiteral("Could not mail '50% off %@' to 'x@example.org'."));
    EXPECT_EQ(button, QStringLiteral("OK"));
}

// --- Error texts, cursors, interfaces ------------------------------------------------------

TEST_F(AppKestrinTest, ErrorTextsByErrorName)
{
    // The keys are the errno names because their numbers differ between systems. Numbers without a
    // text of their own, 0 and negative ones included, give "Unknown error".
    const std::pair<int, const char*> table[] = {
        {EPERM, "Must be super user to do this."},
        {ENOENT, "Source file does not exist"},
        {EACCES, "Write permission denied. Check permissions."},
        {EEXIST, "Destination file exists already, can't clobber."},
        {ENOSPC, "No space on disk left. Empty trash."},
        {ELOOP, "Too many symbolic links"},
        {ENAMETOOLONG, "Name too long: 255 characters maximum for file or 1023 characters maximum for entire pathname"},
        {EDQUOT, "File quota is exhausted. Empty trash."},
        {0, "Unknown error"},
        {62, "Unknown error"}, // another system's number for ELOOP; on Linux ETIME
        {-1, "Unknown error"},
    };
    for (auto [number, text] : table)
        EXPECT_EQ(AppKestrin::unixError(number), QString::fromLatin1(text)) << number;
}

TEST_F(AppKestrinTest, CursorsAreMadeOnceWithTheirHotSpots)
{
    struct Case {
        // A pointer to the static accessor and not to the cursor, so the loop can call it twice.
        const Cursor* (*get)();
        Point hotSpot;
    };
    const Case cases[] = {
        {&AppKestrin::crossCursor, {7, 7}},    {&AppKestrin::zoomInCursor, {9, 9}},
        {&AppKestrin::zoomOutCursor, {9, 9}},  {&AppKestrin::handCursor, {7, 7}},
        {&AppKestrin::pencilCursor, {0, 15}},  {&AppKestrin::autoTraceCursor, {7, 7}},
        {&AppKestrin::questionCursor, {7, 7}}, {&AppKestrin::horizCursor, {7, 7}},
        {&AppKestrin::vertCursor, {7, 7}},
    };
    for (const Case& c : cases) {
        const Cursor* cursor = c.get();
        ASSERT_NE(cursor, nullptr);
        // The second call returns the same object, so a cursor can be compared by its address, as
        // the modifier test below does.
        EXPECT_EQ(c.get(), cursor);
        EXPECT_EQ(cursor->qcursor().shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor->image().isNull());
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
        // The hot spot has to reach the Qt cursor as well, in whole pixels; the pencil's (0, 15)
        // marks its lower left point.
        EXPECT_EQ(cursor->qcursor().hotSpot(), QPoint(int(c.hotSpot.x), int(c.hotSpot.y)));
    }
    // There is no cursor for rotating, so a caller has to be ready for null.
    EXPECT_EQ(AppKestrin::rotateCursor(), nullptr);
}

TEST_F(AppKestrinTest, ModifierKeysChooseTemporaryCursors)
{
    TestDocument document;
    app->setMainWindow(addWindow(&document));
    // Static because the callback below hands out its address, which must stay valid for as long
    // as the callback is installed.
    static const Cursor toolCursor(Qt::IBeamCursor);
    AppKestrin::setGraphicClassCursor([](const ClassInfo& graphicClass) {
        return &graphicClass == &AppTestGraphic::staticClassInfo() ? &toolCursor : nullptr;
    });
    // A plain window without any link to the document. The application still reacts to keys
    // pressed in it, so it watches the events of the whole program.
    QWindow window;
    window.resize(50, 50);
    window.show();

    // Control is the Meta key. Without a tool, Control alone changes nothing.
    QTest::keyPress(&window, Qt::Key_Meta);
    EXPECT_EQ(app->cursorPushed(), AppKestrin::CursorNotPushed);
    EXPECT_EQ(app->cursor(), AppKestrin::arrowCursor());
    QTest::keyRelease(&window, Qt::Key_Meta);

    TestMatrix matrix;
    matrix.image = QStringLiteral("AppTestGraphic");
    // From here on there is a tool, whose cursor comes from the callback; this is what makes
    // Control have an effect below.
    app->setCurrentGraphic(&matrix);
    EXPECT_EQ(app->cursor(), &toolCursor);

    int resets = document.resets;
    QTest::keyPress(&window, Qt::Key_Meta);
    EXPECT_EQ(app->cursorPushed(), AppKestrin::CursorArrowPushed);
    EXPECT_EQ(app->cursor(), AppKestrin::arrowCursor());
    // The document is told to reset its cursor, since otherwise the old shape would stay on
    // screen.
    EXPECT_GT(document.resets, resets);

    // The modifiers are taken from mouse events too: Control with Shift gives the zoom-in cursor,
    // and adding Alt on the release turns it into zoom-out.
    QTest::mousePress(&window, Qt::LeftButton, Qt::MetaModifier | Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(app->cursor(), AppKestrin::zoomInCursor());
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier, QPoint(10, 10));
    EXPECT_EQ(app->cursor(), AppKestrin::zoomOutCursor());

    // Letting go of every modifier brings the tool's cursor back.
    resets = document.resets;
    QTest::keyRelease(&window, Qt::Key_Meta, Qt::MetaModifier);
    EXPECT_EQ(app->cursorPushed(), AppKestrin::CursorNotPushed);
    EXPECT_EQ(app->cursor(), &toolCursor);
    // The way back to the tool's cursor costs exactly one reset.
    EXPECT_EQ(document.resets, resets + 1);

    // Without the callback the arrow is used although the tool is still chosen. Taking it out also
    // keeps it from reaching into later tests.
    AppKestrin::setGraphicClassCursor({});
    EXPECT_EQ(app->cursor(), AppKestrin::arrowCursor());
}

TEST_F(AppKestrinTest, InterfacesAreFoundByName)
{
    Object owner;
    Object* builtFor = nullptr;
    // An interface is a name with a function that builds it for an owner and tells whether that
    // worked. This one writes to a local variable by reference, so it must be unregistered before
    // the test returns.
    AppKestrin::registerInterface(QStringLiteral("AppTestPanel"), [&](Object* o) { builtFor = o; return true; });
    AppKestrin::registerInterface(QStringLiteral("AppTestBroken"), [](Object*) { return false; });
    // Success is answered with the application object; a builder that fails and a name nobody
    // registered both give null.
    EXPECT_EQ(app->loadNibSectionOwnerWithNamesFromZone(QStringLiteral("AppTestPanel"), &owner), app.get());
    EXPECT_EQ(builtFor, &owner);
    EXPECT_EQ(app->loadNibSectionOwnerWithNamesFromZone(QStringLiteral("AppTestBroken"), &owner), nullptr);
    EXPECT_EQ(app->loadNibSectionOwnerWithNamesFromZone(QStringLiteral("NoSuchInterface"), &owner), nullptr);
    // Registering an empty function takes the name out of use. The registry is reached through
    // static calls and not through this test's application, so the test clears its own entries.
    AppKestrin::registerInterface(QStringLiteral("AppTestPanel"), {});
    AppKestrin::registerInterface(QStringLiteral("AppTestBroken"), {});
}

} // namespace
} // namespace moldra
