// Arbitrary bytes as the "document.moldra" of a document folder, read as the
// product reads a document: the file through the product's stream (only a
// regular file, within the size limit), the archive through the product's
// reader with every class of the application registered. A damaged file
// must be refused, never crash, hang or allocate without bound; a document
// that reads must save (through the save a user makes) and read back as it
// was saved, with nothing refused or repaired. Once its documents are closed,
// an input leaves no page alive.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_document) and exit.
#include "canvas/graphic_view_kestrin.h"
#include "graphics/circle.h"
#include "graphics/group.h"
#include "graphics/line.h"
#include "graphics/polygon.h"
#include "graphics/rectangle.h"
#include "graphics/scribble.h"
#include "product/defaults_mx.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "webexport/page_html_record.h"

#include "platform/archive_objects.h"
#include "platform/files.h"
#include "platform/print_info.h"
#include "platform/read_repairs.h"
#include "platform/user_defaults.h"

#include "tests/fuzz/app_fuzz_support.h"
#include "tests/fuzz/pattern_seeds.h"
#include "tests/platform/archive_fixture_writer.h"
#include "tests/support/live_pages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace moldra {
namespace {

QTemporaryDir* scratch;

QString archivePath()
{
    return scratch->filePath(QStringLiteral("Fuzzed.moldra/document.moldra"));
}

template <class T>
std::shared_ptr<T> shape(const Rect& bounds, float rotation)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    *g->rotationPtr() = rotation;
    g->changeColor(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f));
    g->setFill(2);
    return g;
}

std::shared_ptr<Scribble> freehand(std::shared_ptr<Scribble> g, std::initializer_list<Point> points)
{
    g->init();
    g->startRecordingAt(Point(10, 10));
    for (const Point p : points)
        g->moveCornerToConstrain(KnobCreating, p, false);
    g->finishRecording();
    return g;
}

// Where a document that read is saved.
QString savedPath()
{
    return scratch->filePath(QStringLiteral("Saved.moldra"));
}

// The reader under test, on whatever lies in the document folder.
std::shared_ptr<DocumentTyphra> readDocument(const QString& folder = QFileInfo(archivePath()).path())
{
    std::optional<QByteArray> data = DocumentTyphra::openStreamForFileIsOld(folder, false);
    if (!data)
        return nullptr;
    // A document keeps itself alive until it is closed: one that did not
    // read is closed at once.
    std::shared_ptr<DocumentTyphra> document = DocumentKestrin::newNoWindow<DocumentTyphra>();
    Rect frame;
    if (!document->loadDocumentFrameSize(*data, &frame)) {
        document->close();
        return nullptr;
    }
    return document;
}

// Closes a document as a user does. Nothing it holds is cut apart first:
// whatever a document read holds in a cycle outlives it in the program too.
void closeDocument(const std::shared_ptr<DocumentTyphra>& document)
{
    if (document)
        document->close();
}

void writeArchive(const QByteArray& bytes)
{
    if (!writeFileAtomically(archivePath(), bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(archivePath()));
        std::abort();
    }
}

void exercise(const QByteArray& bytes)
{
    const int pagesBefore = livePages();
    writeArchive(bytes);
    std::shared_ptr<DocumentTyphra> document;
    {
        const ReadRepairs repairs; // what the reader mends is no fault here
        document = readDocument();
    }
    if (document) {
        // Whatever read must save, through the save a user makes, and read
        // back as it was saved: nothing the writer wrote is refused or
        // repaired by the reader.
        QDir(savedPath()).removeRecursively();
        document->setName(savedPath());
        if (!document->saveDocument()) {
            std::fprintf(stderr, "a document that read cannot be saved\n");
            std::abort();
        }
        const ReadRepairs repairs;
        std::shared_ptr<DocumentTyphra> reread = readDocument(savedPath());
        if (!reread) {
            std::fprintf(stderr, "a document saved does not read back\n");
            std::abort();
        }
        if (!repairs.empty()) {
            std::fprintf(stderr, "a document saved reads back repaired: %s\n",
                qPrintable(DocumentKestrin::repairsText(repairs)));
            std::abort();
        }
        closeDocument(reread);
    }
    closeDocument(document);
    document.reset();
    // A closed document is let go at the event loop's next turn, which a
    // fuzz target takes only here.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (const int left = livePages() - pagesBefore; left > 0) {
        std::fprintf(stderr, "%d pages outlive the documents that held them\n", left);
        std::abort();
    }
}

// HTML settings of a page or of the document: every field set, header,
// footer and title with markup, colours given.
std::shared_ptr<PageHtmlRecord> htmlSettings(int left)
{
    PageHtmlRecord::Settings settings;
    settings.header = QStringLiteral("<H1>Head & \"top\"</H1>");
    settings.footer = QStringLiteral("<P>Foot</P>");
    settings.titlePrefix = QStringLiteral("Site:");
    settings.imageURL = QStringLiteral("gifs/ground.gif");
    settings.bgColor = Color::calibratedRGB(1, 1, 0.8f);
    settings.textColor = Color::calibratedRGB(0, 0, 0.5f);
    settings.linkColor = Color::calibratedRGB(1, 0, 0);
    settings.textTOC = 0;
    settings.navigationBarBelow = true;
    settings.leftMargin = left;
    settings.topMargin = 12;
    settings.gridSize = 2;
    settings.factor = 60;
    auto record = std::make_shared<PageHtmlRecord>();
    record->initWithSettings(settings);
    return record;
}

// A document as version 5 wrote it: two pages of a rectangle each, the
// pages' HTML settings in a list beside the document's own.
QByteArray version5Document()
{
    std::vector<ObjectPtr> pages, records;
    for (int i = 0; i < 2; ++i) {
        auto page = std::dynamic_pointer_cast<GraphicViewKestrin>(ClassRegistry::create("GraphicViewTyphra"));
        page->initWithFrame(Rect(0, 0, 612, 792));
        page->setPageTitle(QStringLiteral("Page %1").arg(i + 1));
        page->insertGraphic(shape<Rectangle>(Rect(20.0f + 30.0f * float(i), 30, 40, 50), 0));
        pages.push_back(page);
        records.push_back(std::make_shared<PRecord>(htmlSettings(20 + i)));
    }
    ArchiveFixtureWriter w;
    w.encodeValuesOfObjCTypes("i", 5);
    w.encodeRootObject(std::make_shared<PrintInfo>());
    w.encodeRect(Rect(100, 100, 500, 400));
    w.encodeValuesOfObjCTypes("i", 0);
    w.encodeRootObject(std::make_shared<ArrayObject>(pages));
    // 3: the pages' records and the document's follow.
    w.encodeValuesOfObjCTypes("C", static_cast<unsigned char>(3));
    w.encodeValuesOfObjCTypes("@@", ArchiveFixtureWriter::legacyList(records), htmlSettings(99));
    return w.archiverData();
}

std::vector<std::pair<QString, QByteArray>> seeds()
{
    std::shared_ptr<DocumentTyphra> document = DocumentKestrin::newNoWindow<DocumentTyphra>();
    document->initThings();
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(shape<Rectangle>(Rect(10, 20, 30, 40), 0));
    page->insertGraphic(shape<Circle>(Rect(50, 20, 30, 40), 30));
    page->insertGraphic(shape<Line>(Rect(90, 20, 30, 40), 0));
    page->insertGraphic(freehand(std::make_shared<Scribble>(), { Point(14, 18), Point(20, 12), Point(31, 25) }));
    page->insertGraphic(freehand(std::make_shared<Polygon>(), { Point(30, 10), Point(10, 40), Point(10, 10) }));
    auto group = std::make_shared<Group>();
    group->initListBounds({ shape<Rectangle>(Rect(0, 0, 10, 10), 0), shape<Circle>(Rect(10, 10, 10, 10), 0) },
        Rect(200, 200, 20, 20));
    page->insertGraphic(group);
    const QByteArray plain = document->archiveData();
    // The same with shapes filled with patterns (one tile using the other):
    // the page carries both patterns.
    const QString rings = enterSeedPatterns();
    page->insertGraphic(patternSeedShape<MRectangle>(Rect(10, 300, 80, 60), rings));
    page->insertGraphic(patternSeedShape<MCircle>(Rect(100, 300, 60, 60), QStringLiteral("Seed_Dots")));
    const QByteArray patterns = document->archiveData();

    // Today's layout with HTML settings: the document's, and the first
    // page's own.
    std::shared_ptr<DocumentTyphra> web = DocumentKestrin::newNoWindow<DocumentTyphra>();
    web->initThings();
    web->pages().addAPage(-1);
    web->currentPage()->insertGraphic(shape<Rectangle>(Rect(10, 20, 30, 40), 0));
    web->pageHtmlManager()->setMasterRecord(htmlSettings(40));
    web->pageHtmlManager()->setRecordForPage(htmlSettings(15), 0);
    return { { "document", plain }, { "document_patterns", patterns }, { "document_html", web->archiveData() },
        { "document_version5_html", version5Document() } };
}

void writeSeeds(const QString& folder)
{
    for (const auto& [name, data] : seeds()) {
        writeArchive(data);
        if (!readDocument()) { // each seed must read back
            std::fprintf(stderr, "seed %s does not read\n", qPrintable(name));
            std::exit(1);
        }
        writeSeedFile(folder, name, data);
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    moldra::startFuzzTarget("app_document", moldra::FuzzAlerts::Answered, moldra::writeSeeds, [](QTemporaryDir& store) {
        moldra::DefaultsMX::registerDefaults();
        // The document folder lives in the target's own scratch folder.
        moldra::scratch = &store;
        QDir().mkpath(QFileInfo(moldra::archivePath()).path());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
