#include "platform/print_operation.h"

#include "platform/files.h"
#include "platform/ps_context.h"
#include "support/ps_interpreter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace moldra {
namespace {

// Two pages of a wide view: the first draws a square through a procedure the
// prologue defines, the second fills far beyond its rectangle, so only the
// clip keeps it on its page. Every sheet gets a corner mark.
class TwoPageView : public PrintView {
public:
    int pageCount() const override { return pages; }
    Rect rectForPage(int page) const override { return page == 1 ? Rect(0, 0, 200, 100) : Rect(1000, 0, 200, 100); }
    bool drawPage(int page, const Rect& rect, PSContext& context, QString* error) override
    {
        drawnRects.push_back(rect);
        EXPECT_EQ(PSContext::current(), &context);
        if (page == failPage) {
            *error = QStringLiteral("page refused");
            return false;
        }
        if (page == throwPage)
            throw std::runtime_error("view broke");
        if (page == 1)
            context.writeRaw("10 10 20 20 sq$"); // no line end: the job adds one
        else
            context.writeRaw("-5000 -5000 10000 10000 rectfill\n");
        return true;
    }
    void endPrologue(PSContext& context) override
    {
        EXPECT_EQ(PSContext::current(), &context);
        context.writeRaw("/sq$ { rectfill } bind def");
    }
    void beginTrailer(PSContext& context) override { context.writeRaw("% trailer of the view\n"); }
    void drawSheetBorderWithSize(Size paper, PSContext& context) override
    {
        sheetSizes.push_back(paper);
        context.writeRaw("0 0 5 5 rectfill\n");
    }

    int pages = 2;
    int failPage = 0;
    int throwPage = 0;
    std::vector<Rect> drawnRects;
    std::vector<Size> sheetSizes;
};

PrintInfo smallPaper()
{
    PrintInfo info;
    info.setPaperName(QStringLiteral("Small"));
    info.setPaperSize(Size(300, 200));
    info.setLeftMargin(10);
    info.setRightMargin(10);
    info.setTopMargin(20);
    info.setBottomMargin(20);
    return info;
}

// The text of a DSC section: from the line after `start` up to `end`.
QByteArray section(const QByteArray& job, const QByteArray& start, const QByteArray& end)
{
    const qsizetype from = job.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype body = job.indexOf('\n', from) + 1;
    const qsizetype to = job.indexOf(end, body);
    return to < 0 ? QByteArray() : job.mid(body, to - body);
}

bool isBlack(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 64; }

TEST(PrintOperation, WritesAStructuredJobThatTheServerRendersPageByPage)
{
    QTemporaryDir dir;
    TwoPageView view;
    PrintInfo info = smallPaper();
    info.setJobDisposition(PrintInfo::JobDisposition::Save);
    info.setSavePath(dir.filePath(QStringLiteral("job.ps")));
    auto op = PrintOperation::printOperationWithViewPrintInfo(view, info);
    op->setCreationDate(QStringLiteral("2024-01-02 03:04:05"));
    ASSERT_TRUE(op->runOperation()) << op->errorText().toStdString();

    QFile file(info.savePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray job = file.readAll();

    // The structure comments, in their order.
    QList<QByteArray> comments;
    for (const QByteArray& line : job.split('\n'))
        if (line.startsWith("%%") || line.startsWith("%!"))
            comments << line;
    const QList<QByteArray> expected = {
        "%!PS-Adobe-3.0", "%%Title: job.ps", "%%Creator: " + QCoreApplication::applicationName().toUtf8(),
        "%%CreationDate: 2024-01-02 03:04:05", "%%Pages: 2", "%%BoundingBox: 10 80 210 180",
        "%%DocumentMedia: Small 300 200 0 () ()", "%%Orientation: Portrait", "%%PageOrder: Ascend",
        "%%EndComments", "%%BeginProlog", "%%EndProlog", "%%BeginSetup", "%%BeginFeature: *PageSize Small",
        "%%EndFeature", "%%EndSetup", "%%Page: 1 1", "%%BeginPageSetup", "%%EndPageSetup", "%%Page: 2 2",
        "%%BeginPageSetup", "%%EndPageSetup", "%%Trailer", "%%EOF",
    };
    EXPECT_EQ(comments, expected);
    EXPECT_TRUE(job.endsWith("%%EOF\n"));
    EXPECT_TRUE(section(job, "%%Trailer", "%%EOF").contains("% trailer of the view"));
    EXPECT_EQ(view.drawnRects, (std::vector<Rect> { Rect(0, 0, 200, 100), Rect(1000, 0, 200, 100) }));
    EXPECT_EQ(view.sheetSizes, (std::vector<Size> { Size(300, 200), Size(300, 200) }));

    // Each page with the prologue, on a sheet of the paper's size. showpage
    // would clear the raster before it comes back.
    const QByteArray prologue = "/showpage { } def\n" + section(job, "%%BeginProlog", "%%EndProlog");
    const QImage first = test::renderPostScript(prologue + section(job, "%%Page: 1 1", "%%Page: 2 2"), 300, 200);
    ASSERT_FALSE(first.isNull());
    // The page hangs from the top-left margins (10, 20): its square at
    // (10, 10) of the view lands at x 20..40, y 90..110 of the sheet.
    EXPECT_TRUE(isBlack(first, 30, 200 - 100));
    EXPECT_FALSE(isBlack(first, 50, 200 - 100));
    EXPECT_FALSE(isBlack(first, 30, 200 - 120));
    EXPECT_TRUE(isBlack(first, 2, 197)); // the sheet's corner mark
    EXPECT_FALSE(isBlack(first, 8, 190));

    const QImage second = test::renderPostScript(prologue + section(job, "%%Page: 2 2", "%%Trailer"), 300, 200);
    ASSERT_FALSE(second.isNull());
    // Clipped to the page's place on the sheet: x 10..210, y 80..180.
    EXPECT_TRUE(isBlack(second, 11, 200 - 81));
    EXPECT_TRUE(isBlack(second, 208, 200 - 178));
    EXPECT_FALSE(isBlack(second, 8, 200 - 100));
    EXPECT_FALSE(isBlack(second, 212, 200 - 100));
    EXPECT_FALSE(isBlack(second, 100, 200 - 78));
    EXPECT_FALSE(isBlack(second, 100, 200 - 182));
    EXPECT_TRUE(isBlack(second, 2, 197));

    // The whole file runs as one program, setup included, and shows two pages.
    const test::PSRunResult whole =
        test::runPostScript("/pages$ 0 def /showpage { /pages$ pages$ 1 add def } def\n" + job + "pages$ == flush\n");
    EXPECT_TRUE(whole.finished) << whole.errors.toStdString();
    EXPECT_EQ(whole.output.trimmed(), "2");
}

TEST(PrintOperation, TheSettingsArePlacedScaledAndCopied)
{
    TwoPageView view;
    view.pages = 1;
    PrintInfo info = smallPaper();
    info.setScalingFactor(0.5f);
    info.setOrientation(PrintInfo::Orientation::Landscape);
    info.setPaperName(QStringLiteral("name with spaces"));
    auto op = PrintOperation::printOperationWithViewPrintInfo(view, info);
    op->printInfo().setLeftMargin(40);
    EXPECT_EQ(info.leftMargin(), 10); // the operation works on its own copy
    op->setJobTitle(QStringLiteral("two\nlines\r%%EOF"));
    QString error;
    const auto job = op->postScriptJob(&error);
    ASSERT_TRUE(job) << error.toStdString();
    // 200 x 100 at half size from (40, 20) below the top: 40 130 140 180.
    EXPECT_TRUE(job->contains("%%BoundingBox: 40 130 140 180\n"));
    EXPECT_TRUE(job->contains("40 130 translate 0.5 0.5 scale"));
    EXPECT_TRUE(job->contains("%%Orientation: Landscape\n"));
    // A paper name that is not one word, and a title with line breaks, cannot
    // break the comment lines.
    EXPECT_TRUE(job->contains("%%DocumentMedia: Custom 300 200 0 () ()\n"));
    EXPECT_TRUE(job->contains("%%Title: two lines %%EOF\n"));
    EXPECT_EQ(job->count("\n%%EOF"), 1);

    // Settings without a paper size take the page with its margins.
    PrintInfo noPaper = smallPaper();
    noPaper.clearPaperSize();
    const auto fitted = PrintOperation(view, noPaper).postScriptJob();
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->contains("%%DocumentMedia: Small 220 140 0 () ()\n"));
    EXPECT_TRUE(fitted->contains("%%BoundingBox: 10 20 210 120\n"));
}

TEST(PrintOperation, AFailedJobWritesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.ps"));
    ASSERT_TRUE(writeFileAtomically(path, "old contents"));
    auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    struct Case {
        const char* name;
        std::function<void(TwoPageView&, PrintInfo&)> setUp;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "view refuses a page", [](TwoPageView& v, PrintInfo&) { v.failPage = 2; }, "page refused" },
        { "view throws", [](TwoPageView& v, PrintInfo&) { v.throwPage = 1; }, "view broke" },
        { "no pages", [](TwoPageView& v, PrintInfo&) { v.pages = 0; }, "nothing to print" },
        { "zero scale", [](TwoPageView&, PrintInfo& i) { i.setScalingFactor(0); }, "scale" },
        { "NaN margin", [](TwoPageView&, PrintInfo& i) { i.setTopMargin(std::nanf("")); }, "margins" },
        { "no paper", [](TwoPageView&, PrintInfo& i) { i.setPaperSize(Size(0, 100)); }, "paper" },
        { "no path", [](TwoPageView&, PrintInfo& i) { i.setSavePath(QString()); }, "No file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoPageView view;
        PrintInfo info = smallPaper();
        info.setJobDisposition(PrintInfo::JobDisposition::Save);
        info.setSavePath(path);
        c.setUp(view, info);
        PrintOperation op(view, info);
        EXPECT_FALSE(op.runOperation());
        EXPECT_TRUE(op.errorText().contains(QLatin1String(c.reason))) << op.errorText().toStdString();
        EXPECT_EQ(contents(), "old contents");
    }

    // A folder that cannot be written.
    TwoPageView view;
    PrintInfo info = smallPaper();
    info.setJobDisposition(PrintInfo::JobDisposition::Save);
    info.setSavePath(dir.filePath(QStringLiteral("missing/folder/job.ps")));
    PrintOperation op(view, info);
    EXPECT_FALSE(op.runOperation());
    EXPECT_TRUE(op.errorText().contains(QLatin1String("Could not write"))) << op.errorText().toStdString();
}

// A stand-in for CUPS's lp that records its arguments and the job it reads.
class FakeSpooler : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        install(QStringLiteral("lp"), 0);
    }
    void TearDown() override
    {
        PrintOperation::setSpoolerProgram(QString());
        if (!oldPath.isNull())
            qputenv("PATH", oldPath);
    }

    QString install(const QString& name, int status)
    {
        const QString script = dir.filePath(name);
        const QByteArray text = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.path().toUtf8()
            + "/args'\ncat > '" + dir.path().toUtf8() + "/job'\necho 'lp: printer on fire' >&2\nexit "
            + QByteArray::number(status) + "\n";
        EXPECT_TRUE(writeFileAtomically(script, text));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QByteArray read(const char* name)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void putFirstOnPath()
    {
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
    }

    QTemporaryDir dir;
    QByteArray oldPath;
};

TEST_F(FakeSpooler, SpoolingHandsTheJobToLpWithAnArgumentList)
{
    putFirstOnPath();
    TwoPageView view;
    PrintOperation op(view, smallPaper());
    op.setJobTitle(QStringLiteral("-d elsewhere; rm -rf ~"));
    ASSERT_EQ(PrintOperation::spoolerProgram(), QStringLiteral("lp"));
    ASSERT_TRUE(op.runOperation()) << op.errorText().toStdString();
    // The title is one argument after -t, never read as options or a command.
    EXPECT_EQ(read("args"), "-t\n-d elsewhere; rm -rf ~\n");
    const QByteArray job = read("job");
    EXPECT_TRUE(job.startsWith("%!PS-Adobe-3.0\n"));
    EXPECT_TRUE(job.endsWith("%%EOF\n"));
    EXPECT_TRUE(job.contains("%%Pages: 2\n"));
}

TEST_F(FakeSpooler, ASpoolerThatIsMissingOrRefusesIsAClearError)
{
    TwoPageView view;
    PrintOperation op(view, smallPaper());

    PrintOperation::setSpoolerProgram(dir.filePath(QStringLiteral("no-such-lp")));
    EXPECT_FALSE(op.runOperation());
    EXPECT_TRUE(op.errorText().contains(QLatin1String("could not be started"))) << op.errorText().toStdString();

    PrintOperation::setSpoolerProgram(install(QStringLiteral("lp-refuses"), 1));
    EXPECT_FALSE(op.runOperation());
    EXPECT_TRUE(op.errorText().contains(QLatin1String("status 1"))) << op.errorText().toStdString();
    EXPECT_TRUE(op.errorText().contains(QLatin1String("printer on fire"))) << op.errorText().toStdString();
    EXPECT_TRUE(read("job").startsWith("%!PS-Adobe-3.0\n"));
}

TEST(DscCommentText, LongTextsAreCutBetweenTwoCharacters)
{
    // 200 bytes at most: a character that would straddle the cut goes whole.
    const struct {
        QString text;
        qsizetype kept; // characters kept
    } cases[] = {
        { QString(199, u'a') + QStringLiteral("\u00e9z"), 199 },         // 2 bytes at 199 and 200
        { QString(198, u'a') + QStringLiteral("\u20acz"), 198 },         // 3 bytes at 198 to 200
        { QString(197, u'a') + QStringLiteral("\U0001F600z"), 197 },     // 4 bytes at 197 to 200 (2 units)
        { QString(198, u'a') + QStringLiteral("\u00e9z"), 199 },         // ends exactly at 200
        { QString(250, u'\u00e9'), 100 },
        { QStringLiteral("short \u00e9"), 7 },
    };
    for (const auto& c : cases) {
        const QByteArray cut = dscCommentText(c.text);
        EXPECT_LE(cut.size(), 200);
        // Whole characters only: the bytes read back as the text's start.
        EXPECT_EQ(QString::fromUtf8(cut), c.text.left(c.kept)) << cut.constData();
    }
    EXPECT_EQ(dscCommentText(QStringLiteral("two\nlines\r%%EOF")), QByteArray("two lines %%EOF"));
}

} // namespace
} // namespace moldra
