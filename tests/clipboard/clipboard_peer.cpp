// Two processes of the program and the X clipboard between them.
//
//   clipboard_peer copy          copies a few graphics of a page, starts
//                                "clipboard_peer paste <folder>" on the same
//                                display, serves the clipboard (EPS and TIFF
//                                rendered when the other process asks) until
//                                it ends, then checks what it got
//   clipboard_peer paste <folder> pastes the clipboard into a page of its own
//                                and writes what it read to the folder
//   clipboard_peer copy-picture  puts a TIFF on the clipboard as any other
//                                program does, starts
//                                "clipboard_peer paste-picture" and serves it
//   clipboard_peer paste-picture pastes it: one image of the TIFF's size
//
// The exit status of "copy" is the test's: 0 when the second process pasted
// the graphics unchanged and got the EPS and TIFF the first one renders; that
// of "copy-picture" 0 when the second process pasted the picture as an image.
#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_typhra.h"

#include "effects/effect_shapes.h"

#include "framework/defaults_helpers.h"

#include "graphics/circle.h"
#include "graphics/graphics_list.h"
#include "graphics/image.h"
#include "graphics/rectangle.h"

#include "platform/archiver.h"
#include "platform/pasteboard.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"

#include "product/defaults_mx.h"

#include "support/picture_files.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace moldra {
namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "clipboard_peer: %s\n", what);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        fail("cannot write a result");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An EPS without the lines that name its time of making.
QByteArray withoutDate(QByteArray eps)
{
    const qsizetype at = eps.indexOf("%%CreationDate:");
    if (at >= 0)
        eps.remove(at, eps.indexOf('\n', at) - at + 1);
    return eps;
}

std::shared_ptr<GraphicViewTyphra> newPage()
{
    auto page = std::make_shared<GraphicViewTyphra>();
    page->initWithFrame(Rect(0, 0, 612, 792));
    return page;
}

GraphicList someGraphics()
{
    auto box = std::make_shared<Rectangle>();
    box->init();
    box->setBounds(Rect(40, 500, 120, 80));
    box->setFill(2);
    box->changeColor(Color::calibratedRGB(0.9f, 0.3f, 0.1f));
    auto circle = std::make_shared<Circle>();
    circle->init();
    circle->setBounds(Rect(200, 420, 90, 90));
    auto effect = std::make_shared<MRectangle>();
    effect->init();
    effect->setDrawRect(Rect(320, 300, 100, 60));
    effect->setBounds(Rect(320, 300, 100, 60));
    effect->changeUseNeon(true);
    effect->getReadyToDisplay();
    return { box, circle, effect };
}

// Runs the second process and serves the clipboard until it ends; answers
// its exit status (1 when it did not end in time).
int serveUntilPasted(const QString& program, const QStringList& arguments)
{
    QProcess paster;
    paster.setProcessChannelMode(QProcess::ForwardedChannels);
    int status = 1;
    QObject::connect(&paster, &QProcess::finished, [&](int code, QProcess::ExitStatus) {
        status = code;
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(90'000, [] {
        fail("the second process did not finish");
        QCoreApplication::exit(0);
    });
    paster.start(program, arguments);
    QCoreApplication::exec();
    return status;
}

int copyAndServe(const QString& program)
{
    const std::shared_ptr<GraphicViewTyphra> page = newPage();
    for (const GraphicPtr& graphic : someGraphics())
        page->insertGraphic(graphic);
    page->selectAll(nullptr);
    page->pasteboard().copy(nullptr);
    const GraphicList copied = page->selectedGraphics();
    const QByteArray list = page->pasteboard().copySelection();

    QTemporaryDir results;
    if (serveUntilPasted(program, { QStringLiteral("paste"), results.path() }) != 0) {
        fail("the second process failed");
        return 1;
    }

    int failures = 0;
    const auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            fail(what);
            ++failures;
        }
    };
    check(readFile(results.filePath(QStringLiteral("clipboard.list"))) == list,
        "the graphics list arrived changed");
    const GraphicList pasted = graphicsListFromData(readFile(results.filePath(QStringLiteral("pasted.list")))).graphics;
    check(pasted.size() == copied.size(), "a different number of graphics was pasted");
    for (std::size_t i = 0; i < std::min(pasted.size(), copied.size()); ++i) {
        check(pasted[i]->className() == copied[i]->className(), "a graphic of another class was pasted");
        check(pasted[i]->bounds() == copied[i]->bounds(), "a graphic was pasted elsewhere");
        check(pasted[i]->color() == copied[i]->color(), "a graphic was pasted in another colour");
    }
    const QByteArray eps = readFile(results.filePath(QStringLiteral("clipboard.eps")));
    check(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0"), "no EPS came through the clipboard");
    check(withoutDate(eps) == withoutDate(newPage()->dataForPSUsingList(copied)),
        "the EPS is not the one this process renders");
    const QByteArray tiff = readFile(results.filePath(QStringLiteral("clipboard.tiff")));
    check(tiff == newPage()->dataForTIFFUsingList(copied), "the TIFF is not the one this process renders");
    if (failures == 0)
        std::printf("clipboard_peer: %zu graphics pasted unchanged, EPS of %lld and TIFF of %lld bytes\n",
            pasted.size(), qlonglong(eps.size()), qlonglong(tiff.size()));
    return failures == 0 ? 0 : 1;
}

int paste(const QString& folder)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString list = pasteboardMimeType(QString::fromLatin1(kGraphicsListPboardType));
    // The first process owns the clipboard already; its types are asked for
    // over the display.
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasFormat(list)) {
        fail("the clipboard offers no graphics");
        return 1;
    }
    const QStringList formats = data->formats();
    for (const char* type : { kPostScriptPboardType, kTIFFPboardType })
        if (!formats.contains(QString::fromLatin1(type))) {
            fail("the clipboard offers no EPS or TIFF");
            return 1;
        }
    writeFile(folder + QStringLiteral("/clipboard.list"), data->data(list));
    const std::shared_ptr<GraphicViewTyphra> page = newPage();
    page->paste(nullptr);
    QByteArray pasted;
    GraphicView::writeMoldraListToDataForView(page->glist(), pasted, nullptr);
    writeFile(folder + QStringLiteral("/pasted.list"), pasted);
    writeFile(folder + QStringLiteral("/clipboard.eps"),
        clipboard->mimeData()->data(QString::fromLatin1(kPostScriptPboardType)));
    writeFile(folder + QStringLiteral("/clipboard.tiff"),
        clipboard->mimeData()->data(QString::fromLatin1(kTIFFPboardType)));
    return page->glist().empty() ? 1 : 0;
}

// A picture as another program offers it: only the TIFF type, no graphics
// of this program.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

int copyPicture(const QString& program)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kTIFFPboardType),
        test::tiffPicture(test::TIFFKind::RGBA8, kPictureWidth, kPictureHeight));
    QGuiApplication::clipboard()->setMimeData(data);
    const int status = serveUntilPasted(program, { QStringLiteral("paste-picture") });
    if (status == 0)
        std::printf("clipboard_peer: a TIFF of another program pasted as an image\n");
    return status;
}

int pastePicture()
{
    const std::shared_ptr<GraphicViewTyphra> page = newPage();
    page->paste(nullptr);
    if (page->glist().size() != 1) {
        fail("the picture was not pasted");
        return 1;
    }
    auto* image = dynamic_cast<Image*>(page->glist().front().get());
    if (!image || !image->isValid()) {
        fail("the pasted picture is no image");
        return 1;
    }
    if (image->originalSize() != Size(kPictureWidth, kPictureHeight)) {
        fail("the pasted image has another size");
        return 1;
    }
    return 0;
}

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    moldra::QtApplication app(argc, argv);
    // Each process keeps its defaults in a folder of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    moldra::UserDefaults::useStorageFile(home.filePath(QStringLiteral("defaults.ini")));
    moldra::DefaultsMX::registerDefaults();
    moldra::KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), false);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("copy"))
        return moldra::copyAndServe(app.applicationFilePath());
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("paste"))
        return moldra::paste(arguments[2]);
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("copy-picture"))
        return moldra::copyPicture(app.applicationFilePath());
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("paste-picture"))
        return moldra::pastePicture();
    std::fprintf(stderr, "usage: clipboard_peer copy | paste <folder> | copy-picture | paste-picture\n");
    return 2;
}
