// Writes the HTML documents that ship: the template a new HTML document
// starts from (Tutorials/99_HTMLTemplate.moldra), the HTML help
// (Manual/08_HTML_Help.moldra) and the sample (Tutorials/14_HTML_Sample.moldra),
// with the program's own classes. Every page's graphics lie apart, so each
// exports without the overlap alert. scripts/html_documents.sh runs it; the
// only argument is the resources folder to write into.
#include "canvas/graphic_view_kestrin.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"
#include "platform/font_metrics.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "webexport/html_record.h"

#include "scripts/picture_program.h"

#include <QDir>
#include <QTextCursor>

#include <cstdio>

using namespace moldra;

namespace {

// A run of a paragraph: its text and the link it carries (none for "").
struct Run {
    QString text;
    // Empty for plain text. The sample passes either "LOCAL" and a page number, for a page of the
    // same document, or a full web address.
    QString link;
};

// Builds the text in a temporary rich text document, one insertion a run, and hands it to the
// graphic as RTF. The temporary document dies on return, so whatever a run is to keep, such as its
// link, has to pass through writeRTF.
GraphicPtr paragraph(const Rect& bounds, int size, const std::vector<Run>& runs)
{
    std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
    QTextCursor cursor(rich.get());
    for (const Run& run : runs) {
        // A fresh format for each run: one shared by the runs would carry the link and the
        // underline of "second page" on into the plain words after it.
        QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(u"Helvetica", double(size)));
        if (!run.link.isEmpty()) {
            setTextLink(format, run.link);
            format.setFontUnderline(true);
        }
        cursor.insertText(run.text, format);
    }
    auto graphic = std::make_shared<TextGraphic>();
    graphic->init();
    graphic->setBounds(bounds);
    graphic->setRichTextData(writeRTF(*rich));
    // Set again after the text, so that the rectangle the caller asked for holds whatever loading
    // the text does to the size. The column's spacing counts on that.
    graphic->setBounds(bounds);
    graphic->deselect();
    return graphic;
}

// The text column of a page, top to bottom.
class Column {
public:
    // The page is borrowed, not owned, and must outlive the column.
    explicit Column(GraphicViewKestrin* page)
        : page_(page)
    {
    }
    // Places one paragraph under the previous one and moves the top down. The height is the
    // caller's estimate; nothing here measures the text, so a longer text needs a larger height by
    // hand.
    void add(int size, float height, std::vector<Run> runs)
    {
        // y grows upwards and a rectangle starts at its lower edge. The first call with height 32
        // covers 724 to 756 and leaves the top at 712; a second with height 40 covers 672 to 712
        // and leaves it at 660.
        page_->insertGraphic(paragraph(Rect(36, top_ - height, 540, height), size, runs));
        top_ -= height + 12;
    }
    void add(int size, float height, const QString& text) { add(size, height, std::vector<Run> { { text, {} } }); }
    float top() const { return top_; }

private:
    GraphicViewKestrin* page_;
    float top_ = 756;
};

// The link holds only the page's number, so it can be made before that page exists, as writeSample
// does for page 2.
std::shared_ptr<HTMLRecord> linkToPage(int page, const QString& comment)
{
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentIsLocalPageNumber(QStringLiteral("This document"), comment, true, page);
    return record;
}

// The counterpart of linkToPage for a place outside the document: the local flag is false and the
// page number, then without meaning, is 0.
std::shared_ptr<HTMLRecord> linkToAddress(const QString& address, const QString& comment)
{
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentIsLocalPageNumber(address, comment, false, 0);
    return record;
}

// Brings the document into the state it is to be opened in, then writes it. Returns false when the
// name is refused or the save fails; the save isn't tried after a refused name.
bool save(DocumentTyphra& document, const QString& path)
{
    for (int i = 0; i < document.numberPages(); ++i)
        document.pageAt(i)->deselectAll(nullptr);
    // writeSample leaves its second page current, so the page is chosen here, alike for every
    // document, before saving.
    document.pages().goToPage(1);
    document.setIsHTML(true);
    const QFileInfo target(path);
    // Creates the subfolder, such as Tutorials, along with any missing parents. A folder that
    // exists already is no error.
    QDir().mkpath(target.absolutePath());
    if (!document.setNameAndDirectory(target.fileName(), target.absolutePath()) || !document.saveDocument())
        return false;
    std::printf("wrote %s\n", qPrintable(QDir::cleanPath(target.absoluteFilePath())));
    return true;
}

// Shapes inserted directly don't move the column's top, so their rectangles must be kept clear of
// the text by hand. The two boxes reach from 420 to 600, while the last paragraph, added after
// them, lies above them at 640 to 660.
void writeTemplate(DocumentTyphra& document)
{
    GraphicViewKestrin* page = document.currentPage();
    page->setPageTitle(QStringLiteral("Home"));
    Column column(page);
    column.add(24, 32, QStringLiteral("Your Page Title"));
    column.add(12, 40,
        QStringLiteral("Replace this text with your own. Each graphic on the page becomes a cell of the page's "
                       "table; keep graphics from overlapping (HTML > Align To Table Cells helps)."));
    const Color black = Color::black();
    page->insertGraphic(pictures::shape<Rectangle>(Rect(36, 420, 250, 180), 1, black, Color::calibratedWhite(0.85f)));
    page->insertGraphic(pictures::shape<Rectangle>(Rect(326, 420, 250, 180), 1, black, Color::calibratedWhite(0.85f)));
    column.add(10, 20, QStringLiteral("Made with Moldra."));
}

// Five paragraphs in one column, the last ending at 474. The texts name menu commands literally,
// so a renamed command has to be changed here too.
void writeHelp(DocumentTyphra& document)
{
    GraphicViewKestrin* page = document.currentPage();
    page->setPageTitle(QStringLiteral("HTML Help"));
    Column column(page);
    column.add(24, 32, QStringLiteral("Web Pages with Moldra"));
    column.add(12, 54,
        QStringLiteral("Every page of an HTML document becomes a web page. Its graphics are laid out in a table: "
                       "each graphic is a cell, text stays text and every other graphic becomes a picture. "
                       "HTML > Show Table Preview draws the table's grid over the page."));
    column.add(12, 54,
        QStringLiteral("Graphics that overlap in the table produce incorrect pages; the export warns about them. "
                       "Group them, move them apart, or choose HTML > Align To Table Cells, which moves every "
                       "graphic of the page onto the table's edges (Undo takes it back)."));
    column.add(12, 54,
        QStringLiteral("To make a graphic a link, select it and choose HTML > Link Inspector...: switch Link on, "
                       "then choose a page of this document or type an address. The comment becomes the "
                       "picture's ALT text."));
    column.add(12, 40,
        QStringLiteral("HTML > Export as HTML... writes the pages into a folder of your choice: one file for all "
                       "pages, or one file a page with navigation bars and a table of contents."));
}

// Two pages that link to each other, each both from words in a paragraph and from a shape, so that
// the sample shows both kinds of link. The text links carry a string in their run, the shapes an
// HTMLRecord.
void writeSample(DocumentTyphra& document)
{
    const Color black = Color::black();
    GraphicViewKestrin* first = document.currentPage();
    first->setPageTitle(QStringLiteral("Welcome"));
    Column one(first);
    one.add(24, 32, QStringLiteral("A Sample Site"));
    one.add(12, 40,
        std::vector<Run> { { QStringLiteral("This page links to the "), {} },
            { QStringLiteral("second page"), QStringLiteral("LOCAL 2") },
            { QStringLiteral(" and to "), {} },
            { QStringLiteral("the Moldra site"), QStringLiteral("http://www.moldra.example/") },
            { QStringLiteral("."), {} } });
    // The column's second paragraph ends at 672 and the shapes' upper edge is at 600. The circle
    // spans 36 to 156 across and the rectangle starts at 196, so no two graphics overlap.
    GraphicPtr next = pictures::shape<Circle>(Rect(36, 480, 120, 120), 2, black, Color::calibratedRGB(0.4f, 0.7f, 0.95f));
    next->setHtmlRecord(linkToPage(2, QStringLiteral("To page 2")));
    first->insertGraphic(next);
    GraphicPtr away = pictures::shape<Rectangle>(Rect(196, 480, 180, 120), 2, black, Color::calibratedRGB(0.95f, 0.8f, 0.2f));
    away->setHtmlRecord(linkToAddress(QStringLiteral("http://www.moldra.example/"), QStringLiteral("Moldra")));
    first->insertGraphic(away);

    // The lines below rely on the new page becoming the current one: currentPage() is read again
    // and taken for the second page.
    document.pages().addPage(nullptr);
    GraphicViewKestrin* second = document.currentPage();
    second->setPageTitle(QStringLiteral("Second Page"));
    Column two(second);
    two.add(24, 32, QStringLiteral("The Second Page"));
    two.add(12, 24, std::vector<Run> { { QStringLiteral("Back to the "), {} },
                        { QStringLiteral("first page"), QStringLiteral("LOCAL 1") }, { QStringLiteral("."), {} } });
    GraphicPtr back = pictures::shape<Rectangle>(Rect(36, 500, 160, 100), 2, black, Color::calibratedRGB(0.9f, 0.35f, 0.3f));
    back->setHtmlRecord(linkToPage(1, QStringLiteral("Back")));
    second->insertGraphic(back);
}

} // namespace

int main(int argc, char** argv)
{
    pictures::PictureProgram program("html_documents", argc, argv);
    // Has to pass before argv[1] is read below.
    if (!program.started())
        return 1;
    AppTyphra application;
    if (!application.init())
        return program.fail("the application did not start");
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    // Pairs a path, relative to the resources folder, with the function that fills the new
    // document.
    struct Made {
        const char* path;
        void (*write)(DocumentTyphra&);
    };
    // Each document is made, filled and saved before the next is begun. The first failure ends the
    // run, and files written before it stay.
    for (const Made& made : { Made { "Tutorials/99_HTMLTemplate.moldra", writeTemplate },
             Made { "Manual/08_HTML_Help.moldra", writeHelp }, Made { "Tutorials/14_HTML_Sample.moldra", writeSample } }) {
        std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
        // The writers use the current page without a test of their own, so it is checked here.
        if (!document || !document->currentPage())
            return program.fail("no page");
        made.write(*document);
        if (!save(*document, resources.filePath(QString::fromLatin1(made.path))))
            return program.fail("a document could not be saved");
    }
    return 0;
}
