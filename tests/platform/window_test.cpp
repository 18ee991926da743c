// The on-screen side of windows: delegates hear of real window events, key
// and main status, titles, frame autosave.
#include "platform/application.h"
#include "platform/panel.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "platform/window_delegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace moldra {
namespace {

// The closable bit matters here: performClose refuses a window that lacks it.
constexpr unsigned standardStyle = TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask | ResizableWindowMask;

// Writes each window event into one log, so that tests can compare the exact order of calls. Its
// public fields steer the answers: limit caps a resize, allowClose answers the question before
// closing, and special and own choose a field editor.
class Recorder : public Object, public WindowDelegate {
public:
    Size windowWillResizeToSize(Window&, Size size) override
    {
        log.push_back("willResize");
        // Each side is cut separately: 500 by 400 under a limit of 300 by 200 gives 300 by 200.
        // Without a limit the proposed size is returned unchanged.
        if (limit)
            size = Size(std::min(size.width, limit->width), std::min(size.height, limit->height));
        return size;
    }
    void windowDidResize(Window&) override { log.push_back("didResize"); }
    void windowDidMove(Window&) override { log.push_back("didMove"); }
    void windowDidBecomeKey(Window&) override { log.push_back("becomeKey"); }
    void windowDidResignKey(Window&) override { log.push_back("resignKey"); }
    void windowDidBecomeMain(Window&) override { log.push_back("becomeMain"); }
    void windowDidResignMain(Window&) override { log.push_back("resignMain"); }
    bool windowShouldClose(Window&) override
    {
        log.push_back("shouldClose");
        return allowClose;
    }
    void windowWillClose(Window&) override { log.push_back("willClose"); }
    QTextEdit* windowWillReturnFieldEditorToObject(Window&, Object* client) override
    {
        // While special is unset, a null client matches it, but own is null then as well, so the
        // answer is still that there is no editor of its own.
        return client == special ? own : nullptr;
    }

    bool has(const std::string& entry) const { return std::count(log.begin(), log.end(), entry) > 0; }

    // Several tests compare the whole log, so one more logged callback would change what they
    // expect.
    std::vector<std::string> log;
    bool allowClose = true;
    std::optional<Size> limit;
    // Both pointers refer to objects of the test and are not owned here.
    Object* special = nullptr;
    QTextEdit* own = nullptr;
};

// A shown window with a recording delegate.
struct Shown {
    explicit Shown(const Rect& content = Rect(100, 300, 240, 160), unsigned style = standardStyle)
        : window(content, style)
    {
        // The delegate is set before the window is shown; what showing logs is cleared below.
        window.setDelegate(&delegate);
        window.orderFront();
        // A non-fatal check, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
        // Leaves time for late activation and move events, which would otherwise land in the log
        // after it was cleared.
        QTest::qWait(20);
        delegate.log.clear();
    }
    Window window;
    Recorder delegate;
};

TEST(WindowOnScreen, UserResizeAsksTheDelegateWhichMayChangeTheSize)
{
    // Declared before the window and so destroyed after it, since Qt widgets need the application
    // for as long as they live.
    Application app;
    Shown s;
    s.delegate.limit = Size(300, 200);
    s.window.widget()->windowHandle()->resize(500, 400); // as the window manager does
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.delegate.has("didResize"); }, 2000));
    // Qt keeps the top-left corner, so the bottom-left origin moved as well.
    EXPECT_EQ(s.delegate.log, (std::vector<std::string> { "willResize", "didMove", "didResize" }));
    // The window began at y 300 with a height of 160, so its top edge is at 460. With a height of
    // 200 and the top kept, the origin drops to 260, which is the didMove in the log.
    EXPECT_EQ(s.window.frame().size, Size(300, 200));
    // The widget has to be brought back from 500 by 400 to the size the delegate granted, not just
    // the stored frame.
    EXPECT_EQ(s.window.widget()->size(), QSize(300, 200));

    // The program's own resizing is not offered to the delegate.
    s.delegate.log.clear();
    // The limit of 300 by 200 is still set, so a frame of 640 by 480 shows that it was not
    // consulted.
    s.window.setFrame(Rect(100, 300, 640, 480));
    EXPECT_FALSE(s.delegate.has("willResize"));
    EXPECT_TRUE(s.delegate.has("didResize"));
    EXPECT_EQ(s.window.frame(), Rect(100, 300, 640, 480));
}

TEST(WindowOnScreen, MovesAreReportedInScreenCoordinates)
{
    Application app;
    Shown s;
    // Qt counts y from the top of the screen and the frame from the bottom. With a top edge at 40
    // and a height of 160, a screen 800 high gives an origin of 800 - 40 - 160 = 600.
    const int screenHeight = QApplication::primaryScreen()->geometry().height();
    s.window.widget()->windowHandle()->setPosition(30, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.delegate.has("didMove"); }, 2000));
    // A move alone must not be reported as a resize.
    EXPECT_EQ(s.delegate.log, (std::vector<std::string> { "didMove" }));
    // y grows upwards from the bottom of the main screen.
    EXPECT_EQ(s.window.frame(), Rect(30, float(screenHeight - 40 - 160), 240, 160));
}

TEST(WindowOnScreen, ShouldCloseMayRefuseAndTheWindowStays)
{
    Application app;
    Shown s;
    s.delegate.allowClose = false;
    // performClose and the close box both ask the delegate, which makes the two entries in the log
    // below.
    EXPECT_FALSE(s.window.performClose());
    s.window.widget()->windowHandle()->close(); // the close box
    // A refused close gives no event to wait for, so this waits a fixed time and then checks that
    // nothing happened.
    QTest::qWait(20);
    EXPECT_TRUE(s.window.isVisible());
    EXPECT_EQ(s.delegate.log, (std::vector<std::string> { "shouldClose", "shouldClose" }));

    s.delegate.allowClose = true;
    s.delegate.log.clear();
    s.window.widget()->windowHandle()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window.isVisible(); }, 2000));
    // The delegate hears of the closing before the window gives up key and main status.
    EXPECT_EQ(s.delegate.log, (std::vector<std::string> { "shouldClose", "willClose", "resignKey", "resignMain" }));
    // No other window is there to take over, so both become null.
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(app.mainWindow(), nullptr);
    // A closed window is still the application's until it is destroyed.
    EXPECT_EQ(app.windows(), std::vector<Window*> { &s.window });
}

TEST(WindowOnScreen, CloseDoesNotAskAndAWindowWithoutCloseBoxRefusesPerformClose)
{
    Application app;
    Shown plain(Rect(100, 300, 240, 160), TitledWindowMask);
    EXPECT_FALSE(plain.window.performClose());
    EXPECT_TRUE(plain.window.isVisible());
    plain.delegate.allowClose = false;
    // close skips the question, so the window goes although the delegate would have refused.
    plain.window.close();
    EXPECT_FALSE(plain.window.isVisible());
    // Just the first entry is compared; entries about lost key or main status may follow it.
    EXPECT_EQ(plain.delegate.log.front(), "willClose");
    EXPECT_FALSE(plain.delegate.has("shouldClose"));
}

TEST(WindowOnScreen, KeyAndMainAreOurStateAndFollowQtsActivation)
{
    Application app;
    // b is shown last, and so the wait below is for b to become key.
    Shown a, b;
    // Showing made each active in turn; the last one Qt activated is key and main.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.keyWindow() == &b.window; }, 2000));
    EXPECT_EQ(app.mainWindow(), &b.window);

    a.delegate.log.clear();
    b.delegate.log.clear();
    // Our state changes within the call: the checks that follow run without an event loop. Qt's
    // own activation comes later, and must then leave a as key.
    a.window.makeKeyWindow();
    EXPECT_EQ(app.keyWindow(), &a.window);
    EXPECT_EQ(app.mainWindow(), &a.window);
    // Key status is given up and taken before main status. Each delegate has its own log, so the
    // order between the two windows is not checked.
    EXPECT_EQ(b.delegate.log, (std::vector<std::string> { "resignKey", "resignMain" }));
    EXPECT_EQ(a.delegate.log, (std::vector<std::string> { "becomeKey", "becomeMain" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == a.window.widget(); }, 2000));
    EXPECT_EQ(app.keyWindow(), &a.window);

    // A panel takes the keyboard but the document stays main; when it goes,
    // the main window is key again.
    Panel panel(Rect(400, 300, 100, 100), TitledWindowMask | ClosableWindowMask);
    panel.makeKeyAndOrderFront();
    EXPECT_EQ(app.keyWindow(), &panel);
    EXPECT_EQ(app.mainWindow(), &a.window);
    // The key status goes back to the main window, a, and not to b.
    panel.orderOut();
    EXPECT_EQ(app.keyWindow(), &a.window);

    // The key and main window leaving the screen hands both on.
    a.window.orderOut();
    // b is the one window left on screen and receives both without asking.
    EXPECT_EQ(app.mainWindow(), &b.window);
    EXPECT_EQ(app.keyWindow(), &b.window);
}

TEST(WindowOnScreen, APanelThatBecomesKeyOnlyIfNeededIsNotMadeKeyByActivation)
{
    Application app;
    Shown doc;
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.keyWindow() == &doc.window; }, 2000));
    Panel palette(Rect(400, 300, 100, 100), TitledWindowMask);
    // Keeps Qt's activation from making the panel key; the explicit makeKeyWindow below still
    // does.
    palette.setBecomesKeyOnlyIfNeeded(true);
    palette.orderFront();
    // Without waiting for Qt to activate the palette, the next check would pass before anything
    // could have gone wrong.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == palette.widget(); }, 2000));
    EXPECT_EQ(app.keyWindow(), &doc.window);
    palette.makeKeyWindow();
    EXPECT_EQ(app.keyWindow(), &palette);
}

TEST(WindowOnScreen, TitleRepresentedFileAndEditedMark)
{
    Application app;
    Window window(Rect(0, 0, 200, 100), standardStyle);
    // The title is built from the path as file name, dash and directory, while Qt gets the full
    // path.
    window.setTitleWithRepresentedFilename(QStringLiteral("/home/ann/Art/Poster.moldra"));
    EXPECT_EQ(window.title(), QStringLiteral("Poster.moldra \u2014 /home/ann/Art"));
    EXPECT_EQ(window.widget()->windowFilePath(), QStringLiteral("/home/ann/Art/Poster.moldra"));
    EXPECT_FALSE(window.widget()->isWindowModified());
    window.setDocumentEdited(true);
    EXPECT_TRUE(window.isDocumentEdited());
    EXPECT_TRUE(window.widget()->isWindowModified());
    // Qt's mark placeholder typed in a title stays text.
    window.setTitle(QStringLiteral("a[*]b"));
    // Qt reads "[*]" as the place for its modified mark and a doubled "[*][*]" as the literal
    // text. The typed one is therefore doubled, and the single one at the end is the real place
    // for the mark.
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("a[*][*]b[*]"));
}

TEST(WindowOnScreen, ContentViewFillsTheWindowBelowItsMenuBar)
{
    Application app;
    Window window(Rect(0, 0, 200, 100), standardStyle);
    auto* view = new QLabel(QStringLiteral("content"));
    // The label was made without a parent; the window's widget becomes its parent and would delete
    // it.
    window.setContentView(view);
    EXPECT_EQ(view->parentWidget(), window.widget());
    // With no menu bar the view starts at the top-left corner and has the full size of the window.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 100));
    window.setContentSize(Size(300, 150));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(window.contentSize(), Size(300, 150));

    // Taking the view out clears its parent and hands ownership to the caller, hence the delete
    // below.
    QWidget* taken = window.takeContentView();
    EXPECT_EQ(taken, view);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(window.contentView(), nullptr);
    delete taken;
}

TEST(WindowOnScreen, FieldEditorIsTheWindowsUnlessTheDelegateHasOne)
{
    Application app;
    Window window(Rect(0, 0, 200, 100), standardStyle);
    Recorder delegate;
    window.setDelegate(&delegate);
    // The first argument says whether an editor may be created. With false and none made yet, the
    // answer is null.
    EXPECT_EQ(window.fieldEditor(false, nullptr), nullptr);
    QTextEdit* shared = window.fieldEditor(true, nullptr);
    ASSERT_NE(shared, nullptr);
    // Once created, the same editor is given out again, hidden and parented to the window.
    EXPECT_EQ(window.fieldEditor(false, nullptr), shared);
    EXPECT_FALSE(shared->isVisible());
    EXPECT_EQ(shared->parentWidget(), window.widget());

    QTextEdit own;
    Object client;
    delegate.special = &client;
    delegate.own = &own;
    // The delegate's editor wins for its special client. The null client of the next line does not
    // match, so the shared editor comes back unchanged.
    EXPECT_EQ(window.fieldEditor(true, &client), &own);
    EXPECT_EQ(window.fieldEditor(true, nullptr), shared);
}

// Points the shared store at a temporary file, so that frames are neither read from nor written to
// the user's real settings.
class FrameAutosave : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::useStorageFile(dir.filePath(QStringLiteral("defaults.ini"))); }
    // Runs before the members are destroyed, so the directory still exists while the store writes
    // what it holds and moves away.
    void TearDown() override { UserDefaults::useStorageFile(UserDefaults::defaultStoragePath()); }
    QTemporaryDir dir;
    Application app;
};

TEST_F(FrameAutosave, AFrameSavedUnderANameIsRestoredByTheNextWindow)
{
    {
        Window first(Rect(10, 10, 200, 100), standardStyle);
        ASSERT_TRUE(first.setFrameAutosaveName(QStringLiteral("Progress_Monitor")));
        // One window per name.
        Window other(Rect(10, 10, 200, 100), standardStyle);
        // Refused while first is alive and holds the name. The end of the block frees it for
        // second.
        EXPECT_FALSE(other.setFrameAutosaveName(QStringLiteral("Progress_Monitor")));
        first.orderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.widget()));
        first.setFrame(Rect(40, 50, 320, 240));
        // Moved by the user: saved again.
        first.widget()->windowHandle()->setPosition(60, 70);
        // Waits for the frame itself to follow, since no delegate is attached here to report the
        // move.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.frame().origin.x == 60; }, 2000));
    }
    // Starts from another frame, so the values compared below cannot be its own.
    Window second(Rect(0, 0, 100, 100), standardStyle);
    // Claiming the name also applies the frame saved under it; no separate call is needed.
    EXPECT_TRUE(second.setFrameAutosaveName(QStringLiteral("Progress_Monitor")));
    const int screenHeight = QApplication::primaryScreen()->geometry().height();
    // The size comes from setFrame and the position from the later move. On a screen 800 high, y
    // is 800 - 70 - 240 = 490.
    EXPECT_EQ(second.frame(), Rect(60, float(screenHeight - 70 - 240), 320, 240));
}

TEST_F(FrameAutosave, DamagedOrUnreachableFramesAreIgnored)
{
    Window window(Rect(5, 6, 200, 100), standardStyle);
    const Rect before = window.frame();
    // In order: a field that is no number, too few fields, a width of zero, a place far off the
    // screen, and no text.
    for (const char* saved : { "1 2 x 4", "1 2 3", "10 10 0 50", "50000 50000 100 100", "" }) {
        SCOPED_TRACE(saved);
        UserDefaults::standard().setObject(QStringLiteral("Window Frame Find"), QString::fromLatin1(saved));
        EXPECT_FALSE(window.setFrameUsingName(QStringLiteral("Find")));
        // A refused frame must leave the window as it was, with no field taken over in part.
        EXPECT_EQ(window.frame(), before);
    }
    // Saves as "x y width height" under the key "Window Frame " plus the name, without the window
    // having claimed that name for autosave.
    window.saveFrameUsingName(QStringLiteral("Find"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("Window Frame Find")), QStringLiteral("5 6 200 100"));
    // Static, so a saved frame can be removed without a window; restoring it then fails.
    Window::removeFrameUsingName(QStringLiteral("Find"));
    EXPECT_FALSE(window.setFrameUsingName(QStringLiteral("Find")));
}

} // namespace
} // namespace moldra
