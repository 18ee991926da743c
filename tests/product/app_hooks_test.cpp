// What the application answers about documents, tools, exports, menus and
// print settings.
#include "product/app_fixture.h"

#include "framework/defaults_helpers.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

using AppHooksTest = AppTyphraTest;

// Each step depends on the documents the previous ones left open, so their order matters: none,
// then one, then two, then two behind a plain window.
TEST_F(AppHooksTest, TopDocumentIsTheMainDocumentElseTheLastElseANewOne)
{
    EXPECT_EQ(typhra->currentDocument(), nullptr);
    // With nothing open, asking for the top document has to create one, which is why exactly one
    // document is counted afterwards.
    Window* made = typhra->topDocument();
    ASSERT_TRUE(documentTYInWindow(made));
    EXPECT_EQ(openDocuments().size(), 1u);

    std::shared_ptr<DocumentTyphra> second = newDocument();
    second->window()->makeKeyAndOrderFront();
    EXPECT_EQ(typhra->topDocument(), second->window());
    EXPECT_EQ(typhra->currentDocument(), second.get());
    // Two: the document topDocument() made above and this second one.
    EXPECT_EQ(typhra->layoutCount(), 2);

    // A main window that shows no document: the last document window.
    Window plain(Rect(10, 10, 100, 100), TitledWindowMask);
    // Taking main status from the second document separates the two lookups: currentDocument()
    // becomes null, while topDocument() falls back to an open document. The count staying at 2
    // shows that the fallback made no new one.
    plain.makeKeyAndOrderFront();
    ASSERT_EQ(app->mainWindow(), &plain);
    EXPECT_EQ(typhra->currentDocument(), nullptr);
    EXPECT_EQ(typhra->anyInWindow(&plain), nullptr);
    EXPECT_EQ(typhra->topDocument(), second->window());
    EXPECT_EQ(typhra->anyInWindow(second->window()), second.get());
    EXPECT_EQ(typhra->layoutCount(), 2);
}

TEST_F(AppHooksTest, ToolHooksActOnTheMainWindowsDocument)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    clickTool(*document, QStringLiteral("MRectangle"));
    ASSERT_TRUE(typhra->currentGraphic());
    EXPECT_EQ(typhra->currentGraphic()->name(), "MRectangle");

    // Passing null clears the document's tool as well, because the application works on the main
    // window's document and not on a copy of its own.
    typhra->select(nullptr);
    EXPECT_EQ(document->currentGraphic(), nullptr);

    // Editing Super Text (mode 3) and paragraph text (mode 0) pick their
    // tools.
    clickTool(*document, QStringLiteral("MCircle"));
    // The circle is chosen first so that each edit mode has to replace a tool; a leftover
    // selection could not satisfy the name checks.
    typhra->startEditMode(3);
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TYGraphic");
    typhra->startEditMode(0);
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TextGraphic");

    // Compared with the state before the action, so the test holds whether the tools start hidden
    // or shown.
    const bool hidden = document->toolsHidden();
    EXPECT_TRUE(app->sendAction("showTools:", nullptr, nullptr));
    EXPECT_NE(document->toolsHidden(), hidden);
}

TEST_F(AppHooksTest, ExportStateDecidesBitDepthAndAlpha)
{
    KNWriteDefaultIntValue(QStringLiteral("TIFFBitDepth"), 2);
    KNWriteDefaultBoolValue(QStringLiteral("TIFFHasAlpha"), true);
    // The qualified call bypasses the product's override and gives the framework's own depth,
    // which is expected whenever no export is running.
    const int framework = typhra->AppKestrin::bitDepth();
    EXPECT_EQ(typhra->bitDepth(), framework);
    // Outside an export the request for no alpha does not show, and true is still expected. The
    // false stays in force for the GIF step below.
    typhra->setWantsAlpha(false);
    EXPECT_TRUE(typhra->wantsAlpha());

    // One export flag is on at a time, and each is cleared before the next, so a result belongs to
    // a single kind of export.
    typhra->setIsExportingHTML(true);
    EXPECT_EQ(typhra->bitDepth(), 520);
    EXPECT_TRUE(typhra->wantsAlpha());
    typhra->setIsExportingHTML(false);

    typhra->setIsMakingGIF(true);
    EXPECT_EQ(typhra->bitDepth(), 520);
    EXPECT_FALSE(typhra->wantsAlpha());
    typhra->setIsMakingGIF(false);
    typhra->setIsMakingJPEG(true);
    typhra->setWantsAlpha(true);
    EXPECT_TRUE(typhra->wantsAlpha());
    typhra->setIsMakingJPEG(false);
    EXPECT_NE(typhra->bitDepth(), 520);
}

TEST_F(AppHooksTest, MenuBarOnDocumentWindowsWithCommandsEnabledByTheirReceivers)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    // Measured before the window is shown, so the later comparison proves that the menu bar takes
    // no height from the page's content.
    const Size content = document->window()->contentSize();
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(document->window()->menuBar());
    EXPECT_EQ(document->window()->contentSize().height, content.height);

    Menu* file = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("File")));
    ASSERT_TRUE(file);
    QStringList titles;
    for (const auto& item : file->itemArray())
        titles << item->title();
    for (const char* title : {"New", "New From Template...", "Open...", "Save", "Save As...", "Save To...",
             "Save To Template...", "Revert to Saved", "Close", "Page Layout...", "Print...", "Quit"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;

    // Enabled states are read only after an update, which asks the receivers again with this
    // document in front.
    file->update();
    // Hides the fixture's enabled(), which finds the menu by its title; this one takes a menu
    // already at hand.
    auto enabled = [](Menu* menu, const char* title) {
        return menu->itemWithTitle(QString::fromLatin1(title))->isEnabled();
    };
    EXPECT_TRUE(enabled(file, "New"));
    EXPECT_TRUE(enabled(file, "Save"));
    EXPECT_TRUE(enabled(file, "Quit"));

    // The application's own rule for printing: an empty page prints nothing.
    MenuItem print(QStringLiteral("Print..."), "doPrint:");
    // The item belongs to no menu, so the answer comes from its action and the page. It turns from
    // false to true once the rectangle is inserted.
    EXPECT_FALSE(typhra->validateMenuItem(print));
    document->currentPage()->insertGraphic(rectangle(Rect(10, 10, 30, 30)));
    EXPECT_TRUE(typhra->validateMenuItem(print));

    Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
    ASSERT_TRUE(tools);
    tools->update();
    EXPECT_TRUE(enabled(tools, "Inspector..."));
    EXPECT_TRUE(enabled(tools, "Colors..."));
    EXPECT_TRUE(enabled(tools, "PostScript Window..."));
    EXPECT_TRUE(enabled(tools, "Patterns..."));
    EXPECT_TRUE(enabled(tools, "Pattern Editor..."));
    // The Animator module is built beside the program.
    EXPECT_TRUE(enabled(tools, "Animator..."));
    // The Autotrace panel asks for a picture file when the page has none.
    EXPECT_TRUE(enabled(tools, "Autotrace..."));
}

TEST_F(AppHooksTest, PrintCommandIsDisabledWithoutADocument)
{
    MenuItem print(QStringLiteral("Print..."), "doPrint:");
    EXPECT_FALSE(typhra->validateMenuItem(print));
    // A second action that needs no document shows that validation does not simply refuse
    // everything while none is open.
    MenuItem demo(QStringLiteral("Demo"), "autoLoadEffects:");
    EXPECT_TRUE(typhra->validateMenuItem(demo));
}

TEST_F(AppHooksTest, DefaultPrintSettingsRoundTripThroughOSPrintInfo)
{
    EXPECT_EQ(typhra->printInfoPath(), QDir(AppKestrin::libraryDirectory()).filePath(QStringLiteral("OS_PrintInfo")));
    auto settings = std::make_shared<PrintInfo>();
    settings->setPaperSize(Size(500, 700));
    PrintInfo::setSharedPrintInfo(settings);
    typhra->saveDefaultPrintInfo();
    // Dropping the shared settings means the 500 x 700 size read back below has to come from the
    // file.
    PrintInfo::setSharedPrintInfo(nullptr);
    ASSERT_TRUE(QFileInfo(typhra->printInfoPath()).isFile());
    EXPECT_EQ(typhra->defaultPrintInfo()->paperSize(), Size(500, 700));

    // A damaged file gives the default settings.
    QFile damaged(typhra->printInfoPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not an archive");
    // Closing flushes the damaged bytes to disk before they are read. The expected size then comes
    // from a fresh PrintInfo, so the 500 x 700 loaded earlier must not linger.
    damaged.close();
    EXPECT_EQ(typhra->defaultPrintInfo()->paperSize(), PrintInfo().paperSize());
}

} // namespace
} // namespace moldra::test
