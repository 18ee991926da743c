// The services as the user's other programs meet them: a second process
// (service_caller) calls each over the session bus while this one runs the
// application, and the result lands in the front document as one undoable
// step. Requests without usable data, or with damaged or hostile data, are
// answered with an error and change nothing. Runs under dbus-run-session;
// the cases named WithoutSessionBus run where no bus can be reached.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "effects/ty_graphic.h"
#include "graphics/graphics_list.h"
#include "graphics/image.h"
#include "graphics/text_graphic.h"
#include "platform/pasteboard.h"
#include "platform/rtf.h"
#include "platform/service_provider.h"
#include "platform/tiff_writer.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "support/log_capture.h"
#include "support/picture_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace moldra::test {
namespace {

using services::Registration;

// What one run of service_caller left behind. The status is the caller's own exit code (0 done, 1
// refused, 2 could not call), or -1 when it crashed or had to be killed, so no check for a real
// code passes by accident.
struct Answer {
    int status = -1;
    QStringList lines;
    // With exit code 1 the caller prints the error's name on the first line and its message on the
    // second. With 0 that line is "done", so it must not be taken for a name; the empty string
    // returned then matches no expected error.
    QString errorName() const { return status == 1 && !lines.isEmpty() ? lines.front() : QString(); }
};

using Payload = std::vector<std::pair<QString, QByteArray>>;

// The full D-Bus name of an error that the services raise themselves: errorOf("Failed") is the
// services' interface name followed by ".Error.Failed". Errors in the bus's own
// org.freedesktop.DBus.Error namespace are spelled out in the tests instead.
QString errorOf(const char* name)
{
    return services::servicesInterface(AppTyphra::servicesBusName()) + QStringLiteral(".Error.")
        + QString::fromLatin1(name);
}

// The application runs in this process and the caller in another, so a request is answered while
// run() spins the event loop. SetUp() offers no services: a test does so itself, through launch()
// or by registering a provider, and TearDown() withdraws them.
class ServicesTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        // Tests count the open documents and take the first as the one a service used. A visible
        // document left from elsewhere would spoil both, so the test stops here.
        for (Window* window : app->windows())
            ASSERT_FALSE(documentTYInWindow(window) && window->isVisible()) << "a document is open already";
    }
    void TearDown() override
    {
        // A provider may refer to a test's locals, as the counting one in the exception test does,
        // and those are gone by now. It has to be withdrawn before another request can reach it.
        // This also runs after tests in which nothing was offered.
        services::unregisterServicesProvider();
        AppTyphraTest::TearDown();
    }

    // Runs service_caller with the arguments and serves the bus (this
    // process's event loop) until it ends.
    Answer run(const QStringList& arguments)
    {
        QProcess caller;
        QEventLoop loop;
        // Both signals are needed: a program that cannot be started reports errorOccurred and
        // sends no finished. A crash may report both, and quitting the loop twice does no harm.
        QObject::connect(&caller, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&caller, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        // Bounds the wait at 60 s, so a request that gets no answer fails the test and does not
        // hang it. With the loop as context, a timer still pending when this function returns
        // calls nothing.
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        // The caller is expected in the same directory as the test program. The bus name is put in
        // front here, so the arguments passed in begin with the method.
        caller.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("service_caller")),
            QStringList { AppTyphra::servicesBusName() } + arguments);
        // The caller blocks until its reply arrives, and the reply is made by this thread's event
        // loop. Waiting with waitForFinished() alone would leave both processes waiting for each
        // other.
        loop.exec();
        Answer answer;
        // Still running means that the time limit ended the loop. The process is reaped before its
        // QProcess goes out of scope, and the answer goes back with status -1 and no lines.
        if (caller.state() != QProcess::NotRunning) {
            caller.kill();
            caller.waitForFinished();
            ADD_FAILURE() << "the caller did not finish";
            return answer;
        }
        // An exit code means something after a normal exit only, so a crash is mapped to -1.
        answer.status = caller.exitStatus() == QProcess::NormalExit ? caller.exitCode() : -1;
        // Skipping empty parts drops the piece after the last newline, so an error with a one-line
        // message gives exactly two lines. The caller writes its own failures (status 2) to
        // stderr, which leaves the list empty.
        answer.lines = QString::fromUtf8(caller.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return answer;
    }
    // Calls the service with a pasteboard of the types and data given.
    Answer call(const QString& method, const Payload& payload)
    {
        // The bytes travel in files, as a command line could not carry zero bytes or megabytes of
        // data. Each type adds a type and a file name, so the argument count stays in the form
        // service_caller accepts. An empty payload sends an empty pasteboard.
        QStringList arguments { method };
        for (const auto& [type, data] : payload) {
            // Counting up gives each payload of a test its own file, also across several calls.
            const QString file = temp.filePath(QStringLiteral("payload-%1").arg(++payloads));
            EXPECT_TRUE(writeFile(file, data));
            arguments << type << file;
        }
        return run(arguments);
    }

    // The launch as the program runs it when it has finished starting.
    void launch()
    {
        // A failed assertion leaves launch() but not the test that called it; the test's own
        // checks then report that nothing was offered.
        auto* delegate = dynamic_cast<AppDelegateMoldra*>(typhra->delegate());
        ASSERT_TRUE(delegate);
        delegate->initApp(nullptr);
    }
    std::vector<DocumentTyphra*> documents() const { return openDocuments(); }
    // The current page of the first open document, or null when none is open. Tests assert that a
    // document or page exists before they use the result.
    GraphicViewKestrin* frontPage() const
    {
        const std::vector<DocumentTyphra*> open = openDocuments();
        return open.empty() ? nullptr : open.front()->currentPage();
    }

    // A picture of a black block on white, `w` x `h` pixels (points at 72
    // dpi).
    static QByteArray blockPicture(int w, int h)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The block keeps a white margin on each side, so its outline is closed: for 1500 x 1200
        // it starts at (250, 300) and is 750 x 400. The painter is a temporary, so it has finished
        // with the picture before the next statement reads it.
        QPainter(&picture).fillRect(QRect(w / 6, h / 4, w / 2, h / 3), Qt::black);
        TIFFSettings settings;
        settings.alpha = false;
        return tiffRepresentation(picture, settings);
    }

    // Wraps the body in a minimal RTF document with one font at 12 points (\fs counts half
    // points). The space after \fs24 ends the control word and is no text, so rtf("") is well
    // formed and holds no character.
    static QByteArray rtf(const char* body)
    {
        return QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 ") + body + "}";
    }

    // The payload files written so far. GoogleTest makes a new fixture object for each test, so
    // the count starts at 0 every time.
    int payloads = 0;
};

TEST_F(ServicesTest, TheLaunchOffersTheServicesOnTheSessionBus)
{
    // An earlier launch in this process must not count as this one. With the state reset and
    // nothing offered yet, the services found below can come from launch() alone.
    AppDelegateMoldra::resetForTests();
    ASSERT_FALSE(services::servicesOffered());
    // Made before the launch, so that a message about services not being offered would be caught.
    LogCapture log;
    launch();
    EXPECT_TRUE(services::servicesOffered());
    EXPECT_FALSE(log.messages.join(QLatin1Char('\n')).contains(QStringLiteral("Services are not offered")));

    // A request from the second process shows that the services can really be reached, which
    // servicesOffered() alone would not.
    const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", "From elsewhere" } });
    EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(frontPage());
    EXPECT_EQ(frontPage()->glist().front()->stringValue(), QStringLiteral("From elsewhere"));
}

// With DontActivate set, the launch stops before its second half, which restInited() reports, yet
// the services are offered already. The first request has to complete the launch before it is
// served.
TEST_F(ServicesTest, WhileTheLaunchWaitsARequestRunsIt)
{
    AppDelegateMoldra::resetForTests();
    KNWriteDefaultBoolValue(QStringLiteral("DontActivate"), true);
    launch();
    EXPECT_FALSE(AppDelegateMoldra::restInited());
    EXPECT_TRUE(services::servicesOffered());

    const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", "Wake up" } });
    EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(AppDelegateMoldra::restInited());
    // Exactly one document: the completed launch adds no empty one beside the document that takes
    // the text.
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(frontPage()->glist().front()->stringValue(), QStringLiteral("Wake up"));
}

TEST_F(ServicesTest, ATextBlockGoesIntoTheFrontDocumentAsOneStep)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);

    // No document open: an untitled one takes the text. RTF is preferred
    // over the plain text beside it.
    Answer answer = call(QStringLiteral("createTextBlock"),
        { { "text/plain", "plain words" }, { "text/rtf", rtf("Hello {\\b bold} world") } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(documents().size(), 1u);
    GraphicViewKestrin* page = frontPage();
    ASSERT_EQ(page->glist().size(), 1u);
    auto* text = dynamic_cast<TextGraphic*>(page->glist().front().get());
    ASSERT_TRUE(text);
    // These words stand in the RTF alone, so they show which of the two types was used; the
    // control words around "bold" must not appear as text.
    EXPECT_EQ(text->stringValue(), QStringLiteral("Hello bold world"));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo New Text"));
    // A single undo has to empty the page. The redo then puts the block back, so that the next
    // request finds one graphic and must make it two.
    undo();
    EXPECT_TRUE(page->glist().empty());
    redo();
    EXPECT_EQ(page->glist().size(), 1u);

    // The document in front takes the next ones; tabular text is text.
    answer = call(QStringLiteral("createTextBlock"), { { "text/tab-separated-values", "a\tb\n1\t2" } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(documents().size(), 1u);
    ASSERT_EQ(page->glist().size(), 2u);
    // A newly placed graphic comes first in the list, so front() is now the tabular text and no
    // longer the RTF block. Tabs and line breaks are kept.
    EXPECT_EQ(page->glist().front()->stringValue(), QStringLiteral("a\tb\n1\t2"));
}

TEST_F(ServicesTest, ATextEffectIsASuperTextInTheDeclaredLayout)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    const Answer answer = call(QStringLiteral("textEffect"), { { "text/plain", "Round and round" } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(documents().size(), 1u);
    GraphicViewKestrin* page = frontPage();
    ASSERT_EQ(page->glist().size(), 1u);
    auto* effect = dynamic_cast<TYGraphic*>(page->glist().front().get());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->stringValue(), QStringLiteral("Round and round"));
    // The second declaration has to be the text effect's: its user data holds the effect's number
    // as a string, which is why the number is converted for the comparison. Reordering the
    // declarations means changing this index.
    EXPECT_EQ(QString::number(effect->effect()), AppTyphra::serviceDeclarations().at(1).userData);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo New Super Text"));
    undo();
    EXPECT_TRUE(page->glist().empty());
}

TEST_F(ServicesTest, GetEPSPlacesEPSOrGraphicsAsTheSelection)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    std::shared_ptr<DocumentTyphra> document = newDocument();
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(rectangle(Rect(300, 300, 20, 20)));
    // The rectangle is selected beforehand, so that one selected graphic after the call proves
    // that the old selection was replaced and not added to.
    page->selectAll(nullptr);

    // An EPS becomes an image of its bounding box, selected alone.
    Answer answer = call(QStringLiteral("getEPS"), { { "application/postscript", epsPicture(40) } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(documents().size(), 1u);
    ASSERT_EQ(page->glist().size(), 2u);
    auto* image = dynamic_cast<Image*>(page->glist().front().get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bounds().size, Size(40, 40));
    ASSERT_EQ(page->selectedGraphics().size(), 1u);
    EXPECT_EQ(page->selectedGraphics().front().get(), image);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Service Call"));
    // Takes back the EPS and leaves the rectangle, so the next request starts from one graphic.
    undo();
    EXPECT_EQ(page->glist().size(), 1u);

    // A graphics list of this program: its graphics, as they were.
    const QByteArray list = graphicsListArchive({ rectangle(Rect(10, 10, 30, 40)), rectangle(Rect(50, 60, 70, 80)) }, {});
    answer = call(QStringLiteral("getEPS"), { { "application/x-kestrin-graphic-list", list } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    // The rectangle left on the page and the two from the list make three. The new ones come
    // first, in the order of the archive and at their own coordinates: they are neither centred
    // nor scaled.
    ASSERT_EQ(page->glist().size(), 3u);
    EXPECT_EQ(page->selectedGraphics().size(), 2u);
    EXPECT_EQ(page->glist().at(0)->bounds(), Rect(10, 10, 30, 40));
    EXPECT_EQ(page->glist().at(1)->bounds(), Rect(50, 60, 70, 80));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Service Call"));
}

TEST_F(ServicesTest, AutotraceTracesThePictureIntoTheFrontDocumentAsOneStep)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    // A black block on white: one closed path.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Spans 10 to 40 of 60 across and 10 to 22 of 40 down, so white surrounds the block and its
    // outline closes inside the picture.
    QPainter(&picture).fillRect(QRect(10, 10, 30, 12), Qt::black);
    TIFFSettings settings;
    settings.alpha = false;
    const Answer answer = call(QStringLiteral("autotrace"), { { "image/tiff", tiffRepresentation(picture, settings) } });
    ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(documents().size(), 1u);
    GraphicViewKestrin* page = frontPage();
    // The picture placed, and its path.
    ASSERT_EQ(page->glist().size(), 2u);
    // Counts by type, since the test does not depend on whether the picture or its path comes
    // first. One image among two graphics leaves one for the path.
    const auto images = std::count_if(page->glist().begin(), page->glist().end(),
        [](const GraphicPtr& g) { return dynamic_cast<Image*>(g.get()) != nullptr; });
    EXPECT_EQ(images, 1);
    // Both in one step.
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Autotrace"));
    undo();
    EXPECT_TRUE(page->glist().empty());
    // The title without an action name shows that nothing is left to undo: neither a second step
    // for the path nor one for opening the document.
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo"));
    redo();
    EXPECT_EQ(page->glist().size(), 2u);
}

TEST_F(ServicesTest, ATraceThatPlacesNoPathLeavesNothing)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    // A white picture has no outline to trace.
    QImage white(60, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    TIFFSettings settings;
    settings.alpha = false;
    const Payload blank { { "image/tiff", tiffRepresentation(white, settings) } };

    // No document open: none is left behind.
    Answer answer = call(QStringLiteral("autotrace"), blank);
    // Names are compared as standard strings, here and below, so that GoogleTest prints them
    // readably when they differ.
    EXPECT_EQ(answer.errorName().toStdString(), errorOf("NotAvailable").toStdString());
    EXPECT_TRUE(documents().empty());

    // A document open: its page and its undo list as they were.
    std::shared_ptr<DocumentTyphra> document = newDocument();
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(rectangle(Rect(300, 300, 20, 20)));
    // Read after the rectangle is in, so it names the state that the failed trace has to leave. A
    // step left over under a title of its own would show in the comparison.
    const QString undoBefore = undoTitle();
    answer = call(QStringLiteral("autotrace"), blank);
    EXPECT_EQ(answer.errorName().toStdString(), errorOf("NotAvailable").toStdString());
    // The message is the second line. This has to be an assertion that ends the test, as at(1) on
    // a shorter list would abort the whole program.
    ASSERT_EQ(answer.lines.size(), 2);
    EXPECT_EQ(answer.lines.at(1), QStringLiteral("The picture holds no outline to trace."));
    EXPECT_EQ(page->glist().size(), 1u);
    EXPECT_EQ(undoTitle(), undoBefore);
    EXPECT_EQ(documents().size(), 1u);
}

// Whatever panel a service call would wait on is cancelled, and kept.
class PanelWatch {
public:
    PanelWatch()
    {
        // A modal panel runs an event loop of its own inside the service call, and this timer
        // keeps firing there. That lets the panel be closed while the call still waits on it;
        // without it the test would sit until the time limit in run().
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Alerts and file panels are dialogs; a progress window is not
            // waited on.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Recorded before the panel is closed, so that a failing test can name what was shown.
            shown.append(dialog->objectName() + QLatin1Char(' ') + dialog->windowTitle());
            // Alerts are answered through their own button of this name; a dialog without one,
            // such as a file panel, is rejected.
            if (auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("AlertOtherButton")))
                cancel->click();
            else
                dialog->reject();
        });
        timer_.start();
    }
    // The object name and title of each panel found, in the order they appeared. It stays empty
    // when the call asked nothing.
    QStringList shown;

private:
    // Declared last and so destroyed first: the timer and its connection are gone before the list
    // its callback writes to.
    QTimer timer_;
};

TEST_F(ServicesTest, APictureLargerThanThePageIsScaledToFitWithoutAPanel)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    // Asking is the user's setting; a service call asks nobody.
    KNWriteDefaultIntValue(QStringLiteral("ScaleImages"), 0);
    // At 72 dpi the 1500 x 1200 pixels are as many points, so the picture has to be scaled down to
    // meet the bounds checked below.
    const Payload large { { "image/tiff", blockPicture(1500, 1200) } };
    struct Case {
        const char* method;
        QString undo;
        std::size_t graphics;
    };
    // The same picture goes down both roads. getEPS places the picture alone, autotrace the
    // picture and one path, hence 1 and 2 graphics, and each must be a single step under its own
    // title.
    for (const Case& c : { Case { "getEPS", QStringLiteral("Undo Service Call"), 1 },
             Case { "autotrace", QStringLiteral("Undo Autotrace"), 2 } }) {
        SCOPED_TRACE(c.method);
        PanelWatch panels;
        const Answer answer = call(QString::fromLatin1(c.method), large);
        EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(panels.shown.isEmpty()) << panels.shown.join(QLatin1String(", ")).toStdString();
        ASSERT_EQ(documents().size(), 1u);
        GraphicViewKestrin* page = frontPage();
        ASSERT_EQ(page->glist().size(), c.graphics);
        const auto image = std::find_if(page->glist().begin(), page->glist().end(),
            [](const GraphicPtr& g) { return dynamic_cast<Image*>(g.get()) != nullptr; });
        // The iterator is dereferenced next, so a page without an image has to end the test here.
        ASSERT_NE(image, page->glist().end());
        const Rect placed = (*image)->bounds();
        EXPECT_LE(placed.width(), page->bounds().width());
        EXPECT_LE(placed.height(), page->bounds().height());
        // The sides keep their ratio of 1.25, so both were scaled by the same factor. Fitting the
        // width and height separately would pass the two checks above but not this one.
        EXPECT_NEAR(placed.width() / placed.height(), 1500.0 / 1200.0, 0.01);
        EXPECT_EQ(undoTitle(), c.undo);
        undo();
        EXPECT_TRUE(page->glist().empty());
        // The next case expects exactly one document, so this one must be gone before its call.
        documents().front()->window()->close();
    }
}

TEST_F(ServicesTest, RequestsWithoutUsableDataOrWithHostileDataChangeNothing)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    const QByteArray list = graphicsListArchive({ rectangle(Rect(10, 10, 30, 40)) }, {});
    Payload tooManyTypes;
    // The loop includes the limit itself, which makes one type more than is allowed.
    for (int i = 0; i <= services::kMaxServiceTypes; ++i)
        tooManyTypes.push_back({ QStringLiteral("text/x-kind-%1").arg(i), "x" });
    struct Case {
        const char* name;
        const char* method;
        Payload payload;
        QString error;
    };
    // The rows run from missing or unsuitable types through damaged data to calls refused with the
    // bus's own error names. RTF is refused for a Super Text although it holds words, as that
    // service takes a plain string. The TIFF row gives its length explicitly because the literal
    // contains a zero byte that would otherwise end it.
    const std::vector<Case> cases {
        { "no types at all", "createTextBlock", {}, errorOf("NoUsableData") },
        { "a picture is no text", "createTextBlock", { { "image/tiff", tiffPicture(TIFFKind::RGB8, 4, 4) } },
            errorOf("NoUsableData") },
        { "empty text", "createTextBlock", { { "text/plain", "" } }, errorOf("NoUsableData") },
        { "RTF without a character", "createTextBlock", { { "text/rtf", rtf("") } }, errorOf("NoUsableData") },
        { "RTF broken off", "createTextBlock", { { "text/rtf", "{\\rtf1{{{{{\\fonttbl" } }, errorOf("NoUsableData") },
        { "RTF is not what it says", "createTextBlock", { { "text/rtf", QByteArray(64, '\xff') } },
            errorOf("NoUsableData") },
        { "no string for a Super Text", "textEffect", { { "text/rtf", rtf("styled") } }, errorOf("NoUsableData") },
        { "a Super Text too long", "textEffect", { { "text/plain", QByteArray(1001, 'a') } }, errorOf("NoUsableData") },
        { "a list of the wrong root class", "getEPS", { { "application/x-kestrin-graphic-list", archive(ArchiveSpec()) } },
            errorOf("NoUsableData") },
        { "a list cut short", "getEPS", { { "application/x-kestrin-graphic-list", list.left(list.size() / 2) } },
            errorOf("NoUsableData") },
        { "a list of noise", "getEPS", { { "application/x-kestrin-graphic-list", QByteArray(256, '\x07') } },
            errorOf("NoUsableData") },
        { "a TIFF of noise", "getEPS", { { "image/tiff", QByteArray("II*\0", 4) + QByteArray(200, '\x01') } },
            errorOf("NoUsableData") },
        { "an EPS without a bounding box", "getEPS", { { "application/postscript", "%!PS\nshowpage\n" } },
            errorOf("NoUsableData") },
        { "text is not for getEPS", "getEPS", { { "text/plain", "words" } }, errorOf("NoUsableData") },
        { "more types than a pasteboard holds", "createTextBlock", tooManyTypes,
            QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded") },
        { "a service nobody offers", "formatDisk", { { "text/plain", "x" } },
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = call(QString::fromLatin1(c.method), c.payload);
        // Status 1 means that an error came back as the reply. A caller that could not make the
        // call at all would end with 2 and prove nothing about the service.
        EXPECT_EQ(answer.status, 1);
        EXPECT_EQ(answer.errorName().toStdString(), c.error.toStdString()) << answer.lines.join(QLatin1Char(' ')).toStdString();
        // Checked after each row, so a document opened for a request that then failed is blamed on
        // the right one, and the next row still starts with none.
        EXPECT_TRUE(documents().empty());
    }

    // A string where the pasteboard goes: the call's signature is refused.
    const Answer wrongSignature = run({ QStringLiteral("createTextBlock"), QStringLiteral("--text"), QStringLiteral("hi") });
    EXPECT_EQ(wrongSignature.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_TRUE(documents().empty());

    // The program still answers.
    const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", "still here" } });
    EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(documents().size(), 1u);
}

TEST_F(ServicesTest, RefusedCallsNeverStopTheService)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    // Each of these is refused; the bus connection must read on after
    // them all, however many and however large.
    const QString overLimit = temp.filePath(QStringLiteral("over-the-limit"));
    // One mebibyte above the limit, in a single type, so that it is the size and not the number of
    // types that is refused.
    ASSERT_TRUE(writeFile(overLimit, QByteArray(services::kMaxServiceBytes + 1024 * 1024, 'a')));
    const QString small = temp.filePath(QStringLiteral("small"));
    ASSERT_TRUE(writeFile(small, "x"));
    QStringList seventeenTypes { QStringLiteral("createTextBlock") };
    // One type too many again. All of them name the same one-byte file, since their number alone
    // matters here.
    for (int i = 0; i <= services::kMaxServiceTypes; ++i)
        seventeenTypes << QStringLiteral("text/x-kind-%1").arg(i) << small;
    const QStringList tooLarge { QStringLiteral("createTextBlock"), QStringLiteral("text/plain"), overLimit };
    const QStringList wrongSignature { QStringLiteral("createTextBlock"), QStringLiteral("--text"), QStringLiteral("hi") };
    const QString limits = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
    // The kinds of refusal are mixed and repeated, with three large ones in a row at the end, so
    // anything a refused message leaves behind on the connection meets the calls after it.
    const std::vector<std::pair<QStringList, QString>> calls {
        { wrongSignature, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs") },
        { seventeenTypes, limits },
        { tooLarge, limits },
        { seventeenTypes, limits },
        { tooLarge, limits },
        { tooLarge, limits },
        { tooLarge, limits },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "call " << i + 1);
        const Answer answer = run(calls[i].first);
        // The exact name matters: a timeout or a lost connection would also come back as an error,
        // but under another name.
        EXPECT_EQ(answer.errorName().toStdString(), calls[i].second.toStdString());
    }
    const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", "still answering" } });
    EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(frontPage());
    EXPECT_EQ(frontPage()->glist().front()->stringValue(), QStringLiteral("still answering"));
}

TEST_F(ServicesTest, AServiceThatThrowsAnswersWithAnErrorAndTheNextRequestIsServed)
{
    // The program's own text-block service, answered by a provider whose
    // first request fails with an exception.
    int requests = 0;
    // Registered directly, in place of the application's own provider, with the text-block
    // declaration alone. The lambda refers to the local counter, which is safe to use only while
    // this test runs; TearDown() withdraws the provider afterwards.
    ASSERT_EQ(services::registerServicesProvider(AppTyphra::servicesBusName(), { AppTyphra::serviceDeclarations().front() },
                  [&requests](const services::ServiceDeclaration&, Pasteboard&) {
                      if (++requests == 1)
                          throw std::runtime_error("the provider failed");
                      // Reports success without placing anything, so this test looks at answers
                      // and not at documents.
                      return services::ServiceAnswer::done();
                  }),
        Registration::Offered);
    LogCapture log;
    const Answer failed = call(QStringLiteral("createTextBlock"), { { "text/plain", "first" } });
    EXPECT_EQ(failed.errorName().toStdString(), errorOf("Failed").toStdString());
    // Once, not more: the caller gets its error reply and the exception is still logged, without
    // being reported twice.
    EXPECT_EQ(log.messages.filter(QStringLiteral("the provider failed")).size(), 1)
        << "the exception still reaches the program's handler";
    const Answer served = call(QStringLiteral("createTextBlock"), { { "text/plain", "second" } });
    EXPECT_EQ(served.status, 0) << served.lines.join(QLatin1Char(' ')).toStdString();
    // Each call reached the provider exactly once; the failed request was neither repeated nor
    // dropped.
    EXPECT_EQ(requests, 2);
}

TEST_F(ServicesTest, ATextBlockIsPlacedWholeInView)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    // The visible part of the page depends on the window's real size, so the window has to be on
    // screen before anything is compared with it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    GraphicViewKestrin* page = document->currentPage();
    // The second text goes into the same document as the first and is much wider, so a position
    // that suits a few words is not enough.
    for (const char* words : { "A few words", "A longer line of words that another program handed over to be set" }) {
        SCOPED_TRACE(words);
        const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", words } });
        ASSERT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
        // Both rectangles are read after the call, as what counts is the view once the text is
        // placed. The text may touch the edges of the visible part but not cross them.
        const Rect visible = page->visibleRect();
        const Rect text = page->glist().front()->bounds();
        EXPECT_TRUE(visible.minX() <= text.minX() && text.maxX() <= visible.maxX() && visible.minY() <= text.minY()
            && text.maxY() <= visible.maxY())
            << "text " << text.minX() << "," << text.minY() << " " << text.width() << "x" << text.height() << " visible "
            << visible.minX() << "," << visible.minY() << " " << visible.width() << "x" << visible.height();
    }
}

TEST_F(ServicesTest, LongTextIsHeldAsADroppedTextIs)
{
    ASSERT_EQ(typhra->registerServicesProvider(), Registration::Offered);
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    GraphicViewKestrin* page = document->currentPage();
    // "word " has five characters, so the text exceeds the limit by about 100,000: 20,000
    // repetitions of five, less at most four characters lost in the division.
    const QByteArray longText = QByteArray("word ").repeated(kTextCharacterLimit / 5 + 20'000);
    // A paste wider than the page is left as it is, not asked about.
    KNWriteDefaultIntValue(QStringLiteral("ScaleImages"), 1);
    // Both ways in get the same text and must end alike: one new graphic, cut to the limit, with
    // one message. Each entry holds a name for the trace and the action to run.
    const std::vector<std::pair<const char*, std::function<void()>>> roads {
        { "Edit > Paste", [&] {
             QApplication::clipboard()->setText(QString::fromLatin1(longText));
             choose("Edit", "Paste");
         } },
        { "the text-block service", [&] {
             const Answer answer = call(QStringLiteral("createTextBlock"), { { "text/plain", longText } });
             EXPECT_EQ(answer.status, 0) << answer.lines.join(QLatin1Char(' ')).toStdString();
         } },
    };
    for (const auto& [road, take] : roads) {
        SCOPED_TRACE(road);
        const std::size_t before = page->glist().size();
        // A new capture for each road, so that the count of one below belongs to that road alone.
        LogCapture log;
        take();
        ASSERT_EQ(page->glist().size(), before + 1);
        EXPECT_EQ(page->glist().front()->stringValue().size(), kTextCharacterLimit);
        EXPECT_EQ(log.messages.filter(QStringLiteral("The text was cut to its first")).size(), 1)
            << log.messages.join(QLatin1Char('\n')).toStdString();
    }
}

// A plain test without the application fixture. The empty declarations and the empty provider are
// enough, as registration has to end at the missing bus, before any request could be served.
TEST(ServicesWithoutSessionBus, TheProgramStartsWithoutTheServicesAndSaysSo)
{
    LogCapture log;
    EXPECT_EQ(services::registerServicesProvider(QStringLiteral("org.moldra.Test"), {}, {}), Registration::NoSessionBus);
    EXPECT_FALSE(services::servicesOffered());
    ASSERT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
    // Compares the beginning only, so the message may go on with details of the failure.
    EXPECT_TRUE(log.messages.front().startsWith(QStringLiteral("Services are not offered: no session bus")));
}

TEST_F(ServicesTest, TheLaunchRunsWithoutSessionBus)
{
    AppDelegateMoldra::resetForTests();
    LogCapture log;
    launch();
    EXPECT_FALSE(services::servicesOffered());
    EXPECT_EQ(log.messages.filter(QStringLiteral("Services are not offered")).size(), 1);
    // The inspector is there, so the missing bus did not cut the launch short: it is logged once
    // and the program goes on without the services.
    EXPECT_TRUE(typhra->inspector());
}

} // namespace
} // namespace moldra::test
