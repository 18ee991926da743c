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
//   FilesOfAnExport/<again>  3,200 files of 0.3 to 8.5 KB (an export's
//                   count, its mean size) written as the export writes its
//                   images: three writing threads, each file atomically in
//                   a folder of files; into a fresh folder (0), or over the
//                   same files written before (1, a second export into the
//                   folder). The flush to the disk at the end is left out
//                   (the disk's time, not ours).
//
// The whole export, on a document shown in its window: 20 pages of 200
// graphics each in a grid of cells that do not overlap (a fifth paragraph
// texts, the rest mixed shapes and groups), a file per page with thumbnail
// contents:
//
//   RenderPictures/<gif>  every picture the export makes (each shape's, as
//                         the export asks for it), rendered once as the
//                         application renders it today (painted in process
//                         where the painter keeps to the server's picture,
//                         the rest through the server pool) and nothing
//                         written.
//   Export/<gif>          the export itself, written into a fresh folder;
//                         counters, each taken in the same run:
//                           ratio_to_render         to those pictures
//                           rendered as RenderPictures renders them
//                           (render_s);
//                           ratio_to_server_render  to the same pictures
//                           rendered with every graphic sent through the
//                           server pool (server_render_s; after the export,
//                           on a pool of its own whose servers all start
//                           first and end with it): the yardstick of the
//                           goal, under 2;
//                           longest_turn_s          the longest time between
//                           two turns of the progress window (goal: under 1 s).
//   StopLatency           Stop pressed in the progress window 2 s into the
//                         export: the time until the export has returned
//                         (goal: under 1 s).
//   PageOf50              one page of 50 graphics written (goal: under 1 s).
//   OverlapCheck          the overlap check of the 20 pages (goal: under
//                         100 ms).
//   TextGraphicsToHTML    the document's 800 paragraph texts converted to
//                         their cells' HTML, as the export converts them
//                         (run alone, every text's RTF is read; after an
//                         export, the texts its thumbnails laid out whole
//                         are taken from their layouts).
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
//
// Text links:
//
//   TextLinkInspectorFollowsSelection  a text of 200 words, 100 of them links
//                     (addresses and pages): the insertion point moved to the
//                     next word and the Text Link inspector showing the link
//                     there. Goal: under 16 ms.
//
// Every figure carries the machine's load average (load_1min) when it was
// taken: figures under load mean little.
#include "bench/benchmark_main.h"
#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "canvas/graphic_view_selection.h"
#include "framework/defaults_helpers.h"
#include "framework/time_monitor.h"
#include "graphics/screen_prologue.h"
#include "graphics/text_graphic.h"
#include "inspectors/text_url_inspector.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/page_order.h"
#include "webexport/html_exporter.h"
#include "webexport/html_record.h"
#include "webexport/page_html_record.h"

#include "platform/background_file_writes.h"
#include "platform/gif_writer.h"
#include "platform/jpeg_writer.h"
#include "platform/ps_server_pool.h"
#include "platform/rich_text.h"

#include "canvas/graphic_view_typhra.h"
#include "graphics/rectangle.h"
#include "platform/ps_context.h"
#include "webexport/html_preferences.h"
#include "webexport/move_different_change.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"
#include "webexport/text_to_html.h"

#include "tests/support/on_server_only.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QDir>
#include <QTemporaryDir>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace moldra {
namespace {

using bench::Clock;
using bench::secondsSince;
using bench::fail;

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

double loadOneMinute()
{
    return std::stod(bench::loadAverage() == "unknown" ? std::string("-1") : bench::loadAverage());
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

void BM_FilesOfAnExport(benchmark::State& state)
{
    constexpr int kFiles = 3200;
    std::vector<QByteArray> contents;
    for (int i = 0; i < 64; ++i)
        contents.push_back(QByteArray(256 + (i * 997) % 8192, char('a' + i % 26)));
    const auto writeAll = [&](const QString& gifs) {
        BackgroundFileWrites::Settings settings;
        settings.threads = 3;
        settings.waiting = 6;
        settings.goOnAfterFailures = true;
        settings.folderOfFiles = true;
        BackgroundFileWrites writes(settings);
        for (int i = 0; i < kFiles; ++i)
            writes.write(QStringLiteral("%1/x_%2.gif").arg(gifs).arg(i),
                [&data = contents[size_t(i) % contents.size()]](QString*) { return data; });
        if (!writes.finish())
            fail(state, writes.failure().toStdString());
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        const QString gifs = QDir(folder->path()).filePath(QStringLiteral("gifs"));
        QDir().mkpath(gifs);
        if (state.range(0) != 0)
            writeAll(gifs);
        state.ResumeTiming();
        writeAll(gifs);
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = kFiles;
    state.counters["load_1min"] = loadOneMinute();
}
BENCHMARK(BM_FilesOfAnExport)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kExportPages = 20;
constexpr int kGraphicsPerPage = 200;

// A paragraph text of a few words in the cell.
GraphicPtr paragraph(const Rect& bounds, int n)
{
    std::unique_ptr<QTextDocument> rich = makeRichTextDocument();
    QTextCursor cursor(rich.get());
    QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 9));
    format.setForeground(QColor::fromHsv((n * 37) % 360, 255, 128));
    cursor.insertText(QStringLiteral("Text %1 \u00e9t\u00e9").arg(n), format);
    auto text = std::make_shared<TextGraphic>();
    text->init();
    text->setBounds(bounds);
    text->setRichTextData(writeRTF(*rich));
    text->setBounds(bounds);
    return text;
}

// The document shown in its window: `pages` pages of `count` graphics in a
// grid of 10 columns, none overlapping another; every fifth a paragraph
// text, the rest shapes and groups.
std::shared_ptr<DocumentTyphra> gridDocument(int pages, int count)
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
    document->window()->makeKeyAndOrderFront();
    bench::Random random(43);
    const int rows = (count + 9) / 10;
    const float cellHeight = (bench::kPageHeight - 20) / float(std::max(rows, 20));
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            document->pages().addAPage(-1);
        GraphicViewKestrin* page = document->pageAt(p);
        for (int g = 0; g < count; ++g) {
            const Rect cell(float(10 + (g % 10) * 60), bench::kPageHeight - 10 - float(g / 10 + 1) * cellHeight, 50,
                cellHeight - 8);
            GraphicPtr graphic;
            if (g % 5 == 4) {
                graphic = paragraph(cell, g);
            } else {
                graphic = bench::makeGraphic(random);
                const Rect box = graphic->bounds();
                const Point delta(cell.origin.x - box.origin.x, cell.origin.y - box.origin.y);
                graphic->moveBy(&delta);
                const float sx = cell.size.width / std::max(box.size.width, 1.0f);
                const float sy = cell.size.height / std::max(box.size.height, 1.0f);
                if (sx < 1 || sy < 1)
                    graphic->setBounds(Rect(cell.origin.x, cell.origin.y, std::min(box.size.width, cell.size.width),
                        std::min(box.size.height, cell.size.height)));
            }
            page->insertGraphic(graphic);
        }
        page->deselectAll(nullptr);
    }
    document->pages().goToPage(1);
    document->reset();
    QCoreApplication::processEvents();
    return document;
}

DocumentTyphra& exportDocument()
{
    static std::shared_ptr<DocumentTyphra> document = gridDocument(kExportPages, kGraphicsPerPage);
    return *document;
}

// Every picture the export makes of the document's graphics, rendered once.
int renderPictures(DocumentTyphra& document, bool gif)
{
    int made = 0;
    AppTyphra* app = AppTyphra::shared();
    app->setIsMakingGIF(gif);
    app->setIsMakingJPEG(!gif);
    app->setWantsAlpha(gif);
    for (int p = 0; p < document.numberPages(); ++p) {
        GraphicViewKestrin* page = document.pageAt(p);
        // The picture is drawn from a list put in the page's place for the
        // span of the drawing: the loop walks a copy.
        const GraphicList graphics = page->glist();
        for (const GraphicPtr& graphic : graphics)
            if (!dynamic_cast<TextGraphic*>(graphic.get()) && !page->pictureForTIFFUsingList({ graphic }, true).isNull())
                ++made;
    }
    app->setIsMakingGIF(false);
    app->setIsMakingJPEG(false);
    return made;
}

// The seconds renderPictures takes with every graphic sent through a
// server pool, its servers all running before the clock starts (as a pool
// that has grown renders). The pool is the render's own and ends with it:
// no server is left to restart or hold memory while the next export runs.
double serverRenderSecondsOf(DocumentTyphra& document, bool gif)
{
    PSServerPool pool;
    screen_prologue::installOn(pool);
    pool.startServers();
    GraphicView::setServerPool(&pool);
    const test::OnServerOnly onServer;
    const auto start = Clock::now();
    renderPictures(document, gif);
    const double seconds = secondsSince(start);
    GraphicView::setServerPool(nullptr);
    return seconds;
}

// The longest time between two turns of the progress window while it lives:
// a timer due every 20 ms fires only when the window handles its events.
class TurnWatch {
public:
    TurnWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
        last_ = Clock::now();
        timer_.start();
    }
    double longest() const { return std::max(longest_, secondsSince(last_)); }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

void BM_RenderPictures(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    int made = 0;
    for (auto _ : state)
        made = renderPictures(document, state.range(0) != 0);
    state.counters["pictures"] = made;
    state.counters["load_1min"] = loadOneMinute();
}
BENCHMARK(BM_RenderPictures)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    const bool gif = state.range(0) != 0;
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), gif);
    document.pageHtmlManager()->masterRecord()->setTextTOC(0);
    double exportSeconds = 0, renderSeconds = 0, serverRenderSeconds = 0, longestTurn = 0, load = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = Clock::now();
        renderPictures(document, gif);
        renderSeconds = secondsSince(start);
        QTemporaryDir folder;
        // MOLDRA_WEBEXPORT_KEEP names a folder that keeps the last export of
        // each style (for comparing two builds' files): "gif" or "jpeg" in it.
        const QString kept = qEnvironmentVariable("MOLDRA_WEBEXPORT_KEEP");
        const QString into = kept.isEmpty() ? folder.path() : QDir(kept).filePath(gif ? "gif" : "jpeg");
        if (!kept.isEmpty()) {
            QDir(into).removeRecursively();
            QDir().mkpath(into);
        }
        state.ResumeTiming();
        start = Clock::now();
        HTMLExporter exporter(document);
        bool written = false;
        {
            TurnWatch watch;
            written = exporter.htmlOnMultiPages(into, true);
            longestTurn = watch.longest();
        }
        exportSeconds = secondsSince(start);
        if (!written || !exporter.leftOut().isEmpty()) {
            fail(state, ("the export failed: " + exporter.failure() + exporter.leftOut().join(u' ')).toStdString());
            break;
        }
        // The server's render after the export, which so runs as it ran
        // before that yardstick came: the servers' work, and the load it
        // leaves, come after it.
        state.PauseTiming();
        load = loadOneMinute();
        serverRenderSeconds = serverRenderSecondsOf(document, gif);
        state.ResumeTiming();
    }
    state.counters["render_s"] = renderSeconds;
    state.counters["ratio_to_render"] = renderSeconds > 0 ? exportSeconds / renderSeconds : 0;
    state.counters["server_render_s"] = serverRenderSeconds;
    state.counters["ratio_to_server_render"] = serverRenderSeconds > 0 ? exportSeconds / serverRenderSeconds : 0;
    state.counters["longest_turn_s"] = longestTurn;
    state.counters["load_1min"] = load;
}
BENCHMARK(BM_Export)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StopLatency(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    double latency = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        HTMLExporter exporter(document);
        Clock::time_point pressed {};
        // Pressed early: a whole export takes little more than a second.
        QTimer::singleShot(300, [&pressed] {
            QWidget* monitor = QApplication::activeModalWidget();
            auto* stop = monitor ? monitor->findChild<QAbstractButton*>(QStringLiteral("CancelButton")) : nullptr;
            if (stop) {
                pressed = Clock::now();
                stop->click();
            }
        });
        const bool written = exporter.htmlOnMultiPages(folder.path(), true);
        if (pressed == Clock::time_point {}) {
            fail(state, "the export ended before Stop was pressed");
            break;
        }
        if (written || !exporter.stoppedByUser()) {
            fail(state, "Stop did not end the export");
            break;
        }
        latency = secondsSince(pressed);
        state.SetIterationTime(latency);
    }
    state.counters["latency_s"] = latency;
    state.counters["load_1min"] = loadOneMinute();
}
BENCHMARK(BM_StopLatency)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PageOf50(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = gridDocument(1, 50);
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    for (auto _ : state) {
        QTemporaryDir folder;
        HTMLExporter exporter(*document);
        if (!exporter.htmlOnAPage(folder.path(), true)) {
            fail(state, "the page was not written");
            break;
        }
    }
    state.counters["load_1min"] = loadOneMinute();
    document->window()->close();
}
BENCHMARK(BM_PageOf50)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverlapCheck(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    bool clear = true;
    for (auto _ : state) {
        HTMLExporter exporter(document);
        clear = exporter.noCollisionDetected();
    }
    if (!clear)
        fail(state, "the grid's graphics were found overlapping");
    state.counters["load_1min"] = loadOneMinute();
}
BENCHMARK(BM_OverlapCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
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
        page->html().showTablesForInRect(*record, page->bounds());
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

// A move step with the preview on, as the user makes it and sees it: the
// arrow key pressed on the page of 200 rectangles in its window (one of them
// selected, the document an HTML one with its table preview shown), the
// graphic nudged a point, and the area the preview redraws rendered into
// the page cache (the table laid out again on that render) and put on the
// screen. Right and left in turn, so the page stays as it was.
void BM_PreviewNudgeRedraw(benchmark::State& state)
{
    static std::shared_ptr<DocumentTyphra> document = [] {
        std::shared_ptr<DocumentTyphra> made = DocumentTyphra::createDoc();
        made->window()->makeKeyAndOrderFront();
        GraphicViewKestrin* page = made->currentPage();
        const std::shared_ptr<GraphicViewTyphra> boxes = pageOfRectangles(200);
        const GraphicList graphics = boxes->glist();
        boxes->glist().clear();
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            page->insertGraphic(*it);
        made->setIsHTML(true);
        made->setShowTables(true);
        page->deselectAll(nullptr);
        page->cleanUpDirt(nullptr);
        QCoreApplication::processEvents();
        return made;
    }();
    document->setShowTables(state.range(0) != 0);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr moved = page->glist()[100];
    page->deselectAll(nullptr);
    page->selection().selectGraphic(moved);
    page->setFocus();
    const auto press = [page](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(page, &down);
        QApplication::sendEvent(page, &up);
        QCoreApplication::processEvents();
    };
    const Rect before = moved->bounds();
    press(Qt::Key_Right);
    if (!(moved->bounds().minX() > before.minX())) {
        fail(state, "the arrow key did not nudge the graphic");
        return;
    }
    press(Qt::Key_Left);
    int steps = 0;
    for (auto _ : state)
        press(steps++ % 2 ? Qt::Key_Left : Qt::Key_Right);
    if (steps % 2)
        press(Qt::Key_Left);
    state.counters["graphics"] = double(page->glist().size());
    state.counters["load_1min"] = loadOneMinute();
}
// Argument: the preview shown (1) or not (0), the same nudge without it.
BENCHMARK(BM_PreviewNudgeRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// The Text Link inspector following the selection of a text of 100 links
// (each word of 200 a link to an address or to a page, the rest plain):
// the insertion point moved to the next word, then the inspector shows the
// link there, as it does on each change of the editor's selection.
void BM_TextLinkInspectorFollowsSelection(benchmark::State& state)
{
    QTextEdit editor;
    prepareRichTextDocument(*editor.document());
    QTextCursor cursor(editor.document());
    std::vector<int> wordStarts;
    for (int word = 0; word < 200; ++word) {
        wordStarts.push_back(cursor.position());
        QTextCharFormat format = charFormatForFont(defaultTextFont());
        if (word % 2 == 0) {
            setTextLink(format, word % 4 == 0 ? QStringLiteral("http://example.com/page%1.html").arg(word)
                                              : QStringLiteral("LOCAL %1").arg(word % 7 + 1));
            format.setFontUnderline(true);
        }
        cursor.insertText(QStringLiteral("word%1").arg(word), format);
        cursor.insertText(word % 20 == 19 ? QStringLiteral("\n") : QStringLiteral(" "), charFormatForFont(defaultTextFont()));
    }
    TextUrlInspector inspector;
    QWidget* controls = inspector.view();
    if (!controls) {
        state.SkipWithError("the inspector has no controls");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        QTextCursor at(editor.document());
        at.setPosition(wordStarts[next] + 2);
        editor.setTextCursor(at);
        inspector.showTextLinkNumberInText(nullptr, 0, &editor);
        next = (next + 1) % wordStarts.size();
    }
    state.counters["links"] = double(textLinksInRange(*editor.document(), 0, editor.document()->characterCount()).size());
}
BENCHMARK(BM_TextLinkInspectorFollowsSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

// One page's thumbnail of the export document (200 graphics) as the
// contents make it, beside one graphic's picture of the same page: what a
// thumbnail costs in cell pictures.
void BM_PageThumbnail(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    GraphicViewKestrin* page = document.pageAt(0);
    AppTyphra* app = AppTyphra::shared();
    app->setIsMakingGIF(true);
    app->setWantsAlpha(true);
    const GraphicPtr one = page->glist().front();
    for (auto _ : state) {
        if (state.range(0) != 0)
            benchmark::DoNotOptimize(PageOrder::getImageFromViewWidthHeight(page, 160, 160));
        else
            benchmark::DoNotOptimize(page->pictureForTIFFUsingList({ one }, true));
    }
    app->setIsMakingGIF(false);
    state.counters["graphics"] = double(state.range(0) != 0 ? page->glist().size() : 1);
    state.counters["load_1min"] = loadOneMinute();
}
// Argument: the thumbnail (1), or one graphic's picture (0).
BENCHMARK(BM_PageThumbnail)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 800 paragraph texts of the export document as their cells' HTML, page
// by page as the export converts them (the texts' rich text read, the pages'
// file names for links).
void BM_TextGraphicsToHTML(benchmark::State& state)
{
    DocumentTyphra& document = exportDocument();
    const std::shared_ptr<PageHtmlRecord> record = document.pageHtmlManager()->masterRecord();
    qsizetype characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (int p = 0; p < document.numberPages(); ++p) {
            const HTMLRecord::KeptPageFileNames pageFileNames(&document);
            TextGraphicsToHTML texts;
            for (const GraphicPtr& graphic : document.pageAt(p)->glist())
                if (const auto* text = dynamic_cast<const TextGraphic*>(graphic.get()))
                    characters += texts.htmlFor(*text, *record, &document).size();
        }
    }
    state.counters["html_characters"] = double(characters);
    state.counters["load_1min"] = loadOneMinute();
}
BENCHMARK(BM_TextGraphicsToHTML)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] {
                return BenchContext { { "cores", cores() }, { "load average", loadAverage() },
                    { "export document", "20 pages of 200 graphics in a grid, a fifth paragraph texts" } };
            } });
}
