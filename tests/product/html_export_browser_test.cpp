// Exported pages as a browser and a validator read them: a document of
// three titled pages (paragraph text in several fonts, styles, colours and
// scripts, Greek and mathematics in the Symbol font, dashes and curly
// quotes, with links to an address and to a page; prose wrapped over
// several lines; a purple circle whose corners are clear; a shape standing
// for an alternate image; a label stacked on a box; hostile titles and
// comments; the default grid), saved and reopened, then exported through
// the HTML menu in both styles, as GIFs and as JPEGs, readable and compact.
// Headless Chromium reads every page: text stays text and reads on the
// lines it had on the page, every image and link names a file of the
// folder, bars and contents follow the pages, every graphic is in its page
// or named in the export's alert, each graphic sits at its place on the
// page (graphics with nothing to their left, and one below a wider box
// shifted right, included); its screenshot shows the
// page's colour through the clear corners and the circle's own purple. tidy
// finds no error and only the warnings listed here. Links as a user makes
// them (the HTML sample's, the URL inspector's, an HTML file dropped, and
// on a typed text an address dropped on words and a page chosen in the
// Text Link inspector) are checked the same way.
#include "product/html_export_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view.h"
#include "platform/window.h"
#include "inspectors/typhra_controller.h"
#include "platform/button.h"
#include "platform/files.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"
#include "support/page_drop.h"
#include "support/typing.h"
#include "tests/support/web_checks.h"
#include "webexport/html_inspector.h"
#include "webexport/html_record.h"
#include "webexport/link_address.h"
#include "framework/draw_spell_text.h"
#include "inspectors/text_url_inspector.h"

#include <QDirIterator>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace moldra::test {
namespace {

// tidy's warnings on the program's HTML 3.2 pages: attributes later
// versions ask for, the contents' empty paragraph before its list or table,
// and the user's own address holding a quote (written as &quot;, read back
// whole by the browser). None is about nesting or unclosed tags.
const QStringList kAcceptedTidyWarnings = {
    QStringLiteral("<table> lacks \"summary\" attribute"),
    QStringLiteral("<img> lacks \"alt\" attribute"),
    QStringLiteral("trimming empty <p>"),
    QStringLiteral("<a> illegal characters found in URI"),
};

// Every file under the folder, folders of `skip`, Qt's own settings and the
// opener's record left out.
std::set<QString> filesUnder(const QString& root, const QString& skip)
{
    std::set<QString> found;
    for (QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
             QDirIterator::Subdirectories);
        it.hasNext();) {
        const QString file = it.next();
        if (!file.startsWith(skip) && !file.contains(QLatin1String("/.qttest/")) && !file.endsWith(QLatin1String("/opened.txt")))
            found.insert(file);
    }
    return found;
}

bool isOutside(const QString& address)
{
    return address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:"));
}

class HTMLExportBrowserTest : public HTMLExportTest {
protected:
    // The rich text as a paragraph text of those bounds on the current page.
    void insertText(const QTextDocument& rich, const Rect& bounds)
    {
        auto graphic = std::make_shared<TextGraphic>();
        graphic->init();
        graphic->setBounds(bounds);
        graphic->setRichTextData(writeRTF(rich));
        graphic->setBounds(bounds);
        document->currentPage()->insertGraphic(graphic);
        document->currentPage()->deselectAll(nullptr);
    }

    // A paragraph text of three paragraphs: a centred heading in a bold
    // face, then a line of several fonts, a tab, a link to an address and
    // one to page 2 and accents, then Greek, mathematics, dashes and quotes;
    // CJK in the heading.
    void addParagraphs(const Rect& bounds)
    {
        std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
        QTextCursor cursor(rich.get());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        QTextCharFormat heading = charFormatForFont(*Font::fontWithNameSize(u"Times-Bold", 18));
        heading.setForeground(QColor(200, 0, 0));
        cursor.insertText(QString::fromUtf8("Caf\u00e9 \u4e2d\u6587"), heading);
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        cursor.insertBlock(left);
        struct Run {
            const char* font;
            int size;
            QString text;
            QString link;
        };
        const Run runs[] = {
            { "Helvetica", 12, QStringLiteral("<script>alert(1)</script> & \"q\"\t"), QString() },
            { "Courier", 10, QStringLiteral("site"), QStringLiteral("http://example.org/?a=1&b=\"2\"") },
            { "Helvetica-Oblique", 14, QStringLiteral(" page two"), QStringLiteral("LOCAL 2") },
            { "Times-Roman", 12, QString::fromUtf8(" na\u00efve \u00fcber"), QString() },
            { "Symbol", 12, QString::fromUtf8(" \u03b1\u03b2\u03b3 \u2264 \u221e \u2192"), QString() },
            { "Helvetica", 12, QString::fromUtf8(" \u2014 \u201cq\u201d \u2018s\u2019 \u2013"), QString() },
        };
        for (const Run& run : runs) {
            // Greek and mathematics begin a paragraph of their own: the page
            // lays Symbol characters a blank wide, narrower than they show.
            if (QLatin1String(run.font) == QLatin1String("Symbol"))
                cursor.insertBlock(left);
            QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(run.font), float(run.size)));
            setTextLink(format, run.link);
            cursor.insertText(run.text, format);
        }
        insertText(*rich, bounds);
    }

    // A paragraph text of prose in runs of several faces and sizes.
    void addProse(const Rect& bounds)
    {
        std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
        QTextCursor cursor(rich.get());
        const std::pair<const char*, int> faces[] = { { "Helvetica", 12 }, { "Times-Roman", 14 }, { "Courier", 10 },
            { "Helvetica-Bold", 12 }, { "Times-Italic", 12 }, { "Symbol", 12 } };
        const QString words[] = { QStringLiteral("The quick brown fox jumps over the lazy dog, "),
            QStringLiteral("and then it rests beside the old stone wall "), QStringLiteral("where the garden ends. "),
            QStringLiteral("Every line of this paragraph "), QStringLiteral("should break where the page broke it: "),
            QString::fromUtf8("\u03b1\u03b2\u03b3 \u2264 \u221e") };
        for (size_t i = 0; i < std::size(faces); ++i)
            cursor.insertText(words[i],
                charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(faces[i].first), float(faces[i].second))));
        insertText(*rich, bounds);
    }

    // The lines each paragraph text of the document was drawn in on its
    // page, blanks run together.
    std::vector<QStringList> linesOnThePages() const
    {
        std::vector<QStringList> texts;
        for (int i = 0; i < document->numberPages(); ++i) {
            GraphicViewKestrin* page = document->pageAt(i);
            page->renderPageArea(page->bounds(), false);
            for (const GraphicPtr& graphic : page->glist()) {
                const auto* text = dynamic_cast<const TextGraphic*>(graphic.get());
                if (!text)
                    continue;
                const QTextDocument* drawn = text->wholeTextAsDrawn();
                EXPECT_TRUE(drawn) << "the text is drawn whole";
                if (!drawn)
                    continue;
                QStringList lines;
                for (QTextBlock block = drawn->begin(); block.isValid(); block = block.next())
                    for (int l = 0; block.layout() && l < block.layout()->lineCount(); ++l) {
                        const QTextLine line = block.layout()->lineAt(l);
                        lines << block.text().mid(line.textStart(), line.textLength()).simplified();
                    }
                texts.push_back(lines);
            }
        }
        return texts;
    }

    // The document: three pages with hostile titles, each graphic's place
    // kept by its identifier.
    void makeDocument()
    {
        emptyDocument(3);
        const char* titles[] = { "<script>alert(1)</script>", "\"../TOC\"", "index" };
        for (int i = 0; i < 3; ++i)
            document->pageAt(i)->setPageTitle(QString::fromLatin1(titles[i]));
        PageHtmlRecord& master = *document->pageHtmlManager()->masterRecord();
        master.setUseNavigationBar(true);
        master.setUseNavigationBarBelow(true);
        master.setBGColor(Color::calibratedRGB(1, 1, 0.8f));
        master.setBgColorFromView(false);

        document->pages().goToPage(1);
        const GraphicPtr circle = draw(QStringLiteral("MCircle"), Point(300, 620), Point(381, 701));
        ASSERT_TRUE(circle);
        circle->setFill(1);
        circle->setFillColor(Color::calibratedRGB(0.5f, 0, 0.5f));
        auto comment = std::make_shared<HTMLRecord>();
        comment->initForHREFAndCommentAndChapter(QString(), QStringLiteral("--><script>alert(2)</script>"), nullptr);
        circle->setHtmlRecord(comment);
        addParagraphs(Rect(60, 620, 220, 80));

        // Page 2: a square with nothing to its left, well right of the
        // margin. Page 3: a wide box on the margin, one shifted right below
        // it (its first column only ever spanned) and a narrow one below
        // that: each graphic at its own x in a browser too.
        const float left = float(master.leftMargin()) + 1;
        document->pages().goToPage(2);
        const GraphicPtr square = draw(QStringLiteral("MRectangle"), Point(120, 300), Point(220, 360));
        ASSERT_TRUE(square);
        square->setFill(1);
        square->setFillColor(Color::calibratedRGB(0, 0.6f, 0));
        const GraphicPtr alternate = draw(QStringLiteral("MRectangle"), Point(300, 300), Point(380, 360));
        ASSERT_TRUE(alternate);
        auto record = std::make_shared<HTMLRecord>();
        record->initForHREFAndCommentAndChapter(QStringLiteral("http://example.org/\"next\""), QStringLiteral("alt"), nullptr);
        record->setAltImageURL(QStringLiteral("http://example.org/pictures/alt.gif"));
        alternate->setHtmlRecord(record);
        // The other kinds the tool bar draws with a drag, below them.
        for (const auto& [tool, x] : { std::pair { "MLine", 100.0f }, { "MRoundBox", 260.0f }, { "MCurve", 420.0f } })
            ASSERT_TRUE(draw(QString::fromLatin1(tool), Point(x, 150), Point(x + 100, 220))) << tool;
        // Prose in several faces and sizes, Greek and mathematics among it,
        // wrapped on the page.
        addProse(Rect(100, 420, 250, 120));

        document->pages().goToPage(3);
        ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(left, 650), Point(left + 200, 700)));
        ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(left + 100, 560), Point(left + 300, 610)));
        ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(left, 470), Point(left + 100, 520)));
        // A text label on a box, aligned left and top, in front of it.
        const GraphicPtr labelled = draw(QStringLiteral("MRectangle"), Point(left + 350, 650), Point(left + 500, 700));
        ASSERT_TRUE(labelled);
        const Rect box = GraphicView::getBestBBoxOfArray(GraphicList { labelled });
        addText(Rect(box.origin.x, box.origin.y + box.size.height - 24, 120, 24), { { QStringLiteral("Label"), QString() } });
        document->currentPage()->deselectAll(nullptr);
        document->pages().goToPage(1);

        // Saved and opened again: what is exported is what was read.
        const QString saved = path(QStringLiteral("Web.moldra"));
        ASSERT_TRUE(document->saveToFile(saved));
        document->close();
        document = open(saved);
        ASSERT_TRUE(document);
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    }

    std::map<QString, QString> graphicNames(bool gif) const;

    // Where each graphic's picture must land from the table's corner, by
    // the picture's file name ("..._<page index>_<identifier>.<type>") or
    // its alternate image's address.
    std::map<QString, QPointF> expectedPlaces(bool gif) const
    {
        std::map<QString, QPointF> places;
        for (int i = 0; i < document->numberPages(); ++i) {
            GraphicViewKestrin* page = document->pageAt(i);
            const std::shared_ptr<PageHtmlRecord> record = document->pageHtmlManager()->recordForView(page);
            for (const GraphicPtr& graphic : page->glist()) {
                if (dynamic_cast<TextGraphic*>(graphic.get()))
                    continue;
                const Rect box = GraphicView::getBestBBoxOfArray(GraphicList { graphic });
                const std::shared_ptr<HTMLRecord> link = graphic->htmlRecord();
                const QString key = link && !link->altImageURL().isEmpty()
                    ? link->altImageURL()
                    : QStringLiteral("_%1_%2.%3").arg(i).arg(graphic->identifier()).arg(gif ? "gif" : "jpg");
                places[key] = QPointF(
                    box.origin.x - float(record->leftMargin()),
                    page->bounds().height() - float(record->topMargin()) - (box.origin.y + box.size.height));
            }
        }
        return places;
    }
};

// Each graphic that is drawn as a picture: by its picture's name as in
// expectedPlaces, the name the export's alert gives it.
std::map<QString, QString> HTMLExportBrowserTest::graphicNames(bool gif) const
{
    std::map<QString, QString> names;
    for (int i = 0; i < document->numberPages(); ++i)
        for (const GraphicPtr& graphic : document->pageAt(i)->glist())
            if (!dynamic_cast<TextGraphic*>(graphic.get()) && !(graphic->htmlRecord() && !graphic->htmlRecord()->altImageURL().isEmpty()))
                names[QStringLiteral("_%1_%2.%3").arg(i).arg(graphic->identifier()).arg(gif ? "gif" : "jpg")] =
                    QStringLiteral("%1 %2").arg(graphic->title()).arg(graphic->identifier());
    return names;
}

TEST_F(HTMLExportBrowserTest, PagesReadInTheBrowserAsTheyWereDrawn)
{
    makeDocument();
    ASSERT_FALSE(HasFatalFailure());

    struct Export {
        const char* name;
        int style;
        bool gif;
        bool compact;
        int textTOC;
    };
    const Export exports[] = {
        { "PagesGIFReadable", 2, true, false, 1 },
        { "PagesJPEGCompact", 2, false, true, 0 },
        { "OneGIFCompact", 0, true, true, 1 },
        { "OneJPEGReadable", 0, false, false, 1 },
    };
    const QString root = path(QStringLiteral("exports"));
    const std::set<QString> before = filesUnder(path(QString()), root);
    QStringList files;
    std::map<QString, const Export*> exportOf;
    // The label on its box is an overlap: the export goes on, and names
    // what it leaves out.
    answerAlerts({ { QStringLiteral("Graphics Overlap!"), "AlertAlternateButton" } });
    std::map<const Export*, QString> toldOf;
    for (const Export& e : exports) {
        SCOPED_TRACE(e.name);
        const size_t alertsBefore = alerts.size();
        KNWriteDefaultBoolValue(QStringLiteral("useGifs"), e.gif);
        KNWriteDefaultBoolValue(QStringLiteral("HTMLCompactOutput"), e.compact);
        document->pageHtmlManager()->masterRecord()->setTextTOC(e.textTOC);
        const QString site = QDir(root).filePath(QLatin1String(e.name));
        QDir().mkpath(site);
        exportAs(e.style, QDir(site).filePath(QStringLiteral("x.html")));
        for (size_t a = alertsBefore; a < alerts.size(); ++a)
            if (alerts[a].title == QLatin1String("Export as HTML"))
                toldOf[&e] += alerts[a].text;
        const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
        ASSERT_EQ(pages.size(), e.style == 2 ? 5 : 1) << pages.join(u' ').toStdString();
        for (const QString& page : pages) {
            const QString file = QDir(site).filePath(page);
            if (QFileInfo(file).isSymLink())
                continue;
            files << file;
            exportOf[file] = &e;
        }
    }
    const std::set<QString> after = filesUnder(path(QString()), root);
    for (const QString& file : after)
        EXPECT_TRUE(before.count(file)) << "written outside the folders: " << file.toStdString();

    // tidy: no error, only the warnings kept above; no reference to a
    // control character (the Windows Latin-1 numbers of dashes and quotes).
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(read(file).contains(QRegularExpression(QStringLiteral("&#(1[2-5][0-9]);"))));
        QString why;
        const std::optional<TidyReport> report = tidyReport(file, &why);
        ASSERT_TRUE(report) << why.toStdString();
        EXPECT_TRUE(report->errors.isEmpty()) << report->errors.join(u'\n').toStdString();
        for (const QString& warning : report->warnings)
            EXPECT_TRUE(kAcceptedTidyWarnings.contains(warning)) << warning.toStdString();
    }

    const QSize viewport(1000, 2600);
    QString why;
    const std::optional<std::vector<BrowserPage>> read = loadPagesInBrowser(files, viewport, &why);
    ASSERT_TRUE(read) << why.toStdString();
    std::map<QString, std::map<QString, QPointF>> places { { "gif", expectedPlaces(true) },
        { "jpg", expectedPlaces(false) } };
    std::map<const Export*, std::set<QString>> placed;
    const std::vector<QStringList> linesOnPages = linesOnThePages();
    std::map<const Export*, int> textsOnTheirLines;
    for (const BrowserPage& page : *read) {
        SCOPED_TRACE(page.file.toStdString());
        const QString site = QFileInfo(page.file).absolutePath();
        const Export& e = *exportOf[page.file];
        EXPECT_EQ(page.scripts, 0) << "text stays text";
        // Every image and link names a file of the folder.
        for (const BrowserImage& image : page.images) {
            if (isOutside(image.src))
                continue;
            EXPECT_TRUE(image.loaded) << image.src.toStdString();
            EXPECT_FALSE(image.src.contains(QLatin1String("..")));
        }
        for (const BrowserLink& link : page.links) {
            EXPECT_TRUE(isPermittedLinkAddress(link.href)) << link.href.toStdString();
            if (isOutside(link.href) || link.href.startsWith(u'#'))
                continue;
            const QString target = QUrl::fromPercentEncoding(link.href.toUtf8());
            EXPECT_TRUE(QFileInfo(QDir(site).filePath(target)).isFile()) << target.toStdString();
            EXPECT_TRUE(QFileInfo(QDir(site).filePath(target)).canonicalFilePath().startsWith(site));
        }
        const bool contents = page.file.endsWith(QLatin1String("/TOC.html"));
        if (!contents && (e.style == 0 || page.dom.contains(QLatin1String("Caf")))) {
            EXPECT_TRUE(page.text.contains(QString::fromUtf8("Caf\u00e9 \u4e2d\u6587"))) << page.text.toStdString();
            EXPECT_TRUE(page.text.contains(QStringLiteral("<script>alert(1)</script> & \"q\"")));
            EXPECT_TRUE(page.text.contains(QString::fromUtf8("na\u00efve \u00fcber")));
            EXPECT_TRUE(page.text.contains(QString::fromUtf8("\u03b1\u03b2\u03b3 \u2264 \u221e \u2192")))
                << "Greek and mathematics as typed";
            EXPECT_TRUE(page.text.contains(QString::fromUtf8("\u2014 \u201cq\u201d \u2018s\u2019 \u2013")));
        }
        // The faces named are the browser's; each text on the lines it had
        // on its page.
        EXPECT_TRUE(page.missingFaces.isEmpty()) << page.missingFaces.join(u',').toStdString();
        for (const BrowserText& shown : page.texts) {
            QStringList lines;
            for (const QString& line : shown.lines)
                lines << line.simplified();
            const QString words = lines.join(QString()).remove(u' ');
            for (const QStringList& drawn : linesOnPages)
                if (drawn.join(QString()).remove(u' ') == words) {
                    EXPECT_EQ(lines.join(u'|').toStdString(), drawn.join(u'|').toStdString()) << "the browser, then the page";
                    textsOnTheirLines[&e] += e.style == 2;
                }
        }
        // Each graphic at its place from the table's corner (a file per
        // page: one table a page).
        if (e.style == 2 && !contents) {
            for (const BrowserImage& image : page.images) {
                const std::map<QString, QPointF>& wanted = places[e.gif ? "gif" : "jpg"];
                for (const auto& [suffix, place] : wanted)
                    if (image.src.endsWith(suffix)) {
                        SCOPED_TRACE(image.src.toStdString());
                        placed[&e].insert(suffix);
                        EXPECT_NEAR(image.box.x() - image.table.x(), place.x(), 1);
                        EXPECT_NEAR(image.box.y() - image.table.y(), place.y(), 1);
                    }
            }
        }
    }

    // Every graphic in its page, or named in the alert.
    for (const Export& e : exports) {
        if (e.style != 2)
            continue;
        SCOPED_TRACE(e.name);
        for (const auto& [suffix, name] : graphicNames(e.gif))
            EXPECT_TRUE(placed[&e].count(suffix) || toldOf[&e].contains(name + QStringLiteral(" on page")))
                << name.toStdString() << " is neither in its page nor named: " << toldOf[&e].toStdString();
        EXPECT_GE(placed[&e].size(), 9u) << "the circle, the square, the alternate image, the line, round box and "
                                            "curve and page 3's boxes";
        EXPECT_EQ(textsOnTheirLines[&e], int(linesOnPages.size())) << "every paragraph text read in the browser";
    }

    // Bars and contents follow the pages.
    for (const BrowserPage& page : *read) {
        if (!page.file.endsWith(QLatin1String("/TOC.html")))
            continue;
        SCOPED_TRACE(page.file.toStdString());
        QStringList order;
        for (const BrowserLink& link : page.links)
            if (!isOutside(link.href) && (order.isEmpty() || order.last() != link.href))
                order << link.href;
        ASSERT_GE(order.size(), 3);
        const QStringList first = order.mid(0, 3);
        EXPECT_EQ(order.mid(3), first) << "the page bar after the contents, in the same order";
        const QString site = QFileInfo(page.file).absolutePath();
        for (int i = 0; i < 3; ++i) {
            const auto shown = std::find_if(read->begin(), read->end(), [&](const BrowserPage& p) {
                return p.file == QDir(site).filePath(first[i]);
            });
            ASSERT_NE(shown, read->end());
            QString previous, next;
            for (const BrowserLink& link : shown->links) {
                if (link.text == QLatin1String("PREV"))
                    previous = link.href;
                if (link.text == QLatin1String("NEXT"))
                    next = link.href;
            }
            EXPECT_EQ(previous, i > 0 ? first[i - 1] : QString());
            EXPECT_EQ(next, i < 2 ? first[i + 1] : QString());
        }
    }

    // The screenshot of page 1: the circle's purple, the page's colour in
    // its clear corners, in GIF and JPEG.
    for (const char* name : { "PagesGIFReadable", "PagesJPEGCompact" }) {
        SCOPED_TRACE(name);
        const auto first = std::find_if(read->begin(), read->end(), [&](const BrowserPage& p) {
            return p.file.contains(QLatin1String(name)) && p.dom.contains(QLatin1String("Caf"));
        });
        ASSERT_NE(first, read->end());
        const auto circle = std::find_if(first->images.begin(), first->images.end(),
            [](const BrowserImage& image) { return image.src.contains(QLatin1String("_0_")); });
        ASSERT_NE(circle, first->images.end());
        const QImage shot = browserScreenshot(first->file, viewport, &why);
        ASSERT_FALSE(shot.isNull()) << why.toStdString();
        const QColor centre = shot.pixelColor(circle->box.center().toPoint());
        EXPECT_NEAR(centre.red(), 0x80, 8);
        EXPECT_NEAR(centre.green(), 0, 8);
        EXPECT_NEAR(centre.blue(), 0x80, 8);
        const QColor corner = shot.pixelColor(circle->box.topLeft().toPoint() + QPoint(3, 3));
        EXPECT_NEAR(corner.red(), 255, 6);
        EXPECT_NEAR(corner.green(), 255, 6);
        EXPECT_NEAR(corner.blue(), 204, 6);
    }
}

// Links as a user makes them, checked where a browser puts them: the HTML
// sample's graphic and text links, and a document whose graphics were
// linked with the URL inspector (a page, an address) and by dropping an
// HTML file on one. Each exported through the HTML menu; every link stands
// on the graphic or the words it was made on and leads to the page's file
// (or its anchor in one file) or the address given; tidy finds no error.
class HTMLLinksBrowserTest : public HTMLExportBrowserTest {
protected:
    // What a page's picture or words must link to.
    struct Wanted {
        int page;          // from 0
        QString picture;   // "_<page>_<identifier>.gif", or empty for words
        QString words;     // the link's text, for words
        QString href;      // an address, or empty for a page
        int toPage = 0;    // from 1, for a link to a page
    };

    // The URL inspector of the selection, through the HTML menu.
    HTMLInspector* linkInspector()
    {
        choose("HTML", "Link Inspector...");
        auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
        return controller ? dynamic_cast<HTMLInspector*>(controller->inspectorInBay(0)) : nullptr;
    }

    // The selected graphic linked with the inspector: to a page (from 1)
    // or, with `address`, to it.
    void linkSelection(int page, const QString& address = QString())
    {
        HTMLInspector* inspector = linkInspector();
        ASSERT_TRUE(inspector);
        QTest::mouseClick(inspector->hasHTMLRecordSwitch(), Qt::LeftButton);
        ASSERT_EQ(inspector->hasHTMLRecordSwitch()->state(), 1);
        Matrix* matrix = inspector->thisDocOrURLMatrix();
        const int tag = address.isEmpty() ? 0 : 1;
        for (int row = 0; row < matrix->numberOfRows(); ++row)
            for (int column = 0; column < matrix->numberOfColumns(); ++column)
                if (matrix->cellAtRowColumn(row, column)->tag() == tag)
                    QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(row, column).center());
        if (address.isEmpty())
            typeAndReturn(inspector->pageNumField(), QString::number(page));
        else
            typeAndReturn(inspector->urlField(), address);
    }

    // Exports the front document in the style into `site` and checks its
    // pages: tidy, and each wanted link in the browser.
    void exportAndCheck(int style, const QString& site, const std::vector<Wanted>& wanted)
    {
        QDir().mkpath(site);
        exportAs(style, QDir(site).filePath(QStringLiteral("x.html")));
        const std::vector<QString> names = HTMLRecord::pageFileNamesForDoc(document.get());
        QStringList files;
        for (const QString& page : QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name))
            if (!QFileInfo(QDir(site).filePath(page)).isSymLink())
                files << QDir(site).filePath(page);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            QString why;
            const std::optional<TidyReport> report = tidyReport(file, &why);
            ASSERT_TRUE(report) << why.toStdString();
            EXPECT_TRUE(report->errors.isEmpty()) << report->errors.join(u'\n').toStdString();
            for (const QString& warning : report->warnings)
                EXPECT_TRUE(kAcceptedTidyWarnings.contains(warning)) << warning.toStdString();
        }
        QString why;
        const std::optional<std::vector<BrowserPage>> read = loadPagesInBrowser(files, QSize(1000, 2600), &why);
        ASSERT_TRUE(read) << why.toStdString();
        for (const Wanted& w : wanted) {
            SCOPED_TRACE((w.picture + w.words).toStdString());
            ASSERT_LT(size_t(w.page), names.size());
            // The page's file (a file per page), else the one file.
            const auto shown = std::find_if(read->begin(), read->end(), [&](const BrowserPage& p) {
                return style == 0 || QFileInfo(p.file).fileName() == names[size_t(w.page)];
            });
            ASSERT_NE(shown, read->end());
            QString target;
            int found = 0;
            if (!w.picture.isEmpty()) {
                for (const BrowserImage& image : shown->images)
                    if (image.src.endsWith(w.picture)) {
                        ++found;
                        target = image.link;
                    }
            } else {
                for (const BrowserLink& link : shown->links)
                    if (link.text == w.words) {
                        ++found;
                        target = link.href;
                    }
            }
            EXPECT_EQ(found, 1) << "the link stands on what it was made on, once";
            if (!w.href.isEmpty()) {
                EXPECT_EQ(target, w.href);
            } else if (style == 0) {
                EXPECT_EQ(target, QStringLiteral("#page_%1").arg(w.toPage));
                EXPECT_TRUE(shown->dom.contains(QStringLiteral("name=\"page_%1\"").arg(w.toPage), Qt::CaseInsensitive));
            } else {
                EXPECT_EQ(target, names[size_t(w.toPage - 1)]) << "the file of page " << w.toPage;
                EXPECT_TRUE(QFileInfo(QDir(site).filePath(target)).isFile());
            }
        }
    }

    // A filled shape drawn with the tool bar, then chosen alone with the
    // pointer by a click inside it.
    GraphicPtr drawAndSelect(const QString& tool, Point from, Point to)
    {
        const GraphicPtr drawn = draw(tool, from, to);
        if (!drawn)
            return nullptr;
        drawn->setFill(1);
        drawn->setFillColor(Color::calibratedRGB(0.2f, 0.5f, 0.9f));
        clickTool(*document, QStringLiteral("pointer"));
        const Point centre((from.x + to.x) / 2, (from.y + to.y) / 2);
        drag(*document, centre, centre);
        return drawn;
    }

    static QString picture(int page, const GraphicPtr& graphic)
    {
        return QStringLiteral("_%1_%2.gif").arg(page).arg(graphic->identifier());
    }
};

TEST_F(HTMLLinksBrowserTest, TheSamplesLinksLeadWhereTheyWereMade)
{
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    choose("HTML", "HTML Sample");
    ASSERT_FALSE(openDocuments().empty());
    document = std::dynamic_pointer_cast<DocumentTyphra>(openDocuments().front()->shared_from_this());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numberPages(), 2);

    // The sample's graphic links, as it holds them, and its text links.
    std::vector<Wanted> wanted;
    for (int i = 0; i < 2; ++i)
        for (const GraphicPtr& graphic : document->pageAt(i)->glist())
            if (const std::shared_ptr<HTMLRecord> link = graphic->htmlRecord())
                wanted.push_back(Wanted { i, picture(i, graphic), QString(),
                    link->linksToThisDoc() ? QString() : link->HREF(), link->linksToThisDoc() ? link->pageNumber() : 0 });
    ASSERT_EQ(wanted.size(), 3u) << "a graphic to page 2 and one outside, one back to page 1";
    wanted.push_back(Wanted { 0, QString(), QStringLiteral("second page"), QString(), 2 });
    wanted.push_back(Wanted { 0, QString(), QStringLiteral("the Moldra site"), QStringLiteral("http://www.moldra.example/") });
    wanted.push_back(Wanted { 1, QString(), QStringLiteral("first page"), QString(), 1 });

    for (const int style : { 2, 0 }) {
        SCOPED_TRACE(style);
        exportAndCheck(style, path(QStringLiteral("sample%1").arg(style)), wanted);
    }
}

TEST_F(HTMLLinksBrowserTest, LinksMadeWithTheInspectorAndADropLeadWhereTheyWereMade)
{
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    emptyDocument(3);
    const char* titles[] = { "Home", "Shop", "About" };
    for (int i = 0; i < 3; ++i)
        document->pageAt(i)->setPageTitle(QString::fromLatin1(titles[i]));
    const QString site = path(QStringLiteral("web/site"));
    const QString report = path(QStringLiteral("web/docs/report.htm"));
    ASSERT_TRUE(QDir().mkpath(site) && QDir().mkpath(QFileInfo(report).path()));
    ASSERT_TRUE(writeFileAtomically(report, "<HTML></HTML>"));
    KNWriteDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"), site);

    document->pages().goToPage(1);
    const QString address = QStringLiteral("http://example.org/shop?a=1&b=\"2\"");
    const GraphicPtr toAbout = drawAndSelect(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    ASSERT_TRUE(toAbout);
    linkSelection(3);
    const GraphicPtr away = drawAndSelect(QStringLiteral("MRectangle"), Point(250, 500), Point(350, 600));
    ASSERT_TRUE(away);
    linkSelection(0, address);
    const GraphicPtr dropped = drawAndSelect(QStringLiteral("MRectangle"), Point(400, 500), Point(500, 600));
    ASSERT_TRUE(dropped);
    const std::unique_ptr<QMimeData> files(filesData({ report }));
    dropOnPage(document->currentPage(), *files, Point(450, 550));
    document->pages().goToPage(2);
    const GraphicPtr home = drawAndSelect(QStringLiteral("MCircle"), Point(300, 300), Point(400, 400));
    ASSERT_TRUE(home);
    linkSelection(1);
    document->pages().goToPage(1);
    ASSERT_TRUE(toAbout->htmlRecord());
    ASSERT_TRUE(away->htmlRecord());
    ASSERT_TRUE(dropped->htmlRecord());
    ASSERT_TRUE(home->htmlRecord());
    EXPECT_EQ(dropped->htmlRecord()->HREF(), QUrl::fromLocalFile(report).toString(QUrl::FullyEncoded));

    exportAndCheck(2, site,
        { Wanted { 0, picture(0, toAbout), QString(), QString(), 3 }, Wanted { 0, picture(0, away), QString(), address },
            Wanted { 0, picture(0, dropped), QString(), QStringLiteral("../docs/report.htm") },
            Wanted { 1, picture(1, home), QString(), QString(), 1 } });
    // The dropped file's link reaches the file from the pages' folder.
    EXPECT_EQ(QFileInfo(QDir(site).filePath(QStringLiteral("../docs/report.htm"))).canonicalFilePath(),
        QFileInfo(report).canonicalFilePath());
}

TEST_F(HTMLLinksBrowserTest, TextLinksMadeWithADropAndTheTextLinkInspectorCoverTheirWords)
{
    emptyDocument(3);
    const QString site = path(QStringLiteral("text"));
    ASSERT_TRUE(QDir().mkpath(site));
    KNWriteDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"), site);
    document->pages().goToPage(1);
    choose("Tools", "Inspector...");

    // A text placed with the tool and typed.
    clickTool(*document, QStringLiteral("TextGraphic"));
    drag(*document, Point(100, 600), Point(100, 600));
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->glist().size(), 1u);
    const auto text = std::dynamic_pointer_cast<TextGraphic>(page->glist().front());
    ASSERT_TRUE(text);
    auto* editor = dynamic_cast<DrawSpellText*>(text->fieldEditor());
    ASSERT_TRUE(editor);
    const QString typed = QStringLiteral("Visit the shop today, or read About us first.");
    typeAsKeyboard(editor, typed);
    ASSERT_EQ(editor->toPlainText(), typed);

    // "the shop": an address dropped on the words.
    const QString address = QStringLiteral("http://example.org/shop?a=1&b=\"2\"");
    const int shop = int(typed.indexOf(QStringLiteral("the shop")));
    selectWithShiftArrows(editor, shop, shop + 8);
    const std::unique_ptr<QMimeData> dragged(addressData(address));
    ASSERT_TRUE(dropOn(editor->viewport(), *dragged, QPoint(4, 4)));

    // "About us": page 3 through the Text Link inspector.
    const int about = int(typed.indexOf(QStringLiteral("About us")));
    selectWithShiftArrows(editor, about, about + 8);
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    auto* inspector = dynamic_cast<TextUrlInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    Matrix* matrix = inspector->thisDocOrURLMatrix();
    QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, 0).center());
    typeAndReturn(inspector->pageNumField(), QStringLiteral("3"));
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_FALSE(text->isBeingEdited());

    const std::vector<Wanted> wanted = { Wanted { 0, QString(), QStringLiteral("the shop"), address },
        Wanted { 0, QString(), QStringLiteral("About us"), QString(), 3 } };
    for (const int style : { 2, 0 }) {
        SCOPED_TRACE(style);
        exportAndCheck(style, QDir(site).filePath(QString::number(style)), wanted);
    }
}

} // namespace
} // namespace moldra::test
