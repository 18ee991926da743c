#include "painter/ps_paint_glyphs.h"

#include "platform/font_metrics.h"

#include <QHash>
#include <QPainter>

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace moldra {

namespace {

// Between a font's name and a glyph's in the name of a named glyph's face.
constexpr char kNamedGlyph = '\x1f';

std::atomic<qint64> masksMadeSoFar { 0 };

// Samples per pixel along each axis, as the server's text anti-aliasing
// takes them.
constexpr int kSamples = 4;

// The grid glyph outlines' points are rounded to, per pixel.
constexpr double kPointGrid = 64;

// A sample whose centre lies exactly on a glyph's top edge (device y down)
// is inked on the server and not by QPainter, and one on its bottom edge
// the other way round: the upright glyphs scaled as the server scales them
// (their edges on a 64th of a pixel, sample centres on an eighth) go up by
// this hair, less than their grid, to ink as the server does. Measured on
// the paragraphs of ps_paint_glyphs.h: at most 0.94 % at 200 % and 1.13 %
// at 400 % without it (whole rows of Courier's serifs a sample apart),
// 0.25 % and 0.18 % with it; a hair across only made it worse. Glyphs
// turned, mirrored or skewed also go right by it: their edges across the
// samples' rows meet centres on the left as the server has them. Measured
// on text along paths and paragraph text in turned groups (0-330 degrees,
// five faces, 10 and 18 points, in_process_render_test.cpp): at most
// 2.9 % at 100 % moved up only, 3.9 % not moved, 0.67 % moved both ways
// (a 512th across did as well, a 128th a little worse). Upright glyphs
// whose outlines are straight lines alone (H, I, l, E, M, N, Z, 4 in
// Helvetica) the server inks the other way across: a centre on a left edge
// inked, on a right edge not, where glyphs with curves (a, u, n, h) are
// inked as QPainter inks them; read sample by sample from the server's
// pictures of single glyphs of Helvetica and Helvetica-Bold at 9-22.5
// points against their outlines sampled exactly. Those glyphs go left by
// the hair: paragraphs of the nine faces at 8-24 points, at every zoom
// from 50 % to 1012.5 %, were at most 0.74 % off (Helvetica at 75 %)
// before and 0.13 % after, at 10.5-22.5 points 1.5 % (Helvetica at 100 %)
// and 0.17 %; Helvetica-Oblique alone, whose slanted edges meet centres on
// single rows, came out up to 0.03 % worse (at most 0.05 %). The rule holds
// on the device, not in the glyph: mirrored glyphs of straight lines alone
// (flipped across, upside down, or both) go left as well, and the rest up
// and right. Super Text "Moldra" in eight faces and sizes, straight and in
// the rose, at every zoom from 100 % to 1012.5 %: flipped across 5.06 %
// (Helvetica 18 at 150 %) before and 0.29 % after, upside down 3.10 % and
// 0.32 %, both 5.06 % and 0.21 %; moving them the glyph's own way instead
// (right for glyphs of lines, left for curved ones) gave up to 4.1 %, and
// moving them down rather than up up to 1 %. Turned glyphs: below.
constexpr double kTieShift = 1.0 / 256;

// Glyphs turned off the axes follow the same rule across, on edges of
// every slope: sampled exactly against the server's pictures of single
// glyphs, Helvetica 18 turned 45 degrees at 108 dpi inks a centre on the
// H's left edges and not on its right ones, and a, b, m, u the other way,
// at every origin. Moved up as well as left, such a glyph would slide along
// its edges of one diagonal, and its ties there would stay QPainter's: so
// turned glyphs of straight lines alone go left only, unless their outline
// lies along the axes (turned a right angle or half round), where their
// edges across need the move up. Paragraph text turned with its group
// (five faces at 10 and 18 points, turned 0-330 degrees; pixels more than
// 32 levels off the server's): at 150 % Helvetica 18 at 45 degrees 1.10 %
// moved right and up, 1.14 % moved left and up, 0.39 % so; at 100 %
// Helvetica 10 at 45 degrees 1.32 % moved left and up, 0.81 % so (every
// row within 0.82 %).

// But on edges turned off the axes the server follows no one rule: along
// one straight edge of Helvetica's u turned 135 degrees at 108 dpi (its
// points the server's own, read back with charpath; the edge at 45 degrees
// through sample centres) the centres on its first half were left and
// those on its second half inked, and over Helvetica's glyphs turned 45,
// 135, 225 and 315 degrees at 72, 108 and 144 dpi such centres went either
// way in comparable numbers on every diagonal (Times-Roman's mostly one
// way). A pixel with three such samples stood three samples (48 levels)
// off the server's whichever way the move sent them. So glyphs turned off
// the axes are sampled twice, a 256th of a pixel to either side across of
// the move above, and take the mean: a tie the hair across decides counts
// half, at most a sample and a half off. Single glyphs of Helvetica,
// Times-Roman, Helvetica-Bold and Courier at 10 points turned 10-330
// degrees, the worst face and angle (pixels more than 32 levels off the
// server's): 1.75 % before and 0.44 % after at 100 %, 0.63 % and 0.37 % at
// 125 %, 1.31 % and 0.45 % at 150 %, 0.72 % and 0.37 % at 200 %; sampled
// once, moved a 256th or a 128th several ways or not at all, the worst at
// 150 % stayed at 1.25-1.47 %.
constexpr double kTurnedTieSpread = 1.0 / 256;

// At 14 dpi (19.4-20.8 %), where the server's FreeType scales a glyph up
// from 33/64 point, upright glyphs with curves go right by the hair too,
// as turned ones do: Helvetica-Oblique's paragraph there lost two samples
// a pixel along one row of its glyphs' edges (3-5 of about 440 pixels more
// than 32 levels off the server's, 1.15 % at worst); so moved, the nine
// faces at 8-24 points and Helvetica and Helvetica-Bold at 10.5-22.5 are at
// most 0.28 % off there. At the other resolutions below 35 dpi the move
// made things worse (9 dpi: 0.57 % to 1.06 %, Times-Italic), so it is
// this resolution's alone.
constexpr long kCurvesTieRightDpi = 14;

// The server's fixed point for positions on the device, per pixel: a
// glyph's origin lies on it before it goes to its pixel.
constexpr double kOriginGrid = 256;

// Glyphs whose font matrix reaches past this many device pixels per unit of
// glyph space are filled as paths. The server samples glyphs of at least
// 770 pixels as it samples small ones: measured on paragraphs of Times and
// Helvetica at 24-96 points at 400 % and 800 %, glyphs past 100 pixels
// filled as paths were 2.3-10 % of the pixels more than 32 levels off (the
// fills' widening a pixel's fringe along every edge), drawn from masks
// 1.2-1.9 %. Past this size a page render fills the outline the server's
// FreeType scales, its origin on the server's pixel, anti-aliased and
// unwidened (PSPaintInterpreter::show): paragraphs of the nine faces at
// 24 points at 6400 % (1536-pixel glyphs) were 0.6-2.6 % off widened from
// the unscaled outline, 0.01-0.38 % so; masks of that size keep to
// 0.00-0.01 % but cost 16 bytes a pixel to make and 1 a pixel kept (2.4 MB
// a glyph, a paragraph's line filling the store), and a page's first
// render at 4000-6400 % took twice to four times as long.
constexpr double kMaxMaskedSize = 1000;

struct MaskKey {
    QByteArray font;
    std::array<double, 4> matrix {};
    double resolution = 0;
    unsigned char code = 0;
    bool operator==(const MaskKey&) const = default;
};

struct MaskKeyHash {
    std::size_t operator()(const MaskKey& k) const noexcept
    {
        std::size_t h = qHash(k.font);
        for (const double m : k.matrix)
            h = h * 1000003u ^ std::hash<double>()(m);
        h = h * 1000003u ^ std::hash<double>()(k.resolution);
        return h * 31u + k.code;
    }
};

// The whole pixels an outline's bounding box meets.
QRect pixelsOf(const QPainterPath& outline)
{
    const QRectF box = outline.boundingRect();
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    return QRect(left, top, int(std::ceil(box.right())) - left, int(std::ceil(box.bottom())) - top);
}

// How many of each pixel's 4 x 4 samples in `pixels` the outline inks at
// their centres, a byte a pixel.
QImage inkedSamples(const QPainterPath& outline, const QRect& pixels)
{
    QImage samples(pixels.width() * kSamples, pixels.height() * kSamples, QImage::Format_Grayscale8);
    samples.fill(0);
    {
        QPainter painter(&samples);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(kSamples, kSamples);
        painter.translate(-pixels.left(), -pixels.top());
        painter.fillPath(outline, Qt::white);
    }
    QImage inked(pixels.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < pixels.height(); ++y) {
        uchar* out = inked.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            int count = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                const uchar* row = samples.constScanLine(y * kSamples + sy) + x * kSamples;
                for (int sx = 0; sx < kSamples; ++sx)
                    count += row[sx] >= 128;
            }
            out[x] = uchar(count);
        }
    }
    return inked;
}

// The coverage of a device-space outline sampled 4 x 4 per pixel at the
// samples' centres; given `alsoMovedBy`, the mean of the samples the
// outline inks where it is and moved so.
std::shared_ptr<const PSGlyphMask> coverageOf(const QPainterPath& outline, std::optional<QPointF> alsoMovedBy = {})
{
    auto mask = std::make_shared<PSGlyphMask>();
    if (outline.isEmpty())
        return mask;
    QRect pixels = pixelsOf(outline);
    QPainterPath moved;
    if (alsoMovedBy) {
        moved = outline.translated(*alsoMovedBy);
        if (const QRect movedPixels = pixelsOf(moved); !movedPixels.isEmpty() && !pixels.isEmpty())
            pixels = pixels.united(movedPixels);
    }
    if (pixels.isEmpty())
        return mask;
    const QImage inked = inkedSamples(outline, pixels);
    const QImage inkedMoved = alsoMovedBy ? inkedSamples(moved, pixels) : QImage();
    const int outOf = kSamples * kSamples * (alsoMovedBy ? 2 : 1);
    QImage coverage(pixels.size(), QImage::Format_Alpha8);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* here = inked.constScanLine(y);
        const uchar* there = alsoMovedBy ? inkedMoved.constScanLine(y) : nullptr;
        uchar* out = coverage.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const int count = here[x] + (there ? there[x] : 0);
            out[x] = uchar((count * 255 + outOf / 2) / outOf);
        }
    }
    mask->coverage = std::move(coverage);
    mask->offset = pixels.topLeft();
    return mask;
}

// How the server has FreeType scale a glyph: a size of `scale` 64ths of a
// pixel to the unit, then `transform` (16.16). Read from the server's calls
// into FreeType: the size is always 65/64 point at the device's resolution
// cut to whole dots per inch (72 dpi at 100 %, 97 at 135 %), which FreeType
// rounds to 64ths of a pixel ((65 dpi + 36) / 72; 97.5 is 98 at 108 dpi);
// the transform is the font matrix in points to the unit, each entry as a
// 16.16 number of its size, times 0.984235 where the device's entry is
// positive and 0.984247 (less one) where it is negative, rounded: 774 and
// 773 for an upright 12-point font (y down on the device), 547, -546, 546,
// 546 for one turned 45 degrees, at every resolution. FreeType's y goes up,
// so its second row is the device's negated. Those factors hold for every
// upright size from 5 to 30 points in quarter points; the rule of signs
// for 480 turned, mirrored, skewed and sheared font matrices of 5-40
// points, all but five exactly (those one unit off, a 65536th of the
// glyph). Where 65/64 point would be less than 32/64 of a pixel (below
// 35 dpi, e.g. 18 dpi at 25 %, 12 at 16.7 %) the server asks for 2400 / dpi
// 64ths of a point instead (cut to a whole 64th) and takes the transform as
// the font size in 16.16 times dpi / 37.5 (that factor cut to 16.16), up
// and down one less before it is scaled, both rounded: exact for every
// size of 5-30 points in quarters at 8, 10, 12, 14, 16, 18, 20, 24, 28,
// 30, 32 and 34 dpi (cutting the up-and-down product instead was one off
// in some sizes at every one of them: 40 % was 1.13 % off, 20 % 1.15 %);
// read for upright glyphs only.
struct ServerScale {
    long scale = 0;
    std::array<long, 4> transform {};
};

long serverFixed(double v)
{
    // A negative entry too small to reach a unit is none: a font turned a
    // right angle by a matrix of floats (cos 90 degrees is -4.4e-8 in single
    // precision) is not sheared by a 16.16 unit. Courier 18 so turned, at
    // 90 dpi, 13 glyphs at four origins each against the server's pictures
    // of them alone: no pixel more than 32 levels off with 0, 68 with 1;
    // a paragraph so turned was 2.2 % off at 125 %.
    const double magnitude = std::floor(std::fabs(v) * 65.536 + 0.5);
    return v >= 0 || magnitude == 0 ? long(std::floor(magnitude * 0.984235 + 0.5))
                                    : -(long(std::floor(magnitude * 0.984247 + 0.5)) - 1);
}

std::optional<ServerScale> serverScale(const QTransform& glyphToDevice, double resolution)
{
    if (!(resolution >= 1) || resolution > 72 * 64)
        return std::nullopt;
    const double toPoints = 72 / resolution;
    const double a = glyphToDevice.m11() * toPoints, b = glyphToDevice.m12() * toPoints;
    const double c = glyphToDevice.m21() * toPoints, d = glyphToDevice.m22() * toPoints;
    // Glyphs of less than a point either way are scaled otherwise.
    if (!(std::hypot(a, b) >= 1 && std::hypot(c, d) >= 1)
        || !(std::max({ std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d) }) < 4096))
        return std::nullopt;
    const long dpi = long(std::floor(resolution + 1e-6));
    ServerScale s;
    s.scale = (65 * dpi + 36) / 72;
    if (s.scale >= 32) {
        s.transform = { serverFixed(a), serverFixed(c), -serverFixed(b), -serverFixed(d) };
        return s;
    }
    // The larger size below 35 dpi was read for upright glyphs alone.
    if (b != 0 || c != 0 || !(a > 0) || !(d < 0))
        return std::nullopt;
    const auto fixed = [](double v) { return std::floor(v * 65.536 + 0.5); };
    const double perDot = std::floor(65536.0 * double(dpi) / 37.5) / 65536;
    s.scale = (2400 / dpi * dpi + 36) / 72;
    s.transform = { long(std::floor(fixed(a) * perDot + 0.5)), 0, 0, long(std::floor((fixed(-d) - 1) * perDot + 0.5)) };
    return s;
}

// Whether an outline is made of straight lines only.
bool onlyLines(const QPainterPath& outline)
{
    for (int i = 0; i < outline.elementCount(); ++i) {
        if (outline.elementAt(i).isCurveTo())
            return false;
    }
    return true;
}

// The glyph as FreeType scales it at `scale`, its 64ths (y up) taken to
// device pixels (y down).
QPainterPath serverScaledOutline(const Font& font, unsigned char code, const ServerScale& scale)
{
    return QTransform(1.0 / 64, 0, 0, -1.0 / 64, 0, 0)
        .map(painterPathOf(font.outlineOfCodeOnGrid(code, scale.scale, scale.transform)));
}

} // namespace

struct PSPaintGlyphs::Store {
    struct Glyph {
        bool read = false;
        QPainterPath outline;
        QRectF box; // the outline's control points'
        double advance = 0;
    };
    struct Face {
        std::optional<Font> font;
        std::array<Glyph, 256> glyphs;
    };
    std::mutex mutex;
    std::map<QByteArray, Face> fonts;
    std::size_t namedFaces = 0;
    std::unordered_map<MaskKey, std::shared_ptr<const PSGlyphMask>, MaskKeyHash> masks;
    qint64 maskBytes = 0; // of the masks' coverage

    // The glyph, read on first use; nullptr for an unknown font. Called
    // with the mutex held.
    const Glyph* glyph(const QByteArray& fontName, unsigned char code)
    {
        auto found = fonts.find(fontName);
        if (found == fonts.end()) {
            // Only the standard fonts are ever found, and the faces of
            // single named glyphs (namedGlyphFace) are bounded apart.
            const qsizetype named = fontName.indexOf(kNamedGlyph);
            if (named < 0 ? fonts.size() - namedFaces >= 64 : namedFaces >= kMaxNamedGlyphFaces)
                return nullptr;
            Face face;
            face.font = Font::fontWithNameSize(QString::fromLatin1(named < 0 ? fontName : fontName.left(named)), 1.0);
            if (named >= 0) {
                ++namedFaces;
                if (face.font) {
                    std::array<QByteArray, 256> names;
                    names[0] = fontName.mid(named + 1);
                    face.font = face.font->reencoded(names);
                }
            }
            found = fonts.emplace(fontName, std::move(face)).first;
        }
        Face& face = found->second;
        if (!face.font)
            return nullptr;
        Glyph& glyph = face.glyphs[code];
        if (!glyph.read) {
            glyph.outline = painterPathOf(face.font->outlineOfCode(code));
            glyph.outline.setFillRule(Qt::WindingFill);
            glyph.box = glyph.outline.controlPointRect();
            glyph.advance = face.font->widthOfCode(code);
            glyph.read = true;
        }
        return &glyph;
    }
};

PSPaintGlyphs::PSPaintGlyphs()
    : store_(std::make_unique<Store>())
{
}

PSPaintGlyphs::~PSPaintGlyphs() = default;

PSPaintGlyphs& PSPaintGlyphs::shared()
{
    static PSPaintGlyphs glyphs;
    return glyphs;
}

bool PSPaintGlyphs::glyph(
    const QByteArray& fontName, unsigned char code, QPainterPath* outline, double* advance, QRectF* box)
{
    std::lock_guard lock(store_->mutex);
    const Store::Glyph* glyph = store_->glyph(fontName, code);
    if (!glyph)
        return false;
    *outline = glyph->outline;
    *advance = glyph->advance;
    if (box)
        *box = glyph->box;
    return true;
}

QByteArray PSPaintGlyphs::namedGlyphFace(const QByteArray& fontName, QByteArrayView glyphName)
{
    if (fontName.contains(kNamedGlyph) || glyphName.isEmpty() || glyphName.size() > 127
        || glyphName.contains(kNamedGlyph))
        return {};
    const QByteArray face = fontName + kNamedGlyph + glyphName.toByteArray();
    std::lock_guard lock(store_->mutex);
    return store_->glyph(face, 0) ? face : QByteArray();
}

bool PSPaintGlyphs::exists(const QByteArray& fontName)
{
    std::lock_guard lock(store_->mutex);
    return store_->glyph(fontName, ' ') != nullptr;
}

bool PSPaintGlyphs::drawsMasks(const QTransform& glyphToDevice)
{
    const double reach = std::max({ std::fabs(glyphToDevice.m11()), std::fabs(glyphToDevice.m12()),
        std::fabs(glyphToDevice.m21()), std::fabs(glyphToDevice.m22()) });
    return std::isfinite(reach) && reach <= kMaxMaskedSize;
}

std::shared_ptr<const PSGlyphMask> PSPaintGlyphs::mask(
    const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice, double resolution)
{
    MaskKey key { fontName, { glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22() },
        resolution, code };
    QPainterPath outline;
    std::optional<Font> font;
    {
        std::lock_guard lock(store_->mutex);
        if (auto found = store_->masks.find(key); found != store_->masks.end())
            return found->second;
        const Store::Glyph* glyph = store_->glyph(fontName, code);
        if (!glyph)
            return nullptr;
        outline = glyph->outline;
        font = store_->fonts.at(fontName).font;
    }
    // Made outside the lock: other threads' glyphs need not wait for it.
    QPainterPath device;
    std::optional<QPointF> alsoMovedBy;
    if (const std::optional<ServerScale> scale = serverScale(glyphToDevice, resolution)) {
        device = serverScaledOutline(*font, code, *scale);
        // Moved off the ties as the server inks them.
        const std::array<long, 4>& t = scale->transform;
        const bool alongAxes = (t[1] == 0 && t[2] == 0) || (t[0] == 0 && t[3] == 0);
        const bool upright = glyphToDevice.m12() == 0 && glyphToDevice.m21() == 0 && glyphToDevice.m11() > 0
            && glyphToDevice.m22() < 0;
        const bool lines = onlyLines(device);
        const bool curvesTieRight = !upright || long(std::floor(resolution + 1e-6)) == kCurvesTieRightDpi;
        device.translate(lines ? -kTieShift : curvesTieRight ? kTieShift : 0, lines && !alongAxes ? 0 : -kTieShift);
        // Turned off the axes, sampled a hair to either side across of that
        // move, the mean of the two.
        if (!alongAxes) {
            device.translate(-kTurnedTieSpread, 0);
            alsoMovedBy = QPointF(2 * kTurnedTieSpread, 0);
        }
    } else {
        const QTransform place(
            glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22(), 0, 0);
        device = place.map(outline);
        // The outline's points on the server's grid of a 64th of a pixel (a
        // 16th of a sample). Measured against the server's anti-aliased
        // glyphs of Helvetica-Bold and Courier at 8-24 points, pixels two
        // levels of 15 or more apart: 1.6 % as they fall, 0.6-0.8 % rounded
        // so (a 32nd of a pixel 1.1-1.3 %, a 128th or rounding down
        // 1.9-2.3 %).
        for (int i = 0; i < device.elementCount(); ++i) {
            const QPainterPath::Element e = device.elementAt(i);
            device.setElementPositionAt(
                i, std::round(e.x * kPointGrid) / kPointGrid, std::round(e.y * kPointGrid) / kPointGrid);
        }
    }
    device.setFillRule(Qt::WindingFill);
    std::shared_ptr<const PSGlyphMask> made = coverageOf(device, alsoMovedBy);
    ++masksMadeSoFar;
    std::lock_guard lock(store_->mutex);
    if (auto found = store_->masks.find(key); found != store_->masks.end())
        return found->second;
    const qint64 bytes = made->coverage.sizeInBytes();
    if (store_->masks.size() >= kMaxMasks || store_->maskBytes + bytes > kMaxMaskBytes) {
        store_->masks.clear();
        store_->maskBytes = 0;
    }
    store_->maskBytes += bytes;
    return store_->masks.emplace(std::move(key), std::move(made)).first->second;
}

qint64 PSPaintGlyphs::masksMade()
{
    return masksMadeSoFar;
}

bool PSPaintGlyphs::serverOutline(const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice,
    double resolution, QPainterPath* outline)
{
    const std::optional<ServerScale> scale = serverScale(glyphToDevice, resolution);
    if (!scale)
        return false;
    std::optional<Font> font;
    {
        std::lock_guard lock(store_->mutex);
        if (!store_->glyph(fontName, code))
            return false;
        font = store_->fonts.at(fontName).font;
    }
    *outline = serverScaledOutline(*font, code, *scale);
    outline->setFillRule(Qt::WindingFill);
    return true;
}

QPoint serverGlyphPixel(QPointF origin)
{
    // The origin on the server's fixed point, then to the nearest whole
    // pixel both ways (a half pixel down). Measured against the server on
    // paragraphs of Times and Helvetica: with quarter pixels across too, 41 %
    // of the pixels were more than 32 levels off at 100 % and 33 % at 200 %,
    // glyphs standing up to half a pixel apart; with whole pixels across,
    // 1.5 % and 0.8 %. Up and down, quarter pixels made no difference where
    // baselines lie on whole pixels (100 %, 200 %), but at zooms whose
    // baselines fall between them lines stood a quarter pixel off: nine
    // faces at 8-24 points were 18-53 % off at 50 %, 75 % and 150 %, and
    // 1.3-13 % with whole pixels. The fixed point decides where an origin
    // lies a hair from a half pixel: at 135 %, a line at 94.4999969 pixels
    // (94.5 on the fixed point) went up a pixel, 17.5 % of Courier's pixels
    // off, 5.5 % on it.
    const auto pixelOf = [](double v) { return std::floor(std::round(v * kOriginGrid) / kOriginGrid + 0.5); };
    return QPoint(int(pixelOf(origin.x())), int(pixelOf(origin.y())));
}

bool PSGlyphRun::add(PSPaintGlyphs& glyphs, const QByteArray& fontName, unsigned char code,
    const QTransform& glyphToDevice, double resolution, QPointF origin)
{
    const QPoint pixel = serverGlyphPixel(origin);
    std::shared_ptr<const PSGlyphMask> mask = glyphs.mask(fontName, code, glyphToDevice, resolution);
    if (!mask)
        return false;
    if (mask->coverage.isNull())
        return true;
    placed_.push_back({ std::move(mask), pixel });
    placed_.back().at += placed_.back().mask->offset;
    return true;
}

std::vector<PSPaintMark> PSGlyphRun::marks(const PSPaintMark& style) const
{
    std::vector<PSPaintMark> made;
    const QRgb ink = style.color.rgba();
    const int alpha = qAlpha(ink);
    // The picture's pixel for each level of coverage, worked out once.
    std::array<QRgb, 256> atLevel;
    for (int level = 0; level < 256; ++level)
        atLevel[std::size_t(level)] = qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), (level * alpha + 127) / 255));
    std::size_t i = 0;
    while (i < placed_.size()) {
        // A stretch of glyphs whose box stays within the bound (a glyph
        // alone always fits: masks are of bounded size).
        QRect box(placed_[i].at, placed_[i].mask->coverage.size());
        std::size_t end = i + 1;
        for (; end < placed_.size(); ++end) {
            const QRect grown = box.united(QRect(placed_[end].at, placed_[end].mask->coverage.size()));
            if (qint64(grown.width()) * grown.height() > kMaxPicturePixels)
                break;
            box = grown;
        }
        // Coverage of the stretch, each glyph laid over the ones before.
        QImage coverage(box.size(), QImage::Format_Alpha8);
        coverage.fill(0);
        uchar* const coverageBits = coverage.bits();
        const qsizetype coverageLine = coverage.bytesPerLine();
        for (std::size_t k = i; k < end; ++k) {
            const QImage& glyph = placed_[k].mask->coverage;
            const QPoint at = placed_[k].at - box.topLeft();
            const int glyphWidth = glyph.width(), glyphHeight = glyph.height();
            const uchar* const glyphBits = glyph.constBits();
            const qsizetype glyphLine = glyph.bytesPerLine();
            for (int y = 0; y < glyphHeight; ++y) {
                const uchar* in = glyphBits + y * glyphLine;
                uchar* out = coverageBits + (at.y() + y) * coverageLine + at.x();
                for (int x = 0; x < glyphWidth; ++x) {
                    // Nothing laid over a pixel leaves it; over an empty
                    // one the glyph's own coverage.
                    if (in[x] == 0)
                        continue;
                    out[x] = out[x] == 0 ? in[x] : uchar(out[x] + (in[x] * (255 - out[x]) + 127) / 255);
                }
            }
        }
        QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
        uchar* const pictureBits = picture.bits();
        const qsizetype pictureLine = picture.bytesPerLine();
        const int boxWidth = box.width(), boxHeight = box.height();
        for (int y = 0; y < boxHeight; ++y) {
            const uchar* in = coverage.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(pictureBits + y * pictureLine);
            for (int x = 0; x < boxWidth; ++x)
                out[x] = atLevel[in[x]];
        }
        PSPaintMark mark;
        mark.color = style.color;
        mark.clip = style.clip;
        mark.picture = std::move(picture);
        mark.pictureAt = box.topLeft();
        mark.reach = QRectF(box);
        made.push_back(std::move(mark));
        i = end;
    }
    return made;
}

} // namespace moldra
