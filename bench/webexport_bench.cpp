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
// The table preview and alignment, on a page (no window: the page's own
// rendering is the canvas benchmarks' business):
//
//   PreviewMoveStep   200 graphics, the preview on: one graphic moved and
//                     what the preview adds to each redraw of the ground
//                     (the table laid out again, its grid written). Goal:
//                     under 16 ms a step with the render of the redrawn area.
//   AlignToTable      1,000 graphics a point or two off the grid, aligned as
//                     one step (origins recorded, the layout with the move);
//                     AlignToTableUndo that step undone. Goal: each under
//                     100 ms.
#include "bench/benchmark_main.h"

#include "platform/gif_writer.h"
#include "platform/jpeg_writer.h"
#include "platform/rich_text.h"

#include "canvas/graphic_view_typhra.h"
#include "graphics/rectangle.h"
#include "platform/ps_context.h"
#include "webexport/html_preferences.h"
#include "webexport/move_different_change.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"
#include "webexport/text_to_html.h"

#include <QPainter>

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
// A page of `count` rectangles on rows, each a point or two off a 3-point
// grid (no window: what is timed is the preview's and the alignment's own
// work, not the page's rendering, which the canvas benchmarks time).
std::shared_ptr<GraphicViewTyphra> pageOfRectangles(int count)
{
    auto page = std::make_shared<GraphicViewTyphra>();
    page->initWithFrame(Rect(0, 0, 612, 792));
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
    return page;
}

// One step of a move with the preview on: the graphic moved, then what the
// preview adds to the redraw of the ground, the table laid out again and its
// grid written as PostScript.
void BM_PreviewMoveStep(benchmark::State& state)
{
    const std::shared_ptr<GraphicViewTyphra> page = pageOfRectangles(200);
    const std::shared_ptr<PageHtmlRecord> record = HTMLPreferences::defaultPageRecord();
    const GraphicPtr moved = page->glist()[100];
    float step = 1;
    qsizetype bytes = 0;
    for (auto _ : state) {
        Point by(step, 0);
        moved->moveBy(&by);
        step = -step;
        PSTextContext context;
        PSContextScope scope(context);
        page->showTablesForInRect(*record, page->bounds());
        bytes = context.takeText().size();
    }
    state.counters["grid_bytes"] = double(bytes);
}
BENCHMARK(BM_PreviewMoveStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Align To Table Cells on 1,000 graphics as one step (the layout with the
// move, each graphic's origin before and after), and that step undone.
void alignBench(benchmark::State& state, bool timeUndo)
{
    const std::shared_ptr<GraphicViewTyphra> page = pageOfRectangles(1000);
    const std::shared_ptr<PageHtmlRecord> record = HTMLPreferences::defaultPageRecord();
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        const auto change = std::make_shared<MoveDifferentChange>(page.get());
        change->saveBeforeChange();
        TableInfo table;
        table.layOutView(*page, *record, true);
        change->saveAfterChange();
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        change->undoDetails();
        if (!timeUndo)
            state.ResumeTiming();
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
