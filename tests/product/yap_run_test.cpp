// Running the code of a PostScript window with real clicks: the time in the
// output window's title, showpage, the grid, drawing over the last picture,
// errors, the page size, and one picture kept as a fixture.
#include "product/yap_fixture.h"

#include "framework/defaults_helpers.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "product/yap_job.h"

#include "graphics/picture_fixture.h"
#include "platform/application.h"
#include "platform/modal_driver.h"
#include "product/print_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

const QRegularExpression timeTitle(QStringLiteral(R"(^Postscript Output \(Execution Time \d+ ms\)$)"));

class YapRunTest : public YapTest {
protected:
    // Drives the print panel that comes: the job goes to `file`.
    static void printToFile(const QString& file) { printToFileWhenPanelComes(file); }
    static QByteArray contents(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST(YapJobTest, PrologueAndEpilogueAreSentByteForByteAroundTheCodeUnchanged)
{
    EXPECT_EQ(yap::prologue(QSizeF(612, 792)),
              "/yaptime usertime def /yapsave save def /yapwidth 612.000000 def /yapheight 792.000000 def "
              "/showpage {} def\n");
    EXPECT_EQ(yap::prologue(QSizeF(595.276, 72)).left(61).toStdString(),
              "/yaptime usertime def /yapsave save def /yapwidth 595.276001 ");
    EXPECT_EQ(yap::epilogue(), "\nyapsave restore /yaptime usertime yaptime sub def\n");

    const QByteArray code("(\\)) pop % a comment without its line end");
    const QByteArray job = yap::runJob(code, QSizeF(100, 50), false, nullptr);
    EXPECT_TRUE(job.startsWith(yap::prologue(QSizeF(100, 50))));
    EXPECT_EQ(job.mid(yap::prologue(QSizeF(100, 50)).size(), code.size()), code);
    EXPECT_TRUE(job.endsWith(code + yap::epilogue()));
    // The grid comes first, in a state of its own.
    const QByteArray withGrid = yap::runJob(code, QSizeF(100, 50), true, nullptr);
    EXPECT_TRUE(withGrid.startsWith("gsave\n5 6 div setgray\n0 72 100 { 0 moveto 0 50 rlineto stroke } for\n"
                                    "0 72 50 { 0 exch moveto 100 0 rlineto stroke } for\ngrestore\n"));
}

TEST_F(YapRunTest, TypedCodeRunsAndTheTitleGivesItsTime)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->docName(), QStringLiteral("PS untitled 1"));
    EXPECT_TRUE(control()->outputWindow()->isVisible());
    EXPECT_EQ(outputTitle(), QStringLiteral("PS Output Window"));

    typeCode(*source, QStringLiteral("0 0 1 setrgbcolor 100 100 200 150 rectfill"));
    EXPECT_EQ(source->string(), QStringLiteral("0 0 1 setrgbcolor 100 100 200 150 rectfill"));
    EXPECT_TRUE(source->window()->isDocumentEdited());
    click(*source, "ExecuteButton");
    EXPECT_EQ(outputTitle(), QStringLiteral("BUSY"));
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(timeTitle.match(outputTitle()).hasMatch()) << outputTitle().toStdString();
    EXPECT_EQ(pixelAt(150, 150), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(50, 50), qRgb(255, 255, 255));
    // The source window keeps the keys.
    EXPECT_TRUE(source->window()->isKeyWindow());

    // Clear & Execute brings the output window forward and runs again.
    control()->outputWindow()->orderOut();
    setCode(*source, QStringLiteral("1 0 0 setrgbcolor 10 10 20 20 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source, "ClearAndExecuteButton")).hasMatch());
    EXPECT_TRUE(control()->outputWindow()->isVisible());
    EXPECT_EQ(pixelAt(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(150, 150), qRgb(255, 255, 255)) << "the picture was cleared first";

    // An empty text runs the prologue and epilogue alone.
    setCode(*source, QString());
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
}

// The title gives the time the run took in the server, also where the
// interpreter's user time, which counts in steps of 10 ms, saw none: a run
// of nothing, a 3000 x 3000 image scaled down. Never longer than the run
// took here.
TEST_F(YapRunTest, TheTitleGivesTheTimeTheRunTook)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    const QRegularExpression milliseconds(QStringLiteral(R"(\(Execution Time (\d+) ms\)$)"));
    for (const char* code : {"", "/s 9000 string def 500 500 scale "
                                 "3000 3000 8 [3000 0 0 -3000 0 3000] { s } false 3 colorimage"}) {
        SCOPED_TRACE(code);
        setCode(*source, QString::fromLatin1(code));
        QElapsedTimer clock;
        clock.start();
        const QRegularExpressionMatch title = milliseconds.match(run(*source));
        const qint64 wall = clock.elapsed();
        ASSERT_TRUE(title.hasMatch()) << outputTitle().toStdString();
        EXPECT_GT(title.captured(1).toInt(), 0);
        EXPECT_LE(title.captured(1).toInt(), wall);
    }
}

TEST_F(YapRunTest, ShowpageDrawsAndTheGridFollowsItsDefault)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("0 setgray 300 300 50 50 rectfill showpage"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    EXPECT_EQ(pixelAt(320, 320), qRgb(0, 0, 0)) << "showpage erased the page";
    // Light grey lines every 72 points, under the code's drawing.
    const QRgb onGrid = pixelAt(144.5, 400);
    EXPECT_LT(qRed(onGrid), 255);
    EXPECT_GT(qRed(onGrid), 150);
    EXPECT_EQ(pixelAt(100, 400), qRgb(255, 255, 255));

    KNWriteDefaultBoolValue(QStringLiteral("GridShownInUserPS"), false);
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    EXPECT_EQ(pixelAt(144.5, 400), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(320, 320), qRgb(0, 0, 0));
}

TEST_F(YapRunTest, WithoutClearingARunDrawsOverTheLastPicture)
{
    KNWriteDefaultBoolValue(QStringLiteral("GridShownInUserPS"), false);
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("1 0 0 setrgbcolor 10 10 100 100 rectfill"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());

    clickOutput("ClearSwitch");
    EXPECT_FALSE(output()->isCacheCleared());
    setCode(*source, QStringLiteral("0 0 1 setrgbcolor 200 200 50 50 rectfill"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    EXPECT_EQ(pixelAt(50, 50), qRgb(255, 0, 0)) << "the last picture is kept";
    EXPECT_EQ(pixelAt(220, 220), qRgb(0, 0, 255));
    // Every pixel of the last picture came through unchanged.
    EXPECT_EQ(pixelAt(10.5, 10.5), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(9.5, 9.5), qRgb(255, 255, 255));

    clickOutput("ClearSwitch");
    EXPECT_TRUE(output()->isCacheCleared());
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    EXPECT_EQ(pixelAt(50, 50), qRgb(255, 255, 255));
}

TEST_F(YapRunTest, AnErrorNamesItselfKeepsWhatWasDrawnAndTheNextRunWorks)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    // The server's report: the error and the command that raised it.
    setCode(*source, QStringLiteral("0 setgray 0 0 50 50 rectfill moldraNoSuchName 0 0 1 setrgbcolor 100 100 50 50 rectfill"));
    EXPECT_EQ(run(*source).toStdString(), "PostScript error: undefined; OffendingCommand: moldraNoSuchName");
    EXPECT_EQ(pixelAt(25, 25), qRgb(0, 0, 0));
    EXPECT_EQ(pixelAt(125, 125), qRgb(255, 255, 255));

    setCode(*source, QStringLiteral("0 0 1 setrgbcolor 100 100 50 50 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    EXPECT_EQ(pixelAt(125, 125), qRgb(0, 0, 255));

    // Text that PostScript's 8-bit characters cannot hold is not run, and
    // the title says so.
    setCode(*source, QStringLiteral("(\u2192) show"));
    click(*source, "ExecuteButton");
    EXPECT_FALSE(YapOutput::isExecuting());
    EXPECT_TRUE(outputTitle().startsWith(QStringLiteral("Not run"))) << outputTitle().toStdString();
    EXPECT_TRUE(outputTitle().contains(QChar(0x2192)));
}

TEST_F(YapRunTest, ThePageSizeComesFromThePrintSettingsHeldTo72To1728Points)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    // File ▸ Page Layout... with the output window key: 10000 x 50 points.
    whenModal([](QWidget* panel) {
        auto* units = panel->findChild<QComboBox*>(QStringLiteral("UnitsPopUp"));
        QTest::keyClick(units, Qt::Key_Home);
        QTest::keyClick(units, Qt::Key_Down); // centimetres
        QTest::keyClick(units, Qt::Key_Down); // points
        for (const auto& [name, value] : {std::pair{"PaperWidthField", "10000"}, std::pair{"PaperHeightField", "50"}}) {
            auto* field = panel->findChild<QLineEdit*>(QString::fromLatin1(name));
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(value));
        }
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    control()->outputWindow()->makeKeyWindow();
    Application::shared()->sendAction("changeLayout:", nullptr, nullptr);
    EXPECT_EQ(output()->frameSize(), Size(1728, 72));
    EXPECT_EQ(control()->printInfo()->paperSize(), Size(1728, 72));
    EXPECT_EQ(output()->picture().size(), QSize(1728, 72));
    // The window is no larger than what shows the whole view.
    const Size frame = control()->outputWindow()->frame().size;
    EXPECT_LE(frame.height, control()->maxWindowSize().height);

    setCode(*source, QStringLiteral(
        "yapwidth 1728 eq yapheight 72 eq and { 0 0 1 setrgbcolor 0 0 yapwidth yapheight rectfill } if"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    EXPECT_EQ(pixelAt(1700, 36), qRgb(0, 0, 255));
}

TEST_F(YapRunTest, TheOutputPictureOfAGridAndADrawingIsTheKeptOne)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    control()->printInfo()->setPaperSize(Size(288, 216));
    control()->setPageSizeFromPrintInfo(nullptr);
    setCode(*source, QStringLiteral(
        "% a star, a circle and a line of text\n"
        "gsave 144 108 translate 0.8 0.1 0.1 setrgbcolor\n"
        "newpath 0 60 moveto 4 { 144 rotate 0 60 lineto } repeat closepath fill grestore\n"
        "0 0.4 0.8 setrgbcolor 3 setlinewidth 60 60 40 0 360 arc stroke\n"
        "/Helvetica findfont 18 scalefont setfont 0 setgray 150 20 moveto (Moldra) show\n"
        "yapwidth 2 sub yapheight 2 sub moveto (x) stringwidth pop neg 0 rmoveto\n"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    expectMatchesFixture(output()->picture(), QStringLiteral("yap_output_grid_drawing"));
}

TEST_F(YapRunTest, PrintPrintsThePictureOfTheOutputAndTheCodeOfTheSource)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    KNWriteDefaultBoolValue(QStringLiteral("GridShownInUserPS"), false);
    control()->printInfo()->setPaperSize(Size(300, 200));
    control()->setPageSizeFromPrintInfo(nullptr);
    setCode(*source, QStringLiteral("0 setgray 0 0 100 50 rectfill"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());

    // File ▸ Print... with the output window key: the picture, hung from
    // the top-left margins of 24 points.
    const QString picture = path(QStringLiteral("output.ps"));
    printToFile(picture);
    control()->outputWindow()->makeKeyWindow();
    Application::shared()->sendAction("printDocument:", nullptr, nullptr);
    const QByteArray job = contents(picture);
    ASSERT_EQ(jobPageCount(job), 1) << job.left(400).constData();
    const QImage sheet = renderJobPage(job, 1, 300, 200);
    ASSERT_FALSE(sheet.isNull());
    // The view's bottom 50 points lie 24 points below the sheet's bottom
    // edge; what is left of the black rectangle shows from x 24 to 124.
    EXPECT_LT(qGray(sheet.pixel(74, 200 - 10)), 64);
    EXPECT_GT(qGray(sheet.pixel(150, 200 - 10)), 192);
    EXPECT_GT(qGray(sheet.pixel(12, 200 - 10)), 192);

    // And the source window prints its code as text.
    const QString code = path(QStringLiteral("code.ps"));
    printToFile(code);
    source->window()->makeKeyAndOrderFront();
    Application::shared()->sendAction("printDocument:", nullptr, nullptr);
    const QByteArray text = contents(code);
    ASSERT_EQ(jobPageCount(text), 1);
    EXPECT_TRUE(text.contains("xshow") || text.contains("show")) << text.left(400).constData();
}

} // namespace
} // namespace moldra::test
