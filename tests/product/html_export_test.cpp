// Export as HTML through the HTML menu, on documents whose graphics were drawn
// with the tool bar: a file per page with bars, contents and the index link,
// or every page in one file; the overlap alert and each of its answers (Help
// opening the HTML help);
// folders that cannot take the pages stopping with an alert that names the
// file, nothing opened; the result handed to the desktop's opener.
#include "product/html_export_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "canvas/page_renderer.h"
#include "graphics/rectangle.h"
#include "platform/ps_context.h"
#include "framework/time_monitor.h"
#include "platform/window.h"
#include "support/full_disk.h"
#include "support/outside_post_script.h"
#include "support/on_server_only.h"
#include "support/picture_files.h"
#include "webexport/html_exporter.h"
#include "webexport/html_record.h"
#include "webexport/table_data.h"
#include "product/app_typhra.h"
#include "product/page_order.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace moldra::test {
namespace {

// Root writes into folders whatever their permissions: while this lives the
// calling thread gives up that power, so a read-only folder is one.
class WithoutRootsFileOverride {
public:
    // Does nothing for an ordinary user, whom permissions already bind, or when the current rights
    // cannot be read. In both cases dropped_ stays false, so the destructor has nothing to put
    // back.
    WithoutRootsFileOverride()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        // Version 3 of the capability header goes with two data blocks of 32 bits each, so both
        // arrays hold two elements. A single one would let the kernel write past its end.
        __user_cap_data_struct fewer[2];
        std::memcpy(fewer, saved_, sizeof fewer);
        // The capability's number picks the block and the bit in it. CAP_DAC_OVERRIDE is 1,
        // CAP_DAC_READ_SEARCH 2 and CAP_FOWNER 3, so all three fall in block 0 and the mask clears
        // bits 1, 2 and 3. Only the effective set shrinks; the permitted set keeps them, and
        // without that the destructor could not raise them again.
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            fewer[capability / 32].effective &= ~(1u << (capability % 32));
        // The direct system call changes the calling thread alone. Threads that were already
        // running keep their rights, so the folder must be written to from this thread for the
        // drop to count.
        dropped_ = ::syscall(SYS_capset, &header_, fewer) == 0;
    }
    // Puts back the sets read by the constructor, so the code after the scope can again write and
    // clean up as root.
    ~WithoutRootsFileOverride()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the rights when it died, while the first object still counts on them
    // being dropped.
    WithoutRootsFileOverride(const WithoutRootsFileOverride&) = delete;
    WithoutRootsFileOverride& operator=(const WithoutRootsFileOverride&) = delete;
    // True when permissions bind this thread: the user is not root, or root's rights were given
    // up. False means root kept them, and then a read-only folder would take the pages and the
    // case would prove nothing.
    bool appliesToRoot() const { return ::geteuid() != 0 || dropped_; }

private:
    // The 0 after the version is the process id, which means the calling thread.
    __user_cap_header_struct header_ { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2] {};
    bool dropped_ = false;
};

// Every file under the folder with its bytes.
std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    // The keys are full paths, so comparing two of these maps shows a changed, a missing and an
    // added file alike.
    std::map<QString, QByteArray> found;
    // Hidden and System take in dot files and links that lead nowhere, so a leftover temporary
    // cannot escape the comparison. A link to a folder is not walked into.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        // A file that cannot be opened still gets an entry, so it differs from the same file read
        // properly instead of dropping out of the map.
        found[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return found;
}

// The titles are chosen to collide. "A B" becomes A_B with its space replaced, which is also the
// second page's title, and "TOC" is the name of the contents file. The later comer gets a suffix,
// so A_B_2.html and TOC_2.html are expected; the third page's _2 shows that the suffix is not the
// page number.
TEST_F(HTMLExportTest, AFilePerPageWithBarsContentsAndIndex)
{
    emptyDocument(3);
    const char* titles[] = { "A B", "A_B", "TOC" };
    for (int i = 0; i < 3; ++i)
        document->pageAt(i)->setPageTitle(QString::fromLatin1(titles[i]));
    document->pageHtmlManager()->masterRecord()->setTextTOC(1);
    document->pageHtmlManager()->masterRecord()->setUseNavigationBarBelow(true);

    // goToPage counts pages from 1 while pageAt counts from 0, so this page is pageAt(0), titled
    // "A B".
    document->pages().goToPage(1);
    const GraphicPtr circle = draw(QStringLiteral("MCircle"), Point(100, 600), Point(181, 661));
    ASSERT_TRUE(circle);
    circle->setFill(1);
    circle->setFillColor(Color::calibratedRGB(0.5f, 0, 0.5f));
    // Each run is a text with its link, and an empty link means plain text. "LOCAL 2" points to
    // the second page by number, and the export has to turn it into that page's file name.
    addText(Rect(100, 300, 300, 60), { { QStringLiteral("<script>\"x\" & "), QString() },
                                          { QStringLiteral("next"), QStringLiteral("LOCAL 2") },
                                          { QString::fromUtf8(" \u00e9\u03b1\u4e2d"), QString() } });
    document->pages().goToPage(2);
    draw(QStringLiteral("MRectangle"), Point(50, 500), Point(150, 560));

    const QString site = path(QStringLiteral("Site"));
    // Style 2 writes a file for each page; style 0, used in other tests, writes every page into
    // one file.
    exportAs(2, site);
    ASSERT_TRUE(QFileInfo(site).isDir());
    // index.html is a symbolic link. QDir::System makes the listing show it even if its target
    // were missing, so a broken link would still be counted here and fail on its target below.
    const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files | QDir::System);
    EXPECT_EQ(QSet<QString>(pages.begin(), pages.end()),
        (QSet<QString> { "A_B.html", "A_B_2.html", "TOC_2.html", "TOC.html", "index.html" }));
    EXPECT_EQ(QFileInfo(QDir(site).filePath(QStringLiteral("index.html"))).symLinkTarget(),
        QDir(site).filePath(QStringLiteral("A_B.html")));
    // With several pages it is the contents that is handed to the desktop, not the first page.
    EXPECT_EQ(opened(), QStringList { QDir(site).filePath(QStringLiteral("TOC.html")) });

    // Every image and link names a file in the folder.
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = read(QDir(site).filePath(page));
        for (const QString& local : localAddresses(html))
            EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(local))) << local.toStdString();
    }

    const QString first = read(QDir(site).filePath(QStringLiteral("A_B.html")));
    // Text stays text, escaped; the link to page 2 names its own file.
    EXPECT_TRUE(first.contains(QStringLiteral("&lt;script&gt;&quot;x&quot; &amp; "))) << first.toStdString();
    // The escaped form being present does not rule out a raw copy elsewhere, for instance in a
    // comment or an attribute, so the tag itself must be absent from the whole file.
    EXPECT_FALSE(first.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(first.contains(QStringLiteral("<A HREF=\"A_B_2.html\">next</A>")));
    // Characters beyond ASCII come out as decimal references: U+00E9 is 233, U+03B1 is 945 and
    // U+4E2D is 20013.
    EXPECT_TRUE(first.contains(QStringLiteral("&#233;&#945;&#20013;")));
    EXPECT_TRUE(first.contains(QStringLiteral("<TITLE>A B</TITLE>")));
    // Bars: no PREV on the first page, NEXT to the second.
    EXPECT_TRUE(first.contains(QStringLiteral("<A HREF=\"TOC.html\">TOC</A> | PREV | <A HREF=\"A_B_2.html\">NEXT</A>")));
    const QString last = read(QDir(site).filePath(QStringLiteral("TOC_2.html")));
    // The last page is the mirror of the first: PREV is a link and NEXT is bare text.
    EXPECT_TRUE(last.contains(QStringLiteral("<A HREF=\"A_B_2.html\">PREV</A> | NEXT")));
    // The contents list the pages in order.
    const QString contents = read(QDir(site).filePath(QStringLiteral("TOC.html")));
    // indexOf gives -1 for a missing entry. Asking for a >= 0 and a < b < c therefore proves both
    // that all three entries are there and that they stand in page order.
    const qsizetype a = contents.indexOf(QStringLiteral("<LI><A HREF=\"A_B.html\">A B</A>"));
    const qsizetype b = contents.indexOf(QStringLiteral("<LI><A HREF=\"A_B_2.html\">A_B</A>"));
    const qsizetype c = contents.indexOf(QStringLiteral("<LI><A HREF=\"TOC_2.html\">TOC</A>"));
    EXPECT_TRUE(a >= 0 && a < b && b < c) << contents.toStdString();

    // The circle's GIF: its tight box, its own purple kept, its corners clear.
    const QRegularExpressionMatch image =
        QRegularExpression(QStringLiteral("<IMG SRC=\"(gifs/[^\"]*_0_%1\\.gif)\" WIDTH=(\\d+) HEIGHT=(\\d+)").arg(circle->identifier()))
            .match(first);
    // The image's name holds the page's index from 0 and the graphic's identifier, which is how
    // the circle's own file is picked out of the page. Later lines use the captured path and
    // sizes, so a failed match ends the test here.
    ASSERT_TRUE(image.hasMatch()) << first.toStdString();
    QFile gifFile(QDir(site).filePath(image.captured(1)));
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    const std::shared_ptr<BitmapImageRep> gif = readGIFData(gifFile.readAll());
    ASSERT_TRUE(gif);
    // The WIDTH and HEIGHT written in the page must be the GIF's real pixel size, or the browser
    // would stretch it.
    EXPECT_EQ(gif->pixels().size(), QSize(image.captured(2).toInt(), image.captured(3).toInt()));
    // The middle of the box lies inside the filled circle, away from its outline. A channel of 0.5
    // is 127.5 of 255, so 0x80 is allowed to be off by one.
    const QColor inside = QColor::fromRgba(gif->pixels().pixel(gif->pixels().width() / 2, gif->pixels().height() / 2));
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_NEAR(inside.red(), 0x80, 1);
    EXPECT_EQ(inside.green(), 0);
    // Pixel (1, 1) lies in the corner of the box that the circle does not reach, so it has to be
    // fully transparent.
    EXPECT_EQ(qAlpha(gif->pixels().pixel(1, 1)), 0);
}

// The text keeps "LOCAL 2", not a file name, so each export has to work the name out anew. A name
// left in the text by one export would show up as a stale link in the next.
TEST_F(HTMLExportTest, ATextsLinkToAPageNamesThePageAsTitledAtEachExport)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pages().goToPage(1);
    addText(Rect(100, 300, 300, 60), { { QStringLiteral("see "), QString() },
                                          { QStringLiteral("there"), QStringLiteral("LOCAL 2") } });

    // A null file stands for the one-file style, where the file takes the document's name and a
    // link to a page becomes an anchor such as #page_2.
    struct Turn {
        int style;
        const char* title;
        const char* file;
        const char* link;
    };
    // The page retitled between exports, and the one-file style between
    // two of a file per page.
    const Turn turns[] = {
        { 2, "Two", "One.html", "<A HREF=\"Two.html\">there</A>" },
        { 2, "Three", "One.html", "<A HREF=\"Three.html\">there</A>" },
        { 0, "Three", nullptr, "<A HREF=\"#page_2\">there</A>" },
        { 2, "Four", "One.html", "<A HREF=\"Four.html\">there</A>" },
    };
    int n = 0;
    for (const Turn& turn : turns) {
        SCOPED_TRACE(n);
        document->pageAt(1)->setPageTitle(QString::fromLatin1(turn.title));
        // Every turn has its own folder, Site0 to Site3, so a file from an earlier turn cannot
        // pass for this one's.
        const QString site = path(QStringLiteral("Site%1").arg(n++));
        exportAs(turn.style, site);
        const QString file = turn.file ? QString::fromLatin1(turn.file)
                                       : QFileInfo(document->docName()).completeBaseName() + QStringLiteral(".html");
        const QString html = read(QDir(site).filePath(file));
        // An empty result means the file is missing or has another name; the folder's listing in
        // the message tells which.
        ASSERT_FALSE(html.isEmpty()) << QDir(site).entryList().join(u' ').toStdString();
        EXPECT_TRUE(html.contains(QLatin1String(turn.link))) << html.toStdString();
    }
}

// Guards against format leaking from one text's cell into the next: alignment, weight, colour or
// link left over from the rich text must not reach the plain ones.
TEST_F(HTMLExportTest, APlainTextAfterACentredLinkedOneIsWrittenPlain)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pageAt(1)->setPageTitle(QStringLiteral("Two"));
    document->pages().goToPage(1);
    // Plain texts on both sides of a centred, coloured, bold one with links:
    // whichever the export takes first, a plain one follows the other.
    addText(Rect(100, 100, 300, 40), { { QStringLiteral("first plain"), QString() } });
    {
        // The text is built by hand because it needs a centred block, a bold font and a colour
        // besides its links. The same character format is used for both runs and only its link
        // changes between them, so the two differ in nothing else.
        std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
        QTextCursor cursor(rich.get());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(u"Times-Bold", 24));
        format.setForeground(QColor(200, 0, 0));
        setTextLink(format, QStringLiteral("LOCAL 2"));
        cursor.insertText(QStringLiteral("to two"), format);
        setTextLink(format, QStringLiteral("http://example.org/"));
        cursor.insertText(QStringLiteral(" away"), format);
        auto graphic = std::make_shared<TextGraphic>();
        graphic->init();
        graphic->setBounds(Rect(100, 300, 300, 60));
        graphic->setRichTextData(writeRTF(*rich));
        graphic->setBounds(Rect(100, 300, 300, 60));
        // The graphic goes straight into the page's list, not through the tool bar, and the
        // selection is then cleared.
        document->currentPage()->insertGraphic(graphic);
        document->currentPage()->deselectAll(nullptr);
    }
    addText(Rect(100, 500, 300, 40), { { QStringLiteral("last plain"), QString() } });

    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    const QString html = read(QDir(site).filePath(QStringLiteral("One.html")));
    ASSERT_FALSE(html.isEmpty()) << QDir(site).entryList().join(u' ').toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<TD ROWSPAN=1 COLSPAN=1><CENTER><B><FONT SIZE=\"5\" FACE=\"Nimbus Roman, Times, "
                                             "Times-Roman, Times New Roman\" COLOR=\"#FF0000\" STYLE=\"font-size:24px\"><A "
                                             "HREF=\"Two.html\">to two</A></FONT><FONT SIZE=\"5\" FACE=\"Nimbus Roman, Times, "
                                             "Times-Roman, Times New Roman\" COLOR=\"#FF0000\" STYLE=\"font-size:24px\"><A "
                                             "HREF=\"http://example.org/\"> away</A></FONT></B></CENTER></TD>")))
        << html.toStdString();
    // The cell has to open directly with the plain FONT tag and close right after it. Any CENTER,
    // B or A left over from the rich text would come between them and break the match.
    for (const char* plain : { "first plain", "last plain" })
        EXPECT_TRUE(html.contains(QStringLiteral("<TD ROWSPAN=1 COLSPAN=1><FONT SIZE=\"3\" FACE=\"Nimbus Sans, Helvetica, "
                                                 "Arial, Helvetica\" COLOR=\"#000000\" STYLE=\"font-size:14px\">%1</FONT></TD>")
                                      .arg(QLatin1String(plain))))
            << plain << html.toStdString();
}

// A text's cell holds the whole text, whatever its bounds show of it and
// whether or not the page was drawn before the export (drawing lays a text
// out only as far as its bounds show it).
TEST_F(HTMLExportTest, ATextIsExportedWholeWhetherDrawnBeforeOrNotAndHowMuchItsBoundsShow)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pageAt(1)->setPageTitle(QStringLiteral("Two"));
    document->pages().goToPage(1);
    // Eighty words cannot fit in the 120 by 30 box below, so the box shows only the beginning of
    // the text while the export has to reach word80 and the link after it.
    QString words;
    for (int i = 1; i <= 80; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const auto longText
        = addText(Rect(100, 100, 120, 30), { { words, QString() }, { QStringLiteral("the end"), QStringLiteral("LOCAL 1") } });
    const auto shortText = addText(Rect(100, 400, 300, 60), { { QStringLiteral("all shown"), QString() } });

    // The first export runs before the test has drawn the page itself. Its HTML is the reference
    // for the export made after the drawing.
    const QString before = path(QStringLiteral("Before"));
    exportAs(2, before);
    const QString html = read(QDir(before).filePath(QStringLiteral("One.html")));
    ASSERT_FALSE(html.isEmpty()) << QDir(before).entryList().join(u' ').toStdString();
    // The space belongs to the run: each word is added with one after it, so the last is "word80 "
    // before its tag closes.
    EXPECT_TRUE(html.contains(QStringLiteral("word80 </FONT>"))) << html.toStdString();
    // "LOCAL 1" leads to the very page it stands on, and is still written with the page's file
    // name.
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"One.html\">the end</A>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">all shown</FONT>"))) << html.toStdString();

    // The page drawn: the short text is laid out whole, the long one cut.
    GraphicViewKestrin& page = *document->pageAt(0);
    // Drawing the page is what lays its texts out within their bounds. The two checks that follow
    // confirm that the state is the one wanted, one text whole and one cut; without them the last
    // comparison could pass for nothing.
    ASSERT_FALSE(page.renderPageArea(page.bounds(), false).isNull());
    ASSERT_TRUE(shortText->wholeTextAsDrawn());
    ASSERT_FALSE(longText->wholeTextAsDrawn());
    const QString after = path(QStringLiteral("After"));
    exportAs(2, after);
    // The folders differ but the links inside the page are relative, so the two pages can be
    // compared letter for letter.
    EXPECT_EQ(read(QDir(after).filePath(QStringLiteral("One.html"))), html);
}

// The alert's three buttons are tried in turn on the same overlap. Default inspects the page,
// Other opens the help, and both leave the export undone; Alternate goes on with it.
TEST_F(HTMLExportTest, OverlapAlertAnswersAndOneFileWithAnchors)
{
    emptyDocument(2);
    document->pages().goToPage(1);
    // The two rectangles share the square from (150, 550) to (200, 600), which is enough for the
    // alert.
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    const GraphicPtr second = draw(QStringLiteral("MRectangle"), Point(150, 550), Point(250, 650));
    ASSERT_TRUE(second);
    document->currentPage()->deselectAll(nullptr);
    // The test moves to page 2, which has no graphics, so that being on page 1 afterwards can only
    // come from the alert's answer. The selection was cleared for the same reason.
    document->pages().goToPage(2);
    ASSERT_EQ(document->currentPageNumber(), 2);

    // Inspect Page: the page shown with its tables, the graphic selected, no
    // panel.
    answerNextAlert("AlertDefaultButton");
    choose("HTML", "Export as HTML...");
    EXPECT_EQ(alertTitle, QStringLiteral("Graphics Overlap!"));
    EXPECT_EQ(document->currentPageNumber(), 1);
    EXPECT_TRUE(document->showTables());
    EXPECT_EQ(document->currentPage()->selectedGraphics().size(), 1u);

    // Help: the HTML help opens in front and nothing is written. Closing it
    // brings the document back to the front.
    const std::size_t before = openDocuments().size();
    answerNextAlert("AlertOtherButton");
    choose("HTML", "Export as HTML...");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Never"))));
    ASSERT_EQ(openDocuments().size(), before + 1);
    // The front of the list is the document whose window is in front. It must be the help and not
    // the exported document.
    DocumentTyphra* help = openDocuments().front();
    ASSERT_NE(help, document.get());
    EXPECT_TRUE(help->isHTML());
    EXPECT_FALSE(help->haveSavedDocument()) << "an untitled copy of the help";
    help->window()->close();
    // Closing may finish only when pending events are handled, so they are run before the
    // documents are counted again.
    QApplication::processEvents();
    ASSERT_EQ(openDocuments().size(), before);

    // Continue Anyway: every page in one file named after the document,
    // pages as anchors in it.
    answerNextAlert("AlertAlternateButton");
    const QString site = path(QStringLiteral("One"));
    exportAs(0, site);
    const QString file = QDir(site).filePath(QFileInfo(document->docName()).completeBaseName() + QStringLiteral(".html"));
    ASSERT_TRUE(QFileInfo::exists(file)) << QDir(site).entryList().join(u' ').toStdString();
    const QString html = read(file);
    EXPECT_TRUE(html.contains(QStringLiteral("<A NAME=\"page_1\"></A>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<A NAME=\"page_2\"></A>")));
    // One file needs no index link, and the file itself is what gets opened.
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(QStringLiteral("index.html"))));
    EXPECT_EQ(opened(), QStringList { file });
}

// In each case the pictures' folder gifs cannot be made or used, for a different cause. The alert
// has to name that path and give the cause, and the export must leave no page behind.
TEST_F(HTMLExportTest, AFolderThatCannotTakeThePagesStopsWithAnAlertAndOpensNothing)
{
    emptyDocument(2);
    document->pages().goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));

    // Each case spoils its own site folder in prepare, and reason is a piece of the text the alert
    // must show.
    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
        const char* reason;
    };
    // The target of the link in the second case. It has to stay empty, which shows that a link
    // named gifs is refused and not followed.
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const Case cases[] = {
        { "a file named gifs", [](const QString& site) { writeFileAtomically(QDir(site).filePath("gifs"), "x"); },
            "not a folder" },
        { "a link named gifs",
            [&outside](const QString& site) { QFile::link(outside, QDir(site).filePath(QStringLiteral("gifs"))); },
            "not a folder" },
        { "a read-only folder",
            [](const QString& site) { QFile::setPermissions(site, QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
            "Permission denied" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's words become the folder's name, as in "a_link_named_gifs", so no case sees
        // what another one prepared.
        const QString site = path(QString::fromLatin1(c.name).replace(u' ', u'_'));
        QDir().mkpath(site);
        c.prepare(site);
        // The answer is set up beforehand because the alert is modal: exportAs does not return
        // until it has been answered.
        answerNextAlert("AlertDefaultButton");
        {
            // Only the export runs without root's rights. The object dies at the end of this
            // block, before the permissions are put back below.
            WithoutRootsFileOverride asAUser;
            ASSERT_TRUE(asAUser.appliesToRoot());
            // The folder exists already, so the name of a file inside it is given, and the pages
            // go beside that name.
            exportAs(2, QDir(site).filePath(QStringLiteral("out.html")));
        }
        EXPECT_EQ(alertTitle, QStringLiteral("Export as HTML"));
        EXPECT_TRUE(alertMessage.contains(QDir(site).filePath(QStringLiteral("gifs")))) << alertMessage.toStdString();
        EXPECT_TRUE(alertMessage.contains(QLatin1String(c.reason))) << alertMessage.toStdString();
        EXPECT_TRUE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing outside";
        EXPECT_TRUE(QDir(site).entryList({ QStringLiteral("*.html") }).isEmpty());
        // Write permission is given back so that the folder can be cleared away after the test.
        QFile::setPermissions(site, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Checked once after all the cases, so a page opened in any of them is caught.
    EXPECT_TRUE(opened().isEmpty());
}

// A link lying at a name the export writes could lead anywhere. The new file has to take the
// link's place, while the file it pointed to keeps its bytes.
TEST_F(HTMLExportTest, LinksFoundInTheFolderAreReplacedNeverFollowed)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pages().goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    const QString site = path(QStringLiteral("Site"));
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(QDir(site).filePath(QStringLiteral("gifs")));
    QDir().mkpath(outside);
    // One name of each kind of file written: a page, the contents, the small spacer picture and a
    // thumbnail.
    const char* names[] = { "One.html", "TOC.html", "gifs/microdot.gif", "gifs/Mini_1.gif" };
    for (const char* name : names) {
        // Only the part after the last slash is used, so gifs/Mini_1.gif has its target at
        // outside/Mini_1.gif and no subfolder is needed there.
        const QString target = QDir(outside).filePath(QString::fromLatin1(name).section(u'/', -1));
        ASSERT_TRUE(writeFileAtomically(target, "precious"));
        ASSERT_TRUE(QFile::link(target, QDir(site).filePath(QString::fromLatin1(name))));
    }
    // The contents must show thumbnails rather than text, or gifs/Mini_1.gif would not be written
    // and its link would stay.
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    exportAs(2, QDir(site).filePath(QStringLiteral("x.html")));
    ASSERT_EQ(opened().size(), 1);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString written = QDir(site).filePath(QString::fromLatin1(name));
        EXPECT_FALSE(QFileInfo(written).isSymLink());
        // "precious" is 8 bytes long, so a larger size shows that the export's own data is now at
        // this name.
        EXPECT_GT(QFileInfo(written).size(), 8);
        QFile kept(QDir(outside).filePath(QString::fromLatin1(name).section(u'/', -1)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("precious"));
    }
}

// Pictures are written on several threads, so failures may arrive in any order. The alert still
// has to list them in page order, and the export goes on to the end without them.
TEST_F(HTMLExportTest, ImagesThatCannotBeWrittenAreNamedOnceInPageOrderAndLeftOutOfThePage)
{
    emptyDocument(2);
    document->pages().goToPage(2);
    // Each rectangle is 60 wide and starts 90 after the one before, from 20 to 80, then 110 to 170
    // and so on. The gaps of 30 keep the overlap alert away, which would otherwise use up the
    // prepared answer.
    for (int i = 0; i < 6; ++i)
        draw(QStringLiteral("MRectangle"), Point(20 + 90 * float(i), 500), Point(80 + 90 * float(i), 560));
    GraphicViewKestrin* page = document->currentPage();
    page->deselectAll(nullptr);
    ASSERT_EQ(page->glist().size(), 6u);
    const QString prefix = addUnderscores(QFileInfo(document->docName()).completeBaseName());
    // The page itself tells whether its pictures are GIF or JPEG, so the test holds for either
    // setting.
    const QString extension = page->html().useGiffer() ? QStringLiteral("gif") : QStringLiteral("jpg");
    QStringList images;
    // The names are built as the export builds them: document, page index from 0 and graphic
    // identifier. The second page therefore gives _1_.
    for (const GraphicPtr& graphic : page->glist())
        images << QStringLiteral("%1_1_%2.%3").arg(prefix).arg(graphic->identifier()).arg(extension);
    const QString site = path(QStringLiteral("Site"));
    const QDir gifs(QDir(site).filePath(QStringLiteral("gifs")));
    // The names of the second and the fifth graphic's images are taken by
    // folders: the later one may fail first on the writing threads.
    const QStringList taken { images[1], images[4] };
    // A folder at the picture's name makes the last step of writing it fail with "Is a directory",
    // whoever runs the test, since permissions play no part.
    for (const QString& name : taken)
        ASSERT_TRUE(gifs.mkpath(name));

    answerNextAlert("AlertDefaultButton");
    exportAs(2, QDir(site).filePath(QStringLiteral("x.html")));
    EXPECT_EQ(alertTitle, QStringLiteral("Export as HTML"));
    const QStringList lines = alertMessage.split(u'\n');
    // One heading and one line for each of the two failures. A failure reported twice would make a
    // fourth line.
    ASSERT_EQ(lines.size(), 3) << alertMessage.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("These were left out of the pages:"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(lines[i + 1].startsWith(taken[i] + QStringLiteral(": "))) << lines[i + 1].toStdString();
        EXPECT_TRUE(lines[i + 1].contains(gifs.filePath(taken[i])));
        EXPECT_TRUE(lines[i + 1].contains(QLatin1String("Is a directory")));
    }
    // The page names every image written and none of the others.
    ASSERT_EQ(opened().size(), 1);
    // The contents is what was opened, so the second page's file is found through the list of page
    // names, at index 1.
    const QString html = read(QDir(site).filePath(HTMLRecord::pageFileNamesForDoc(document.get())[1]));
    for (const QString& name : images) {
        SCOPED_TRACE(name.toStdString());
        const bool written = !taken.contains(name);
        // A picture that failed must not be named in the page, where it would show as a broken
        // image, and one that was written must be.
        EXPECT_EQ(html.contains(QStringLiteral("gifs/") + name), written);
        EXPECT_EQ(QFileInfo(gifs.filePath(name)).isFile(), written);
    }
    // Pictures are first written under a temporary name. None may remain, not even those of the
    // two failures.
    EXPECT_TRUE(gifs.entryList({ QStringLiteral("*~moldra-tmp-*") }, QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

using ServedRectangle = test::OutsidePostScriptRectangle;

TEST_F(HTMLExportTest, AGraphicThatNeedsTheServerAmongPaintedOnesKeepsItsImageAndPlace)
{
    // The served rectangle is found out only when its PostScript is read,
    // on a writing thread.
    // Two pages, so that the contents show the first one's thumbnail,
    // painted on a writing thread too.
    emptyDocument(2);
    document->pages().goToPage(1);
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    for (int i = 0; i < 4; ++i)
        draw(QStringLiteral("MRectangle"), Point(20 + 90 * float(i), 500), Point(80 + 90 * float(i), 560));
    GraphicViewKestrin* page = document->currentPage();
    auto served = std::make_shared<ServedRectangle>();
    served->init();
    // The served rectangle lies at y 300 to 340, below the row at 500 to 560, so nothing overlaps
    // and no alert is expected.
    served->setBounds(Rect(200, 300, 50, 40));
    page->insertGraphic(served);
    page->deselectAll(nullptr);
    ASSERT_EQ(page->glist().size(), 5u);
    const QString prefix = addUnderscores(QFileInfo(document->docName()).completeBaseName());
    const QString extension = page->html().useGiffer() ? QStringLiteral("gif") : QStringLiteral("jpg");

    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    // An empty message shows that no picture was left out and that the mixture of painted and
    // served graphics raised no alert.
    EXPECT_TRUE(alertMessage.isEmpty()) << alertMessage.toStdString();
    ASSERT_EQ(opened().size(), 1);
    QString html;
    // All the HTML files are joined into one text, because the graphics' names only have to be
    // found somewhere in them. index.html repeats the page it links to, which does no harm to that
    // search.
    for (const auto& [file, bytes] : contentsOf(site))
        if (file.endsWith(QStringLiteral(".html")))
            html += QString::fromUtf8(bytes);
    const QDir gifs(QDir(site).filePath(QStringLiteral("gifs")));
    for (const GraphicPtr& graphic : page->glist()) {
        const QString name = QStringLiteral("%1_0_%2.%3").arg(prefix).arg(graphic->identifier()).arg(extension);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(html.contains(QStringLiteral("gifs/") + name));
        const QImage image(gifs.filePath(name));
        ASSERT_FALSE(image.isNull());
        if (graphic == served) {
            // One pixel for each point of the bounds. Pixel (25, 20) is the middle, well inside
            // the rectangle's colour.
            EXPECT_EQ(image.size(), QSize(50, 40));
            const QColor middle = image.pixelColor(25, 20);
            EXPECT_EQ(middle.red(), 0);
            EXPECT_NEAR(middle.green(), 128, 1);
            EXPECT_EQ(middle.blue(), 255);
        }
    }
    // The thumbnail shows it too: about 24 x 19 of its 160 x 126 pixels.
    const QImage thumbnail(gifs.filePath(QStringLiteral("Mini_1.") + extension));
    ASSERT_FALSE(thumbnail.isNull());
    int blue = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) {
            const QColor c = thumbnail.pixelColor(x, y);
            // Each pixel adds 1 when it is near (0, 128, 255). The margin of 16 allows for smooth
            // scaling and JPEG losses, and the limit of 300 leaves room for blurred edges within
            // the 24 x 19 = 456 expected.
            blue += c.red() < 16 && std::abs(c.green() - 128) < 16 && c.blue() > 240;
        }
    EXPECT_GT(blue, 300);
}

// The second export goes into the folder of a good first one and fails there. The folder has to
// come out unchanged byte for byte, which needs old files to be replaced only once the new ones
// are complete.
TEST_F(HTMLExportTest, AFullDiskStopsWithAnAlertAndLosesNothingOfTheLastExport)
{
    emptyDocument(2);
    document->pages().goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    ASSERT_EQ(opened().size(), 1);
    // The state to compare with, taken after the good export. The check on its size makes sure
    // there is something to lose.
    const std::map<QString, QByteArray> written = contentsOf(site);
    ASSERT_GE(written.size(), 5u);

    // The second page gains a circle, so the second export would write different files. Any file
    // it replaced would show up in the comparison.
    document->pages().goToPage(2);
    draw(QStringLiteral("MCircle"), Point(100, 500), Point(200, 600));
    answerNextAlert("AlertDefaultButton");
    {
        // The limit holds only inside this block, so the files can be read normally afterwards.
        FullDisk full(20);
        exportAs(2, QDir(site).filePath(QStringLiteral("again.html")));
    }
    EXPECT_EQ(alertTitle, QStringLiteral("Export as HTML"));
    EXPECT_TRUE(alertMessage.contains(QDir(site).filePath(QStringLiteral("gifs/")))) << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(QLatin1String("File too large"))) << alertMessage.toStdString();
    EXPECT_EQ(contentsOf(site), written) << "every file as the last export left it, no temporary beside them";
    // Still the one entry of the first export: the failed one opened nothing.
    EXPECT_EQ(opened().size(), 1);
}

TEST_F(HTMLExportTest, ThumbnailContentsInRowsOfThreeAndAPageBackground)
{
    emptyDocument(4);
    for (int i = 0; i < 4; ++i)
        document->pageAt(i)->setPageTitle(QStringLiteral("P%1").arg(i + 1));
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    // Each page's rectangle has a different width, its right edge at 250, 300, 350 and 400, so a
    // thumbnail standing for the wrong page would not match its picture.
    for (int i = 1; i <= 4; ++i) {
        document->pages().goToPage(i);
        draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200 + 50 * i, 600));
    }
    // A page far larger than its thumbnail.
    document->pages().goToPage(1);
    draw(QStringLiteral("MCircle"), Point(300, 100), Point(550, 300));
    const QString picture = path(QStringLiteral("ground.tiff"));
    ASSERT_TRUE(writeFile(picture, tiffPicture(TIFFKind::RGB8, 64, 32)));
    // The page at index 1 is the second one, hence background_2.gif further down.
    ASSERT_TRUE(document->pageAt(1)->initTemplateFromFile(picture));

    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    const QString contents = read(QDir(site).filePath(QStringLiteral("TOC.html")));
    // Rows of three; the fourth page alone in its row after an empty cell.
    auto cell = [](int page) {
        // The text stops after "Mini_1." and the like, so the cell is recognised whether the
        // thumbnails are GIF or JPEG.
        return QStringLiteral("<TD ALIGN=CENTER VALIGN=TOP><A HREF=\"P%1.html\">P%1</A><BR><A HREF=\"P%1.html\">"
                              "<IMG SRC=\"gifs/Mini_%1.").arg(page);
    };
    const qsizetype row1 = contents.indexOf(QStringLiteral("<TR>\n") + cell(1));
    // The empty cell stands directly before the fourth page's, so the single thumbnail falls in
    // the middle column.
    const qsizetype row2 = contents.indexOf(QStringLiteral("<TR>\n<TD></TD>") + cell(4));
    ASSERT_GE(row1, 0) << contents.toStdString();
    ASSERT_GT(row2, row1) << contents.toStdString();
    for (int page = 2; page <= 3; ++page) {
        const qsizetype at = contents.indexOf(cell(page));
        EXPECT_TRUE(at > row1 && at < row2) << page;
    }
    // One such spacer row follows each of the two rows of thumbnails.
    EXPECT_EQ(contents.count(QStringLiteral("</TR><TR><TD> <TD> <TD> </TR>")), 2);
    // Each thumbnail a picture of its page within 160 pixels.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const QString mini = QDir(site).filePath(QStringLiteral("gifs/Mini_%1.jpg").arg(page));
        const QString gifMini = QDir(site).filePath(QStringLiteral("gifs/Mini_%1.gif").arg(page));
        const QImage thumbnail(QFileInfo::exists(mini) ? mini : gifMini);
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 160);
        // The lower limit of 40 rules out a thumbnail shrunk to almost nothing, which the limit of
        // 160 alone would let through.
        EXPECT_GT(std::min(thumbnail.width(), thumbnail.height()), 40);
        // It looks as the page's picture at a pixel a point scaled down.
        GraphicViewKestrin* shown = document->pageAt(page - 1);
        const QImage full = shown->pictureForTIFFDepthAlpha(0, true);
        ASSERT_FALSE(full.isNull());
        // The page's picture is laid on its background colour at the thumbnail's own size. The
        // picture has clear parts, so without the fill they would be compared as black.
        QImage expected(thumbnail.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(shown->bgColor().toQColor());
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, 0), full.scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        // Of its lines' pixels, at most a few off by more than a fifth of
        // the scale (a line thinner than a pixel falling a little aside); a
        // picture moved or drawn at another size misses most.
        const QImage got = thumbnail.convertToFormat(QImage::Format_ARGB32);
        const QColor ground = shown->bgColor().toQColor();
        // The distance of two colours is the largest difference in a single channel. Pure red
        // against black gives 255, and a difference of 48 is a little under a fifth of the scale.
        const auto apart = [](QRgb a, QRgb b) {
            return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
        };
        int ink = 0, off = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                // ink counts the pixels where the expected picture differs from its ground, and
                // off those where the thumbnail differs from the expected picture.
                ink += apart(expected.pixel(x, y), ground.rgb()) > 48;
                off += apart(got.pixel(x, y), expected.pixel(x, y)) > 48;
            }
        // A picture without lines would make the next check meaningless, so there must be some ink
        // first.
        EXPECT_GT(ink, 50);
        // At most a quarter may be off: with 200 pixels of ink, 50 pass and 51 fail.
        EXPECT_LE(off * 4, ink) << off << " of " << ink << " pixels of the page's lines";
    }
    // The page with a background image names it in its BODY; the others
    // have none.
    const QString second = read(QDir(site).filePath(QStringLiteral("P2.html")));
    EXPECT_TRUE(second.contains(QStringLiteral("BACKGROUND=\"gifs/background_2.gif\""))) << second.toStdString();
    const QImage ground(QDir(site).filePath(QStringLiteral("gifs/background_2.gif")));
    ASSERT_FALSE(ground.isNull());
    // The background keeps the size of the TIFF it came from, 64 by 32, and is not scaled to the
    // page.
    EXPECT_EQ(ground.size(), QSize(64, 32));
    EXPECT_FALSE(read(QDir(site).filePath(QStringLiteral("P1.html"))).contains(QStringLiteral("BACKGROUND=")));
}

// The contents' thumbnails of white pages are drawn on white at once: each
// must look as the page's graphics drawn on a clear ground, scaled down and
// laid on the page's colour, in GIF and JPEG, with texts, a graphic that
// stands for an alternate image, lines, shapes with and without outlines,
// at whole and half points, and a text under a shape.
TEST_F(HTMLExportTest, ThumbnailsDrawnOnTheirWhiteGroundLookAsTheGraphicsOnAClearGroundLaidOnIt)
{
    emptyDocument(2);
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    document->pages().goToPage(1);
    const GraphicPtr square = draw(QStringLiteral("MRectangle"), Point(60, 80), Point(200, 230));
    ASSERT_TRUE(square);
    square->setFill(1);
    square->setFramed(false);
    square->setFillColor(Color::calibratedRGB(0.1f, 0.5f, 0.9f));
    const GraphicPtr stands = draw(QStringLiteral("MCircle"), Point(300, 90), Point(451, 200));
    ASSERT_TRUE(stands);
    stands->setFill(1);
    stands->setFillColor(Color::calibratedRGB(0.9f, 0.2f, 0.1f));
    // The circle gets a record that names another picture to stand for it in the page. Its
    // thumbnail must still come out as the page's own drawing does.
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentIsLocalPageNumber(QStringLiteral("http://example.org/"), QString(), false, 0);
    record->setAltImageURL(QStringLiteral("pictures/stand-in.gif"));
    stands->setHtmlRecord(record);
    draw(QStringLiteral("MLine"), Point(80, 400), Point(500, 640));
    addText(Rect(250.5f, 300.3f, 200, 60), { { QStringLiteral("Words on the page"), QString() } });
    const GraphicPtr dot = draw(QStringLiteral("MCircle"), Point(90.5f, 650.5f), Point(170.5f, 731.5f));
    ASSERT_TRUE(dot);
    dot->setFill(1);
    dot->setFramed(false);
    dot->setFillColor(Color::calibratedRGB(0.5f, 0.1f, 0.6f));
    draw(QStringLiteral("MRectangle"), Point(300, 650), Point(420, 720));

    document->pages().goToPage(2);
    addText(Rect(100, 500, 300, 40), { { QStringLiteral("Under a shape"), QString() } });
    // The rectangle covers part of the text, so drawing the two in the wrong order would show. It
    // also makes each export raise the overlap alert.
    const GraphicPtr over = draw(QStringLiteral("MRectangle"), Point(150, 510), Point(250, 600));
    ASSERT_TRUE(over);
    over->setFill(1);
    over->setFillColor(Color::calibratedRGB(0.2f, 0.7f, 0.2f));
    // The second page is given a cream colour, so a thumbnail that is always laid on white would
    // fail here.
    document->pageAt(1)->setBgColor(Color::calibratedRGB(1.0f, 0.95f, 0.8f));
    document->currentPage()->deselectAll(nullptr);

    for (const bool gif : { true, false }) {
        SCOPED_TRACE(gif ? "GIF" : "JPEG");
        // The setting decides the kind of picture for the whole export, so both kinds are tried on
        // the same pages.
        KNWriteDefaultBoolValue(QStringLiteral("useGifs"), gif);
        const QString site = path(gif ? QStringLiteral("GIFs") : QStringLiteral("JPEGs"));
        answerNextAlert("AlertAlternateButton"); // the text under a shape
        exportAs(2, site);
        // The title proves that the prepared answer went to the overlap alert and not to some
        // failure.
        ASSERT_EQ(alertTitle, QStringLiteral("Graphics Overlap!"));
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const QString name = QStringLiteral("gifs/Mini_%1.%2").arg(page).arg(gif ? "gif" : "jpg");
            const QImage got = QImage(QDir(site).filePath(name)).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(got.isNull()) << name.toStdString();
            // The page's graphics on a clear ground, laid on the page's
            // colour and scaled, through the same writer.
            const QString drawnWhole = path(QStringLiteral("whole_%1_%2").arg(page).arg(name.section(u'/', -1)));
            {
                // The flags tell the drawing code which kind of picture is being made, as they
                // would during an export. They belong to the one shared application object, so the
                // two for GIF and JPEG are cleared once the picture is taken, before the next
                // export runs.
                AppTyphra* app = AppTyphra::shared();
                app->setIsMakingGIF(gif);
                app->setIsMakingJPEG(!gif);
                app->setWantsAlpha(gif);
                GraphicViewKestrin* shown = document->pageAt(page - 1);
                shown->setShouldNotEmbed(true);
                const QImage clear = shown->pictureForTIFFDepthAlpha(0, true);
                shown->setShouldNotEmbed(false);
                app->setIsMakingGIF(false);
                app->setIsMakingJPEG(false);
                // Scaled to fit a box of 160 by 160 on the page's colour, by the function used for
                // the page thumbnails.
                const QImage whole = PageOrder::thumbnailOfPicture(clear, shown->bgColor().toQColor(), 160, 160);
                QString why;
                // The expected picture goes through the same writer as the real one, so the
                // colours of a GIF and the losses of a JPEG fall on both sides and do not count as
                // differences.
                ASSERT_TRUE(TableData::outputImagePathUseGifferPRecord(whole, drawnWhole, gif,
                    *document->pageHtmlManager()->masterRecord(), &why))
                    << why.toStdString();
            }
            const QImage expected = QImage(drawnWhole).convertToFormat(QImage::Format_RGB32);
            // The loop below reads both pictures at the same coordinates, so different sizes have
            // to end the test first.
            ASSERT_EQ(got.size(), expected.size());
            // Within the anti-aliasing of a scaled picture: edges may fall a
            // little aside; a graphic missing, moved or drawn in the wrong
            // order differs over many pixels.
            int off = 0;
            long total = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x) {
                    const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
                    const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)) });
                    // Two measures work together. off counts pixels that differ strongly, which
                    // finds something missing or moved, and total feeds the mean, which finds a
                    // slight shift of colour over the whole picture.
                    off += d > 64;
                    total += d;
                }
            const double mean = double(total) / double(got.width() * got.height());
            EXPECT_LE(off, 4) << "pixels far off";
            EXPECT_LT(mean, 2.0) << "the mean difference of a channel";
        }
    }
}

// With this setting on, an alert follows a finished export, and its answer alone decides whether
// the page is opened.
TEST_F(HTMLExportTest, TheCreatedAlertOpensThePagesOnlyWhenAsked)
{
    emptyDocument(1);
    KNWriteDefaultBoolValue(QStringLiteral("velk"), true);
    struct Case {
        const char* button;
        bool opens;
    };
    // The alert and its message are the same for both buttons; only the list of opened files
    // differs.
    for (const Case& c : { Case { "AlertDefaultButton", false }, Case { "AlertAlternateButton", true } }) {
        SCOPED_TRACE(c.button);
        const QString site = path(QString::fromLatin1(c.button));
        answerNextAlert(c.button);
        exportAs(0, site);
        EXPECT_EQ(alertTitle, QStringLiteral("HTML Created"));
        EXPECT_EQ(alertMessage, QStringLiteral("Look for your pages in %1.").arg(site));
        const QStringList wanted = c.opens ? QStringList { QDir(site).filePath(QFileInfo(document->docName()).completeBaseName() + ".html") }
                                           : QStringList {};
        EXPECT_EQ(opened(), wanted);
        // The log holds the record of opened files across exports, so it is removed to let the
        // next case start from an empty list.
        QFile::remove(log);
    }
}

TEST_F(HTMLExportTest, StopInTheProgressWindowEndsTheExportBetweenTwoGraphics)
{
    // Enough graphics that their pictures take longer than the 50 ms
    // between two turns of the progress window: drawn by the server, as
    // pictures painted in this process may all be done within one turn.
    OnServerOnly onServer;
    emptyDocument(2);
    document->pages().goToPage(1);
    constexpr int shapes = 40;
    for (int i = 0; i < shapes; ++i) {
        // Ten to a row, 55 apart across and 60 apart down, with sides of 40, so none overlap. For
        // i = 13 the corner is at x = 20 + 55 * 3 = 185 and y = 700 - 60 = 640.
        const Point at(20 + 55 * float(i % 10), 700 - 60 * float(i / 10));
        draw(QStringLiteral("MRectangle"), at, Point(at.x + 40, at.y + 40));
    }
    ASSERT_EQ(document->currentPage()->glist().size(), size_t(shapes));
    document->currentPage()->deselectAll(nullptr);
    const QString site = path(QStringLiteral("Site"));
    const QDir gifs(QDir(site).filePath(QStringLiteral("gifs")));
    // Matches only the graphics' pictures of the first page, whose index is 0. The spacer and the
    // thumbnails have other names and must not count as progress.
    const QStringList graphicImages { QStringLiteral("*_0_*") };
    // Stop is pressed once the first graphic's picture is written.
    bool pressed = false;
    // The first function waits for the progress window with at least one picture on disk; the
    // second then presses Stop. An ASSERT inside it leaves only that function, so pressed is
    // checked again after the export.
    whenModalOf(
        [&](QWidget* w) {
            return w->objectName() == QLatin1String("TimeMonitor") && !gifs.entryList(graphicImages, QDir::Files).isEmpty();
        },
        [&](QWidget* monitor) {
            auto* stop = monitor->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
            ASSERT_TRUE(stop);
            QTest::mouseClick(stop, Qt::LeftButton);
            pressed = true;
        });
    exportAs(2, site);
    ASSERT_TRUE(pressed);
    const qsizetype made = gifs.entryList(graphicImages, QDir::Files).size();
    // At least one picture, since that was the signal for pressing, and fewer than all 40, since
    // otherwise the export ran on to the end of the page.
    EXPECT_GE(made, 1);
    EXPECT_LT(made, shapes) << "the page ends between its graphics";
    EXPECT_TRUE(gifs.entryList({ QStringLiteral("*~moldra-tmp-*") }, QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << "the images on their way are written whole or not begun";
    // A page's HTML is not written when its pictures were cut short, so no page in the folder
    // refers to missing ones.
    EXPECT_TRUE(QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files | QDir::System).isEmpty());
    EXPECT_TRUE(opened().isEmpty());
    // The progress window must be gone too; left open, it would block the application.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HTMLExportTest, StopWhileTheContentsAreMadeEndsTheExportToo)
{
    // The last stretch of an export of a file a page: the contents'
    // thumbnails settled and the contents written.
    emptyDocument(2);
    for (int page = 1; page <= 2; ++page) {
        document->pages().goToPage(page);
        draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    }
    // With thumbnails the contents takes pictures as well as text, so there is still work to be
    // stopped in this stretch.
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    const QString site = path(QStringLiteral("Site"));
    // Stop is pressed as the window shows "Creating TOC...".
    struct StopAtContents : QObject {
        bool pressed = false;
        // Watches the events of the whole application for the painting of the label with that
        // text. It returns false in every case, so the label is painted as usual and no event is
        // lost.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* label = qobject_cast<QLabel*>(watched);
            // Once Stop has been clicked, later paintings of the same label are passed over, so
            // there is a single click.
            if (pressed || event->type() != QEvent::Paint || !label || label->text() != QLatin1String("Creating TOC..."))
                return false;
            if (auto* stop = label->window()->findChild<QAbstractButton*>(QStringLiteral("CancelButton"))) {
                stop->click();
                pressed = true;
            }
            return false;
        }
    } stopper;
    // Installed on the application, the filter sees the events of every widget, including a
    // progress window that does not exist yet.
    qApp->installEventFilter(&stopper);
    const bool& pressed = stopper.pressed;
    exportAs(2, site);
    qApp->removeEventFilter(&stopper);
    ASSERT_TRUE(pressed);
    // Stopping this late must still leave no contents file and open nothing, even though the pages
    // themselves may be written by then.
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(QLatin1String(kTOCFileName))));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Tries every moment at which Stop can be clicked. The export is repeated with the click one turn
// later each time, until it finishes before the chosen turn comes; that run must end normally.
TEST_F(HTMLExportTest, StopPressedInAnyTurnOfTheProgressWindowEndsTheExport)
{
    // The window handles its events in turns between the pieces of work; a
    // Stop clicked in a turn must end the export whichever turn it is, the
    // last ones (after the last page, while the contents are made) included.
    emptyDocument(2);
    for (int page = 1; page <= 2; ++page) {
        document->pages().goToPage(page);
        draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
        draw(QStringLiteral("MCircle"), Point(300, 500), Point(380, 580));
    }
    document->currentPage()->deselectAll(nullptr);
    document->pageHtmlManager()->masterRecord()->setTextTOC(0);
    for (const int style : { 0, 2 }) {
        SCOPED_TRACE(style == 0 ? "one file" : "a file a page");
        bool finishedUnstopped = false;
        // The limit of 60 only keeps the loop from running on for ever. Reaching it without an
        // unstopped export fails the check after the loop.
        for (int turn = 1; turn <= 60 && !finishedUnstopped; ++turn) {
            SCOPED_TRACE(turn);
            const QString site = path(QStringLiteral("Site_%1_%2").arg(style).arg(turn));
            // Fires once in each turn of the event loop; counts the turns
            // the progress window is in front and clicks its Stop in the
            // chosen one.
            QTimer turns;
            turns.setInterval(0);
            int seen = 0;
            bool pressed = false;
            // The function does nothing until the progress window is the visible modal one, so
            // turns spent in other windows are not counted.
            QObject::connect(&turns, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (pressed || !modal || !modal->isVisible() || modal->objectName() != QLatin1String("TimeMonitor"))
                    return;
                // For turn 3 the first two calls raise seen to 1 and 2 and return; the third makes
                // it 3 and goes on to click.
                if (++seen < turn)
                    return;
                auto* stop = modal->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
                ASSERT_TRUE(stop);
                QTest::mouseClick(stop, Qt::LeftButton);
                // Keeps the timer from clicking again while the export is winding up.
                pressed = true;
            });
            turns.start();
            exportAs(style, QDir(site).filePath(QStringLiteral("x.html")));
            turns.stop();
            if (!pressed) {
                // Fewer turns than this: the export went to its end.
                finishedUnstopped = true;
                // Exactly one entry, from this export. Any stopped one that had opened something
                // would have added to the same log.
                EXPECT_EQ(opened().size(), 1u);
                break;
            }
            EXPECT_TRUE(opened().isEmpty()) << opened().join(u' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(QLatin1String(kTOCFileName))));
            // Only the one-file style promises no HTML at all. With a file a page, those finished
            // before the stop may remain, so there only the contents must be missing.
            if (style == 0)
                EXPECT_TRUE(QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files | QDir::System).isEmpty());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        EXPECT_TRUE(finishedUnstopped) << "every turn had its Stop";
        // The finished export left its entry in the log, which would spoil the checks of the next
        // style.
        QFile::remove(log);
    }
}

TEST_F(HTMLExportTest, EncodingsWriteTheirBytesAndNameTheirCharset)
{
    emptyDocument(1);
    document->pageAt(0)->glist().clear();
    // charset is the name the page must declare, and bytes are what the text must look like in the
    // raw file. A null charset means that the page declares none and writes its characters as
    // references.
    struct Case {
        int encoding;
        const char* charset; // none: no META line
        const char* text;
        QByteArray bytes;
    };
    // The same letter shows the differences: é is the single byte E9 in ISO-8859-1, the two bytes
    // C3 A9 in UTF-8 and the reference &#233; where no charset is declared. The euro sign is the
    // byte 80 in windows-1252.
    const Case cases[] = {
        { 2, nullptr, "caf\u00e9 \u4e2d", "caf&#233; &#20013;" },
        { 3, "EUC-JP", "\u4e2d\u6587", "\xc3\xe6\xca\xb8" },
        { 4, "UTF-8", "caf\u00e9 \u4e2d", "caf\xc3\xa9 \xe4\xb8\xad" },
        { 5, "ISO-8859-1", "caf\u00e9", "caf\xe9" },
        { 6, nullptr, "caf\u00e9", "caf&#233;" },
        { 8, "Shift_JIS", "\u4e2d\u6587", "\x92\x86\x95\xb6" },
        { 9, "ISO-8859-2", "\u0159\u00e9", "\xf8\xe9" },
        { 11, "windows-1251", "\u0416", "\xc6" },
        { 12, "windows-1252", "caf\u00e9 \u20ac", "caf\xe9 \x80" },
        { 13, "windows-1253", "\u03b1\u03b2", "\xe1\xe2" },
        { 14, "windows-1254", "\u011f", "\xf0" },
        { 15, "windows-1250", "\u0159", "\xf8" },
        // A character the encoding lacks: the page goes out as references.
        { 5, "ISO-8859-1", "\u4e2d", "&#20013;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        KNWriteDefaultIntValue(QStringLiteral("HTMLEncoding"), c.encoding);
        // The page keeps its graphics between the cases, so the last text is removed before the
        // next is added.
        document->pageAt(0)->glist().clear();
        addText(Rect(100, 300, 300, 60), { { QString::fromUtf8(c.text), QString() } });
        // The encoding alone would not make the name unique, as 5 comes twice. The text's length
        // in bytes tells them apart: enc5_5 for the word and enc5_3 for the single character.
        const QString site = path(QStringLiteral("enc%1_%2").arg(c.encoding).arg(QString::fromLatin1(c.text).size()));
        // The exporter is called directly, without menu or panel, so a failure can be reported
        // with its own reason.
        HTMLExporter exporter(*document);
        ASSERT_TRUE(exporter.htmlOnAPage(site, true)) << exporter.failure().toStdString();
        QFile file(exporter.fileToOpen());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        // The raw bytes are compared, not decoded text. Decoding with the expected encoding could
        // hide a page written in another one.
        EXPECT_TRUE(page.contains(c.bytes)) << page.toStdString();
        const QByteArray generator = "<META NAME=\"Generator\"";
        const qsizetype meta = page.indexOf("<META HTTP-EQUIV=\"Content-Type\"");
        if (!c.charset) {
            EXPECT_EQ(meta, -1);
            continue;
        }
        // Cuts the tag out from its beginning to the first closing bracket, so the whole line is
        // compared and not only the charset's name.
        EXPECT_EQ(page.mid(meta).left(page.mid(meta).indexOf('>') + 1),
            QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") + c.charset + "\">");
        EXPECT_GT(meta, page.indexOf(generator)) << "after the generator's line";
    }
    // UTF-16 starts with its byte order mark, as browsers read it by.
    KNWriteDefaultIntValue(QStringLiteral("HTMLEncoding"), 10);
    // The page still holds the text of the last case, the single character U+4E2D, which is why
    // that one is looked for below.
    HTMLExporter exporter(*document);
    ASSERT_TRUE(exporter.htmlOnAPage(path(QStringLiteral("utf16")), true));
    QFile file(exporter.fileToOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    ASSERT_GE(page.size(), 2);
    // The Utf16 decoder takes the byte order from the mark at the start, so the test holds for
    // either order.
    QStringDecoder decoder(QStringDecoder::Utf16);
    const QString text = decoder.decode(page);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(page.startsWith("\xff\xfe") || page.startsWith("\xfe\xff"));
    EXPECT_TRUE(text.contains(QStringLiteral("charset=UTF-16"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u4e2d"))) << text.toStdString();
}

// The graphic with an alternate image is written with that address and its own link. Only the
// graphic without one gets a file.
TEST_F(HTMLExportTest, AnAlternateImageStandsForItsGraphicAndNoFileIsMadeForIt)
{
    emptyDocument(2);
    document->pages().goToPage(1);
    const GraphicPtr shape = draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 560));
    ASSERT_TRUE(shape);
    auto record = std::make_shared<HTMLRecord>();
    // The record links to page 2 as a local page, so the address is empty and the file name
    // Two.html has to come from the page's title.
    record->initForHREFAndCommentIsLocalPageNumber(QString(), QStringLiteral("to two"), true, 2);
    // The quotes would end the SRC attribute early if written as they are, so they have to arrive
    // as &quot;.
    record->setAltImageURL(QStringLiteral("pictures/a \"b\".gif"));
    shape->setHtmlRecord(record);
    const GraphicPtr plain = draw(QStringLiteral("MRectangle"), Point(300, 500), Point(350, 560));
    ASSERT_TRUE(plain);
    document->currentPage()->deselectAll(nullptr);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pageAt(1)->setPageTitle(QStringLiteral("Two"));

    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    const QString first = read(QDir(site).filePath(QStringLiteral("One.html")));
    // The size written in the page is that of the graphic's drawn box, cut to whole points, and
    // not that of the alternate image.
    const Rect box = GraphicView::getBestBBoxOfArray(GraphicList { shape });
    EXPECT_TRUE(first.contains(QStringLiteral("<A HREF=\"Two.html\"><IMG SRC=\"pictures/a &quot;b&quot;.gif\" BORDER=0  "
                                              "WIDTH=%1 HEIGHT=%2></A>")
                                   .arg(int(box.size.width))
                                   .arg(int(box.size.height))))
        << first.toStdString();
    const QStringList images = QDir(QDir(site).filePath(QStringLiteral("gifs"))).entryList({ QStringLiteral("*_0_*") });
    // Two graphics are on the page but one file is made, and the name checked next has to carry
    // the plain graphic's identifier.
    EXPECT_EQ(images.size(), 1);
    EXPECT_TRUE(images.value(0).endsWith(QStringLiteral("_0_%1.gif").arg(plain->identifier())) ||
        images.value(0).endsWith(QStringLiteral("_0_%1.jpg").arg(plain->identifier())))
        << images.join(u' ').toStdString();
}

TEST_F(HTMLExportTest, CompactOutputIsTheReadableOneWithoutItsLayout)
{
    emptyDocument(2);
    document->pages().goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 560));
    addText(Rect(100, 300, 300, 60), { { QStringLiteral("words"), QString() } });
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pageHtmlManager()->masterRecord()->setTextTOC(1);
    // Indexed by the bool of the loop: 0 is the readable page and 1 the compact one.
    QString pages[2];
    for (const bool compact : { false, true }) {
        KNWriteDefaultBoolValue(QStringLiteral("HTMLCompactOutput"), compact);
        const QString site = path(compact ? QStringLiteral("Compact") : QStringLiteral("Readable"));
        exportAs(2, site);
        pages[compact] = read(QDir(site).filePath(QStringLiteral("One.html")));
        ASSERT_FALSE(pages[compact].isEmpty());
    }
    // The readable page is laid out on lines, with the graphics' comments;
    // the compact one has neither, and is otherwise the same.
    EXPECT_GT(pages[0].count(u'\n'), 3 * pages[1].count(u'\n'));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("\n\n")));
    // Takes out the comments first and then all white space, also that within texts and tags. The
    // comment pattern stops at the first end mark and may run over several lines, so what stands
    // between two comments is kept.
    auto bare = [](QString page) {
        static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression space(QStringLiteral("\\s+"));
        return page.remove(comment).remove(space);
    };
    // Both exports have the same titles and relative links, so once the layout is gone the two
    // pages must match exactly.
    EXPECT_EQ(bare(pages[0]), bare(pages[1]));
}

} // namespace
} // namespace moldra::test
