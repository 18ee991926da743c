// The web export's own work, piece by piece, on pages as the export meets
// them:
//
//   JPEGOfAPage     a picture of a letter page (612 x 792, many colours)
//                   compressed to JPEG at quality 75.
//   GIFOfAPage      the same picture as a GIF: more than 255 colours, so
//                   reduced by the quantiser and each entry averaged.
//   GIFOfFlatShapes a page of 200 flat shapes on a clear ground (few
//                   colours, kept exactly; transparency from alpha).
//   TextToHTML      40 paragraph texts of 400 characters in four fonts,
//                   colours and a link, converted to HTML.
//   TableOfAPage    the table of 200 graphics on a page laid out and written
//                   as HTML (what the overlap check and every page need).
//   Goal for a page of 50 graphics written: under 1 s; the overlap check of
//   20 pages under 100 ms (20 x TableOfAPage).
//
// The table preview and alignment, on a page of a document in its window:
//
//   PreviewMoveStep   200 graphics, the preview on: one graphic moved and
//                     what a move redraws with the preview (the table laid
//                     out again, the area from the margins' corner to the
//                     graphics rendered). Goal: under 16 ms a step.
//   AlignToTable      1,000 graphics a point or two off the grid, aligned as
//                     one step; AlignToTableUndo that step undone. Goal:
//                     each under 100 ms.
#include "bench/benchmark_main.h"

#include "platform/gif_writer.h"
#include "platform/jpeg_writer.h"
#include "platform/rich_text.h"

#include "canvas/graphic_view_typhra.h"
#include "graphics/rectangle.h"
#include "product/document_typhra.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"
#include "webexport/text_to_html.h"

#include <QPainter>

#include <map>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace moldra {
namespace {

QImage pageOfColours()
{
    QImage picture(612, 792, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 612, y * 255 / 792, (x ^ y) & 0xFF));
    return picture;
}

QImage pageOfFlatShapes()
{
    QImage picture(612, 792, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int i = 0; i < 200; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 200));
        painter.setPen(Qt::NoPen);
        const QRect r((i % 10) * 60 + 4, (i / 10) * 39 + 4, 50, 30);
        if (i % 2)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
    }
    return picture;
}

void BM_JPEGOfAPage(benchmark::State& state)
{
    const SampleBitmap bitmap = sampleBitmapOf(pageOfColours());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = writeJPEGData(bitmap, 75).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_JPEGOfAPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GIFOfAPage(benchmark::State& state)
{
    const SampleBitmap bitmap = sampleBitmapOf(pageOfColours());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = writeGIFData(bitmap, true).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GIFOfAPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GIFOfFlatShapes(benchmark::State& state)
{
    const SampleBitmap bitmap = sampleBitmapOf(pageOfFlatShapes());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = writeGIFData(bitmap, true).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GIFOfFlatShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextToHTML(benchmark::State& state)
{
    std::vector<std::unique_ptr<QTextDocument>> texts;
    const char* fonts[] = { "Helvetica", "Times-Bold", "Courier-Oblique", "Palatino-Roman" };
    for (int t = 0; t < 40; ++t) {
        std::unique_ptr<QTextDocument> text = makeRichTextDocument();
        QTextCursor cursor(text.get());
        for (int run = 0; run < 20; ++run) {
            QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(fonts[run % 4]), 9 + run));
            format.setForeground(QColor::fromHsv(run * 17, 255, 128));
            if (run == 7)
                setTextLink(format, QStringLiteral("http://example.org/a?b=c&d=e"));
            cursor.insertText(QStringLiteral("Words <&> \u00e9t\u00e9 %1 ").arg(run).repeated(2), format);
        }
        texts.push_back(std::move(text));
    }
    TextToHTMLSettings settings;
    qsizetype characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (const auto& text : texts)
            characters += TextToHTML::HTMLForDocument(*text, settings).size();
    }
    state.counters["html_characters"] = double(characters);
}
BENCHMARK(BM_TextToHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableOfAPage(benchmark::State& state)
{
    qsizetype characters = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<TableData>> cells;
        for (int i = 0; i < 200; ++i) {
            const Rect r(float(10 + (i % 10) * 60), float(782 - (i / 10 + 1) * 39), 50, 30);
            auto cell = std::make_shared<TableData>(nullptr, r, Rect(0, 0, 612, 792));
            cell->setHtmlCode(QStringLiteral("<IMG SRC=\"gifs/x_%1.gif\">").arg(i));
            cells.push_back(std::move(cell));
        }
        TableInfo table;
        table.layOut(std::move(cells), 792, TableLayoutSettings {}, false);
        QString html;
        table.outputToStreamReadable(html, true);
        characters = html.size();
    }
    state.counters["html_characters"] = double(characters);
}
BENCHMARK(BM_TableOfAPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A document in its window whose page holds `count` rectangles on rows,
// each a point or two off a 3-point grid; the preview on.
// Made once for each count and kept open to the end of the run (closing an
// edited document would ask to save it).
std::shared_ptr<DocumentTyphra> documentOfRectangles(int count)
{
    static std::map<int, std::shared_ptr<DocumentTyphra>> made;
    if (made[count])
        return made[count];
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
    made[count] = document;
    GraphicViewKestrin* page = document->currentPage();
    const int perRow = count <= 200 ? 10 : 25;
    const float width = 560.0f / float(perRow) - 4;
    const int rows = (count + perRow - 1) / perRow;
    const float height = 760.0f / float(rows) - 4;
    for (int i = 0; i < count; ++i) {
        auto box = std::make_shared<Rectangle>();
        box->init();
        box->setBounds(Rect(float(12 + (i % perRow) * (width + 4) + i % 3), float(20 + (i / perRow) * (height + 4) + i % 2),
            width, height));
        box->deselect();
        page->glist().insert(page->glist().begin(), box);
    }
    document->setShowTables(true);
    page->cleanUpDirt(nullptr);
    return document;
}

void BM_PreviewMoveStep(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = documentOfRectangles(200);
    auto* page = static_cast<GraphicViewTyphra*>(document->currentPage());
    const std::shared_ptr<PageHtmlRecord> record = page->previewRecord();
    const GraphicPtr moved = page->glist()[100];
    float step = 1;
    for (auto _ : state) {
        const Rect before = page->containingRectPRecord(GraphicView::getBBoxOfArray(page->glist()), *record);
        Point by(step, 0);
        moved->moveBy(&by);
        step = -step;
        page->cache(unionRect(before, insetRect(GraphicView::getBBoxOfArray(page->glist()), -2, -2)));
    }
}
BENCHMARK(BM_PreviewMoveStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void alignBench(benchmark::State& state, bool timeUndo)
{
    std::shared_ptr<DocumentTyphra> document = documentOfRectangles(1000);
    GraphicViewKestrin* page = document->currentPage();
    for (auto _ : state) {
        if (timeUndo) {
            state.PauseTiming();
            document->alignToTable(nullptr);
            state.ResumeTiming();
            document->undoChange(nullptr);
        } else {
            document->alignToTable(nullptr);
            state.PauseTiming();
            document->undoChange(nullptr);
            state.ResumeTiming();
        }
    }
    state.counters["graphics"] = double(page->glist().size());
}

void BM_AlignToTable(benchmark::State& state)
{
    alignBench(state, false);
}
BENCHMARK(BM_AlignToTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlignToTableUndo(benchmark::State& state)
{
    alignBench(state, true);
}
BENCHMARK(BM_AlignToTableUndo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv, { .application = BenchApplication::Framework });
}
