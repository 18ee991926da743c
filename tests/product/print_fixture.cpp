/*
 * Cuts PostScript jobs into sections, rasterizes single sheets through renderPostScript and
 * compares the pictures gray by gray. A test gets a document from documentOfPages, prints it,
 * reads the job with readFile and hands one sheet to renderJobPage. The picture to expect comes
 * from renderGraphicsAlone, which draws the same graphics without the print job, and
 * differingPixels counts the mismatches.
 */
#include "product/print_fixture.h"

#include "support/ps_interpreter.h"
#include "tests/platform/modal_driver.h"

#include "graphics/circle.h"
#include "graphics/graphic.h"
#include "graphics/ps_init.h"
#include "graphics/rectangle.h"
#include "platform/color.h"
#include "platform/print_info.h"
#include "platform/ps_context.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace moldra::test {

QByteArray jobSection(const QByteArray& job, const QByteArray& start, const QByteArray& end)
{
    const qsizetype from = job.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype body = job.indexOf('\n', from) + 1;
    // The search for the end begins after the start line, so an earlier occurrence of the end
    // marker is ignored. The end line itself is left out of the result.
    const qsizetype to = end.isEmpty() ? -1 : job.indexOf(end, body);
    return to < 0 ? job.mid(body) : job.mid(body, to - body);
}

int jobPageCount(const QByteArray& job)
{
    // The leading newline and the colon keep "%%Pages: 2" and text in the middle of a line from
    // being counted.
    return int(job.count("\n%%Page: "));
}

QImage renderJobPage(const QByteArray& job, int page, int width, int height)
{
    // Label and ordinal must be the same number: sheet 1 of 2 runs from "%%Page: 1 1" to "%%Page:
    // 2 2", and sheet 2 on to "%%Trailer". In a job labelled otherwise the marker is not found and
    // only the prologue would be rendered.
    const QByteArray marker = "%%Page: " + QByteArray::number(page) + ' ' + QByteArray::number(page);
    const QByteArray next = page < jobPageCount(job)
        ? "%%Page: " + QByteArray::number(page + 1) + ' ' + QByteArray::number(page + 1)
        : QByteArray("%%Trailer");
    // showpage would clear the raster before it comes back.
    const QByteArray program = "/showpage { } def\n" + jobSection(job, "%%BeginProlog", "%%EndProlog")
        + jobSection(job, marker, next);
    return renderPostScript(program, width, height);
}

QImage renderGraphicsAlone(const GraphicList& graphics, const Rect& area, Point at, int width, int height)
{
    PSTextContext context;
    {
        PSContextScope scope(context);
        PSInit();
        // The translation comes before the clip, so the clip rectangle is given in page
        // coordinates. An area starting at (100, 150) placed at (0, 0) moves everything by (-100,
        // -150).
        context.writeSequence(PSSequence()
                                  .real(at.x - area.minX())
                                  .real(at.y - area.minY())
                                  .op("translate")
                                  .real(area.minX())
                                  .real(area.minY())
                                  .real(area.width())
                                  .real(area.height())
                                  .op("rectclip"));
        // The list holds the front graphic first, so it is walked in reverse to let front graphics
        // paint over those behind.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            (*it)->draw(area);
    }
    return renderPostScript(context.takeText(), width, height);
}

int differingPixels(const QImage& a, const QImage& b, const QRect& ignore, int tolerance)
{
    // A size mismatch gives -1, so a test that expects 0 fails on it too.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!ignore.contains(x, y) && std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > tolerance)
                ++count;
    return count;
}

int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // Clipping to the image keeps pixel() within bounds; an area wholly outside counts 0. QRect's
    // right and bottom are the last pixels inside, hence the <= in the loops.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
    return count;
}

void PrintingTest::SetUp()
{
    AppTyphraTest::SetUp();
    installProductApplication();
}

void PrintingTest::TearDown()
{
    AppTyphraTest::TearDown();
}

void PrintingTest::useWholePaper(DocumentTyphra& document)
{
    PrintInfo& info = *document.printInfo();
    info.setPaperSize(Size(612, 792));
    info.setLeftMargin(0);
    info.setRightMargin(0);
    info.setTopMargin(0);
    info.setBottomMargin(0);
    info.setScalingFactor(1);
}

void PrintingTest::addShapes(GraphicViewKestrin& page, int seed)
{
    // Each seed moves or stretches the shapes, so pages differ and a wrong sheet shows in a pixel
    // comparison: seeds 0, 1 and 2 put the filled rectangle at x 40, 77 and 114.
    const float shift = float(seed) * 37;
    auto filled = std::make_shared<Rectangle>();
    filled->init();
    filled->setBounds(Rect(40 + shift, 500, 200, 120));
    filled->setFill(1);
    filled->setFillColor(Color::calibratedWhite(0.3f, 1));
    filled->deselect();
    page.insertGraphic(filled);

    auto stroked = std::make_shared<Rectangle>();
    stroked->init();
    stroked->setBounds(Rect(300, 100 + shift, 150, 250));
    const float width = 4;
    stroked->setLineWidth(&width);
    stroked->deselect();
    page.insertGraphic(stroked);

    auto round = std::make_shared<Circle>();
    round->init();
    round->setBounds(Rect(100, 150, 160, 160 + shift / 2));
    round->setFill(1);
    round->setFillColor(Color::calibratedWhite(0.6f, 1));
    round->deselect();
    page.insertGraphic(round);
}

std::shared_ptr<DocumentTyphra> PrintingTest::documentOfPages(const QString& name, int pages)
{
    ArchiveSpec spec;
    spec.pages.assign(std::size_t(pages), PageSpec { Size(612, 792), QString(), 0 });
    const QString folder = writeDocument(name, archive(spec));
    std::shared_ptr<DocumentTyphra> document = open(folder);
    if (!document)
        return nullptr;
    // The shapes are added to the opened document and not saved here, so the folder on disk lacks
    // them. pageAt counts from 0, while renderJobPage counts sheets from 1.
    for (int i = 0; i < pages; ++i)
        addShapes(*document->pageAt(i), i);
    useWholePaper(*document);
    return document;
}

QByteArray PrintingTest::readFile(const QString& path) const
{
    QFile file(path);
    // A file that can't be opened reads as empty, which lets callers poll for one that is still to
    // be written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void printToFileWhenPanelComes(const QString& file, QObject* context)
{
    // Call this before the action that opens the panel. The file name is captured by value because
    // the handler runs after this function has returned.
    whenModal([file](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintToFileButton")), Qt::LeftButton);
        auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("PrintFileEdit"));
        // Selecting everything first makes the typed name replace whatever the field holds.
        edit->selectAll();
        QTest::keyClicks(edit, file);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    }, 5000, context);
}

} // namespace moldra::test
