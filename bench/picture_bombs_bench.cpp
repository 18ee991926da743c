// A document of eight picture bombs: TIFF files of a few hundred kilobytes
// that each hold the largest picture read (10,950 x 10,950 pixels, 480 MB
// decoded at full size). OpenPictureBombs opens the saved document up to
// its first page drawn (open_ms) and reports how many pictures were decoded
// (at the size shown) and how many the budget of decoded pictures refused,
// the bytes it counts (in_use_mb) against its limit (budget_mb, a quarter
// of the machine's memory), how many alerts told the user of refused
// pictures (alerts), and the process's resident size with the document
// open (rss_mb).
// ReducedSingleStripTIFF decodes a TIFF of 10,000 x 10,000 RGBA pixels
// stored as one deflated strip at an eighth of its size, as a page shows it
// small (decode_ms).
#include "bench/benchmark_main.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"
#include "platform/image_budget.h"
#include "platform/image_rep.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "support/picture_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace moldra {
namespace {

using bench::Clock;
using bench::fail;

constexpr int kBombSide = 10950;
constexpr int kBombs = 8;

// The process's resident size now.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(getpagesize()) / (1 << 20) : 0;
}

// Answers every alert with its default button, counting them.
int answerAlerts()
{
    static int answered = 0;
    static QTimer* timer = nullptr;
    if (!timer) {
        timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton"))) {
                    ++answered;
                    ok->click();
                }
        });
        timer->start();
    }
    return answered;
}

void BM_OpenPictureBombs(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Bombs.moldra"));
    {
        const QByteArray bomb = test::tiffPicture(test::TIFFKind::Gray8, kBombSide, kBombSide, 8, 1440);
        std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
        GraphicViewKestrin* page = document->currentPage();
        for (int i = 0; i < kBombs; ++i) {
            auto image = std::make_shared<Image>();
            // Only the file's header is needed to place it.
            if (!image->initWithData(bomb)) {
                fail(state, "a bomb was not read");
                return;
            }
            image->moveTo(Point(10 + 5 * i, 10 + 5 * i));
            page->insertGraphic(image);
        }
        state.counters["bomb_kb"] = double(bomb.size()) / 1024;
        if (!document->saveToFile(path)) {
            fail(state, "the document was not saved");
            return;
        }
        document->clean(nullptr);
        document->close(nullptr);
        QApplication::processEvents();
    }
    const int alertsBefore = answerAlerts();
    double openMs = 0;
    int decoded = 0, notDecoded = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newFromFile(path);
        document->window()->makeKeyAndOrderFront();
        QApplication::processEvents();
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(openMs / 1000);
        if (!document) {
            fail(state, "the document did not open");
            return;
        }
        for (const GraphicPtr& g : document->currentPage()->glist())
            if (auto* image = dynamic_cast<Image*>(g.get()))
                if (const BitmapImageRep* bitmap = image->image()->bitmap())
                    ++(bitmap->isDecoded() ? decoded : notDecoded);
        state.counters["rss_mb"] = residentMb();
        state.counters["in_use_mb"] = double(DecodedPictureBudget::shared().inUse()) / (1 << 20);
        state.counters["budget_mb"] = double(DecodedPictureBudget::shared().limit()) / (1 << 20);
        document->clean(nullptr);
        document->close(nullptr);
        QApplication::processEvents();
    }
    state.counters["open_ms"] = openMs;
    state.counters["decoded"] = decoded;
    state.counters["not_decoded"] = notDecoded;
    state.counters["alerts"] = answerAlerts() - alertsBefore;
}
BENCHMARK(BM_OpenPictureBombs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ReducedSingleStripTIFF(benchmark::State& state)
{
    const int side = 10000;
    const QByteArray data = test::singleStripGreyRamp(side, side, false);
    QString error;
    for (auto _ : state) {
        const std::shared_ptr<BitmapImageRep> rep = readTIFFData(data, &error);
        const Clock::time_point start = Clock::now();
        const QImage shown = rep ? rep->pixelsShownAt(QSize(side / 8, side / 8)) : QImage();
        const double decodeMs = bench::ms(Clock::now() - start);
        state.SetIterationTime(decodeMs / 1000);
        if (shown.isNull()) {
            fail(state, "the picture was not decoded");
            return;
        }
        state.counters["decode_ms"] = decodeMs;
    }
    state.counters["file_kb"] = double(data.size()) / 1024;
}
BENCHMARK(BM_ReducedSingleStripTIFF)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; } });
}
