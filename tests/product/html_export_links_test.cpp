// Links in pages written by Export as HTML through the HTML menu: links a
// page cannot follow (to a page the document does not have, to an address
// a page may not link to) named in the alert and left out; a dropped HTML
// file reached from wherever the pages are written; the index link an
// earlier export made brought up to date, a file of the user's left alone;
// words that take no script from a drop or the Text Link inspector;
// and characters of every kind read back as typed in every encoding.
#include "product/html_export_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/draw_spell_text.h"
#include "inspectors/text_url_inspector.h"
#include "inspectors/typhra_controller.h"
#include "platform/text_field.h"
#include "support/drop_events.h"
#include "support/page_drop.h"
#include "support/typing.h"
#include "webexport/text_link_editing.h"
#include "webexport/html_record.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// A graphic's link as a document made elsewhere may hold it.
void linkTo(const GraphicPtr& graphic, const QString& address, int page = 0)
{
    auto record = std::make_shared<HTMLRecord>();
    record->initForHREFAndCommentIsLocalPageNumber(address, QString(), page > 0, page);
    graphic->setHtmlRecord(record);
}

// The page's text as a browser reads it: the bytes in the charset its META
// line names (Latin-1 without one, UTF-16 by its byte order mark), numeric
// references resolved.
QString pageText(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16)(bytes);
    } else {
        const QRegularExpressionMatch charset = QRegularExpression(QStringLiteral("charset=([A-Za-z0-9_-]+)"))
                                                    .match(QString::fromLatin1(bytes));
        QStringDecoder decoder(charset.hasMatch() ? charset.captured(1).toLatin1().constData() : "ISO-8859-1");
        text = decoder(bytes);
    }
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QString resolved;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        resolved += text.mid(from, match.capturedStart() - from);
        const char32_t code = match.captured(1).toUInt();
        resolved += QString::fromUcs4(&code, 1);
        from = match.capturedEnd();
    }
    return resolved + text.mid(from);
}

TEST_F(HTMLExportTest, LinksAPageCannotFollowAreNamedAndLeftOut)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("One"));
    document->pageAt(1)->setPageTitle(QStringLiteral("Two"));
    document->pages().goToPage(1);
    struct Case {
        const char* address;
        int page;
        const char* told;
    };
    const Case cases[] = {
        { "javascript:alert(1)", 0, "it links to \u201cjavascript:alert(1)\u201d, which a page may not link to" },
        { " JavaScript:alert(2)", 0, "it links to \u201c JavaScript:alert(2)\u201d, which a page may not link to" },
        { "data:text/html,<b>x</b>", 0, "it links to \u201cdata:text/html,<b>x</b>\u201d, which a page may not link to" },
        { "", 3, "it links to page 3, which the document does not have" },
        { "https://example.org/ok", 0, nullptr },
        { "", 2, nullptr },
    };
    std::vector<GraphicPtr> boxes;
    float x = 20;
    for (const Case& c : cases) {
        const GraphicPtr box = draw(QStringLiteral("MRectangle"), Point(x, 600), Point(x + 60, 660));
        ASSERT_TRUE(box);
        linkTo(box, QString::fromUtf8(c.address), c.page);
        boxes.push_back(box);
        x += 90;
    }
    // Words linked to a page past the last and to a script; the last page
    // removed after a link to it was made.
    const auto text = addText(Rect(100, 300, 400, 40), { { QStringLiteral("see "), QString() },
                                                          { QStringLiteral("far"), QStringLiteral("LOCAL 5") },
                                                          { QStringLiteral(" run"), QStringLiteral("vbscript:msgbox(1)") },
                                                          { QStringLiteral(" back"), QStringLiteral("LOCAL 1") } });
    document->currentPage()->deselectAll(nullptr);

    answerAlerts();
    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    const QStringList told = alertsTitled(QStringLiteral("Export as HTML"));
    ASSERT_EQ(told.size(), 1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const QString named = QStringLiteral("%1 %2 on page 1: ").arg(boxes[i]->title()).arg(boxes[i]->identifier());
        if (cases[i].told)
            EXPECT_TRUE(told.front().contains(named + QString::fromUtf8(cases[i].told) + QStringLiteral("; the link is left out.")))
                << told.front().toStdString();
        else
            EXPECT_FALSE(told.front().contains(named)) << told.front().toStdString();
    }
    const QString textNamed = QStringLiteral("%1 %2 on page 1: ").arg(text->title()).arg(text->identifier());
    EXPECT_TRUE(told.front().contains(textNamed + QStringLiteral("it links to page 5, which the document does not have")));
    EXPECT_TRUE(told.front().contains(textNamed + QStringLiteral("it links to \u201cvbscript:msgbox(1)\u201d")));

    // No active address and no link to a file that is not there; the
    // links that lead somewhere stay.
    const QString html = read(QDir(site).filePath(QStringLiteral("One.html")));
    ASSERT_FALSE(html.isEmpty());
    for (const char* active : { "javascript:", "JavaScript:", "data:", "vbscript:" })
        EXPECT_FALSE(html.contains(QLatin1String(active))) << active;
    for (const QString& local : localAddresses(html))
        EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(local))) << local.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"https://example.org/ok\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("see far run"))) << "the words stay, without their links";
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"One.html\"> back</A>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"Two.html\"><IMG")));

    // One page removed after its links were made: the links to it go too.
    document->pages().goToPage(2);
    choose("Page", "Remove Page");
    ASSERT_EQ(document->numberPages(), 1);
    alerts.clear();
    exportAs(2, path(QStringLiteral("After")));
    const QStringList after = alertsTitled(QStringLiteral("Export as HTML"));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_TRUE(after.back().contains(QStringLiteral("%1 %2 on page 1: it links to page 2, which the document does not have")
                                          .arg(boxes.back()->title())
                                          .arg(boxes.back()->identifier())))
        << after.back().toStdString();
}

TEST_F(HTMLExportTest, WordsTakeNoAddressAPageMayNotLinkToFromADropOrTheTextLinkInspector)
{
    emptyDocument(1);
    choose("Tools", "Inspector...");
    clickTool(*document, QStringLiteral("TextGraphic"));
    drag(*document, Point(100, 600), Point(100, 600));
    ASSERT_EQ(document->currentPage()->glist().size(), 1u);
    const auto text = std::dynamic_pointer_cast<TextGraphic>(document->currentPage()->glist().front());
    ASSERT_TRUE(text);
    auto* editor = dynamic_cast<DrawSpellText*>(text->fieldEditor());
    ASSERT_TRUE(editor);
    typeAsKeyboard(editor, QStringLiteral("run this now"));
    selectWithShiftArrows(editor, 4, 8);

    // A script dropped on the words slides back.
    const std::unique_ptr<QMimeData> dragged(addressData(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(dropOn(editor->viewport(), *dragged, QPoint(4, 4)));
    EXPECT_TRUE(textLinkAtPosition(*editor->document(), 5).isEmpty());

    // Typed into the Text Link inspector: refused with a word.
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    auto* inspector = dynamic_cast<TextUrlInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    answerAlerts();
    typeAndReturn(inspector->urlField(), QStringLiteral("data:text/html,x"));
    const QStringList told = alertsTitled(QStringLiteral("Link"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("cannot be a link"))) << told.front().toStdString();
    EXPECT_TRUE(textLinkAtPosition(*editor->document(), 5).isEmpty());

    // An address a page may link to is taken.
    typeAndReturn(inspector->urlField(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(textLinkAtPosition(*editor->document(), 5), QStringLiteral("https://example.org/"));
}

TEST_F(HTMLExportTest, ADroppedHTMLFileIsReachedFromWhereverThePagesAreWritten)
{
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    emptyDocument(1);
    const QString report = path(QStringLiteral("web/docs/report.htm"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(report).path()));
    ASSERT_TRUE(writeFileAtomically(report, "<HTML></HTML>"));
    KNWriteDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"), path(QStringLiteral("web/site")));
    const GraphicPtr box = draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    ASSERT_TRUE(box);
    box->setFill(1);
    const std::unique_ptr<QMimeData> files(filesData({ report }));
    ASSERT_TRUE(dropOnPage(document->currentPage(), *files, Point(150, 550)));
    ASSERT_TRUE(box->htmlRecord());

    // Written where the defaults name and two other places: the link leads
    // to the file from each.
    for (const char* where : { "web/site", "web/a/b/site", "elsewhere" }) {
        SCOPED_TRACE(where);
        const QString site = path(QString::fromLatin1(where));
        ASSERT_TRUE(QDir().mkpath(site));
        exportAs(2, QDir(site).filePath(QStringLiteral("x.html")));
        const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files);
        ASSERT_EQ(pages.size(), 1);
        const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("<A HREF=\"([^\"]*)\"><IMG SRC=\"gifs/[^\"]*_0_%1\\.gif\"")
                                                                    .arg(box->identifier()))
                                                 .match(read(QDir(site).filePath(pages.front())));
        ASSERT_TRUE(link.hasMatch());
        EXPECT_FALSE(link.captured(1).startsWith(QLatin1String("file:")));
        EXPECT_EQ(QFileInfo(QDir(site).filePath(link.captured(1))).canonicalFilePath(), QFileInfo(report).canonicalFilePath())
            << link.captured(1).toStdString();
    }
}

TEST_F(HTMLExportTest, TheIndexLinkAnExportMadeFollowsTheFirstPageAndAFileOfTheUsersStays)
{
    emptyDocument(2);
    document->pageAt(0)->setPageTitle(QStringLiteral("Welcome"));
    const QString site = path(QStringLiteral("Site"));
    const QString index = QDir(site).filePath(QStringLiteral("index.html"));
    ASSERT_TRUE(QDir().mkpath(site));
    // Into the folder each time (a name that is no page's).
    const QString chosen = QDir(site).filePath(QStringLiteral("x.html"));
    exportAs(2, chosen);
    ASSERT_EQ(QFileInfo(index).symLinkTarget(), QDir(site).filePath(QStringLiteral("Welcome.html")));

    // The first page renamed: the export's own link leads to it anew.
    document->pageAt(0)->setPageTitle(QStringLiteral("Home"));
    exportAs(2, chosen);
    EXPECT_EQ(QFileInfo(index).symLinkTarget(), QDir(site).filePath(QStringLiteral("Home.html")));

    // An index of the user's own is no link the export made: it stays.
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(writeFileAtomically(index, "<HTML>mine</HTML>"));
    document->pageAt(0)->setPageTitle(QStringLiteral("Start"));
    exportAs(2, chosen);
    EXPECT_FALSE(QFileInfo(index).isSymLink());
    EXPECT_EQ(read(index), QStringLiteral("<HTML>mine</HTML>"));
}

TEST_F(HTMLExportTest, GreekMathematicsDashesAndQuotesReadAsTypedInEveryEncoding)
{
    emptyDocument(1);
    const QString typed = QString::fromUtf8("\u03b1\u03b2\u03b3 \u2264 \u221e \u2192 x \u2014 \u201cq\u201d \u2018s\u2019 \u2013 \u00e9");
    addText(Rect(100, 500, 450, 40), { { typed, QString() } });
    for (const int encoding : { 2, 4, 5, 10, 12, 13 }) {
        SCOPED_TRACE(encoding);
        KNWriteDefaultIntValue(QStringLiteral("HTMLEncoding"), encoding);
        const QString site = path(QStringLiteral("Site%1").arg(encoding));
        exportAs(2, site);
        const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files);
        ASSERT_EQ(pages.size(), 1);
        QFile file(QDir(site).filePath(pages.front()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(pageText(bytes).contains(typed)) << pageText(bytes).toStdString();
        // No reference into the range of control characters (Windows
        // Latin-1 numbers), which validators refuse.
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral("&#1[2-5][0-9];"))));
    }
}

} // namespace
} // namespace moldra::test
