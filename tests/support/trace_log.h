// An owner of a trace that writes down what the tracer sends, one line an
// operation ("moveTo 1 3", "curveTo ...", "closePath", "fill 0 0.5",
// "progress 0.3"), and notes any point that is not finite. It can cancel at
// a given progress report. Also: grey bitmaps drawn as text, '#' black and
// '.' white, row 0 first.
#pragma once

#include "webexport/trace_bitmap.h"
#include "webexport/tracer_protocol.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace moldra::test {

class TraceLog : public TracerProtocol {
public:
    std::vector<std::string> lines;
    bool nonFinite = false;
    // The progress report (counted from 1) answered false; 0: never.
    int cancelAt = 0;
    int reports = 0;
    bool recordProgress = true;

    // The lines of the paths only.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.rfind("progress", 0) != 0)
                out.push_back(line);
        return out;
    }

    bool percentageDone(float fraction) override
    {
        ++reports;
        if (recordProgress)
            add("progress", { fraction });
        return reports != cancelAt;
    }
    void moveTo(float x, float y) override { add("moveTo", { x, y }); }
    void lineTo(float x, float y) override { add("lineTo", { x, y }); }
    void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) override
    {
        add("curveTo", { x1, y1, x2, y2, x3, y3 });
    }
    void stroke() override { lines.push_back("stroke"); }
    void closePathAndStroke() override { lines.push_back("closePath"); }
    void closePathAndStrokeWithGrayAndFillWithGray(float stroke, float fill) override { add("fill", { stroke, fill }); }

private:
    void add(const char* op, std::initializer_list<float> values)
    {
        std::string line = op;
        for (float v : values) {
            if (!std::isfinite(v))
                nonFinite = true;
            char text[32];
            std::snprintf(text, sizeof text, " %.4g", double(v));
            line += text;
        }
        lines.push_back(line);
    }
};

// An 8-bit grey bitmap of the rows, '#' 0 and '.' 255 (any other character
// its code as the grey), with its data.
struct TextBitmap {
    std::vector<std::uint8_t> data;
    TraceBitmap bitmap;

    explicit TextBitmap(const std::vector<const char*>& rows)
    {
        int width = 0, height = 0;
        for (const char* row : rows) {
            width = int(std::char_traits<char>::length(row));
            ++height;
            for (int x = 0; x < width; ++x)
                data.push_back(row[x] == '#' ? 0 : row[x] == '.' ? 255 : std::uint8_t(row[x]));
        }
        bitmap.colorSpace = std::string(kCalibratedWhiteColorSpace);
        bitmap.pixelsWide = width;
        bitmap.pixelsHigh = height;
        bitmap.bitsPerSample = 8;
        bitmap.samplesPerPixel = 1;
        bitmap.bytesPerRow = width;
        bitmap.data = data;
    }
    TextBitmap(const TextBitmap&) = delete;
};

} // namespace moldra::test
