// The document's archive: every layout the reader accepts, written as each
// version wrote it, read back and saved again; the identifier counter; the
// paper-size repair; damaged archives.
#include "product/document_typhra_fixture.h"
#include "canvas/graphic_view_html.h"

#include "framework/defaults_helpers.h"
#include "webexport/page_html_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// The tests share one path: archive() turns an ArchiveSpec into bytes in the layout of the given
// version, writeDocument() stores them and returns the document's path, and open() reads that
// path, giving null when the document is refused.
class DocumentArchiveTest : public TyphraDocumentTest { };

TEST_F(DocumentArchiveTest, EveryAcceptedVersionReadsAndRoundTrips)
{
    // The page number expected here counts from 1, while the current page in the spec is an index
    // from 0: V4 stores 1 and must open on page 2.
    struct Case {
        const char* name;
        ArchiveSpec spec;
        std::vector<int> counts;
        int currentPage;
    };
    // The pages hold 1, 2 and 3 graphics, so a lost, doubled or swapped page shows in the counts.
    const std::vector<PageSpec> three { { { 612, 792 }, "One", 1 }, { { 612, 792 }, "Two", 2 }, { { 612, 792 }, "", 3 } };
    // The version 2 and 3 cases have a single page and name no current one, so they open on page
    // 1. The three V5 cases differ in the HTML settings they carry, and each must open, whatever
    // becomes of those settings.
    const std::vector<Case> cases {
        { "V2", { 2, { { { 612, 792 }, "", 2 } } }, { 2 }, 1 },
        { "V3", { 3, { { { 612, 792 }, "", 1 } } }, { 1 }, 1 },
        { "V4", { 4, three, 1, false, 0, 0, true }, { 1, 2, 3 }, 2 },
        { "V5", { 5, three, 2, false, 0 }, { 1, 2, 3 }, 3 },
        { "V5Html", { 5, three, 0, false, 1 }, { 1, 2, 3 }, 1 },
        { "V5HtmlUnreadable", { 5, three, 1, false, 2 }, { 1, 2, 3 }, 2 },
        { "V6", { 6, three, 2 }, { 1, 2, 3 }, 3 },
        { "V7", { 7, three, 1, false, 0, 5 }, { 1, 2, 3 }, 2 },
        { "V9", { 9, three, 0, false, 0, 0 }, { 1, 2, 3 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = writeDocument(QString::fromLatin1(c.name), archive(c.spec));
        std::shared_ptr<DocumentTyphra> document = open(folder);
        ASSERT_TRUE(document);
        EXPECT_EQ(graphicCounts(*document), c.counts);
        EXPECT_EQ(document->currentPageNumber(), c.currentPage);
        // The view must be the very page object in the list, not a copy of it; the page number is
        // lowered by one to index the list.
        EXPECT_EQ(document->view(), document->pageAt(c.currentPage - 1));
        EXPECT_TRUE(document->isHTML());
        EXPECT_EQ(document->filename(), folder);
        EXPECT_TRUE(document->pageAt(0)->isKindOf("GraphicViewTyphra"));

        // Saved again in this system's own layout, and read back the same.
        const QString copy = path(QStringLiteral("%1-copy.moldra").arg(QLatin1String(c.name)));
        // Saving goes to a second path, so the old-layout file stays as it was and the copy alone
        // shows what the writer produces.
        ASSERT_TRUE(document->saveToFile(copy));
        // Whatever version was read, saving writes the current one; an old layout is never written
        // back.
        EXPECT_EQ(versionOf(archiveAt(copy)), DocumentTyphra::archiveVersion);
        std::shared_ptr<DocumentTyphra> again = open(copy);
        ASSERT_TRUE(again);
        EXPECT_EQ(graphicCounts(*again), c.counts);
        EXPECT_EQ(again->currentPageNumber(), c.currentPage);
        EXPECT_EQ(again->pageAt(0)->pageTitle(), document->pageAt(0)->pageTitle());
    }
}

TEST_F(DocumentArchiveTest, HTMLSettingsOfPagesAndDocumentAreReadAndKept)
{
    // A version 5 document keeps the pages' records in a list beside the
    // master record; today each page keeps its own.
    ArchiveSpec spec { 5, { PageSpec(), PageSpec(), PageSpec() }, 0, false, 3 };
    std::shared_ptr<DocumentTyphra> document = open(writeDocument(QStringLiteral("Html5"), archive(spec)));
    ASSERT_TRUE(document);
    // Collects the left margin of each page in page order, then the master record's at the end. A
    // page without a record gives -1, which keeps it apart from a record whose margin is 0.
    auto margins = [](DocumentTyphra& d) {
        std::vector<int> left;
        for (int i = 0; i < d.numberPages(); ++i)
            left.push_back(d.pageAt(i)->html().pageHtmlRecord() ? d.pageAt(i)->html().pageHtmlRecord()->leftMargin() : -1);
        left.push_back(d.pageHtmlManager()->masterRecord()->leftMargin());
        return left;
    };
    // Distinct margins show that each record of the version 5 list reached its own page, and that
    // the master's 99 was not mixed in with them.
    EXPECT_EQ(margins(*document), (std::vector<int> { 20, 21, 22, 99 }));

    // Saved in today's layout and read back: the same records.
    document->pageAt(1)->html().setPageHtmlRecord(nullptr);
    document->pageHtmlManager()->masterRecord()->setTopMargin(41);
    const QString copy = path(QStringLiteral("Html5-copy.moldra"));
    ASSERT_TRUE(document->saveToFile(copy));
    std::shared_ptr<DocumentTyphra> again = open(copy);
    ASSERT_TRUE(again);
    EXPECT_EQ(margins(*again), (std::vector<int> { 20, -1, 22, 99 }));
    EXPECT_EQ(again->pageHtmlManager()->masterRecord()->topMargin(), 41);

    // A document that never had settings starts from the defaults.
    std::shared_ptr<DocumentTyphra> plain = open(writeDocument(QStringLiteral("Plain"), archive(ArchiveSpec {})));
    ASSERT_TRUE(plain);
    // The expected number is read from the user defaults rather than written out, so the test
    // follows whatever value is registered.
    EXPECT_EQ(plain->pageHtmlManager()->masterRecord()->compressionFactor(),
        KNGetDefaultIntValue(QStringLiteral("JPEG_Compression")));
}

TEST_F(DocumentArchiveTest, IdentifierCounterOnlyRisesAndTakesTheStoredOneFromVersionSeven)
{
    // The pages' identifiers are above the counter once the fixtures are
    // made; the stored one far above both.
    const auto load = [this](const char* name, int version, int stored) {
        // The last field of the spec is the stored identifier; the others stay the same from call
        // to call, so only version and stored value decide the outcome.
        return open(writeDocument(QString::fromLatin1(name), archive(ArchiveSpec { version, { PageSpec() }, 0, false, 0, stored })));
    };
    // Fixed once, before anything is loaded, so the same number serves as a ceiling in the first
    // half and as a floor in the second.
    const int far = Graphic::currentGraphicIdentifier() + 100000;

    // Version 6 (whatever it stores) and version 7 with 0: the pages decide,
    // the counter never falls.
    for (int version : { 6, 7 }) {
        SCOPED_TRACE(version);
        const int before = Graphic::currentGraphicIdentifier();
        std::shared_ptr<DocumentTyphra> document = load(version == 6 ? "Six" : "SevenZero", version, version == 6 ? far : 0);
        ASSERT_TRUE(document);
        EXPECT_GE(Graphic::currentGraphicIdentifier(), document->highestIdentifier());
        EXPECT_GE(Graphic::currentGraphicIdentifier(), before);
        EXPECT_LT(Graphic::currentGraphicIdentifier(), far);
    }

    // Version 7 with an identifier: taken, and never lowered afterwards.
    ASSERT_TRUE(load("Seven", 7, far));
    EXPECT_GE(Graphic::currentGraphicIdentifier(), far);
    // A stored 3 lies far below the counter now reached, and taking it would hand out identifiers
    // already in use.
    ASSERT_TRUE(load("SevenLow", 7, 3));
    EXPECT_GE(Graphic::currentGraphicIdentifier(), far);
}

TEST_F(DocumentArchiveTest, PrintSettingsWithoutPaperSizeTakeTheShownPage)
{
    // Two pages of the same paper, one lying and one standing, with the lying one current. The
    // flag leaves the paper size out of the print settings, so size and orientation must come from
    // the page shown: 792 by 612 is wider than high, hence landscape.
    ArchiveSpec spec { 6, { { { 612, 792 }, "", 0 }, { { 792, 612 }, "", 0 } }, 1, true };
    std::shared_ptr<DocumentTyphra> document = open(writeDocument(QStringLiteral("Wide"), archive(spec)));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->printInfo()->hasPaperSize());
    EXPECT_EQ(document->printInfo()->paperSize(), Size(792, 612));
    EXPECT_EQ(document->printInfo()->orientation(), PrintInfo::Orientation::Landscape);

    // The same pages with the first one current now give portrait, which shows that the choice
    // follows the current page and not simply the first or last in the list.
    spec.current = 0;
    std::shared_ptr<DocumentTyphra> tall = open(writeDocument(QStringLiteral("Tall"), archive(spec)));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->printInfo()->paperSize(), Size(612, 792));
    EXPECT_EQ(tall->printInfo()->orientation(), PrintInfo::Orientation::Portrait);
}

TEST_F(DocumentArchiveTest, DocumentOfSeveralPagesReopensOnItsCurrentPage)
{
    std::shared_ptr<DocumentTyphra> document = open(writeDocument(QStringLiteral("Book"),
        archive(ArchiveSpec { 6, { PageSpec(), PageSpec(), PageSpec(), PageSpec() }, 2 })));
    ASSERT_TRUE(document);
    // The extra graphic goes to the third page (index 2), so the count of 2 there proves both that
    // the edit was saved and that it went to the page shown.
    document->currentPage()->insertGraphic(rectangle(Rect(200, 200, 20, 20)));
    ASSERT_TRUE(document->save(nullptr));
    // The path is kept before the document is closed and released; what the second open shows then
    // comes from the saved file.
    const QString folder = document->filename();
    document->window()->close();
    document.reset();

    std::shared_ptr<DocumentTyphra> again = open(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->numberPages(), 4);
    EXPECT_EQ(again->currentPageNumber(), 3);
    EXPECT_EQ(graphicCounts(*again), (std::vector<int> { 1, 1, 2, 1 }));
}

TEST_F(DocumentArchiveTest, DamagedArchivesGiveCantOpenFileAndCrashNothing)
{
    const QByteArray good = archive(ArchiveSpec { 6, { PageSpec(), PageSpec() }, 1 });

    // These fail at different depths: nothing to read, no archive at all, one cut in the middle,
    // one lacking just its last 40 bytes, and a complete archive whose page list is empty. That
    // last one decodes without trouble and is still refused, because a document needs a page.
    const std::vector<std::pair<const char*, QByteArray>> damaged {
        { "Empty", QByteArray() },
        { "Garbage", QByteArray("this is not an archive at all") },
        { "Truncated", good.left(good.size() / 2) },
        { "CutInTheLastPage", good.left(good.size() - 40) },
        { "NoPages", archive(ArchiveSpec { 6, {}, 0 }) },
    };
    for (const auto& [name, data] : damaged) {
        SCOPED_TRACE(name);
        // Cleared for each case, or the message left by the previous one would satisfy the check
        // even if no alert appeared.
        alertMessage.clear();
        answerAlert("AlertDefaultButton");
        std::shared_ptr<DocumentTyphra> document = open(writeDocument(QString::fromLatin1(name), data));
        EXPECT_FALSE(document);
        EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
    }
}

TEST_F(DocumentArchiveTest, ForeignObjectsInThePageListAreRefused)
{
    // A version 6 archive written by hand, value by value in the order the reader takes them. It
    // is well formed throughout; only the page list is wrong, holding a string where a page
    // belongs. Refusal must therefore come from checking the type of the list's elements, not from
    // a decoding error.
    Archiver w;
    w.encodeValuesOfObjCTypes("i", 6);
    w.encodeRootObject(std::make_shared<PrintInfo>());
    w.encodeRect(Rect(0, 0, 300, 300));
    w.encodeValuesOfObjCTypes("i", 0);
    w.encodeRootObject(std::make_shared<ArrayObject>(std::vector<ObjectPtr> { std::make_shared<StringObject>("page") }));
    w.encodeObject(ObjectPtr());
    w.encodeValuesOfObjCTypes("i", 1);
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(open(writeDocument(QStringLiteral("Strings"), w.archiverData())));
    EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
}

TEST_F(DocumentArchiveTest, CurrentPageOutsideTheListShowsTheFirstPage)
{
    // Index 7 with two pages is not treated as damage: unlike an empty page list, it falls back to
    // page 1 and the document opens.
    std::shared_ptr<DocumentTyphra> document
        = open(writeDocument(QStringLiteral("Index"), archive(ArchiveSpec { 6, { PageSpec(), PageSpec() }, 7 })));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->currentPageNumber(), 1);
}

TEST_F(DocumentArchiveTest, RevertToADamagedFileKeepsThePages)
{
    std::shared_ptr<DocumentTyphra> document
        = open(writeDocument(QStringLiteral("Revert"), archive(ArchiveSpec { 6, { PageSpec(), PageSpec() }, 1 })));
    ASSERT_TRUE(document);
    // Kept only to compare addresses later; it is never followed.
    const Object* page = document->view();
    QFile file(QDir(document->filename()).filePath(QStringLiteral("document.moldra")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("damaged");
    // Closing writes out the buffered bytes, so the load below reads the damaged contents.
    file.close();
    EXPECT_FALSE(document->loadDocumentFrameSize(archiveAt(document->filename()), nullptr));
    // The same page object must still be shown, so a failed load may not replace the pages before
    // the new archive has been read successfully.
    EXPECT_EQ(document->view(), page);
    EXPECT_EQ(document->numberPages(), 2);
    EXPECT_EQ(document->currentPageNumber(), 2);
}

TEST_F(DocumentArchiveTest, EarlierProductsFileIsReadFromItsFolderOntoPaperWithoutMargins)
{
    // <name>/typhra beside where the earlier product's path points.
    QDir().mkpath(path(QStringLiteral("Old")));
    QFile file(path(QStringLiteral("Old/typhra")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive(ArchiveSpec { 3, { { { 612, 792 }, "", 2 } } }));
    file.close();
    // The extension is dropped and the rest becomes the folder name. Old.draw itself is never
    // created here, only the file it leads to.
    EXPECT_EQ(DocumentTyphra::realNameFor(path(QStringLiteral("Old.draw"))), path(QStringLiteral("Old/typhra")));

    // Made without a window because the loader is called directly here, with the frame returned
    // through the pointer instead of being applied by open().
    std::shared_ptr<DocumentTyphra> document = DocumentKestrin::newNoWindow<DocumentTyphra>();
    Rect frame;
    ASSERT_TRUE(document->loadOldDocumentFrameSizeIsEvenOlder(path(QStringLiteral("Old.draw")), &frame, true));
    EXPECT_EQ(frame, Rect(100, 100, 500, 400));
    EXPECT_EQ(graphicCounts(*document), std::vector<int> { 2 });
    EXPECT_EQ(document->printInfo()->leftMargin(), 0);
    EXPECT_EQ(document->printInfo()->topMargin(), 0);
    EXPECT_EQ(document->view(), document->pageAt(0));

    // A path whose folder does not exist gives a plain false.
    EXPECT_FALSE(document->loadOldDocumentFrameSizeIsEvenOlder(path(QStringLiteral("Missing.draw")), &frame, true));
}

} // namespace
} // namespace moldra::test
