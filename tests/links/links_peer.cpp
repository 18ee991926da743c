// Two processes of the program and a link between them.
//
//   links_peer follow         saves a document of two rectangles, copies
//                             them (the X clipboard then holds the
//                             graphics and a link to them), pastes them
//                             linked into a second document, closes the
//                             source and starts "links_peer edit <source>"
//                             on the same display; once that ended, brings
//                             the destination's window to the front and
//                             checks that its picture follows the saved
//                             source
//   links_peer edit <source>  opens the source, clicks its right-hand
//                             rectangle, moves it right with the arrow key
//                             and saves it
//
// The exit status of "follow" is the test's: 0 when the destination took the
// second process's save.
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"

#include "graphics/image.h"
#include "graphics/rectangle.h"

#include "platform/data_link.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include "product/app_typhra.h"
#include "product/document_typhra.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace moldra {
namespace {

constexpr int kArrowPresses = 12;
const Rect kLeft(60, 400, 80, 50);
const Rect kRight(200, 400, 80, 50);

void fail(const char* what)
{
    std::fprintf(stderr, "links_peer: %s\n", what);
}

void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

void front(DocumentTyphra& document)
{
    document.window()->makeKeyAndOrderFront();
    settle();
}

GraphicPtr rectangleAt(const Rect& frame)
{
    auto box = std::make_shared<Rectangle>();
    box->init();
    box->setBounds(frame);
    box->setFill(2);
    return box;
}

// Runs the second process; answers its exit status (1 when it did not end
// in time).
int runPeer(const QString& program, const QStringList& arguments)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedChannels);
    peer.start(program, arguments);
    if (!peer.waitForStarted(30'000)) {
        fail("the second process did not start");
        return 1;
    }
    // The clipboard this process owns stays served while the other runs.
    QElapsedTimer waited;
    waited.start();
    while (peer.state() != QProcess::NotRunning && waited.elapsed() < 90'000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        peer.waitForFinished(50);
    }
    if (peer.state() != QProcess::NotRunning) {
        fail("the second process did not finish");
        peer.kill();
        peer.waitForFinished();
        return 1;
    }
    return peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : 1;
}

int follow(const QString& program)
{
    QTemporaryDir folder;
    std::shared_ptr<DocumentTyphra> source = DocumentTyphra::createDoc();
    front(*source);
    GraphicViewKestrin* sourcePage = source->currentPage();
    sourcePage->insertGraphic(rectangleAt(kLeft));
    sourcePage->insertGraphic(rectangleAt(kRight));
    const QString sourcePath = QDir(folder.path()).filePath(QStringLiteral("Source.moldra"));
    source->setName(sourcePath);
    if (!source->saveDocument()) {
        fail("the source was not saved");
        return 1;
    }
    sourcePage->selectAll(nullptr);
    sourcePage->pasteboard().copy(nullptr);

    std::shared_ptr<DocumentTyphra> destination = DocumentTyphra::createDoc();
    front(*destination);
    GraphicViewKestrin* page = destination->currentPage();
    page->pasteboard().pasteAndLink(nullptr, 1);
    auto* shown = page->glist().empty() ? nullptr : dynamic_cast<Image*>(page->glist().front().get());
    auto* link = shown ? dynamic_cast<DataLink*>(shown->link().get()) : nullptr;
    if (!link || !link->isDocumentLink()) {
        fail("the copy was not pasted linked");
        return 1;
    }
    const float widthBefore = shown->originalSize().width;
    source->close(nullptr);
    settle();
    if (link->sourceManager()) {
        fail("the closed source is still found open");
        return 1;
    }

    // Another document in front while the other process edits and saves.
    std::shared_ptr<DocumentTyphra> other = DocumentTyphra::createDoc();
    front(*other);
    if (runPeer(program, { QStringLiteral("edit"), sourcePath }) != 0) {
        fail("the second process failed");
        return 1;
    }
    const std::shared_ptr<RotImage> before = shown->sharedImage();
    front(*destination);
    if (!destination->window()->isKeyWindow()) {
        fail("the destination's window did not become key");
        return 1;
    }
    if (shown->sharedImage() == before) {
        fail("the destination did not follow the saved source");
        return 1;
    }
    // The picture of both rectangles, the right one moved a point right
    // for each arrow key.
    const float grown = shown->originalSize().width - widthBefore;
    if (std::abs(grown - float(kArrowPresses)) > 1) {
        std::fprintf(stderr, "links_peer: the picture grew by %g points\n", double(grown));
        return 1;
    }
    std::printf("links_peer: the destination followed the other process's save (%g points wider)\n",
        double(grown));
    return 0;
}

int edit(const QString& sourcePath)
{
    std::shared_ptr<DocumentTyphra> source = DocumentTyphra::newFromFile(sourcePath);
    if (!source) {
        fail("the source did not open in the second process");
        return 1;
    }
    front(*source);
    GraphicViewKestrin* page = source->currentPage();
    // Each click posted whole before its press is handled: the press's
    // tracking loop takes the release from the event queue.
    // A click on the empty page first, so that the rectangle's click
    // selects it alone.
    quint64 time = 10'000;
    for (const Point at : { Point(400, 150), Point(kRight.midX(), kRight.midY()) }) {
        const QPointF on = page->widgetPointFromPage(at);
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            auto* event = new QMouseEvent(type, on, page->mapToGlobal(on), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event->setTimestamp(time += 1000);
            QCoreApplication::postEvent(page, event);
        }
        settle();
    }
    if (page->selectedGraphics().size() != 1) {
        std::fprintf(stderr, "links_peer: %zu of %zu graphics selected after the click\n",
            page->selectedGraphics().size(), page->glist().size());
        return 1;
    }
    for (int i = 0; i < kArrowPresses; ++i)
        QTest::keyClick(page, Qt::Key_Right);
    settle();
    if (!source->saveDocument()) {
        fail("the second process did not save");
        return 1;
    }
    // Saved as File > Save leaves it: not edited since.
    source->clean(nullptr);
    source->close(nullptr);
    return 0;
}

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // Each process keeps its defaults in a folder of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    moldra::UserDefaults::useStorageFile(home.filePath(QStringLiteral("defaults.ini")));
    moldra::QtApplication app(argc, argv);
    moldra::AppTyphra application;
    if (!application.init())
        return 1;
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("follow"))
        return moldra::follow(app.applicationFilePath());
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("edit"))
        return moldra::edit(arguments[2]);
    std::fprintf(stderr, "usage: links_peer follow | edit <source>\n");
    return 2;
}
