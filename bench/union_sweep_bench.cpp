// The exact union coverage of narrow strokes alone: the outlines the painter
// makes of a page's worth of thin curved and zigzag lines at 25 and 100 %,
// each swept over its reach as the painter does when it reads them. And a
// stepped fill's 64 steps in an oval, shown by the area each shows, as a
// graphic's fill is at 25 and 100 %. And a brush stroke's hundreds of
// overlapping pieces united, as its reading unites them.
#include "painter/ps_paint_exact_coverage.h"
#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_united_outlines.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTransform>

#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace moldra {
namespace {

struct Outline {
    QPainterPath path;
    QRect reach;
};

// Curves and zigzags of three widths, with mitred and round joins, as a
// drawing's thin lines are.
QByteArray linesOfAPage()
{
    QByteArray text;
    for (int i = 0; i < 60; ++i) {
        const QByteArray x = QByteArray::number(20 + (i % 10) * 55), y = QByteArray::number(20 + (i / 10) * 120);
        text += QByteArray::number(0.4 + (i % 3) * 0.5) + " setlinewidth ";
        text += QByteArray::number(i % 2) + " setlinejoin ";
        if (i % 2 == 0) {
            text += x + " " + y + " moveto " + x + " 60 add " + y + " 90 add " + x + " -30 add " + y + " 40 add " + x
                + " 40 add " + y + " 100 add curveto stroke ";
        } else {
            text += x + " " + y + " moveto";
            for (int k = 1; k <= 12; ++k)
                text += " " + x + " " + QByteArray::number((k % 2) * 12) + " add " + y + " " + QByteArray::number(k * 8)
                    + " add lineto";
            text += " stroke ";
        }
    }
    return text;
}

std::vector<Outline> narrowOutlines(double zoom)
{
    PSPaintInterpreter interpreter(QTransform::fromScale(zoom, zoom));
    interpreter.run(linesOfAPage());
    const PSPaintList marks = interpreter.takeMarks();
    std::vector<Outline> outlines;
    for (const PSPaintMark& mark : marks.marks()) {
        if (mark.narrowStroke)
            outlines.push_back({ mark.path, mark.reach.toAlignedRect() });
    }
    return outlines;
}

void BM_UnionSweep(benchmark::State& state)
{
    const std::vector<Outline> outlines = narrowOutlines(state.range(0) / 100.0);
    if (outlines.empty()) {
        state.SkipWithError("no narrow strokes");
        return;
    }
    for (auto _ : state) {
        for (const Outline& outline : outlines) {
            const QPainterPath* path = &outline.path;
            benchmark::DoNotOptimize(unionAlpha({ &path, 1 }, outline.reach));
        }
    }
    state.counters["outlines"] = double(outlines.size());
}
BENCHMARK(BM_UnionSweep)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

// A 120 by 140 point graphic's fill in 64 steps from red to blue, each step
// from where it begins to the fill's end (laid over the ones before), top to
// bottom or left to right, within the oval of the graphic's outline.
void BM_ShownSteps(benchmark::State& state)
{
    const double zoom = state.range(0) / 100.0;
    const bool across = state.range(1) != 0;
    const QRectF box(10 * zoom, 10 * zoom, 120 * zoom, 140 * zoom);
    QPolygonF oval;
    for (int k = 0; k < 96; ++k) {
        const double a = 2 * std::numbers::pi * k / 96;
        oval << box.center() + QPointF(std::cos(a) * box.width() / 2, std::sin(a) * box.height() / 2);
    }
    QPainterPath clip;
    clip.addPolygon(oval);
    clip.closeSubpath();
    std::vector<ShownMark> steps;
    constexpr int kSteps = 64;
    for (int k = 0; k < kSteps; ++k) {
        const double f = double(k) / kSteps;
        const QRectF step = across ? box.adjusted(f * box.width(), 0, 0, 0) : box.adjusted(0, 0, 0, -f * box.height());
        steps.push_back({ nullptr, step, qRgb(int(230 * (1 - f) + 25 * f), 50 + int(30 * f), int(25 * (1 - f) + 230 * f)) });
    }
    const QPainterPath* clips[] = { &clip };
    const QRect area = box.toAlignedRect();
    for (auto _ : state)
        benchmark::DoNotOptimize(shownCoverage(steps, clips, area));
}
BENCHMARK(BM_ShownSteps)->Args({ 25, 0 })->Args({ 25, 1 })->Args({ 100, 0 })->Args({ 100, 1 })->Unit(benchmark::kMicrosecond);


// A brush stroke of 500 pieces across 50 points, a tenth of a point apart,
// 1 to 8 points wide, along a wave (as the canvas bench's brush page).
std::vector<QPainterPath> brushPieces(double zoom)
{
    QByteArray text = "0 setgray 1 setlinecap 1 setlinejoin";
    for (int k = 0; k < 500; ++k) {
        const double t = k / 499.0;
        const QByteArray at = QByteArray::number(20 + 50 * t) + " " + QByteArray::number(60 + 14 * std::sin(t * 25));
        if (k == 0)
            text += " " + at + " moveto";
        else
            text += " " + QByteArray::number(1 + (k / 4) % 8) + " setlinewidth " + at + " lineto stroke " + at + " moveto";
    }
    PSPaintInterpreter interpreter(QTransform::fromScale(zoom, zoom));
    interpreter.run(text);
    const PSPaintList marks = interpreter.takeMarks(false);
    std::vector<QPainterPath> pieces;
    for (const PSPaintMark& mark : marks.marks())
        pieces.push_back(mark.path);
    return pieces;
}

void BM_UnitedBrush(benchmark::State& state)
{
    const std::vector<QPainterPath> pieces = brushPieces(state.range(0) / 100.0);
    std::vector<const QPainterPath*> outlines;
    for (const QPainterPath& piece : pieces)
        outlines.push_back(&piece);
    for (auto _ : state)
        benchmark::DoNotOptimize(unitedOutlines(outlines));
    state.counters["pieces"] = double(outlines.size());
}
BENCHMARK(BM_UnitedBrush)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
