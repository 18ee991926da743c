// Export as HTML through the HTML menu, on documents whose graphics were drawn
// with the tool bar: a file per page with bars, contents and the index link,
// or every page in one file; the overlap alert and each of its answers;
// folders that cannot take the pages stopping with an alert that names the
// file, nothing opened; the result handed to the desktop's opener.
#include "product/print_fixture.h"

#include "framework/defaults_helpers.h"
#include "graphics/text_graphic.h"
#include "platform/desktop_opener.h"
#include "platform/files.h"
#include "platform/image_rep.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "tests/platform/modal_driver.h"
#include "webexport/html_export_accessory.h"
#include "webexport/page_html_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <unistd.h>

namespace moldra::test {
namespace {

class HTMLExportTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        log = path(QStringLiteral("opened.txt"));
        const QString script = path(QStringLiteral("recorder"));
        ASSERT_TRUE(writeFileAtomically(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toUtf8() + "'\n"));
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setDesktopOpenerProgram(script);
    }
    void TearDown() override
    {
        setDesktopOpenerProgram(QString());
        document.reset();
        PrintingTest::TearDown();
    }

    QStringList opened() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A shape drawn with the tool bar's tool on the current page.
    GraphicPtr draw(const QString& tool, Point from, Point to)
    {
        clickTool(*document, tool);
        drag(*document, from, to);
        GraphicViewKestrin* page = document->currentPage();
        return page->glist().empty() ? nullptr : page->glist().front();
    }

    // A paragraph text on the current page, its words in runs.
    std::shared_ptr<TextGraphic> addText(const Rect& bounds, const std::vector<std::pair<QString, QString>>& runs)
    {
        std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
        QTextCursor cursor(rich.get());
        for (const auto& [text, link] : runs) {
            QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 14));
            setTextLink(format, link);
            cursor.insertText(text, format);
        }
        auto graphic = std::make_shared<TextGraphic>();
        graphic->init();
        graphic->setBounds(bounds);
        graphic->setRichTextData(writeRTF(*rich));
        graphic->setBounds(bounds);
        document->currentPage()->insertGraphic(graphic);
        document->currentPage()->deselectAll(nullptr);
        return graphic;
    }

    // Runs `action` on the first modal widget that `wanted` takes (the
    // save panel or an alert: the one a step waits for, whichever comes
    // first).
    void whenModalOf(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
    {
        auto* timer = new QTimer(&modalWaits);
        auto waited = std::make_shared<int>(0);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, wanted, action] {
            *waited += 10;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && wanted(modal)) {
                timer->stop();
                timer->deleteLater();
                action(modal);
            } else if (*waited > 10000) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    // Answers the next alert with the button, keeping its title and text.
    void answerNextAlert(const char* button)
    {
        whenModalOf([](QWidget* w) { return w->objectName() == QLatin1String("AlertPanel"); },
            [this, button](QWidget* alert) {
                alertTitle = alert->windowTitle();
                alertMessage = alertText(alert);
                auto* pressed = alert->findChild<QAbstractButton*>(QLatin1String(button));
                ASSERT_TRUE(pressed) << button;
                QTest::mouseClick(pressed, Qt::LeftButton);
            });
    }

    // Chooses Export as HTML, the style in the accessory (0 one file, 2 a
    // file per page) and the name.
    void exportAs(int style, const QString& name)
    {
        whenModalOf([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }, [style, name](QWidget* dialog) {
            auto* button = dialog->findChild<QRadioButton*>(QStringLiteral("htmlTypeMatrix%1").arg(style));
            ASSERT_TRUE(button) << "the accessory in the panel";
            if (button->isEnabled())
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            typeIntoSavePanel(dialog, name);
        });
        choose("HTML", "Export as HTML...");
    }

    static QString read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Every address an IMG or A names in the page, outside addresses left
    // out.
    static QStringList localAddresses(const QString& html)
    {
        QStringList found;
        static const QRegularExpression attribute(QStringLiteral("(?:SRC|HREF)=\"([^\"]*)\""));
        for (auto it = attribute.globalMatch(html); it.hasNext();) {
            const QString value = it.next().captured(1);
            if (!value.startsWith(QLatin1String("http")) && !value.startsWith(u'#'))
                found << QUrl::fromPercentEncoding(value.toLatin1());
        }
        return found;
    }

    // A shown document of empty pages.
    void emptyDocument(int pages)
    {
        document = shownDocument(pages);
        ASSERT_TRUE(document);
        for (int i = 0; i < pages; ++i)
            document->pageAt(i)->glist().clear();
    }

    std::shared_ptr<DocumentTyphra> document;
    QString log;
};

TEST_F(HTMLExportTest, AFilePerPageWithBarsContentsAndIndex)
{
    emptyDocument(3);
    const char* titles[] = { "A B", "A_B", "TOC" };
    for (int i = 0; i < 3; ++i)
        document->pageAt(i)->setPageTitle(QString::fromLatin1(titles[i]));
    document->pageHtmlManager()->masterRecord()->setTextTOC(1);
    document->pageHtmlManager()->masterRecord()->setUseNavigationBarBelow(true);

    document->goToPage(1);
    const GraphicPtr circle = draw(QStringLiteral("MCircle"), Point(100, 600), Point(181, 661));
    ASSERT_TRUE(circle);
    circle->setFill(1);
    circle->setFillColor(Color::calibratedRGB(0.5f, 0, 0.5f));
    addText(Rect(100, 300, 300, 60), { { QStringLiteral("<script>\"x\" & "), QString() },
                                          { QStringLiteral("next"), QStringLiteral("LOCAL 2") },
                                          { QString::fromUtf8(" \u00e9\u03b1\u4e2d"), QString() } });
    document->goToPage(2);
    draw(QStringLiteral("MRectangle"), Point(50, 500), Point(150, 560));

    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    ASSERT_TRUE(QFileInfo(site).isDir());
    const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files | QDir::System);
    EXPECT_EQ(QSet<QString>(pages.begin(), pages.end()),
        (QSet<QString> { "A_B.html", "A_B_2.html", "TOC_2.html", "TOC.html", "index.html" }));
    EXPECT_EQ(QFileInfo(QDir(site).filePath(QStringLiteral("index.html"))).symLinkTarget(),
        QDir(site).filePath(QStringLiteral("A_B.html")));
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
    EXPECT_FALSE(first.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(first.contains(QStringLiteral("<A HREF=\"A_B_2.html\">next</A>")));
    EXPECT_TRUE(first.contains(QStringLiteral("&#233;&#97;&#20013;")));
    EXPECT_TRUE(first.contains(QStringLiteral("<TITLE>A B</TITLE>")));
    // Bars: no PREV on the first page, NEXT to the second.
    EXPECT_TRUE(first.contains(QStringLiteral("<A HREF=\"TOC.html\">TOC</A> | PREV | <A HREF=\"A_B_2.html\">NEXT</A>")));
    const QString last = read(QDir(site).filePath(QStringLiteral("TOC_2.html")));
    EXPECT_TRUE(last.contains(QStringLiteral("<A HREF=\"A_B_2.html\">PREV</A> | NEXT")));
    // The contents list the pages in order.
    const QString contents = read(QDir(site).filePath(QStringLiteral("TOC.html")));
    const qsizetype a = contents.indexOf(QStringLiteral("<LI><A HREF=\"A_B.html\">A B</A>"));
    const qsizetype b = contents.indexOf(QStringLiteral("<LI><A HREF=\"A_B_2.html\">A_B</A>"));
    const qsizetype c = contents.indexOf(QStringLiteral("<LI><A HREF=\"TOC_2.html\">TOC</A>"));
    EXPECT_TRUE(a >= 0 && a < b && b < c) << contents.toStdString();

    // The circle's GIF: its tight box, its own purple kept, its corners clear.
    const QRegularExpressionMatch image =
        QRegularExpression(QStringLiteral("<IMG SRC=\"(gifs/[^\"]*_0_%1\\.gif)\" WIDTH=(\\d+) HEIGHT=(\\d+)").arg(circle->identifier()))
            .match(first);
    ASSERT_TRUE(image.hasMatch()) << first.toStdString();
    QFile gifFile(QDir(site).filePath(image.captured(1)));
    ASSERT_TRUE(gifFile.open(QIODevice::ReadOnly));
    const std::shared_ptr<BitmapImageRep> gif = readGIFData(gifFile.readAll());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->pixels().size(), QSize(image.captured(2).toInt(), image.captured(3).toInt()));
    const QColor inside = QColor::fromRgba(gif->pixels().pixel(gif->pixels().width() / 2, gif->pixels().height() / 2));
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_NEAR(inside.red(), 0x80, 1);
    EXPECT_EQ(inside.green(), 0);
    EXPECT_EQ(qAlpha(gif->pixels().pixel(1, 1)), 0);
}

TEST_F(HTMLExportTest, OverlapAlertAnswersAndOneFileWithAnchors)
{
    emptyDocument(2);
    document->goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    const GraphicPtr second = draw(QStringLiteral("MRectangle"), Point(150, 550), Point(250, 650));
    ASSERT_TRUE(second);
    document->currentPage()->deselectAll(nullptr);
    document->goToPage(2);
    ASSERT_EQ(document->currentPageNumber(), 2);

    // Inspect Page: the page shown with its tables, the graphic selected, no
    // panel.
    answerNextAlert("AlertDefaultButton");
    choose("HTML", "Export as HTML...");
    EXPECT_EQ(alertTitle, QStringLiteral("Graphics Overlap!"));
    EXPECT_EQ(document->currentPageNumber(), 1);
    EXPECT_TRUE(document->showTables());
    EXPECT_EQ(document->currentPage()->selectedGraphics().size(), 1u);

    // Help: nothing written.
    answerNextAlert("AlertOtherButton");
    choose("HTML", "Export as HTML...");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Never"))));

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
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(QStringLiteral("index.html"))));
    EXPECT_EQ(opened(), QStringList { file });
}

TEST_F(HTMLExportTest, AFolderThatCannotTakeThePagesStopsWithAnAlertAndOpensNothing)
{
    emptyDocument(2);
    document->goToPage(1);
    draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));

    struct Case {
        const char* name;
        std::function<void(const QString&)> prepare;
    };
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const Case cases[] = {
        { "a file named gifs", [](const QString& site) { writeFileAtomically(QDir(site).filePath("gifs"), "x"); } },
        { "a link named gifs",
            [&outside](const QString& site) { QFile::link(outside, QDir(site).filePath(QStringLiteral("gifs"))); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = path(QString::fromLatin1(c.name).replace(u' ', u'_'));
        QDir().mkpath(site);
        c.prepare(site);
        answerNextAlert("AlertDefaultButton");
        exportAs(2, QDir(site).filePath(QStringLiteral("out.html")));
        EXPECT_EQ(alertTitle, QStringLiteral("Export as HTML"));
        EXPECT_TRUE(alertMessage.contains(QStringLiteral("gifs"))) << alertMessage.toStdString();
        EXPECT_TRUE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing outside";
        EXPECT_TRUE(QDir(site).entryList({ QStringLiteral("*.html") }).isEmpty());
    }
    EXPECT_TRUE(opened().isEmpty());
}

} // namespace
} // namespace moldra::test
