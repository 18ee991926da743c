// The source windows of the PostScript windows: names and places, opening,
// saving, drops and Paste PostScript, the questions before edited code is
// lost, the EPS header with its bounding box from real drags, the
// conformance alert, Copy PostScript and the menu items.
#include "product/yap_fixture.h"

#include "framework/text_finder.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/window.h"
#include "product/app_typhra.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace moldra::test {
namespace {

class YapWindowsTest : public YapTest {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }
    static QByteArray contents(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Sends a drag of `data` onto the text, entry then drop, as Qt
    // delivers them; answers whether the entry was accepted.
    static bool dropOn(PSText* text, QMimeData* data)
    {
        QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(text->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(40, 40), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &drop);
        return true;
    }
    // A drag in the output view between two points of the view (y up),
    // posted whole, with fractional positions as a tablet gives them.
    void dragInOutput(Point from, Point to, int steps = 4)
    {
        YapOutput* view = output();
        const double height = view->frameSize().height;
        for (int i = 0; i <= steps + 1; ++i) {
            const bool press = i == 0;
            const bool release = i == steps + 1;
            const double t = release ? 1.0 : steps > 0 ? double(i) / steps : 0.0;
            const QPointF at(from.x + (to.x - from.x) * t, height - (from.y + (to.y - from.y) * t));
            const QEvent::Type type = press ? QEvent::MouseButtonPress
                : release                   ? QEvent::MouseButtonRelease
                                            : QEvent::MouseMove;
            auto* event = new QMouseEvent(type, at, view->mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
                                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::postEvent(view, event);
        }
        QApplication::processEvents();
        QApplication::processEvents();
    }
    bool itemEnabled(const char* title)
    {
        Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
        Menu* code = tools->submenuOfItem(tools->itemWithTitle(QStringLiteral("PostScript")));
        EXPECT_TRUE(code);
        MenuItem* item = code ? code->itemWithTitle(QString::fromLatin1(title)) : nullptr;
        EXPECT_TRUE(item) << title;
        if (!item)
            return false;
        code->update();
        return item->isEnabled();
    }
};

TEST_F(YapWindowsTest, NewWindowsAreNamedInTurnAndCascadeFromTheRight)
{
    std::shared_ptr<YapDocument> first = openCodeWindow();
    std::shared_ptr<YapDocument> second = openCodeWindow();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->docName(), QStringLiteral("PS untitled 1"));
    EXPECT_EQ(second->docName(), QStringLiteral("PS untitled 2"));
    EXPECT_TRUE(first->window()->title().startsWith(QStringLiteral("PS untitled 1")));
    EXPECT_EQ(first->window()->frame().origin, Point(453, 1));
    EXPECT_EQ(second->window()->frame().origin, Point(448, 1));
    EXPECT_TRUE(second->window()->isKeyWindow());
    // One output window for all of them.
    EXPECT_EQ(first->controller(), second->controller());
    // The text is first responder, ready for typing.
    EXPECT_EQ(second->window()->firstResponder(), second->text());
    // New PostScript Window from the menu is a third, one step further.
    Application::shared()->sendAction("anotherWindow:", nullptr, nullptr);
    ASSERT_EQ(YapDocument::openDocuments().size(), 3u);
    EXPECT_EQ(YapDocument::openDocuments().back()->window()->frame().origin, Point(443, 1));
}

TEST_F(YapWindowsTest, SaveAsksWhereOnceAndThenWritesTheFileWithoutAPanel)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    typeCode(*source, QStringLiteral("%!PS\n0 0 moveto"));
    const QString file = path(QStringLiteral("first.ps"));
    answerSavePanel(file);
    Application::shared()->sendAction("save:", nullptr, nullptr);
    EXPECT_EQ(contents(file), QByteArray("%!PS\n0 0 moveto"));
    EXPECT_EQ(source->docName(), QStringLiteral("first.ps"));
    EXPECT_EQ(source->filename(), file);
    EXPECT_FALSE(source->window()->isDocumentEdited());

    // Now Save writes the file directly: a panel would fail the test.
    typeCode(*source, QStringLiteral(" 1"));
    EXPECT_TRUE(source->window()->isDocumentEdited());
    Application::shared()->sendAction("savePS:", nullptr, nullptr);
    EXPECT_EQ(contents(file), QByteArray("%!PS\n0 0 moveto 1"));
    EXPECT_FALSE(source->window()->isDocumentEdited());

    // Save As asks again.
    const QString other = path(QStringLiteral("second.ps"));
    answerSavePanel(other);
    Application::shared()->sendAction("savePSAs:", nullptr, nullptr);
    EXPECT_EQ(contents(other), QByteArray("%!PS\n0 0 moveto 1"));
    EXPECT_EQ(source->docName(), QStringLiteral("second.ps"));
}

TEST_F(YapWindowsTest, AFailedSaveSaysSoAndKeepsTheNameAndTheEditedMark)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    typeCode(*source, QStringLiteral("1 2 add"));
    // A folder that is not there.
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(source->saveDocument(path(QStringLiteral("missing/folder/code.ps"))));
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Can't write file."))) << alertMessage.toStdString();
    EXPECT_EQ(source->docName(), QStringLiteral("PS untitled 1"));
    EXPECT_TRUE(source->window()->isDocumentEdited());

    // A character no PostScript file can hold: nothing is written.
    const QString file = path(QStringLiteral("arrow.ps"));
    setCode(*source, QStringLiteral("(\u2192) show"));
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(source->saveDocument(file));
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Can't write file."))) << alertMessage.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(source->window()->isDocumentEdited());
}

TEST_F(YapWindowsTest, FilesOpenByteForByteAndUnreadableOnesAreSaidSo)
{
    // Every byte that is text comes back as it was; line ends come back as
    // line feeds (PostScript reads CR, LF and CR LF alike).
    const QByteArray bytes("%!PS-Adobe-3.0\r\n(\x80\xa9\xe9) show\n\ttab\x01\n");
    const QString good = writeFile(QStringLiteral("good.ps"), bytes);
    std::shared_ptr<YapDocument> opened = YapDocument::newFromFile(good);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->docName(), QStringLiteral("good.ps"));
    EXPECT_FALSE(opened->window()->isDocumentEdited());
    const QString copy = path(QStringLiteral("copy.ps"));
    ASSERT_TRUE(opened->saveDocument(copy));
    EXPECT_EQ(contents(copy), QByteArray(bytes).replace("\r\n", "\n"));

    // Not text, a FIFO, a folder, too large: refused without hanging.
    const QString binary = writeFile(QStringLiteral("binary.eps"), QByteArray("%!PS\0\xff", 6));
    const QString fifo = path(QStringLiteral("fifo.ps"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = path(QStringLiteral("huge.ps"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(YapDocument::largestFile + 1));
    }
    for (const QString& refused : {binary, fifo, huge, temp.path()})
        EXPECT_EQ(opened->loadFile(refused), YapDocument::LoadResult::Unreadable) << refused.toStdString();
    EXPECT_EQ(opened->docName(), QStringLiteral("copy.ps"));

    // From the controller's open panel: "Can't open file."; the untitled
    // window made for it stays.
    const std::size_t before = YapDocument::openDocuments().size();
    answerSavePanel(binary);
    answerAlert("AlertDefaultButton");
    control()->openDocument(nullptr);
    EXPECT_EQ(alertTitle, QStringLiteral("User Code"));
    EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
    EXPECT_EQ(YapDocument::openDocuments().size(), before + 1);

    // Into a window: "Could not open file.", the text as it was.
    std::shared_ptr<YapDocument> source = YapDocument::openDocuments().back();
    setCode(*source, QStringLiteral("kept"));
    source->window()->makeKeyAndOrderFront();
    answerSavePanel(fifo);
    answerAlert("AlertDefaultButton");
    Application::shared()->sendAction("openPS:", nullptr, nullptr);
    EXPECT_EQ(alertMessage, QStringLiteral("Could not open file."));
    EXPECT_EQ(source->string(), QStringLiteral("kept"));

    // And a good one through the same panel.
    source->window()->setDocumentEdited(false);
    answerSavePanel(good);
    Application::shared()->sendAction("openPS:", nullptr, nullptr);
    EXPECT_EQ(source->docName(), QStringLiteral("good.ps"));
    EXPECT_TRUE(source->string().startsWith(QStringLiteral("%!PS-Adobe-3.0")));
}

TEST_F(YapWindowsTest, EditedCodeIsAskedAboutBeforeClosingOpeningOrDroppingReplaceIt)
{
    const QString file = writeFile(QStringLiteral("dropped.ps"), "newpath");
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    typeCode(*source, QStringLiteral("my code"));

    // Close: Cancel keeps the window, Don't Save closes it.
    answerAlert("AlertOtherButton");
    EXPECT_FALSE(source->window()->performClose());
    EXPECT_EQ(alertTitle, QStringLiteral("Close"));
    EXPECT_EQ(alertMessage, QStringLiteral("PS untitled 1 has changes. Save them?"));
    EXPECT_TRUE(source->window()->isVisible());

    // A dropped file: Cancel keeps the code; Save saves it first.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(file)});
    answerAlert("AlertOtherButton");
    EXPECT_TRUE(dropOn(source->text(), data.get()));
    EXPECT_EQ(source->string(), QStringLiteral("my code"));
    const QString saved = path(QStringLiteral("saved.ps"));
    answerAlert("AlertDefaultButton");
    answerSavePanel(saved);
    EXPECT_TRUE(dropOn(source->text(), data.get()));
    EXPECT_EQ(contents(saved), QByteArray("my code"));
    EXPECT_EQ(source->string(), QStringLiteral("newpath"));
    EXPECT_EQ(source->docName(), QStringLiteral("dropped.ps"));
    EXPECT_FALSE(source->window()->isDocumentEdited());

    // Text dragged from elsewhere is refused; of several files the first
    // readable one is taken.
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("not a file"));
    EXPECT_FALSE(dropOn(source->text(), text.get()));
    const QString binary = writeFile(QStringLiteral("binary.ps"), QByteArray("\0", 1));
    const QString other = writeFile(QStringLiteral("other.ps"), "closepath");
    auto two = std::make_unique<QMimeData>();
    two->setUrls({QUrl::fromLocalFile(binary), QUrl::fromLocalFile(other)});
    EXPECT_TRUE(dropOn(source->text(), two.get()));
    EXPECT_EQ(source->string(), QStringLiteral("closepath"));

    // Quitting asks too: Review Unsaved, then Cancel keeps everything.
    typeCode(*source, QStringLiteral(" fill"));
    EXPECT_TRUE(typhra->anyDirtyDocs());
    answerAlerts({"AlertDefaultButton", "AlertOtherButton"});
    typhra->terminate(nullptr);
    EXPECT_EQ(alertsAnswered, 5);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("has changes"))) << alertMessage.toStdString();
    EXPECT_TRUE(source->window()->isVisible());

    // Close with Don't Save: gone, without another question.
    answerAlert("AlertAlternateButton");
    EXPECT_TRUE(source->window()->performClose());
    QApplication::processEvents();
    EXPECT_TRUE(YapDocument::openDocuments().empty());
    EXPECT_FALSE(typhra->anyDirtyDocs());
}

TEST_F(YapWindowsTest, PastePostScriptAndCopyPostScriptGoThroughThePasteboard)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    const QString postScript = QString::fromLatin1(kPostScriptPboardType);
    pasteboard.declareTypesOwner({postScript});
    pasteboard.setDataForType(QByteArray("(caf\xd5) show"), postScript);
    Application::shared()->sendAction("pasteIn:", nullptr, nullptr);
    EXPECT_EQ(source->string(), QStringLiteral("(caf\u00e0) show"));

    // Without PostScript, the text is pasted.
    pasteboard.declareTypesOwner({QString::fromLatin1(kStringPboardType)});
    pasteboard.setDataForType(QByteArray(" stroke"), QString::fromLatin1(kStringPboardType));
    Application::shared()->sendAction("pasteIn:", nullptr, nullptr);
    EXPECT_EQ(source->string(), QStringLiteral("(caf\u00e0) show stroke"));

    Application::shared()->sendAction("copyToPS:", nullptr, nullptr);
    EXPECT_EQ(pasteboard.types(), QStringList({postScript, QString::fromLatin1(kStringPboardType)}));
    EXPECT_EQ(pasteboard.dataForType(postScript), QByteArray("(caf?) show stroke"));
    EXPECT_EQ(QString::fromUtf8(pasteboard.dataForType(QString::fromLatin1(kStringPboardType))), source->string());
}

TEST_F(YapWindowsTest, TheHeaderTakesItsBoundingBoxFromADragInTheOutput)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("0 setgray 10 20 100 200 rectfill\n"));
    dragInOutput(Point(10.7f, 20.2f), Point(110.9f, 220.6f));
    const Rect band = YapOutput::copyRect();
    EXPECT_NEAR(band.origin.x, 10.7, 1e-3);
    EXPECT_NEAR(band.origin.y, 20.2, 1e-3);
    EXPECT_NEAR(band.size.width, 100.2, 1e-3);
    EXPECT_NEAR(band.size.height, 200.4, 1e-3);

    click(*source, "HeaderButton");
    const QStringList lines = source->string().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("%!PS-Adobe-2.0 EPSF-2.0"));
    EXPECT_EQ(lines[1], QStringLiteral("%%Title: PS untitled 1"));
    EXPECT_EQ(lines[2], QStringLiteral("%%Creator: Moldra"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("%%CreationDate: ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("%%For: ")));
    EXPECT_EQ(lines[5], QStringLiteral("%%DocumentFonts: (atend)"));
    EXPECT_EQ(lines[6], QStringLiteral("%%Pages: 0 1"));
    EXPECT_EQ(lines[7], QStringLiteral("%%BoundingBox: 10 20 110 220"));
    EXPECT_EQ(lines[8], QStringLiteral("%%EndComments"));
    EXPECT_EQ(lines[9], QStringLiteral("%%EndProlog"));
    EXPECT_EQ(lines[10], QString());
    EXPECT_EQ(lines[11], QStringLiteral("0 setgray 10 20 100 200 rectfill"));

    // A click without a drag: a rectangle of no size at the click.
    dragInOutput(Point(30, 40), Point(30, 40), 0);
    EXPECT_EQ(YapOutput::copyRect(), Rect(30, 40, 0, 0));

    // A line break in the document's name stays in its comment line.
    source->setName(QStringLiteral("/tmp/a\nshowpage quit\r%%EndComments.ps"));
    const QString header = source->emitHeaderToDateBBox(QStringLiteral("Thu Jan  1 00:00:00 1970\n"), Rect());
    EXPECT_EQ(header.count(QLatin1Char('\n')), 11);
    EXPECT_FALSE(header.contains(QLatin1Char('\r')));
    EXPECT_TRUE(header.split(QLatin1Char('\n'))[1].startsWith(QStringLiteral("%%Title: a")));
}

TEST_F(YapWindowsTest, TheConformanceTestAsksOnlyAboutCodeWithoutAHeader)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    // Without a question.
    setCode(*source, QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"));
    EXPECT_TRUE(source->hasHeader());
    setCode(*source, QStringLiteral("fill"));
    EXPECT_FALSE(source->hasHeader());
    EXPECT_EQ(alertsAnswered, 0);

    // Twenty characters that are no header: the alert, answered each way.
    const QString code = QStringLiteral("0 0 moveto 10 10 ln ");
    struct Answer {
        const char* button;
        bool conforming;
        bool headerInserted;
    };
    for (const Answer& answer : {Answer{"AlertDefaultButton", false, false}, Answer{"AlertAlternateButton", true, false},
                                 Answer{"AlertOtherButton", true, true}}) {
        setCode(*source, code);
        answerAlert(answer.button);
        EXPECT_EQ(source->hasHeader(), answer.conforming) << answer.button;
        EXPECT_EQ(alertTitle, QStringLiteral("User Generated Graphic"));
        EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Code does not look conforming.")));
        EXPECT_EQ(alertButtons, (std::vector<QString>{QStringLiteral("OK"), QStringLiteral("Try Anyway"),
                                                      QStringLiteral("Insert Header")}));
        EXPECT_EQ(source->string().startsWith(QStringLiteral("%!PS-Adobe-2.0 EPSF-2.0\n")), answer.headerInserted);
    }
}

TEST_F(YapWindowsTest, TheRunAndGraphicItemsAreDisabledWhileADrawingIsKey)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    EXPECT_TRUE(itemEnabled("Execute"));
    EXPECT_TRUE(itemEnabled("Clear and Execute"));
    EXPECT_TRUE(itemEnabled("Paste PostScript"));
    EXPECT_TRUE(itemEnabled("Header"));
    EXPECT_TRUE(itemEnabled("Make Graphic"));

    // From the output window the commands still reach the source window.
    control()->outputWindow()->makeKeyWindow();
    EXPECT_TRUE(itemEnabled("Execute"));

    std::shared_ptr<DocumentTyphra> drawing = newDocument();
    drawing->window()->makeKeyAndOrderFront();
    for (const char* item : {"Execute", "Clear and Execute", "Paste PostScript", "Header", "Make Graphic",
                             "New PostScript Window"})
        EXPECT_FALSE(itemEnabled(item)) << item;
}

// Make Graphic, from its button and from Tools > PostScript: the code
// becomes an EPS image in the front drawing (a new one when there is none),
// one undo step each.
TEST_F(YapWindowsTest, MakeGraphicPlacesTheCodeAsAnEPSImageInOneUndoStep)
{
    const auto epsImages = [](DocumentTyphra& document) {
        std::vector<Image*> found;
        for (const GraphicPtr& g : document.currentPage()->graphics())
            if (auto* image = dynamic_cast<Image*>(g.get()); image && image->image() && image->image()->eps())
                found.push_back(image);
        return found;
    };
    std::shared_ptr<DocumentTyphra> drawing = newDocument();
    drawing->window()->makeKeyAndOrderFront();
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\n"
                                    "0 0 1 setrgbcolor 0 0 40 30 rectfill\n"));
    click(*source, "MakeGraphicButton");
    ASSERT_TRUE(waitForRunEnd());
    QApplication::processEvents();
    std::vector<Image*> placed = epsImages(*drawing);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front()->bounds().size, Size(40, 30));
    EXPECT_EQ(drawing->currentPage()->graphics().size(), 1u);
    drawing->undoChange(nullptr);
    EXPECT_TRUE(drawing->currentPage()->graphics().empty());
    drawing->redoChange(nullptr);
    EXPECT_EQ(epsImages(*drawing).size(), 1u);

    // Through the menu item, with the source window key again.
    source->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(itemEnabled("Make Graphic"));
    Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
    Menu* code = tools->submenuOfItem(tools->itemWithTitle(QStringLiteral("PostScript")));
    code->actionForItem(code->itemWithTitle(QStringLiteral("Make Graphic")))->trigger();
    ASSERT_TRUE(waitForRunEnd());
    QApplication::processEvents();
    EXPECT_EQ(epsImages(*drawing).size(), 2u);
    drawing->undoChange(nullptr);
    EXPECT_EQ(epsImages(*drawing).size(), 1u);

    // Code without a header, refused in the conformance alert: nothing made.
    setCode(*source, QStringLiteral("0 0 moveto 10 10 lineto stroke"));
    answerAlert("AlertDefaultButton");
    click(*source, "MakeGraphicButton");
    QApplication::processEvents();
    EXPECT_EQ(epsImages(*drawing).size(), 1u);
}

// Code that does not draw makes no graphic, with the server's reason, and
// the windows answer while the server tries it: a loop ends at the time
// limit, not the program.
TEST_F(YapWindowsTest, MakeGraphicOfCodeThatDoesNotDrawSaysWhyAndMakesNothing)
{
    UserCodeServer::shared().setTimeLimitMsForTests(2000);
    std::shared_ptr<DocumentTyphra> drawing = newDocument();
    drawing->window()->makeKeyAndOrderFront();
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    const QString header = QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\n");
    const struct {
        QString code;
        const char* reason;
    } refused[] = {
        {header + QStringLiteral("0 0 moveto moldraNoSuchName"), "PostScript error: undefined; OffendingCommand: moldraNoSuchName"},
        {header + QStringLiteral("1 0 div"), "PostScript error: undefinedresult; OffendingCommand: div"},
        {header + QStringLiteral("(/etc/passwd) (r) file"), "PostScript error: invalidfileaccess; OffendingCommand: file"},
        {header + QStringLiteral("{} loop"), "Stopped at the time limit of 2 seconds"},
        {header + QStringLiteral("quit"), "The PostScript server ended during the run"},
        {QStringLiteral("%!PS-Adobe-3.0\n0 0 moveto"), "The PostScript file has no bounding box."},
    };
    for (const auto& [code, reason] : refused) {
        SCOPED_TRACE(code.toStdString());
        source->window()->makeKeyAndOrderFront();
        setCode(*source, code);
        const int answered = alertsAnswered;
        answerAlert("AlertDefaultButton");
        click(*source, "MakeGraphicButton");
        // Meanwhile the source window takes typing.
        QTest::keyClick(source->text(), Qt::Key_End, Qt::ControlModifier);
        typeCode(*source, QStringLiteral(" "));
        EXPECT_TRUE(source->string().endsWith(QLatin1Char(' ')));
        ASSERT_TRUE(waitForRunEnd(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return alertsAnswered > answered; }, 5000));
        EXPECT_EQ(alertTitle, QStringLiteral("User Generated Graphic"));
        EXPECT_TRUE(alertMessage.endsWith(QString::fromLatin1(reason))) << alertMessage.toStdString();
        EXPECT_TRUE(drawing->currentPage()->graphics().empty()) << "neither a picture nor a text";
    }
}

// Titles with "&" show it: Qt would read "& E" as a mnemonic, showing
// "Clear _Execute" and running the code on Alt+E.
TEST_F(YapWindowsTest, ButtonTitlesShowTheirAmpersandAndMakeNoMnemonic)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    source->findPanel(nullptr);
    const auto button = [](const char* name) -> QAbstractButton* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = top->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                return found;
        return nullptr;
    };
    for (const auto& [name, title] : {std::pair{"ClearAndExecuteButton", "Clear & Execute"},
                                      std::pair{"ReplaceAndFindButton", "Replace & Find"}}) {
        SCOPED_TRACE(name);
        QAbstractButton* shown = button(name);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(QKeySequence::mnemonic(shown->text()).isEmpty());
        // What the button draws: its text with the mnemonic marks read.
        QString drawn = shown->text();
        drawn.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        EXPECT_EQ(drawn.toStdString(), title);
    }

    source->window()->makeKeyAndOrderFront();
    setCode(*source, QStringLiteral("0 0 1 setrgbcolor 0 0 10 10 rectfill"));
    const QString before = outputTitle();
    QTest::keyClick(source->text(), Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(YapOutput::isExecuting());
    EXPECT_EQ(outputTitle(), before);
}

TEST_F(YapWindowsTest, TheFindPanelSearchesTheCode)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("newpath 0 0 moveto stroke newpath"));
    QTextCursor cursor = source->text()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    source->text()->setTextCursor(cursor);
    // Use Selection for Find, as the application hands it on.
    typhra->select(nullptr);
    EXPECT_EQ(TextFinder::sharedInstance()->findString(), QStringLiteral("newpath"));
    Application::shared()->sendAction("findNext:", nullptr, nullptr);
    EXPECT_EQ(source->text()->textCursor().selectionStart(), 26);
}

} // namespace
} // namespace moldra::test
