/*
 * Builds the pages, archives and document folders that the document tests open, and reads back
 * what a stored document holds. A test describes its pages, archive() turns the description into
 * the bytes of the chosen version, and writeDocument() stores them under the temporary folder. The
 * archive is one sequence of values, so the order of the encode calls is the format itself. Set-up
 * also changes state shared by the whole process, which tear-down puts back.
 */
#include "product/document_typhra_fixture.h"

#include "webexport/page_html_record.h"

#include "platform/archive_fixture_writer.h"
#include "support/ps_interpreter.h"

#include "graphics/rectangle.h"
#include "platform/archive_objects.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"
#include "product/defaults_mx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace moldra::test {

void TyphraDocumentTest::SetUp()
{
    DocumentTest::SetUp();
    DefaultsMX::registerDefaults();
    GraphicView::setServerPool(&testServerPool());
    // Emergency saves go into the home folder.
    savedHome = qgetenv("HOME");
    qputenv("HOME", temp.path().toUtf8());
}

// The base fixture goes first, while the server pool and the redirected HOME are still in place.
void TyphraDocumentTest::TearDown()
{
    DocumentTest::TearDown();
    GraphicView::setServerPool(nullptr);
    qputenv("HOME", savedHome);
}

GraphicPtr TyphraDocumentTest::rectangle(const Rect& bounds)
{
    auto graphic = std::make_shared<Rectangle>();
    graphic->init();
    graphic->setBounds(bounds);
    graphic->deselect();
    return graphic;
}

std::shared_ptr<GraphicViewKestrin> TyphraDocumentTest::makePage(const PageSpec& spec)
{
    ObjectPtr made = ClassRegistry::create("GraphicViewTyphra");
    auto page = std::dynamic_pointer_cast<GraphicViewKestrin>(made);
    if (!page)
        return nullptr;
    page->initWithFrame(Rect(Point(), spec.size));
    page->setPageTitle(spec.title);
    // Each rectangle starts 10 further right than the last: three begin at x 20, 30 and 40, and
    // being 40 wide, neighbours overlap by 30.
    for (int i = 0; i < spec.rectangles; ++i)
        page->insertGraphic(rectangle(Rect(20.0f + 10.0f * float(i), 30, 40, 50)));
    return page;
}

std::shared_ptr<PageHtmlRecord> TyphraDocumentTest::htmlRecordWithMargin(int left)
{
    PageHtmlRecord::Settings settings;
    settings.leftMargin = left;
    settings.gridSize = 2;
    auto record = std::make_shared<PageHtmlRecord>();
    record->initWithSettings(settings);
    return record;
}

std::vector<ObjectPtr> TyphraDocumentTest::version5PageRecords(size_t count)
{
    std::vector<ObjectPtr> records;
    // The margins run 20, 21, 22 and so on, so a test can tell which record reached which page.
    for (size_t i = 0; i < count; ++i)
        records.push_back(std::make_shared<PRecord>(htmlRecordWithMargin(20 + int(i))));
    return records;
}

QByteArray TyphraDocumentTest::archive(const ArchiveSpec& spec)
{
    auto printInfo = std::make_shared<PrintInfo>();
    if (spec.noPaperSize)
        printInfo->clearPaperSize();
    std::vector<ObjectPtr> pages;
    for (const PageSpec& page : spec.pages)
        pages.push_back(makePage(page));

    ArchiveFixtureWriter w;
    w.encodeValuesOfObjCTypes("i", spec.version);
    w.encodeRootObject(printInfo);
    w.encodeRect(Rect(100, 100, 500, 400));
    // Up to version 3 the archive holds one page, written directly, with no list and no current
    // page index. The spec needs at least one page here, and the others are not written.
    if (spec.version <= 3) {
        w.encodeRootObject(pages.front());
        return w.archiverData();
    }
    w.encodeValuesOfObjCTypes("i", spec.current);
    w.encodeRootObject(spec.legacyList ? ArchiveFixtureWriter::legacyList(pages) : std::make_shared<ArrayObject>(pages));
    // Flag 0 writes the byte alone; 1 is followed by two null objects in the places of the page
    // records and the master record.
    if (spec.version == 5) {
        w.encodeValuesOfObjCTypes("C", spec.htmlFlag);
        // Flag 2: a page record without its record.
        if (spec.htmlFlag == 3)
            w.encodeValuesOfObjCTypes("@@", ArchiveFixtureWriter::legacyList(version5PageRecords(spec.pages.size())),
                htmlRecordWithMargin(99));
        else if (spec.htmlFlag == 2)
            w.encodeValuesOfObjCTypes("@@", ArchiveFixtureWriter::legacyObject({ { "PRecord", 1 } }, [](Archiver&) { }),
                ObjectPtr());
        else if (spec.htmlFlag)
            w.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
    }
    // Version 6 writes the identifier too; only readers of version 7 and
    // later take it.
    if (spec.version >= 6) {
        w.encodeObject(ObjectPtr());
        w.encodeValuesOfObjCTypes("i", spec.identifier);
    }
    return w.archiverData();
}

QString TyphraDocumentTest::writeDocument(const QString& name, const QByteArray& data)
{
    const QString folder = path(name + QStringLiteral(".moldra"));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("document.moldra")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    // The file closes as it leaves scope, so buffered data is written out before the caller opens
    // the folder.
    return folder;
}

QByteArray TyphraDocumentTest::archiveAt(const QString& path)
{
    // A file that cannot be opened gives an empty array, the same answer as an empty file.
    QFile file(QFileInfo(path).isDir() ? QDir(path).filePath(QStringLiteral("document.moldra")) : path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int TyphraDocumentTest::versionOf(const QByteArray& data)
{
    Unarchiver coder(data);
    int version = -1;
    coder.decodeValuesOfObjCTypes("i", version);
    return version;
}

std::vector<int> TyphraDocumentTest::graphicCounts(const DocumentTyphra& document)
{
    std::vector<int> counts;
    for (int i = 0; i < document.numberPages(); ++i)
        counts.push_back(int(document.pageAt(i)->glist().size()));
    return counts;
}

} // namespace moldra::test
