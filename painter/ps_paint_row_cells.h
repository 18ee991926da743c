// One pixel row's area cells, summed into each pixel's coverage (the area
// alone, or the area in colour where marks of several colours share it).
#pragma once

#include "painter/ps_paint_thread_scratch.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace moldra::coverage {

// Colours' shares of a pixel: the sum of each colour's premultiplied
// channels (0 to 255) times the area it shows, and the sum of the areas.
struct Ink {
    double red = 0;
    double green = 0;
    double blue = 0;
    double area = 0;

    Ink operator*(double k) const { return { red * k, green * k, blue * k, area * k }; }
    Ink operator+(const Ink& other) const
    {
        return { red + other.red, green + other.green, blue + other.blue, area + other.area };
    }
    Ink operator-(const Ink& other) const
    {
        return { red - other.red, green - other.green, blue - other.blue, area - other.area };
    }
    bool operator==(const Ink&) const = default;
    Ink& operator+=(const Ink& other)
    {
        red += other.red;
        green += other.green;
        blue += other.blue;
        area += other.area;
        return *this;
    }
};

// An opaque colour's ink over a whole pixel.
inline Ink inkOf(QRgb opaque)
{
    return { double(qRed(opaque)), double(qGreen(opaque)), double(qBlue(opaque)), 1 };
}

// What a pixel's ink lays over what lay beneath: `part`, premultiplied,
// plus what lay beneath times `rest` / 255.
struct LaidInk {
    QRgb part = 0;
    std::uint32_t rest = 255;
};

// A pixel's coverage in 255ths.
inline int laidOf(double coverage)
{
    return coverage <= 0 ? 0 : coverage >= 1 ? 255 : int(coverage * 255 + 0.5);
}

inline LaidInk laidOf(const Ink& ink)
{
    const int alpha = laidOf(ink.area);
    const auto channel = [&](double value) { return std::clamp(int(value + 0.5), 0, alpha); };
    return { qRgba(channel(ink.red), channel(ink.green), channel(ink.blue), alpha), std::uint32_t(255 - alpha) };
}

inline bool laysNothing(int alpha)
{
    return alpha == 0;
}

inline bool laysNothing(const LaidInk& laid)
{
    return laid.part == 0 && laid.rest == 255;
}

// One row's area cells: a cell takes what an edge adds to the pixels from
// it on, so that the sum of the cells up to a pixel is the pixel's
// coverage (the classic cell and cover accumulation, with the cover carried
// by the sum). `Value` is the area alone (double), or the area in colour
// (Ink) where marks of several colours share the row.
template<typename Value>
class RowCells {
public:
    // Makes the cells ready for rows `width` pixels wide.
    void reset(int width)
    {
        width_ = width;
        cells_.assign(std::size_t(width) + 2, Value {});
        isTouched_.assign(std::size_t(width) + 2, 0);
        touched_.clear();
    }

    // Adds `height` times the share of each pixel right of the segment
    // from x0 to x1, lying across a strip `height` high (negative: takes
    // it away). Parts of the segment past the row's ends count at its ends.
    void add(double x0, double x1, const Value& height) { addHeldTo(x0, x1, height, 0, width_); }

    // The same with the segment held to [low, high], within the row's
    // ends: its parts past either side count at that side, as an outline
    // cut by those two sides adds it.
    void addHeldTo(double x0, double x1, const Value& height, double low, double high)
    {
        if (x0 >= low && x1 >= low && x0 <= high && x1 <= high) {
            addWithin(x0, x1, height);
            return;
        }
        // Cut where the segment crosses either side; each piece then lies
        // wholly on one side of it and may be moved onto it.
        std::array<double, 4> cuts { 0, 1, 1, 1 };
        std::size_t count = 1;
        for (const double side : { low, high }) {
            if ((x0 - side) * (x1 - side) < 0)
                cuts[count++] = (side - x0) / (x1 - x0);
        }
        cuts[count++] = 1;
        std::sort(cuts.begin(), cuts.begin() + std::ptrdiff_t(count));
        for (std::size_t k = 0; k + 1 < count; ++k) {
            const double a = x0 + (x1 - x0) * cuts[k], b = x0 + (x1 - x0) * cuts[k + 1];
            addWithin(std::clamp(a, low, high), std::clamp(b, low, high), height * (cuts[k + 1] - cuts[k]));
        }
    }

    bool isEmpty() const { return touched_.empty(); }

    void releaseIfLarge()
    {
        moldra::releaseIfLarge(cells_);
        moldra::releaseIfLarge(isTouched_);
        moldra::releaseIfLarge(touched_);
    }

    // Calls `pixel(x, laid)` for each pixel of a cell and `run(x, end,
    // laid)` for the pixels between cells, covered alike, where the row
    // covers them, `laid` what the row lays there (laidOf: the area
    // covered in 255ths, or the ink laid over what lay beneath); the cells
    // are then clear for the next row.
    template<typename Pixel, typename Run>
    void take(Pixel&& pixel, Run&& run)
    {
        std::sort(touched_.begin(), touched_.end());
        Value sum {};
        int after = 0;
        for (const int x : touched_) {
            if (x >= width_)
                break;
            if (x > after) {
                if (const auto laid = laidOf(sum); !laysNothing(laid))
                    run(after, x, laid);
            }
            sum += cells_[std::size_t(x)];
            if (const auto laid = laidOf(sum); !laysNothing(laid))
                pixel(x, laid);
            after = x + 1;
        }
        if (after < width_) {
            if (const auto laid = laidOf(sum); !laysNothing(laid))
                run(after, width_, laid);
        }
        for (const int x : touched_) {
            cells_[std::size_t(x)] = Value {};
            isTouched_[std::size_t(x)] = 0;
        }
        touched_.clear();
    }

private:
    void addAt(int x, const Value& value)
    {
        cells_[std::size_t(x)] += value;
        if (!isTouched_[std::size_t(x)]) {
            isTouched_[std::size_t(x)] = 1;
            touched_.push_back(x);
        }
    }

    // The segment lies within the row's ends (0 to width).
    void addWithin(double x0, double x1, const Value& height)
    {
        if (x0 > x1)
            std::swap(x0, x1);
        const double x0Floor = std::floor(x0), x1Ceil = std::ceil(x1);
        const int x0i = int(x0Floor), x1i = int(x1Ceil);
        if (x1i <= x0i + 1) {
            // Within one pixel: the pixel takes its part right of the
            // segment's middle, the pixels after it the whole height.
            const double middle = 0.5 * (x0 + x1) - x0Floor;
            addAt(x0i, height * (1 - middle));
            addAt(x0i + 1, height * middle);
            return;
        }
        // Across several pixels: the first takes the triangle right of the
        // segment, the middle ones a share as the segment passes through
        // them, the last the rest but its own triangle left of it.
        const double s = 1 / (x1 - x0);
        const double x0Fraction = x0 - x0Floor;
        const double first = 0.5 * s * (1 - x0Fraction) * (1 - x0Fraction);
        const double x1Fraction = x1 - x1Ceil + 1;
        const double lastLeft = 0.5 * s * x1Fraction * x1Fraction;
        addAt(x0i, height * first);
        if (x1i == x0i + 2) {
            addAt(x0i + 1, height * (1 - first - lastLeft));
        } else {
            const double second = s * (1.5 - x0Fraction);
            addAt(x0i + 1, height * (second - first));
            for (int x = x0i + 2; x < x1i - 1; ++x)
                addAt(x, height * s);
            const double beforeLast = second + (x1i - x0i - 3) * s;
            addAt(x1i - 1, height * (1 - beforeLast - lastLeft));
        }
        addAt(x1i, height * lastLeft);
    }

    int width_ = 0;
    std::vector<Value> cells_;
    std::vector<char> isTouched_;
    std::vector<int> touched_;
};

} // namespace moldra::coverage
