// What the product document's tests share: the framework's document fixture
// with the product's defaults and the PostScript server for the pages, pages
// of the product's page class holding rectangles, archives of every layout
// the reader accepts written as each version wrote them, and document
// folders holding them.
#pragma once

#include "support/document_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphic.h"
#include "platform/geometry.h"
#include "product/document_typhra.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace moldra {
class PageHtmlRecord;
}

namespace moldra::test {

// One page of an archive: its size, title and rectangles.
struct PageSpec {
    Size size { 612, 792 };
    QString title;
    int rectangles = 1;
};

// An archive as the document version `version` wrote it.
struct ArchiveSpec {
    int version = 6;
    std::vector<PageSpec> pages { PageSpec() };
    int current = 0;
    // The print settings carry no paper size.
    bool noPaperSize = false;
    // Version 5: the HTML flag byte; 2 writes a damaged page record, 3 a
    // record for each page (left margin 20 + its index, grid 2) and a master
    // record (left margin 99).
    unsigned char htmlFlag = 0;
    // Version 6 and later: the stored next graphic identifier.
    int identifier = 0;
    // Version 4 and later: the page list in the old list class.
    bool legacyList = false;
};

class TyphraDocumentTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A page of the document's page class.
    static std::shared_ptr<GraphicViewKestrin> makePage(const PageSpec& spec);
    static GraphicPtr rectangle(const Rect& bounds);
    // A page HTML record of that left margin and grid 2, and a version 5
    // document's list of page records.
    static std::shared_ptr<PageHtmlRecord> htmlRecordWithMargin(int left);
    static std::vector<ObjectPtr> version5PageRecords(size_t count);
    static QByteArray archive(const ArchiveSpec& spec);
    // <name>.moldra/document.moldra in the temporary folder, holding `data`;
    // answers the folder.
    QString writeDocument(const QString& name, const QByteArray& data);
    // The archive of a document folder (or file).
    static QByteArray archiveAt(const QString& path);
    // The version an archive records first.
    static int versionOf(const QByteArray& data);
    // The number of rectangles on each page of the document.
    static std::vector<int> graphicCounts(const DocumentTyphra& document);

    std::shared_ptr<DocumentTyphra> open(const QString& path) { return DocumentTyphra::newFromFile(path); }
    std::shared_ptr<DocumentTyphra> newDocument() { return DocumentTyphra::createDoc(); }

    QByteArray savedHome;
};

} // namespace moldra::test
